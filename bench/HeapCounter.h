// Counts the bytes the program holds on the heap, for benchmarks that
// report the peak heap an operation takes. Linking HeapCounter.cpp replaces
// the global operator new and delete of the program.
#pragma once

#include <cstddef>

namespace tabulon::bench {

// Starts a measurement: the peak is set back to what is held now, which is
// returned as the base to subtract.
size_t StartPeakHeap();

// The most bytes held since StartPeakHeap, less its base.
size_t PeakHeapSince(size_t base);

}  // namespace tabulon::bench
