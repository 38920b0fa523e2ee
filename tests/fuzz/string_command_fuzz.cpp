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

#include "fuzz_input.h"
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
  kav::fuzzing::take_fuzz_input(data, size);
  kav::platform::allow_process_starts(false);
  fuzzing::run_keyword_lines(data, size, KEYWORDS, false, fill_session);
  return 0;
}
