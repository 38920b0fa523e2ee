// Feeds arbitrary bytes as a label file to LABEL MATCH on a small work area: the first byte
// chooses exact matching and the data documentation language, the rest is the file. Labels,
// descriptors, group labels and naming words may change; nothing may crash or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "workarea/label_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = fuzzing::scratch_directory("kav-label-fuzz");
  auto previous = fuzzing::start_batch_session();
  const std::string path = dir + "/fuzz.alb";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  const char* labels[] = {"AGE", "age", "SEX", "$GVAR", "\xC3\x84\xC3\x84\xC3\x84\xC3\x84"};
  for (int v = 1; v <= 5; ++v) {
    set_var_entry(v, 3, 1, 0, 0);
    set_var_label_descriptor(v, labels[v - 1], "");
  }
  refresh_wa_summary();
  reset_command_options();
  option_table.quoted_text = path;
  option_table.quoted_length = static_cast<std::int32_t>(path.size());
  option_table.quoted_count = option_table.quoted_length;
  if ((data[0] & 1) != 0) {
    option_table.keywords[1] = "EXAC";
  }
  session_settings.dialog_language = (data[0] & 2) != 0 ? "E " : "  ";
  (void)label_file_read(file_units[UE_TEXT_SCRATCH]);
  close_all_units();
  platform::set_backend(std::move(previous));
  return 0;
}
