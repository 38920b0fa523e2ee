// The publishing tools on 100 MB files each: BT on a bibliography (PRODUCE, and SELECT with IF),
// PF on a listing (CLEAN) and on a print file whose blocks run past the lines kept in memory,
// HT STRIP on an HTML page and HT DATA on HTML tables. Goals: each under 3 s, the peak resident
// size under 64 MB (the tools hold one reference group, one print-file block of 9090 lines or one
// record at a time). Each output is checked complete: its line count, worked out from the way the
// fixture is made, is compared with what the tool wrote (counter complete 1).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_session.h"
#include "interpreter/interpret.h"
#include "records/command_state.h"

namespace {

using namespace kav;

// The fixtures' sizes, and the line counts of the outputs they must give.
constexpr std::int64_t REFERENCES = 375000;  // 5 lines each, about 267 bytes
constexpr std::int64_t PAGES = 16000;        // listing pages of 64 lines of 100 characters
constexpr std::int64_t LISTING_PAGE = 64;
constexpr std::int64_t BLOCKS = 20000;  // print-file blocks of 48 lines ...
constexpr std::int64_t BLOCK_LINES = 48;
constexpr std::int64_t LONG_BLOCK = 30000;  // ... and one of 30000, beyond the 9090 kept in memory
constexpr std::int64_t HTML_LINES = 1230000;
constexpr std::int64_t TABLES = 100;
constexpr std::int64_t ROWS = 10000;  // per table, the header row included

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The file names start with no option word: the tool lines are given to TOOL at the command
// prompt, where every word of the line is also looked at as an option.
void write_fixtures() {
  {
    std::ofstream out("bib.txt");
    for (std::int64_t i = 0; i < REFERENCES; ++i) {
      out << "1Author" << i << ", A. and Second, B. and Third Author, C. D.\n";
      out << "3A rather long title of a study of measurement number " << i << " in the field\n";
      out << "4Journal of Examples and Counterexamples, volume " << i % 97 << ", pages 1-20\n";
      out << "5Editor, E. (ed.), Collected papers on examples, Publisher, City, 1999.\n";
      out << "\n";
    }
  }
  {
    std::ofstream out("run.lis");
    for (std::int64_t p = 0; p < PAGES; ++p) {
      out << padded("1Statistics page " + std::to_string(p + 1) + " SPSS release 9.0", 100) << '\n';
      out << padded(" SUBTITLE of the run", 100) << '\n';
      for (std::int64_t k = 2; k < LISTING_PAGE; ++k)
        out << padded(" result line " + std::to_string(k) + " of page " + std::to_string(p), 99) << "x\n";
    }
  }
  {
    std::ofstream out("print.kpf");
    std::string echo = std::string(20, ' ') + ">>>";
    out << " banner line\n";
    for (std::int64_t b = 0; b <= BLOCKS; ++b) {
      out << echo << "COMMAND NUMBER " << b << '\n';
      std::int64_t lines = b == BLOCKS / 2 ? LONG_BLOCK : BLOCK_LINES;
      for (std::int64_t k = 0; k < lines; ++k)
        out << padded(" output line " + std::to_string(k) + " of block " + std::to_string(b), 99) << "x\n";
    }
    out << echo << "QUIT\n";
  }
  {
    std::ofstream out("page.htm");
    for (std::int64_t i = 0; i < HTML_LINES; ++i) {
      if (i % 10 == 0)
        out << "<P ALIGN=\"left\">\n";
      else
        out << "Some <B>bold</B> and <I>italic</I> text with <A HREF=\"x.html\">a link</A> &amp; more, "
            << i % 1000 << "\n";
    }
  }
  {
    std::ofstream out("rows.htm");
    for (std::int64_t t = 0; t < TABLES; ++t) {
      out << "<TABLE BORDER=1>\n<TR><TH>Name</TH><TH>Value</TH><TH>Ratio</TH><TH>Note</TH></TR>\n";
      for (std::int64_t r = 1; r < ROWS; ++r)
        out << "<TR><TD>Person " << r << "</TD><TD>" << r * 3 << "</TD><TD>0." << r % 100
            << "</TD><TD>R&amp;D &lt;" << t << "&gt; and a longer remark</TD></TR>\n";
      out << "</TABLE>\n";
    }
  }
}

std::int64_t count_lines(const char* name) {
  std::ifstream in(name);
  std::string line;
  std::int64_t n = 0;
  while (std::getline(in, line)) ++n;
  return n;
}

void run(benchmark::State& state, const std::string& line, std::int64_t expected_lines) {
  bench::enter_fixture_directory_once("kav_text_publish_bench_", write_fixtures);
  bench::run_on_fresh_output(state, "TOOL " + line, "out.txt");
  state.counters["peak_rss_mb"] = bench::peak_rss_mb();
  std::int64_t lines = count_lines("out.txt");
  state.counters["complete"] = lines == expected_lines ? 1.0 : 0.0;
  if (lines != expected_lines)
    state.SkipWithError(
        ("out.txt has " + std::to_string(lines) + " lines, expected " + std::to_string(expected_lines))
            .c_str());
}

// Per reference: .tp 6, .p -5 and the four levels (SELECT has dropped the blank line).
void BM_BibliographyProduce(benchmark::State& state) {
  run(state, "BT bib.txt out.txt \\ SELECT PRODUCE", REFERENCES * 6);
}
BENCHMARK(BM_BibliographyProduce)->Unit(benchmark::kMillisecond)->Iterations(3);

// SELECT drops the blank lines; the IF string is in every author line that holds "AUTHOR1".
void BM_BibliographySelectIf(benchmark::State& state) {
  std::int64_t selected = 0;
  for (std::int64_t i = 0; i < REFERENCES; ++i)
    if (("AUTHOR" + std::to_string(i)).find("AUTHOR1") != std::string::npos) ++selected;
  run(state, "BT bib.txt out.txt \\ SELECT IF \"AUTHOR1\"", selected * 4);
}
BENCHMARK(BM_BibliographySelectIf)->Unit(benchmark::kMillisecond)->Iterations(3);

// CLEAN on the listing: each page loses its title and subtitle line.
void BM_PrepareListing(benchmark::State& state) {
  run(state, "PF run.lis out.txt \\ CLEAN", PAGES * (LISTING_PAGE - 2));
}
BENCHMARK(BM_PrepareListing)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every block closed by an echo line gets its heading; the lines after the last echo are dropped.
void BM_PreparePrintFile(benchmark::State& state) {
  run(state, "PF print.kpf out.txt \\ KAV", (BLOCKS + 1) + BLOCKS * BLOCK_LINES + LONG_BLOCK);
}
BENCHMARK(BM_PreparePrintFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// Nine lines in ten keep their text; the lines of markup alone go.
void BM_HtmlStrip(benchmark::State& state) {
  run(state, "HT page.htm out.txt \\ STRIP", HTML_LINES - HTML_LINES / 10);
}
BENCHMARK(BM_HtmlStrip)->Unit(benchmark::kMillisecond)->Iterations(3);

// One record per row.
void BM_HtmlData(benchmark::State& state) {
  run(state, "HT rows.htm out.txt \\ DATA", TABLES * ROWS);
}
BENCHMARK(BM_HtmlData)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
