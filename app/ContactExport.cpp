#include "app/ContactExport.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/ContactUid.h"
#include "app/ExportTarget.h"
#include "app/OutlookCsv.h"
#include "app/ReadBackCheck.h"
#include "app/RowContact.h"
#include "platform/DateTime.h"
#include "platform/NameUuid.h"
#include "vcard/Contact.h"
#include "vcard/Writer.h"

namespace tabulon {
namespace {

// The rows one thread encodes at a time, and how many such chunks may be
// encoded and not yet written: a few hundred kilobytes of text, so the
// export's memory stays that of a few chunks whatever the sheet, and a
// thread that runs ahead of the writing waits rather than grows it.
constexpr int32_t kChunkRows = 256;
constexpr int32_t kChunksAtOnce = 8;

// The contacts of a chunk of rows as the file's bytes, each written with
// the UID of its row's name alone; where a row repeats an earlier one, its
// UID is written over that one, in row order, before the chunk is written.
struct TEncodedBlock {
  struct TRowBytes {
    int32_t Row;
    size_t Start;  // its bytes in Bytes: from Start to End
    size_t End;
    size_t UidAt;  // where the text of its UUID begins in Bytes; npos:
                   // none (a record of Outlook's CSV file)
    TUuid Plain;
    TvCardVersion Version;  // the contact's, which its UID's form follows
    std::u16string Name;    // its formatted name
  };
  std::string Bytes;
  std::vector<TRowBytes> Rows;
  // The problems of the chunk's rows and their e-mails and phones, in row
  // order, when the export is asked for them.
  std::vector<TRowProblem> Problems;
  std::vector<TDuplicateKey> Keys;
};

// Encodes blocks of rows; one per thread. It only reads the grid.
class TBlockEncoder {
 public:
  // `revision`: the REV of every contact, the time the export began (the
  // clock is read once, not once per contact).
  // `problems`: whether the rows' problems are gathered; `settings`: the
  // phone region and the target the rows are checked for.
  // `uidColumn`: the column of the rows' keys, 0 for none. `target`: the
  // address book the contacts are made for; `csv`: written as records of
  // Outlook's CSV file.
  TBlockEncoder(const TvCard& card, const TFieldPairs& pairs, const TvCardVersion* version,
                TDateTime revision, bool problems, int32_t uidColumn, TExportTarget target, bool csv,
                const TExportSettings& settings)
      : FCard(card),
        FPairs(pairs),
        FVersion(version),
        FRevision(revision),
        FProblems(problems),
        FTarget(target),
        FCsv(csv),
        FUids(pairs, 0, uidColumn),
        FChecker(pairs, settings),
        FEncoder(TargetDialect(target)) {}

  void Encode(const TCellGrid& grid, int32_t first, int32_t end, TEncodedBlock& block) {
    block.Bytes.clear();
    block.Rows.clear();
    block.Problems.clear();
    block.Keys.clear();
    for (int32_t row = first; row < end; ++row) {
      if (!RowHasContactData(grid, row, FPairs)) continue;
      // A contact of its own for each row: nothing of one row can reach
      // the next.
      TvContact contact;
      if (FVersion != nullptr) contact.SetvCardVersion(*FVersion);
      contact.SetUpdated(FRevision);
      const TUuid plain = FUids.Plain(grid, row);
      // The UID is made of the cells as the sheet shows them, before any
      // phone is rewritten.
      FillContactFromRow(grid, row, FPairs, contact,
                         TRowFill{&FChecker.Phones(), FProblems ? &block.Problems : nullptr});
      if (FProblems) FChecker.Check(grid, row, contact, block.Problems, block.Keys);
      ShapeContactForTarget(FTarget, contact);
      if (FCsv) {
        const size_t start = block.Bytes.size();
        AppendOutlookCsvRecord(contact, block.Bytes);
        block.Rows.push_back({row, start, block.Bytes.size(), std::string::npos, plain, contact.vCardVersion(),
                              FormattedName(contact)});
        continue;
      }
      contact.SetID(TContactUids::IdText(plain, contact.vCardVersion()));
      const size_t start = block.Bytes.size();
      FEncoder.Append(FCard, contact, block.Bytes);
      block.Rows.push_back({row, start, block.Bytes.size(), UidAt(block.Bytes, start, contact.ID()), plain,
                            contact.vCardVersion(), FormattedName(contact)});
    }
  }

