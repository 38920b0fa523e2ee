// The queries commands ask of the parsed command's option table: keywords, named values, value
// lists, the global option flags and the length of the variable list.
#pragma once

#include <span>
#include <string_view>

namespace kav {

// Slot of the named value that starts with letter ('A' 1 .. 'Z' 26), as the option table numbers
// them.
constexpr int letter_slot(char letter) {
  return letter - 'A' + 1;
}

// Clears the given flags, keywords, the quoted string, the expression length and the list owner.
void reset_command_options();
// Interpreter flag word i (1..10); 0 outside.
int global_option_flag(int i);
int named_value_relation();
// 1 when a keyword slot starts with the first min(n, 4) characters of word (marks it used).
// For a command that overwrites or deletes data, once it has asked for every keyword it takes: a
// keyword of the line it did not ask for refuses the command ("<error> Not used by " command_word
// ": " the word as typed ". Command not done."), status 1, before anything is changed.
int refuse_unused_keyword(std::string_view command_word);
int keyword_given(std::string_view word, int n);
// The order a sorting display shows: descending when the session's default sort order (SET SORT)
// is descending, then ASC (3 letters) sets ascending and DES descending, DES winning when both
// are given. Both keywords are marked used.
bool descending_order_chosen();
// Position in list of the first given keyword found there; mode 1 asks when none is (status 1
// when cancelled).
int choose_keyword(int mode, int& position, std::span<const std::string_view> list, std::string_view title);
void match_keyword_in_set(std::span<const std::string_view> list, std::string_view word, int& position,
                          int& found);
// Value of slot i (1..26); -1 list owner, -2 list count, -3 relation.
float named_value(int i);
int named_value_given(int i);
// The values of the named value of letter into values[1..count]. minimum -1: optional. Status 0
// or 1 after message 5.
int get_value_list(int letter, int minimum, std::string_view name, std::span<float> values, int maximum,
                   int& count);
// Compares the current list's length with required; taken := what the command may use.
int check_list_count(int exact, int required, int& taken);

}  // namespace kav
