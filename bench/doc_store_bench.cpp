// The document store with 100 documents of 1000 lines: showing all of them, a SEARCH and an
// EXTRACT over them (each under 50 ms), and committing an edited document of 9230 lines (under
// 100 ms).
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

#include "bench_session.h"
#include "documents/document_store.h"
#include "documents/documents_commands.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "records/command_state.h"

namespace {

// Both scratch files go through the one general input unit, so each call must close it before the
// next can open the other letter. end_file comes ahead of the records, and the lines are then
// written in vector order.
void write_scratch(char letter, const std::vector<std::string>& lines) {
  int number = 0;
  std::string name;
  int unit = kav::file_units[kav::UE_GENERAL_INPUT];
  kav::open_scratch_file(-1, unit, number, 1, letter, name);
  kav::end_file(unit);
  for (const std::string& l : lines) kav::write_record(unit, l, false);
  kav::close_unit(unit);
}

// 100 documented variables V1..V100, each document 1000 lines, "Value: v" on its last line.
void make_store(int body_lines) {
  // body_lines counts the lines below the "#V" label: body_lines - 1 filler lines and then the
  // Value line. With 1000 each variable adds 1001 records, 100,100 in all; with 10 it adds 11, or
  // 1,100 in all.
  bench::start_session();
  std::vector<std::string> toc;
  std::vector<std::string> text;
  std::array<float, 4> values{0.0f, 1.0f, 2.0f, 3.0f};
  for (int v = 1; v <= 100; ++v) {
    std::string label = "V" + std::to_string(v);
    int target = v;
    kav::store_result(target, values, 3, "documented", label, 1, 0, 0);
    kav::set_var_entry(v, -1, 0, 0, 1);
    // The label line goes into both lists in the same pass, so the contents and the text keep the
    // same order of variables.
    toc.push_back("#" + label);
    text.push_back("#" + label);
    for (int k = 1; k < body_lines; ++k)
      text.push_back(" line " + std::to_string(k) + " of the document text");
    // The filler lines do not contain "Value", so a search meets its one match per document only
    // on the last line, after passing over the whole text.
    text.push_back(" Value: " + std::to_string(v));
  }
  write_scratch('T', toc);
  write_scratch('D', text);
  // Set only after both scratch files have been written and closed.
  kav::session_settings.document_status = 1;
}

// The code and the command word in the line must agree: 11 goes with DOC, 14 with SEARCH and 15
// with EXTRACT. Parsing is part of the measured time.
int run(int code, std::string_view line) {
  bench::parse(line);
  std::int32_t mode = 1;
  return kav::cmd_doc(code, mode);
}

void BM_DocShowAll(benchmark::State& state) {
  make_store(1000);
  for (auto _ : state) {
    if (run(11, "DOC 1-100") != 0) state.SkipWithError("DOC failed");
    // Without this the collected output would grow with the number of iterations.
    bench::scripted_backend().output.clear();
  }
}

void BM_DocSearch(benchmark::State& state) {
  make_store(1000);
  for (auto _ : state) {
    if (run(14, "SEARCH 1-100 \"Value:\"") != 0) state.SkipWithError("SEARCH failed");
    bench::scripted_backend().output.clear();
  }
}

void BM_DocExtract(benchmark::State& state) {
  make_store(1000);
  for (auto _ : state) {
    if (run(15, "EXTRACT 1-100 COLON \"Value\" VAR=1") != 0) state.SkipWithError("EXTRACT failed");
    bench::scripted_backend().output.clear();
  }
}

void BM_DocCommit9230(benchmark::State& state) {
  // The other 99 documents stay short here, so the 9230 lines of the edited one make up most of
  // the data.
  make_store(10);
  std::vector<std::string> body(9230, kav::doc_fit(" a line of the edited document"));
  for (auto _ : state) {
    // A new split for each pass: copying the document out comes first, and the update then uses
    // that split. If the copy fails, the || skips the update. The store is not rebuilt between
    // passes, so a later pass starts from what the previous commit left.
    kav::DocumentSplit split;
    if (kav::copy_document_to_scratch(false, "V50", true, split) != 0 ||
        kav::update_document_files(false, split, body) != 0)
      state.SkipWithError("commit failed");
  }
}

}  // namespace

BENCHMARK(BM_DocShowAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocExtract)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocCommit9230)->Unit(benchmark::kMillisecond);
