// What a picture costs on its way into the grid and onto the screen:
//
//   metafile_svg/wmf, /emf   the window's conversion of the real metafiles
//                            of tests/fixtures/metafiles (shapes.*) to SVG,
//                            child process started, fed, read and reaped
//   cell_picture/emf_2MiB    the import's bytes of a compressed EMF that
//                            inflates to 2 MiB
//   pixel_size/whole_sheet   the pixel size of a picture over the whole
//                            sheet (256 columns, 65,536 rows)
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/metafile/MetafileToSvg.h"
#include "gridio/PictureBytes.h"
#include "gridio/PicturePlacement.h"
#include "tests/support/EscherBuilder.h"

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
  for (auto _ : state) benchmark::DoNotOptimize(PicturePixelSize(anchor, sizes, 100));
}
BENCHMARK(PixelSizeWholeSheet)->Name("pixel_size/whole_sheet")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
