// BOXPLOT of a full work area: 100 variables of 3000 cases, in PARALLEL form (one scale, one
// sort and one code line per variable) and one after the other with the case lists, where the
// 30 equal outliers of each variable are listed in the order of sort_index. Goals: the whole WA
// with its case lists under 15 ms (about 8 ms here), the parallel display under 10 ms (3 to
// 6 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string_view>

#include "explore/explore_commands.h"
#include "interpreter/command_loop.h"
#include "interpreter/parser.h"
#include "interpreter/session_records.h"
#include "interpreter/session_start.h"
#include "interpreter/variable_list.h"
#include "kernel/limits.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "platform/scripted.h"
#include "workarea/reset.h"

namespace {

// A fresh session whose output is captured (and dropped), with 100 x 3000 values, a tail of
// outliers in each variable (every 97th case at 400).
void fill_work_area() {
  kav::platform::set_backend(std::make_unique<kav::platform::ScriptedBackend>());
  kav::init_character_tables(kav::character_tables);
  kav::apply_start_values();
  kav::reset_work_area(1, 1, 1);
  kav::session_settings.screen[kav::SCR_INTERACTION] = 2;
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(v, c) = c % 97 == 0 ? 400.0f : dist(gen);
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

// Parses the line's variable list and options as the interpreter does.
void parse(std::string_view line) {
  kav::command_line.text = line;
  kav::command_line.help_word = "BOXP";
  kav::reset_command_options();
  int position = 1;
  int end = 0;
  kav::next_token(kav::command_line.text.view(), position, end);
  kav::parse_variable_list(0, position, end);
  if (end == 0) kav::parse_command_tail(position, end);
}

void run_boxplot(benchmark::State& state, std::string_view line) {
  fill_work_area();
  parse(line);
  auto* io = static_cast<kav::platform::ScriptedBackend*>(&kav::platform::backend());
  for (auto _ : state) {
    io->output.clear();
    if (kav::dispatch_boxplot_commands(1) != 0) state.SkipWithError("BOXPLOT stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_BoxplotParallelFullWorkArea(benchmark::State& state) {
  run_boxplot(state, "BOXPLOT 1-100 PARALLEL");
}
BENCHMARK(BM_BoxplotParallelFullWorkArea)->Unit(benchmark::kMillisecond);

void BM_BoxplotWithCaseListsFullWorkArea(benchmark::State& state) {
  run_boxplot(state, "BOXPLOT 1-100");
}
BENCHMARK(BM_BoxplotWithCaseListsFullWorkArea)->Unit(benchmark::kMillisecond);

}  // namespace
