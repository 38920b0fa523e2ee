// Fetching every variable of a full work area (100 variables of 3000 cases) under a case list
// of every other case and with no selection: the per-command cost an analysis of all variables
// pays for its data. Also the summaries (ends and median) of every variable, which a read of a
// full work area ends with.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

#include "interpreter/session_start.h"
#include "kernel/fetch.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace {

using namespace kav;

// Every variable of the work area full, values normal about 100 (SD 15) with two decimals.
void fill_work_area() {
  platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  apply_start_values();
  reset_work_area(1, 1, 1);
  std::mt19937 gen(2026);
  std::normal_distribution<float> dist(100.0f, 15.0f);
  for (int v = 1; v <= NVAR; ++v) {
    for (int c = 1; c <= MCAS; ++c) work_area.x(v, c) = std::round(dist(gen) * 100.0f) / 100.0f;
    set_var_entry(v, MCAS, 1, 0, 0);
  }
  refresh_wa_summary();
  session_switches.suppress_case_note = 1;
}

void fill_work_area_with_selection() {
  fill_work_area();
  int k = 0;
  for (int c = 1; c <= MCAS; c += 2) case_selection.selected_cases[++k] = c;
  case_selection.selected_count = k;
  case_selection.selection_basis_length = MCAS;
  case_selection.selection_in_force = 1;
}

void BM_FetchEveryVariable(benchmark::State& state) {
  fill_work_area_with_selection();
  for (auto _ : state) {
    for (int v = 1; v <= NVAR; ++v) {
      int total = 0;
      int count = 0;
      if (fetch_selected_values(total, count, v) != 0) state.SkipWithError("fetch failed");
      benchmark::DoNotOptimize(scratch_vectors.analysis_values[static_cast<std::size_t>(count)]);
    }
  }
}
BENCHMARK(BM_FetchEveryVariable)->Unit(benchmark::kMicrosecond);

void BM_FetchEveryVariableWithoutSelection(benchmark::State& state) {
  fill_work_area();
  for (auto _ : state) {
    for (int v = 1; v <= NVAR; ++v) {
      int total = 0;
      int count = 0;
      if (fetch_selected_values(total, count, v) != 0) state.SkipWithError("fetch failed");
      if (!all_finite(&scratch_vectors.analysis_values[1], count)) state.SkipWithError("not finite");
      benchmark::DoNotOptimize(scratch_vectors.analysis_values[static_cast<std::size_t>(count)]);
    }
  }
}
BENCHMARK(BM_FetchEveryVariableWithoutSelection)->Unit(benchmark::kMicrosecond);

void BM_SummaryOfEveryVariable(benchmark::State& state) {
  fill_work_area();
  for (auto _ : state) {
    for (int v = 1; v <= NVAR; ++v) {
      if (update_var_summary(v, 0) != 0) state.SkipWithError("summary failed");
    }
    benchmark::DoNotOptimize(work_area.directory[NVAR].median);
  }
}
BENCHMARK(BM_SummaryOfEveryVariable)->Unit(benchmark::kMicrosecond);

void BM_CheckListThenCopyEveryVariable(benchmark::State& state) {
  fill_work_area_with_selection();
  VariableList list;
  for (int v = 1; v <= NVAR; ++v) list.variables[static_cast<std::size_t>(v)] = v;
  list.count = NVAR;
  for (auto _ : state) {
    int total = 0;
    int count = 0;
    if (check_analysis_variables(list, count, total, 0) != 0) state.SkipWithError("check failed");
    for (int v = 1; v <= NVAR; ++v) {
      copy_selected_case_values(v, count, scratch_vectors.work1);
      benchmark::DoNotOptimize(scratch_vectors.work1[static_cast<std::size_t>(count)]);
    }
  }
}
BENCHMARK(BM_CheckListThenCopyEveryVariable)->Unit(benchmark::kMicrosecond);

}  // namespace
