// The WEIGHT/CODE family of cmd_weight_code: the modes and their help lines, and the frame's
// handling of the case-count echo switch. Every mode returns 0 when done and 1 when it stopped.
#pragma once

#include <span>
#include <string_view>

namespace kav {

// Writes message nn as one of the family's messages after which the case-count echo switch is
// left as it was.
void write_exempt_message(int nn, std::string_view text);

// The centre value (directory attribute 4) of v := centre; minimum and maximum stay.
void set_var_centre(int v, float centre);

int weight_command();
int code_command();
// Mode 3 PERCENT, mode 4 PCTCHECK.
int percent_command(int mode);
int make_command();
int repval_command();

extern const std::span<const std::string_view> CODE_HELP_LINES;
extern const std::span<const std::string_view> PERCENT_HELP_LINES;
extern const std::span<const std::string_view> PCTCHECK_HELP_LINES;
extern const std::span<const std::string_view> MAKE_HELP_LINES;
extern const std::span<const std::string_view> REPVAL_HELP_LINES;

}  // namespace kav
