// What a picture costs on its way into the grid and onto the screen:
//
//   metafile_svg/wmf, /emf   the window's conversion of the real metafiles
//                            of tests/fixtures/metafiles (shapes.*) to SVG,
//                            child process started, fed, read and reaped
//   cell_picture/emf_2MiB    the import's bytes of a compressed EMF that
//                            inflates to 2 MiB
//   pixel_size/whole_sheet   the pixel size of a picture over the whole
//                            sheet (256 columns, 65,536 rows), from the
//                            sheet's sizes and from a table of them
//   import/whole_sheet_pictures
//                            the window's import of a 1 MB workbook whose
//                            sheet holds nothing but pictures, each over
//                            the whole sheet (the counter: pictures)
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "XlsAdapter/XlsSheetSource.h"
#include "XlsAdapter/ExcelAdapter.h"
#include "app/metafile/MetafileToSvg.h"
#include "gridio/WindowImport.h"
#include "XlsAdapter/PictureBytes.h"
#include "gridio/PicturePlacement.h"
#include "tests/support/BiffBuilder.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/MemoryTemplateStore.h"

namespace {

using namespace tabulon;

std::vector<uint8_t> Fixture(const char* name) {
  std::ifstream in(std::string(TABULON_SOURCE_DIR) + "/tests/fixtures/metafiles/" + name,
                   std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MetafileSvg(benchmark::State& state, const char* file, TCellPictureKind kind) {
  const std::vector<uint8_t> bytes = Fixture(file);
  const TMetafileToSvg converter(MetafileChildNextToProgram());
  size_t svgBytes = 0;
  for (auto _ : state) {
    const std::string svg = converter.Convert(bytes, kind);
    if (svg.empty()) state.SkipWithError("no SVG");
    svgBytes = svg.size();
  }
  state.counters["svg_bytes"] = static_cast<double>(svgBytes);
}
BENCHMARK_CAPTURE(MetafileSvg, wmf, "shapes.wmf", pkWmf)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MetafileSvg, emf, "shapes.emf", pkEmf)->Unit(benchmark::kMillisecond);

void CellPictureEmf(benchmark::State& state) {
  std::vector<uint8_t> emf(size_t{2} << 20);
  for (size_t i = 0; i < emf.size(); ++i) emf[i] = static_cast<uint8_t>(i * 31 / 4096);
  const std::vector<uint8_t> stored = testing::StoredMetafile(emf, true);
  for (auto _ : state) benchmark::DoNotOptimize(PictureFileFromBlip(stored, xli_Emf));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * emf.size()));
}
BENCHMARK(CellPictureEmf)->Name("cell_picture/emf_2MiB")->Unit(benchmark::kMillisecond);

void PixelSizeWholeSheet(benchmark::State& state) {
  const TPictureSheetSizes sizes{[](int32_t) { return 2340; }, [](int32_t) { return 255; }};
  const TPictureAnchor anchor{1, 0, 1, 0, 256, 1023, 65536, 255};
  for (auto _ : state) benchmark::DoNotOptimize(PicturePixelSize(anchor, {256, 65536}, sizes, 100));
}
BENCHMARK(PixelSizeWholeSheet)->Name("pixel_size/whole_sheet")->Unit(benchmark::kMicrosecond);

void PixelSizeWholeSheetFromTable(benchmark::State& state) {
  TSheetSizeTable sizes({[](int32_t) { return 2340; }, [](int32_t) { return 255; }}, {256, 65536});
  const TPictureAnchor anchor{1, 0, 1, 0, 256, 1023, 65536, 255};
  for (auto _ : state) benchmark::DoNotOptimize(PicturePixelSize(anchor, sizes, 100));
}
BENCHMARK(PixelSizeWholeSheetFromTable)->Name("pixel_size/whole_sheet_table")->Unit(benchmark::kMicrosecond);

// A workbook of about 1 MB: one PNG in the store, and a sheet whose drawing
// shows it in as many shapes as fit, each over the whole sheet.
testing::TBiffStream WholeSheetPictures(int32_t& pictures) {
  using namespace testing;
  std::vector<Bytes> shapes;
  for (size_t size = 0; size < (size_t{1} << 20); size += shapes.back().size() + 30) {
    shapes.push_back(PictureShape(1025 + static_cast<uint32_t>(shapes.size()), {PictureProperty(1)},
                                  {.Col1 = 0, .Row1 = 0, .Col2 = 255, .Dx2 = 1023, .Row2 = 65535, .Dy2 = 255}));
  }
  pictures = static_cast<int32_t>(shapes.size());
  TBiffStream s;
  s.Bof(kBofGlobals).BoundSheet(u"Sheet1").Record(0x00EB, DggContainer({Bse(kBlipPng, PngImage())})).Eof();
  s.Bof(kBofWorksheet);
  for (const auto& [id, data] : SheetDrawingRecords(DgContainer(shapes))) s.Record(id, data);
  s.Eof();
  return s;
}

void ImportWholeSheetPictures(benchmark::State& state) {
  const TLocaleSettings settings = UsEnglishLocaleSettings();
  int32_t pictures = 0;
  testing::TMemoryTemplateStore store;
  store.Add("pictures.xls", WholeSheetPictures(pictures));
  TXLSAdapter adapter(settings);
  adapter.SetTemplateStore(&store);
  for (auto _ : state) {
    TCellGrid grid(settings);
    const std::unique_ptr<TGridExcelIO> io = NewWindowXlsIO(grid, XlsSheetOpener(settings, &adapter));
    io->XLSImport("pictures.xls");
    if (grid.CellPicture(1, 1) == nullptr) state.SkipWithError("no cell picture");
  }
  state.counters["pictures"] = pictures;
}
BENCHMARK(ImportWholeSheetPictures)->Name("import/whole_sheet_pictures")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
