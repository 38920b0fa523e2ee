// TF on a 100 MB text (1,000,000 lines of 100 characters: running text, with a paragraph break,
// a header and a three-line table every 50 lines). Goals: plain text (filled and justified) and
// HTML each under 3 s, with the peak resident size grown by less than 16 MB over the session
// before the run: the formatter keeps fixed buffers and nothing per line. The output is checked
// to hold the text (its size in MB as a counter).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "records/command_state.h"

namespace {

namespace fs = std::filesystem;

constexpr int LINES = 1000000;

void write_text() {
  std::ofstream out("big.txt");
  const std::string words =
      "Filled text , with words of some length - and a few commas, full stops. More words follow ";
  for (int i = 0; i < LINES; ++i) {
    int k = i % 50;
    if (k == 10) {
      out << '\n';
    } else if (k == 20) {
      out << ".H Header of section " << i << '\n';
    } else if (k == 30) {
      out << ".TA Table\n";
    } else if (k == 31 || k == 32) {
      out << "  col1   col2    col3  " << i << '\n';
    } else if (k == 33) {
      out << ".P\n";
    } else {
      std::string line = words + std::to_string(i);
      line.resize(100, 'x');
      out << line << '\n';
    }
  }
}

double baseline_rss = 0.0;

void run_tf(benchmark::State& state, const char* line, const char* output) {
  if (bench::enter_fixture_directory_once("kav_text_formatter_bench_", write_text))
    baseline_rss = bench::peak_rss_mb();
  bench::run_on_fresh_output(state, line, output);
  std::error_code ec;
  state.counters["output_mb"] = static_cast<double>(fs::file_size(output, ec)) / 1e6;
  state.counters["rss_growth_mb"] = bench::peak_rss_mb() - baseline_rss;
}

void BM_FormatPlain(benchmark::State& state) {
  run_tf(state, "TOOL TF big.txt out.txt \\ WIDTH=72", "out.txt");
}
BENCHMARK(BM_FormatPlain)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FormatHtml(benchmark::State& state) {
  run_tf(state, "TOOL TF big.txt out.html", "out.html");
}
BENCHMARK(BM_FormatHtml)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
