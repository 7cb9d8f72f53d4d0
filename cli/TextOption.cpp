#include "cli/TextOption.h"

#include <iostream>

#include "TextSheet/TextDecoder.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

// A delimiter as typed: one character, or "tab" or "\t" for a tab (which
// a shell makes hard to type).
char16_t DelimiterNamed(const std::string& text) {
  if (text == "tab" || text == "TAB" || text == "\\t") return u'\t';
  const std::u16string chars = FromUtf8(text);
  if (chars.size() != 1 || chars[0] == u'"' || chars[0] == u'\r' || chars[0] == u'\n')
    throw CLI::ValidationError("--delimiter", "takes one character other than a quote or a "
                                              "line break, or \"tab\" (or \\t) for a tab: \"" +
                                                  text + "\"");
  return chars[0];
}

}  // namespace

TTextChoice TTextOption::Choice() const {
  TTextChoice choice;
  if (Encoding && !Encoding->empty()) {
    EncodingNamed(*Encoding);  // a name the reader does not know fails here, for any file
    choice.Encoding = *Encoding;
  }
  if (Delimiter) choice.Delimiter = DelimiterNamed(*Delimiter);
  return choice;
}

void AddTextOption(CLI::App& cmd, TTextOption& option) {
  cmd.add_option("--encoding", option.Encoding,
                 "how a text file is encoded (UTF-8, UTF-16, Windows-1252, 1250...), guessed "
                 "from the file by default");
  cmd.add_option("--delimiter", option.Delimiter,
                 "the character between the cells of a text file (\",\", \";\", \"|\", tab or "
                 "\\t...), guessed from the file by default");
}

void PrintWarnings(const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  std::cout.flush();
  for (const std::string& warning : warnings) std::cerr << warning << '\n';
}

}  // namespace tabulon::cli
