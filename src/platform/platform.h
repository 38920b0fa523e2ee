// The platform layer: the only code that talks to the screen. Kernel and interpreter call these
// plain blocking operations; a back end (terminal, scripted for tests, later a window) serves them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kav::platform {

// Answers of a question; help when the user asked for the question's help lines.
enum class Answer { yes, no, cancel, help };

class Backend {
 public:
  virtual ~Backend() = default;
  // One line into the output text region.
  virtual void write_output(std::string_view line) = 0;
  // One line into the message region.
  virtual void write_message(std::string_view line) = 0;
  // The status-bar text.
  virtual void set_status(std::string_view text) = 0;
  // One line from the input line, shown after prompt; nullopt when input has ended.
  virtual std::optional<std::string> read_line(std::string_view prompt) = 0;
  // A Yes/No question with a title (help when the user asks for help); cancel when it cannot be
  // answered.
  virtual Answer ask_yes_no(std::string_view title, std::string_view question) = 0;
  // A message box.
  virtual void message_box(std::string_view title, std::string_view text) = 0;
  // True when a person can answer (input comes from a terminal or a window).
  virtual bool can_ask() const = 0;
  virtual void beep() {}
  // The welcome text of the status bar at start; a back end without a lasting status bar may
  // leave it out.
  virtual void show_welcome(std::string_view text) { set_status(text); }
  // True when a person types the input (a terminal or a window), not a pipe or a file, so that a
  // question that no command asked for may be put.
  virtual bool input_typed() const { return can_ask(); }
};

// The back end in use; the terminal back end until set_backend installs another.
Backend& backend();
// Installs a back end and returns the previous one.
std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> next);

// The terminal back end: output and messages to standard output, input from standard input
// (with line editing and history when it is a terminal).
std::unique_ptr<Backend> make_terminal_backend();

}  // namespace kav::platform
