// Feeds arbitrary bytes to the document store as its document file and as an archive behind the
// link file (named twice, in two cases): the table of contents of the document file is
// made of its header lines (the first byte may drop or add one, so that the two are out of
// step), four documented variables AGE, INCOME, WEIGHT and X4 are in the work area, and the
// display, LIST, SEARCH, EXTRACT, VERIFY, an edit with its commit, RENAME, DELETE and REBUILD run
// over it. Nothing may crash or read outside a line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "documents/document_store.h"
#include "fuzz_input.h"
#include "interpreter_session.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/text.h"

namespace {

void write_scratch(char letter, const std::vector<std::string>& lines) {
  int number = 0;
  std::string name;
  int unit = kav::file_units[kav::UE_GENERAL_INPUT];
  if (kav::open_scratch_file(-1, unit, number, 1, letter, name) != 0) return;
  kav::end_file(unit);
  for (const std::string& l : lines) kav::write_record(unit, l);
  kav::close_unit(unit);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // The lines are made of the bytes after the first: a character whose first byte is the step
  // leaves its tail at the start of a line.
  if (size > 1) kav::note_input_text(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  using namespace kav;
  fuzzing::InterpreterSession session("doc-files");
  std::array<float, 4> values{0.0f, 1.0f, 2.0f, 3.0f};
  const char* labels[] = {"AGE", "INCOME", "WEIGHT", "X4"};
  for (int v = 1; v <= 4; ++v) {
    int target = v;
    store_result(target, values, 3, "fuzzed", labels[v - 1], 1, 0, 0);
    set_var_entry(v, -1, 0, 0, 1);
  }
  std::vector<std::string> text;
  std::vector<std::string> toc;
  std::string line;
  for (std::size_t i = 1; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      if (!line.empty() && line[0] == '#') toc.push_back(std::string(kav::utf8_prefix(line, 9)));
      text.push_back(line.empty() ? std::string(" ") : line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  const int step = size > 0 ? data[0] % 4 : 0;
  if (step == 1 && !toc.empty()) toc.erase(toc.begin());
  if (step == 2) toc.push_back("#INCOME");
  write_scratch('T', toc);
  write_scratch('D', text);
  // The same bytes as an archive behind the link file (with its header when the first byte is odd).
  {
    std::ofstream archive("ARCH.TAR", std::ios::binary);
    if (size > 0 && data[0] % 2 == 1) archive << "KAV$TARC\n";
    if (size > 1)
      archive.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  int link = file_units[UE_LINK_FILE];
  int iostat = 0;
  if (open_file_checked(link, "", 4, 2, iostat) == 0) {
    write_record(link, "*WA  ");
    write_record(link, ":DOC  ARCH.TAR");
    write_record(link, ":DOC  arch.tar");
  }
  session_settings.document_status = 211;
  auto run = [](const std::string& command) {
    fuzzing::InterpreterSession::run(command);
    interpreter_state.input_mode = 1;
  };
  check_link_file();
  for (const char* command : {"DOC CHECK",
                              "DOC 1-4 ALL",
                              "DOC \"*\" LABEL",
                              "DOC HEADER DESCRIPTOR",
                              "DOC NOTE",
                              "DOC LIST",
                              "DOC CASE=1 GLOBAL",
                              "SEARCH \"a\" KWIC",
                              "SEARCH 1-4 \"E\" NOEXACT VARLIST",
                              "EXTRACT 1-4 COLON \"A\"",
                              "EXTRACT 1-4 PARENTHESIS",
                              "DOC LIMIT \"ab\" EXCLUDE",
                              "DOC 1-4",
                              "SEARCH \"e\"",
                              "DOC LIMIT DROP",
                              "DOC MANAGE VERIFY",
                              "DOC 2 EDIT",
                              "10 an edited line",
                              "W",
                              "DWBK",
                              "RENAME 1 \"NEWNAME\"",
                              "RENAME DOCUMENT \"NOTE\"",
                              "DOC 3 DELETE",
                              "DOC MANAGE REBUILD KEEP",
                              "DOC 1-4"})
    run(command);
  return 0;
}
