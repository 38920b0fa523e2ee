/*
 * Checks the image in the order in which its parts can be relied on: the identification bytes, the
 * header, the program header table, then what the segments and the section table claim. Each step
 * proves the range or layout that the next one reads. The furthest end claimed is gathered in
 * needed, and the image is cut short when it is smaller than that.
 */
#include "platform/window/shared_object_check.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace kav::platform {
namespace {

using Header = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);
using SectionHeader = ElfW(Shdr);

constexpr unsigned char NATIVE_CLASS = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char NATIVE_DATA = ELFDATA2LSB;
#else
constexpr unsigned char NATIVE_DATA = ELFDATA2MSB;
#endif

// The end of count entries of size bytes from offset; false when it overflows.
bool end_of(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t& end) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // Division tests the product without forming it; a size of 0 is let through first, as it cannot
  // divide.
  if (size != 0 && count > most / size) return false;
  std::uint64_t length = count * size;
  if (offset > most - length) return false;
  end = offset + length;
  return true;
}

// Copies the value out because offset may not be aligned for T. The caller has already checked
// that the whole of T lies inside image.
template <class T>
T read_at(std::string_view image, std::uint64_t offset) {
  T value;
  std::memcpy(&value, image.data() + offset, sizeof value);
  return value;
}

}  // namespace

std::string shared_object_problem(std::string_view image) {
  if (image.size() < EI_NIDENT || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0)
    return "not a shared object";
  // Class and byte order come before the header is read: Header has this program's layout and
  // would misread the other kinds.
  if (static_cast<unsigned char>(image[EI_CLASS]) != NATIVE_CLASS ||
      static_cast<unsigned char>(image[EI_DATA]) != NATIVE_DATA)
    return "a shared object for another kind of machine";
  const std::uint64_t size = image.size();
  std::uint64_t needed = sizeof(Header);
  auto cut_short = [&size, &needed] {
    return "cut short: " + std::to_string(size) + " bytes of at least " + std::to_string(needed);
  };
  if (size < needed) return cut_short();
  const auto header = read_at<Header>(image, 0);
  if (header.e_type != ET_DYN) return "not a shared object";
  if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader)) return "damaged program headers";
  std::uint64_t end = 0;
  if (!end_of(header.e_phoff, header.e_phnum, header.e_phentsize, end)) return "damaged program headers";
  // The table must lie inside image before the loop reads its entries.
  if (end > size) {
    needed = end;
    return cut_short();
  }
  for (std::uint64_t k = 0; k < header.e_phnum; ++k) {
    const auto segment = read_at<ProgramHeader>(image, header.e_phoff + k * header.e_phentsize);
    // Such a segment takes no bytes from the file, so its offset does not matter.
    if (segment.p_filesz == 0) continue;
    if (!end_of(segment.p_offset, 1, segment.p_filesz, end)) return "damaged program headers";
    if (end > needed) needed = end;
  }
  if (header.e_shoff != 0) {
    if (header.e_shentsize != sizeof(SectionHeader)) return "damaged section headers";
    if (!end_of(header.e_shoff, header.e_shnum, header.e_shentsize, end)) return "damaged section headers";
    if (end > needed) needed = end;
  }
  // Segments ending at 4096 and 9000 and a section table ending at 12000, in a file of 8000 bytes,
  // give "cut short: 8000 bytes of at least 12000".
  if (needed > size) return cut_short();
  return std::string();
}

}  // namespace kav::platform
