#include "app/WindowXlsIO.h"

#include <stdexcept>

namespace tabulon {
namespace {

// Stands in until the grid import is merged.
class TNoImport : public TWorkbookImport {
 public:
  void XLSImport(const std::string&) override { throw std::runtime_error("No grid import yet"); }
  void SetOnProgress(TImportProgress) override {}
};

}  // namespace

std::unique_ptr<TWorkbookImport> MakeWindowImport(TCellGrid&, const TLocaleSettings&) {
  return std::make_unique<TNoImport>();
}

}  // namespace tabulon
