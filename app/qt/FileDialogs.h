// The window's two file dialogs, behind one interface so that tests can
// answer them without a person.
#pragma once

#include <QString>

class QWidget;

namespace tabulon {

class TFileDialogs {
 public:
  virtual ~TFileDialogs() = default;
  // The open dialog: an existing spreadsheet file (.xls, or delimited text
  // .csv, .tsv, .txt); empty when cancelled.
  virtual QString OpenWorkbook(QWidget* parent) = 0;
  // The save dialog of the save-file edit: a .vcf file, confirmed when it
  // exists already; empty when cancelled.
  virtual QString SaveCard(QWidget* parent, const QString& current) = 0;
  // The dialogs of "Save pairs..." (a .json file, confirmed when it exists
  // already) and "Load pairs..." (an existing one); empty when cancelled.
  virtual QString SavePairs(QWidget* parent) = 0;
  virtual QString LoadPairs(QWidget* parent) = 0;
};

// The platform's dialogs.
class TSystemFileDialogs : public TFileDialogs {
 public:
  QString OpenWorkbook(QWidget* parent) override;
  QString SaveCard(QWidget* parent, const QString& current) override;
  QString SavePairs(QWidget* parent) override;
  QString LoadPairs(QWidget* parent) override;
};

}  // namespace tabulon
