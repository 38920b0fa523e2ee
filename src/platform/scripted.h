// A scripted back end for tests: input lines and answers are queued beforehand, and every line
// written to the output text region, the message region and the status bar is captured apart.
#pragma once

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
  void message_box(std::string_view, std::string_view text) override { messages.emplace_back(text); }
  bool can_ask() const override { return askable; }
};

}  // namespace kav::platform
