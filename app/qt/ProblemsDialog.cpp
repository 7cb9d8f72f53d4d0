/*
 * Lists the problems found in the rows as a read-only five-column table (TProblemsModel) inside a
 * dialog that asks whether to export anyway. Each time the current row in the list changes, the
 * dialog emits ProblemChosen with that problem's row and column. The dialog closes with accept
 * through "Export anyway" or reject through Cancel, and Cancel is what Enter presses.
 */
#include "app/qt/ProblemsDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/BatchConversion.h"
#include "app/qt/QtControls.h"
#include "app/qt/WindowLook.h"

namespace tabulon {
namespace {

// pcCount stays last: it is the column count, and kTitles follows this order.
enum TProblemColumn { pcRow, pcColumn, pcField, pcText, pcProblem, pcCount };

}  // namespace

int TProblemsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FProblems.size());
}

int TProblemsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : pcCount; }

QVariant TProblemsModel::data(const QModelIndex& index, int role) const {
  // Rows beyond the list and every role other than display and tooltip get no value.
  if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
    return {};
  const TRowProblem& p = Problem(index.row());
  switch (index.column()) {
    case pcRow: return p.Row;
    // A column of 0 or less shows a blank cell rather than a number.
    case pcColumn: return p.Column > 0 ? QVariant(p.Column) : QVariant(QString());
    case pcField: return ToQString(p.Field);
    // A cell of several lines on one line, as the column items show it.
    case pcText: return role == Qt::ToolTipRole ? ToQString(p.Text) : ToQString(EscapedItemText(p.Text));
    case pcProblem: return ToQString(p.Problem);
    default: return {};
  }
}

QVariant TProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {"Row", "Column", "Field", "Text", "Problem"};
  return section >= 0 && section < pcCount ? QVariant(QString::fromLatin1(kTitles[section])) : QVariant();
}

TProblemsDialog::TProblemsDialog(const std::vector<TRowProblem>& problems, QWidget* parent)
    : QDialog(parent), FModel(new TProblemsModel(problems, this)), FTable(new QTableView(this)) {
  setObjectName(QStringLiteral("Problems"));
  setWindowTitle(kApplicationTitle);
  auto* layout = new QVBoxLayout(this);
  // Singular for exactly one; 3 gives "3 problems were found in the rows."
  const QString said = problems.size() == 1
                           ? QStringLiteral("1 problem was found in the rows.")
                           : QStringLiteral("%1 problems were found in the rows.").arg(problems.size());
  auto* label = new QLabel(said + QStringLiteral(" Choose one to see its row in the grid."), this);
  label->setObjectName(QStringLiteral("ProblemsSaid"));
  layout->addWidget(label);

  FTable->setObjectName(QStringLiteral("ProblemList"));
  FTable->setModel(FModel);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->setSelectionMode(QAbstractItemView::SingleSelection);
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setStretchLastSection(true);
  FTable->setColumnWidth(pcRow, 50);
  FTable->setColumnWidth(pcColumn, 55);
  FTable->setColumnWidth(pcField, 110);
  FTable->setColumnWidth(pcText, 150);
  layout->addWidget(FTable);
  connect(FTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!current.isValid()) return;
            const TRowProblem& p = FModel->Problem(current.row());
            emit ProblemChosen(p.Row, p.Column);
          });

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* anyway = buttons->addButton(QStringLiteral("Export anyway"), QDialogButtonBox::AcceptRole);
  anyway->setObjectName(QStringLiteral("ExportAnyway"));
  QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
  cancel->setObjectName(QStringLiteral("CancelExport"));
  // Enter alone writes nothing: the user decides to export anyway.
  anyway->setAutoDefault(false);
  // With Cancel as the default and "Export anyway" unable to become it, pressing Enter cancels.
  cancel->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(640, 360);
}

}  // namespace tabulon
