// What the layouts of an export cost beside the single file: files per
// second for one card per contact and for split files (each file written
// atomically; one card per contact in batches synced together), and
// the names alone (made safe and unique) for a sheet of 65,535 contacts.
// Runs in a folder of the system's temporary folder, or of $TMPDIR.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/layout/ContactFiles.h"
#include "platform/TextEncoding.h"

namespace {

using namespace tabulon;
namespace fs = std::filesystem;

constexpr int kContacts = 2000;

struct TPerson {
  std::string Bytes;
  std::u16string Name;
  std::u16string Uid;
};

// Ordinary contacts of about 300 bytes; one name in ten repeats an earlier one.
std::vector<TPerson> People(int count) {
  std::vector<TPerson> people;
  for (int i = 0; i < count; ++i) {
    const std::string name = "Person " + std::to_string(i % 10 == 9 ? i - 1 : i) + " M\xC3\xBCller";
    std::string card = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + name + "\r\nN:M\xC3\xBCller;Person;;;\r\n";
    card += "EMAIL;TYPE=INTERNET:person" + std::to_string(i) + "@example.com\r\nTEL;TYPE=CELL:+33 6 12 34 56 78\r\n";
    card += "ADR;TYPE=HOME:;;12 rue de la Paix;Paris;;75002;France\r\nUID:" + std::to_string(i) + "\r\nEND:VCARD\r\n";
    people.push_back({card, FromUtf8(name), FromUtf8(std::to_string(i))});
  }
  return people;
}

fs::path Folder(const char* name) {
  const fs::path folder = fs::temp_directory_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void Export(const fs::path& path, TFileLayout layout, int64_t perFile, const std::vector<TPerson>& people) {
  TContactFiles files(path.string(), layout, perFile);
  for (const TPerson& p : people) files.Add(p.Bytes, p.Name, p.Uid);
  files.Finish();
}

// Contacts per second; files per second is the same for one per contact.
void BM_Layout(benchmark::State& state, TFileLayout layout, int64_t perFile) {
  const std::vector<TPerson> people = People(kContacts);
  const fs::path folder = Folder("bench-contact-files");
  const fs::path path = layout == TFileLayout::PerContact ? folder / "cards" : folder / "contacts.vcf";
  for (auto _ : state) Export(path, layout, perFile, people);  // reruns replace their own files
  state.SetItemsProcessed(state.iterations() * kContacts);
  fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_Layout, single, TFileLayout::Single, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Layout, per_contact, TFileLayout::PerContact, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
// A first export into an empty folder: new files, none replaced.
void BM_FirstExport(benchmark::State& state) {
  const std::vector<TPerson> people = People(kContacts);
  const fs::path folder = Folder("bench-contact-files");
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder / "cards");
    state.ResumeTiming();
    Export(folder / "cards", TFileLayout::PerContact, 0, people);
  }
  state.SetItemsProcessed(state.iterations() * kContacts);
  fs::remove_all(folder);
}
BENCHMARK(BM_FirstExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Layout, split_100, TFileLayout::Split, 100)->Unit(benchmark::kMillisecond)->UseRealTime();

// The names of a sheet of 65,535 contacts, without writing.
void BM_Names(benchmark::State& state) {
  const std::vector<TPerson> people = People(65535);
  for (auto _ : state) {
    TUniqueFileNames names;
    for (const TPerson& p : people) benchmark::DoNotOptimize(names.Next(SafeFileStem(p.Name, p.Uid)));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(people.size()));
}
BENCHMARK(BM_Names)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
