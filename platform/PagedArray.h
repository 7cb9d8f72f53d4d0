// A growing array of plain values (characters, small structs) for tables
// that grow to many megabytes one element at a time, such as the texts of a
// grid's cells.
//
// A std::vector or std::basic_string that doubles its block copies every
// element into fresh memory on each growth: the old and the new block are
// resident together, and each page is faulted in again by every copy. This
// array lives in pages of its own instead, and grows by having the system
// remap those pages to a larger range (mremap): nothing is copied, and only
// the pages that hold elements are ever touched, so an array that grows to
// N bytes costs about N bytes of memory and one page fault per page,
// however often it grew. Below 64 KiB an array is an ordinary heap block:
// a page of its own would make a few bytes cost 4 KiB, and a file of many
// small tables cost a hundred times its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Under AddressSanitizer the bytes past the size are marked unaddressable,
// so that a read past the end of an array is caught as it would be in a
// heap block; elsewhere the marks cost nothing.
#include <sanitizer/asan_interface.h>

namespace tabulon {

// The bytes behind a TPagedArray: a size and a page-rounded capacity.
class TPagedBytes {
 public:
  TPagedBytes() = default;
  ~TPagedBytes();
  TPagedBytes(const TPagedBytes& other);
  TPagedBytes& operator=(const TPagedBytes& other);
  TPagedBytes(TPagedBytes&& other) noexcept;
  TPagedBytes& operator=(TPagedBytes&& other) noexcept;

  uint8_t* Data() { return FData; }
  const uint8_t* Data() const { return FData; }
  size_t Size() const { return FSize; }
  // Bytes past the old size read as zero. Throws std::bad_alloc when the
  // system refuses the pages.
  void Resize(size_t size) {
    if (size > FCapacity) Grow(size);
    if (size > FSize) {
      ASAN_UNPOISON_MEMORY_REGION(FData + FSize, size - FSize);
      // Pages never written are zero already; bytes given up by an earlier
      // shrink are not.
      if (FSize < FWritten) ZeroFrom(FSize, size);
    } else if (size < FSize) {
      ASAN_POISON_MEMORY_REGION(FData + size, FSize - size);
    }
    FSize = size;
    if (size > FWritten) FWritten = size;
  }
  // Room for `size` bytes without remapping.
  void Reserve(size_t size);
  // Gives every page back.
  void Release();

 private:
  void Grow(size_t size);
  // Zeroes the bytes from `from` up to `to` that were written before.
  void ZeroFrom(size_t from, size_t to);

  // A new block for `capacity` bytes holding the FSize bytes of the old one,
  // the rest zero.
  void MoveToHeap(size_t capacity);
  void MoveToPages(size_t capacity);
  // Frees the block, keeping the size and the bytes ever exposed.
  void FreeBlock();

  uint8_t* FData = nullptr;
  size_t FSize = 0;
  // Bytes of the block: below kMinPaged a heap block, from it on mapped
  // pages (a whole number of them).
  size_t FCapacity = 0;
  size_t FWritten = 0;  // the largest size so far: the bytes ever exposed
};

template <class T>
class TPagedArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  size_t size() const { return FBytes.Size() / sizeof(T); }
  bool empty() const { return FBytes.Size() == 0; }
  T* data() { return reinterpret_cast<T*>(FBytes.Data()); }
  const T* data() const { return reinterpret_cast<const T*>(FBytes.Data()); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& back() { return data()[size() - 1]; }

  void reserve(size_t count) { FBytes.Reserve(count * sizeof(T)); }
  // New elements are value-initialised (zero bytes).
  void resize(size_t count) { FBytes.Resize(count * sizeof(T)); }
  void pop_back() { resize(size() - 1); }
  // Empties the array and gives its pages back.
  void release() { FBytes.Release(); }

  void push_back(const T& value) {
    const T copy = value;  // `value` may be an element of this array
    resize(size() + 1);
    back() = copy;
  }
  // `values` must not point into this array.
  void append(const T* values, size_t count) {
    const size_t old = size();
    resize(old + count);
    if (count > 0) std::memcpy(data() + old, values, count * sizeof(T));
  }
  // Inserts `value` before position `at` (at most size()).
  void insert(size_t at, const T& value) {
    const size_t old = size();
    if (at == old) return push_back(value);
    const T copy = value;  // `value` may be an element of this array
    resize(old + 1);
    std::memmove(data() + at + 1, data() + at, (old - at) * sizeof(T));
    data()[at] = copy;
  }

 private:
  TPagedBytes FBytes;
};

}  // namespace tabulon
