// --sheet N | --sheet-name NAME: which sheet of the workbook a command
// imports (the first by default), as the commands that import one take it.
#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "app/WindowXlsIO.h"

namespace tabulon::cli {

struct TSheetOption {
  std::optional<int> Number;
  std::optional<std::string> Name;  // UTF-8

  TSheetChoice Choice() const;
};

// Adds both options to `cmd`, each excluding the other; `option` must
// outlive the command.
void AddSheetOption(CLI::App& cmd, TSheetOption& option);

}  // namespace tabulon::cli
