/*
 * Builds the converter's main window from widgets at fixed positions, and acts as the view that
 * TConverter drives. The workflow calls back for file names, messages, questions and progress, and
 * the window forwards its buttons and choices to the converter. Every handler runs through Run,
 * which sets FBusy and installs an application-wide event filter that drops user input while
 * Progress keeps painting by processing events. Modal dialogs open through WithInput, which lifts
 * that filter while they are open. A larger window gives its extra room to the grid and the export
 * panel and moves the controls below the grid down.
 */
#include "app/qt/Form1.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/ComboItems.h"
#include "app/ConverterTexts.h"
#include "app/ImportCause.h"
#include "app/PhoneRegionItems.h"
#include "app/TextReadingItems.h"
#include "app/qt/GridView.h"
#include "app/qt/ProblemsDialog.h"
#include "app/qt/SaveFileEdit.h"
#include "app/qt/SendDialog.h"
#include "app/qt/WindowLook.h"
#include "gridio/WindowImport.h"

namespace tabulon {
namespace {

const QColor kPurple(0x80, 0x00, 0x80);
const QColor kCream(0xFF, 0xFB, 0xF0);
// How often the window repaints during long work, in milliseconds.
constexpr qint64 kProgressInterval = 50;
constexpr int kMemo2RowHeight = 18;
// Where the grid lies in a window of the laid-out size.
const QRect kGridGeometry(8, 10, 761, 359);
// Where the export's choices and the preview lie, right of the rest.
const QRect kExportGeometry(778, 10, 234, 648);

// Makes the font bold; with purple, both WindowText and ButtonText turn purple, so labels and
// button captions take the colour alike.
void SetBold(QWidget* widget, bool purple) {
  QFont font = widget->font();
  font.setBold(true);
  widget->setFont(font);
  if (purple) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, kPurple);
    colours.setColor(QPalette::ButtonText, kPurple);
    widget->setPalette(colours);
  }
}

// adjustSize fits the label to its caption, so only its top-left corner is given.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, bool purple) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(QString::fromLatin1(name));
  SetBold(label, purple);
  label->adjustSize();
  label->move(left, top);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                        QRect geometry) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setGeometry(geometry);
  return button;
}

// A raised horizontal rule.
void MakeRule(QWidget* parent, const char* name, int top) {
  // Each rule spans x 362 to 726, the width of the step controls; only its top differs.
  auto* rule = new QFrame(parent);
  rule->setObjectName(QString::fromLatin1(name));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Raised);
  rule->setGeometry(362, top, 364, 2);
}

QComboBox* MakeCombo(QWidget* parent, const char* name, const QString& hint, QRect geometry) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  // Not editable: the value can only be one of the items the callers add.
  combo->setEditable(false);
  combo->setToolTip(hint);
  combo->setGeometry(geometry);
  return combo;
}

// User input: what must not reach the window while it works.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
      return true;
    // Paint, timer, resize and close events fall through here, so the window keeps drawing while
    // input is shut.
    default:
      return false;
  }
}

// The one spreadsheet file (.xls, or delimited text) a drag carries, or
// nothing.
QString DraggedWorkbook(const QMimeData* mime) {
  // Exactly one URL is taken: a drag of several files gives nothing, even when one of them is a
  // spreadsheet.
  if (!mime || !mime->hasUrls() || mime->urls().size() != 1) return {};
  const QUrl url = mime->urls().first();
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  // The suffix test ignores case, so "BOOK.XLS" passes; the file's content is not looked at here.
  for (const char* suffix : {".xls", ".xlsx", ".xlsm", ".ods", ".csv", ".tsv", ".txt"}) {
    if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return path;
  }
  return {};
}

}  // namespace

