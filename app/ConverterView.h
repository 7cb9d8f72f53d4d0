// What the converter's workflow needs of its window: a few controls and
// dialogs, each reduced to the operations the handlers use. The Qt window
// implements them over its widgets; the command line and the tests over
// plain memory (app/PlainView.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CellDate.h"
#include "app/RowProblem.h"

#include "app/WorkbookImport.h"

namespace tabulon {

// The item list of a drop-down list. Items are kept in the order the
// workflow inserts them (it keeps them sorted itself, app/ComboItems.h).
class TComboControl {
 public:
  virtual ~TComboControl() = default;
  virtual int Count() const = 0;
  virtual std::u16string Item(int index) const = 0;
  // 0 <= index <= Count().
  virtual void Insert(int index, std::u16string_view text) = 0;
  // 0 <= index < Count(); a selected item deleted leaves no selection.
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // -1: nothing selected.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
};

// The two-column list of pairs (key: the column item, value: the field
// name). Pairs are counted from 0 here; app/PairList.h gives the workflow
// the list's own row numbering.
class TPairListControl {
 public:
  virtual ~TPairListControl() = default;
  virtual int PairCount() const = 0;
  virtual std::u16string Key(int pair) const = 0;
  virtual std::u16string Value(int pair) const = 0;
  virtual void Append(std::u16string_view key, std::u16string_view value) = 0;
  // 0 <= pair < PairCount().
  virtual void Delete(int pair) = 0;
  virtual void Clear() = 0;
  // The pair the user chose; -1 when none is chosen.
  virtual int CurrentPair() const = 0;
  // A remark shown with the pair (its type column, " (type: 22)"); Key
  // and Value stay as appended. Empty: none.
  virtual void SetNote(int pair, std::u16string_view note) = 0;
  virtual std::u16string Note(int pair) const = 0;
};

// The version radio group: items "V2.1", "V3.0", "V4.0".
class TRadioGroupControl {
 public:
  virtual ~TRadioGroupControl() = default;
  // -1: no item selected.
  virtual int ItemIndex() const = 0;
  virtual void SetItemIndex(int index) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

class TButtonControl {
 public:
  virtual ~TButtonControl() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
};

class TConverterView {
 public:
  virtual ~TConverterView() = default;

  virtual TComboControl& Champs() = 0;  // the offered grid columns
  virtual TComboControl& Carte() = 0;   // the offered contact fields
  virtual TPairListControl& Memo2() = 0;
  virtual TRadioGroupControl& VT() = 0;
  virtual TButtonControl& Button2() = 0;  // Add

  // The read-only edit showing the chosen workbook's path.
  virtual void SetEdit1Text(std::u16string_view text) = 0;
  // The open dialog: true when the user chose a file, then its name.
  virtual bool ChoisirExecute() = 0;
  virtual std::string ChoisirFileName() const = 0;
  // The output file chosen with the save-file edit; empty when none.
  virtual std::string SauverFileName() const = 0;
  // The sheets of the file in the grid, in the file's order, and the one
  // shown (from 0); none before a file is open. The user may choose
  // another when there are two or more.
  virtual void ShowSheets(const std::vector<std::u16string>& names, int shown) = 0;
  // How the text file in the grid was read (encoding and delimiter), which
  // the user may change; nothing when the grid holds no text file, and then
  // nothing of the kind is offered.
  virtual void ShowTextReading(const std::optional<TTextReading>& reading) = 0;
  // What the import had to say about the file it read (characters it
  // replaced, rows it left out), one sentence each; the work goes on.
  virtual void ShowWarnings(const std::vector<std::string>& warnings) = 0;
  // A modal message with an OK button. `cause`, when not empty, says why
  // in words of its own (a missing column, the system's reason a file could
  // not be written); the message itself is one of the fixed texts, or the
  // import's own message when a file could not be read again.
  virtual void ShowMessage(std::u16string_view text, std::u16string_view cause) = 0;
  void ShowMessage(std::u16string_view text) { ShowMessage(text, {}); }
  // What an export left out, one line a row and cell (a date or a photo
  // that could not be read), given just before the message that the file
  // was saved, which shows them with it; empty when nothing was left out.
  virtual void ShowExportReports(const std::vector<std::u16string>& reports) = 0;
  // The problems found in the rows before anything is written, each naming
  // its row: true when the user says "Export anyway", false for "Cancel".
  // A view that cannot ask exports anyway.
  virtual bool ConfirmProblems(const std::vector<TRowProblem>& problems) {
    (void)problems;
    return true;
  }
  // Whether ConfirmProblems asks anyone: an export into a folder then finds
  // the rows' problems in a pass of its own before writing.
  virtual bool AsksAboutProblems() const { return false; }
  // A modal question with Yes and No buttons: true for Yes.
  virtual bool AskYesNo(std::u16string_view question) = 0;

  // The date order a loaded pairing chose, to show in the window's choice
  // of it.
  virtual void ShowDateOrder(TDateOrder order) { (void)order; }
  // The header row chosen, among the grid rows 1 to `lastRow` (0: no
  // sheet open, nothing to choose).
  virtual void ShowHeaderRow(int32_t row, int32_t lastRow) = 0;
  // The dialogs of "Save pairs..." and "Load pairs...": a file name, empty
  // when the user cancelled.
  virtual std::string PairsFileToSave() = 0;
  virtual std::string PairsFileToLoad() = 0;
  // The pairing used last, as its saved text, kept by the window between
  // runs (empty when there is none), and the one to keep from now on.
  virtual std::string LastPairing() = 0;
  virtual void RememberPairing(const std::string& text) = 0;
};

}  // namespace tabulon
