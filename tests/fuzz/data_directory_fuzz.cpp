// Feeds arbitrary bytes as a data directory file: the header check, every entry up to the end of
// the table, the language of each entry and its file path; nothing may crash or read out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "datafiles/data_directory.h"
#include "fuzz_input.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  platform::allow_process_starts(false);
  static std::string dir = [] {
    char pattern[] = "/tmp/kav-directory-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  auto previous = platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  const std::string path = dir + "/fuzz.dir";
  const std::string profile = dir + "/profile.kav";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen(profile.c_str(), "wb")) {
    std::fprintf(f, "DIR=FUZZ    U%s\n", path.c_str());
    std::fclose(f);
  }
  int iostat = 0;
  if (open_file_checked(file_units[UE_SESSION_PROFILE], profile, 5, 1, iostat) == 0) {
    DirectorySearch search;
    read_directory_file(0, search);
    if (search.unit != 0) {
      int status = 0;
      while (read_directory_entry(search.unit, status) == 0 && status == 0) {
        EntryLanguage l = apply_entry_language(directory_entry, 'F', 'E');
        std::string folder = search.folder;
        (void)entry_file_path(record_columns(l.file, 6, 80), folder);
        (void)is_wa_entry(directory_entry);
      }
    }
  }
  close_all_units();
  platform::set_backend(std::move(previous));
  return 0;
}