// The caller's factory gets FXlsGrid and the settings, so the import object reads into this
// window's own grid.
TForm1::TForm1(const TLocaleSettings& settings, TFileDialogs& dialogs, const TImportFactory& makeImport)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      FXlsGrid(settings),
      FXlsIO(makeImport(FXlsGrid, settings)),
      FDialogs(dialogs) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(kWindowCaption);
  setFont(WindowFont());
  // It opens at its laid-out size, and may grow from there.
  setMinimumSize(kClientWidth, kClientHeight);
  resize(kClientWidth, kClientHeight);
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setAcceptDrops(true);
  // The face of the window is the system's button face.
  QPalette colours = palette();
  // Copying the Button colour into Window gives the button face; setAutoFillBackground below makes
  // Qt paint it.
  colours.setColor(QPalette::Window, colours.color(QPalette::Button));
  setPalette(colours);
  setAutoFillBackground(true);
  // The controls have to exist before SetTabOrder and the FBelowGrid loop, which both read them.
  BuildControls();
  SetTabOrder();
  // The controls below the grid stay that far from the bottom edge when
  // the window grows; the grid takes the room.
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Only direct children that are not separate windows are taken; widgets inside FVT or
    // FExportPanel move with their parent. Each keeps its laid-out position, and resizeEvent adds
    // the extra height to it.
    if (widget && widget != FGridView && widget != FExportPanel && !widget->isWindow())
      FBelowGrid.emplace_back(widget, widget->pos());
  }

  // The converter is made after the controls. ApplyExportSettings and ListUidColumns, which
  // BuildExportControls calls before this point, check FConverter for null and do little without
  // it.
  TConverterView& view = *this;
  FConverter = std::make_unique<TConverter>(view, FXlsGrid, *FXlsIO);
  // The window offers every field of the catalogue, not only its eleven.
  FConverter->SetCatalogueFields(true);
  // The previewer is given FConverter->vCard1(), so it has to follow the converter.
  FPreviewer = std::make_unique<TRowPreviewer>(FConverter->vCard1());
  // Pushes the initial choices of the export combos into the converter before the first preview.
  ApplyExportSettings();
  RefreshPreview(true);
  // Both progress callbacks go through Progress, which paints at most once every kProgressInterval
  // milliseconds.
  FXlsIO->SetOnProgress([this](int done, int total) { Progress(tr("Opening the workbook..."), done, total); });
  FConverter->SetOnExportProgress(
      [this](int done, int total) { Progress(tr("Writing the contacts..."), done, total); });
  // The save dialog asks before it names an existing file: that answer
  // stands for the workbook now open.
  connect(FSauver, &TSaveFileEdit::FileChosen, this, [this](const QString& fileName) {
    // Only a file that exists is passed on; a new name needs no agreement.
    if (QFileInfo::exists(fileName)) FConverter->ReplaceAgreed(fileName.toStdString());
  });
  // Each button runs its converter handler through Run, which shuts input and shows any error.
  // Run(handler) treats only Button1Click as the opening of a workbook.
  connect(FButton1, &QPushButton::clicked, this, [this] { Run(&TConverter::Button1Click); });
  connect(FButton2, &QPushButton::clicked, this, [this] { Run(&TConverter::Button2Click); });
  connect(FButton4, &QPushButton::clicked, this, [this] { Run(&TConverter::Button4Click); });
  connect(FButton3, &QPushButton::clicked, this, [this] { Run(&TConverter::Button3Click); });
  connect(FAutoPair, &QPushButton::clicked, this, [this] { Run(&TConverter::AutoPairClick); });
  connect(FLoadPairs, &QPushButton::clicked, this, [this] { Run(&TConverter::LoadPairsClick); });
  connect(FSavePairs, &QPushButton::clicked, this, [this] { Run(&TConverter::SavePairsClick); });
  connect(FTypeColumn, &QPushButton::clicked, this, [this] { Run(&TConverter::TypeColumnClick); });
  // The photo setting goes to the converter first, so the preview that follows reads photo files
  // as the export would.
  connect(FPhotoFiles, &QCheckBox::toggled, this, [this](bool on) {
    FConverter->SetReadPhotoFiles(on);
    RefreshPreview(false);
  });
  // A change of version, of selected grid row or of export choice redraws the preview at once;
  // RefreshPreview does nothing while FBusy is set.
  connect(FVTButtons, &QButtonGroup::idClicked, this, [this] { RefreshPreview(false); });
  connect(FGridView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { RefreshPreview(false); });
  for (QComboBox* choice : {FTarget, FLayout, FUidColumn}) {
    connect(choice, &QComboBox::currentIndexChanged, this, [this] {
      ApplyExportSettings();
      RefreshPreview(false);
    });
  }
  // Only the settings change here; the preview is not redrawn for the count.
  connect(FContactsPerFile, &QSpinBox::valueChanged, this, [this] { ApplyExportSettings(); });
  connect(FPhoneRegion, &QComboBox::currentTextChanged, this, [this] {
    ApplyExportSettings();
    RefreshPreview(false);
  });
  // Queued, and with keyboard tracking off, so ChooseHeaderRow runs once per finished edit, after
  // the spin box is done. false: it is not an opening, so a failure shows no import cause.
  connect(
      FHeaderRow, &QSpinBox::valueChanged, this,
      [this](int row) { Run([this, row] { FConverter->ChooseHeaderRow(row); }, false); }, Qt::QueuedConnection);
  connect(FDateOrder, &QComboBox::currentIndexChanged, this, [this](int index) {
    static constexpr TDateOrder kOrders[] = {TDateOrder::None, TDateOrder::DMY, TDateOrder::MDY, TDateOrder::YMD};
    // Indexes 0 to 3 map to the four items in order; index -1 (no item) leaves the order as it was
    // but still redraws the preview.
    if (index >= 0 && index < 4) FConverter->SetDateOrder(kOrders[index]);
    RefreshPreview(false);
  });
  // Queued: the workflow refills the list that was chosen from, once the
  // list is done with the choice.
  connect(
      FSheet, &QComboBox::activated, this,
      [this](int index) { Run([this, index] { FConverter->ChooseSheet(index + 1); }, false); },
      Qt::QueuedConnection);
  connect(
      FEncoding, &QComboBox::activated, this,
      [this](int index) {
        // The text is read before Run, since the work may clear and refill FEncoding.
        const std::string name = FEncoding->itemText(index).toStdString();
        Run([this, name] { FConverter->ChooseEncoding(name); }, false);
      },
      Qt::QueuedConnection);
  connect(
      FDelimiter, &QComboBox::activated, this,
      [this](int index) {
        // Each delimiter item keeps its character as item data (set in ShowTextReading), and that
        // data is read back here as one UTF-16 unit.
        const auto delimiter = static_cast<char16_t>(FDelimiter->itemData(index).toUInt());
        Run([this, delimiter] { FConverter->ChooseDelimiter(delimiter); }, false);
      },
      Qt::QueuedConnection);

  // Centres the window on the free area of the primary screen; with no screen it stays where the
  // system put it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

TForm1::~TForm1() {
  // A filter still installed on qApp is taken off, so the application keeps no pointer to this
  // destroyed window.
  if (FInputShut) qApp->removeEventFilter(this);
  // The grid view stops watching the grid before the grid goes.
  delete FGridView;
}

