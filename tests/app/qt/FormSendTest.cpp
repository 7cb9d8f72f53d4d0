// "Send to address book…" in the window, under the offscreen platform,
// against Radicale started by the test on 127.0.0.1: the contacts made as
// the export makes them go to the address book the user picks among the
// server's, the password field does not echo and is emptied once used,
// and the summary shows at the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/qt/Form1.h"
#include "app/qt/SendDialog.h"
#include "carddav/DavUrl.h"
#include "carddav/ServerCards.h"
#include "net/CurlTransport.h"
#include "platform/LocaleSettings.h"
#include "tests/app/FakeImport.h"
#include "tests/app/qt/FormTestSupport.h"
#include "tests/carddav/RadicaleServer.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using test::TFakeImport;
using test::TFakeSheet;
using Rows = std::vector<std::vector<std::u16string>>;

class FormSendTest : public test::TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    FServer = std::make_unique<carddav::test::TRadicaleServer>(FDir / "radicale");
    FServer->MakeAddressBook("contacts", "Contacts");
    FServer->MakeAddressBook("work", "Work");
    FForm = std::make_unique<TForm1>(UsEnglishLocaleSettings(), FDialogs,
                                     [this](TCellGrid& grid, const TLocaleSettings&) {
                                       auto import = std::make_unique<TFakeImport>(grid);
                                       FImport = import.get();
                                       return import;
                                     });
    FImport->AddBook(Book(), TFakeSheet(Rows{{u"Name", u"Mail", u"Key"},
                                             {u"Ann", u"ann@x.org", u"K1"},
                                             {u"Bob", u"bob@x.org", u"K2"},
                                             {u"Cy", u"cy@x.org", u"K3"}}));
    FForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  }
  void TearDown() override {
    FForm.reset();
    FServer.reset();
    TempFolder::TearDown();
  }

  std::string Book() const { return (FDir / "people.xls").string(); }
  template <class T = QWidget>
  T* Control(QWidget* in, const char* name) const {
    return in->findChild<T*>(QString::fromLatin1(name));
  }
  void Choose(const char* combo, const QString& item) {
    auto* box = Control<QComboBox>(FForm.get(), combo);
    const int index = box->findText(item, Qt::MatchContains);
    ASSERT_GE(index, 0) << item.toStdString();
    box->setCurrentIndex(index);
  }
  void OpenAndPair() {
    FDialogs.OpenAnswer = QString::fromStdString(Book());
    QTest::mouseClick(Control(FForm.get(), "Button1"), Qt::LeftButton);
    for (const auto& [column, field] : {std::pair("1 - Name", "LastName"), std::pair("2 - Mail", "Email")}) {
      Choose("Champs", QString::fromLatin1(column));
      Choose("Carte", QString::fromLatin1(field));
      QTest::mouseClick(Control(FForm.get(), "Button2"), Qt::LeftButton);
    }
    Choose("UidColumn", QStringLiteral("Key"));
  }
  std::vector<carddav::TServerCard> OnServer(const std::string& book) {
    net::TTransportOptions options;
    options.NamedUrl = FServer->Origin() + "/";
    options.Credentials = net::TCredentials::Password("alice", carddav::test::kAlicePassword);
    net::TCurlTransport transport(options);
    return carddav::ReadServerCards(transport, carddav::ParseUrl(FServer->Origin() + "/alice/" + book + "/"));
  }

  std::unique_ptr<carddav::test::TRadicaleServer> FServer;
  test::TStubDialogs FDialogs;
  TFakeImport* FImport = nullptr;
  std::unique_ptr<TForm1> FForm;
};

TEST_F(FormSendTest, SendsTheContactsToTheChosenAddressBookAndShowsTheSummary) {
  OpenAndPair();
  test::TMessageCatcher catcher;
  QString summary;
  QStringList books;
  bool echoOff = false;
  bool passwordForgotten = false;
  int progressEnd = -1;
  // The dialog is modal: the test works it from inside its loop, and
  // closes it whatever happens.
  const auto workDialog = [&](TSendDialog* dialog) {
    auto* password = Control<QLineEdit>(dialog, "Password");
    echoOff = password->echoMode() == QLineEdit::Password;
    Control<QLineEdit>(dialog, "Url")->setText(QString::fromStdString(FServer->Origin() + "/"));
    Control<QLineEdit>(dialog, "User")->setText(QStringLiteral("alice"));
    password->setText(QString::fromLatin1(carddav::test::kAlicePassword));
    auto* send = Control<QPushButton>(dialog, "Send");
    QTest::mouseClick(send, Qt::LeftButton);
    passwordForgotten = password->text().isEmpty();
    // Two address books: the dialog lists them and waits for the choice.
    auto* choice = Control<QComboBox>(dialog, "AddressBooks");
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->isVisible() && choice->count() == 2; }, 20'000));
    for (int i = 0; i < choice->count(); ++i) books << choice->itemText(i);
    choice->setCurrentIndex(choice->findText(QStringLiteral("Work"), Qt::MatchContains));
    QTest::mouseClick(send, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->Summary().isEmpty(); }, 30'000));
    summary = dialog->Summary();
    progressEnd = Control<QProgressBar>(dialog, "Progress")->value();
    QTest::mouseClick(Control<QPushButton>(dialog, "Cancel"), Qt::LeftButton);
  };
  // Polled, not waited for: the export that comes first runs its own
  // event loop, and the dialog opens only once it has returned.
  QTimer poll;
  bool worked = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<TSendDialog*>(QApplication::activeModalWidget());
    if (!dialog || worked) return;
    worked = true;
    poll.stop();
    workDialog(dialog);
    if (dialog->isVisible()) dialog->done(QDialog::Rejected);
  });
  poll.start(10);
  QTest::mouseClick(Control(FForm.get(), "SendToBook"), Qt::LeftButton);
  EXPECT_TRUE(catcher.Texts.isEmpty()) << catcher.Texts.join(" | ").toStdString() << catcher.Details.join(" | ").toStdString();

  EXPECT_TRUE(worked);
  EXPECT_TRUE(echoOff);
  EXPECT_TRUE(passwordForgotten);
  EXPECT_EQ(books.size(), 2) << books.join(" | ").toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("reated: 3"))) << summary.toStdString();
  EXPECT_TRUE(summary.contains(QStringLiteral("failed: 0"))) << summary.toStdString();
  EXPECT_EQ(progressEnd, 3);
  EXPECT_FALSE(summary.contains(QString::fromLatin1(carddav::test::kAlicePassword)));

  const std::vector<carddav::TServerCard> work = OnServer("work");
  ASSERT_EQ(work.size(), 3u);
  std::set<std::string> uids;
  for (const carddav::TServerCard& card : work) {
    uids.insert(card.Uid);
    // The window's cards say where they came from, as the command's do.
    EXPECT_EQ(card.Source, "people.xls, sheet Sheet1, UIDs from column 3") << card.Uid;
  }
  // One card per row: the UIDs come from the keys, one each.
  EXPECT_EQ(uids.size(), 3u);
  EXPECT_TRUE(OnServer("contacts").empty());
}

}  // namespace
}  // namespace tabulon
