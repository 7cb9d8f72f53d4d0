/*
 * Reads the globals substream record by record and files each record in a typed store: the XF,
 * FONT, FORMAT, BOUNDSHEET and NAME lists, the reference tables, the shared string table, the
 * drawing group, or the general record list. LoadFromStream drives the loop. For each record,
 * NoteRecord first sets markers and flags while the matching typed list may still be empty, then
 * FileRecord takes ownership and routes the record. KeepMiscRecord leaves non-owning pointers to a
 * few single records in FRemembered, and the accessors read through them. Sheet, palette and XF
 * lookups are meant for after the load.
 */
#include "XlsAdapter/biff/WorkbookGlobals.h"

#include "XlsAdapter/biff/DrawingRecords.h"
#include "XlsAdapter/biff/RecordReader.h"
#include "XlsAdapter/common/XlsErrors.h"

namespace tabulon {

void TWorkbookGlobals::Clear() {
  TBaseSection::Clear();
  FSST.Clear();
  FReferences.Clear();
  FBoundSheets.Clear();
  // FRemembered points into FMiscRecords, so it is reset together with that list; pointers kept
  // past the list's Clear would dangle.
  FRemembered = {};
  FMiscRecords.Clear();
  FNames.Clear();
  FDrawingGroup.Clear();
  FXF.Clear();
  FFonts.Clear();
  FFormats.Clear();
  FPaletteIndex = 0;
  FHasMacro = false;
  FIsXltTemplate = false;
  FCodeName.clear();
}

void TWorkbookGlobals::LoadFromStream(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                      std::unique_ptr<TBOFRecord> First, TSST& /*SST*/) {
  // Clearing first makes a second load replace the previous content instead of appending to it.
  Clear();
  uint16_t id = 0;
  do {
    // The id is taken before LoadRecord reads the record, so the loop test looks at the record
    // just filed, and the EOF record itself is filed before the loop ends.
    id = RecordHeader.Id;
    std::unique_ptr<TBaseRecord> record = LoadRecord(DataStream, RecordHeader);
    // NoteRecord must run before FileRecord: it tests FXF, FFonts and FFormats for emptiness to
    // place a list marker, and after filing the first record of a kind that list would no longer
    // be empty.
    NoteRecord(*record);
    FileRecord(DataStream, RecordHeader, std::move(record));
  } while (id != RecordId::Eof);
  // Sorted only once the whole substream is read, so FORMAT records in any order end up in one
  // sorted list.
  FFormats.Sort();
  SetBOF(std::move(First));
}

void TWorkbookGlobals::NoteRecord(const TBaseRecord& aRecord) {
  // The list markers and the palette position serve a saved copy: the
  // format requires the globals' records in their order, so each list is
  // written back where its first record stood, and a palette after the last
  // XF or STYLE record. Reading needs neither.
  switch (aRecord.Id()) {
    case RecordId::XF:
      // Example: with 10 records in FMiscRecords at the first XF, the marker makes 11 and
      // FPaletteIndex becomes 11; later XF records go to FXF, so the index stays 11 unless other
      // records are kept in between.
      if (FXF.Empty()) FMiscRecords.Add(std::make_unique<TSubListRecord>(TSubListRecord::slXF));
      FPaletteIndex = FMiscRecords.Count();
      break;
    case RecordId::Font:
      if (FFonts.Empty()) {
        FMiscRecords.Add(std::make_unique<TSubListRecord>(TSubListRecord::slFont));
      }
      break;
    case RecordId::Format:
      if (FFormats.Empty()) {
        FMiscRecords.Add(std::make_unique<TSubListRecord>(TSubListRecord::slFormat));
      }
      break;
    // Set before the STYLE record itself is kept, so the index is the STYLE record's own position
    // in FMiscRecords.
    case RecordId::Style: FPaletteIndex = FMiscRecords.Count(); break;
    case RecordId::ObProj: FHasMacro = true; break;
    case RecordId::CodeName:
      // When the record is not a TCodeNameRecord, FCodeName keeps its previous value.
      if (const auto* codeName = dynamic_cast<const TCodeNameRecord*>(&aRecord)) {
        FCodeName = codeName->Value();
      }
      break;
    case RecordId::Bof: FailRecordsInvalid();
    default: break;
  }
}

void TWorkbookGlobals::FileRecord(TOle2File& DataStream, TRecordHeader& RecordHeader,
                                  std::unique_ptr<TBaseRecord> aRecord) {
  // Ignored records are dropped without a trace, not even in FMiscRecords.
  if (dynamic_cast<const TIgnoreRecord*>(aRecord.get()) != nullptr) return;
  // A TakeAs that does not match leaves aRecord in place, which lets the following tests and the
  // caller still see it.
  if (FileListRecord(aRecord) || FileReferenceRecord(aRecord)) return;
  if (auto eof = TakeAs<TEOFRecord>(aRecord)) {
    SetEOF(std::move(eof));
  } else if (const auto* sst = dynamic_cast<const TSSTRecord*>(aRecord.get())) {
    FSST.Load(*sst);
  } else if (dynamic_cast<const TDrawingGroupRecord*>(aRecord.get()) != nullptr) {
    FDrawingGroup.LoadFromStream(DataStream, RecordHeader, std::move(aRecord));
  } else if (dynamic_cast<const TTemplateRecord*>(aRecord.get()) != nullptr) {
    // Only the flag is kept; the template record is freed on return.
    FIsXltTemplate = true;
  } else {
    KeepMiscRecord(std::move(aRecord));
  }
}

bool TWorkbookGlobals::FileListRecord(std::unique_ptr<TBaseRecord>& aRecord) {
  if (auto sheet = TakeAs<TBoundSheetRecord>(aRecord)) {
    FBoundSheets.Add(std::move(sheet));
  } else if (auto name = TakeAs<TNameRecord>(aRecord)) {
    FNames.Add(std::move(name));
  } else if (auto xf = TakeAs<TXFRecord>(aRecord)) {
    FXF.Add(std::move(xf));
  } else if (auto font = TakeAs<TFontRecord>(aRecord)) {
    FFonts.Add(std::move(font));
  } else if (auto format = TakeAs<TFormatRecord>(aRecord)) {
    FFormats.Add(std::move(format));
  } else {
    return false;
  }
  return true;
}

bool TWorkbookGlobals::FileReferenceRecord(std::unique_ptr<TBaseRecord>& aRecord) {
  if (auto supBook = TakeAs<TSupBookRecord>(aRecord)) {
    FReferences.AddSupBook(std::move(supBook));
  } else if (auto externName = TakeAs<TExternNameRecord>(aRecord)) {
    FReferences.AddExternName(std::move(externName));
  } else if (const auto* externSheet = dynamic_cast<const TExternSheetRecord*>(aRecord.get())) {
    // Passed by reference rather than taken, so the EXTERNSHEET record is freed when FileRecord
    // returns.
    FReferences.AddExternSheet(*externSheet);
  } else {
    return false;
  }
  return true;
}

void TWorkbookGlobals::KeepMiscRecord(std::unique_ptr<TBaseRecord> aRecord) {
  // The pointer is read before the move, because aRecord is null afterwards.
  const TBaseRecord* kept = aRecord.get();
  FMiscRecords.Add(std::move(aRecord));
  if (const auto* window1 = dynamic_cast<const TWindow1Record*>(kept)) {
    // A later record of the same kind overwrites the pointer, so readers see the last one.
    FRemembered.Window1 = window1;
  } else if (const auto* dateMode = dynamic_cast<const T1904Record*>(kept)) {
    FRemembered.DateMode = dateMode;
  } else if (const auto* bookBool = dynamic_cast<const TBookBoolRecord*>(kept)) {
    FRemembered.BookBool = bookBool;
  } else if (const auto* precision = dynamic_cast<const TPrecisionRecord*>(kept)) {
    FRemembered.Precision = precision;
  } else if (const auto* palette = dynamic_cast<const TPaletteRecord*>(kept)) {
    FRemembered.PaletteCache = palette;
  }
}

std::u16string TWorkbookGlobals::SheetName(int32_t index) const {
  return FBoundSheets.GetItems(static_cast<size_t>(index)).SheetName();
}

TXlsSheetVisible TWorkbookGlobals::SheetVisible(int32_t index) const {
  return FBoundSheets.GetItems(static_cast<size_t>(index)).SheetVisible();
}

uint16_t TWorkbookGlobals::SheetOptionFlags(int32_t index) const {
  return FBoundSheets.GetItems(static_cast<size_t>(index)).OptionFlags();
}

int32_t TWorkbookGlobals::ActiveSheet() const {
  return FRemembered.Window1 != nullptr ? FRemembered.Window1->ActiveSheet() : 0;
}

uint32_t TWorkbookGlobals::ColorPalette(int32_t index) const {
  if (const TPaletteRecord* palette = FRemembered.PaletteCache) {
    const int32_t count = palette->Count();
    if (index < 0 || index >= count) {
      // Example: a PALETTE record with 56 colours accepts 0 to 55, and 56 fails with the range
      // 0-55.
      FailIndexOutOfRange(index, "Palette Color Index", 0, count - 1);
    }
    return palette->GetColor(static_cast<uint16_t>(index));
  }
  if (index < 0 || index >= kDefaultPaletteSize) {
    FailIndexOutOfRange(index, "Palette index", 0, kDefaultPaletteSize - 1);
  }
  return DefaultPalette()[static_cast<size_t>(index)];
}

TZylFormat TWorkbookGlobals::GetFormatList(int32_t index) const {
  if (FXF.Empty()) return {};
  // Example: with 21 XF records, both 21 and -1 fall back to XF 0.
  if (index < 0 || static_cast<size_t>(index) >= FXF.Count()) index = 0;
  return FXF.GetItems(static_cast<size_t>(index)).ZylFormat(FFonts, FFormats, FLocale);
}

std::u16string TWorkbookGlobals::GetFormatString(int32_t index) const {
  if (FXF.Empty()) return {};
  if (index < 0 || static_cast<size_t>(index) >= FXF.Count()) index = 0;
  // Reads only the XF's format id, without building the font, borders and fill that GetFormatList
  // assembles.
  return FFormats.GetFormat(FXF.GetItems(static_cast<size_t>(index)).FormatIndex(), FLocale);
}

}  // namespace tabulon
