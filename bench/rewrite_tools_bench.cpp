// The rewriting tools on files of 100 MB: running text (1,000,000 lines of 100 characters), a
// Fortran source and a usage log of the same size. Goals: MO, RC's built-in conversions, CV, FT,
// TT SENTENCE and WORD and UM PROFILE under 2 s each; RC with a table of 100 lines and TT LINES
// COUNTS of 10 words under 10 s; a peak resident size (counter peak_rss_mb) that does not grow
// with the file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "toolbox/toolbox_commands.h"

namespace {

using namespace kav;
namespace fs = std::filesystem;

// At 100 characters and a newline a line, text.txt comes to 101 MB; the usage log gets twice this
// many, shorter records.
constexpr int LINES = 1000000;

// Writes the input files under relative names, so the current directory at the time of the call
// decides where they land. The streams are flushed and closed only on return; no tool may read the
// files before that.
void write_fixtures() {
  std::ofstream text("text.txt");
  const std::string prose =
      "The quick brown fox, it jumps over the lazy dog; then it runs. Is it? Yes: it is a";
  for (int i = 0; i < LINES; ++i) {
    std::string line = prose + " line " + std::to_string(i);
    // Only pads: the prose has 82 characters, " line " adds 6 and the number at most 6, so nothing
    // is cut off.
    line.resize(100, ' ');
    // Overwrites the "a" of "lazy", so the length stays 100, but a search for "lazy" finds nothing
    // in these lines.
    if (i % 7 == 0) line[40] = '\t';
    text << line << '\n';
  }
  std::ofstream fortran("source.f");
  for (int i = 0; i < LINES; ++i) {
    if (i % 10 == 0) {
      fortran << "c     a comment line about the next statements " << i << '\n';
    } else if (i % 10 == 5) {
      // The "&" stands in column 6, the continuation column of fixed-form Fortran.
      fortran << "     &  + value(i) * 'Mixed Case' // name" << '\n';
    } else {
      fortran << "      call routine(alpha, beta, 'Quoted Text', gamma)   " << i << '\n';
    }
  }
  std::ofstream log("usage.log");
  char record[128];
  for (int i = 0; i < LINES * 2; ++i) {
    // The index serves as a clock in seconds: i = 5001 gives 01:23:21. The hours wrap after 86,400
    // records.
    int h = (i / 3600) % 24;
    int m = (i / 60) % 60;
    int s = i % 60;
    // Must be tested before i % 5, since each multiple of 1000 is also a multiple of 5. In all
    // three layouts 11 characters precede the time, so it starts in column 12.
    if (i % 1000 == 0) {
      std::snprintf(record, sizeof record, "@    0    0%02d:%02d:%02dSESSION    20.12.26 %02d:%02d:%02d", h,
                    m, s, h, m, s);
    } else if (i % 5 == 0) {
      std::snprintf(record, sizeof record, "O %4d    0%02d:%02d:%02ddata line", i % 100, h, m, s);
    } else {
      std::snprintf(record, sizeof record, "  %4d  %3d%02d:%02d:%02dCOMMAND LINE %d", i % 100,
                    i % 7 == 0 ? 12 : 0, h, m, s, i);
    }
    log << record << '\n';
  }
  std::ofstream table("t.tbl");
  // None of these 100 patterns (w0x to w99x) occurs in text.txt; only the fox entry after them
  // matches.
  for (int k = 0; k < 100; ++k) table << "/w" << k << "x/W" << k << "X/\n";
  table << "/fox/cat/\n";
  std::ofstream words("w.lst");
  for (const char* w : {"fox", "dog", "lazy", "quick", "brown", "runs", "yes", "line 9", "zebra", "the"})
    words << w << '\n';
}

// Runs the tool line once an iteration on a fresh output file.
void run_tool(benchmark::State& state, const char* line) {
  // Has to come first, because the tool lines and the size check below use bare file names.
  bench::enter_fixture_directory_once("kav_rewrite_bench_", write_fixtures);
  bench::run_on_fresh_output(state, line, "out.txt");
  std::error_code ec;
  // The error_code form does not throw when out.txt is absent, which matters for tool lines that
  // name no output file; out_mb is then 0.
  auto size = fs::file_size("out.txt", ec);
  state.counters["out_mb"] = ec ? 0.0 : static_cast<double>(size) / 1e6;
  state.counters["peak_rss_mb"] = bench::peak_rss_mb();
}

void BM_Modify(benchmark::State& state) {
  // Both quoted words, fox and dog, occur in every line of the text, as the tab falls between
  // them.
  run_tool(state, "TOOL MO text.txt out.txt \\ \"T'fox'C10T'dog'I' and 'C$\" BRIEF");
}
BENCHMARK(BM_Modify)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplaceControl(benchmark::State& state) {
  run_tool(state, "TOOL RC text.txt out.txt \\ CONTROL");
}
BENCHMARK(BM_ReplaceControl)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplaceUntab(benchmark::State& state) {
  run_tool(state, "TOOL RC text.txt out.txt \\ UNTAB");
}
BENCHMARK(BM_ReplaceUntab)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReplaceTable100(benchmark::State& state) {
  run_tool(state, "TOOL RC text.txt out.txt \\ \"t.tbl\"");
}
// One fixed iteration, as this run and the word counts have the 10 s goal; the others do two.
BENCHMARK(BM_ReplaceTable100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertEn80(benchmark::State& state) {
  run_tool(state, "TOOL CV text.txt out.txt \\ EN80");
}
BENCHMARK(BM_ConvertEn80)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FortranUpper(benchmark::State& state) {
  run_tool(state, "TOOL FT source.f out.txt \\ UPPER");
}
BENCHMARK(BM_FortranUpper)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FortranStrip(benchmark::State& state) {
  run_tool(state, "TOOL FT source.f out.txt \\ STRIP");
}
BENCHMARK(BM_FortranStrip)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Sentences(benchmark::State& state) {
  // The last sentence of a line has no closing mark and runs on into the next line.
  run_tool(state, "TOOL TT text.txt out.txt \\ SENTENCE");
}
BENCHMARK(BM_Sentences)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Words(benchmark::State& state) {
  run_tool(state, "TOOL TT text.txt out.txt \\ WORD");
}
BENCHMARK(BM_Words)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LinesCounts10(benchmark::State& state) {
  run_tool(state, "TOOL TT text.txt \\ LINES \"w.lst\" COUNTS");
}
BENCHMARK(BM_LinesCounts10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UsageProfile(benchmark::State& state) {
  run_tool(state, "TOOL UM usage.log \\ PROFILE");
}
BENCHMARK(BM_UsageProfile)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
