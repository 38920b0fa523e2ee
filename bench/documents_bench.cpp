// The documents made from text: PRINT HTML of a print file of 100,000 lines (100 images of 1000
// lines), the RTF and the HTML save of an output window of 100,000 lines, and APR over an archive
// of 2,000 members. Goals: each document under 0.5 s, APR under 50 ms.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_session.h"
#include "kernel/file_units.h"
#include "language/parser.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/option_table.h"

namespace {

// Used by both the print file and the output window. As a multiple of 1000 it gives whole images:
// 100,000 / 1000 = 100.
constexpr int LINES = 100000;

// The "<" and "&" are characters that HTML text must escape, so each line makes the conversion do
// more than copy. The number k keeps the lines different from one another.
std::string line_text(int k) {
  return " " + std::to_string(k) + "  a<b & c  [x]  1.25   2.50   3.75   " + std::string(40, '-');
}

// Starts from a fresh option table, so options of an earlier line cannot carry over. The help word
// is the first four characters, which for "APR BOX PLOT" includes the blank: "APR ".
void parse(const std::string& line) {
  kav::option_table = kav::OptionTable{};
  kav::command_line.text = line;
  kav::command_line.help_word = line.substr(0, 4);
  int position = 4, end = 0;
  kav::parse_command_tail(position, end);
}

void BM_PrintHtml(benchmark::State& state) {
  bench::start_session();
  kav::environment_paths.paths[kav::AREA_OUT] = "";
  for (auto _ : state) {
    // Writing the print file, opening it and parsing the command are kept out of the time; only
    // the building of the document is measured.
    state.PauseTiming();
    {
      // The enclosing block ends the stream's life, which flushes and closes the file before
      // open_file_checked opens it by name.
      std::ofstream out("bench_pf.kpf");
      out << " header\n         [Noname  ] >>>PRINT ALL\n";
      for (int k = 1; k <= LINES; ++k) {
        out << line_text(k) << '\n';
        if (k % 1000 == 0) out << "         [Noname  ] >>>LIST " << k << '\n';
      }
    }
    int iostat = 0;
    kav::open_file_checked(kav::file_units[kav::UE_PRINT_FILE], "bench_pf.kpf", 2, 1, iostat);
    parse("HTML \"bench_doc\"");
    // Removes the document of the previous pass so that each pass starts without one. On the first
    // pass there may be nothing to remove, and the result is ignored.
    std::remove("bench_doc.htm");
    state.ResumeTiming();
    std::string message;
    kav::build_html_from_print_file(1, message);
  }
  std::remove("bench_doc.htm");
}
BENCHMARK(BM_PrintHtml)->Unit(benchmark::kMillisecond);

void BM_SaveOutput(benchmark::State& state) {
  bench::start_session();
  {
    std::ofstream out("bench_out.txt");
    // Every hundredth line is a bracketed command echo, which gives 1,000 echoes among 99,000 text
    // lines.
    for (int k = 1; k <= LINES; ++k)
      out << (k % 100 == 0 ? "[LIST " + std::to_string(k) + "]" : line_text(k)) << '\n';
  }
  for (auto _ : state) {
    int status = 0;
    // The benchmark argument, 1 or 2, is passed straight on to choose the format. Both runs write
    // to the same name, so one removal at the end is enough.
    kav::save_output_as_rtf_html(static_cast<int>(state.range(0)), "bench_out.txt", "bench_saved", status);
  }
  std::remove("bench_out.txt");
  std::remove("bench_saved");
}
BENCHMARK(BM_SaveOutput)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Apropos(benchmark::State& state) {
  bench::start_session();
  {
    std::ofstream out("bench_apr.tar");
    out << "KAV$TARC $08         S\n";
    // Each member takes four lines, 8,000 in all. The padding brings the name to eight characters
    // after the "$": k = 12 gives "M12" and five blanks. Multiples of 7 have BOX PLOT in the
    // title, so 285 of the 2,000 members carry the words searched for.
    for (int k = 1; k <= 2000; ++k)
      out << "$M" << k << std::string(7 - std::to_string(k).size(), ' ') << " Member " << k
          << (k % 7 == 0 ? " BOX PLOT" : " TABLE") << "\nK KEYWORDS " << k << "\n text\n text\n";
    out << "//\n";
  }
  int unit = kav::file_units[kav::UE_SESSION_PROFILE];
  int iostat = 0;
  kav::open_file_checked(unit, "", 4, 1, iostat);
  // The name must be that of the archive written above, since APR is given only the search words.
  kav::write_record(unit, "APR=bench_apr.tar");
  kav::write_record(unit, "//");
  for (auto _ : state) {
    parse("APR BOX PLOT");
    kav::cmd_man(1207);
  }
  std::remove("bench_apr.tar");
}
BENCHMARK(BM_Apropos)->Unit(benchmark::kMillisecond);

}  // namespace
