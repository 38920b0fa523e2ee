// The replay queue of the command history, listing paging and the session's end: what commands
// and services below the command loop ask of it.
#pragma once

#include <cstdint>
#include <string_view>

namespace kav {

// Slot of the history ring that holds line number.
int history_slot(std::int64_t number);
// Queues a line to run after the current command; 1 after "<173> Command stack full.", or after
// "<26>" for a line with text past the 80 columns (kernel/command_lines.h).
int push_command(std::string_view line);
// Pages the coming listing when on is 1, unless paging is set to NEVER.
void arm_listing_paging(int on);
// True once the session has ended (QUIT, or the end of the input the user types on).
bool session_ended();
// Marks the session as running: session_ended() is false until end_session is called.
void begin_session();
// Marks the session as ended: the loop stops after the current line.
void end_session();

}  // namespace kav
