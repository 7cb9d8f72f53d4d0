// The cards real address books export (the reference-cards folder beside
// the checkout): a target's spellings are checked against its own.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabulon::test {

// A property line's name (its group left out) and its parameters, as
// written: "item1.EMAIL;type=INTERNET;type=pref:a@b" gives EMAIL and
// {type=INTERNET, type=pref}.
struct TPropertyHead {
  std::string Name;
  std::vector<std::string> Params;
};

inline TPropertyHead HeadOf(std::string_view line) {
  TPropertyHead head;
  const size_t colon = line.find(':');
  std::string_view text = line.substr(0, colon);
  const size_t semicolon = text.find(';');
  const size_t dot = text.find('.');
  if (dot != std::string_view::npos && dot < semicolon) text.remove_prefix(dot + 1);
  size_t start = 0;
  bool first = true;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string part(text.substr(start, end - start));
    if (first)
      head.Name = part;
    else
      head.Params.push_back(part);
    first = false;
    start = end + 1;
  }
  return head;
}

// The heads of the property lines of a reference card (continuation lines
// left out). Fails the test when the file cannot be read.
inline std::vector<TPropertyHead> ReferenceHeads(const std::string& file) {
  const std::string path = std::string(TABULON_REFERENCE_CARDS_DIR) + "/" + file;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<TPropertyHead> heads;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ' ' || line[0] == '\t' || line.find(':') == std::string::npos)
      continue;
    heads.push_back(HeadOf(line));
  }
  return heads;
}

// A parameter's name and its values: "TYPE=WORK,VOICE" gives TYPE and
// {WORK, VOICE}; a bare 2.1 word ("WORK") is a value of no name.
inline std::pair<std::string, std::vector<std::string>> ParamValues(const std::string& param) {
  const size_t eq = param.find('=');
  const std::string name = eq == std::string::npos ? "" : param.substr(0, eq);
  std::string values = eq == std::string::npos ? param : param.substr(eq + 1);
  if (values.size() >= 2 && values.front() == '"' && values.back() == '"')
    values = values.substr(1, values.size() - 2);
  std::vector<std::string> split;
  size_t start = 0;
  while (start <= values.size()) {
    size_t end = values.find(',', start);
    if (end == std::string::npos) end = values.size();
    split.push_back(values.substr(start, end - start));
    start = end + 1;
  }
  return {name, split};
}

// Whether the cards of `files` spell our line's property as we do: its
// name appears there, and each value of each of its parameters, exactly
// (case too), under a parameter of the same name on a line of the same
// property (TYPE=HOME,FAX is spelled as a card that writes TYPE=HOME,POSTAL
// and TYPE=FAX spells it).
inline ::testing::AssertionResult SpelledAsIn(std::string_view ourLine,
                                              std::initializer_list<const char*> files) {
  const TPropertyHead ours = HeadOf(ourLine);
  std::vector<TPropertyHead> theirs;
  for (const char* file : files)
    for (TPropertyHead& head : ReferenceHeads(file))
      if (head.Name == ours.Name) theirs.push_back(std::move(head));
  if (theirs.empty()) return ::testing::AssertionFailure() << "no " << ours.Name << " line in the cards";
  for (const std::string& param : ours.Params) {
    const auto [name, values] = ParamValues(param);
    for (const std::string& value : values) {
      bool found = false;
      for (const TPropertyHead& head : theirs) {
        for (const std::string& their : head.Params) {
          const auto [theirName, theirValues] = ParamValues(their);
          if (theirName != name) continue;
          for (const std::string& v : theirValues) found = found || v == value;
        }
      }
      if (!found)
        return ::testing::AssertionFailure() << "parameter " << param << " of " << ourLine
                                             << ": " << value << " is not spelled so on any "
                                             << ours.Name << " line";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tabulon::test
