// The macro run time: the line supply of the running macro (loop level 1) and of a LOOP (level 2),
// the three loop levels (3 is the FOR or INDEX loop of an expression statement), and the abandoning
// of them all after an error.
#pragma once

namespace kav {

// Sets up loop level (1..3) from the current command's options (FOR, INDEX, FOREVER; none gives
// a single pass, type 0). 0, or 1 after its message (the level then runs no loop).
int setup_for_loop(int level);
// Advances the loop of that level by one pass; 1 when the loop ended on this call (also when a
// stop has been asked for by SIGINT), else 0. A FOR whose INCREMENT= no longer changes the index
// value ends with message 164.
int advance_macro_loop(int level);
// start 1: starts the current macro at level 1 from its first line, supplying nothing. start 0:
// puts the next line of level 1 (the macro) or 2 (a LOOP) into the command line. 0 a line was
// supplied (or the macro started); 1 none at this call: a pass or the level ended, or the macro
// was abandoned ("&END missing.").
int get_next_macro_line(int start, int level);
// The message number of a macro abandoned by the line supply itself: a block still open at the end
// of a pass ("&END missing."). The line that was asked for then failed.
constexpr int MESSAGE_BLOCK_LEFT_OPEN = 167;
// Abandons the running macro and every loop level after an error, unless SET ERROR is OFF; 1 when
// writing "Macro aborted." was interrupted.
int abort_macro();
// Stops the running macro and every loop level at once, whatever SET ERROR says; writes nothing.
void stop_macros_and_loops();
// Ends loop level (1..3) where it stands: an INDEX loop's temporary variable is freed; with
// letter_undefined a FOR or INDEX letter becomes undefined, otherwise it keeps its last value.
void end_loop_level(int level, bool letter_undefined);
// After the set-up of level 1 or 2: its index letter must not be the letter of a FOR or INDEX loop
// running on the other level (message 165, then abort_macro). 1 when the loop must not start.
int check_loop_letter(int level);

}  // namespace kav
