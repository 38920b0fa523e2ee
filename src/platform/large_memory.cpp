// Large tables in anonymous mappings of their own, offered to the kernel for huge pages.
#include "platform/large_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <type_traits>

namespace kav::platform {
namespace {

constexpr std::size_t HUGE_PAGE = std::size_t{2} << 20;

// Zero-filled memory of at least bytes (bytes_mapped), aligned to the huge page and offered to be
// backed by huge pages; nullptr when the system refuses.
void* map_large(std::size_t bytes, std::size_t& bytes_mapped) {
  bytes_mapped = 0;
  if (bytes > SIZE_MAX - 2 * HUGE_PAGE) return nullptr;
  // One huge page more than the table, so that the table can start on a huge page's boundary;
  // the pieces outside it are given back at once.
  const std::size_t length = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  void* raw = mmap(nullptr, length + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  if (aligned > start) munmap(raw, aligned - start);
  const std::uintptr_t end = start + length + HUGE_PAGE;
  if (end > aligned + length) munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
  void* memory = reinterpret_cast<void*>(aligned);
  // Only advice: without huge pages the table has ordinary ones.
  madvise(memory, length, MADV_HUGEPAGE);
  bytes_mapped = length;
  return memory;
}

}  // namespace

template <typename T>
LargeArray<T>::LargeArray(std::size_t count) : count_(count) {
  static_assert(std::is_trivial_v<T>);
  if (count == 0) return;
  if (count > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
  void* memory = map_large(count * sizeof(T), bytes_);
  if (memory == nullptr) throw std::bad_alloc();
  data_ = static_cast<T*>(memory);
}

template <typename T>
std::size_t LargeArray<T>::huge_pages() const {
  return bytes_ / HUGE_PAGE;
}

template <typename T>
void LargeArray<T>::take_huge_page(std::size_t k) {
  // One write a small page, in case the system backs the array with small pages.
  constexpr std::size_t SMALL_PAGE = 4096;
  volatile unsigned char* first = reinterpret_cast<unsigned char*>(data_) + k * HUGE_PAGE;
  for (std::size_t offset = 0; offset < HUGE_PAGE; offset += SMALL_PAGE) first[offset] = 0;
}

template <typename T>
LargeArray<T>::~LargeArray() {
  if (data_ != nullptr) munmap(data_, bytes_);
}

template class LargeArray<double>;

}  // namespace kav::platform
