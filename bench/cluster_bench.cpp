// CLUSTER, GSUMMARY, GANALYSIS, the long format and PROFILE on a full work area: 100 variables
// of 3000 cases. Goals: one CLUSTER relocation pass with 8 clusters (MIN=3000 stops after the
// first pass) under 10 ms; each group display of 100 variables and 12 groups under 50 ms (PROFILE
// shows 8 of them, the most a GROUPS= list holds).
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench_session.h"
#include "cluster/cluster_commands.h"
#include "records/work_area.h"

namespace {

// A full work area with the GVAR 1..12 in turn.
void fill_with_groups() {
  bench::fill_full_work_area(2026, 50.0f, 10.0f, 97, 150.0f);
  for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.gvar_groups[static_cast<std::size_t>(c)] = c % 12 + 1;
  kav::work_area.gvar_length = kav::MCAS;
}

template <typename Command>
void run(benchmark::State& state, std::string_view line, Command command) {
  fill_with_groups();
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    bench::parse(line);
    io->output.clear();
    if (command() != 0) state.SkipWithError("command stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

void BM_ClusterPassEightClusters(benchmark::State& state) {
  run(state, "CLUSTER 1-100 RANDOM NCLUSTERS=8 MIN=3000", [] { return kav::cmd_cluster(0); });
}

void BM_GsummaryTwelveGroups(benchmark::State& state) {
  run(state, "GSUMMARY 1-100", [] { return kav::cmd_gsummary(1); });
}

void BM_GanalysisTwelveGroups(benchmark::State& state) {
  run(state, "GANALYSIS 1-100", [] { return kav::cmd_gsummary(2); });
}

void BM_GsummaryLongDifferences(benchmark::State& state) {
  run(state, "GSUMMARY 1-100 LONG DIFFERENCES", [] { return kav::cmd_gsummary(1); });
}

void BM_ProfileGroups(benchmark::State& state) {
  run(state, "PROFILE 1-100 GROUPS=(1,2,3,4,5,6,7,8)", [] { return kav::cmd_profile(); });
}

}  // namespace

BENCHMARK(BM_ClusterPassEightClusters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GsummaryTwelveGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GanalysisTwelveGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GsummaryLongDifferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProfileGroups)->Unit(benchmark::kMillisecond);
