/*
 * Reads the workbook part as an XML stream into a TWorkbookPart through a handler that acts only
 * on SpreadsheetML elements. Each sheet element adds its name and relationship id in document
 * order, workbookPr sets the date system and the first workbookView sets the active tab. End tags
 * and text carry nothing this part needs.
 */
#include "XlsxSheet/WorkbookPart.h"

#include "Package/PackageError.h"
#include "XlsxSheet/XlsxNames.h"
#include "XlsxSheet/XmlPart.h"

namespace tabulon::xlsx {
namespace {

// More sheets than any writer makes (Excel stops far below): a workbook
// part listing more is refused rather than read.
constexpr size_t kMaxSheets = 65535;

class TWorkbookHandler : public TXmlHandler {
 public:
  TWorkbookHandler(TWorkbookPart& out, const std::string& part) : FOut(out), FPart(part) {}
  void StartElement(const TXmlName& name, const TXmlAttribute* attributes, size_t count) override {
    if (!IsSheetMl(name.Namespace)) return;
    if (name.Local == "sheet") {
      const auto id = RelationshipAttribute(attributes, count, "id");
      const auto sheetName = Attribute(attributes, count, "name");
      // The check runs before the push, so 65,535 sheets are read and the next one throws.
      if (FOut.Sheets.size() >= kMaxSheets)
        throw EPackageError("The part \"" + FPart + "\" lists more sheets than a workbook holds.");
      // A missing name or id becomes an empty string rather than skipping the sheet, so each sheet
      // keeps its position in file order.
      FOut.Sheets.push_back(TWorkbookSheet{std::string(sheetName.value_or("")), std::string(id.value_or(""))});
    } else if (name.Local == "workbookPr") {
      if (const auto v = Attribute(attributes, count, "date1904")) FOut.Date1904 = ParseBoolean(*v).value_or(false);
    } else if (name.Local == "workbookView" && !FSeenView) {
      FSeenView = true;
      if (const auto v = Attribute(attributes, count, "activeTab")) FOut.ActiveTab = ParseInteger(*v).value_or(0);
    }
  }
  void EndElement(const TXmlName&) override {}
  void Text(std::string_view) override {}

 private:
  TWorkbookPart& FOut;
  const std::string& FPart;
  bool FSeenView = false;
};

}  // namespace

TWorkbookPart TWorkbookPart::Parse(const std::string& partName, std::string_view xml) {
  TWorkbookPart part;
  TWorkbookHandler handler(part, partName);
  ParseXmlPart(handler, partName, xml);
  return part;
}

}  // namespace tabulon::xlsx
