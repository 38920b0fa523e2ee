// The watch over whole UTF-8 characters. Every byte the program writes as text and every text it
// keeps holds whole characters as long as everything that came in from outside (a typed or piped
// line, a file's record, a text field of a binary file, an argument) was valid UTF-8: a split
// character is then the program's own fault. The test and fuzz builds check each text where the
// platform layer writes it (the screen, the window, every text file, the text fields of binary
// records) and sweep the kept texts after each command, and abort on a split character, naming the
// command, so that every transcript, batch job and fuzz target finds such a place by itself; other
// builds only keep the state.
#pragma once

#include <string>
#include <string_view>

namespace kav::platform {

// Whether every byte of text belongs to a whole UTF-8 character (ASCII included).
bool whole_utf8(std::string_view text);

#ifdef KAV_TEXT_WATCH
// Notes input from outside; once a piece of it is not valid UTF-8, split characters are no
// longer looked for (the input's own bytes may go anywhere).
void note_input_text(std::string_view text);
// Whether all input noted so far was valid UTF-8.
bool input_was_whole();
// Aborts, naming the command and what the text is (where: the file it goes to, if any), when
// text splits a character while all input was whole.
void check_whole_text(std::string_view text, std::string_view what, std::string_view where = {});
// Starts the watch again as at the start of a session (for tests that run many sessions).
void reset_text_watch();
// The routine that names the command running, as the watch's message shows it; set once by the
// layer that keeps the command line.
void set_watched_command_namer(std::string (*namer)());
#else
inline void note_input_text(std::string_view) {}
inline bool input_was_whole() {
  return true;
}
inline void check_whole_text(std::string_view, std::string_view, std::string_view = {}) {}
inline void reset_text_watch() {}
inline void set_watched_command_namer(std::string (*)()) {}
#endif

}  // namespace kav::platform
