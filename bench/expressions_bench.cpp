// Expression statements on a full work area (100 variables of 3000 cases): a LET over four
// variables into variable 100, and INCLUDE of half the cases followed by ELSE, each under 5 ms;
// the whole-vector functions RNK, DRAW, CORR and FRQ of FDG, each statement under 10 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string_view>

#include "expressions/expressions_commands.h"
#include "interpreter/command_loop.h"
#include "interpreter/session_start.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace {

// These codes select the statement in cmd_expression_statement. They are passed beside the text,
// so each must match the word that begins its line.
constexpr int LET = 1303;
constexpr int CALC = 1304;
constexpr int ELSE = 1302;
constexpr int INCLUDE = 1312;

void fill_work_area() {
  kav::platform::set_backend(std::make_unique<kav::platform::ScriptedBackend>());
  kav::init_character_tables(kav::character_tables);
  kav::apply_start_values();
  kav::reset_work_area(1, 1, 1);
  // These settings come after apply_start_values and reset_work_area, so neither of those can
  // replace them.
  kav::session_settings.screen[kav::SCR_INTERACTION] = 2;
  kav::session_settings.switch_words[7].at(2) = 'N';  // no label questions
  std::mt19937 gen(2026);
  // Values are spread evenly over 0 to 1, so INCLUDE #1>0.5 takes about 1500 of the 3000 cases.
  // The fixed seed makes runs with the same library comparable.
  std::uniform_real_distribution<float> dist(0.0f, 1.0f);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(v, c) = dist(gen);
    // The directory entry gets its length before the variable is summarized, and the summary of
    // the whole work area follows once all variables are in place.
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

// Hands the whole line, command word included, directly to the expression code, so the times leave
// out the interpreter's command lookup.
int statement(int code, std::string_view line) {
  kav::command_line.text = line;
  return kav::cmd_expression_statement(code, 1);
}

void clear_output() {
  // The cast holds only because fill_work_area has installed a ScriptedBackend; it must run before
  // the first call.
  auto* io = static_cast<kav::platform::ScriptedBackend*>(&kav::platform::backend());
  io->output.clear();
  io->messages.clear();
  io->status.clear();
}

void BM_LetOverFourVariables(benchmark::State& state) {
  fill_work_area();
  for (auto _ : state) {
    clear_output();
    // Variable 100 is not among the operands, so every pass computes from the same data. With 0.5,
    // 0.25, 0.4 and 0.2 in variables 1 to 4 a case gets 0.75 * 0.4 - 0.1 = 0.2.
    if (statement(LET, "LET #100=(#1+#2)*#3-#4/2") != 0) state.SkipWithError("LET failed");
  }
}
BENCHMARK(BM_LetOverFourVariables)->Unit(benchmark::kMillisecond);

void BM_IncludeThenElse(benchmark::State& state) {
  fill_work_area();
  for (auto _ : state) {
    clear_output();
    // ELSE refers to the INCLUDE before it, so the two must stay in this order. The reported time
    // is that of the pair.
    if (statement(INCLUDE, "INCLUDE #1>0.5") != 0) state.SkipWithError("INCLUDE failed");
    if (statement(ELSE, "ELSE") != 0) state.SkipWithError("ELSE failed");
  }
}
BENCHMARK(BM_IncludeThenElse)->Unit(benchmark::kMillisecond);

// Fills the work area once, outside the timing, and repeats one line over it. The lines passed
// here store into variables 98 to 100 or nowhere, so variables 1 and 2 keep their values between
// passes.
void run_statements(benchmark::State& state, int code, std::string_view line) {
  fill_work_area();
  for (auto _ : state) {
    clear_output();
    if (statement(code, line) != 0) state.SkipWithError("statement failed");
  }
}

void BM_RankOfAVariable(benchmark::State& state) {
  run_statements(state, LET, "LET #100=RNK(#1)");
}
BENCHMARK(BM_RankOfAVariable)->Unit(benchmark::kMillisecond);

void BM_DrawEveryCase(benchmark::State& state) {
  run_statements(state, LET, "LET #99=DRAW(3000,#1)");
}
BENCHMARK(BM_DrawEveryCase)->Unit(benchmark::kMillisecond);

void BM_Correlation(benchmark::State& state) {
  run_statements(state, CALC, "CALC CORR(#1,#2)");
}
BENCHMARK(BM_Correlation)->Unit(benchmark::kMillisecond);

void BM_FrequenciesOfTheDistinctCodes(benchmark::State& state) {
  run_statements(state, LET, "LET #98=FRQ(#1,FDG(#1))");
}
BENCHMARK(BM_FrequenciesOfTheDistinctCodes)->Unit(benchmark::kMillisecond);

// The same with about 3000 distinct codes.
void BM_FrequenciesOfManyCodes(benchmark::State& state) {
  // Scaling by 1E5 spreads the values over 0 to 100,000: 0.12345 becomes about 12345. The whole
  // parts of 3000 values are then nearly all different, about 2955 expected, where unscaled they
  // are all 0. Both places need the same factor, so that the codes belong to the values counted.
  run_statements(state, LET, "LET #98=FRQ(#1*1E5,FDG(#1*1E5))");
}
BENCHMARK(BM_FrequenciesOfManyCodes)->Unit(benchmark::kMillisecond);

}  // namespace
