/*
 * Registers each xls2vcf subcommand on the application, in this order, handing the locale settings
 * to all but read and write.
 */
#include "cli/Commands.h"

namespace tabulon::cli {

void AddCommands(CLI::App& app, const TLocaleSettings& settings) {
  AddCellsCommand(app, settings);
  AddConvertCommand(app, settings);
  AddPreviewCommand(app, settings);
  AddColumnsCommand(app, settings);
  AddDumpCommand(app, settings);
  AddPicturesCommand(app, settings);
  AddUploadCommand(app, settings);
  // The vCard read and write commands take no locale settings.
  AddReadCommand(app);
  AddWriteCommand(app);
  AddFormatCommand(app, settings);
}

}  // namespace tabulon::cli
