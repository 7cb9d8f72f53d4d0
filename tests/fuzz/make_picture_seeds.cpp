// Writes the seed inputs of the picture fuzz targets: for
// fuzz_picture_bytes, pictures as the workbook stores them (compressed
// and stored EMF and WMF behind their metafile header, PNG, JPEG, bitmap,
// a PICT of unknown kind as Excel for Mac stores it),
// each behind the byte that names its kind; for fuzz_metafile_child, the
// real metafiles of tests/fixtures/metafiles behind the byte that names
// WMF (0) or EMF (1).
//
//   make_picture_seeds SEEDS_DIR FIXTURES_DIR   (tests/fuzz/make-seeds runs it)
//
// Every picture seed is read as the fuzz target reads it before it is
// written: a seed that fails would stop the fuzzer at its first bytes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "XlsAdapter/PictureBytes.h"
#include "tests/support/EscherBuilder.h"
#include "tests/support/MacPictureBook.h"

namespace {

using namespace tabulon;
using testing::Bytes;

void Write(const std::filesystem::path& file, uint8_t kind, const Bytes& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.put(static_cast<char>(kind));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WritePicture(const std::filesystem::path& dir, const char* name, TXlsImgTypes kind,
                  const Bytes& bytes) {
  PictureFileFromBlip(bytes, kind);  // throws when the seed is refused
  Write(dir / name, kind, bytes);
}

Bytes BitmapFile() {
  const Bytes dib = testing::DibImage(8);
  return testing::Concat({testing::TByteWriter().U8('B').U8('M')
                              .U32(static_cast<uint32_t>(14 + dib.size())).U32(0).U32(14 + 40 + 1024)
                              .Take(),
                          dib});
}

Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_picture_seeds SEEDS_DIR FIXTURES_DIR\n";
    return 2;
  }
  const std::filesystem::path seeds = argv[1];
  const std::filesystem::path fixtures = argv[2];
  try {
    const std::filesystem::path bytes = seeds / "fuzz_picture_bytes";
    const Bytes emf = ReadFile(fixtures / "shapes.emf");
    // The fixture's WMF without its placeable header, as the store keeps it.
    const Bytes wmfFile = ReadFile(fixtures / "shapes.wmf");
    const Bytes wmf(wmfFile.begin() + 22, wmfFile.end());
    WritePicture(bytes, "emf-compressed", xli_Emf, testing::StoredMetafile(emf, true));
    WritePicture(bytes, "emf-stored", xli_Emf, testing::StoredMetafile(emf, false));
    WritePicture(bytes, "wmf-compressed", xli_Wmf, testing::StoredMetafile(wmf, true));
    WritePicture(bytes, "wmf-stored", xli_Wmf, testing::StoredMetafile(wmf, false));
    WritePicture(bytes, "png", xli_Png, testing::PngImage());
    WritePicture(bytes, "jpeg", xli_Jpeg, testing::JpegImage());
    WritePicture(bytes, "bitmap", xli_Bmp, BitmapFile());
    WritePicture(bytes, "pict-unknown", xli_Unknown, testing::MacStoredPict());

    const std::filesystem::path child = seeds / "fuzz_metafile_child";
    for (const char* name : {"shapes", "text"}) {
      Write(child / (std::string(name) + ".wmf"), 0, ReadFile(fixtures / (std::string(name) + ".wmf")));
      Write(child / (std::string(name) + ".emf"), 1, ReadFile(fixtures / (std::string(name) + ".emf")));
    }
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
