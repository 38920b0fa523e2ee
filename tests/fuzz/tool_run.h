// What the fuzz targets of single tools share: a scratch directory of their own with the
// fixtures they write, and one run of toolbox lines in it on a fresh batch session, after which
// the directory is emptied of all but the fixtures.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_session.h"
#include "kernel/file_units.h"
#include "kernel/option_queries.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/toolbox_commands.h"

namespace kav::fuzzing {

// Writes files (name -> contents) into the directory made once under prefix, runs the lines as
// toolbox lines there and removes everything but those files' names afterwards. With
// question_asks_help, a line that starts with "?" is run as a help request for the rest of it.
inline void run_tool_lines(const char* prefix, const std::map<std::string, std::string>& files,
                           const std::vector<std::string>& lines, bool question_asks_help = false) {
  static std::map<std::string, std::string> directories;
  std::string& dir = directories[prefix];
  if (dir.empty()) dir = scratch_directory(prefix);
  platform::allow_process_starts(false);
  const std::filesystem::path saved = std::filesystem::current_path();
  if (chdir(dir.c_str()) != 0) return;
  for (const auto& [name, contents] : files) std::ofstream(name, std::ios::binary) << contents;
  auto previous = start_batch_session();
  std::int32_t mode = 1;
  command_line.text = "TOOL";
  cmd_tool(mode);
  for (const std::string& line : lines) {
    std::string text = line.substr(0, 80);
    session_switches.help_request() = 0;
    const bool help = question_asks_help && !text.empty() && text[0] == '?';
    if (help) {
      session_switches.help_request() = 1;
      text.erase(0, 1);
    }
    command_line.text = text;
    cmd_tool(mode);
    if (question_asks_help) session_switches.help_request() = 0;
    mode = 4;
    reset_command_options();
  }
  close_tool_files(0, 0);
  discard_file_slot(KEYBOARD_SLOT);
  toolbox_state = ToolboxState{};
  close_all_units();
  platform::set_backend(std::move(previous));
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (files.count(e.path().filename().string()) == 0) std::filesystem::remove_all(e.path(), ec);
  }
  std::filesystem::current_path(saved);
}

// The first line of data (up to a newline, at most limit bytes) and the rest.
inline std::string take_line(const std::uint8_t*& data, std::size_t& size, std::size_t limit) {
  std::string line;
  while (size > 0 && *data != '\n' && line.size() < limit) {
    line += static_cast<char>(*data++);
    --size;
  }
  if (size > 0 && *data == '\n') {
    ++data;
    --size;
  }
  return line;
}

// The bytes after the first one (which chooses the mode) cut at their first NUL into two files'
// contents; without a NUL the second is fallback.
inline std::pair<std::string, std::string> two_files(const std::uint8_t* data, std::size_t size,
                                                     const std::string& fallback) {
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t cut = rest.find('\0');
  return {rest.substr(0, cut), cut == std::string::npos ? fallback : rest.substr(cut + 1)};
}

// Keeps a tool line's text inside the directory and inside its quotes.
inline std::string tame(std::string text) {
  for (char& c : text) {
    if (c == '/' || c == '\\' || c == '"' || c == '\n' || c == '\r') c = '_';
  }
  return text;
}

}  // namespace kav::fuzzing
