// Feeds arbitrary bytes as the alternate-language label file of a loaded WA (the first byte is
// the language letter): nothing may crash, and only variables of the WA are renamed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "datafiles/alternate_language.h"
#include "fuzz_input.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"
#include "records/work_area.h"

// Each run swaps in a scripted backend, resets the work area, defines variables 1 to 3 and writes
// the bytes after the first to a label file. It then calls the reader and compares the labels from
// entry 4 up with a copy made beforehand. A difference aborts, which the fuzzer records as a
// crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  if (size == 0) return 0;
  platform::allow_process_starts(false);
  // The initializer runs once per process, so later inputs reuse this directory and overwrite its
  // file.
  static std::string dir = [] {
    char pattern[] = "/tmp/kav-alternate-language-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp") + "/";
  }();
  auto previous = platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  reset_work_area(1, 1, 1);
  for (int v = 1; v <= 3; ++v) {
    set_var_entry(v, 2, 1, 0, 0);
    set_var_label_descriptor(v, "V" + std::to_string(v), "saved");
  }
  // Copied after the three labels are set, so a later difference can only come from the read.
  const auto free_labels = work_area.labels;
  environment_paths.paths[AREA_CUR] = dir;
  const char language = static_cast<char>(data[0]);
  const std::string path = dir + "VOTES.LB" + std::string(1, language);
  std::remove((dir + "VOTES.LB").c_str());
  if (std::FILE* f = std::fopen((dir + "VOTES.LB").c_str(), "wb")) {
    // A one-byte input writes nothing here and leaves an empty file.
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  read_alternate_language_file(file_units[UE_TEXT_SCRATCH], dir + "VOTES.KB", "", language);
  // Free entries keep their labels.
  for (int v = 4; v <= NVAR; ++v)
    if (work_area.labels[static_cast<std::size_t>(v)] != free_labels[static_cast<std::size_t>(v)])
      std::abort();
  close_all_units();
  // Restored only after the units are closed, so closing still runs under the scripted backend.
  platform::set_backend(std::move(previous));
  return 0;
}
