// The phone regions the window offers: a short list of the countries whose
// sheets are most common, each as its ISO 3166 code and name ("FR -
// France"), after an empty item for none. The list is editable, so the
// user may type any other code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabulon {

std::vector<std::u16string> PhoneRegionItems();

// The region an item or typed text names: "" for an empty (or blank) one;
// the code in capitals for an item of the list or a text starting with two
// ASCII letters alone ("fr", "FR - France", "de Germany"); none for any
// other text ("France", "F", "FRA").
std::optional<std::string> PhoneRegionOfItem(std::u16string_view text);

}  // namespace tabulon
