/*
 * Reads and edits a card's text directly, beside the contact model. PropertyValue unfolds the
 * lines with UnfoldedLines, finds each property's name with NameOf and its value with ValueOf, and
 * undoes the text escapes. WithProperties works on the raw CR LF lines instead, so every line it
 * does not replace is copied byte for byte, and it writes its new properties through EscapedText
 * and AppendFolded. Property names are compared without ASCII case throughout.
 */
#include "carddav/CardText.h"

#include <vector>

namespace tabulon::carddav {
namespace {

bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII letters are folded; bytes of other characters must match exactly.
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// The card's logical lines (folds undone), without their line ends.
std::vector<std::string> UnfoldedLines(std::string_view card) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < card.size()) {
    // A line ends at CR, LF or CR LF; a CR LF pair is consumed as one end, while a blank line
    // between two ends is kept as an empty line.
    size_t end = card.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = card.size();
    const std::string_view line = card.substr(at, end - at);
    // A line starting with a space or tab continues the one before it, without that first
    // character: "NOTE:ab" then " cd" gives "NOTE:abcd". A continuation with no line before it
    // stays a line of its own.
    if (!lines.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      lines.back() += line.substr(1);
    } else {
      lines.emplace_back(line);
    }
    at = end;
    if (at < card.size() && card[at] == '\r') ++at;
    if (at < card.size() && card[at] == '\n') ++at;
  }
  return lines;
}

// The property name of a line ("item1.X-FOO;TYPE=a:value" -> "X-FOO").
std::string_view NameOf(std::string_view line) {
  // The name ends at the first ";" or ":", so a dot in the value is never seen; of a group prefix
  // only the part after the last dot is kept: "a.b.TEL:1" gives "TEL".
  const size_t end = line.find_first_of(";:");
  std::string_view name = line.substr(0, end == std::string_view::npos ? line.size() : end);
  const size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name.remove_prefix(dot + 1);
  return name;
}

// The value of a line: after the first ":" not inside a quoted parameter.
std::string_view ValueOf(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    // A quote toggles the quoted state, so the colon in TYPE="a:b" is passed over; a line with no
    // free colon has an empty value.
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return line.substr(i + 1);
  }
  return {};
}

std::string Unescaped(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Any escaped character stands for itself ("\," gives ",", "\\" one backslash); only n or N
    // become a line break. A backslash that ends the value is kept.
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      out += next == 'n' || next == 'N' ? '\n' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

// Folds a line at 75 octets, never inside a UTF-8 character.
void AppendFolded(std::string& out, std::string_view line) {
  size_t width = 0;
  for (size_t i = 0; i < line.size();) {
    // The lead byte gives the character's length: four from F0, three from E0, two from C0, else
    // one. A sequence cut short by the end of the line is clipped to what remains.
    size_t length = 1;
    const auto c = static_cast<unsigned char>(line[i]);
    if (c >= 0xF0) length = 4;
    else if (c >= 0xE0) length = 3;
    else if (c >= 0xC0) length = 2;
    if (i + length > line.size()) length = line.size() - i;
    // A character that would pass 75 octets goes whole to the next line. The fold's leading space
    // counts toward the new width, so continuation lines carry at most 74 octets of text.
    if (width + length > 75) {
      out += "\r\n ";
      width = 1;
    }
    out.append(line.substr(i, length));
    width += length;
    i += length;
  }
  out += "\r\n";
}

}  // namespace

// Lines before BEGIN:VCARD are skipped, the first END:VCARD stops the search, and a second BEGIN
// before it gives none, so only the first card's own lines can match.
std::optional<std::string> PropertyValue(std::string_view card, std::string_view name) {
  bool inside = false;
  for (const std::string& line : UnfoldedLines(card)) {
    const std::string_view own = NameOf(line);
    if (SameWithoutCase(own, "BEGIN") && SameWithoutCase(ValueOf(line), "VCARD")) {
      if (inside) return std::nullopt;  // a nested card: not ours to read
      inside = true;
    } else if (SameWithoutCase(own, "END") && SameWithoutCase(ValueOf(line), "VCARD")) {
      return std::nullopt;
    } else if (inside && SameWithoutCase(own, name)) {
      return Unescaped(ValueOf(line));
    }
  }
  return std::nullopt;
}

std::string EscapedText(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case ',': out += "\\,"; break;
      case ';': out += "\\;"; break;
      case '\n': out += "\\n"; break;
      // A CR is dropped, so a CR LF in the value becomes a single \n.
      case '\r': break;
      default: out += c;
    }
  }
  return out;
}

std::string WithProperties(std::string_view card,
                           std::initializer_list<std::pair<std::string_view, std::string_view>> properties) {
  std::string out;
  out.reserve(card.size() + 160);
  size_t at = 0;
  bool skipping = false;  // inside a property being replaced (its folded lines)
  while (at < card.size()) {
    // Only CR LF ends a line here, and each line keeps its line end, so what is copied is
    // unchanged.
    size_t end = card.find("\r\n", at);
    end = end == std::string_view::npos ? card.size() : end + 2;
    const std::string_view line = card.substr(at, end - at);
    at = end;
    // A continuation line shares the fate of its property: dropped while that property is being
    // replaced, copied otherwise.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (!skipping) out.append(line);
      continue;
    }
    skipping = false;
    const std::string_view name = NameOf(line);
    // The line is read without its CR LF; nine characters is the length of END:VCARD. The new
    // properties go just before it, and everything after it is copied as it stands.
    if (SameWithoutCase(name, "END") && line.size() >= 9 &&
        SameWithoutCase(ValueOf(line.substr(0, line.find('\r'))), "VCARD")) {
      for (const auto& [property, value] : properties)
        AppendFolded(out, std::string(property) + ":" + EscapedText(value));
      out.append(line);
      out.append(card.substr(at));
      return out;
    }
    for (const auto& property : properties) {
      // Every line of a named property is dropped, so an old value is replaced rather than
      // doubled.
      if (SameWithoutCase(name, property.first)) skipping = true;
    }
    if (!skipping) out.append(line);
  }
  // Without an END:VCARD line the card comes back with the named properties removed and nothing
  // added.
  return out;
}

}  // namespace tabulon::carddav
