// The text-to-data tools on 100 MB files (1,000,000 lines of 100 characters): DG with 97 grab
// strings, MM on cases of two decks, DP CHECK and REPLACE; goals under 5 s each, the peak
// resident size (counter peak_rss_mb) not growing with the file. The archive write of MA for
// 1000 items: under 1 s. (MU asks its counts through the value dialog, which a batch session
// cannot answer; it is timed through the program, its answers piped in.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "kernel/map_archive.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace {

using namespace kav;
namespace fs = std::filesystem;

std::string padded(std::string line) {
  line.resize(100, ' ');
  return line;
}

void write_fixtures() {
  {
    std::ofstream grab("grab.txt");
    std::ofstream strings("g.txt");
    for (int k = 1; k <= 97; ++k) strings << "G" << k << "=\n";
    for (int i = 0; i < 1000000; ++i) {
      if (i % 400 == 0)
        grab << padded("G" + std::to_string(i / 400 % 97 + 1) + "= " + std::to_string(i % 1000) + ".5")
             << '\n';
      else
        grab << padded(std::string(40, 'x') + " " + std::to_string(i)) << '\n';
    }
  }
  {
    std::ofstream decks("decks.txt");
    for (int c = 0; c < 500000; ++c) {
      char id[16];
      std::snprintf(id, sizeof id, "C%07d", c);
      decks << padded(std::string(id) + " 1 data") << '\n' << padded(std::string(id) + " 2 data") << '\n';
    }
  }
  {
    std::ofstream items("items.txt");
    for (int i = 0; i < 1000000; ++i)
      items << padded(std::to_string(i) + ",  " + std::to_string(i % 97) + ".25   -" + std::to_string(i % 13))
            << '\n';
  }
  {
    std::ofstream cases("cases.txt");
    std::string line;
    for (int c = 0; c < 100000; ++c) {
      line.clear();
      for (int v = 0; v < 100; ++v) {
        char field[9];
        std::snprintf(field, sizeof field, "%8.2f", 100000.0 + (c * 7 + v * 13) % 101 / 10.0);
        line += field;
      }
      cases << line.substr(0, 800) << '\n';
    }
  }
}

void enter() {
  static const bool made = [] {
    bench::enter_fixture_directory("kav_data_tools_bench_", write_fixtures);
    return true;
  }();
  (void)made;
}

void run(benchmark::State& state, const std::string& line, const std::vector<std::string>& answers,
         const char* output) {
  enter();
  for (auto _ : state) {
    if (output != nullptr) fs::remove(output);
    auto& io = bench::scripted_backend();
    io.input.assign(answers.begin(), answers.end());
    io.answers.clear();
    io.answers.push_back(platform::Answer::no);
    command_line.text = line;
    interpret_command_line();
    io.output.clear();
    io.messages.clear();
  }
  state.counters["peak_rss_mb"] = bench::peak_rss_mb();
}

void BM_DataGrabber(benchmark::State& state) {
  run(state, "TOOL DG grab.txt g.txt", {}, nullptr);
}
BENCHMARK(BM_DataGrabber)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MatchMerge(benchmark::State& state) {
  run(state, "TOOL MM decks.txt good.txt \\ (1,8,10,1) N=2", {"1", "2"}, "good.txt");
}
BENCHMARK(BM_MatchMerge)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DataPreparatorCheck(benchmark::State& state) {
  run(state, "TOOL DP items.txt out.txt \\ CHECK NITEM=3 WIDTH=10", {}, "out.txt");
}
BENCHMARK(BM_DataPreparatorCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DataPreparatorReplace(benchmark::State& state) {
  run(state, "TOOL DP items.txt out.txt \\ REPLACE", {}, "out.txt");
}
BENCHMARK(BM_DataPreparatorReplace)->Unit(benchmark::kMillisecond)->Iterations(1);

// The archive write of 1000 items of 20 casids and a map line each.
void BM_MapArchiveSave(benchmark::State& state) {
  enter();
  std::vector<MapArchiveItem> items(1000);
  std::vector<const MapArchiveItem*> kept;
  for (std::size_t k = 0; k < items.size(); ++k) {
    items[k].entry.id = std::to_string(1000 + k);
    items[k].entry.n = 20;
    items[k].entry.map = 1;
    items[k].casids.assign(20, "C001");
    items[k].map_lines.assign(1, std::string(200, 'm'));
    kept.push_back(&items[k]);
  }
  for (auto _ : state) {
    int iostat = 0;
    const int unit = file_units[UE_GENERAL_INPUT];
    if (open_unit_provisional(unit, "bench.map", 2, iostat) != 0) state.SkipWithError("open failed");
    if (write_map_archive(unit, std::string(MAP_ARCHIVE_MARK), kept) != 0 || commit_unit_file(unit) != 0)
      state.SkipWithError("write failed");
    close_unit(unit, true);
  }
}
BENCHMARK(BM_MapArchiveSave)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
