// The print file service: the state words that say whether a print file is open and where print
// output goes, the echo line that ends each command's output there, the default file name, the
// prologue and epilogue of the profile, keeping a closed print file under a new name, and copying
// the command image (the last command's print output in REQUEST and QUERY mode) into the print
// file. PRINT, P, LAST, TEXT, QUIT, the command loop and the toolbox's printer call these.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kav {

// The short name in block letters, 28 columns wide, that heads a print file.
constexpr std::array<std::string_view, 5> PRINT_BANNER{
    "KK   KK    AAAA    VV    VV ", "KK  KK    AA  AA   VV    VV ", "KKKKK     AAAAAA    VV  VV  ",
    "KK  KK    AA  AA     VVVV   ", "KK   KK   AA  AA      VV    ",
};
// The 7 characters of the banner's first line that tell a print file: the end of the first
// letter, the blanks between and the start of the second ("KK    A").
std::string print_banner_fragment();

// True while a print file is active and print output goes to the image scratch (REQUEST or
// QUERY mode).
bool print_output_to_image();
// print_file_open and print_file_active := 0; an OUT destination of the print file (3) goes back
// to the screen (1) with the screen line width.
void reset_print_file_flags();
// The line that ends each command's output in the print file: one blank line on the window, then,
// with flag set and ECHO ON, 8 blanks, "[" + the WA name + "] >>>" and the command line on
// channel 3 (print output only).
void echo_command_line(int flag);
// The echo line of the command line alone (ECHO ON), on channel.
void write_echo_line(int channel);
// Reading an echo line back, a column a character (the WA name takes its 8 columns, whatever its
// bytes): ">>>" in columns 21-23; the WA name of columns 11-18 and the command from column 24,
// both without trailing blanks; and columns 24 on as they stand.
bool is_echo_line(std::string_view line);
std::string echo_wa_name(std::string_view line);
std::string echo_command(std::string_view line);
std::string_view echo_command_columns(std::string_view line);
// "K" + the second digit of the hour + minutes + seconds of the session clock, in area OUT with
// the extension "kpf". When a file of that name exists, the name of the next second that is free
// (the names repeat every ten hours).
std::string default_print_file_name();
// The prologue (key "PFP=") or epilogue ("PFE=") of the current printer at the end of the file on
// output_unit: the
// entry's text from column 15 as one line, or, after "@" in column 14, the lines of that file
// (read on auxiliary_unit; a missing file gives nothing), where a "$$D" line is shown on the
// screen and a "$$S" line runs as a system command instead of being copied. 0, or 1 after the
// message.
int write_print_file_frame(std::string_view key, int output_unit, int auxiliary_unit);
// Closes unit keeping its file, under the command's quoted string or a name the user types when
// there is one (an existing file of that name is replaced only after a question, by renaming over
// it). name := the final name; message := "Print file kept as file " + name. Returns 0.
int rename_print_file(int unit, std::string& name, std::string& message);
// The end of a session's print file on unit: three empty lines, then "! ++++++++++  End of KAV
// +++++++++" with the date and time. 0, or the I/O status.
int write_print_file_end_line(int unit);
// A write to the print output failed: the print file is closed and kept, the flags cleared, and
// ">>> Print file <name> closed and kept: it cannot be written." says so (the caller has reported
// the failure). Later output goes to the window only.
void close_unwritable_print_file();
// Copies the image scratch from its position to its end into the print file and rewinds it.
// query_flag 1 first asks whether to (when nobody can answer, the QUERY letter answers). 0, or 1
// after a file error.
int copy_image_to_print_file(int query_flag);
// Copies the rest of the image scratch into unit, each line without its trailing blanks (at least
// one character), then rewinds the image. 0, 1 after the file error naming "print scratch"
// (reading), or 2 after the one naming target (writing).
int copy_image_lines(int unit, std::string_view target);

}  // namespace kav
