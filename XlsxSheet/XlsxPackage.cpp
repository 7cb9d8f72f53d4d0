#include "XlsxSheet/XlsxPackage.h"

#include <algorithm>

#include "Package/InflateAhead.h"
#include "Package/PackageError.h"
#include "Package/PartName.h"
#include "XlsxSheet/MarkupCompatibility.h"
#include "XlsxSheet/SheetDataScanner.h"

namespace tabulon::xlsx {
namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

}  // namespace

TPackageBudgets TPackageBudgets::ForFileSize(uint64_t fileSize) {
  TPackageBudgets b;
  // Deflate expands a byte to at most about 1,032: more than that from an
  // archive this size is a lie or a bomb. The floor lets tiny hand-made
  // packages through; the cap keeps a streamed part's time bounded.
  const uint64_t inflatable = std::max<uint64_t>(fileSize, 1) * 1100;
  b.LargePart = std::clamp<uint64_t>(inflatable, 16 * kMiB, 4096 * kMiB);
  b.SmallPart = std::min<uint64_t>(b.LargePart, 256 * kMiB);
  // What a sheet keeps. A real workbook spends at least a byte of its file
  // on a cell with a value; these allow eight times that, and never less
  // than enough for a large contact list.
  b.Cells = std::max<uint64_t>(fileSize * 8, uint64_t{4} << 20);
  b.TextBytes = std::max<uint64_t>(fileSize * 64, 64 * kMiB);
  b.PictureBytes = std::max<uint64_t>(fileSize * 4, 256 * kMiB);
  return b;
}

TXlsxPackage::TXlsxPackage(const std::string& path)
    : FArchive(TZipArchive::Open(path)), FBudgets(TPackageBudgets::ForFileSize(FArchive->FileSize())) {}

std::optional<std::string> TXlsxPackage::Find(std::string_view part) const {
  const TZipEntry* entry = FArchive->Find(part, true);
  if (!entry) return std::nullopt;
  return entry->Name;
}

std::string TXlsxPackage::Read(std::string_view part, uint64_t budget) const {
  const auto stored = Find(part);
  if (!stored) throw EPackageError("The workbook has no part \"" + std::string(part) + "\": it is damaged.");
  return FArchive->Read(*stored, budget);
}

void TXlsxPackage::Parse(std::string_view part, uint64_t budget, TXmlHandler& handler) const {
  const auto stored = Find(part);
  if (!stored) throw EPackageError("The workbook has no part \"" + std::string(part) + "\": it is damaged.");
  TMarkupCompatibility filter(handler);
  TXmlStream stream(filter, *stored);
  InflateAhead(*FArchive, *stored, budget, [&stream](std::string_view chunk) { stream.Feed(chunk); });
  stream.Feed({}, true);
}

void TXlsxPackage::ParseWorksheet(std::string_view part, uint64_t budget, TWorksheetReader& reader) const {
  const auto stored = Find(part);
  if (!stored) throw EPackageError("The workbook has no part \"" + std::string(part) + "\": it is damaged.");
  TMarkupCompatibility filter(reader);
  TXmlStream stream(filter, *stored);
  TSheetDataScanner scanner(stream, filter, [&reader] { return reader.BetweenRows(); });
  InflateAhead(*FArchive, *stored, budget, [&scanner](std::string_view chunk) { scanner.Feed(chunk); });
  scanner.Finish();
}

TRelationships TXlsxPackage::RelationshipsOf(std::string_view part) const {
  const std::string relsPart = RelationshipsPartOf(part);
  if (!Find(relsPart)) return {};
  return TRelationships::Parse(part, relsPart, Read(relsPart, FBudgets.SmallPart));
}

std::optional<std::string> TXlsxPackage::WorkbookPart() const {
  if (auto part = RelationshipsOf("").PartByType("officeDocument")) {
    if (Find(*part)) return part;
  }
  if (Find("xl/workbook.xml")) return std::string("xl/workbook.xml");
  return std::nullopt;
}

}  // namespace tabulon::xlsx
