// The "Send to address book…" workflow against Radicale, started by each
// test on 127.0.0.1: the address books listed for the choice, the upload
// with its progress and summary, a Cancel between contacts, and the
// contacts that did not arrive written to the file the dialog names.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/AddressBookSend.h"
#include "carddav/CardDavError.h"
#include "tests/carddav/FakeDavServer.h"
#include "tests/carddav/RadicaleBook.h"
#include "tests/support/TempFolder.h"

namespace tabulon {
namespace {

using carddav::test::Card;
using carddav::test::kAlicePassword;

// Gives `count` cards whose two strings carry the index i ("send-i", "Person i"), so each card
// differs from the others and a second call with the same count gives the same cards again.
std::vector<std::string> Contacts(int count) {
  std::vector<std::string> cards;
  for (int i = 0; i < count; ++i) cards.push_back(Card("send-" + std::to_string(i), "Person " + std::to_string(i)));
  return cards;
}

class SendToAddressBook : public carddav::test::RadicaleBook {
 protected:
  // The fixture server's origin with "/" added, user "alice" and an empty last field; only the
  // wrong-password test passes anything but the default password.
  TAddressBookLogin Login(const std::string& password = kAlicePassword) const {
    return {FServer->Origin() + "/", "alice", password, ""};
  }
};

TEST_F(SendToAddressBook, SendsEveryContactWithProgressThenFindsThemUnchanged) {
  TAddressBookSend send(Login());
  ASSERT_EQ(send.AddressBooks().size(), 1u);
  EXPECT_NE(send.AddressBooks()[0].find("Contacts"), std::string::npos) << send.AddressBooks()[0];

  const std::vector<std::string> cards = Contacts(12);
  std::vector<size_t> steps;
  // The `{}` gives no cancel check, so the run goes to the end; the progress lambda checks that
  // `total` stays at 12 and records each `done`.
  const TSendSummary first = send.Send(0, cards, "people.xlsx, sheet Sheet1, UIDs from names", FDir / "not.vcf", {},
                                       [&](size_t done, size_t total) {
                                         EXPECT_EQ(total, cards.size());
                                         steps.push_back(done);
                                       });
  EXPECT_EQ(first.Created, 12) << first.Report;
  EXPECT_EQ(first.Failed, 0) << first.Report;
  EXPECT_FALSE(first.Cancelled);
  EXPECT_TRUE(first.NotUploaded.empty());
  // With every card created, no file of contacts not uploaded may be written at all.
  EXPECT_FALSE(std::filesystem::exists(FDir / "not.vcf"));
  ASSERT_FALSE(steps.empty());
  // The progress steps must end at the total, 12 here.
  EXPECT_EQ(steps.back(), cards.size());
  // "reated" matches the summary line whether it starts with a capital or not.
  EXPECT_NE(first.Summary.find("reated: 12"), std::string::npos) << first.Summary;

  // A new session sends the same 12 cards a second time; the server already holds them as they
  // are, so each must count as unchanged, none as created, updated or failed.
  TAddressBookSend again(Login());
  const TSendSummary second = again.Send(0, cards, "people.xlsx, sheet Sheet1, UIDs from names", FDir / "not.vcf");
  EXPECT_EQ(second.Unchanged, 12) << second.Report;
  EXPECT_EQ(second.Created + second.Updated + second.Failed, 0) << second.Report;
}

TEST_F(SendToAddressBook, SeveralAddressBooksAreListedForTheChoice) {
  FServer->MakeAddressBook("work", "Work");
  TAddressBookSend send(Login());
  const std::vector<std::string>& books = send.AddressBooks();
  ASSERT_EQ(books.size(), 2u);
  // The order of the listed books is not fixed, so the index is whichever entry names "Work".
  size_t work = books[0].find("Work") != std::string::npos ? 0 : 1;
  ASSERT_NE(books[work].find("Work"), std::string::npos);
  const TSendSummary sent = send.Send(work, Contacts(2), "s", FDir / "not.vcf");
  EXPECT_EQ(sent.Created, 2) << sent.Report;
  // The report must name the path of the chosen book, not the default one.
  EXPECT_NE(sent.Report.find("/alice/work/"), std::string::npos) << sent.Report;
  // With two books, index 2 is past the end and must throw std::out_of_range.
  EXPECT_THROW(send.Send(2, Contacts(1), "s", FDir / "not.vcf"), std::out_of_range);
}

TEST_F(SendToAddressBook, CancelStopsBetweenContactsAndKeepsTheRestInTheFile) {
  TAddressBookSend send(Login());
  // One flag, set by the progress callback and read by the cancel check.
  std::atomic<bool> stop{false};
  const std::vector<std::string> cards = Contacts(40);
  const TSendSummary sent = send.Send(
      0, cards, "s", FDir / "not.vcf", [&] { return stop.load(); },
      [&](size_t done, size_t) {
        // After 5 contacts the flag is set, so the run stops before a later contact; the contacts
        // not sent count as failed.
        if (done >= 5) stop = true;
      });
  EXPECT_TRUE(sent.Cancelled);
  EXPECT_GT(sent.Created, 0) << sent.Report;
  EXPECT_GT(sent.Failed, 0) << sent.Report;
  // Each of the 40 cards ends as created or failed; none is lost.
  EXPECT_EQ(sent.Created + sent.Failed, 40) << sent.Report;
  ASSERT_EQ(sent.NotUploaded, FDir / "not.vcf");
  std::ifstream file(sent.NotUploaded, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  size_t begins = 0;
  // Counts "BEGIN:VCARD" by searching again one byte past each hit; the file must hold one card
  // per failed contact.
  for (size_t at = text.find("BEGIN:VCARD"); at != std::string::npos; at = text.find("BEGIN:VCARD", at + 1)) ++begins;
  EXPECT_EQ(begins, static_cast<size_t>(sent.Failed));
}

TEST_F(SendToAddressBook, AWrongPasswordSaysSoWithoutTheSecret) {
  // A password unusual enough that finding it in the message can only mean it was copied there.
  const std::string secret = "wrong-Zq81-secret";
  TAddressBookSend send(Login(secret));
  try {
    // Listing the address books is the first call that logs in, so the wrong password must fail
    // here.
    send.AddressBooks();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    // The message must leave the secret out and still say something.
    EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
    EXPECT_FALSE(std::string(e.what()).empty());
  }
}

}  // namespace
}  // namespace tabulon
