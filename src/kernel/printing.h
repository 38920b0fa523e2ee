// Printing a finished print file through the print-command template of the current printer: the
// value of the profile entry "SPR=" whose columns 5-12 name the printer ("DEFAULT " the default
// one). A template that begins with "&E&" runs the rest as a command of the command language,
// "&N&" only shows a message, "&P&" (or a blank template, or none) hands the file to the system's
// print spooler, and any other template names a program that is started with the file name in
// place of "&F&" (print, then delete) or "&K&" (print and keep). QUIT, PRINT SEND and PRINT PRINT,
// LAST QUICKPRINT and the toolbox's printer call it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kav {

// The argument vector of a command template: words at blanks (a double-quoted part belongs to its
// word and loses its quotes), the first tag replaced inside its word by file, which stays within
// that one argument whatever it holds. Empty when the tag is missing or in column 1.
std::vector<std::string> print_command_arguments(std::string_view value, std::string_view tag,
                                                 std::string_view file);
// The platform's print service: hands file to the print spooler on device (first four characters
// of a printer name; blank the default printer). The spooler's exit status: 0 printed, -1 it could
// not be started.
int print_hook(int mode, int unit, std::string_view file, std::string_view device);
// Writes the epilogue onto unit, closes it and prints its file by the template. message := the
// result text, written on channel 6 when show is set (after a failure always, on the screen).
// Z$ := the file's name, or "<print error>" after a failure. 0, or 1 when the file was not
// printed (it is then kept).
int send_print_file_to_printer(int mode, int unit, int auxiliary_unit, int show, std::string& message);

}  // namespace kav