 private:
  // The UID line is short and plain ASCII: never folded nor encoded, the
  // contact's ID is found as it was given on the first line that starts
  // "UID:", its UUID at its end.
  static size_t UidAt(const std::string& bytes, size_t start, const std::u16string& id) {
    constexpr size_t kUuidLength = 36;
    const size_t line = bytes.find("\nUID:", start);
    const size_t at = line + 5 + id.size() - kUuidLength;
    if (line == std::string::npos || id.size() < kUuidLength || at + kUuidLength > bytes.size() ||
        !std::equal(id.end() - kUuidLength, id.end(), bytes.begin() + static_cast<ptrdiff_t>(at),
                    [](char16_t c, char b) { return c == static_cast<unsigned char>(b); })) {
      throw std::logic_error("A contact was written without its UID");
    }
    return at;
  }

  const TvCard& FCard;
  const TFieldPairs& FPairs;
  const TvCardVersion* FVersion;
  const TDateTime FRevision;
  const bool FProblems;
  const TExportTarget FTarget;
  const bool FCsv;
  TContactUids FUids;
  TRowChecker FChecker;  // its phone checker serves this thread alone
  TvContactEncoder FEncoder;
};

// What the writing thread adds to the rows' problems: the rows that repeat
// earlier ones, found in row order.
struct TFindingsInOrder {
  TExportFindings& Findings;
  TDuplicateFinder Duplicates;

  // The problems of the block's row `row` (given the plain UID), then its
  // duplicates, put in column order; `problem` and `key` move past them.
  void AddRow(const TCellGrid& grid, int32_t row, const TUuid& plain, TEncodedBlock& block, size_t& problem,
              size_t& key) {
    std::vector<TRowProblem>& all = Findings.Problems;
    const size_t start = all.size();
    for (; problem < block.Problems.size() && block.Problems[problem].Row == row; ++problem)
      all.push_back(std::move(block.Problems[problem]));
    const size_t firstKey = key;
    while (key < block.Keys.size() && block.Keys[key].Row == row) ++key;
    const size_t found = all.size();
    Duplicates.Add(grid, row, plain, std::span(block.Keys).subspan(firstKey, key - firstKey), all);
    if (all.size() != found)
      std::stable_sort(all.begin() + static_cast<ptrdiff_t>(start), all.end(),
                       [](const TRowProblem& a, const TRowProblem& b) { return a.Column < b.Column; });
  }
};

// On the calling thread, in row order: each row of the block selected, the
// UIDs of repeated rows made and written over the plain ones, each contact
// handed to `out`, the rows' problems added to `findings`, progress told.
void WriteBlock(TCellGrid& grid, int32_t first, int32_t end, TEncodedBlock& block, TContactUids& uids,
                TContactSink& out, const TExportProgress& progress, int total, int32_t firstRow,
                TFindingsInOrder* findings) {
  auto next = block.Rows.begin();
  size_t problem = 0;
  size_t key = 0;
  std::u16string uid;  // each contact's in turn, in one buffer
  for (int32_t r = first; r < end; ++r) {
    grid.SelectRows(r, 1);
    if (next != block.Rows.end() && next->Row == r) {
      const TUuid uuid = uids.Resolve(next->Plain, grid, r);
      const bool card = next->UidAt != std::string::npos;
      if (uuid != next->Plain && card) {
        const std::string text = UuidText(uuid);
        block.Bytes.replace(next->UidAt, text.size(), text);
      }
      const std::string_view bytes(block.Bytes.data() + next->Start, next->End - next->Start);
      if (findings) findings->AddRow(grid, r, next->Plain, block, problem, key);
      uid.clear();
      if (card) TContactUids::AppendIdText(uid, uuid, next->Version);
      out.Add(r, bytes, next->Name, uid);
      ++next;
    }
    if (progress) progress(r - firstRow + 1, total);
  }
  out.ChunkEnd();
  if (findings) findings->Findings.Contacts += static_cast<int32_t>(block.Rows.size());
}

// One file's writer as a sink: the bytes alone.
class TFileWriterSink final : public TContactSink {
 public:
  explicit TFileWriterSink(TvCardFileWriter& out) : FOut(out) {}
  void Add(int32_t, std::string_view bytes, std::u16string_view, std::u16string_view) override {
    FOut.WriteBytes(bytes);
  }

