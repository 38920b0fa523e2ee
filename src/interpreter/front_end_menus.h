// The front end's menu actions as plain routines that a window back end calls for a chosen menu
// item: saving the session output as text, RTF or HTML, Exit, the options file kav_win.opt (screen
// font, clipboard option, web browser), the local HTML pages and running command lines from the
// clipboard. Reads and writes front_end_options and viewer_programs.browser.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kav {

inline constexpr std::string_view OPTIONS_FILE_NAME = "kav_win.opt";
inline constexpr std::string_view DEFAULT_SCREEN_FONT = "009,F,Terminal";
inline constexpr std::string_view CLIPBOARD_FILE_NAME = "kavclip";
constexpr std::size_t OPTIONS_RECORD_LENGTH = 80;  // longest record of the options file
constexpr std::size_t FONT_FACE_LENGTH = 40;       // longest face name of a ScreenFont value

// Menu command numbers.
constexpr int MENU_SAVE_OUTPUT = 22;
constexpr int MENU_SAVE_RTF = 23;
constexpr int MENU_SAVE_HTML = 24;
constexpr int MENU_EXIT = 29;
constexpr int MENU_COPY = 30;
constexpr int MENU_PASTE = 31;
constexpr int MENU_CLEAR = 33;
constexpr int MENU_CUT = 34;
constexpr int MENU_COPY_LAST = 35;
constexpr int MENU_RUN_CLIPBOARD = 36;
constexpr int MENU_FONTS = 40;
constexpr int MENU_OPTIONS = 41;
constexpr int MENU_ABOUT = 90;
constexpr int MENU_MANUAL = 91;
constexpr int MENU_HOME_PAGE = 92;
constexpr int MENU_LEARN = 93;

// What the options file keeps between sessions (the browser lives in viewer_programs).
struct FrontEndOptions {
  std::string screen_font;  // "009,F,Terminal": size in three digits, style flag T or F, face name
  std::string clipboard;    // the Clipboard entry, written back unchanged
};
extern FrontEndOptions front_end_options;

// Performs the action of a menu item. 0 done (for Exit: the program ends), 1 the action ended
// early or the session goes on after Exit.
int handle_menu_command(int number);

// Saves the session output: kind 0 as text, 1 as RTF, 2 as HTML, to a file chosen through the
// file-name prompt (relative names are taken in the start directory; a name without extension
// gets the kind's). 0 saved, 1 cancelled or failed (the failure shown in a message box).
int save_output(int kind);

// The options file: mode 1 reads it at start (the screen font falls back to "009,F,Terminal");
// mode 2 also shows the options and writes the file. A missing file is first copied from
// winopt.opt in the KAV file area. Browser paths the file does not hold stay as they are.
// 0 done, 1 the step ended after a message box.
int manage_options_file(int mode);
// True when text is a ScreenFont value: three digits, ",", T or F, ",", a face of 1 to 40
// characters.
bool valid_screen_font(std::string_view text);
// The Change buttons of the options dialog: item 3 asks for the screen font, item 6 for the web
// browser; the answer replaces field (an empty answer keeps it). 0 done, 1 cancelled.
int choose_font_or_browser(int item, std::string& field);

// Runs the command file named file through the interpreter until it ends.
void run_gui_command_lines(std::string_view file);
// Run Clipboard: the text is written to "kavclip" in the session's scratch directory and run as
// a command file. 0 done, 1 when the file could not be written (message box).
int run_clipboard_commands(std::string_view text);
// Copy Last Output: the lines first..last of the output text region that the previous command
// wrote, with position the region's current line (never before line 1).
void copy_last_output_range(int position, int& first, int& last);

}  // namespace kav
