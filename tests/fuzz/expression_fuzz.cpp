// Feeds arbitrary bytes to the expression statements: each line (at most eight) becomes a
// statement whose keyword the line's first byte chooses (LET, CALC, IF, OUT, the selection
// statements, or none), run through line interpretation so that split lines, IF .. DO and the
// queued END run as well. The session holds variables with ordinary, NaN and infinite values,
// a MATRIX, C1, C2, a GVAR, letters and string variables, so that the compiler, the bracket
// references, the evaluator and every store see the input.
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
#include "records/session_records.h"
#include "statement_session.h"

namespace {

using namespace kav;

constexpr std::array<std::string_view, 16> KEYWORDS{
    "",    "LET ",      "CALC ",   "IF ",  "OUT ", "INCLUDE ",      "EXCLUDE ", "AND ",
    "OR ", "REMOVEIF ", "BUTNOT ", "ELSE", "END",  "IF #1>2 THEN ", "IF ",      "CALC ",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  kav::platform::allow_process_starts(false);
  fuzzing::run_keyword_lines(data, size, KEYWORDS, true, fuzzing::fill_statement_session);
  return 0;
}
