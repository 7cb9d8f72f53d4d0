/*
 * Builds the send form and drives a two-step exchange: the first Send makes the TAddressBookSend
 * connection and asks for its address books on a worker thread; one book or none leads straight to
 * the upload, several show a combo and wait for another Send. Each step goes through Start, which
 * joins the previous worker and disables the inputs. The worker reports back only through queued
 * calls to ShowBooks, ShowError or ShowSummary, which run on the dialog's thread. The upload polls
 * FCancel, FDone tells Running the worker is over, and the destructor sets FCancel and joins the
 * thread.
 */
#include "app/qt/SendDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

namespace tabulon {

TSendDialog::TSendDialog(std::vector<std::string> cards, std::string source, std::filesystem::path notUploaded,
                         QWidget* parent)
    : QDialog(parent), FCards(std::move(cards)), FSource(std::move(source)), FNotUploaded(std::move(notUploaded)) {
  setObjectName(QStringLiteral("SendDialog"));
  setWindowTitle(QStringLiteral("Send to address book"));
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  // Each line edit gets an object name and carries its hint as a tooltip.
  const auto edit = [this](const char* name, const QString& hint) {
    auto* line = new QLineEdit(this);
    line->setObjectName(QString::fromLatin1(name));
    line->setToolTip(hint);
    return line;
  };
  FUrl = edit("Url", QStringLiteral("The address book's URL, or the server's: its address books are then looked for"));
  FUrl->setMinimumWidth(320);
  FUser = edit("User", QStringLiteral("The user name on the server"));
  FPassword = edit("Password", QStringLiteral("The password: used for this upload only, never stored"));
  FPassword->setEchoMode(QLineEdit::Password);
  FBooks = new QComboBox(this);
  FBooks->setObjectName(QStringLiteral("AddressBooks"));
  form->addRow(QStringLiteral("URL :"), FUrl);
  form->addRow(QStringLiteral("User :"), FUser);
  form->addRow(QStringLiteral("Password :"), FPassword);
  form->addRow(QStringLiteral("Address book :"), FBooks);
  // The label addRow made is kept so it can be hidden and shown with the combo, which stays hidden
  // until several books come back.
  FBooksLabel = qobject_cast<QLabel*>(form->labelForField(FBooks));
  FBooks->hide();
  if (FBooksLabel) FBooksLabel->hide();
  column->addLayout(form);

  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("Progress"));
  // The range is clamped to INT32_MAX because the bar takes an int.
  FProgress->setRange(0, static_cast<int>(std::min<size_t>(FCards.size(), INT32_MAX)));
  FProgress->setValue(0);
  column->addWidget(FProgress);
  FStatus = new QLabel(QString::number(FCards.size()) + QStringLiteral(" contacts to send"), this);
  FStatus->setObjectName(QStringLiteral("Status"));
  FStatus->setWordWrap(true);
  // Plain text keeps error messages from being read as markup.
  FStatus->setTextFormat(Qt::PlainText);
  FStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(FStatus);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  FSendButton = new QPushButton(QStringLiteral("Send"), this);
  FSendButton->setObjectName(QStringLiteral("Send"));
  FSendButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("Cancel"));
  buttons->addWidget(FSendButton);
  buttons->addWidget(FCancelButton);
  column->addLayout(buttons);
  connect(FSendButton, &QPushButton::clicked, this, [this] { SendClick(); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

// Asks a running upload to stop, then waits for the thread; destroying a joinable std::thread
// would end the program.
TSendDialog::~TSendDialog() {
  FCancel = true;
  if (FWorker.joinable()) FWorker.join();
}

void TSendDialog::reject() {
  if (Running()) {
    // Stops between contacts; the summary then says what arrived.
    FCancel = true;
    FCancelButton->setEnabled(false);
    FStatus->setText(QStringLiteral("Stopping after the contacts on their way…"));
    return;
  }
  QDialog::reject();
}

// Assigning over a joinable std::thread ends the program, so the previous worker, which may still
// be finishing after posting its result, is joined first. FDone is cleared before the thread
// starts so that Running is true at once.
void TSendDialog::Start(std::function<void()> work) {
  if (FWorker.joinable()) FWorker.join();
  FDone = false;
  FCancel = false;
  FSendButton->setEnabled(false);
  FUrl->setEnabled(false);
  FUser->setEnabled(false);
  FPassword->setEnabled(false);
  FBooks->setEnabled(false);
  FWorker = std::thread([this, work = std::move(work)] {
    work();
    FDone = true;
  });
}

// With no connection yet, the click logs in and looks for the books; with one, it uploads to the
// chosen book.
void TSendDialog::SendClick() {
  if (!FSend) {
    TAddressBookLogin login{FUrl->text().trimmed().toStdString(), FUser->text().toStdString(),
                            FPassword->text().toStdString(), ""};
    // The connection holds the password from now on; the field forgets it.
    FPassword->clear();
    try {
      // A login rejected while the connection is made is shown at once, and no thread is started.
      FSend = std::make_unique<TAddressBookSend>(login);
    } catch (const std::exception& e) {
      ShowError(QString::fromUtf8(e.what()));
      return;
    }
    FStatus->setText(QStringLiteral("Looking for the address books…"));
    Start([this] {
      try {
        // Runs off the user-interface thread, so results go back through queued calls that touch
        // the widgets on the dialog's thread.
        std::vector<std::string> books = FSend->AddressBooks();
        QMetaObject::invokeMethod(this, [this, books] { ShowBooks(books); }, Qt::QueuedConnection);
      } catch (const std::exception& e) {
        const QString message = QString::fromUtf8(e.what());
        QMetaObject::invokeMethod(this, [this, message] { ShowError(message); }, Qt::QueuedConnection);
      }
    });
    return;
  }
  // No selection, as when the server listed one book or none, means index 0.
  const size_t choice = FBooks->currentIndex() < 0 ? 0 : static_cast<size_t>(FBooks->currentIndex());
  FStatus->setText(QStringLiteral("Sending…"));
  Start([this, choice] {
    try {
      // The cancel callback lets Send stop between contacts; each progress count is clamped to int
      // and posted to the bar.
      const TSendSummary summary = FSend->Send(
          choice, FCards, FSource, FNotUploaded, [this] { return FCancel.load(); },
          [this](size_t done, size_t) {
            const int value = static_cast<int>(std::min<size_t>(done, INT32_MAX));
            QMetaObject::invokeMethod(FProgress, [this, value] { FProgress->setValue(value); }, Qt::QueuedConnection);
          });
      QMetaObject::invokeMethod(this, [this, summary] { ShowSummary(summary); }, Qt::QueuedConnection);
    } catch (const std::exception& e) {
      const QString message = QString::fromUtf8(e.what());
      QMetaObject::invokeMethod(this, [this, message] { ShowError(message); }, Qt::QueuedConnection);
    }
  });
}

void TSendDialog::ShowBooks(const std::vector<std::string>& books) {
  FBooks->clear();
  for (const std::string& book : books) FBooks->addItem(QString::fromUtf8(book));
  // With one book or none, the choice is skipped and SendClick uploads at once.
  if (books.size() > 1) {
    // The user chooses, then sends again.
    FBooks->show();
    if (FBooksLabel) FBooksLabel->show();
    FBooks->setEnabled(true);
    FSendButton->setEnabled(true);
    FCancelButton->setEnabled(true);
    FStatus->setText(QStringLiteral("The server has several address books: choose one, then Send."));
    return;
  }
  FSendButton->setEnabled(true);
  SendClick();
}

void TSendDialog::ShowError(const QString& message) {
  // The login may be corrected and tried again.
  FSend.reset();
  FStatus->setText(message);
  FSendButton->setEnabled(true);
  FCancelButton->setEnabled(true);
  FUrl->setEnabled(true);
  FUser->setEnabled(true);
  FPassword->setEnabled(true);
  FBooks->hide();
  if (FBooksLabel) FBooksLabel->hide();
}

void TSendDialog::ShowSummary(const TSendSummary& summary) {
  QString text = QString::fromUtf8(summary.Summary);
  if (summary.Cancelled) text = QStringLiteral("Stopped. ") + text;
  if (!summary.NotUploaded.empty())
    text += QStringLiteral("\nThe contacts that did not arrive are in \"") +
            QString::fromStdString(summary.NotUploaded.string()) + QStringLiteral("\"");
  FStatus->setText(text);
  FSummary = text;
  // Send stays off after an upload; Cancel becomes Close, and with no worker running, reject then
  // closes the dialog.
  FSendButton->setEnabled(false);
  FCancelButton->setEnabled(true);
  FCancelButton->setText(QStringLiteral("Close"));
}

}  // namespace tabulon
