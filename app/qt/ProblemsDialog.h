// The problems an export found in the rows, listed before anything is
// written: each with its row and column as the grid numbers them, the
// field, the cell's text and what is wrong. "Export anyway" accepts,
// "Cancel" (the default) rejects; choosing a problem tells which row to
// show, so that the user can find it in the grid behind.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <vector>

#include "app/RowProblem.h"

class QTableView;

namespace tabulon {

class TProblemsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TProblemsModel(std::vector<TRowProblem> problems, QObject* parent = nullptr)
      : QAbstractTableModel(parent), FProblems(std::move(problems)) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  const TRowProblem& Problem(int index) const { return FProblems.at(static_cast<size_t>(index)); }

 private:
  std::vector<TRowProblem> FProblems;
};

class TProblemsDialog : public QDialog {
  Q_OBJECT

 public:
  TProblemsDialog(const std::vector<TRowProblem>& problems, QWidget* parent);

 signals:
  // The user chose the problem of this grid row and column (0: the row as
  // a whole).
  void ProblemChosen(int row, int column);

 private:
  TProblemsModel* FModel;
  QTableView* FTable;
};

}  // namespace tabulon