 private:
  TvCardFileWriter& FOut;
};

// A function of the contacts' bytes as a sink.
class TBytesSink final : public TContactSink {
 public:
  explicit TBytesSink(const TContactBytesSink& sink) : FSink(sink) {}
  void Add(int32_t, std::string_view bytes, std::u16string_view, std::u16string_view) override { FSink(bytes); }

 private:
  const TContactBytesSink& FSink;
};

// The export's files as a sink: each contact is told to the check, then
// written; each chunk's bytes are read back once written.
class TCheckedFilesSink final : public TContactSink {
 public:
  TCheckedFilesSink(TContactFiles& files, TReadBackCheck& check) : FFiles(files), FCheck(check) {}
  void Add(int32_t row, std::string_view bytes, std::u16string_view name, std::u16string_view uid) override {
    FCheck.Expect(row, name, uid);
    FFiles.Add(bytes, name, uid);
  }
  void ChunkEnd() override { FFiles.ReadBack(); }

 private:
  TContactFiles& FFiles;
  TReadBackCheck& FCheck;
};

// The chunks of an export, from their encoding on two threads to their
// writing in row order. Chunk c is encoded into slot c % kChunksAtOnce; it
// is handed out only once the chunk that used that slot before is written.
// The helper thread only encodes; the calling thread writes each chunk as
// soon as it is ready and encodes while the next one is not: on a busy
// machine where the helper gets no processor, the caller does it all
// rather than wait for more than the chunk the helper holds.
class TChunkPipeline {
 public:
  // The data rows are `firstRow` to `rowCount` - 1.
  TChunkPipeline(const TCellGrid& grid, int32_t firstRow, int32_t rowCount, TBlockEncoder& ours,
                 TBlockEncoder& helpers)
      : FGrid(grid),
        FFirstRow(firstRow),
        FRowCount(rowCount),
        FCount(rowCount > firstRow ? (rowCount - firstRow + kChunkRows - 1) / kChunkRows : 0),
        FOurs(ours),
        FHelpers(helpers) {
    if (FCount > 1) FHelper = std::thread([this] { RunHelper(); });
  }

  // Stops the helper after the chunk it holds, when the caller leaves
  // early (an exception), and waits for it.
  ~TChunkPipeline() {
    if (!FHelper.joinable()) return;
    {
      std::lock_guard lock(FMutex);
      FStopped = true;
    }
    FChanged.notify_all();
    FHelper.join();
  }

  TChunkPipeline(const TChunkPipeline&) = delete;
  TChunkPipeline& operator=(const TChunkPipeline&) = delete;

  // On the calling thread: `write` is given each chunk in row order, its
  // first row, its end and its bytes. An exception of the helper's is
  // thrown here.
  template <typename TWrite>
  void Run(TWrite&& write) {
    std::unique_lock lock(FMutex);
    while (FWritten < FCount) {
      if (FHelperError) std::rethrow_exception(FHelperError);
      const int32_t c = FWritten;
      if (FReady[Slot(c)]) {
        FReady[Slot(c)] = false;
        lock.unlock();
        write(First(c), End(c), FBlocks[Slot(c)]);
        lock.lock();
        ++FWritten;
        FChanged.notify_all();
      } else if (CanHandOut()) {
        Encode(FOurs, lock);
      } else {
        FChanged.wait(lock);
      }
    }
  }

