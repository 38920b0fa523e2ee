// Feeds arbitrary bytes as a map file to MAP CREATE on a work area of five cases, then draws the
// stored map as an id map: the "$N=" and "$C=" records, casid records, continued lines, case
// references and overlong lines. Nothing may crash or read out of bounds.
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
#include "workarea/map.h"
#include "workarea/workarea_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  static const std::string dir = fuzzing::scratch_directory("kav-map-fuzz");
  auto previous = fuzzing::start_batch_session();
  const std::string path = dir + "/fuzz.map";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  for (int c = 1; c <= 5; ++c) set_casid(c, std::string(1, static_cast<char>('a' + c - 1)));
  set_var_entry(1, 5, 1, 0, 0);
  refresh_wa_summary();
  reset_command_options();
  option_table.quoted_text = path;
  option_table.quoted_length = static_cast<std::int32_t>(path.size());
  option_table.quoted_count = option_table.quoted_length;
  option_table.value_given[letter_slot('N')] = 1;
  option_table.value[letter_slot('N')] = 5;
  if (map_read(work_area.casids.data(), MCAS, file_units[UE_GENERAL_INPUT], file_units[UE_REVIEW_SCRATCH]) ==
      0) {
    reset_command_options();
    option_table.keywords[1] = "ID";
    (void)cmd_map();
  }
  close_all_units();
  platform::set_backend(std::move(previous));
  return 0;
}
