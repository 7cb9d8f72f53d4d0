#include "app/qt/GridModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace tabulon {
namespace {

// Colours are laid out 0x00BBGGRR.
QColor ToQColor(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

const char* ImageFormat(TCellPictureKind kind) {
  switch (kind) {
    case pkJpeg: return "JPEG";
    case pkPng: return "PNG";
    case pkBitmap: return "BMP";
    default: return nullptr;  // metafiles: no reader here
  }
}

}  // namespace

TGridModel::TGridModel(const TCellGrid& grid, QObject* parent) : QAbstractTableModel(parent), FGrid(grid) {}

int TGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FGrid.RowCount(); }

int TGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : FGrid.ColCount();
}

QVariant TGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column(), row = index.row();
  switch (role) {
    case Qt::DisplayRole: {
      const std::u16string_view text = FGrid.Cells(col, row);
      if (text.empty()) return {};
      return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::ForegroundRole: {
      const TCellStyle& style = FGrid.CellStyle(col, row);
      if (style.FontColor != kBlack) return QBrush(ToQColor(style.FontColor));
      if (const auto rowColor = FGrid.RowStyle(row).FontColor) return QBrush(ToQColor(*rowColor));
      return {};
    }
    case Qt::BackgroundRole: {
      if (const auto color = FGrid.CellStyle(col, row).Color) return QBrush(ToQColor(*color));
      if (const auto color = FGrid.RowStyle(row).Color) return QBrush(ToQColor(*color));
      return {};
    }
    case Qt::TextAlignmentRole: {
      const Qt::Alignment vertical = Qt::AlignVCenter;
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
  const quint64 key = (static_cast<quint64>(row) << 32) | static_cast<quint32>(col);
  const auto cached = FPictures.constFind(key);
  if (cached != FPictures.constEnd()) return *cached;
  QPixmap pixmap;
  if (const char* format = ImageFormat(picture->Kind)) {
    pixmap.loadFromData(picture->Bytes.data(), static_cast<uint>(picture->Bytes.size()), format);
    // A size from a file is checked before it sizes a bitmap.
    constexpr int64_t kMaxPixels = 16 << 20;
    const int64_t pixels = int64_t{picture->Width} * picture->Height;
    if (pixels > kMaxPixels) pixmap = QPixmap();
    if (!pixmap.isNull() && pixels > 0) {
      pixmap = pixmap.scaled(picture->Width, picture->Height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
  }
  FPictures.insert(key, pixmap);
  return pixmap;
}

void TGridModel::Refresh() {
  beginResetModel();
  FPictures.clear();
  endResetModel();
}

}  // namespace tabulon