 private:
  static size_t Slot(int32_t chunk) { return static_cast<size_t>(chunk % kChunksAtOnce); }
  int32_t First(int32_t chunk) const { return FFirstRow + chunk * kChunkRows; }
  int32_t End(int32_t chunk) const { return std::min(First(chunk) + kChunkRows, FRowCount); }
  bool CanHandOut() const { return FNext < FCount && FNext < FWritten + kChunksAtOnce; }

  // With the lock held: takes the next chunk, encodes it without the lock.
  void Encode(TBlockEncoder& encoder, std::unique_lock<std::mutex>& lock) {
    const int32_t c = FNext++;
    lock.unlock();
    encoder.Encode(FGrid, First(c), End(c), FBlocks[Slot(c)]);
    lock.lock();
    FReady[Slot(c)] = true;
    FChanged.notify_all();
  }

  void RunHelper() {
    std::unique_lock lock(FMutex);
    try {
      for (;;) {
        FChanged.wait(lock, [this] { return FStopped || FNext >= FCount || CanHandOut(); });
        if (FStopped || FNext >= FCount) return;
        Encode(FHelpers, lock);
      }
    } catch (...) {
      if (!lock.owns_lock()) lock.lock();
      FHelperError = std::current_exception();
      FChanged.notify_all();
    }
  }

  const TCellGrid& FGrid;
  const int32_t FFirstRow;
  const int32_t FRowCount;
  const int32_t FCount;  // chunks in all
  TBlockEncoder& FOurs;
  TBlockEncoder& FHelpers;
  std::array<TEncodedBlock, kChunksAtOnce> FBlocks;

  // Guarded by FMutex.
  std::mutex FMutex;
  std::condition_variable FChanged;
  int32_t FNext = 0;     // the next chunk to hand out
  int32_t FWritten = 0;  // chunks written
  std::array<bool, kChunksAtOnce> FReady{};
  bool FStopped = false;
  std::exception_ptr FHelperError;

  std::thread FHelper;  // last: started once the rest is made
};


}  // namespace

bool AnyRowHasContactData(const TCellGrid& grid, const TFieldPairs& pairs) {
  for (int32_t r = pairs.FirstDataRow(); r < grid.RowCount(); ++r) {
    if (RowHasContactData(grid, r, pairs)) return true;
  }
  return false;
}

void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCard& card,
                      const TRowExportOptions& options, TContactSink& out) {
  const int32_t rowCount = grid.RowCount();
  const int32_t firstRow = pairs.FirstDataRow();
  const int total = rowCount > firstRow ? rowCount - firstRow : 0;
  TContactUids uids(pairs, total, options.UidColumn);
  TCellGridUpdate update(grid);
  const TCellGrid& rows = grid;
  const TDateTime revision = NowUtc();
  // The rows' problems are gathered when the caller asks for them, or for
  // the dates and photos the contacts leave out (Reports), which are some
  // of them.
  TExportFindings asked;
  TExportFindings* findings = options.Findings ? options.Findings : options.Reports ? &asked : nullptr;
  const size_t problemsBefore = findings ? findings->Problems.size() : 0;
  const int32_t contactsBefore = findings ? findings->Contacts : 0;
  TExportSettings checked;
  checked.Target = options.Target;
  checked.PhoneRegion = options.PhoneRegion;
  checked.UidColumn = options.UidColumn;
  const bool problems = findings != nullptr;
  TBlockEncoder ours(card, pairs, options.Version, revision, problems, options.UidColumn, options.Target,
                     options.OutlookCsv, checked);
  TBlockEncoder helpers(card, pairs, options.Version, revision, problems, options.UidColumn, options.Target,
                        options.OutlookCsv, checked);
  std::optional<TFindingsInOrder> inOrder;
  if (findings) inOrder.emplace(TFindingsInOrder{*findings, {}});
  TChunkPipeline chunks(rows, firstRow, rowCount, ours, helpers);
  chunks.Run([&](int32_t first, int32_t end, TEncodedBlock& block) {
    WriteBlock(grid, first, end, block, uids, out, options.Progress, total, firstRow, inOrder ? &*inOrder : nullptr);
  });
  if (!findings) return;
  findings->Skipped += total - (findings->Contacts - contactsBefore);
  if (options.Reports) {
    for (size_t i = problemsBefore; i < findings->Problems.size(); ++i) {
      const TRowProblem& problem = findings->Problems[i];
      if (problem.Kind == TRowProblemKind::Date || problem.Kind == TRowProblemKind::Photo)
        options.Reports->push_back(LeftOutLine(problem));
    }
  }
}

