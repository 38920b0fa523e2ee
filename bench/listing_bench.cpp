// The listings and summaries of a full work area (100 variables of 3000 cases): LIST 1-100 SORT ALL
// must stay under 200 ms, DISPLAY and QSUMMARY of the 100 variables and SUMMARY ALL of one
// variable of 3000 values under 50 ms each.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string_view>

#include "explore/explore_commands.h"
#include "interpreter/command_loop.h"
#include "interpreter/session_start.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace {

// A fresh session whose output is captured (and dropped), with 100 x 3000 values in which ties
// are common (values rounded to tenths), so that the sort meets its later keys.
void fill_work_area() {
  kav::platform::set_backend(std::make_unique<kav::platform::ScriptedBackend>());
  kav::init_character_tables(kav::character_tables);
  kav::apply_start_values();
  kav::reset_work_area(1, 1, 1);
  kav::session_settings.screen[kav::SCR_INTERACTION] = 2;
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) {
      const float x = c % 97 == 0 ? 400.0f : dist(gen);
      kav::work_area.x(v, c) = static_cast<float>(static_cast<int>(x * 10.0f)) / 10.0f;
    }
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

// Parses the line's variable list and options as the interpreter does.
void parse(std::string_view line) {
  kav::command_line.text = line;
  kav::command_line.help_word = line.substr(0, 4);
  kav::reset_command_options();
  int position = 1;
  int end = 0;
  kav::next_token(kav::command_line.text.view(), position, end);
  kav::parse_variable_list(0, position, end);
  if (end == 0) kav::parse_command_tail(position, end);
}

template <typename Command>
void run(benchmark::State& state, std::string_view line, Command command) {
  fill_work_area();
  auto* io = static_cast<kav::platform::ScriptedBackend*>(&kav::platform::backend());
  for (auto _ : state) {
    state.PauseTiming();
    parse(line);
    io->output.clear();
    state.ResumeTiming();
    if (command() != 0) state.SkipWithError("the command stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_ListSortAllFullWorkArea(benchmark::State& state) {
  run(state, "LIST 1-100 SORT ALL", [] { return kav::cmd_list(0); });
}
BENCHMARK(BM_ListSortAllFullWorkArea)->Unit(benchmark::kMillisecond);

void BM_Display100Variables(benchmark::State& state) {
  run(state, "DISP 1-100", [] { return kav::cmd_display(); });
}
BENCHMARK(BM_Display100Variables)->Unit(benchmark::kMillisecond);

void BM_Qsummary100Variables(benchmark::State& state) {
  run(state, "QSUM 1-100", [] { return kav::cmd_qsummary(); });
}
BENCHMARK(BM_Qsummary100Variables)->Unit(benchmark::kMillisecond);

void BM_SummaryAll3000Values(benchmark::State& state) {
  run(state, "SUMM 1 ALL MIDS", [] { return kav::cmd_summary(); });
}
BENCHMARK(BM_SummaryAll3000Values)->Unit(benchmark::kMillisecond);

}  // namespace
