// A scripted back end for tests: input lines and answers are queued beforehand, and every line
// written to the output text region, the message region and the status bar is captured apart.
#pragma once

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace kav::platform {

class ScriptedBackend final : public Backend {
 public:
  std::deque<std::string> input;      // lines that read_line returns, in order
  std::deque<Answer> answers;         // answers of ask_yes_no; cancel when empty
  bool askable = true;                // what can_ask reports
  std::vector<std::string> output;    // lines of the output text region
  std::vector<std::string> messages;  // lines of the message region
  std::vector<std::string> status;    // status-bar texts
  std::vector<std::string> prompts;   // prompts shown by read_line and ask_yes_no

  void write_output(std::string_view line) override { output.emplace_back(line); }
  void write_message(std::string_view line) override { messages.emplace_back(line); }
  void set_status(std::string_view text) override { status.emplace_back(text); }

 private:
  std::optional<std::string> read_line(std::string_view prompt) override {
    prompts.emplace_back(prompt);
    if (input.empty()) return std::nullopt;
    std::string line = std::move(input.front());
    input.pop_front();
    return line;
  }
  Answer ask_yes_no(std::string_view, std::string_view question) override {
    prompts.emplace_back(question);
    if (answers.empty()) return Answer::cancel;
    Answer a = answers.front();
    answers.pop_front();
    return a;
  }

 public:
  void message_box(std::string_view, std::string_view text) override { messages.emplace_back(text); }
  bool can_ask() const override { return askable; }

  // The output text region is the output lines; the clipboard and the mark are set by the test.
  std::optional<std::string> clipboard;     // nullopt: no clipboard at hand
  std::optional<std::pair<int, int>> mark;  // marked lines of the output text region
  std::deque<FileChoice> file_choices;      // answers of the file dialogs; no dialog when empty
  std::vector<std::string> file_dialogs;    // titles of the file dialogs shown

  std::optional<std::string> clipboard_text() override { return clipboard; }
  bool set_clipboard_text(std::string_view text) override {
    if (!clipboard) return false;
    clipboard = std::string(text);
    return true;
  }
  int output_line_count() override { return static_cast<int>(output.size()); }
  std::string output_lines(int first, int last) override {
    std::string text;
    for (int k = std::max(first, 1); k <= std::min(last, output_line_count()); ++k)
      text += output[static_cast<std::size_t>(k - 1)] + "\n";
    return text;
  }
  std::optional<std::pair<int, int>> marked_output_lines() override { return mark; }
  void cancel_output_mark() override { mark.reset(); }
  void delete_output_lines(int first, int last) override {
    first = std::max(first, 1);
    last = std::min(last, output_line_count());
    if (first <= last) output.erase(output.begin() + (first - 1), output.begin() + last);
  }
  void clear_output() override { output.clear(); }
  FileChoice choose_save_file(std::string_view title, const std::vector<FileFilter>&, std::string_view,
                              std::string_view) override {
    return next_file_choice(title);
  }
  FileChoice choose_open_file(std::string_view title, std::string_view, std::string_view,
                              std::string_view) override {
    return next_file_choice(title);
  }

 private:
  FileChoice next_file_choice(std::string_view title) {
    if (file_choices.empty()) return {};
    file_dialogs.emplace_back(title);
    FileChoice c = std::move(file_choices.front());
    file_choices.pop_front();
    return c;
  }
};

}  // namespace kav::platform
