// FP on a runoff text of 100 MB (1,000,000 lines of 100 characters): plain lines with, every
// 50 lines, a footnote of three lines, every 200 lines a reference, every 500 lines a "to do"
// section and a ":" line, and every 1000 lines an ".ins" of a file of ten lines. Goals: under
// 3 s, with a peak resident size (counter peak_rss_mb) that does not grow with the file (the
// sections go to scratch files); out_lines counts the records of the output.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "records/command_state.h"

namespace {

using namespace kav;

constexpr int LINES = 1000000;

void write_fixtures() {
  std::ofstream text("text.txt");
  const std::string prose = "Runoff text with words enough to fill a line of one hundred characters, line ";
  int i = 0;
  auto line = [&](const std::string& s) {
    std::string l = s;
    l.resize(100, ' ');
    text << l << '\n';
    ++i;
  };
  while (i < LINES) {
    if (i % 50 == 0) {
      line(".FTN");
      line("A footnote's text " + std::to_string(i));
      line(".EF");
    } else if (i % 200 == 1) {
      line(".BIB");
      line("1Author, A. " + std::to_string(i));
      line(".EB");
    } else if (i % 500 == 2) {
      line(".TODO");
      line("something to do");
      line(".ET");
      line(":screen command");
    } else if (i % 1000 == 3) {
      line(".ins part.txt");
    } else {
      line(prose + std::to_string(i));
    }
  }
  std::ofstream part("part.txt");
  for (int k = 0; k < 10; ++k) part << "Inserted line " << k << '\n';
}

void BM_Preprocessor(benchmark::State& state) {
  bench::enter_fixture_directory_once("kav_preprocessor_bench_", write_fixtures);
  bench::run_on_fresh_output(state, "TOOL FP text.txt out.txt", "out.txt");
  std::ifstream out("out.txt");
  double lines = 0;
  for (std::string l; std::getline(out, l);) lines += 1;
  state.counters["out_lines"] = lines;
  state.counters["peak_rss_mb"] = bench::peak_rss_mb();
}
BENCHMARK(BM_Preprocessor)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
