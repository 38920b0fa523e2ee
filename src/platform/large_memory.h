// Memory for the large tables of one computation (the clustering's criteria of every pair):
// zero-filled pages of their own, which the system may back with huge pages. A page of memory
// first written costs a fault, and a table of tens of megabytes takes thousands of them; a huge
// page takes one for 2 MB, and the table is given back whole as quickly.
#pragma once

#include <cstddef>

namespace kav::platform {

// count zero values of T (a trivial type), aligned to the huge page (none and no memory for 0).
// Throws std::bad_alloc when the memory cannot be had, as a vector does.
template <typename T>
class LargeArray {
 public:
  explicit LargeArray(std::size_t count);
  ~LargeArray();
  LargeArray(const LargeArray&) = delete;
  LargeArray& operator=(const LargeArray&) = delete;

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return count_; }
  T& operator[](std::size_t k) { return data_[k]; }
  const T& operator[](std::size_t k) const { return data_[k]; }

  // The number of huge pages the array takes, and the first write to each page of huge page k
  // (its values stay zero): the system supplies a page at its first write, and threads that
  // write their own pages of a new table first get them side by side instead of in turn.
  std::size_t huge_pages() const;
  void take_huge_page(std::size_t k);

 private:
  T* data_ = nullptr;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;  // of the mapping
};

}  // namespace kav::platform
