// Feeds arbitrary bytes as a worksheet file through *READ SPREADSHEET: the first byte chooses the
// form of the read (plain, NOFORMULA, ALPHACONVERT, EXTRACT by column or row, PEEK, a range), the
// rest is the file. The first bytes are also parsed as a cell range.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "datafiles/spreadsheet_records.h"
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "interpreter/interpret.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/command_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  kav::platform::allow_process_starts(false);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = fuzzing::scratch_directory("kav-sheet-fuzz");
  auto previous = fuzzing::start_batch_session();

  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string range_text = body.substr(0, 24);
  int sr = 0, sc = 0, er = 0, ec = 0;
  parse_cell_range(range_text, sr, sc, er, ec);

  const std::string path = dir + "/fuzz.wk1";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
  }
  static const char* forms[] = {
      "",       "NOFORMULA MISS=7",        "ALPHACONVERT",     "EXTRACT COL=1", "EXTRACT ROW=0 LIMIT=(0,3)",
      "PEEK=5", "RANGE=(1,1,3,8) NOCHECK", "APPEND LEGENDFILE"};
  const char* form = forms[data[0] & 7];
  std::string name = path;
  if ((data[0] & 8) != 0) name = dir + "/fuzz(A1..C9)";
  command_line.text = "*READ SPREADSHEET \"" + name + "\" " + form;
  interpret_command_line();
  close_worksheet();
  platform::set_backend(std::move(previous));
  return 0;
}
