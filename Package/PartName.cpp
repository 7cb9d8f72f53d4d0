// Resolution of relationship targets into part names (ECMA-376 Part 2,
// the Open Packaging Conventions). A target is a relative URI reference in
// almost every file; what must never happen is a target naming something
// outside the package (a file on disk, a URL) being taken as a part.
#include "Package/PartName.h"

#include <vector>

namespace tabulon {

namespace {

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

// "http:", "file:", "C:" ... before the first '/': the target is absolute
// in the URL sense and names nothing inside the package.
bool HasScheme(std::string_view target) {
  for (size_t i = 0; i < target.size(); ++i) {
    const char c = target[i];
    if (c == ':') return i > 0;
    if (c == '/' || c == '?' || c == '#') return false;
    if (!IsSchemeChar(c)) return false;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One segment with its percent-escapes decoded; none when an escape is
// malformed or decodes to a separator or NUL (which would let "%2F.."
// smuggle a segment in).
std::optional<std::string> DecodeSegment(std::string_view segment) {
  std::string out;
  out.reserve(segment.size());
  for (size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (i + 2 >= segment.size()) return std::nullopt;
    const int high = HexValue(segment[i + 1]);
    const int low = HexValue(segment[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    const char decoded = static_cast<char>(high * 16 + low);
    if (decoded == '/' || decoded == '\\' || decoded == '\0') return std::nullopt;
    out.push_back(decoded);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> ResolvePartName(std::string_view sourcePart, std::string_view target) {
  // A fragment names a place inside the part, not another part.
  if (const size_t hash = target.find('#'); hash != std::string_view::npos) target = target.substr(0, hash);
  if (target.empty()) return std::nullopt;
  // A query, a backslash or a network path ("//host/...") is not a part name.
  if (target.find('?') != std::string_view::npos || target.find('\\') != std::string_view::npos) return std::nullopt;
  if (target.size() >= 2 && target[0] == '/' && target[1] == '/') return std::nullopt;
  if (HasScheme(target)) return std::nullopt;

  std::vector<std::string> segments;
  if (target.front() != '/') {
    // Relative to the folder of the source part.
    if (!sourcePart.empty() && sourcePart.front() == '/') sourcePart.remove_prefix(1);
    const size_t slash = sourcePart.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash);
    while (!folder.empty()) {
      const size_t next = folder.find('/');
      const std::string_view segment = folder.substr(0, next);
      if (!segment.empty()) segments.emplace_back(segment);
      if (next == std::string_view::npos) break;
      folder.remove_prefix(next + 1);
    }
  } else {
    target.remove_prefix(1);
  }

  while (true) {
    const size_t next = target.find('/');
    const std::string_view raw = target.substr(0, next);
    const bool lastSegment = next == std::string_view::npos;
    if (raw == "..") {
      if (segments.empty()) return std::nullopt;  // leaves the package
      segments.pop_back();
    } else if (raw == "." || (raw.empty() && !lastSegment)) {
      // "./x" and "a//b" name the same part as "x" and "a/b".
    } else if (raw.empty()) {
      return std::nullopt;  // a trailing '/' names a folder, not a part
    } else {
      std::optional<std::string> segment = DecodeSegment(raw);
      if (!segment) return std::nullopt;
      // An escaped dot segment ("%2E%2E") is still a dot segment.
      if (*segment == "..") return std::nullopt;
      if (*segment != ".") segments.push_back(std::move(*segment));
    }
    if (lastSegment) break;
    target.remove_prefix(next + 1);
  }
  if (segments.empty()) return std::nullopt;

  std::string name;
  for (const std::string& segment : segments) {
    if (!name.empty()) name.push_back('/');
    name += segment;
  }
  return name;
}

std::string RelationshipsPartOf(std::string_view part) {
  if (!part.empty() && part.front() == '/') part.remove_prefix(1);
  const size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

}  // namespace tabulon