void TForm1::BuildControls() {
  FGridView = new TGridView(FXlsGrid, this);
  FGridView->setObjectName(QStringLiteral("XlsGrid"));
  FGridView->setGeometry(kGridGeometry);

  FButton1 = MakeButton(this, "Button1", QStringLiteral("1 - Click here to choose XLS file to convert :"),
                        QStringLiteral("Click to open XLS File"), {362, 382, 279, 25});
  SetBold(FButton1, true);

  FEdit1 = new QLineEdit(this);
  FEdit1->setObjectName(QStringLiteral("Edit1"));
  FEdit1->setReadOnly(true);
  FEdit1->setToolTip(QStringLiteral("Selected XLS File"));
  FEdit1->setGeometry(362, 414, 364, 21);

  MakeLabel(this, "Label6", QStringLiteral("2 - Select VCard Version :"), 362, 448, true);

  FVT = new QGroupBox(QStringLiteral("VCard Version"), this);
  FVT->setObjectName(QStringLiteral("VT"));
  FVT->setToolTip(QStringLiteral("Choose VCard version before adding any field"));
  FVT->setGeometry(376, 471, 366, 40);
  FVTButtons = new QButtonGroup(FVT);
  static const char* const kItems[] = {"V2.1", "V3.0", "V4.0"};
  // The box width less 16 pixels of margin is split in three: (366 - 16) / 3 = 116 pixels per
  // button, starting at x 8.
  const int columnWidth = (FVT->width() - 16) / 3;
  for (int i = 0; i < 3; ++i) {
    auto* item = new QRadioButton(QString::fromLatin1(kItems[i]), FVT);
    item->setObjectName(QStringLiteral("VT%1").arg(i));
    item->setGeometry(8 + i * columnWidth, 17, columnWidth, 18);
    // The ids 0, 1 and 2 follow the order of kItems.
    FVTButtons->addButton(item, i);
  }
  // V3.0 is the version checked at start.
  FVTButtons->button(1)->setChecked(true);

  MakeLabel(this, "Label7", QStringLiteral("3 - Associate fields :"), 362, 522, true);
  MakeLabel(this, "Label2", QStringLiteral("XLS File Fields :"), 376, 549, false);
  FChamps = MakeCombo(this, "Champs", QStringLiteral("Fields in XLS File"), {469, 546, 145, 22});
  FButton2 = MakeButton(this, "Button2", QStringLiteral("Add"), QStringLiteral("Add an associate pair"),
                        {638, 546, 75, 25});
  MakeLabel(this, "Label3", QStringLiteral("VCard Fields :"), 376, 581, false);
  FCarte = MakeCombo(this, "Carte", QStringLiteral("Fields in VCard File"), {469, 577, 145, 22});
  FButton4 = MakeButton(this, "Button4", QStringLiteral("Remove"), QStringLiteral("Remove selected pair from grid"),
                        {638, 577, 75, 25});

  // A sunken box drawn around the pair list, whose geometry lies inside it.
  auto* bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::Box);
  bevel->setFrameShadow(QFrame::Sunken);
  bevel->setGeometry(8, 382, 329, 276);

  // Two columns and no rows; the pairs are filled in through FMemo2Control.
  FMemo2 = new QTableWidget(0, 2, this);
  FMemo2->setObjectName(QStringLiteral("Memo2"));
  FMemo2->setGeometry(19, 390, 306, 259);
  FMemo2->setHorizontalHeaderLabels({QStringLiteral("XLS Field"), QStringLiteral("VCard Field")});
  FMemo2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FMemo2->setColumnWidth(0, 150);
  FMemo2->setColumnWidth(1, 150);
  FMemo2->verticalHeader()->hide();
  // Rows as low as the text allows: all eleven pairs show at once, without
  // scrolling.
  FMemo2->verticalHeader()->setMinimumSectionSize(kMemo2RowHeight);
  FMemo2->verticalHeader()->setDefaultSectionSize(kMemo2RowHeight);
  FMemo2->setSelectionBehavior(QAbstractItemView::SelectRows);
  FMemo2->setSelectionMode(QAbstractItemView::SingleSelection);
  FMemo2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With the scroll bar always shown, the two 150-pixel columns fit the 306-pixel width whether
  // the list is long or short.
  FMemo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FMemo2->setTabKeyNavigation(false);
  QPalette cream = FMemo2->palette();
  cream.setColor(QPalette::Base, kCream);
  FMemo2->setPalette(cream);

  MakeLabel(this, "Label4", QStringLiteral("4 - Select VCard file name and destination folder :"), 364, 617, true);
  // The save edit gets FDialogs, so its browse button uses the same replaceable dialogs as the
  // rest of the window.
  FSauver = new TSaveFileEdit(FDialogs, this);
  FSauver->setObjectName(QStringLiteral("Sauver"));
  FSauver->setToolTip(QStringLiteral("Path to the VCard File"));
  FSauver->setGeometry(380, 641, 269, 21);
  FButton3 = MakeButton(this, "Button3", QStringLiteral("5 - Export"), QStringLiteral("Export to VCard File"),
                        {667, 639, 75, 25});
  SetBold(FButton3, true);

  // The three rules separate step 1 from step 2, step 2 from step 3, and step 3 from step 4.
  MakeRule(this, "Shape1", 441);
  MakeRule(this, "Shape2", 515);
  MakeRule(this, "Shape3", 608);
  BuildReadingControls();
  BuildPairingControls();
  BuildExportControls();

  // The adapters wrap widgets that must already exist; ApplyExportSettings and RefreshPreview use
  // FVTControl.
  FChampsControl = std::make_unique<TQtCombo>(*FChamps);
  FCarteControl = std::make_unique<TQtCombo>(*FCarte);
  FMemo2Control = std::make_unique<TQtPairList>(*FMemo2);
  FVTControl = std::make_unique<TQtRadioGroup>(*FVT, *FVTButtons);
  FButton2Control = std::make_unique<TQtButton>(*FButton2);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window only grows the layout: at or below the laid-out size, wider and taller stay 0. For
  // a window 100 wider and 50 taller, the grid becomes 861 by 409, the export panel moves to x 878
  // and is 698 high, and each control below the grid moves 50 down.
  const int wider = std::max(0, width() - kClientWidth);
  const int taller = std::max(0, height() - kClientHeight);
  FGridView->setGeometry(kGridGeometry.adjusted(0, 0, wider, taller));
  FExportPanel->setGeometry(kExportGeometry.translated(wider, 0).adjusted(0, 0, 0, taller));
  for (const auto& [widget, laidOut] : FBelowGrid) widget->move(laidOut + QPoint(0, taller));
}

void TForm1::BuildReadingControls() {
  // Beside the open button: which sheet of the file the grid shows.
  FSheet = MakeCombo(this, "Sheet", QStringLiteral("Sheet of the file to convert"), {648, 384, 121, 22});
  // Disabled until ShowSheets gets more than one sheet name.
  FSheet->setEnabled(false);
  // Right of step 2's title, shown for a text file only: how it was read.
  FTextLabel = new QLabel(QStringLiteral("Text file :"), this);
  FTextLabel->setObjectName(QStringLiteral("TextLabel"));
  FTextLabel->adjustSize();
  FTextLabel->move(524, 449);
  FEncoding = MakeCombo(this, "Encoding", QString(), {580, 446, 100, 22});
  FDelimiter = MakeCombo(this, "Delimiter", QString(), {684, 446, 85, 22});
  // Hidden until ShowTextReading is given a reading.
  for (QWidget* control : {static_cast<QWidget*>(FTextLabel), static_cast<QWidget*>(FEncoding),
                           static_cast<QWidget*>(FDelimiter)}) {
    control->hide();
  }
}

