// The session the benchmarks run in: output captured (and dropped), a full work area of
// gaussian variables with a far value every so many cases, and command lines parsed as the
// interpreter parses them.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/options.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace bench {

// The peak resident size of the process so far, in MB.
inline double peak_rss_mb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A directory of its own under the temporary directory, made the current one and filled by
// write_fixtures once, with a fresh batch session (nothing is asked).
inline void enter_fixture_directory(const std::string& prefix, const std::function<void()>& write_fixtures) {
  static std::filesystem::path d;
  d = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  std::filesystem::current_path(d);
  // The fixtures are large: they go when the benchmark program ends.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(d, ec);
  });
  write_fixtures();
  kav::platform::set_backend(std::make_unique<kav::platform::ScriptedBackend>());
  kav::apply_start_values();
  kav::session_settings.screen[kav::SCR_INTERACTION] = 2;
  kav::reset_work_area(1, 1, 1);
}

// enter_fixture_directory the first time it is called in the program (the fixtures are written
// once); true that first time.
inline bool enter_fixture_directory_once(const std::string& prefix,
                                         const std::function<void()>& write_fixtures) {
  static bool entered = false;
  if (entered) return false;
  entered = true;
  enter_fixture_directory(prefix, write_fixtures);
  return true;
}

// Runs the command line once an iteration, output removed before each run (not timed).
inline void run_on_fresh_output(benchmark::State& state, const std::string& line, const char* output) {
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    std::filesystem::remove(output, ec);
    state.ResumeTiming();
    kav::command_line.text = line;
    kav::interpret_command_line();
  }
}

// A fresh batch session (nothing is asked) with start values and an empty work area.
inline void start_session() {
  kav::platform::set_backend(std::make_unique<kav::platform::ScriptedBackend>());
  kav::init_character_tables(kav::character_tables);
  kav::apply_start_values();
  kav::reset_work_area(1, 1, 1);
  kav::session_settings.screen[kav::SCR_INTERACTION] = 2;
}

// A fresh batch session with 100 x 3000 values of two decimals in a fixed pattern (the same file
// contents on every run).
inline void fill_patterned_work_area() {
  start_session();
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c)
      kav::work_area.x(v, c) = static_cast<float>((c * 7 + v * 13) % 10000) / 100.0f;
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

// A fresh batch session with 100 x 3000 values from N(mean, sd) (seeded), far_value at every
// case number divisible by far_every.
inline void fill_full_work_area(unsigned seed, float mean, float sd, int far_every, float far_value) {
  start_session();
  std::mt19937 gen(seed);
  std::normal_distribution<float> dist(mean, sd);
  for (int v = 1; v <= kav::NVAR; ++v) {
    for (int c = 1; c <= kav::MCAS; ++c) kav::work_area.x(v, c) = c % far_every == 0 ? far_value : dist(gen);
    kav::set_var_entry(v, kav::MCAS, 1, 0, 0);
    kav::update_var_summary(v, 0);
  }
  kav::refresh_wa_summary();
}

// The variable list (when with_list) and the options of line, as the interpreter parses them.
inline void parse_line(std::string_view line, bool with_list) {
  kav::command_line.text = line;
  kav::command_line.help_word = line.substr(0, 4);
  kav::reset_command_options();
  int position = 1;
  int end = 0;
  kav::next_token(kav::command_line.text.view(), position, end);
  if (with_list) kav::parse_variable_list(0, position, end);
  if (end == 0) kav::parse_command_tail(position, end);
}

// The variable list and the options of line, as the interpreter parses them.
inline void parse(std::string_view line) {
  parse_line(line, true);
}

// The options of line, a line that starts with no variable list.
inline void parse_options(std::string_view line) {
  parse_line(line, false);
}

inline kav::platform::ScriptedBackend& scripted_backend() {
  return *static_cast<kav::platform::ScriptedBackend*>(&kav::platform::backend());
}

// Runs command once an iteration on the options of line (no variable list), parsed afresh each
// time, output dropped; a status other than 0 ends the benchmark with the last message.
template <typename Command>
void run_on_options(benchmark::State& state, std::string_view line, Command command) {
  for (auto _ : state) {
    parse_options(line);
    if (command() != 0) {
      const auto& messages = scripted_backend().messages;
      state.SkipWithError(messages.empty() ? "command failed" : messages.back().c_str());
      break;
    }
    scripted_backend().output.clear();
  }
}

// Runs command on line, parsed afresh each time, over a full work area of N(50, 10) values with
// a far value of 150 every far_every cases; a status other than 0 is reported as an error.
template <typename Command>
void run_on_full_work_area(benchmark::State& state, unsigned seed, int far_every, std::string_view line,
                           Command command) {
  fill_full_work_area(seed, 50.0f, 10.0f, far_every, 150.0f);
  kav::platform::ScriptedBackend* io = &scripted_backend();
  for (auto _ : state) {
    parse(line);
    io->output.clear();
    if (command() != 0) state.SkipWithError("command stopped");
    benchmark::DoNotOptimize(io->output.data());
  }
}

// Runs command once per iteration, each time on a session that refill prepares afresh (not
// timed); a status other than 0 ends the benchmark with the last message.
template <typename Refill, typename Command>
void timed_on_fresh_session(benchmark::State& state, Refill refill, Command command) {
  for (auto _ : state) {
    state.PauseTiming();
    refill();
    auto& io = scripted_backend();
    state.ResumeTiming();
    if (command() != 0) {
      state.SkipWithError(io.messages.empty() ? "command failed" : io.messages.back().c_str());
      break;
    }
    state.PauseTiming();
    io.output.clear();
    io.messages.clear();
    state.ResumeTiming();
  }
}

// One command line as the command loop runs it (which clears the list-given flag first); its
// status.
inline int run_command_line(std::string_view line) {
  kav::interpreter_state.flags[kav::FLAG_VLIST_GIVEN] = 0;
  kav::reset_command_options();
  kav::command_line.text = line;
  return kav::interpret_command_line();
}

// Times line once per iteration on a session that fill and then prepare set up afresh (not
// timed).
template <typename Fill, typename Prepare>
void timed_line(benchmark::State& state, std::string_view line, Fill fill, Prepare prepare) {
  timed_on_fresh_session(
      state,
      [&] {
        fill();
        prepare();
      },
      [&] { return run_command_line(line); });
}

// Starts a macro with line (the reader's input holds "!" for after its end) and runs its lines
// until it ends, output dropped; the number of lines run.
inline int run_macro_lines(std::string_view line) {
  scripted_backend().input = {"!"};
  kav::command_line.text = line;
  kav::interpret_command_line();
  int passes = 0;
  while (kav::macro_execution_state.macro_active()) {
    int end = 0;
    if (kav::read_command_line(end) != 0 || end != 0) break;
    if (!kav::macro_execution_state.macro_active()) break;
    kav::interpret_command_line();
    ++passes;
    scripted_backend().output.clear();
    scripted_backend().messages.clear();
    scripted_backend().status.clear();
  }
  return passes;
}

}  // namespace bench
