#include "platform/PagedArray.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace tabulon {
namespace {

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

size_t RoundUpToPages(size_t bytes) {
  const size_t page = PageSize();
  if (bytes > SIZE_MAX - page) throw std::bad_alloc();
  return (bytes + page - 1) / page * page;
}

// Arrays this large grow to many megabytes (a sheet's texts): backed by
// huge pages where the system offers them, they take one fault per 2 MiB
// instead of one per page. Advice only: without huge pages nothing changes.
constexpr size_t kHugeRegion = size_t{4} << 20;
// Arrays smaller than this are heap blocks (PagedArray.h).
constexpr size_t kMinPaged = size_t{64} << 10;

}  // namespace

TPagedBytes::~TPagedBytes() { Release(); }

TPagedBytes::TPagedBytes(const TPagedBytes& other) {
  Resize(other.FSize);
  if (FSize > 0) std::memcpy(FData, other.FData, FSize);
}

TPagedBytes& TPagedBytes::operator=(const TPagedBytes& other) {
  if (this != &other) {
    TPagedBytes copy(other);
    *this = std::move(copy);
  }
  return *this;
}

TPagedBytes::TPagedBytes(TPagedBytes&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)),
      FSize(std::exchange(other.FSize, 0)),
      FCapacity(std::exchange(other.FCapacity, 0)),
      FWritten(std::exchange(other.FWritten, 0)) {}

TPagedBytes& TPagedBytes::operator=(TPagedBytes&& other) noexcept {
  if (this != &other) {
    Release();
    FData = std::exchange(other.FData, nullptr);
    FSize = std::exchange(other.FSize, 0);
    FCapacity = std::exchange(other.FCapacity, 0);
    FWritten = std::exchange(other.FWritten, 0);
  }
  return *this;
}

void TPagedBytes::Reserve(size_t size) {
  if (size <= FCapacity) return;
  if (size < kMinPaged) {
    MoveToHeap(size);
  } else {
    MoveToPages(RoundUpToPages(size));
  }
}

void TPagedBytes::MoveToHeap(size_t capacity) {
  auto* block = static_cast<uint8_t*>(std::malloc(capacity));
  if (block == nullptr) throw std::bad_alloc();
  // Never-written bytes read as zero, as in fresh pages.
  if (FSize > 0) std::memcpy(block, FData, FSize);
  std::memset(block + FSize, 0, capacity - FSize);
  FreeBlock();
  FData = block;
  FCapacity = capacity;
  ASAN_POISON_MEMORY_REGION(FData + FSize, FCapacity - FSize);
}

void TPagedBytes::MoveToPages(size_t capacity) {
  void* pages = nullptr;
  if (FData != nullptr && FCapacity >= kMinPaged) {
    // The marks of the old range must not outlive its mapping.
    ASAN_UNPOISON_MEMORY_REGION(FData, FCapacity);
    pages = mremap(FData, FCapacity, capacity, MREMAP_MAYMOVE);
    if (pages == MAP_FAILED) {
      ASAN_POISON_MEMORY_REGION(FData + FSize, FCapacity - FSize);
      throw std::bad_alloc();
    }
  } else {
    pages = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    if (FSize > 0) std::memcpy(pages, FData, FSize);
    FreeBlock();
  }
  if (capacity >= kHugeRegion) madvise(pages, capacity, MADV_HUGEPAGE);
  FData = static_cast<uint8_t*>(pages);
  FCapacity = capacity;
  ASAN_POISON_MEMORY_REGION(FData + FSize, FCapacity - FSize);
}

void TPagedBytes::Grow(size_t size) {
  // Doubling keeps the number of remaps logarithmic; the pages beyond the
  // size are never touched, so they cost address space only.
  Reserve(std::max(size, FCapacity > SIZE_MAX / 2 ? size : FCapacity * 2));
}

void TPagedBytes::ZeroFrom(size_t from, size_t to) {
  const size_t end = std::min(to, FWritten);
  if (end > from) std::memset(FData + from, 0, end - from);
}

void TPagedBytes::Release() {
  FreeBlock();
  FSize = 0;
  FWritten = 0;
}

void TPagedBytes::FreeBlock() {
  if (FData == nullptr) return;
  // The marks must not outlive the block.
  ASAN_UNPOISON_MEMORY_REGION(FData, FCapacity);
  if (FCapacity < kMinPaged) {
    std::free(FData);
  } else {
    munmap(FData, FCapacity);
  }
  FData = nullptr;
  FCapacity = 0;
}

}  // namespace tabulon
