// The output region's actions of the front end's menus: Copy, Cut, Clear Output, Copy Last
// Output and Run Clipboard, on the system clipboard of the back end in use.
#pragma once

namespace kav {

// Copy (cut false) and Cut (cut true): the marked lines of the output text region, or the whole
// region when nothing is marked, go to the clipboard; Cut then deletes them. The mark is
// cancelled. 0 done, 1 when no clipboard is at hand (message box; nothing is deleted).
int copy_output_region(bool cut);
// Clear Output: deletes every line of the output text region. Returns 0.
int clear_output_region();
// Copy Last Output: the lines that the previous command wrote into the output text region go to
// the clipboard. 0 done, 1 when no clipboard is at hand (message box).
int copy_last_output();
// Run Clipboard: the clipboard's text is run as a file of command lines. 0 done, 1 when there is
// no clipboard or the file could not be written (message box).
int run_clipboard();

}  // namespace kav
