// TForm1, the converter's one window: the controls laid out as the five
// steps read, the grid showing the imported sheet, and the workflow
// (app/Converter.h) behind its buttons. Where the laid-out controls leave
// room, a list of the file's sheets (beside the open button) and a text
// file's encoding and delimiter (right of step 2's title) let the user
// read the file another way. Step 3's title line holds the pairing
// helpers ("Auto-pair", "Load pairs...", "Save pairs..."), the end of
// step 1's path line the header row, and the end of step 4's title line
// the order of dates in numbers. Right of Add, "Type" gives the chosen
// pair the chosen column as its type column; right of Remove, "Photos"
// lets Photo cells name image files. Right of them all, a column of its own
// holds what the export is for (the address book targeted, the file
// layout, the UID column, the phones' region) above a preview of the
// selected row's contact, made as the export will make it. The window
// opens at its laid-out size and may be enlarged: the grid takes the room,
// the controls below it keep their distance from the bottom edge, the
// export column its distance from the right edge, its preview growing
// with the height.
//
// While an import or an export runs the window repaints (a progress dialog
// shows how far it got) but takes no input: clicks, keys, drops and a close
// are dropped, so no handler runs twice and the window is never destroyed
// mid-work.
#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Converter.h"
#include "app/ConverterView.h"
#include "app/RowPreview.h"
#include "app/qt/FileDialogs.h"
#include "app/qt/QtControls.h"
#include "gridio/CellGrid.h"
#include "platform/LocaleSettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressDialog;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace tabulon {

class TGridView;
class TSaveFileEdit;

using TImportFactory =
    std::function<std::unique_ptr<TWorkbookImport>(TCellGrid& grid, const TLocaleSettings& settings)>;

class TForm1 : public QWidget, private TConverterView {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 1020;
  static constexpr int kClientHeight = 671;

  // `settings` are the user's, read once by the program; `dialogs` outlive
  // the window. `makeImport` makes XlsIO bound to XlsGrid.
  TForm1(const TLocaleSettings& settings, TFileDialogs& dialogs, const TImportFactory& makeImport);
  ~TForm1() override;

  TCellGrid& XlsGrid() { return FXlsGrid; }
  TConverter& Converter() { return *FConverter; }
  TGridView& GridView() { return *FGridView; }
  bool Busy() const { return FBusy; }
  // The window as the workflow sees it (tests ask it what the workflow
  // asks).
  TConverterView& View() { return *this; }

  // Opens a workbook as Open does after its dialog (a dropped file).
  void OpenDropped(const QString& fileName);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // TConverterView
  TComboControl& Champs() override { return *FChampsControl; }
  TComboControl& Carte() override { return *FCarteControl; }
  TPairListControl& Memo2() override { return *FMemo2Control; }
  TRadioGroupControl& VT() override { return *FVTControl; }
  TButtonControl& Button2() override { return *FButton2Control; }
  void SetEdit1Text(std::u16string_view text) override;
  bool ChoisirExecute() override;
  std::string ChoisirFileName() const override { return FChosenFile; }
  std::string SauverFileName() const override;
  void ShowMessage(std::u16string_view text, std::u16string_view cause) override;
  bool AskYesNo(std::u16string_view question) override;
  void ShowSheets(const std::vector<std::u16string>& names, int shown) override;
  void ShowTextReading(const std::optional<TTextReading>& reading) override;
  void ShowWarnings(const std::vector<std::string>& warnings) override;
  // Kept for the next message, the one saying the file was saved.
  void ShowExportReports(const std::vector<std::u16string>& reports) override { FReports = reports; }
  void ShowHeaderRow(int32_t row, int32_t lastRow) override;
  void ShowDateOrder(TDateOrder order) override;
  // The problems in a dialog listing them; choosing one shows its cell.
  bool ConfirmProblems(const std::vector<TRowProblem>& problems) override;
  bool AsksAboutProblems() const override { return true; }
  std::string PairsFileToSave() override;
  std::string PairsFileToLoad() override;
  // Kept with Qt's settings store, under the application's name.
  std::string LastPairing() override;
  void RememberPairing(const std::string& text) override;

