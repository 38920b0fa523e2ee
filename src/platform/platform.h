// The platform layer: the only code that talks to the screen. Kernel and interpreter call these
// plain blocking operations; a back end (terminal, scripted for tests, later a window) serves them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

  // Output region, clipboard and file dialogs
  // The text on the system clipboard; nullopt when no clipboard is at hand.
  virtual std::optional<std::string> clipboard_text() { return std::nullopt; }
  // Puts text on the system clipboard; false when no clipboard is at hand.
  virtual bool set_clipboard_text(std::string_view) { return false; }
  // The number of lines that the output text region holds; 0 when it keeps none.
  virtual int output_line_count() { return 0; }
  // Lines first to last (counted from 1, cut to the lines held) of the output text region, each
  // ended by a line feed.
  virtual std::string output_lines(int, int) { return std::string(); }
  // The first and last line of the output text region that the mark touches; nullopt when nothing
  // is marked.
  virtual std::optional<std::pair<int, int>> marked_output_lines() { return std::nullopt; }
  virtual void cancel_output_mark() {}
  // Deletes lines first to last of the output text region.
  virtual void delete_output_lines(int, int) {}
  // Deletes every line of the output text region (the session output file keeps them).
  virtual void clear_output() {}
  // What a file dialog gave: a path, a cancel, or no dialog at hand (the caller asks otherwise).
  struct FileChoice {
    enum class Kind { chosen, cancelled, no_dialog } kind = Kind::no_dialog;
    std::string path;
  };
  // A file filter of a file dialog: a name and its patterns ("Text Files", "*.txt").
  struct FileFilter {
    std::string name;
    std::string pattern;
  };
  // The save-file dialog: opens in directory with the filters (the first chosen at start); a name
  // typed without an extension gets default_extension.
  virtual FileChoice choose_save_file(std::string_view /*title*/, const std::vector<FileFilter>& /*filters*/,
                                      std::string_view /*default_extension*/,
                                      std::string_view /*directory*/) {
    return {};
  }
  // The open-file dialog for an existing file, with one filter.
  virtual FileChoice choose_open_file(std::string_view /*title*/, std::string_view /*filter_name*/,
                                      std::string_view /*pattern*/) {
    return {};
  }
};

// The back end in use; the terminal back end until set_backend installs another.
Backend& backend();
// Installs a back end and returns the previous one.
std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> next);

// The terminal back end: output and messages to standard output, input from standard input
// (with line editing and history when it is a terminal).
std::unique_ptr<Backend> make_terminal_backend();

}  // namespace kav::platform
