// Structured raw files, case matching and random records are not built yet: their entry points
// answer "not available yet" with status 1. Below them, the TEMPORARY kernel stand-ins of
// raw_read_pending.h.
#include "datafiles/raw_read_pending.h"

#include <string>

#include "datafiles/raw_read.h"
#include "datafiles/raw_read_plan.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "platform/platform.h"

namespace kav {

int read_structured_file(Text<RAW_RECORD_LENGTH>&) {
  return not_available_yet("Structured raw files");
}

int prepare_matching() {
  return not_available_yet("Case matching and random records");
}

int store_matched_record() {
  return not_available_yet("Case matching");
}

int store_sequence_record() {
  return not_available_yet("Random records");
}

int finish_matching() {
  return not_available_yet("Case matching");
}

namespace raw_pending {

int show_command_help() {
  return 0;
}

void confirm_dialog(int& answer, std::string_view title, std::string_view question) {
  answer = 1;
  if (!is_interactive() || !platform::backend().can_ask()) return;
  if (platform::backend().ask_yes_no(title, question) == platform::Answer::yes) answer = 2;
}

int prompt_value_list(std::span<float> values, int& count) {
  count = 0;
  const int maximum = static_cast<int>(values.size()) - 1;
  if (put_text(2, "Enter a list of data values (simple expressions).") != 0) return 1;
  std::string line;
  while (count < maximum) {
    if (prompt_input("*d:", line, 80) != 0) {
      put_text(2, ">>> cancelled");
      return 1;
    }
    std::size_t i = 0;
    bool any = false;
    while (i < line.size() && count < maximum) {
      while (i < line.size() && (line[i] == ' ' || line[i] == ',')) ++i;
      std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != ',') ++i;
      if (i == start) break;
      float v = 0;
      if (evaluate_value_list(line.substr(start, i - start), v, 0, 0, 1) != 0) return 1;
      values[static_cast<std::size_t>(++count)] = v;
      any = true;
    }
    if (!any) break;
  }
  if (count == maximum) put_text(2, "End of input (KAV limits)");
  return 0;
}

}  // namespace raw_pending
}  // namespace kav
