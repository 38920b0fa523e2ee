/*
 * Replay lines are stored in the command history's ring just past its current index, and a
 * file-local flag records whether the session has ended.
 */
#include "kernel/command_queue.h"

#include "kernel/command_lines.h"
#include "kernel/messages.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {

namespace {

bool ended = false;

}  // namespace

int history_slot(std::int64_t number) {
  int ring = command_history.ring_size > 0 ? command_history.ring_size : HISTORY_SLOTS;
  // The second remainder brings negative numbers into 0..ring-1: with a ring of 20, -3 gives -3,
  // then 17.
  return static_cast<int>(((number % ring) + ring) % ring);
}

int push_command(std::string_view line) {
  // A line past the 80 columns would be cut in the queue: it is refused as any command line is.
  if (refuse_overlong_line(line) != 0) return 1;
  if (command_history.queued_count + 1 > command_history.ring_size) {
    write_message(173, "Command stack full.");
    return 1;
  }
  // Lines already waiting keep their places: with history_index 7 and two queued, the new line
  // gets number 10.
  std::int64_t number =
      static_cast<std::int64_t>(command_history.history_index) + command_history.queued_count + 1;
  command_history.lines[static_cast<std::size_t>(history_slot(number))] = line;
  command_history.queued_count += 1;
  return 0;
}

void arm_listing_paging(int on) {
  session_settings.paging_flag = (on == 1 && !(session_settings.switch_words[5] == "NEVE")) ? 1 : 0;
}

bool session_ended() {
  return ended;
}

void begin_session() {
  ended = false;
}

void end_session() {
  ended = true;
}

}  // namespace kav
