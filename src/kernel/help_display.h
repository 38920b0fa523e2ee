// Command help: the extended help file of a command (HLP area, one file per keyword, shown
// through the text formatter by help level and mode), the built-in syntax lines every command
// family declares as a constexpr array of lines, and the bracketed command context after a
// problem.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kav {

// The extended help of the current command (help_word). 1 when the command must stop (the text
// replaces the built-in lines, help mode 1, or the help file could not be opened); 0 when the
// command goes on with its built-in lines (help mode 0 or 2, no help file, or output stopped).
int show_command_help();

// Mode 1: "[" + the command line without trailing blanks + "]" on channel 2, unless help was
// requested; mode 80: raises the help window; other modes nothing. flag := 0, or -1 when the
// bracket line could not be written.
void show_command_context(int mode, int& flag);

// line with the current syntax characters put in at their places: "{#}" the variable reference,
// "{\}" the control-parameter delimiter, "{@}" the correction delimiter and "{//}" the cancel
// signal. Help texts written as data name these characters so, never as fixed characters.
std::string fill_special_characters(std::string_view line);

// Writes a command family's syntax lines, one output line each, to the help output (channel 20),
// with the syntax characters filled in. 0, or 1 when the output was interrupted.
int write_help_lines(std::span<const std::string_view> lines);

// What a command does when its help was requested ("?" before the keyword): the extended help,
// then, unless it replaces them, the syntax lines. Always 1: the command stops, which after a
// help request is no error.
int answer_help_request(std::span<const std::string_view> lines);

}  // namespace kav
