// xls2vcf pictures: lists the pictures of one sheet as the grid import
// reads them through the access layer, one line each, and with --extract
// writes each picture's file as the import makes it (a metafile inflated,
// a WMF behind its placeable header, an image of a kind the import cannot
// read as stored, in a .bin file). A picture that cannot be read gets
// its message on its line; the others are still listed and written. Like
// the import, it reads no more of a sheet's pictures than
// kMaxSheetPictureBytes.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TextSheet/ContentKind.h"
#include "XlsAdapter/PictureBytes.h"
#include "XlsAdapter/PictureMessages.h"
#include "XlsAdapter/XLSFile.h"
#include "XlsAdapter/common/ExcelException.h"
#include "XlsAdapter/common/XlsErrors.h"
#include "app/SheetOpener.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "cli/SheetOption.h"
#include "cli/TextOption.h"
#include "gridio/GridIOMessages.h"
#include "platform/Printf.h"
#include "platform/TextEncoding.h"

namespace tabulon::cli {
namespace {

const char* KindName(TXlsImgTypes kind) {
  switch (kind) {
    case xli_Emf: return "xli_Emf";
    case xli_Wmf: return "xli_Wmf";
    case xli_Jpeg: return "xli_Jpeg";
    case xli_Png: return "xli_Png";
    case xli_Bmp: return "xli_Bmp";
    case xli_Unknown: break;
  }
  return "xli_Unknown";
}

const char* Extension(TSheetPictureKind kind) {
  switch (kind) {
    case TSheetPictureKind::Jpeg: return ".jpg";
    case TSheetPictureKind::Png: return ".png";
    case TSheetPictureKind::Bitmap: return ".bmp";
    case TSheetPictureKind::Emf: return ".emf";
    case TSheetPictureKind::Wmf: return ".wmf";
    case TSheetPictureKind::Unknown: break;
  }
  return ".bin";
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("Cannot write file \"" + path.string() + "\"");
}

// "N<TAB>kind<TAB>Col1,Row1,Col2,Row2<TAB>Dx1,Dy1,Dx2,Dy2<TAB>"name"<TAB>"
// (N from 1, rows and columns from 1, the name as a JSON string).
std::string LineStart(int32_t number, TXlsImgTypes kind, const TPictureAnchor& a,
                      const std::u16string& name) {
  std::string line = std::to_string(number) + '\t' + KindName(kind) + '\t';
  line += std::to_string(a.Col1) + ',' + std::to_string(a.Row1) + ',' + std::to_string(a.Col2) +
          ',' + std::to_string(a.Row2) + '\t';
  line += std::to_string(a.Dx1) + ',' + std::to_string(a.Dy1) + ',' + std::to_string(a.Dx2) + ',' +
          std::to_string(a.Dy2) + '\t';
  AppendJsonString(line, name);
  return line + '\t';
}

// One picture's line; its file written into `extractDir` when given.
// `taken`: the bytes the sheet's pictures have taken so far, as the import
// counts them; past kMaxSheetPictureBytes a picture is not read.
void ListPicture(const TExcelFile& file, int32_t index,
                 const std::optional<std::filesystem::path>& extractDir, size_t& taken) {
  TXlsImgTypes kind = xli_Unknown;
  TPictureAnchor anchor;
  file.GetPicture(-1, index, nullptr, kind, anchor);
  const std::u16string name = file.GetPictureName(-1, index);
  std::vector<uint8_t> bytes;
  std::string tail;
  try {
    if (taken > kMaxSheetPictureBytes) throw EExcelException(PictureMessages::SheetPicturesTooLarge);
    file.GetPicture(-1, index, &bytes, kind, anchor);
    taken += bytes.size() + PictureFileSizeBound(bytes, kind);
    if (taken > kMaxSheetPictureBytes) throw EExcelException(PictureMessages::SheetPicturesTooLarge);
    const TPictureFile picture = PictureFileFromBlip(bytes, kind);
    if (extractDir) {
      WriteFile(*extractDir / ("picture-" + std::to_string(index + 1) + Extension(picture.Kind)),
                picture.Bytes);
    }
    tail = std::to_string(picture.Bytes.size());
  } catch (const EExcelException& e) {
    tail = e.what();
  }
  std::cout << LineStart(index + 1, kind, anchor, name) << tail << '\n';
}

// The number of the (last) sheet named `name` in any letter case, as the
// grid import finds it; fails with the import's message when none is.
int32_t SheetNamed(TXLSFile& file, const std::u16string& name) {
  const std::u16string wanted = UnicodeUpper(name);
  int32_t chosen = 0;
  for (int32_t i = 1; i <= file.SheetCount(); ++i) {
    file.SetActiveSheet(i);
    if (!name.empty() && UnicodeUpper(file.ActiveSheetName()) == wanted) chosen = i;
  }
  if (chosen == 0)
    throw EExcelException(Printf(GridIOMessages::InvalidSheetName, ToUtf8(name).c_str()));
  return chosen;
}

// The folder --extract names, made when missing; none without --extract.
std::optional<std::filesystem::path> ExtractFolder(const std::optional<std::string>& extract) {
  if (!extract) return std::nullopt;
  std::error_code error;
  std::filesystem::create_directories(*extract, error);
  if (error) throw std::runtime_error("Cannot create folder \"" + *extract + "\"");
  return std::filesystem::path(*extract);
}

TXlsImgTypes KindOf(TSheetPictureKind kind) {
  switch (kind) {
    case TSheetPictureKind::Jpeg: return xli_Jpeg;
    case TSheetPictureKind::Png: return xli_Png;
    case TSheetPictureKind::Bitmap: return xli_Bmp;
    case TSheetPictureKind::Emf: return xli_Emf;
    case TSheetPictureKind::Wmf: return xli_Wmf;
    case TSheetPictureKind::Unknown: break;
  }
  return xli_Unknown;
}

// A file that is not an .xls is opened by its content, as the import opens
// it, so that a file of no kind this program reads, a bad text option or a
// sheet the file lacks fails as the import would; its pictures (an
// .xlsx's; text has none) are listed as the sheet source gives them, a
// picture that cannot be read with its message, and no more of them once
// the source says the sheet's pictures took all it allows.
void ListSourcePictures(const std::string& fileName, const TSheetChoice& sheet, const TTextChoice& text,
                        const std::optional<std::string>& extract, const TLocaleSettings& settings) {
  const std::unique_ptr<TSheetSource> source = OpenSheetSource(fileName, settings, text);
  const int32_t count = source->SheetCount();
  int32_t chosen = 0;
  if (sheet.Name) {
    const std::u16string wanted = UnicodeUpper(*sheet.Name);
    for (int32_t i = 1; i <= count; ++i)
      if (UnicodeUpper(source->SheetName(i)) == wanted) chosen = i;
    if (chosen == 0)
      throw EExcelException(Printf(GridIOMessages::InvalidSheetName, ToUtf8(*sheet.Name).c_str()));
  } else {
    if (sheet.Number.value_or(1) > count) FailIndexOutOfRange(*sheet.Number, "ActiveSheet", 1, count);
    chosen = std::max(1, sheet.Number.value_or(1));
  }
  source->SelectSheet(chosen);
  const std::optional<std::filesystem::path> extractDir = ExtractFolder(extract);
  for (int32_t index = 0; index < source->PictureCount(); ++index) {
    std::optional<TSheetPicture> picture;
    std::string failure;
    try {
      picture = source->Picture(index);
      if (!picture) failure = PictureMessages::SheetPicturesTooLarge;
    } catch (const EExcelException& e) {
      failure = e.what();
    }
    const TSheetPictureKind kind = picture ? picture->Kind : TSheetPictureKind::Unknown;
    const TPictureAnchor anchor = picture ? picture->Anchor : TPictureAnchor{};
    std::cout << LineStart(index + 1, KindOf(kind), anchor, u"")
              << (picture ? std::to_string(picture->Bytes.size()) : failure) << '\n';
    if (!picture && failure == PictureMessages::SheetPicturesTooLarge) break;
    if (picture && extractDir)
      WriteFile(*extractDir / ("picture-" + std::to_string(index + 1) + Extension(kind)), picture->Bytes);
  }
}

void RunPictures(const std::string& fileName, const TSheetChoice& sheet, const TTextChoice& text,
                 const std::optional<std::string>& extract, const TLocaleSettings& settings) {
  if (ClassifyFile(fileName) != EContentKind::CompoundDocument) {
    ListSourcePictures(fileName, sheet, text, extract, settings);
    return;
  }
  TXLSFile file(nullptr, settings);
  file.Connect();
  file.OpenFile(fileName);
  // As the grid import chooses a sheet: numbers below 1 mean 1.
  int32_t sheetNumber = sheet.Name ? SheetNamed(file, *sheet.Name) : sheet.Number.value_or(1);
  if (sheetNumber < 1) sheetNumber = 1;
  if (sheetNumber > file.SheetCount())
    FailIndexOutOfRange(sheetNumber, "ActiveSheet", 1, file.SheetCount());
  file.SetActiveSheet(sheetNumber);
  const std::optional<std::filesystem::path> extractDir = ExtractFolder(extract);
  const int32_t count = file.GetPicturesCount(-1);
  size_t taken = 0;
  for (int32_t i = 0; i < count; ++i) ListPicture(file, i, extractDir, taken);
  file.Disconnect();
}

}  // namespace

void AddPicturesCommand(CLI::App& app, const TLocaleSettings& settings) {
  auto* cmd = app.add_subcommand(
      "pictures",
      "List the pictures of a sheet of BOOK.xls, one line each: number (from 1), kind, anchor "
      "Col1,Row1,Col2,Row2 (from 1), offsets Dx1,Dy1,Dx2,Dy2, shape name, byte count (or why "
      "the picture cannot be read)");
  auto fileName = std::make_shared<std::string>();
  auto sheet = std::make_shared<TSheetOption>();
  auto extract = std::make_shared<std::optional<std::string>>();
  auto text = std::make_shared<TTextOption>();
  cmd->add_option("BOOK", *fileName,
                  "the workbook (.xls, .xlsx, .xlsm; delimited text is read too, and has no pictures)")
      ->required();
  AddSheetOption(*cmd, *sheet);
  AddTextOption(*cmd, *text);
  cmd->add_option("--extract", *extract,
                  "write each picture to DIR as picture-N.png, .jpg, .bmp, .emf or .wmf, as the "
                  "import makes it (.bin: an image of another kind, as stored)");
  cmd->callback([fileName, sheet, text, extract, &settings] {
    RunPictures(*fileName, sheet->Choice(), text->Choice(), *extract, settings);
  });
}

}  // namespace tabulon::cli
