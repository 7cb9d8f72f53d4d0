/*
 * Keeps one prepared format per XF index, built from GetFormatList on its first request; date and
 * time detection runs only when GetWithDateTime first asks for that index.
 */
#include "XlsAdapter/XlsSheetFormats.h"

namespace tabulon {
namespace {

constexpr int32_t kXFNumbers = 65536;

}  // namespace

TXlsSheetFormat& TXlsSheetFormats::Find(int32_t xf) {
  std::unique_ptr<TXlsSheetFormat>* slot;
  if (0 <= xf && xf < kXFNumbers) {
    if (static_cast<size_t>(xf) >= FByIndex.size()) FByIndex.resize(static_cast<size_t>(xf) + 1);
    slot = &FByIndex[static_cast<size_t>(xf)];
  } else {
    slot = &FOthers[xf];
  }
  // Built once per index, so later calls return the same object, and references handed out stay
  // valid when the vector grows.
  if (!*slot) *slot = std::make_unique<TXlsSheetFormat>(FFile.GetFormatList(xf));
  return **slot;
}

const TXlsSheetFormat& TXlsSheetFormats::Get(int32_t xf) { return Find(xf); }

const TXlsSheetFormat& TXlsSheetFormats::GetWithDateTime(int32_t xf) {
  TXlsSheetFormat& format = Find(xf);
  if (!format.DateTimeKnown) {
    XlsFormatHasDateTime(format.Zyl.Format, format.HasDate, format.HasTime, FSettings);
    format.DateTimeKnown = true;
  }
  return format;
}

}  // namespace tabulon
