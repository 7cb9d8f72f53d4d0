// Reading a file a sheet's cell names, when the user allows it: only a
// regular file below a given folder (after every symbolic link is
// resolved), of a bounded size. What a cell says is never trusted: ".."
// steps, absolute paths, links leading out, devices, pipes and folders
// are refused with a reason a user can act on.
#pragma once

#include <cstddef>
#include <string>

namespace tabulon {

struct TContainedFile {
  std::string Bytes;    // the whole file, or its first bytes (HeadOnly)
  std::string Problem;  // empty when read; else why not, in a few words
};

// Reads `name` (UTF-8, relative to `folder` or absolute) when, resolved,
// it lies below `folder` (an absolute path; its own links resolved too),
// is a regular file and holds at most `maxBytes` bytes. With `headBytes`
// above 0, only that many first bytes are read (enough to tell the kind).
TContainedFile ReadContainedFile(const std::string& folder, const std::string& name, size_t maxBytes,
                                 size_t headBytes = 0);

}  // namespace tabulon
