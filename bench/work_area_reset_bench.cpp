// The work-area reset with new labels and casids (V00001.., 1..3000): every start of a session
// and every read of a raw data file pays it once.
#include <benchmark/benchmark.h>

#include <memory>

#include "interpreter/session_start.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/work_area.h"

namespace {

using namespace kav;

void BM_ResetWorkAreaRelabelled(benchmark::State& state) {
  platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  apply_start_values();
  for (auto _ : state) {
    reset_work_area(1, 1, 1);
    benchmark::DoNotOptimize(work_area.casids[MCAS]);
  }
}
BENCHMARK(BM_ResetWorkAreaRelabelled);

}  // namespace
