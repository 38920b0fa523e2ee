// DS ALL SORT MEAN and AGGREGATE MEDIAN on a full work area: 100 variables of 3000 cases, a GVAR
// of 300 groups of 10 cases (spread over the cases). Each must stay under 50 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string_view>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace {

constexpr int GROUPS = 300;

kav::platform::ScriptedBackend* fresh_session() {
  auto backend = std::make_unique<kav::platform::ScriptedBackend>();
  auto* io = backend.get();
  kav::platform::set_backend(std::move(backend));
  kav::init_character_tables(kav::character_tables);
  kav::apply_start_values();
  kav::reset_work_area(1, 1, 1);
  kav::session_settings.screen[kav::SCR_INTERACTION] = 2;
  return io;
}

void fill_work_area() {
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(v, c) = dist(gen);
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  for (int c = 1; c <= kav::MCAS; ++c)
    kav::work_area.gvar_groups[static_cast<std::size_t>(c)] = (c * 7) % GROUPS + 1;
  kav::work_area.gvar_length = kav::MCAS;
  kav::work_area.gvar_description = "bench groups";
  kav::refresh_wa_summary();
}

// One command line as the command loop runs it (which clears the list-given flag first).
int run(std::string_view line) {
  kav::interpreter_state.flags[kav::FLAG_VLIST_GIVEN] = 0;
  kav::command_line.text = line;
  return kav::interpret_command_line();
}

void BM_DsAllSortMean(benchmark::State& state) {
  auto* io = fresh_session();
  fill_work_area();
  for (auto _ : state) {
    io->output.clear();
    io->messages.clear();
    if (run("DS ALL SORT MEAN") != 0) state.SkipWithError("DS failed");
  }
}
BENCHMARK(BM_DsAllSortMean)->Unit(benchmark::kMillisecond);

// ALL takes every variable and skips the criterion; the typed list computes 100 means.
void BM_DsListSortMean(benchmark::State& state) {
  auto* io = fresh_session();
  fill_work_area();
  for (auto _ : state) {
    io->output.clear();
    io->messages.clear();
    if (run("DS 1-100 SORT MEAN") != 0) state.SkipWithError("DS failed");
  }
}
BENCHMARK(BM_DsListSortMean)->Unit(benchmark::kMillisecond);

// Each run aggregates a freshly filled WA; the fill is not timed.
void BM_AggregateMedian(benchmark::State& state) {
  auto* io = fresh_session();
  for (auto _ : state) {
    state.PauseTiming();
    fill_work_area();
    io->output.clear();
    io->messages.clear();
    state.ResumeTiming();
    if (run("AGGREGATE MEDIAN") != 0) state.SkipWithError("AGGREGATE failed");
  }
}
BENCHMARK(BM_AggregateMedian)->Unit(benchmark::kMillisecond);

}  // namespace
