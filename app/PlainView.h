// The converter's view without a window: lists, choices and messages kept
// in memory. The command line drives the workflow through it, and so do
// the workflow's tests.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ConverterView.h"

namespace tabulon {

class TPlainCombo : public TComboControl {
 public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  std::u16string Item(int index) const override { return FItems.at(index); }
  void Insert(int index, std::u16string_view text) override;
  void Delete(int index) override;
  void Clear() override;
  int ItemIndex() const override { return FItemIndex; }
  // Out of range: no selection.
  void SetItemIndex(int index) override;

  const std::vector<std::u16string>& Items() const { return FItems; }

 private:
  std::vector<std::u16string> FItems;
  int FItemIndex = -1;
};

class TPlainPairList : public TPairListControl {
 public:
  int PairCount() const override { return static_cast<int>(FPairs.size()); }
  std::u16string Key(int pair) const override { return FPairs.at(pair).first; }
  std::u16string Value(int pair) const override { return FPairs.at(pair).second; }
  void Append(std::u16string_view key, std::u16string_view value) override;
  void Delete(int pair) override;
  void Clear() override;
  int CurrentPair() const override { return FCurrent; }
  void SetCurrentPair(int pair) { FCurrent = pair; }
  void SetNote(int pair, std::u16string_view note) override { FNotes.at(pair) = note; }
  std::u16string Note(int pair) const override { return FNotes.at(pair); }

  const std::vector<std::pair<std::u16string, std::u16string>>& Pairs() const { return FPairs; }

 private:
  std::vector<std::pair<std::u16string, std::u16string>> FPairs;
  std::vector<std::u16string> FNotes;  // one per pair
  int FCurrent = -1;
};

class TPlainRadioGroup : public TRadioGroupControl {
 public:
  int ItemIndex() const override { return FItemIndex; }
  void SetItemIndex(int index) override { FItemIndex = index >= 0 && index < 3 ? index : -1; }
  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool enabled) override { FEnabled = enabled; }

 private:
  int FItemIndex = 1;  // "V3.0"
  bool FEnabled = true;
};

class TPlainButton : public TButtonControl {
 public:
  bool Enabled() const override { return FEnabled; }
  void SetEnabled(bool enabled) override { FEnabled = enabled; }

 private:
  bool FEnabled = true;
};

class TPlainView : public TConverterView {
 public:
  TPlainCombo& Champs() override { return FChamps; }
  TPlainCombo& Carte() override { return FCarte; }
  TPlainPairList& Memo2() override { return FMemo2; }
  TPlainRadioGroup& VT() override { return FVT; }
  TPlainButton& Button2() override { return FButton2; }

  void SetEdit1Text(std::u16string_view text) override { FEdit1Text = text; }
  const std::u16string& Edit1Text() const { return FEdit1Text; }

  // What the open dialog answers next: a file, or a cancel.
  void ChooseFile(std::string fileName) { FChosenFile = std::move(fileName), FCancelOpen = false; }
  void CancelOpen() { FCancelOpen = true; }
  bool ChoisirExecute() override { return !FCancelOpen; }
  std::string ChoisirFileName() const override { return FChosenFile; }

  void SetSauverFileName(std::string fileName) { FSauverFileName = std::move(fileName); }
  std::string SauverFileName() const override { return FSauverFileName; }

  void ShowSheets(const std::vector<std::u16string>& names, int shown) override {
    FSheets = names;
    FShownSheet = shown;
  }
  const std::vector<std::u16string>& Sheets() const { return FSheets; }
  int ShownSheet() const { return FShownSheet; }
  void ShowTextReading(const std::optional<TTextReading>& reading) override { FTextReading = reading; }
  const std::optional<TTextReading>& TextReading() const { return FTextReading; }
  // Warnings are kept in the order shown, apart from the messages.
  void ShowWarnings(const std::vector<std::string>& warnings) override {
    FWarnings.insert(FWarnings.end(), warnings.begin(), warnings.end());
  }
  const std::vector<std::string>& Warnings() const { return FWarnings; }

  // Messages are kept in the order shown, each with its cause (empty when
  // it came without one).
  using TConverterView::ShowMessage;
  void ShowMessage(std::u16string_view text, std::u16string_view cause) override {
    FMessages.emplace_back(text);
    FCauses.emplace_back(cause);
  }
  const std::vector<std::u16string>& Messages() const { return FMessages; }
  const std::vector<std::u16string>& Causes() const { return FCauses; }
  void ClearMessages() {
    FMessages.clear();
    FCauses.clear();
    FQuestions.clear();
    FWarnings.clear();
  }

  // The reports of the last export (the command line prints them from the
  // converter, every one).
  void ShowExportReports(const std::vector<std::u16string>& reports) override { FReports = reports; }
  const std::vector<std::u16string>& Reports() const { return FReports; }

  // Questions are kept in the order asked and all get the same answer: Yes
  // unless told otherwise. The command line answers Yes, since its user
  // named the output file.
  bool AskYesNo(std::u16string_view question) override {
    FQuestions.emplace_back(question);
    return FAnswerYes;
  }
  void SetAnswer(bool yes) { FAnswerYes = yes; }
  const std::vector<std::u16string>& Questions() const { return FQuestions; }

  void ShowHeaderRow(int32_t row, int32_t lastRow) override {
    FHeaderRow = row;
    FLastRow = lastRow;
  }
  int32_t HeaderRow() const { return FHeaderRow; }
  int32_t LastRow() const { return FLastRow; }
  // What the pairs dialogs answer next; empty: a cancel.
  void SetPairsFiles(std::string toSave, std::string toLoad) {
    FPairsToSave = std::move(toSave);
    FPairsToLoad = std::move(toLoad);
  }
  std::string PairsFileToSave() override { return FPairsToSave; }
  std::string PairsFileToLoad() override { return FPairsToLoad; }
  // The pairing kept from an earlier run, as the window's settings would
  // give it: none unless set. What the workflow asks to keep is kept apart
  // (Remembered), so that a second Open in the same view is offered nothing
  // unless a test says so.
  std::string LastPairing() override { return FLastPairing; }
  void SetLastPairing(std::string text) { FLastPairing = std::move(text); }
  void RememberPairing(const std::string& text) override { FRemembered = text; }
  const std::string& Remembered() const { return FRemembered; }

 private:
  TPlainCombo FChamps;
  TPlainCombo FCarte;
  TPlainPairList FMemo2;
  TPlainRadioGroup FVT;
  TPlainButton FButton2;
  std::u16string FEdit1Text;
  std::string FChosenFile;
  bool FCancelOpen = false;
  std::string FSauverFileName;
  std::vector<std::u16string> FMessages;
  std::vector<std::u16string> FCauses;
  std::vector<std::u16string> FQuestions;
  std::vector<std::u16string> FReports;
  bool FAnswerYes = true;
  std::vector<std::u16string> FSheets;
  int FShownSheet = -1;
  std::optional<TTextReading> FTextReading;
  std::vector<std::string> FWarnings;
  int32_t FHeaderRow = 1;
  int32_t FLastRow = 0;
  std::string FPairsToSave;
  std::string FPairsToLoad;
  std::string FLastPairing;
  std::string FRemembered;
};

}  // namespace tabulon
