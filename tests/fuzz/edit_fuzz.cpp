// Feeds arbitrary bytes, one line per newline, to the data editor: a session holding a few
// variables with casids and a GVAR enters EDIT on variable 1, and every line goes through the
// interpreter in EDIT input mode (lines of an even-numbered input start as "/" lines outside
// EDIT instead). The input itself is also the file ADDFILE that AGROUP FILE reads. Nothing may
// crash or write past a variable, MCAS or the save area.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/editor_state.h"
#include "records/macro_state.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::platform::allow_process_starts(false);
  using namespace kav;
  auto backend = std::make_unique<platform::ScriptedBackend>();
  backend->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  std::error_code ec;
  const std::filesystem::path home = std::filesystem::current_path(ec);
  const std::filesystem::path work = home / "edit-files";
  std::filesystem::create_directories(work, ec);
  std::filesystem::current_path(work, ec);
  {
    std::ofstream addfile("ADDFILE", std::ios::binary);
    addfile.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  init_character_tables(character_tables);
  file_units = FileUnits{};
  apply_start_values();
  reset_work_area(1, 1, 1);
  editor_state = EditorState{};
  file_units[UE_COMMAND_INPUT] = file_units[UE_COMMAND_FILE];  // nobody to ask
  constexpr char NO_SHELL = '\x7f';
  session_settings.system_call_prefix = NO_SHELL;
  for (int v = 1; v <= 4; ++v) {
    set_var_entry(v, 6, 1, v % 3, 0);
    for (int c = 1; c <= 6; ++c) work_area.x(v, c) = static_cast<float>(v * c % 5);
    update_var_summary(v, 0);
  }
  // Variable 5 fills the work area's length: insertions there meet MCAS.
  set_var_entry(5, MCAS, 1, 0, 0);
  for (int c = 1; c <= 6; ++c) work_area.gvar_groups[static_cast<std::size_t>(c)] = 1 + c % 2;
  work_area.gvar_length = 6;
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
  auto run = [&](const std::string& text) {
    command_line.text = text;
    interpreter_state.flags[FLAG_RESET_PENDING] = 1;
    interpret_command_line();
  };
  if (!immediate) run("EDIT 1");
  std::string line;
  int lines = 0;
  auto feed = [&]() {
    if (++lines > 64) return;
    run(immediate && interpreter_state.input_mode == 1 ? "/" + line : line);
    line.clear();
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      feed();
    } else {
      char c = static_cast<char>(data[i]);
      line.push_back(c == NO_SHELL ? '?' : c);
    }
  }
  feed();
  interpreter_state.input_mode = 1;
  close_all_units();
  std::filesystem::current_path(home, ec);
  std::filesystem::remove_all(work, ec);
  platform::set_backend(std::move(previous));
  return 0;
}