void TForm1::BuildPairingControls() {
  // Step 3's title line, right of its title.
  FAutoPair = MakeButton(this, "AutoPair", QStringLiteral("Auto-pair"),
                         QStringLiteral("Pair the columns whose header names a field"), {500, 519, 66, 23});
  FLoadPairs = MakeButton(this, "LoadPairs", QStringLiteral("Load pairs..."),
                          QStringLiteral("Pair the columns as a saved pairing does"), {570, 519, 82, 23});
  FSavePairs = MakeButton(this, "SavePairs", QStringLiteral("Save pairs..."),
                          QStringLiteral("Save these pairs to pair the next sheet alike"), {656, 519, 82, 23});
  // The end of step 1's path line: the row the headers are in.
  FHeaderRow = new QSpinBox(this);
  FHeaderRow->setObjectName(QStringLiteral("HeaderRow"));
  FHeaderRow->setToolTip(
      QStringLiteral("Header row: the row whose texts name the columns; the contacts are the rows below it"));
  FHeaderRow->setGeometry(728, 414, 41, 21);
  // The range is 1 to 1 until ShowHeaderRow sets the real last row.
  FHeaderRow->setRange(1, 1);
  // valueChanged fires only when the typing ends, not on each digit, so a number being typed does
  // not reread the header at every keystroke.
  FHeaderRow->setKeyboardTracking(false);
  FHeaderRow->setEnabled(false);
  // The end of step 4's title line: how the export reads dates in numbers
  // only.
  auto* dates = new QLabel(QStringLiteral("Dates :"), this);
  dates->setObjectName(QStringLiteral("DateOrderLabel"));
  dates->adjustSize();
  dates->move(640, 617);
  FDateOrder = MakeCombo(this, "DateOrder",
                         QStringLiteral("Date order: how Birthday and Anniversary read a date in numbers only "
                                        "(03/05/1975); Unknown reports such dates"),
                         {684, 613, 85, 22});
  FDateOrder->addItems({QStringLiteral("Unknown"), QStringLiteral("DMY"), QStringLiteral("MDY"), QStringLiteral("YMD")});
  // Index 0 is Unknown; ShowDateOrder relies on the items following the order of TDateOrder.
  FDateOrder->setCurrentIndex(0);
  // Right of Add: the chosen column becomes the chosen pair's type column.
  FTypeColumn = MakeButton(this, "TypeColumn", QStringLiteral("Type"),
                           QStringLiteral("Type column: the column chosen in XLS File Fields holds the type "
                                          "(Mobile, Work, Home...) of the chosen pair's phone, e-mail or address"),
                           {717, 546, 52, 25});
  // Right of Remove, off by default: Photo cells may name image files.
  FPhotoFiles = new QCheckBox(QStringLiteral("Photos"), this);
  FPhotoFiles->setObjectName(QStringLiteral("PhotoFiles"));
  FPhotoFiles->setToolTip(QStringLiteral("Read photo files named in cells: a cell paired with Photo may name a JPEG "
                                         "or PNG file below the workbook's folder"));
  FPhotoFiles->setGeometry(715, 580, 58, 19);
  // Off at start, matching the converter's default unless the toggle signal is sent.
  FPhotoFiles->setChecked(false);
}