namespace {

// The settings every export takes alike: the target and the phones' region.
void TakeTarget(TRowExportOptions& options, const TExportSettings& settings) {
  options.Target = settings.Target;
  options.PhoneRegion = settings.PhoneRegion;
}

// Into one file's writer, Outlook's CSV header first when that is the file.
void WriteIntoFile(TCellGrid& grid, const TFieldPairs& pairs, TvCardFileWriter& out,
                   const TRowExportOptions& options) {
  if (options.OutlookCsv) {
    std::string header;
    AppendOutlookCsvHeader(header);
    out.WriteBytes(header);
  }
  TFileWriterSink sink(out);
  WriteRowContacts(grid, pairs, out.Card(), options, sink);
}

}  // namespace

void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress,
                      std::vector<std::u16string>* reports, const TExportSettings& settings) {
  TRowExportOptions options;
  options.Version = version;
  options.Progress = progress;
  options.Reports = reports;
  TakeTarget(options, settings);
  options.OutlookCsv = WritesOutlookCsv(settings);
  WriteIntoFile(grid, pairs, out, options);
}

TContactFilesResult ExportContactFiles(TCellGrid& grid, const TFieldPairs& pairs, const TvCard& card,
                                       const std::string& path, const TExportSettings& settings,
                                       TRowExportOptions options, const std::function<bool()>& mayPlace) {
  options.UidColumn = settings.UidColumn;
  TakeTarget(options, settings);
  if (WritesOutlookCsv(settings)) {
    if (const std::string problem = ExportTargetLayoutProblem(settings); !problem.empty())
      throw std::invalid_argument(problem);
    TvCardFileWriter out(card, path);
    TRowExportOptions csv = options;
    csv.OutlookCsv = true;
    WriteIntoFile(grid, pairs, out, csv);
    if (mayPlace && !mayPlace()) return {};
    out.Commit();
    TContactFilesResult result;
    result.Files.push_back({path, {}});
    return result;
  }
  TContactFiles files(path, settings.Layout, settings.ContactsPerFile);
  TReadBackCheck check;
  files.SetCheck(&check);
  TCheckedFilesSink sink(files, check);
  WriteRowContacts(grid, pairs, card, options, sink);
  if (mayPlace && !mayPlace()) return {};
  return files.Finish();
}

void HandRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCard& card,
                     const TExportSettings& settings, TRowExportOptions options, const TContactBytesSink& sink) {
  options.UidColumn = settings.UidColumn;
  TakeTarget(options, settings);
  options.OutlookCsv = false;
  TBytesSink bytes(sink);
  WriteRowContacts(grid, pairs, card, options, bytes);
}

void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress, const TExportSettings& settings,
                      TExportFindings* findings) {
  TRowExportOptions options;
  options.Version = version;
  options.Progress = progress;
  options.UidColumn = settings.UidColumn;
  TakeTarget(options, settings);
  options.OutlookCsv = WritesOutlookCsv(settings);
  options.Findings = findings;
  WriteIntoFile(grid, pairs, out, options);
}

}  // namespace tabulon
