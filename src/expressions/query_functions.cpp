// The string path of the evaluator: functions whose top operand is a string. QRY, QRL and QRA ask
// the user while the expression runs, RDV reads a list of data values, VNUM and CNUM look the text
// up among the labels and the casids of the work area; any other function or operator refuses a
// string. Reads the SET EXPRESSION letter of session_settings (QRL lets its range check re-ask).
#include <array>
#include <string>
#include <string_view>

#include "expressions/expression_functions.h"
#include "expressions/function_handlers.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/work_area.h"
#include "records/session_records.h"

namespace kav {
namespace {

enum QueryCode : int {
  QRY = 61,
  QRL = 62,
  QRA = 63,
  RDV = 64,
  VNUM = 88,
  CNUM = 89,
};

constexpr std::size_t ANSWER_LENGTH = 20;      // one typed answer
constexpr std::size_t LABEL_TEXT_LENGTH = 20;  // characters of a label text compared
constexpr int EXPRESSION_LETTER_WORD = 7;      // SET EXPRESSION letters in the setting words
constexpr int CHARACTER_MASK = 0xFF;           // a character code keeps its low byte

// The text of the string at level k: each code truncated to a character, trailing blanks off,
// at most MESSAGE_BUFFER_LENGTH characters.
std::string string_text(int k) {
  const int n = std::min(-level_length(k), MESSAGE_BUFFER_LENGTH);
  const float* codes = level_values(k);
  std::string text;
  for (int i = 0; i < n; ++i)
    text += static_cast<char>(static_cast<unsigned char>(truncate_to_int(codes[i]) & CHARACTER_MASK));
  return std::string(trimmed(text));
}

std::string prompt_text(const std::string& text, std::string_view default_prompt) {
  return (text.empty() ? std::string(default_prompt) : text) + " ";
}

// One answer evaluated as a simple expression. 0 with value, 1 when cancelled or not valid.
int ask_value(const std::string& prompt, float& value) {
  std::string answer;
  if (prompt_input(prompt, answer, ANSWER_LENGTH) != 0) return 1;
  return evaluate_value_list(answer, value, 0, 0, 0);
}

// QRL(lo, hi, s): the two scalars below the string bound the answer; prompting is allowed while
// the range check runs, so that a value outside is asked for again at the keyboard.
int query_in_limits(int& top, const std::string& text) {
  if (top < 3 || !is_scalar(top - 1) || !is_scalar(top - 2)) {
    write_message(83, "QRL() requires scalar arguments.");
    return 1;
  }
  const float lo = level_values(top - 2)[0];
  const float hi = level_values(top - 1)[0];
  top -= 2;
  float value = 0.0f;
  if (ask_value(prompt_text(text, "*QRY Enter?:"), value) != 0) return 1;
  char& letter = session_settings.switch_words[EXPRESSION_LETTER_WORD].at(1);
  const char running = letter;
  letter = ' ';
  const int status = check_real_range(value, value, lo, hi, "Answer");
  letter = running;
  if (status != 0) return 1;
  set_scalar(top, value);
  return 0;
}

// QRA(s): Yes 1, No 0; Help asks again. A cancel (the cancel signal, the end of the input, an
// answer of a job that is neither Yes nor No, nobody to ask) stops the expression: 1.
int yes_or_no(const std::string& text, float& value) {
  const std::string question = prompt_text(text, "*Answer Y[es] or N[o]:");
  for (;;) {
    switch (ask_question(question, "?", "", "", "Please answer")) {
      case platform::Answer::yes:
        value = 1.0f;
        return 0;
      case platform::Answer::no:
        value = 0.0f;
        return 0;
      case platform::Answer::help:
        continue;
      case platform::Answer::cancel:
        return 1;
    }
  }
}

int read_data_values(int top, const std::string& text) {
  if (put_text(2, prompt_text(text, "Enter data values")) != 0) return 1;
  static std::array<float, MCAS + 1> values{};
  int n = 0;
  if (prompt_value_list(values, MCAS, n, 0, 0, 0) != 0) return 1;
  std::copy_n(values.begin() + 1, n, level_values(top));
  level_length(top) = n;
  return 0;
}

}  // namespace

int eval_query_function(int opcode, int& top) {
  if (top < 1 || level_length(top) >= 0) return 1;
  const std::string text = string_text(top);
  float value = 0.0f;
  switch (opcode) {
    case QRY:
      if (ask_value(prompt_text(text, "*QRY Enter?:"), value) != 0) return 1;
      break;
    case QRL:
      return query_in_limits(top, text);
    case QRA:
      if (yes_or_no(text, value) != 0) return 1;
      break;
    case RDV:
      return read_data_values(top, text);
    case VNUM:
      value = static_cast<float>(find_var_by_label(std::string_view(text).substr(0, LABEL_TEXT_LENGTH), 1));
      break;
    case CNUM: {
      int found = 0;
      int group = 0;
      value = static_cast<float>(find_case_by_casid(text, found, group, 1));
      break;
    }
    default:
      write_message(83, "String argument not expected.");
      return 1;
  }
  set_scalar(top, value);
  return 0;
}

}  // namespace kav
