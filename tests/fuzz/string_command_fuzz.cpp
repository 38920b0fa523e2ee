// Feeds arbitrary bytes to the string-variable commands: each line (at most eight) becomes a
// SET s$, SET s$&, STATUS s$ or OUT command whose form the line's first byte chooses, run through
// line interpretation, so that the item table, the modifiers, ITEMIZE, the list helpers, LOOKUP
// and the OUT line see the input. Lines that &E queues are dropped, not run.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/case_selection.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/out_buffer.h"
#include "records/session_records.h"
#include "statement_session.h"

namespace {

using namespace kav;

constexpr std::array<std::string_view, 16> KEYWORDS{
    "SET A$",           "SET A$= ",   "SET B$& ",    "SET O$= ",
    "SET Z$ ",          "STATUS A$ ", "STATUS O$ ",  "STATUS B$ LOOKUP ",
    "SET A$= ITEMIZE ", "OUT ",       "SET C$= A$ ", "ASSUME D$=",
    "SET A$= \"a,b\" ", "STATUS ",    "SET ",        "SET E$= O$ ",
};

void fill_session() {
  fuzzing::fill_statement_session();
  string_variables.values[2] = "1.5;x;;2 red,green";
  for (int c = 1; c <= 10; ++c) config_case_labels[static_cast<std::size_t>(c)] = "K" + std::to_string(c);
  out_buffer = OutBuffer{};
  out_buffer.text = "out line";
  out_buffer.fill = 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::platform::allow_process_starts(false);
  auto backend = std::make_unique<platform::ScriptedBackend>();
  backend->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  fill_session();
  std::string line;
  int lines = 0;
  auto flush = [&]() {
    if (line.empty() || ++lines > 8) return;
    std::string_view keyword = KEYWORDS[static_cast<unsigned char>(line[0]) % KEYWORDS.size()];
    std::string text = std::string(keyword) + line.substr(1);
    for (char& c : text) {
      if (c == session_settings.system_call_prefix) c = '?';
    }
    fuzzing::run_statement_line(text, false);
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      flush();
      line.clear();
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  flush();
  platform::set_backend(std::move(previous));
  return 0;
}
