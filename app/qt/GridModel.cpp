/*
 * Serves the grid table to Qt's views straight from the TCellGrid, with nothing copied per cell.
 * data answers each role from the grid: the cell's text, or column letters and row numbers where
 * row 0 or column 0 is empty; then bold and a tint for the header row, and colours and alignment
 * from the cell's style before the row's. Pictures are decoded only when the view asks for one and
 * are kept per cell in FPictures until Refresh resets the model. SetHeaderRow signals only the old
 * and the new header rows, so only those repaint.
 */
#include "app/qt/GridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QSvgRenderer>

namespace tabulon {
namespace {

// Colours are laid out 0x00BBGGRR.
QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// Null for every other kind, which sends Draw on to the metafile path or to the placeholder for
// unknown kinds.
const char* ImageFormat(TCellPictureKind kind) {
  switch (kind) {
    case pkJpeg: return "JPEG";
    case pkPng: return "PNG";
    case pkBitmap: return "BMP";
    default: return nullptr;  // metafiles: drawn from SVG; unknown kinds: none
  }
}

// A size from a file is checked before it sizes a bitmap.
constexpr int64_t kMaxPixels = 16 << 20;

// What shows where a picture's bytes can't be drawn: a grey frame crossed
// from corner to corner.
QPixmap Placeholder(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(QColor(0xF2, 0xF2, 0xF2));
  QPainter painter(&pixmap);
  painter.setPen(QColor(0xA0, 0xA0, 0xA0));
  // One pixel short of the size, so a one-pixel pen's right and bottom lines fall on the pixmap's
  // last column and row.
  const QRect frame(0, 0, size.width() - 1, size.height() - 1);
  painter.drawRect(frame);
  painter.drawLine(frame.topLeft(), frame.bottomRight());
  painter.drawLine(frame.bottomLeft(), frame.topRight());
  return pixmap;
}

// Row 0 and column 0 on the button face; the header row tinted.
const QColor kFixedFace(0xEC, 0xEC, 0xEC);
const QColor kHeaderTint(0xDD, 0xE8, 0xF6);

}  // namespace

// Bijective base 26. For col 28: (28-1)%26 gives 'B' and n becomes 1, then (1-1)%26 gives 'A',
// prepended, so "AB". Zero or negative never enters the loop and gives "".
QString ColumnLetters(int col) {
  QString letters;
  for (int n = col; n > 0; n = (n - 1) / 26) letters.prepend(QChar(u'A' + (n - 1) % 26));
  return letters;
}

TGridModel::TGridModel(const TCellGrid& grid, TMetafileToSvg metafiles, QObject* parent)
    : QAbstractTableModel(parent), FGrid(grid), FMetafiles(std::move(metafiles)) {}

void TGridModel::SetHeaderRow(int row) {
  // Emitting nothing for an unchanged row spares the views a repaint.
  if (row == FHeaderRow) return;
  const int before = FHeaderRow;
  FHeaderRow = row;
  const int last = columnCount() - 1;
  // Both rows repaint, the old one losing its bold and tint. A row outside the grid (e.g. -1) or a
  // grid with no columns signals nothing.
  for (const int changed : {before, row}) {
    if (changed >= 0 && changed < rowCount() && last >= 0) emit dataChanged(index(changed, 0), index(changed, last));
  }
}

int TGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FGrid.RowCount(); }

int TGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FGrid.ColCount();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column(), row = index.row();
  switch (role) {
    case Qt::DisplayRole: {
      // Grid text wins. Otherwise cell (3,0) shows "C", (0,5) shows "5", and (0,0) stays blank.
      const std::u16string_view text = FGrid.Cells(col, row);
      if (!text.empty()) return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
      if (row == 0 && col > 0) return ColumnLetters(col);
      if (col == 0 && row > 0) return QString::number(row);
      return {};
    }
    case Qt::FontRole: {
      // Column 0 is left out, so a row number never turns bold.
      if (row != FHeaderRow || col == 0) return {};
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    case Qt::ForegroundRole: {
      const TCellStyle& style = FGrid.CellStyle(col, row);
      // Black counts as unset here, so a row's font colour shows through a cell whose colour is
      // black.
      if (style.FontColor != kBlack) return QBrush(ToQColor(style.FontColor));
      if (const auto rowColor = FGrid.RowStyle(row).FontColor) return QBrush(ToQColor(*rowColor));
      return {};
    }
    case Qt::BackgroundRole: {
      // The cell's colour comes first, then the row's, then the fixed face, then the header tint.
      // A coloured cell in the header row keeps its own colour.
      if (const auto color = FGrid.CellStyle(col, row).Color) return QBrush(ToQColor(*color));
      if (const auto color = FGrid.RowStyle(row).Color) return QBrush(ToQColor(*color));
      if (row == 0 || col == 0) return QBrush(kFixedFace);
      if (row == FHeaderRow) return QBrush(kHeaderTint);
      return {};
    }
    case Qt::TextAlignmentRole: {
      const Qt::Alignment vertical = Qt::AlignVCenter;
      // Only the letters and numbers made up above are centred. Text the grid itself holds in row
      // 0 or column 0 follows its style.
      if ((row == 0 || col == 0) && FGrid.Cells(col, row).empty())
        return QVariant::fromValue(Qt::AlignHCenter | vertical);
      switch (FGrid.CellStyle(col, row).Alignment) {
        case caCenter: return QVariant::fromValue(Qt::AlignHCenter | vertical);
        case caRight: return QVariant::fromValue(Qt::AlignRight | vertical);
        default: return QVariant::fromValue(Qt::AlignLeft | vertical);
      }
    }
    default: return {};
  }
}

QPixmap TGridModel::Picture(int col, int row) const {
  const TCellPicture* picture = FGrid.CellPicture(col, row);
  if (!picture) return {};
  // Row in the high 32 bits, col in the low. The cast to quint32 keeps a negative col from
  // spilling into the row bits.
  const quint64 key = (static_cast<quint64>(row) << 32) | static_cast<quint32>(col);
  const auto cached = FPictures.constFind(key);
  if (cached != FPictures.constEnd()) return *cached;
  const QPixmap pixmap = Draw(*picture);
  // Null pixmaps and placeholders are cached too, so a failed decode or metafile conversion is not
  // retried until Refresh.
  FPictures.insert(key, pixmap);
  return pixmap;
}

QPixmap TGridModel::Draw(const TCellPicture& picture) const {
  const QSize size(picture.Width, picture.Height);
  // Multiplied in 64 bits so large sizes cannot overflow int. 4096 × 4096 is exactly 16,777,216
  // and still passes, since only a larger product is refused.
  if (size.isEmpty() || int64_t{picture.Width} * picture.Height > kMaxPixels) return {};
  const auto* bytes = picture.Bytes.data();
  const auto length = static_cast<uint>(picture.Bytes.size());
  if (const char* format = ImageFormat(picture.Kind)) {
    QPixmap image;
    if (!image.loadFromData(bytes, length, format)) return Placeholder(size);
    // Stretched to the cell's stated size; the aspect ratio is not kept.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  // An image of a kind nothing here reads shows that a picture is there.
  if (picture.Kind == pkUnknown) return Placeholder(size);
  // The metafile readers run in a child process (app/metafile/): an empty
  // answer is a metafile they could not draw.
  const std::string svg = FMetafiles.Convert(picture.Bytes, picture.Kind);
  // Wraps svg's bytes without copying; svg lives until the function returns.
  QSvgRenderer renderer(QByteArray::fromRawData(svg.data(), static_cast<qsizetype>(svg.size())));
  if (svg.empty() || !renderer.isValid()) return Placeholder(size);
  QPixmap drawn(size);
  // Transparent, so the parts the SVG leaves unpainted show the cell underneath.
  drawn.fill(Qt::transparent);
  QPainter painter(&drawn);
  renderer.render(&painter);
  return drawn;
}

void TGridModel::Refresh() {
  // The cache is cleared between begin and end, so no view can fetch a stale picture for a cell
  // that now holds other content.
  beginResetModel();
  FPictures.clear();
  endResetModel();
}

}  // namespace tabulon
