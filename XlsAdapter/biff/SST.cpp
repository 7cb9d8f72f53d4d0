#include "XlsAdapter/biff/SST.h"

#include <algorithm>
#include <cstring>

#include "XlsAdapter/biff/ContinuedReader.h"
#include "XlsAdapter/biff/ExcelString.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "platform/LittleEndian.h"

namespace tabulon {

void TSST::Load(const TBaseRecord& aSSTRecord) {
  const TBaseRecord* record = &aSSTRecord;
  uint32_t pos = 0;
  uint8_t counts[8];
  ReadContinuedBytes(record, pos, counts, sizeof counts);
  const uint32_t count = GetU32(counts + 4);
  // Room for what the chain can hold, so that the arena is not copied as it
  // grows: each string takes at least 3 bytes of the chain (count and option
  // byte) and its entry 12 more than the string.
  size_t chainBytes = 0;
  for (const TBaseRecord* r = &aSSTRecord; r != nullptr; r = r->Continue()) {
    chainBytes += r->DataSize();
  }
  const size_t strings = std::min<size_t>(count, chainBytes / 3);
  FBuffer.reserve(FBuffer.size() + chainBytes + strings * kEntryHeaderSize);
  FList.reserve(FList.size() + strings);
  FSorted = false;
  TExcelString text;
  for (uint32_t i = 0; i < count; ++i) {
    text.Read(2, record, pos);
    const uint32_t entry = UsedSize();
    const uint64_t end = uint64_t{entry} + kEntryHeaderSize + text.TotalSize();
    // Entries are addressed by 32-bit offsets: an arena past 4 GB (a file of
    // about 1 GB of empty strings) could not be addressed.
    if (end > UINT32_MAX) FailRecordsInvalid();
    FBuffer.resize(end, 0);
    text.CopyToPtr(FBuffer.data() + entry + kEntryHeaderSize);
    FList.push_back(entry);
  }
}

void TSST::Clear() {
  // Counted references are by list position: they reach their entries
  // before the list goes.
  ApplyCountedRefs();
  FList.clear();
  FSorted = false;
  FSizes.clear();
}

uint16_t TSST::RefCount(uint32_t entry) const { return GetU16(GetEntry(entry)); }

void TSST::AddRef(uint32_t entry) {
  const uint16_t count = RefCount(entry);
  if (count < 0xFFFF) SetU16(FBuffer.data() + entry, count + 1);
}

void TSST::CountRef(size_t index) {
  if (FCounted.size() < FList.size()) FCounted.resize(FList.size());
  ++FCounted[index];
}

void TSST::ApplyCountedRefs() {
  for (size_t i = 0; i < FCounted.size(); ++i) {
    if (FCounted[i] == 0) continue;
    const uint32_t entry = FList[i];
    // The same as as many AddRef: a count stops at 0xFFFF.
    const uint32_t count = std::min<uint32_t>(uint32_t{RefCount(entry)} + FCounted[i], 0xFFFF);
    SetU16(FBuffer.data() + entry, static_cast<uint16_t>(count));
  }
  FCounted.clear();
}

void TSST::Release(uint32_t entry) {
  const uint16_t count = RefCount(entry);
  if (count > 0 && count < 0xFFFF) SetU16(FBuffer.data() + entry, count - 1);
}

TSST::TEntryLayout TSST::Layout(uint32_t entry) const {
  const uint8_t* p = GetEntry(entry);
  TEntryLayout layout{};
  layout.Count = GetU16(p + 12);
  layout.Options = p[14];
  layout.CharsOfs = 15;
  uint32_t farEast = 0;
  if ((layout.Options & TExcelString::kRichText) != 0) {
    layout.Runs = GetU16(p + layout.CharsOfs);
    layout.CharsOfs += 2;
  }
  if ((layout.Options & TExcelString::kFarEast) != 0) {
    farEast = GetU32(p + layout.CharsOfs);
    layout.CharsOfs += 4;
  }
  const uint32_t charSize = (layout.Options & TExcelString::kWide) != 0 ? 2 : 1;
  layout.Size = layout.CharsOfs + layout.Count * charSize + 4u * layout.Runs + farEast;
  return layout;
}

std::u16string TSST::GetString(uint32_t entry) const {
  const TEntryLayout layout = Layout(entry);
  const uint8_t* chars = GetEntry(entry) + layout.CharsOfs;
  std::u16string text(layout.Count, u'\0');
  // Two loops rather than a test per character: each is a plain widening
  // or copying loop that the compiler vectorises.
  if ((layout.Options & TExcelString::kWide) != 0) {
    for (uint16_t i = 0; i < layout.Count; ++i) text[i] = GetU16(chars + 2 * i);
  } else {
    for (uint16_t i = 0; i < layout.Count; ++i) text[i] = chars[i];
  }
  return text;
}

TRichString TSST::GetRichString(uint32_t entry) const {
  const TEntryLayout layout = Layout(entry);
  TRichString rich{GetString(entry), {}};
  if ((layout.Options & TExcelString::kRichText) != 0) {
    const uint32_t charSize = (layout.Options & TExcelString::kWide) != 0 ? 2 : 1;
    const uint8_t* runs = GetEntry(entry) + layout.CharsOfs + layout.Count * charSize;
    rich.RTFRuns = DecodeRTFRuns(runs, layout.Runs);
  }
  return rich;
}

uint32_t TSST::EntrySize(uint32_t entry) const {
  const auto it =
      std::ranges::lower_bound(FSizes, entry, {}, &std::pair<uint32_t, uint32_t>::first);
  if (it != FSizes.end() && it->first == entry) return it->second;
  return Layout(entry).Size;
}

int TSST::Compare(uint32_t a, uint32_t b) const {
  const uint32_t sizeA = EntrySize(a);
  const uint32_t sizeB = EntrySize(b);
  if (sizeA != sizeB) return sizeA < sizeB ? -1 : 1;
  const int order = std::memcmp(GetEntry(a) + kEntryHeaderSize, GetEntry(b) + kEntryHeaderSize,
                                sizeA - kEntryHeaderSize);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void TSST::Sort() {
  FSizes.clear();
  FSizes.reserve(FList.size());
  for (const uint32_t entry : FList) FSizes.emplace_back(entry, Layout(entry).Size);
  // The sizes in the order of the list, then by offset for later searches.
  std::sort(FSizes.begin(), FSizes.end(), [this](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    return std::memcmp(GetEntry(a.first) + kEntryHeaderSize, GetEntry(b.first) + kEntryHeaderSize,
                       a.second - kEntryHeaderSize) < 0;
  });
  for (size_t i = 0; i < FSizes.size(); ++i) FList[i] = FSizes[i].first;
  std::ranges::sort(FSizes);
  FSorted = true;
}

bool TSST::Find(uint32_t entry, size_t& index) const {
  size_t lo = 0;
  size_t hi = FList.size();
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (Compare(FList[mid], entry) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  index = lo;
  return lo < FList.size() && Compare(FList[lo], entry) == 0;
}

}  // namespace tabulon
