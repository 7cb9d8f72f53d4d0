// Streams an entry of an archive to a sink with the inflating done on a
// thread of its own, a few blocks ahead of the sink: parsing a large part
// then costs about the longer of inflating and parsing it rather than
// their sum, on a machine with a second core free.
//
// The sink runs on the caller's thread and sees the bytes in order, in
// blocks of a bounded size; at most a few blocks wait between the two, so
// memory stays small whatever the entry's size. The failures are those of
// TZipArchive::Stream, raised in the caller once the blocks inflated
// before the failure have been handed over; when the sink throws, the
// inflating stops and the sink's exception reaches the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "Package/ZipArchive.h"

namespace tabulon {

void InflateAhead(const TZipArchive& archive, std::string_view name, uint64_t budget,
                  const std::function<void(std::string_view chunk)>& sink);

}  // namespace tabulon
