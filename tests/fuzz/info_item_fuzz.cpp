// The information commands on items of arbitrary bytes: the input is written both as the item
// file ITEM of a directory (INF=) and as a text archive (TAR=), then shown by the interactive
// display, the paged display (&F), searched (&S, APR) and copied into the macro (&M). Nobody
// answers, no program starts; whatever the bytes, no crash and every unit is closed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "help_fuzz_common.h"
#include "kernel/file_units.h"
#include "kernel/macro_file.h"
#include "language/parser.h"
#include "output/output_commands.h"
#include "records/command_state.h"

namespace {

void run(std::string_view line, int code) {
  using namespace kav;
  option_table = OptionTable{};
  command_line.text = line;
  command_line.help_word = line.substr(0, 4);
  int position = 4, end = 0;
  parse_command_tail(position, end);
  cmd_man(code);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::start_help_session();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string dir = fuzzing::help_scratch_directory() + "info/";
  fuzzing::write_bytes(dir + "ITEM", bytes);
  fuzzing::write_bytes(dir + "arch.tar", bytes);
  int unit = file_units[UE_SESSION_PROFILE];
  int iostat = 0;
  open_file_checked(unit, "", 4, 1, iostat);
  write_record(unit, "INF=" + dir);
  write_record(unit, "TAR=" + dir + "arch.tar");
  write_record(unit, "APR=" + dir + "arch.tar");
  write_record(unit, "//");
  run("INF ITEM", 1204);
  run("INF ITEM &F", 1204);
  run("INF ITEM &M", 1204);
  run("TAR ITEM", 1205);
  run("TAR ITEM &F", 1205);
  run("TAR \"a\" &S", 1205);
  run("APR ITEM WORD &O", 1207);
  drop_macro();
  close_unit(unit);
  for (int u : {UE_GENERAL_INPUT, UE_REVIEW_SCRATCH, UE_TEXT_SCRATCH})
    if (unit_is_open(file_units[u])) __builtin_trap();
  close_all_units();
  return 0;
}
