// "Send to address book…": the window's dialog over TAddressBookSend. The
// user gives the URL, the user name and the password (echo off; kept only
// as long as the connection needs it, never stored or logged); when the
// server lists several address books, the dialog lists them to choose
// from. The work (finding the books, the upload) runs on a thread of its
// own, never on the user-interface thread; Cancel stops it between
// contacts, and the summary shows at the end.
#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AddressBookSend.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tabulon {

class TSendDialog : public QDialog {
 public:
  // `cards` as the export wrote them; `source` the sheet's
  // X-TABULON-SOURCE; `notUploaded` where the contacts that do not
  // arrive are written.
  TSendDialog(std::vector<std::string> cards, std::string source, std::filesystem::path notUploaded,
              QWidget* parent = nullptr);
  ~TSendDialog() override;

  // The summary shown at the end, empty until then.
  const QString& Summary() const { return FSummary; }
  bool Running() const { return FWorker.joinable() && !FDone; }

 protected:
  void reject() override;

 private:
  void SendClick();
  void Start(std::function<void()> work);
  void Finished();
  void ShowBooks(const std::vector<std::string>& books);
  void ShowError(const QString& message);
  void ShowSummary(const TSendSummary& summary);

  std::vector<std::string> FCards;
  std::string FSource;
  std::filesystem::path FNotUploaded;
  std::unique_ptr<TAddressBookSend> FSend;  // made on Send, kept for the choice among books
  std::thread FWorker;
  std::atomic<bool> FCancel{false};
  std::atomic<bool> FDone{true};
  QString FSummary;

  QLineEdit* FUrl = nullptr;
  QLineEdit* FUser = nullptr;
  QLineEdit* FPassword = nullptr;
  QComboBox* FBooks = nullptr;
  QLabel* FBooksLabel = nullptr;
  QProgressBar* FProgress = nullptr;
  QLabel* FStatus = nullptr;
  QPushButton* FSendButton = nullptr;
  QPushButton* FCancelButton = nullptr;
};

}  // namespace tabulon
