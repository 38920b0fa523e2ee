// What the file-reading fuzz targets share: a scratch directory made once per process, and a
// fresh batch session on the scripted back end (nobody to ask: every question takes its batch
// answer).
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "interpreter/session_start.h"
#include "kernel/options.h"
#include "kernel/work_area_reset.h"
#include "kernel/work_area_watch.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav::fuzzing {

// A directory /tmp/PREFIX-XXXXXX made on the first call; /tmp when it cannot be made.
inline std::string scratch_directory(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  return made != nullptr ? std::string(made) : std::string("/tmp");
}

// Start values, batch mode and an empty work area on a new scripted back end; returns the back
// end it replaced.
inline std::unique_ptr<platform::Backend> start_batch_session() {
  auto previous = platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  reset_work_area(1, 1, 1);
  return previous;
}

// line as the command line of the command help_word names, its variable list and options parsed
// as the interpreter parses them.
inline void parse_line(std::string_view line, std::string_view help_word) {
  // The line is input as typed text is: a character it splits (a byte of the input taken for
  // something else before it) is the input's, not a cut of the program's.
  note_input_text(line);
  command_line.text = line;
  command_line.help_word = help_word;
  reset_command_options();
  int position = 1;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  // A refused variable list ends the reading of the line, as the command loop reads it: the rest
  // of the line is never parsed from wherever the refusal left the position.
  if (end == 0 && parse_variable_list(0, position, end) != 0) return;
  if (end == 0) parse_command_tail(position, end);
}

// Runs a command routine as the command loop runs a line: inside the work-area watch of the
// fuzz build, its fingerprint taken once the input's data are in place and compared with the
// routine's status at its end (a sub-command line of the routine is a line of its own).
template <class Command>
int run_watched(Command&& command) {
  watch_work_area_before_command();
  const int status = command();
  check_work_area_after_command(status);
  return status;
}

// At most max_answers lines of text from position start on become the scripted back end's input
// (the rest after the last newline is a line too).
inline void push_answers(std::string_view text, std::size_t start, platform::ScriptedBackend& io,
                         int max_answers) {
  for (int answers = 0; start <= text.size() && answers < max_answers; ++answers) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    io.input.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The first line of text without its first byte (which chose the fixture); at most max_answers
// lines after it become the scripted back end's input. The text the program takes is what
// follows the first byte: the watch over whole characters looks at it alone.
inline std::string first_line_and_answers(std::string_view text, platform::ScriptedBackend& io,
                                          int max_answers) {
  note_input_text(text.substr(std::min<std::size_t>(text.size(), 1)));
  std::size_t end = text.find('\n');
  if (end == std::string_view::npos) end = text.size();
  push_answers(text, end + 1, io, max_answers);
  return std::string(text.substr(end > 0 ? 1 : 0, end > 0 ? end - 1 : 0));
}

}  // namespace kav::fuzzing
