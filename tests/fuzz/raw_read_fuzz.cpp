// Feeds arbitrary bytes as a raw data file through *READ RAW: the first byte chooses the read mode
// and the number of values per record, the rest is the file (its first line, when it holds "(",
// is the format). Also parses the first line as an input format directly.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/number_format.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // Fuzzed lines reach "$" lines, QUIT DO and profile commands: nothing may start a program.
  kav::platform::allow_process_starts(false);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = fuzzing::scratch_directory("kav-raw-fuzz");
  auto previous = fuzzing::start_batch_session();

  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string first_line = body.substr(0, body.find('\n'));
  std::string error;
  if (auto format = Format::parse(first_line, FormatDirection::input, &error)) {
    std::array<float, 8> values{};
    std::array<char, 4> casid{};
    std::vector<FormatTarget> targets{FormatTarget::of_text(casid.data(), casid.size())};
    for (float& v : values) targets.push_back(FormatTarget::of_real(v));
    std::string_view rest(body);
    std::string_view lines[] = {rest.substr(0, 200), rest.substr(std::min<std::size_t>(rest.size(), 200))};
    LineRecords records(lines);
    read_values(*format, records, targets);
  }

  const std::string path = dir + "/fuzz.dat";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(body.data(), 1, body.size(), f);
    std::fclose(f);
  }
  static const char* modes[] = {"",        "FREEFIELD", "BINARY",          "BINARY CASID", "FREEFIELD CASID",
                                "REPLACE", "IGNORE",    "SELECTVARS=(2,3)"};
  int vars = 1 + (data[0] >> 3);
  command_line.text = "*READ RAW \"" + path + "\" VARS=" + std::to_string(vars) + " " + modes[data[0] & 7];
  interpret_command_line();
  close_unit(file_units[UE_RAWIN]);
  platform::set_backend(std::move(previous));
  return 0;
}
