// Feeds arbitrary bytes to the TREE inspection mode: the first byte chooses the clustering (the
// writer, its method, the number of cases and whether they tie) and the plot symbol 50 (one- or
// two-character strokes); every following line is one answer to the "*Tree:" prompt (START=,
// END=, NCUT=, DETAIL, DET "x", TID=, Width=, help, anything), and the end of the input leaves.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cluster/cluster_commands.h"
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/hierarchy_tree.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace {

using namespace kav;

void parse(const std::string& line) {
  fuzzing::parse_line(line, std::string_view(line).substr(0, 4));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  auto previous = fuzzing::start_batch_session();
  auto* io = static_cast<platform::ScriptedBackend*>(&platform::installed_backend());
  const std::uint8_t kind = size > 0 ? data[0] : 0;
  const int sizes[] = {2, 3, 7, 40};
  const int n = sizes[kind % 4];
  const bool ties = (kind / 4) % 2 == 1;
  for (int c = 1; c <= n; ++c) {
    writable_work_area().x(1, c) =
        ties ? static_cast<float>(c % 3) : static_cast<float>((c * 37) % 101) / 7.0f;
    writable_work_area().x(2, c) = static_cast<float>((c * 11) % 13);
    writable_work_area().casids[static_cast<std::size_t>(c)] = "K" + std::to_string(c);
  }
  for (int v = 1; v <= 2; ++v) {
    set_var_entry(v, n, 1, 0, 0);
    update_var_summary(v, 0);
  }
  refresh_wa_summary();
  if ((kind / 16) % 2 == 1) character_tables.plot_symbols.at(50) = 'l';
  std::int32_t levels = 0;
  std::int32_t writer = 1;
  std::int32_t object_kind = 0;
  int status = 1;
  if ((kind / 8) % 2 == 0) {
    const char* methods[] = {"WARD", "CENTROID", "MEAN", "MWARD"};
    parse(std::string("HIERARCHY 1,2 NOTREE ") + methods[(kind / 32) % 4]);
    status = cmd_hierarchy(levels, object_kind);
  } else {
    const int m = n > 40 ? 40 : n;
    matrix_area.order = m;
    matrix_area.type = (kind / 32) % 2 == 0 ? 'D' : 'S';
    for (int i = 1; i <= m; ++i) {
      matrix_area.row_labels[static_cast<std::size_t>(i)] = Text<8>("M" + std::to_string(i));
      for (int j = 1; j < i; ++j)
        matrix_area.at(i, j) = matrix_area.at(j, i) = ties ? 1.0f : static_cast<float>((i * 7 + j * 3) % 17);
    }
    const char* methods[] = {"SINGLE", "CENTROID", "AVERAGE", "FLEXIBLE PAR=-0.5"};
    parse(std::string("VHIERARCHY NOCOMPUTE NOTREE ") + methods[(kind / 64) % 4]);
    status = cmd_vhierarchy(matrix_area.type == 'S' ? -1 : 1, object_kind);
    writer = -1;
    levels = m - 1;
  }
  if (status == 0) {
    hierarchy_tree.mark = 1;
    session_settings.screen[SCR_INTERACTION] = -1;  // prompting: the inspection mode asks
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzzing::push_answers(text, size > 0 ? 1 : 0, *io, 64);
    session_switches.switches[SW_TREE_STATE] = 1;
    parse("TREE");
    interpreter_state.flags[FLAG_OPTIONS_GIVEN] = 0;  // no options: the inspection mode
    fuzzing::run_watched([&] { return cmd_tree(221, 221, levels, writer, object_kind); });
  }
  reset_command_options();
  platform::set_backend(std::move(previous));
  return 0;
}
