// Renders a text cell with its number format: the text section ("@" stands
// for the text) when the format has one, else the text unchanged.
#pragma once

#include <string_view>

#include "XlsAdapter/XlsFormatSections.h"
#include "XlsAdapter/XlsFormatValue.h"

namespace tabulon {

// `sections`: the format's sections (their conditions play no part).
void RenderTextValue(std::u16string_view text, const TFormatSections& sections,
                     TXlsRendering& result);

}  // namespace tabulon
