// The ZIP layer must take any bytes without crashing, hanging or reading
// past a budget: the archive is opened from a file holding the input, its
// entries listed, found by name in both cases, and each one read and
// streamed with a small budget.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Package/PackageError.h"
#include "Package/ZipArchive.h"

namespace {

// One file per fuzzing process, rewritten for each input.
const std::string& InputPath() {
  static const std::string path = "/tmp/fuzz_zip-" + std::to_string(getpid()) + ".zip";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tabulon;
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (!file) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  constexpr uint64_t kBudget = 1 << 20;
  try {
    const auto archive = TZipArchive::Open(InputPath());
    for (const TZipEntry& entry : archive->Entries()) {
      if (archive->Find(entry.Name) == nullptr) std::abort();  // listed but not found
      try {
        archive->Find(entry.Name, true);
        const std::string bytes = archive->Read(entry.Name, kBudget);
        if (bytes.size() > kBudget || bytes.size() != entry.Size) std::abort();
        uint64_t streamed = 0;
        archive->Stream(entry.Name, kBudget, [&](std::string_view chunk) { streamed += chunk.size(); });
        if (streamed != bytes.size()) std::abort();
      } catch (const EPackageError&) {
      }
    }
  } catch (const EPackageError&) {
  }
  return 0;
}
