// The command loop and line reader: where each 80-character command line comes from (split
// remainder, replay queue, loop body, macro, batch or command file, the user), the command history
// with its replay queue, and the bookkeeping every command passes through when it ends.
#pragma once

#include <cstdint>
#include <string_view>

#include "kernel/command_queue.h"
#include "records/command_state.h"

namespace kav {

// Fills in the routines that commands call in the layers above them (kernel/upper_services.h).
void install_upper_services();
// Called once by the main routine; runs the command loop until the session ends.
void start_interpreter();
// Runs the loop; returns only when the session has ended (the end of input, or QUIT).
void run_command_loop();
// Supplies the next line in command_line.text: 0 a line to interpret (none when end was set),
// 1 no line (error reported or input cancelled). end := 1 when batch or command-file input ended.
int read_command_line(int& end);
void finish_command_status();
// After a failed line: the running macro and loops are abandoned, a batch run is ended, the queued
// and split lines are dropped. Nothing once the session has ended.
void recover_after_error(std::int32_t& split_flag, std::int32_t& queue_count);
void accept_command_line(int input_mode, int& drop);
// True while the command prompt waits for a typed line (no command is running); a front end's
// menu action that runs commands sets it false while they run.
bool& waiting_at_command_prompt();
// In an input mode in which every typed line goes to one processor (EDIT, TED, the toolbox): what
// the user is told of it ("Still in TED mode: QUIT returns to KAV."); empty at the command prompt.
std::string_view still_in_input_mode();
// After a command that ended with status 0 in REQUEST or QUERY mode: the image scratch ends
// where the command's output ends (and is rewound); in QUERY mode it is offered for the print
// file. Status 1 takes the error path.
int end_command_image();
void reset_line_counter();
void run_session_startup(std::string_view text);

}  // namespace kav