void TForm1::SetTabOrder() {
  // The tab order goes from the grid through steps 1 to 5, then the added controls and the export
  // panel's, and ends at the preview text.
  QWidget* const order[] = {FGridView, FButton1, FChamps,  FCarte,           FButton2, FButton4,
                            FMemo2,    FEdit1,   FVTButtons->button(0), FVTButtons->button(1),
                            FVTButtons->button(2), FButton3, FSauver->Edit(), FSauver->BrowseButton(),
                            FSheet,    FEncoding, FDelimiter, FHeaderRow, FAutoPair, FLoadPairs, FSavePairs,
                            FDateOrder, FTypeColumn, FPhotoFiles, FTarget, FLayout, FContactsPerFile,
                            FUidColumn, FPhoneRegion, FPreviewText};
  // setTabOrder chains each widget to the next one, starting with the pair at 0 and 1.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::BuildExportControls() {
  FExportPanel = new QWidget(this);
  FExportPanel->setObjectName(QStringLiteral("ExportPanel"));
  FExportPanel->setGeometry(kExportGeometry);
  auto* column = new QVBoxLayout(FExportPanel);
  column->setContentsMargins(0, 0, 0, 0);

  auto* choices = new QGroupBox(QStringLiteral("Export for"), FExportPanel);
  choices->setObjectName(QStringLiteral("ExportFor"));
  auto* form = new QFormLayout(choices);
  form->setContentsMargins(6, 6, 6, 6);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  const auto combo = [&](const char* name, const QString& hint) {
    auto* box = new QComboBox(choices);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combos can shrink to eight characters in the narrow panel instead of widening to their
    // longest item.
    box->setMinimumContentsLength(8);
    return box;
  };
  FTarget = combo("Target",
                  QStringLiteral("The address book the contacts are for: it sets the version, the spellings and "
                                 "what is kept; Generic writes the version chosen in step 2"));
  // Each target's enumeration value is stored as item data, and ApplyExportSettings reads it back,
  // so the caption order does not matter to the mapping.
  static const struct {
    TExportTarget Target;
    const char* Item;
  } kTargets[] = {{TExportTarget::Generic, "Generic (version of step 2)"},
                  {TExportTarget::ICloud, "iPhone, iCloud, Mac"},
                  {TExportTarget::Google, "Google, Android"},
                  {TExportTarget::Outlook, "Outlook (desktop)"},
                  {TExportTarget::CardDav, "CardDAV: Thunderbird, KDE, GNOME"},
                  {TExportTarget::Basic, "Basic: old phones, car kits"}};
  for (const auto& t : kTargets) FTarget->addItem(QString::fromUtf8(t.Item), static_cast<int>(t.Target));
  form->addRow(QStringLiteral("Target :"), FTarget);

  FLayout = combo("Layout", QStringLiteral("One file, a file per contact in a folder, or files of at most so "
                                           "many contacts each"));
  FLayout->addItem(QStringLiteral("One file"), static_cast<int>(TFileLayout::Single));
  FLayout->addItem(QStringLiteral("File per contact"), static_cast<int>(TFileLayout::PerContact));
  FLayout->addItem(QStringLiteral("Split files"), static_cast<int>(TFileLayout::Split));
  FContactsPerFile = new QSpinBox(choices);
  FContactsPerFile->setObjectName(QStringLiteral("ContactsPerFile"));
  FContactsPerFile->setToolTip(QStringLiteral("Contacts per file, at most, when the files are split"));
  // From 1 to 1,000,000 contacts, 500 at start; ApplyExportSettings enables the spin box for Split
  // only.
  FContactsPerFile->setRange(1, 1000000);
  FContactsPerFile->setValue(500);
  FContactsPerFile->setEnabled(false);
  auto* layoutRow = new QHBoxLayout();
  layoutRow->addWidget(FLayout, 1);
  layoutRow->addWidget(FContactsPerFile);
  form->addRow(QStringLiteral("Layout :"), layoutRow);

  FUidColumn = combo("UidColumn",
                     QStringLiteral("UID column: a key of your own (a CRM's) that keeps each contact's identity when "
                                    "its name or e-mail changes; None makes it from the name and e-mail"));
  form->addRow(QStringLiteral("UID :"), FUidColumn);

  FPhoneRegion = combo("PhoneRegion",
                       QStringLiteral("Phone region: the country of the sheet's national numbers, which are then "
                                      "written in international form; empty, only numbers starting with + or 00 "
                                      "are. Type any other two-letter code"));
  // Editable so that any two-letter code can be typed; NoInsert keeps the typed text out of the
  // list.
  FPhoneRegion->setEditable(true);
  FPhoneRegion->setInsertPolicy(QComboBox::NoInsert);
  for (const std::u16string& item : PhoneRegionItems()) FPhoneRegion->addItem(ToQString(item));
  FPhoneRegion->setCurrentIndex(0);
  form->addRow(QStringLiteral("Phones :"), FPhoneRegion);
  column->addWidget(choices);

  auto* preview = new QGroupBox(QStringLiteral("Contact of the selected row"), FExportPanel);
  preview->setObjectName(QStringLiteral("Preview"));
  auto* previewColumn = new QVBoxLayout(preview);
  previewColumn->setContentsMargins(6, 6, 6, 6);
  FPreviewTitle = new QLabel(preview);
  FPreviewTitle->setObjectName(QStringLiteral("PreviewTitle"));
  FPreviewTitle->setWordWrap(true);
  // Plain text, so a contact name with markup characters shows as written.
  FPreviewTitle->setTextFormat(Qt::PlainText);
  SetBold(FPreviewTitle, false);
  previewColumn->addWidget(FPreviewTitle);
  FPreviewText = new QPlainTextEdit(preview);
  FPreviewText->setObjectName(QStringLiteral("PreviewText"));
  FPreviewText->setToolTip(QStringLiteral("The vCard text the export writes for the selected row"));
  FPreviewText->setReadOnly(true);
  // Lines are not wrapped, so each line of the vCard text shows as the export writes it.
  FPreviewText->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont fixed(QStringLiteral("monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPixelSize(11);
  FPreviewText->setFont(fixed);
  QPalette cream = FPreviewText->palette();
  cream.setColor(QPalette::Base, kCream);
  FPreviewText->setPalette(cream);
  previewColumn->addWidget(FPreviewText, 1);
  column->addWidget(preview, 1);
  FSendToBook = new QPushButton(QStringLiteral("Send to address book\u2026"), FExportPanel);
  FSendToBook->setObjectName(QStringLiteral("SendToBook"));
  FSendToBook->setToolTip(QStringLiteral("Send the contacts to a CardDAV address book (Nextcloud, iCloud, Fastmail, "
                                         "Radicale...); sent again, only what changed is updated"));
  column->addWidget(FSendToBook);
  connect(FSendToBook, &QPushButton::clicked, this, [this] { SendToAddressBook(); });
  // FConverter is still null here, so the UID list is built from header row 1.
  ListUidColumns();
}

void TForm1::ApplyExportSettings() {
  if (!FConverter) return;
  // The copy starts from the converter's current settings, so fields the window does not show keep
  // their values; only the target, layout, count per file, UID column and phone region are
  // replaced.
  TExportSettings settings = FConverter->ExportSettings();
  settings.Target = static_cast<TExportTarget>(FTarget->currentData().toInt());
  settings.Layout = static_cast<TFileLayout>(FLayout->currentData().toInt());
  FContactsPerFile->setEnabled(settings.Layout == TFileLayout::Split);
  // The count is 0 for any layout but Split; the spin box keeps its value for when Split is chosen
  // again.
  settings.ContactsPerFile = settings.Layout == TFileLayout::Split ? FContactsPerFile->value() : 0;
  // Item 0 is None, with data 0; every other item's data is its column number.
  settings.UidColumn = FUidColumn->currentIndex() > 0 ? FUidColumn->currentData().toInt() : 0;
  // A text that names no region leaves none, and says so in red.
  const std::optional<std::string> region = PhoneRegionOfItem(FPhoneRegion->currentText().toStdU16String());
  settings.PhoneRegion = region.value_or(std::string());
  QPalette colours = FPhoneRegion->palette();
  // Red text marks a region that cannot be read; the window's own text colour returns once the
  // text is readable again.
  colours.setColor(QPalette::Text, region ? palette().color(QPalette::Text) : QColor(Qt::red));
  FPhoneRegion->setPalette(colours);
  FPhoneRegion->setStatusTip(region ? QString() : QStringLiteral("Not a region: give its two-letter code"));
  FConverter->SetExportSettings(settings);
  FVTControl->SetTarget(settings.Target);
}

void TForm1::ListUidColumns() {
  // The choice is kept by column number, not by item index, because the list is rebuilt below.
  const int chosen = FUidColumn->currentIndex() > 0 ? FUidColumn->currentData().toInt() : 0;
  // Without the blocker, clear and addItem would fire currentIndexChanged and run
  // ApplyExportSettings on a half-filled list.
  const QSignalBlocker quiet(FUidColumn);
  FUidColumn->clear();
  FUidColumn->addItem(QStringLiteral("None"), 0);
  const int32_t headerRow = FConverter ? FConverter->Pairs().HeaderRow() : 1;
  for (const std::u16string& item : WindowColumnItems(FXlsGrid, headerRow)) {
    FUidColumn->addItem(ToQString(item), static_cast<int>(ColumnNumber(ColumnOfItem(item))));
  }
  // A column number no longer listed gives -1 from findData, and max turns that into item 0, None.
  FUidColumn->setCurrentIndex(std::max(0, FUidColumn->findData(chosen)));
  // The column chosen may be gone with the sheet that had it.
  if (FConverter && FConverter->ExportSettings().UidColumn != FUidColumn->currentData().toInt())
    ApplyExportSettings();
}

// -1 when nothing is selected; with several cells selected, the first one reported gives the row.
int TForm1::SelectedGridRow() const {
  const QModelIndexList selected = FGridView->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void TForm1::RefreshPreview(bool forget) {
  // Skipped while FBusy is set, since the work may be changing the grid; Run calls it again with
  // true once the work is over.
  if (!FPreviewer || FBusy) return;
  if (forget) FPreviewer->Forget();
  FPreviewText->clear();
  const int row = SelectedGridRow();
  if (row < 0) {
    FPreviewTitle->setText(QStringLiteral("Select a row of the grid to see its contact."));
    return;
  }
  // A copy of the pairs, so the photo folder set for the preview leaves the converter's own pairs
  // unchanged.
  TFieldPairs pairs = FConverter->Pairs();
  // Photo files are read below the folder of the workbook open, as the
  // export reads them.
  if (FConverter->ReadPhotoFiles() && !FChosenFile.empty())
    pairs.SetPhotoFolder(QFileInfo(QString::fromStdString(FChosenFile)).absolutePath().toStdString());
  // A row the previewer refuses shows only the reason, in the title.
  const std::u16string refusal = RowPreviewRefusal(FXlsGrid, pairs, row);
  if (!refusal.empty()) {
    FPreviewTitle->setText(ToQString(refusal));
    return;
  }
  static constexpr TvCardVersion kVersions[] = {vv21, vv30, vv40};
  const int item = FVTControl->ItemIndex();
  // Any index outside 0 to 2 gives a null version.
  const TvCardVersion* version = item >= 0 && item < 3 ? &kVersions[item] : nullptr;
  try {
    const TRowPreview preview = FPreviewer->Preview(FXlsGrid, pairs, row, version, FConverter->ExportSettings());
    FPreviewTitle->setText(QStringLiteral("Row %1: %2").arg(row).arg(ToQString(preview.Title)));
    QString text = ToQString(PreviewTextForView(preview.Bytes));
    for (const std::u16string& report : preview.Reports) text += QStringLiteral("\nLeft out: ") + ToQString(report);
    FPreviewText->setPlainText(text);
  } catch (const std::exception& e) {
    FPreviewTitle->setText(QStringLiteral("Row %1 gives no contact: %2").arg(row).arg(QString::fromUtf8(e.what())));
  }
}

void TForm1::ShowCell(int row, int column) {
  // Rows below 1 or past the last are ignored, and a column outside 1 to ColCount() - 1 shows
  // column 1. The scroll target is also held within the view model's last column.
  if (row < 1 || row >= FXlsGrid.RowCount()) return;
  FXlsGrid.SelectRows(row, 1);
  const int shown = column >= 1 && column < FXlsGrid.ColCount() ? column : 1;
  FGridView->scrollTo(FGridView->model()->index(row, std::min(shown, FGridView->model()->columnCount() - 1)));
}

// --- The view the workflow sees -------------------------------------------------

void TForm1::SetEdit1Text(std::u16string_view text) { FEdit1->setText(ToQString(text)); }

template <class TFunction>
auto TForm1::WithInput(TFunction&& modal) {
  // Lifts the input filter so the user can answer a modal dialog, and returns whatever modal
  // returns.
  const bool shut = FInputShut;
  if (shut) qApp->removeEventFilter(this);
  FInputShut = false;
  // The destructor restores the filter and FInputShut as they were, even when modal throws.
  struct TRestore {
    TForm1* Form;
    bool Shut;
    ~TRestore() {
      if (Shut) qApp->installEventFilter(Form);
      Form->FInputShut = Shut;
    }
  } restore{this, shut};
  return modal();
}

bool TForm1::ChoisirExecute() {
  QString chosen;
  // A dropped file comes before the dialog and is used once: exchange empties FDroppedFile as it
  // is read.
  if (!FDroppedFile.isEmpty()) {
    chosen = std::exchange(FDroppedFile, QString());
  } else {
    chosen = WithInput([this] { return FDialogs.OpenWorkbook(this); });
  }
  if (chosen.isEmpty()) return false;
  // Absolute, so that photo files are looked for beside the workbook
  // wherever the program was started.
  const QFileInfo info(chosen);
  // For example, a relative "book.xls" with /home/u as the current folder gives
  // "/home/u/book.xls".
  FChosenFile = (info.isRelative() ? info.absoluteFilePath() : chosen).toStdString();
  return true;
}

std::string TForm1::SauverFileName() const { return FSauver->FileName().toStdString(); }

void TForm1::ShowMessage(std::u16string_view text, std::u16string_view cause) {
  // While SendToAddressBook collects cards, the saved message shows no box: it only marks the
  // cards as collected and drops the export's reports.
  if (FCollectingCards && text == kMsgSaved) {
    FCardsCollected = true;
    FReports.clear();
    return;
  }
  // The progress dialog is hidden so that it does not stand over the message box.
  if (FProgress) FProgress->hide();
  WithInput([&] {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, ToQString(text), QMessageBox::Ok, this);
    // The cause shows below the message, which stays the fixed text.
    QString below = ToQString(cause);
    // An export's reports go with the message that follows them: the first
    // few below it, every one in its details (a sheet of thousands of bad
    // cells would make the box taller than any screen).
    const std::vector<std::u16string> reports = std::exchange(FReports, {});
    constexpr size_t kShownReports = 10;
    QStringList all;
    for (const std::u16string& report : reports) all << ToQString(report);
    if (!all.isEmpty()) {
      // With 25 reports, the first 10 are shown with "... and 15 more (Show Details...).", and the
      // details hold all 25.
      QStringList shown = all.mid(0, static_cast<int>(kShownReports));
      if (all.size() > shown.size())
        shown << QStringLiteral("... and %1 more (Show Details...).").arg(all.size() - shown.size());
      below += (below.isEmpty() ? QString() : QStringLiteral("\n")) + shown.join(u'\n');
      box.setDetailedText(all.join(u'\n'));
    }
    if (!below.isEmpty()) box.setInformativeText(below);
    box.exec();
  });
}

bool TForm1::AskYesNo(std::u16string_view question) {
  if (FProgress) FProgress->hide();
  return WithInput([&] {
    QMessageBox box(QMessageBox::Question, kApplicationTitle, ToQString(question),
                    QMessageBox::Yes | QMessageBox::No, this);
    // Enter alone does not replace a file.
    box.setDefaultButton(QMessageBox::No);
    // A closed box counts as No.
    return box.exec() == QMessageBox::Yes;
  });
}

bool TForm1::ConfirmProblems(const std::vector<TRowProblem>& problems) {
  // With no problems it returns true at once and shows no dialog.
  if (problems.empty()) return true;
  if (FProgress) FProgress->hide();
  return WithInput([&] {
    TProblemsDialog dialog(problems, this);
    // Choosing a problem selects its cell in the grid while the dialog stays open; Accepted means
    // go on.
    connect(&dialog, &TProblemsDialog::ProblemChosen, this, [this](int row, int column) { ShowCell(row, column); });
    return dialog.exec() == QDialog::Accepted;
  });
}

void TForm1::ShowSheets(const std::vector<std::u16string>& names, int shown) {
  // ChooseSheet is driven by activated, which a programmatic change does not emit, so refilling
  // the list here does not call the converter back.
  FSheet->clear();
  for (const std::u16string& name : names) FSheet->addItem(ToQString(name));
  FSheet->setCurrentIndex(shown);
  // Enabled only with more than one sheet to choose from.
  FSheet->setEnabled(names.size() > 1);
}

void TForm1::ShowTextReading(const std::optional<TTextReading>& reading) {
  FEncoding->clear();
  FDelimiter->clear();
  for (QWidget* control : {static_cast<QWidget*>(FTextLabel), static_cast<QWidget*>(FEncoding),
                           static_cast<QWidget*>(FDelimiter)}) {
    control->setVisible(reading.has_value());
  }
  if (!reading) return;
  for (const std::string& name : EncodingItems(reading->Encoding)) FEncoding->addItem(QString::fromStdString(name));
  // When the encoding is not among the items, findText gives -1 and no item is shown.
  FEncoding->setCurrentIndex(FEncoding->findText(QString::fromStdString(reading->Encoding)));
  FEncoding->setToolTip(reading->EncodingGuessed ? QStringLiteral("Encoding of the text file, guessed from its bytes")
                                                 : QStringLiteral("Encoding of the text file, as chosen"));
  for (const TDelimiterItem& item : DelimiterItems(reading->Delimiter)) {
    FDelimiter->addItem(ToQString(item.Name), static_cast<uint>(item.Delimiter));
  }
  FDelimiter->setCurrentIndex(FDelimiter->findData(static_cast<uint>(reading->Delimiter)));
  FDelimiter->setToolTip(reading->DelimiterGuessed
                             ? QStringLiteral("Delimiter between the fields, guessed from the first lines")
                             : QStringLiteral("Delimiter between the fields, as chosen"));
}

void TForm1::ShowDateOrder(TDateOrder order) {
  // The items are in the enumeration's order: Unknown, DMY, MDY, YMD.
  const QSignalBlocker quiet(FDateOrder);
  // The cast works only while the items follow the enumeration; the blocker keeps this from
  // reaching SetDateOrder again.
  FDateOrder->setCurrentIndex(static_cast<int>(order));
}

void TForm1::ShowHeaderRow(int32_t row, int32_t lastRow) {
  // The blocker keeps the new value from queuing ChooseHeaderRow again.
  const QSignalBlocker quiet(FHeaderRow);
  // The range is set before the value, since setValue clamps to the range in force. With lastRow 0
  // the range stays 1 to 1 and the box is turned off.
  FHeaderRow->setRange(1, std::max(1, lastRow));
  FHeaderRow->setValue(row);
  FHeaderRow->setEnabled(lastRow >= 1);
  // The grid model is told the header row so that its drawing matches the spin box.
  FGridView->Model().SetHeaderRow(row);
}

std::string TForm1::PairsFileToSave() {
  // An empty string means the dialog was cancelled.
  return WithInput([this] { return FDialogs.SavePairs(this); }).toStdString();
}

std::string TForm1::PairsFileToLoad() {
  return WithInput([this] { return FDialogs.LoadPairs(this); }).toStdString();
}

namespace {

const QString kLastPairingKey = QStringLiteral("pairing/last");

// The window's settings: a file of the user's under the program's name
// (~/.config/tabulon/tabulon.conf on Linux).
QSettings WindowSettings() { return QSettings(QStringLiteral("tabulon"), QStringLiteral("tabulon")); }

}  // namespace

std::string TForm1::LastPairing() {
  const QVariant text = WindowSettings().value(kLastPairingKey);
  // Written by this window, but a file anyone may edit: a pairing is small.
  if (!text.canConvert<QString>()) return {};
  const QByteArray bytes = text.toString().toUtf8();
  // A remembered pairing over kSavedPairingMaxBytes gives an empty string, as if nothing had been
  // remembered.
  if (static_cast<size_t>(bytes.size()) > kSavedPairingMaxBytes) return {};
  return bytes.toStdString();
}

void TForm1::RememberPairing(const std::string& text) {
  // The QSettings object is temporary, and its destruction writes the value to the settings file.
  WindowSettings().setValue(kLastPairingKey, QString::fromStdString(text));
}

void TForm1::ShowWarnings(const std::vector<std::string>& warnings) {
  if (FProgress) FProgress->hide();
  QStringList lines;
  for (const std::string& warning : warnings) lines << QString::fromStdString(warning);
  // All warnings go in one box, one per line.
  WithInput([&] {
    QMessageBox box(QMessageBox::Warning, kApplicationTitle, lines.join(u'\n'), QMessageBox::Ok, this);
    box.exec();
  });
}

// --- Running the handlers -------------------------------------------------------

void TForm1::SendToAddressBook() {
  // Refused while a handler runs.
  if (FBusy) return;
  std::vector<std::string> cards;
  // The export is run as usual, but every card it makes is also collected as bytes; ShowMessage
  // sets FCardsCollected when the export reports it saved.
  FConverter->SetContactSink([&cards](std::string_view bytes) { cards.emplace_back(bytes); });
  FCollectingCards = true;
  FCardsCollected = false;
  Run(&TConverter::Button3Click);
  // The flag and the sink are reset straight after Run, so later messages show and later exports
  // have no sink.
  FCollectingCards = false;
  FConverter->SetContactSink({});
  // Only when the export reported saving and at least one card was collected does the send dialog
  // open.
  if (!FCardsCollected || cards.empty()) return;
  // The same source and file names as `xls2vcf upload` gives, so that the
  // window and the command update each other's cards.
  const std::filesystem::path book(FChosenFile);
  std::string source = book.filename().string();
  if (FSheet && FSheet->count() > 0 && !FSheet->currentText().isEmpty())
    source += ", sheet " + FSheet->currentText().toStdString();
  const int32_t uidColumn = FConverter->ExportSettings().UidColumn;
  // For example, "/x/people.xls" with sheet "Staff" and UID column 3 gives "people.xls, sheet
  // Staff, UIDs from column 3".
  source += uidColumn > 0 ? ", UIDs from column " + std::to_string(uidColumn) : ", UIDs from names";
  std::filesystem::path notUploaded = book;
  notUploaded.replace_extension();
  // For example, "/x/people.xls" gives "/x/people-not-uploaded.vcf".
  notUploaded += "-not-uploaded.vcf";
  TSendDialog dialog(std::move(cards), std::move(source), std::move(notUploaded), this);
  WithInput([&] { dialog.exec(); });
}

void TForm1::Run(void (TConverter::*handler)()) {
  // Only Button1Click counts as an opening, which is what lets a failure show an import cause.
  Run([this, handler] { ((*FConverter).*handler)(); }, handler == &TConverter::Button1Click);
}

void TForm1::Run(const std::function<void()>& work, bool opening) {
  // A second run while one is going is refused, including one reached through processEvents in
  // Progress.
  if (FBusy) return;
  FBusy = true;
  FInputShut = true;
  FLastProgressPaint = 0;
  // The filter is installed on qApp, so it sees the events of every widget, dialogs included.
  qApp->installEventFilter(this);
  QString error;
  QString cause;
  try {
    work();
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
    // Only an opening gets a cause, worked out by ImportErrorCause from the message and the chosen
    // file.
    if (opening) cause = ToQString(ImportErrorCause(e.what(), FChosenFile));
  }
  qApp->removeEventFilter(this);
  FInputShut = false;
  if (FProgress) {
    // deleteLater removes the progress dialog once control is back in the event loop; the next run
    // makes a new one.
    FProgress->deleteLater();
    FProgress = nullptr;
  }
  FBusy = false;
  // The work may have read another sheet or changed the pairs.
  ListUidColumns();
  RefreshPreview(true);
  // The error shows after FBusy is cleared and the filter is removed, so the box can take input.
  if (!error.isNull()) ShowError(error, cause);
}

void TForm1::ShowError(const QString& message, const QString& cause) {
  // A modal box on the window; the cause, when there is one, shows as its informative text.
  QMessageBox box(QMessageBox::Critical, kApplicationTitle, message, QMessageBox::Ok, this);
  if (!cause.isEmpty()) box.setInformativeText(cause);
  box.exec();
}

void TForm1::Progress(const QString& what, int done, int total) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The first call of a run always paints, since Run sets FLastProgressPaint to 0, and so does the
  // last (done reaching total). Other calls within 50 ms of the end of the last paint are dropped.
  if (FLastProgressPaint != 0 && now - FLastProgressPaint < kProgressInterval && done < total) return;
  FLastProgressPaint = now;
  if (!FProgress) {
    FProgress = new QProgressDialog(this);
    FProgress->setObjectName(QStringLiteral("Progress"));
    FProgress->setWindowTitle(kApplicationTitle);
    FProgress->setCancelButton(nullptr);
    // The dialog appears only once the work has lasted about 400 ms, so short work shows none.
    FProgress->setMinimumDuration(400);
    // Reaching the maximum neither hides nor resets the dialog; Run removes it.
    FProgress->setAutoClose(false);
    FProgress->setAutoReset(false);
  }
  FProgress->setLabelText(what);
  // A total of 0 still gives a maximum of 1, so the bar never turns into a busy indicator; done is
  // held between 0 and that maximum.
  FProgress->setMaximum(std::max(total, 1));
  FProgress->setValue(std::clamp(done, 0, std::max(total, 1)));
  // Paints and timers run; the event filter drops the user's input.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // The time is taken after processEvents, so the time spent painting does not count toward the
  // next interval.
  FLastProgressPaint = QDateTime::currentMSecsSinceEpoch();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // Returning true drops the event; every other event goes on as usual.
  if (FInputShut && IsUserInput(event->type())) return true;
  return QWidget::eventFilter(watched, event);
}

// --- Window events ----------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event) {
  // Closing is refused while a handler runs, since processEvents in Progress can deliver a close
  // in the middle of the work.
  if (FBusy) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // A drag is accepted only when the window is idle and it carries a single spreadsheet file.
  if (!FBusy && !DraggedWorkbook(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DraggedWorkbook(event->mimeData());
  // Checked again on drop, since the window may have turned busy after the drag entered.
  if (FBusy || path.isEmpty()) return;
  event->acceptProposedAction();
  // Opened once the drop is over, as a click on Open would be.
  QMetaObject::invokeMethod(this, [this, path] { OpenDropped(path); }, Qt::QueuedConnection);
}

void TForm1::OpenDropped(const QString& fileName) {
  if (FBusy) return;
  // ChoisirExecute takes this name instead of showing the open dialog.
  FDroppedFile = fileName;
  Run(&TConverter::Button1Click);
  // Cleared again in case the run ended before ChoisirExecute took it.
  FDroppedFile.clear();
}

}  // namespace tabulon
