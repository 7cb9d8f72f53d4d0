/*
 * Turns the --sheet and --sheet-name values into the import's sheet choice, converting a given
 * name from UTF-8.
 */
#include "cli/SheetOption.h"

#include "platform/TextEncoding.h"

namespace tabulon::cli {

TSheetChoice TSheetOption::Choice() const {
  TSheetChoice choice;
  choice.Number = Number;
  if (Name) choice.Name = FromUtf8(*Name);
  return choice;
}

void AddSheetOption(CLI::App& cmd, TSheetOption& option) {
  auto* number =
      cmd.add_option("--sheet", option.Number, "the sheet to import, counted from 1 (default 1)");
  // excludes makes CLI11 refuse a command line that gives both --sheet and --sheet-name.
  cmd.add_option("--sheet-name", option.Name, "the sheet to import, by name in any letter case")
      ->excludes(number);
}

}  // namespace tabulon::cli
