// The window front end's menu commands, run on the interpreter's thread.
#pragma once

namespace kav {

// Performs the action of menu item number; true when the action ended the session (Exit whose
// question let the program end), so that the front end reads no further input line.
bool window_menu_action(int number);

}  // namespace kav
