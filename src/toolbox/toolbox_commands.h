// The toolbox: one tool line in input mode 1, every line in toolbox input mode 4.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

// The 46 tool codes of two characters each, searched from the first, first match wins.
inline constexpr std::string_view TOOL_CODES =
    "HE? BUEXQUQ MUSOCOSNCBMMPIENPRINOUPPMOVICDCPTYMADDFPSFRCCFBTUMFTTTAECVPFDGDPTFRFSSTGHTSTFGSM";

// The driver's own state, kept for the whole run.
struct ToolboxState {
  int line_done = 1;
  int cleanup_pending = 0;
  int tool_help = 0;
  std::string tool_code = "  ";
  int tool_index = 0;
  int scan_pos = 1;
  int line_end = 0;
  std::string file_part;
  int stage_output = 0;
  int result_slot = 0;
  int pp_flag = 0;
  int announce = 1;
};
extern ToolboxState toolbox_state;

// The toolbox.
int cmd_tool(std::int32_t& input_mode);

// Splits the file part of a tool line into at most 5 words; b is the command-line column before
// the file part's first character. 0, or 1 after ">>> Unclosed '".
int read_quoted_tool_string(const std::string& file_part, int b);

// Position (1..46) of a two-character code in the tool table; 0 when absent.
int find_tool_code(std::string_view code);

// The syntax texts of the driver's tools: 1 quit, 2 pipe start, 3 pipe end. Always 1.
int write_toolbox_syntax(int number);

int tool_st(int& help, int& output_unit);

}  // namespace kav
