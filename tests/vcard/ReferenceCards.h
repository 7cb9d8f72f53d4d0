// The cards real address books export (the reference-cards folder beside
// the checkout): a target's spellings are checked against its own.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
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

// Whether the cards of `files` spell our line's property as we do: its
// name appears there, and each of its parameters, exactly (case too), on a
// line of the same property.
inline testing::AssertionResult SpelledAsIn(std::string_view ourLine,
                                            std::initializer_list<const char*> files) {
  const TPropertyHead ours = HeadOf(ourLine);
  std::vector<TPropertyHead> theirs;
  for (const char* file : files)
    for (TPropertyHead& head : ReferenceHeads(file)) theirs.push_back(std::move(head));
  bool named = false;
  for (const std::string& param : ours.Params) {
    bool found = false;
    for (const TPropertyHead& head : theirs) {
      if (head.Name != ours.Name) continue;
      named = true;
      for (const std::string& their : head.Params) found = found || their == param;
    }
    if (!found)
      return testing::AssertionFailure() << "parameter " << param << " of " << ourLine
                                         << " is not spelled so on any " << ours.Name << " line";
  }
  for (const TPropertyHead& head : theirs) named = named || head.Name == ours.Name;
  if (!named) return testing::AssertionFailure() << "no " << ours.Name << " line in the cards";
  return testing::AssertionSuccess();
}

}  // namespace tabulon::test
