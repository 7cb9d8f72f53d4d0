/*
 * Implements the platform dialogs with a QFileDialog built on the stack for each call. Each method
 * sets open or save mode, the file mode, the name filters and sometimes a default suffix. All of
 * them then share one helper, which runs the dialog modally and returns the first chosen path, or
 * an empty string.
 */
#include "app/qt/FileDialogs.h"

#include <QFileDialog>

namespace tabulon {
namespace {

QString Run(QFileDialog& dialog) {
  // A cancelled dialog, or one accepted with no file chosen, gives an empty string, which callers
  // read as cancelled.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

QString TSystemFileDialogs::OpenWorkbook(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(
      {QStringLiteral("Spreadsheets (*.xls *.xlsx *.xlsm *.ods *.csv *.tsv *.txt)"),
       QStringLiteral("Excel XLS file (*.xls)")});
  // The default suffix "xls" is added to a name typed without a suffix.
  dialog.setDefaultSuffix(QStringLiteral("xls"));
  return Run(dialog);
}

QString TSystemFileDialogs::SaveCard(QWidget* parent, const QString& current) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Vcard File (*.vcf)"));
  dialog.setDefaultSuffix(QStringLiteral("vcf"));
  // Clearing DontConfirmOverwrite makes the dialog ask before it returns a file that already
  // exists.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  if (!current.isEmpty()) dialog.selectFile(current);
  return Run(dialog);
}

QString TSystemFileDialogs::SavePairs(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Pairs (*.json)"));
  dialog.setDefaultSuffix(QStringLiteral("json"));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  return Run(dialog);
}

QString TSystemFileDialogs::LoadPairs(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Pairs (*.json)"), QStringLiteral("All files (*)")});
  return Run(dialog);
}

}  // namespace tabulon
