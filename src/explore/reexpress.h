// REEXPRESS: the interactive tool that tries re-expressions (powers, standardisations, rescalings,
// replacements, arithmetic with a constant) on a working copy of each variable of a list, one at a
// time, and stores one only when the user applies it. Reads current_vlist, case_selection and the
// session's plot symbols and widths; its sub-commands are read from the command input through the
// shared command line, which is restored after each. Writes the variables stored by APPLY and the
// descriptors marked by MARK.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kav {

// Lines of the stored picture: numbers (3), density line, schematic plot line.
constexpr int PICTURE_LINES = 5;

// Classes of a sub-command line.
enum SubcommandCode : int {
  SUB_FAILED = -1,  // cancelled prompt or bad expression
  SUB_WORD = 0,     // a word, told apart by the caller
  SUB_EMPTY = 1,
  SUB_HELP = 2,
  SUB_QUIT = 3,
  SUB_ADD = 11,  // + - * / %: 11..15
  SUB_PERCENT = 15,
};

// Why read_reexpress_subcommand failed.
constexpr int READ_CANCELLED = 1;  // the cancel signal was typed
constexpr int READ_ENDED = 2;      // no line could be read (end of input)
constexpr int READ_BAD_LINE = 3;   // a bad expression or option syntax

// REEXPRESS as the family entry calls it: the help when requested (status 1), else the tool.
int run_reexpress();
// The tool. 0 when the user quits or the list is done; 1 when a variable cannot be fetched or,
// when commands do not come from the keyboard, after a failed step.
int cmd_reexpress();

// Writes prompt, reads one line into the shared command line (restored afterwards), copies it
// (40 characters) to line and classifies it into code; word := its first three characters upper
// case; value := the number after + - * / %. The line's options are left in the option table.
// 1 with failure := READ_CANCELLED, READ_ENDED or READ_BAD_LINE (code SUB_FAILED); else 0.
int read_reexpress_subcommand(std::string_view prompt, std::string& word, int& code, float& value,
                              std::string& line, int& failure);
// Classifies an answer as read_reexpress_subcommand does, from the line alone (no reading).
int classify_reexpress_line(const std::string& answer, std::string& word, int& code, float& value);

// Writes the non-empty stored lines on channel (a negative length writes an empty line).
int print_stored_lines(int channel, const std::array<int, PICTURE_LINES>& lengths,
                       const std::array<std::string, PICTURE_LINES>& lines);

}  // namespace kav
