// Worksheets and the package exports of a full work area: 100 variables of 3000 cases written as
// a WK1 sheet and read back, and each export form (S, XLISP-STAT, ViSta, Arc, SPAD.N, JMP, Data
// Desk) written. Each must stay under 100 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "bench_session.h"
#include "datafiles/raw_write.h"
#include "datafiles/spreadsheet.h"

namespace {

struct OutputDirectory {
  std::string path;
  OutputDirectory() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/kav-sheet-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    path = made != nullptr ? made : "/tmp";
  }
  ~OutputDirectory() { std::filesystem::remove_all(path); }
};

// The directory is made at the first call and shared by the benchmarks here, which keep their
// files apart by name: w.wk1, r.wk1 and the base name x for the exports.
OutputDirectory& directory() {
  static OutputDirectory dir;
  return dir;
}

// Removing the old sheet and parsing the command are timed along with the write; the fill before
// the loop is not.
void BM_WriteSpreadsheetFullWorkArea(benchmark::State& state) {
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  const std::string name = directory().path + "/w.wk1";
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    std::remove(name.c_str());  // the writer never replaces a sheet
    bench::parse("*WRITE 1-100 SPREADSHEET \"" + name + "\"");
    // Captured output would otherwise pile up from pass to pass.
    io->output.clear();
    if (kav::spreadsheet_write() != 0) state.SkipWithError("*WRITE SPREADSHEET stopped");
  }
}
BENCHMARK(BM_WriteSpreadsheetFullWorkArea)->Unit(benchmark::kMillisecond);

// The sheet is written once before the loop, so the timing covers only parsing the command and
// reading the sheet back.
void BM_ReadSpreadsheetFullWorkArea(benchmark::State& state) {
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  const std::string name = directory().path + "/r.wk1";
  // The library may call this function several times with different iteration counts, and a sheet
  // left by an earlier call would stop the write below.
  std::remove(name.c_str());
  bench::parse("*WRITE 1-100 SPREADSHEET \"" + name + "\"");
  if (kav::spreadsheet_write() != 0) state.SkipWithError("*WRITE SPREADSHEET stopped");
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    bench::parse("*READ SPREADSHEET \"" + name + "\"");
    io->output.clear();
    io->messages.clear();
    if (kav::spreadsheet_read() != 0) state.SkipWithError("*READ SPREADSHEET stopped");
  }
}
BENCHMARK(BM_ReadSpreadsheetFullWorkArea)->Unit(benchmark::kMillisecond);

// Times one export form through the general cmd_write, which has to find the form in the parsed
// line. With the directory /tmp/d, SPLUS gives *WRITE 1-100 SPLUS "/tmp/d/x" D=2.
void run_export(benchmark::State& state, std::string_view form) {
  bench::fill_full_work_area(2026, 100.0f, 15.0f, 97, 400.0f);
  kav::session_settings.switch_words[8].at(2) = 'O';  // each pass replaces the files of the last
  const std::string line = "*WRITE 1-100 " + std::string(form) + " \"" + directory().path + "/x\" D=2";
  kav::platform::ScriptedBackend* io = &bench::scripted_backend();
  for (auto _ : state) {
    // cmd_write takes no arguments and works from the parsed state, so the line is parsed anew for
    // each pass.
    bench::parse(line);
    io->output.clear();
    if (kav::cmd_write() != 0) state.SkipWithError("*WRITE stopped");
  }
}

void BM_ExportSplus(benchmark::State& state) {
  run_export(state, "SPLUS");
}
BENCHMARK(BM_ExportSplus)->Unit(benchmark::kMillisecond);
void BM_ExportXlispstat(benchmark::State& state) {
  run_export(state, "XLISPSTAT");
}
BENCHMARK(BM_ExportXlispstat)->Unit(benchmark::kMillisecond);
void BM_ExportVista(benchmark::State& state) {
  run_export(state, "VISTA");
}
BENCHMARK(BM_ExportVista)->Unit(benchmark::kMillisecond);
void BM_ExportArc(benchmark::State& state) {
  run_export(state, "ARC");
}
BENCHMARK(BM_ExportArc)->Unit(benchmark::kMillisecond);
void BM_ExportSpadn(benchmark::State& state) {
  run_export(state, "SPADN");
}
BENCHMARK(BM_ExportSpadn)->Unit(benchmark::kMillisecond);
void BM_ExportJmp(benchmark::State& state) {
  run_export(state, "JMP");
}
BENCHMARK(BM_ExportJmp)->Unit(benchmark::kMillisecond);
void BM_ExportDatadesk(benchmark::State& state) {
  run_export(state, "DATADESK");
}
BENCHMARK(BM_ExportDatadesk)->Unit(benchmark::kMillisecond);

}  // namespace
