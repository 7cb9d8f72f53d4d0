/*
 * Replaces the global new and delete with malloc and free and counts live bytes by
 * malloc_usable_size, which can exceed the size asked for. A compare-and-swap loop raises the
 * peak. StartPeakHeap sets the peak back to the live count, and PeakHeapSince subtracts that base.
 */
#include "bench/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

void Count(void* p) {
  const size_t live = gLive += malloc_usable_size(p);
  size_t peak = gPeak.load();
  // A failed exchange reloads peak; the loop ends once peak is at least live.
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
}

}  // namespace

void* operator new(size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  Count(p);
  return p;
}

// The pair above allocates with malloc, so free is the matching release.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  gLive -= malloc_usable_size(p);
  std::free(p);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace tabulon::bench {

size_t StartPeakHeap() {
  const size_t base = gLive.load();
  gPeak = base;
  return base;
}

size_t PeakHeapSince(size_t base) { return gPeak.load() - base; }

}  // namespace tabulon::bench
