// Feeds arbitrary bytes to the table inspection of XTAB or BREAK: every line is one answer to
// the "*Table:" prompt (ID with codes, labels or nothing, I=(...), SI, SE, DI, help, anything),
// and the end of the input cancels the prompt. The first byte chooses the command and the shape
// of the two variables (codes with repeats, large codes, one case), so that cells of one and of
// two variables, empty cells and wide code labels are reached.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "explore/explore_commands.h"
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/work_area.h"

namespace {

using namespace kav;

void fill_variables(std::uint8_t kind) {
  const int lengths[] = {1, 6, 40, 300};
  const int n = lengths[kind % 4];
  for (int c = 1; c <= n; ++c) {
    const bool wide = (kind / 4) % 2 == 1;
    writable_work_area().x(1, c) = static_cast<float>((c * 7) % 5) + (wide ? 123456789.0f : 0.0f);
    writable_work_area().x(2, c) = static_cast<float>((c * 3) % 4) - 1.0f;
    writable_work_area().casids[static_cast<std::size_t>(c)] = "K" + std::to_string(c);
  }
  for (int v = 1; v <= 2; ++v) {
    set_var_entry(v, n, 2, 0, 0);
    update_var_summary(v, 0);
  }
  refresh_wa_summary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  auto previous = fuzzing::start_batch_session();
  auto* io = static_cast<platform::ScriptedBackend*>(&platform::installed_backend());
  io->askable = false;
  const std::uint8_t kind = size > 0 ? data[0] : 0;
  fill_variables(kind);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzing::push_answers(text, size > 0 ? 1 : 0, *io, 64);
  const bool crossbreak = (kind / 8) % 2 == 1;
  const bool one_variable = (kind / 16) % 2 == 1;
  fuzzing::parse_line(
      std::string(crossbreak ? "BREAK" : "XTAB") + (one_variable ? " 1" : " 1,2") + " INSPECT GVAR",
      crossbreak ? "BREA" : "XTAB");
  fuzzing::run_watched([crossbreak] { return dispatch_table_commands(crossbreak ? 3 : 4); });
  reset_command_options();
  platform::set_backend(std::move(previous));
  return 0;
}
