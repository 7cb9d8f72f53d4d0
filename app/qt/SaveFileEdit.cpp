/*
 * Builds the read-only path edit and its browse button, lays them out on each resize, and on a
 * click runs the save dialog, storing and announcing the chosen path.
 */
#include "app/qt/SaveFileEdit.h"

namespace tabulon {

TSaveFileEdit::TSaveFileEdit(TFileDialogs& dialogs, QWidget* parent)
    : QWidget(parent), FDialogs(dialogs), FEdit(new QLineEdit(this)), FBrowse(new QToolButton(this)) {
  FEdit->setReadOnly(true);
  FEdit->setObjectName(QStringLiteral("SauverEdit"));
  FBrowse->setObjectName(QStringLiteral("SauverBrowse"));
  FBrowse->setText(QStringLiteral("..."));
  FBrowse->setFocusPolicy(Qt::TabFocus);
  setFocusProxy(FEdit);
  connect(FBrowse, &QToolButton::clicked, this, &TSaveFileEdit::Browse);
}

// The button is as wide as the widget is tall; the edit takes the rest.
void TSaveFileEdit::resizeEvent(QResizeEvent*) {
  const int buttonWidth = height();
  FEdit->setGeometry(0, 0, width() - buttonWidth, height());
  FBrowse->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

void TSaveFileEdit::Browse() {
  const QString chosen = FDialogs.SaveCard(window(), FEdit->text());
  if (chosen.isEmpty()) return;
  FEdit->setText(chosen);
  emit FileChosen(chosen);
}

}  // namespace tabulon
