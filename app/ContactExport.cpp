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
#include "app/RowContact.h"
#include "platform/DateTime.h"
#include "platform/NameUuid.h"
#include "vcard/Contact.h"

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
    size_t UidAt;  // where the text of its UUID begins in Bytes
    TUuid Plain;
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
  // `problems`: whether the rows' problems are gathered.
  TBlockEncoder(const TvCard& card, const TFieldPairs& pairs, const TvCardVersion* version,
                TDateTime revision, const TExportSettings& settings, bool problems)
      : FCard(card), FPairs(pairs), FVersion(version), FRevision(revision), FProblems(problems), FUids(pairs),
        FChecker(pairs, settings) {}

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
      contact.SetID(TContactUids::IdText(plain, contact.vCardVersion()));
      const size_t start = block.Bytes.size();
      FEncoder.Append(FCard, contact, block.Bytes);
      block.Rows.push_back({row, UidAt(block.Bytes, start, contact.ID()), plain});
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
// UIDs of repeated rows made and written over the plain ones, the rows'
// problems added to `findings`, progress told; then the block's bytes
// written.
void WriteBlock(TCellGrid& grid, int32_t first, int32_t end, TEncodedBlock& block, TContactUids& uids,
                TvCardFileWriter& out, const TExportProgress& progress, int total, int32_t firstRow,
                TFindingsInOrder* findings) {
  auto next = block.Rows.begin();
  size_t problem = 0;
  size_t key = 0;
  for (int32_t r = first; r < end; ++r) {
    grid.SelectRows(r, 1);
    if (next != block.Rows.end() && next->Row == r) {
      const TUuid uuid = uids.Resolve(next->Plain, grid, r);
      if (uuid != next->Plain) {
        const std::string text = UuidText(uuid);
        block.Bytes.replace(next->UidAt, text.size(), text);
      }
      if (findings) findings->AddRow(grid, r, next->Plain, block, problem, key);
      ++next;
    }
    if (progress) progress(r - firstRow + 1, total);
  }
  out.WriteBytes(block.Bytes);
  if (findings) findings->Findings.Contacts += static_cast<int32_t>(block.Rows.size());
}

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

void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress,
                      std::vector<std::u16string>* reports) {
  if (reports == nullptr) {
    WriteRowContacts(grid, pairs, version, out, progress, TExportSettings{}, nullptr);
    return;
  }
  TExportFindings findings;
  WriteRowContacts(grid, pairs, version, out, progress, TExportSettings{}, &findings);
  for (const TRowProblem& problem : findings.Problems) {
    if (problem.Kind == TRowProblemKind::Date || problem.Kind == TRowProblemKind::Photo)
      reports->push_back(LeftOutLine(problem));
  }
}

void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress, const TExportSettings& settings,
                      TExportFindings* findings) {
  const int32_t rowCount = grid.RowCount();
  const int32_t firstRow = pairs.FirstDataRow();
  const int total = rowCount > firstRow ? rowCount - firstRow : 0;
  TContactUids uids(pairs, total);
  TCellGridUpdate update(grid);
  const TCellGrid& rows = grid;
  const TDateTime revision = NowUtc();
  TBlockEncoder ours(out.Card(), pairs, version, revision, settings, findings != nullptr);
  TBlockEncoder helpers(out.Card(), pairs, version, revision, settings, findings != nullptr);
  std::optional<TFindingsInOrder> inOrder;
  if (findings) inOrder.emplace(TFindingsInOrder{*findings, {}});
  const int32_t contactsBefore = findings ? findings->Contacts : 0;
  TChunkPipeline chunks(rows, firstRow, rowCount, ours, helpers);
  chunks.Run([&](int32_t first, int32_t end, TEncodedBlock& block) {
    WriteBlock(grid, first, end, block, uids, out, progress, total, firstRow, inOrder ? &*inOrder : nullptr);
  });
  if (findings) findings->Skipped += total - (findings->Contacts - contactsBefore);
}

}  // namespace tabulon
