// Feeds arbitrary bytes, one line per newline, to the data editor: a session holding a few
// variables with casids and a GVAR enters EDIT on variable 1, and every line goes through the
// interpreter in EDIT input mode (lines of an even-numbered input start as "/" lines outside
// EDIT instead). The input itself is also the file ADDFILE that AGROUP FILE reads. Nothing may
// crash or write past a variable, MCAS or the save area.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "interpreter_session.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/editor_state.h"
#include "records/macro_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  fuzzing::InterpreterSession session("edit-files");
  {
    std::ofstream addfile("ADDFILE", std::ios::binary);
    addfile.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  editor_state = EditorState{};
  for (int v = 1; v <= 4; ++v) {
    set_var_entry(v, 6, 1, v % 3, 0);
    for (int c = 1; c <= 6; ++c) writable_work_area().x(v, c) = static_cast<float>(v * c % 5);
    update_var_summary(v, 0);
  }
  // Variable 5 fills the work area's length: insertions there meet MCAS.
  set_var_entry(5, MCAS, 1, 0, 0);
  for (int c = 1; c <= 6; ++c) writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = 1 + c % 2;
  writable_work_area().gvar_length = 6;
  refresh_wa_summary();
  // One line macro whose name begins like an editor word, and one whose expansion names it.
  line_macro_table = LineMacroTable{};
  for (int k = 1; k <= NLMAC; ++k) line_macro_table.names[static_cast<std::size_t>(k)] = "!";
  line_macro_table.names[1] = "PRX";
  line_macro_table.definitions[1] = "P +2";
  line_macro_table.names[2] = "MAC";
  line_macro_table.definitions[2] = "PRX 3";
  line_macro_table.any_defined = 1;
  const bool immediate = size > 0 && data[0] % 2 == 0;
  auto run = fuzzing::InterpreterSession::run;
  if (!immediate) run("EDIT 1");
  int lines = 0;
  fuzzing::for_each_input_line(data, size, 0, [&](const std::string& line) {
    if (++lines > 64) return;
    run(immediate && interpreter_state.input_mode == 1 ? "/" + line : line);
  });
  return 0;
}
