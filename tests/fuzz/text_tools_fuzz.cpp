// Feeds arbitrary bytes to the text tools: the bytes after the first empty line become the file
// f.txt (and its copy CPSTRINGS, the copy tool's default string file), the lines before it (at most
// four, 80 columns) are run as tool lines, so that the sort, copy, display, sniff, split, slide
// and print tools read files of any content under any options. Slashes become underscores, so
// that every file stays in the scratch directory, which is emptied after each input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fuzz_session.h"
#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/toolbox_commands.h"

namespace {

using namespace kav;
namespace fs = std::filesystem;

const std::string& scratch() {
  static const std::string dir = fuzzing::scratch_directory("kav-text-tools");
  return dir;
}

void clean() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(scratch(), ec)) fs::remove_all(e.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::platform::allow_process_starts(false);
  const fs::path saved = fs::current_path();
  if (chdir(scratch().c_str()) != 0) return 0;
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t split = input.find("\n\n");
  std::string lines = input.substr(0, split);
  std::string file = split == std::string::npos ? std::string() : input.substr(split + 2);
  std::ofstream("f.txt", std::ios::binary) << file;
  std::ofstream("CPSTRINGS", std::ios::binary) << file;
  auto previous = fuzzing::start_batch_session();
  std::int32_t mode = 1;
  command_line.text = "TOOL";
  cmd_tool(mode);
  std::size_t i = 0;
  for (int n = 0; n < 4 && i < lines.size(); ++n) {
    std::string line;
    while (i < lines.size() && lines[i] != '\n' && line.size() < 80) {
      char c = lines[i++];
      line += c == '/' || c == '\\' ? '_' : c;
    }
    if (i < lines.size() && lines[i] == '\n') ++i;
    // The control-parameter delimiter is written "|" in the input.
    for (char& c : line) {
      if (c == '|') c = '\\';
    }
    command_line.text = line;
    session_switches.help_request() = 0;
    cmd_tool(mode);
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
