// TEMPORARY stand-ins for the kernel services that ERASE and *READ call but whose own modules are
// not in the tree yet: the extended command help, the Yes/No question and the value-list prompt.
// Each does the least its callers rely on; when the real routine lands, the callers switch to it
// and these go.
#pragma once

#include <span>
#include <string_view>

namespace kav::raw_pending {

// Extended help of the current command from the help file: never found here (0: the command
// writes its own syntax lines).
int show_command_help();
// Yes/No question under a title: answer 2 Yes, 1 No (also when nobody can be asked or the
// question was cancelled).
void confirm_dialog(int& answer, std::string_view title, std::string_view question);
// "Enter a list of data values (simple expressions)." and "*d:" lines of values separated by
// blanks or commas, up to values.size() - 1 values or a blank line, into values[1..count].
// 0, or 1 when cancelled (">>> cancelled").
int prompt_value_list(std::span<float> values, int& count);

}  // namespace kav::raw_pending