  void BuildControls();
  // The sheet and text reading controls, where the five steps leave room.
  void BuildReadingControls();
  // The pairing helpers, header row and date order, where the five steps
  // leave room.
  void BuildPairingControls();
  // The export's choices and the preview, in the column right of the rest.
  void BuildExportControls();
  void SetTabOrder();
  // The export's choices as the controls show them, to the converter.
  void ApplyExportSettings();
  // The UID column's list: "None", then the columns with a header, the
  // one chosen kept when the sheet still has it.
  void ListUidColumns();
  // Shows the selected row's contact; `forget` when the grid or the pairs
  // may have changed since the last one.
  void RefreshPreview(bool forget);
  // The grid row selected in the view; -1 when none is.
  int SelectedGridRow() const;
  // Selects the grid row and shows the cell (column 0: the row's start).
  void ShowCell(int row, int column);
  // Runs one handler: never while another runs, with user input shut out,
  // and with the one top-level handler for what it raises.
  void Run(void (TConverter::*handler)());
  // "Send to address book…": the export's contacts, made as for a file,
  // to the dialog that uploads them.
  void SendToAddressBook();
  // The same for other work of the workflow; `opening` when it is Open,
  // whose errors get a cause from the file.
  void Run(const std::function<void()>& work, bool opening);
  // The top-level error handler: the error's own message in a message box,
  // with its cause, when known, below it.
  void ShowError(const QString& message, const QString& cause);
  // Shows how far the work got and lets the window repaint, at most every
  // few hundredths of a second.
  void Progress(const QString& what, int done, int total);
  // Runs a modal dialog with user input let through to it.
  template <class TFunction>
  auto WithInput(TFunction&& modal);

  TCellGrid FXlsGrid;
  std::unique_ptr<TWorkbookImport> FXlsIO;
  TFileDialogs& FDialogs;

  TGridView* FGridView = nullptr;
  QPushButton* FButton1 = nullptr;
  QPushButton* FButton2 = nullptr;
  QPushButton* FButton3 = nullptr;
  QPushButton* FButton4 = nullptr;
  QLineEdit* FEdit1 = nullptr;
  QGroupBox* FVT = nullptr;
  QButtonGroup* FVTButtons = nullptr;
  QComboBox* FChamps = nullptr;
  QComboBox* FCarte = nullptr;
  QTableWidget* FMemo2 = nullptr;
  QComboBox* FSheet = nullptr;
  QLabel* FTextLabel = nullptr;
  QComboBox* FEncoding = nullptr;
  QComboBox* FDelimiter = nullptr;
  QPushButton* FAutoPair = nullptr;
  QPushButton* FLoadPairs = nullptr;
  QPushButton* FSavePairs = nullptr;
  QSpinBox* FHeaderRow = nullptr;
  QComboBox* FDateOrder = nullptr;
  QPushButton* FTypeColumn = nullptr;
  QCheckBox* FPhotoFiles = nullptr;
  QWidget* FExportPanel = nullptr;
  QComboBox* FTarget = nullptr;
  QComboBox* FLayout = nullptr;
  QSpinBox* FContactsPerFile = nullptr;
  QComboBox* FUidColumn = nullptr;
  QComboBox* FPhoneRegion = nullptr;
  QLabel* FPreviewTitle = nullptr;
  QPlainTextEdit* FPreviewText = nullptr;
  TSaveFileEdit* FSauver = nullptr;
  QProgressDialog* FProgress = nullptr;
  // The controls below the grid and where the layout puts them.
  std::vector<std::pair<QWidget*, QPoint>> FBelowGrid;

  std::unique_ptr<TQtCombo> FChampsControl;
  std::unique_ptr<TQtCombo> FCarteControl;
  std::unique_ptr<TQtPairList> FMemo2Control;
  std::unique_ptr<TQtRadioGroup> FVTControl;
  std::unique_ptr<TQtButton> FButton2Control;

  std::unique_ptr<TConverter> FConverter;
  std::unique_ptr<TRowPreviewer> FPreviewer;
  std::string FChosenFile;
  std::vector<std::u16string> FReports;
  QString FDroppedFile;
  bool FBusy = false;
  // While the contacts are made for an upload, the export's "saved"
  // message is not for the user: the dialog's summary is.
  bool FCollectingCards = false;
  bool FCardsCollected = false;
  QPushButton* FSendToBook = nullptr;
  bool FInputShut = false;
  qint64 FLastProgressPaint = 0;
};

}  // namespace tabulon
