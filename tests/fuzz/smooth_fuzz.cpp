// Feeds arbitrary bytes to SMOOTH: the first line is the rest of a SMOOTH command line (the
// specification, quoted or not, and the options), the other lines are the answers of the play
// module and of the questions the command asks. The first byte also chooses the length (5 to
// 3000) and the kind of the smoothed series, so that spans longer than the series, even spans on
// 3000 values and constant data are reached.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "plots/plot_commands.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace {

using namespace kav;

void fill_series(std::uint8_t kind) {
  const int lengths[] = {5, 6, 7, 8, 12, 13, 40, MCAS};
  const int n = lengths[kind % 8];
  for (int c = 1; c <= n; ++c) {
    float x = 0.0f;
    switch ((kind / 8) % 4) {
      case 0:
        x = static_cast<float>((c * 37) % 11);  // ragged
        break;
      case 1:
        x = 3.0f;  // constant
        break;
      case 2:
        x = static_cast<float>(c);  // a trend
        break;
      default:
        x = (c % 2 == 0 ? 1.0e30f : -1.0e30f);  // huge alternating values
        break;
    }
    writable_work_area().x(1, c) = x;
  }
  set_var_entry(1, n, 1, 0, 0);
  update_var_summary(1, 0);
  refresh_wa_summary();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  auto previous = fuzzing::start_batch_session();
  auto* io = static_cast<platform::ScriptedBackend*>(&platform::installed_backend());
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fill_series(size > 0 ? data[0] : 0);
  const std::string first = fuzzing::first_line_and_answers(text, *io, 64);
  fuzzing::parse_line("SMOOTH 1 " + std::string(utf8_prefix(first, 60)), "SMOO");
  fuzzing::run_watched([] { return cmd_smooth(); });
  platform::set_backend(std::move(previous));
  return 0;
}
