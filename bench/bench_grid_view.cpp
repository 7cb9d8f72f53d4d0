// What the window's grid view costs over the tallest grid: a grid of
// ROWS x 10 short texts (default 1,048,576 rows), shown in the view, its
// first paint, 200 repainted scroll steps from top to bottom, and the same
// again when every row has a height of its own (a sheet whose rows were all
// sized). Prints the time and the resident memory each step took; compare
// with ROWS = 65536 to see how the view grows with the rows.
//
//   bench_grid_view [ROWS]
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/qt/GridView.h"
#include "gridio/CellGrid.h"

namespace {

using namespace tabulon;

double Seconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e9; }

// The program's resident memory in MiB (VmRSS).
double ResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  double kib = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> kib;
      return kib / 1024;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

void Fill(TCellGrid& grid, int32_t rows) {
  TCellGridUpdate update(grid);
  grid.SetRowCount(rows + 1);
  grid.SetColCount(11);
  for (int32_t row = 1; row <= rows; ++row) {
    for (int32_t col = 1; col <= 10; ++col) {
      char digits[32];
      char16_t text[32];
      const int n = std::snprintf(digits, sizeof digits, "R%dC%d", row, col);
      for (int i = 0; i < n; ++i) text[i] = static_cast<char16_t>(digits[i]);
      grid.SetCells(col, row, std::u16string_view(text, static_cast<size_t>(n)));
    }
  }
}

// Shows the grid, paints it and scrolls it from top to bottom.
void ShowAndScroll(TGridView& view, const char* what) {
  QElapsedTimer timer;
  timer.start();
  view.viewport()->repaint();
  const double paint = Seconds(timer);
  timer.restart();
  QScrollBar* bar = view.verticalScrollBar();
  constexpr int kSteps = 200;
  for (int i = 0; i <= kSteps; ++i) {
    bar->setValue(static_cast<int>(static_cast<int64_t>(bar->maximum()) * i / kSteps));
    view.viewport()->repaint();
  }
  std::printf("%-28s paint %.3f s  scroll %.3f s (%d repaints)  resident %.1f MiB\n", what, paint,
              Seconds(timer), kSteps + 1, ResidentMiB());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each step shows as it ends
  const int32_t rows = argc > 1 ? std::atoi(argv[1]) : kMaxSheetRows;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TCellGrid grid(UsEnglishLocaleSettings());
  const double start = ResidentMiB();

  QElapsedTimer timer;
  timer.start();
  Fill(grid, rows);
  std::printf("rows %d  fill %.3f s  resident %.1f MiB (grid %.1f MiB)\n", grid.RowCount(), Seconds(timer),
              ResidentMiB(), ResidentMiB() - start);

  const double beforeView = ResidentMiB();
  timer.restart();
  auto view = std::make_unique<TGridView>(grid);
  view->resize(761, 359);
  view->show();
  QApplication::processEvents();
  std::printf("view made and shown %.3f s  view took %.1f MiB\n", Seconds(timer), ResidentMiB() - beforeView);
  ShowAndScroll(*view, "default row heights:");

  // Every row sized: the view gives each a size of its own.
  timer.restart();
  {
    TCellGridUpdate update(grid);
    for (int32_t row = 1; row < grid.RowCount(); ++row) grid.SetRowHeights(row, 20 + row % 3);
  }
  QApplication::processEvents();
  int64_t expected = grid.RowHeights(0);
  for (int32_t row = 1; row < grid.RowCount(); ++row) expected += 20 + row % 3;
  std::printf("every row sized: layout %.3f s  rows' height %d px (sizes add up to %lld)\n", Seconds(timer),
              view->verticalHeader()->length(), static_cast<long long>(expected));
  ShowAndScroll(*view, "own row heights:");
  return 0;
}
