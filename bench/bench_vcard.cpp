// What reading and writing vCard text costs. The reader is timed and its
// peak heap measured on about 1 MB of each input that makes the most of a
// byte (empty cards, bare addresses, empty lines, quoted-printable lines
// joined into one, a long photo) and on a file of ordinary contacts; the
// counter peak_per_byte is the peak heap of one read divided by the size
// of the text, so a hostile file of N bytes takes at most that many times N.
// The writer is timed on the same ordinary contacts, and the reader of
// names and UIDs alone (what an export's read-back reads) on every input.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "bench/HeapCounter.h"
#include "vcard/Card.h"
#include "vcard/Errors.h"
#include "vcard/IdentityReader.h"

namespace {

using namespace tabulon;

constexpr size_t kTextSize = 1 << 20;

// `head`, then `piece` repeated up to about kTextSize bytes, then `tail`.
std::string Repeated(const std::string& head, const std::string& piece, const std::string& tail = "") {
  std::string text = head;
  while (text.size() < kTextSize) text += piece;
  return text + tail;
}

std::string EmptyCards() { return Repeated("", "BEGIN:VCARD\n"); }
std::string BareAddresses() { return Repeated("BEGIN:VCARD\n", "ADR:\n"); }
std::string EmptyLines() { return Repeated("BEGIN:VCARD\n", "\n"); }
std::string CommaCategories() { return Repeated("BEGIN:VCARD\nCATEGORIES:", ","); }
// One quoted-printable line that every following line continues.
std::string SoftLineBreaks() {
  return Repeated("BEGIN:VCARD\nADR;ENCODING=QUOTED-PRINTABLE:;;", "=E9=\r\n", "x;;;;\nEND:VCARD\n");
}
std::string LongPhoto() {
  return Repeated("BEGIN:VCARD\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/\r\n", " " + std::string(74, 'A') + "\r\n",
                  "END:VCARD\n");
}

// Contacts as the window writes them, in 3.0.
void AddWindowContacts(TvCard& card, size_t textSize) {
  while (card.SaveToString().size() < textSize) {
    for (int j = 0; j < 100; ++j) {
      TvContact& c = card.vContacts().Add();
      c.SetFirstName(u"Zoé " + std::u16string(1, char16_t(u'A' + j % 26)));
      c.SetLastName(u"Müller");
      c.SetCompany(u"Société Générale");
      c.SetJobTitle(u"Chef de projet");
      c.SetUpdated(44191.86);
      TvPhone& phone = c.PhoneNumbers().Add();
      phone.SetPhoneType({ptCell});
      phone.SetPhoneNumber(u"+33 6 12 34 56 78");
      c.Emails().Add().SetEmailAddress(u"zoe.muller@example.fr");
      TvAddress& a = c.Addresses().Add();
      a.SetStreet(u"12 rue de l'Église");
      a.SetCity(u"Orléans");
      a.SetPostCode(u"45000");
    }
  }
}

std::string WindowContacts() {
  TvCard card;
  AddWindowContacts(card, kTextSize);
  std::ostringstream out;
  card.SaveToStream(out);
  return out.str();
}

void BM_Read(benchmark::State& state, std::string (*make)()) {
  const std::string text = make();
  size_t peak = 0;
  for (auto _ : state) {
    const size_t base = bench::StartPeakHeap();
    TvCard card;
    std::istringstream in(text);
    try {
      card.LoadFromStream(in);
    } catch (const EvCardError& e) {
      state.SkipWithError(e.what());
      return;
    }
    benchmark::DoNotOptimize(card.vContacts().Count());
    peak = bench::PeakHeapSince(base);
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_Read, window_contacts, WindowContacts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, empty_cards, EmptyCards)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, bare_addresses, BareAddresses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, empty_lines, EmptyLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, comma_categories, CommaCategories)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, soft_line_breaks, SoftLineBreaks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, long_photo, LongPhoto)->Unit(benchmark::kMillisecond);

void BM_ReadIdentities(benchmark::State& state, std::string (*make)()) {
  const std::string text = make();
  size_t peak = 0;
  TvIdentityReader reader;
  for (auto _ : state) {
    const size_t base = bench::StartPeakHeap();
    try {
      benchmark::DoNotOptimize(reader.Read(text).size());
    } catch (const EvCardError& e) {
      state.SkipWithError(e.what());
      return;
    }
    peak = bench::PeakHeapSince(base);
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
  state.counters["peak_per_byte"] = static_cast<double>(peak) / static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(BM_ReadIdentities, window_contacts, WindowContacts)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIdentities, empty_cards, EmptyCards)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIdentities, bare_addresses, BareAddresses)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIdentities, empty_lines, EmptyLines)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIdentities, comma_categories, CommaCategories)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIdentities, soft_line_breaks, SoftLineBreaks)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadIdentities, long_photo, LongPhoto)->Unit(benchmark::kMillisecond);

void BM_WriteWindowContacts(benchmark::State& state) {
  TvCard card;
  AddWindowContacts(card, kTextSize);
  size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    card.SaveToStream(out);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["contacts"] = card.vContacts().Count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_WriteWindowContacts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
