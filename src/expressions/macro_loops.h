// The loop levels of macros and statements as the statements use them: level 1 the running
// macro, 2 a LOOP, 3 the FOR or INDEX loop of an expression statement.
#pragma once

namespace kav {

// Sets up loop level (1..3) from the current command's options (FOR, INDEX, FOREVER). 0, or 1
// after its message.
int setup_for_loop(int level);
// Advances the loop of that level by one pass; 1 when the loop ended on this call, else 0.
int advance_macro_loop(int level);

}  // namespace kav
