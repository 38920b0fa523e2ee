// The look at a shared object's ELF headers before it is loaded: a whole object passes, one cut
// short anywhere is named with the size it needs, and headers that point outside the file or are
// no shared object's are refused without reading past the bytes.
#include "platform/window/shared_object_check.h"

#include <dlfcn.h>
#include <elf.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace kav::platform {
namespace {

// The contents of the system's C library, a whole shared object.
std::string system_object(std::string& path) {
  Dl_info info{};
  EXPECT_NE(dladdr(reinterpret_cast<void*>(&gnu_get_libc_version), &info), 0);
  path = info.dli_fname != nullptr ? info.dli_fname : "";
  std::ifstream in(path, std::ios::binary);
  std::ostringstream image;
  image << in.rdbuf();
  return image.str();
}

TEST(SharedObjectCheckTest, AWholeObjectPassesAndEveryCutIsNamed) {
  std::string path;
  std::string image = system_object(path);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
  ASSERT_EQ(image.size(), static_cast<std::size_t>(st.st_size));
  ElfW(Ehdr) header;
  std::memcpy(&header, image.data(), sizeof header);
  if (header.e_type != ET_DYN) GTEST_SKIP() << path << " is not a shared object";
  EXPECT_EQ(shared_object_problem(image), "");
  // The section table ends the file: one byte less needs the whole size.
  const std::string size = std::to_string(image.size());
  EXPECT_EQ(shared_object_problem(std::string_view(image).substr(0, image.size() - 1)),
            "cut short: " + std::to_string(image.size() - 1) + " bytes of at least " + size);
  struct Cut {
    std::size_t keep;
    const char* problem_start;
  };
  const Cut cuts[] = {
      {0, "not a shared object"},          {20, "cut short: 20 bytes of at least 64"},
      {sizeof header, "cut short: "},       // the program headers are gone
      {image.size() / 2, "cut short: "},    // inside the segments
      {image.size() - 100, "cut short: "},  // inside the section table
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.keep);
    std::string problem = shared_object_problem(std::string_view(image).substr(0, c.keep));
    EXPECT_EQ(problem.rfind(c.problem_start, 0), 0U) << problem;
  }
}

// A handmade 64-bit header: one loaded segment of 256 bytes from offset 0, four section headers
// from offset 256 (so 512 bytes are needed).
std::string handmade(std::size_t total) {
  ElfW(Ehdr) h{};
  std::memcpy(h.e_ident, ELFMAG, SELFMAG);
  h.e_ident[EI_CLASS] = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  h.e_ident[EI_DATA] = ELFDATA2LSB;
  h.e_ident[EI_VERSION] = EV_CURRENT;
  h.e_type = ET_DYN;
  h.e_phoff = sizeof h;
  h.e_phentsize = sizeof(ElfW(Phdr));
  h.e_phnum = 1;
  h.e_shoff = 256;
  h.e_shentsize = sizeof(ElfW(Shdr));
  h.e_shnum = 4;
  ElfW(Phdr) p{};
  p.p_type = PT_LOAD;
  p.p_filesz = 256;
  std::string image(total, '\0');
  std::memcpy(image.data(), &h, sizeof h);
  std::memcpy(image.data() + sizeof h, &p, sizeof p);
  return image;
}

TEST(SharedObjectCheckTest, HeadersOutsideTheFileOrOfAnotherKindAreRefused) {
  static_assert(sizeof(void*) == 8, "the handmade headers below are 64-bit ones");
  const std::size_t needed = 256 + 4 * sizeof(ElfW(Shdr));
  ASSERT_EQ(needed, 512U);
  struct Case {
    const char* what;
    void (*change)(std::string&);
    std::string problem;
  };
  const Case cases[] = {
      {"whole", [](std::string&) {}, ""},
      {"no ELF magic", [](std::string& s) { s[1] = 'X'; }, "not a shared object"},
      {"32-bit class", [](std::string& s) { s[EI_CLASS] = ELFCLASS32; },
       "a shared object for another kind of machine"},
      {"a program, not a shared object",
       [](std::string& s) { reinterpret_cast<ElfW(Ehdr)*>(s.data())->e_type = ET_EXEC; },
       "not a shared object"},
      {"no program headers", [](std::string& s) { reinterpret_cast<ElfW(Ehdr)*>(s.data())->e_phnum = 0; },
       "damaged program headers"},
      {"program headers past the end",
       [](std::string& s) { reinterpret_cast<ElfW(Ehdr)*>(s.data())->e_phoff = 4000; },
       "cut short: 512 bytes of at least 4056"},
      {"program headers at an offset that wraps around",
       [](std::string& s) { reinterpret_cast<ElfW(Ehdr)*>(s.data())->e_phoff = ~std::uint64_t{0} - 8; },
       "damaged program headers"},
      {"a segment past the end",
       [](std::string& s) { reinterpret_cast<ElfW(Phdr)*>(s.data() + sizeof(ElfW(Ehdr)))->p_offset = 1000; },
       "cut short: 512 bytes of at least 1256"},
      {"a segment whose end wraps around",
       [](std::string& s) {
         reinterpret_cast<ElfW(Phdr)*>(s.data() + sizeof(ElfW(Ehdr)))->p_offset = ~std::uint64_t{0} - 8;
       },
       "damaged program headers"},
      {"section headers of the wrong size",
       [](std::string& s) { reinterpret_cast<ElfW(Ehdr)*>(s.data())->e_shentsize = 12; },
       "damaged section headers"},
      {"more section headers than the file holds",
       [](std::string& s) { reinterpret_cast<ElfW(Ehdr)*>(s.data())->e_shnum = 5; },
       "cut short: 512 bytes of at least 576"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string image = handmade(needed);
    c.change(image);
    EXPECT_EQ(shared_object_problem(image), c.problem);
  }
  // The same whole headers in a file cut short inside the section table.
  EXPECT_EQ(shared_object_problem(handmade(needed - 1)), "cut short: 511 bytes of at least 512");
}

}  // namespace
}  // namespace kav::platform
