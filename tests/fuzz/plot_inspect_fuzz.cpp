// Feeds arbitrary bytes to Plot Inspect: the first line is the rest of a PI command line (plot
// options), every further line is read at the "**pi:" prompt as a sub-command line (or as the
// answer of a question a sub-command asks). The first byte chooses the data: the number of cases
// (1 to 3000), their kind (ragged, constant, a trend, huge values, all in one cell), a third
// variable of another length, a GVAR and a stored C1; two line macros are defined, one of them
// expanding to its own name.
#include <algorithm>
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
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace {

using namespace kav;

void fill_data(std::uint8_t kind) {
  const int lengths[] = {1, 2, 5, 10, 13, 40, 250, MCAS};
  const int n = lengths[kind % 8];
  for (int c = 1; c <= n; ++c) {
    float x = 0.0f;
    float y = 0.0f;
    switch ((kind / 8) % 5) {
      case 0:
        x = static_cast<float>((c * 37) % 11);
        y = static_cast<float>((c * 13) % 7) - 3.0f;
        break;
      case 1:
        x = 3.0f;
        y = static_cast<float>(c);
        break;
      case 2:
        x = static_cast<float>(c);
        y = static_cast<float>(c) * 0.5f;
        break;
      case 3:
        x = c % 2 == 0 ? 1.0e13f : -1.0e13f;
        y = c % 3 == 0 ? 1.0e30f : -1.0e-30f;
        break;
      default:
        x = 1.0f;
        y = 1.0f;
        break;
    }
    writable_work_area().x(1, c) = x;
    writable_work_area().x(2, c) = y;
    set_casid(c, "C" + std::to_string(c % 1000));
  }
  set_var_entry(1, n, 1, 0, 0);
  set_var_entry(2, n, 1, 0, 0);
  const int m = (kind & 0x80) != 0 ? std::max(n / 2, 1) : n;
  for (int c = 1; c <= m; ++c) writable_work_area().x(3, c) = static_cast<float>(c % 9);
  set_var_entry(3, m, 1, 0, 0);
  for (int v = 1; v <= 3; ++v) update_var_summary(v, 0);
  refresh_wa_summary();
  if ((kind & 0x40) != 0) {
    writable_work_area().gvar_length = m;
    for (int c = 1; c <= m; ++c) writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = c % 4 + 1;
  }
  c2_config.points = (kind & 0x20) != 0 ? n : 0;
  c2_config.dimensions = 2;
  for (int i = 0; i < std::min(n, C2_POINTS) * MXFAC; ++i)
    c2_config.coordinates[static_cast<std::size_t>(i)] = i % 17;
  line_macro_table.any_defined = 1;
  line_macro_table.names[1] = "WW";
  line_macro_table.definitions[1] = "WW Q=1";
  line_macro_table.names[2] = "ZZ";
  line_macro_table.definitions[2] = "TR; ID";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  auto previous = fuzzing::start_batch_session();
  auto* io = static_cast<platform::ScriptedBackend*>(&platform::installed_backend());
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fill_data(size > 0 ? data[0] : 0);
  const std::string first = fuzzing::first_line_and_answers(text, *io, 48);
  fuzzing::parse_line("PI 1,2 " + std::string(utf8_prefix(first, 60)), "PI");
  plot_inspect_words.plot_unavailable = 1;
  fuzzing::run_watched([] { return run_plot_inspect(1, 0); });
  platform::set_backend(std::move(previous));
  return 0;
}
