// TEMPORARY stand-ins for the kernel services that SET, STATUS, CLED and ENVIRONMENT call but whose
// own modules are not in the tree yet (WA summary and status line, result string, extended command
// help, the yes/no question, the value-list prompt, the analysis-variable check, the string-variable
// command). Each does the least its callers rely on; when the real routine lands, the callers switch
// to it and this file goes.
#pragma once

#include <span>
#include <string_view>

namespace kav::set_pending {

// Recomputes directory entry 101 (number of variables, rectangular flag, common length) and the
// WA-protected switch.
void refresh_wa_summary();
// The WA status line of the status bar: nothing yet.
int show_wa_status();
// Z$ := text (cut or padded to 80 characters).
void set_result_string(std::string_view text);
// Extended help of the current command: never handled here (0: show the built-in help).
int show_command_help();
// Yes/No question: answer 2 for Yes, another code for No or cancel.
void confirm_dialog(int& answer, std::string_view question, std::string_view help1, std::string_view help2,
                    std::string_view help3);
// Reads n values (n = 0: up to values.size() - 1, ended by an empty line) into values[1..n] with the
// prompt "*d:". Status 0, or 1 when cancelled.
int prompt_value_list(std::span<float> values, int& n, int empty_rule, int range_check, int casid_mode);
// Smallest and largest value of the listed variables over the selected cases; 1 after the
// variable's message when one does not exist or no value was found.
int selected_value_range(float& low, float& high);
// SET s$ / STATUS s$: the string-variable command.
int cmd_set_string(int kind, int column);

}  // namespace kav::set_pending
