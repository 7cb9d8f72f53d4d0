#include "XlsAdapter/ole2/Ole2File.h"

#include <algorithm>
#include <cstring>

#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "XlsAdapter/common/XlsMessages.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"

namespace tabulon {
namespace {

TOle2Directory ReadRoot(const TOle2Header& header, TSectorBuffer& buffer) {
  buffer.Load(header.sectDirStart());
  return TOle2Directory(buffer.Data(), 0);
}

}  // namespace

TOle2File::TOle2File(TByteSource& aStream)
    : FSource(aStream),
      FHeader(aStream),
      FSectorBuffer(FHeader, aStream),
      FFAT(FHeader, FSectorBuffer, aStream),
      FMiniFAT(FHeader, FFAT, FSectorBuffer),
      FRoot(ReadRoot(FHeader, FSectorBuffer)) {}

std::unique_ptr<TOle2Directory> TOle2File::FindDir(std::u16string_view dirName) {
  // The first entry of the name in directory order wins, whatever its type
  // and wherever it sits in the storage tree (the root takes part), and the
  // sibling tree is never walked: a stored file whose directory holds the
  // name twice (a "Workbook" in an embedded storage too) must keep opening
  // on the same stream.
  const std::u16string wanted = AsciiUpper(dirName);
  TVisitedSectors visited(FHeader.SectorCount());
  for (uint32_t sect = FHeader.sectDirStart(); sect != kEndOfChain;
       sect = FFAT.GetNextSector(sect)) {
    visited.Visit(sect);
    FSectorBuffer.Load(sect);
    const std::vector<uint8_t>& data = FSectorBuffer.Data();
    for (uint32_t pos = 0; pos + TOle2Directory::EntrySize <= data.size();
         pos += TOle2Directory::EntrySize) {
      if (AsciiUpper(TOle2Directory::GetName(data, pos)) == wanted) {
        return std::make_unique<TOle2Directory>(data, pos);
      }
    }
  }
  return nullptr;
}

void TOle2File::SelectStream(std::u16string_view streamName) {
  FDir.reset();
  FStreamPos = 0;
  FRun.clear();
  FRunStart = 0;
  FDir = FindDir(streamName);
  if (!FDir) FailFileInvalid();
  FChain.Reset(InMiniStream() ? FMiniFAT.Count() : FFAT.Count());
}

void TOle2File::CheckLeft(size_t count) const {
  const int64_t end = FStreamPos + static_cast<int64_t>(count);
  if (FDir->ulSize() < end) {
    throw EExcelException(
        Printf(XlsMessages::EndOfStream, static_cast<int>(end - FDir->ulSize())));
  }
}

void TOle2File::ReadMem(void* buffer, size_t count) {
  if (count == 0 || !FDir) return;
  CheckLeft(count);
  uint8_t* dest = static_cast<uint8_t*>(buffer);
  if (InMiniStream()) {
    ReadMiniStream(dest, count);
  } else {
    ReadSectors(dest, count);
  }
}

std::span<const uint8_t> TOle2File::ReadSpan(size_t count, std::vector<uint8_t>& scratch) {
  if (count > 0 && FDir && !InMiniStream()) {
    CheckLeft(count);
    if (RunBytesAtPosition() == 0) LoadRun();
    if (RunBytesAtPosition() >= count) {
      const uint8_t* start = FRun.data() + (FStreamPos - FRunStart);
      TakeRunBytes(count);
      return {start, count};
    }
  }
  scratch.resize(FDir ? count : 0);
  ReadMem(scratch.data(), scratch.size());
  return scratch;
}

void TOle2File::ReadMiniStream(uint8_t* dest, size_t count) {
  const uint32_t miniSize = FHeader.MiniSectorSize();
  const uint32_t perSector = FHeader.SectorSize() / miniSize;
  uint64_t chainIndex = static_cast<uint64_t>(FStreamPos) / miniSize;
  uint32_t mini = FMiniFAT.FindSector(FDir->SectStart(), static_cast<uint32_t>(chainIndex));
  size_t done = 0;
  while (true) {
    FChain.Enter(chainIndex, mini);
    FSectorBuffer.Load(MiniStreamSector(mini / perSector));
    const uint32_t origin = (mini % perSector) * miniSize;
    const size_t n = FSectorBuffer.ReadMem(dest + done, origin + FStreamPos % miniSize,
                                           count - done, origin + miniSize);
    FStreamPos += static_cast<int64_t>(n);
    done += n;
    if (done >= count) return;
    mini = FMiniFAT.GetNextSector(mini);
    ++chainIndex;
  }
}

uint32_t TOle2File::MiniStreamSector(uint32_t index) {
  if (!FMiniStreamVisited) {
    FMiniStreamVisited = std::make_unique<TVisitedSectors>(FHeader.SectorCount());
    FMiniStreamVisited->Visit(FRoot.SectStart());
    FMiniStreamSectors.push_back(FRoot.SectStart());
  }
  while (FMiniStreamSectors.size() <= index) {
    const uint32_t next = FFAT.GetNextSector(FMiniStreamSectors.back());
    FMiniStreamVisited->Visit(next);
    FMiniStreamSectors.push_back(next);
  }
  return FMiniStreamSectors[index];
}

void TOle2File::ReadSectors(uint8_t* dest, size_t count) {
  size_t done = 0;
  while (done < count) {
    if (RunBytesAtPosition() == 0) LoadRun();
    const size_t n = std::min(RunBytesAtPosition(), count - done);
    std::memcpy(dest + done, FRun.data() + (FStreamPos - FRunStart), n);
    TakeRunBytes(n);
    done += n;
  }
}

size_t TOle2File::RunBytesAtPosition() const {
  const int64_t end = FRunStart + static_cast<int64_t>(FRun.size());
  return FStreamPos >= FRunStart && FStreamPos < end ? static_cast<size_t>(end - FStreamPos) : 0;
}

void TOle2File::TakeRunBytes(size_t n) {
  // A sector counts as read (and a chain that comes back to it fails) when
  // a read reaches it, not when the run that holds it is loaded.
  // Every record read passes here: shifts, not divisions (a sector's size
  // is a power of two), and nothing more when the read stays within
  // sectors already entered, as most records do.
  const int32_t shift = FHeader.uSectorShift();
  const uint64_t lastIndex = (static_cast<uint64_t>(FStreamPos) + n - 1) >> shift;
  if (!FChain.Entered(lastIndex)) {
    const uint64_t firstIndex = static_cast<uint64_t>(FRunStart) >> shift;
    const uint64_t firstRead = static_cast<uint64_t>(FStreamPos) >> shift;
    for (uint64_t index = firstRead; index <= lastIndex; ++index) {
      FChain.Enter(index, FRunFirstSector + static_cast<uint32_t>(index - firstIndex));
    }
  }
  FStreamPos += static_cast<int64_t>(n);
}

void TOle2File::LoadRun() {
  FRun.clear();
  const uint32_t sectorSize = FHeader.SectorSize();
  const uint64_t chainIndex = static_cast<uint64_t>(FStreamPos) / sectorSize;
  const uint32_t first = FFAT.FindSector(FDir->SectStart(), static_cast<uint32_t>(chainIndex));
  // A sector wholly beyond the end of the file: a cut-off file must not
  // read as a shorter workbook.
  if (first >= FHeader.SectorCount()) FailRecordsInvalid();
  const uint64_t streamSectors =
      (static_cast<uint64_t>(FDir->ulSize()) + sectorSize - 1) / sectorSize;
  const uint64_t maxSectors = kMaxRunBytes / sectorSize;
  uint32_t last = first;
  uint64_t sectors = 1;
  // The run ends where the chain leaves the next sector on disk, and before
  // any table entry the stream does not need is looked at.
  while (sectors < maxSectors && chainIndex + sectors < streamSectors && last < FFAT.Count()) {
    const uint32_t next = FFAT.GetNextSector(last);
    if (next != last + 1 || next >= FHeader.SectorCount()) break;
    last = next;
    ++sectors;
  }
  FRun.resize(sectors * sectorSize);
  FSource.Seek(FHeader.SectToStPos(first));
  const size_t got = FSource.Read(FRun.data(), FRun.size());
  // A last sector cut short reads with its missing bytes as zeros.
  std::fill(FRun.begin() + static_cast<std::ptrdiff_t>(got), FRun.end(), 0);
  FRunStart = static_cast<int64_t>(chainIndex * sectorSize);
  FRunFirstSector = first;
}

void TOle2File::TChainTracker::Reset(size_t tableSize) {
  FVisited = std::make_unique<TVisitedSectors>(tableSize);
  FLastIndex = -1;
}

void TOle2File::TChainTracker::Enter(uint64_t chainIndex, uint32_t sect) {
  // Reads only move forward, so a chain position is entered once, in order.
  if (static_cast<int64_t>(chainIndex) <= FLastIndex) return;
  FVisited->Visit(sect);
  FLastIndex = static_cast<int64_t>(chainIndex);
}

}  // namespace tabulon
