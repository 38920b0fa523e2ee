// Feeds arbitrary bytes to the toolbox as tool lines: each line (at most eight, 80 columns) is
// run by the toolbox driver in toolbox mode, so that the code lookup, the file-part splitter, the
// index specifications of files and of the line, the options and the joining tools and pipes
// see the input. Slashes become underscores, so that every file stays in the scratch directory,
// which is emptied of all but its fixtures after each input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_session.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/toolbox_commands.h"

namespace {

using namespace kav;
namespace fs = std::filesystem;

const std::string& scratch() {
  static const std::string dir = [] {
    std::string d = fuzzing::scratch_directory("kav-tool-line");
    std::ofstream(d + "/in.txt") << "A\nA\nB\nA\n";
    std::ofstream(d + "/k.txt") << std::string("AB1\r\nAB2\r\nAC\0x\n", 15);
    return d;
  }();
  return dir;
}

void clean() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(scratch(), ec)) {
    std::string name = e.path().filename().string();
    if (name != "in.txt" && name != "k.txt") fs::remove_all(e.path(), ec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::platform::allow_process_starts(false);
  // The tool lines name files of the scratch directory; the fuzzer's own paths need the old one.
  const fs::path saved = fs::current_path();
  if (chdir(scratch().c_str()) != 0) return 0;
  auto previous = fuzzing::start_batch_session();
  std::int32_t mode = 1;
  command_line.text = "TOOL";
  cmd_tool(mode);
  std::size_t i = 0;
  for (int n = 0; n < 8 && i < size; ++n) {
    std::string line;
    while (i < size && data[i] != '\n' && line.size() < 80) {
      char c = static_cast<char>(data[i++]);
      line += c == '/' || c == '\\' ? '_' : c;
    }
    if (i < size && data[i] == '\n') ++i;
    command_line.text = line;
    session_switches.help_request() = 0;
    if (!line.empty() && line[0] == '?') {
      session_switches.help_request() = 1;
      command_line.text = line.substr(1);
    }
    cmd_tool(mode);
    session_switches.help_request() = 0;
    mode = 4;
    reset_command_options();
  }
  close_tool_files(0, 0);
  discard_file_slot(kav::KEYBOARD_SLOT);
  toolbox_state = ToolboxState{};
  close_all_units();
  platform::set_backend(std::move(previous));
  clean();
  fs::current_path(saved);
  return 0;
}
