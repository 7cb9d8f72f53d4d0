#include "app/ContactExport.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ContactUid.h"
#include "app/RowContact.h"
#include "platform/DateTime.h"
#include "platform/NameUuid.h"
#include "vcard/Contact.h"

namespace tabulon {
namespace {

// The rows encoded at a time, by whichever thread is free; and how many
// such chunks are encoded before they are written: a few hundred
// kilobytes of text, so the export's memory stays that of a few blocks
// whatever the sheet.
constexpr int32_t kChunkRows = 128;
constexpr int32_t kChunksAtOnce = 32;

// The contacts of a chunk of rows as the file's bytes, each written with
// the UID of its row's name alone; where a row repeats an earlier one, its
// UID is written over that one, in row order, before the block is written.
struct TEncodedBlock {
  struct TRowBytes {
    int32_t Row;
    size_t UidAt;  // where the text of its UUID begins in Bytes
    TUuid Plain;
  };
  std::string Bytes;
  std::vector<TRowBytes> Rows;
};

// Encodes blocks of rows; one per thread. It only reads the grid.
class TBlockEncoder {
 public:
  // `revision`: the REV of every contact, the time the export began (the
  // clock is read once, not once per contact).
  TBlockEncoder(const TvCard& card, const TFieldPairs& pairs, const TvCardVersion* version,
                TDateTime revision)
      : FCard(card), FPairs(pairs), FVersion(version), FRevision(revision), FUids(pairs) {}

  void Encode(const TCellGrid& grid, int32_t first, int32_t end, TEncodedBlock& block) {
    block.Bytes.clear();
    block.Rows.clear();
    for (int32_t row = first; row < end; ++row) {
      if (!RowHasContactData(grid, row, FPairs)) continue;
      // A contact of its own for each row: nothing of one row can reach
      // the next.
      TvContact contact;
      if (FVersion != nullptr) contact.SetvCardVersion(*FVersion);
      contact.SetUpdated(FRevision);
      const TUuid plain = FUids.Plain(grid, row);
      FillContactFromRow(grid, row, FPairs, contact);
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
  TContactUids FUids;
  TvContactEncoder FEncoder;
};

// On the calling thread, in row order: each row of the block selected, the
// UIDs of repeated rows made and written over the plain ones, progress told;
// then the block's bytes written.
void WriteBlock(TCellGrid& grid, int32_t first, int32_t end, TEncodedBlock& block, TContactUids& uids,
                TvCardFileWriter& out, const TExportProgress& progress, int total) {
  auto next = block.Rows.begin();
  for (int32_t r = first; r < end; ++r) {
    grid.SelectRows(r, 1);
    if (next != block.Rows.end() && next->Row == r) {
      const TUuid uuid = uids.Resolve(next->Plain, grid, r);
      if (uuid != next->Plain) {
        const std::string text = UuidText(uuid);
        block.Bytes.replace(next->UidAt, text.size(), text);
      }
      ++next;
    }
    if (progress) progress(r - 1, total);
  }
  out.WriteBytes(block.Bytes);
}

}  // namespace

bool AnyRowHasContactData(const TCellGrid& grid, const TFieldPairs& pairs) {
  for (int32_t r = 2; r < grid.RowCount(); ++r) {
    if (RowHasContactData(grid, r, pairs)) return true;
  }
  return false;
}

void WriteRowContacts(TCellGrid& grid, const TFieldPairs& pairs, const TvCardVersion* version,
                      TvCardFileWriter& out, const TExportProgress& progress) {
  const int32_t rowCount = grid.RowCount();
  const int total = rowCount > 2 ? rowCount - 2 : 0;
  TContactUids uids(pairs, total);
  TCellGridUpdate update(grid);
  const TCellGrid& rows = grid;
  // This thread and a helper take chunks of rows in turn until none is
  // left: on a busy machine where the helper gets no processor, this
  // thread does it all rather than wait. The chunks are then written here,
  // in order.
  const TDateTime revision = NowUtc();
  TBlockEncoder ours(out.Card(), pairs, version, revision);
  TBlockEncoder helpers(out.Card(), pairs, version, revision);
  std::vector<TEncodedBlock> chunks(kChunksAtOnce);
  for (int32_t start = 2; start < rowCount;) {
    const int32_t end = start + std::min(rowCount - start, kChunkRows * kChunksAtOnce);
    const int32_t count = (end - start + kChunkRows - 1) / kChunkRows;
    const auto chunkEnd = [&](int32_t c) { return start + std::min((c + 1) * kChunkRows, end - start); };
    std::atomic<int32_t> next{0};
    const auto encode = [&](TBlockEncoder& encoder) {
      for (int32_t c; (c = next.fetch_add(1)) < count;) {
        encoder.Encode(rows, start + c * kChunkRows, chunkEnd(c), chunks[static_cast<size_t>(c)]);
      }
    };
    std::future<void> helper;
    if (count > 1) helper = std::async(std::launch::async, [&] { encode(helpers); });
    try {
      encode(ours);
    } catch (...) {
      next = count;  // the helper stops after its chunk; the future waits for it
      throw;
    }
    if (helper.valid()) helper.get();
    for (int32_t c = 0; c < count; ++c) {
      WriteBlock(grid, start + c * kChunkRows, chunkEnd(c), chunks[static_cast<size_t>(c)], uids, out,
                 progress, total);
    }
    start = end;
  }
}

}  // namespace tabulon
