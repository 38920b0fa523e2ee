// Output channels: one number stands for a routing decision (window, print file, status bar,
// message region, RAWOUT, the current output unit) that depends on the session state.
#pragma once

#include <string_view>

namespace kav {

// Emits the output line on channel n (|n| 0..20); 0, or 1 when a print-file or RAWOUT write failed
// or when a stop has been asked for (SIGINT) and not yet taken: the line is then dropped.
int emit_line(int n);
// Emits line in place of the output line, on channel n as emit_line does, whatever its length:
// for the few outputs (a character plot wider than the screen line) whose rows must not be cut.
int emit_text_line(int n, std::string_view line);
// Emits the line when it holds pieces past the left margin; resets the left margin to 1.
int end_pending_line(int n);
// Emits the line first when fewer than m columns are left.
int ensure_line_room(int n, int m);
void redisplay_status_text();
int write_output_line(int unit, std::string_view text);
void write_second_window_line(int unit, std::string_view text);
void show_status_text(std::string_view text);
// Paging prompt: k = -1 nothing, 0..2 the plain pause, >= 3 the pause of a ">>" line of length k.
int page_pause(int k);
// Tests and clears the floating-point exception flags; on one, warns and sets word to -1.
void check_numeric_exceptions(int& word);

}  // namespace kav
