// --encoding NAME and --delimiter C: how a command reads a delimited text
// file (guessed from the file by default; a workbook ignores both).
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

#include "app/WorkbookImport.h"

namespace tabulon::cli {

struct TTextOption {
  std::optional<std::string> Encoding;
  std::optional<std::string> Delimiter;

  // The choice these options make. Fails with a message for the user when
  // the encoding is not one the reader knows (the message lists those it
  // does) or the delimiter is not one character.
  TTextChoice Choice() const;
};

// Adds both options to `cmd`; `option` must outlive the command.
void AddTextOption(CLI::App& cmd, TTextOption& option);

// Writes each warning of an import on its own line of stderr, after what
// stdout holds so far.
void PrintWarnings(const std::vector<std::string>& warnings);

}  // namespace tabulon::cli
