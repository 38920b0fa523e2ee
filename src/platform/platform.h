// The platform layer: the only code that talks to the screen. Kernel and interpreter call these
// plain blocking operations; a back end (terminal, scripted for tests, later a window) serves them.
#pragma once

#include <functional>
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
  // The session ends at an end of input typed at the command prompt (Ctrl-D): from here on
  // nothing is asked, as after the end of piped input.
  virtual void end_input() {}
  // True once when Exit was chosen (a menu item or the close box) while a command ran, and the
  // choice is taken: the interpreter leaves before its next line instead of at the next prompt.
  virtual bool take_exit_request() { return false; }

  // Dialogs, font and help window. Each default keeps the terminal's way: a question on the input
  // line, a message box for the options.

  // The value dialog's question (ask_value below).
  struct ValueQuestion {
    std::string_view caption;
    std::string_view range;
  };
  // The help block of a question: opens a small window titled title (closing one still open
  // first); false when the back end has none, and the caller writes the lines where it shows
  // them otherwise.
  virtual bool open_help_block(std::string_view title) {
    (void)title;
    return false;
  }
  // One line into the help block; false when no help block is open.
  virtual bool write_help_block(std::string_view line) {
    (void)line;
    return false;
  }
  // Closes the help block when it still exists.
  virtual void close_help_block() {}
  // One record written to the screen unit as a line of the help window; false when the back end
  // has no help window (the record then goes to the output text region).
  virtual bool write_screen_record(std::string_view line) {
    (void)line;
    return false;
  }
  // Makes font (a ScreenFont value) the font of the output text region.
  virtual void set_output_font(std::string_view font) { (void)font; }
  // The options dialog titled title: "Screen Font " with font_field, "Web Browser" with
  // browser_field, each with a Change button that calls change (item 3 for the font, 6 for the
  // browser; it may alter the field), and the line note. false when the choice was cancelled
  // (a change answered non-zero), so that nothing is kept.
  virtual bool options_dialog(std::string_view title, std::string& font_field, std::string& browser_field,
                              std::string_view note, const std::function<int(int, std::string&)>& change) {
    message_box(title,
                "Screen Font " + font_field + "\nWeb Browser " + browser_field + "\n" + std::string(note));
    return change(3, font_field) == 0 && change(6, browser_field) == 0;
  }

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
  // The open-file dialog for an existing file, with one filter: opens in the folder of start, or in
  // the current directory when start is empty.
  virtual FileChoice choose_open_file(std::string_view /*title*/, std::string_view /*filter_name*/,
                                      std::string_view /*pattern*/, std::string_view /*start*/) {
    return {};
  }

  // The reads of what the user types or chooses. They are private: the kernel's prompt routines
  // and the command loop reach them through the routines below (read_input_line ...), whose
  // symbols the build's route check follows, so that no other code reads an answer past them.
 private:
  // One line from the input line, shown after prompt; nullopt when input has ended.
  virtual std::optional<std::string> read_line(std::string_view prompt) = 0;
  // A Yes/No question with a title (help when the user asks for help); cancel when it cannot be
  // answered.
  virtual Answer ask_yes_no(std::string_view title, std::string_view question) = 0;
  // The input dialog: prompt and one edit field; the answer, or nullopt when closed other than by
  // OK (or at the end of input).
  virtual std::optional<std::string> ask_input(std::string_view prompt) { return read_line(prompt); }
  // The value dialog: caption (the option name), the range text and one edit field that takes any
  // text; the text when OK was pressed, or nullopt when cancelled. The caller checks the value
  // against the number syntax and the range, and asks again when it refuses it.
  virtual std::optional<std::string> ask_value(const ValueQuestion& q) {
    return read_line(std::string(q.caption) + std::string(q.range) + ": ");
  }
  // The font dialog titled title, opened at current (a ScreenFont value "009,F,Terminal": size in
  // three digits, style flag T or F, face name); the chosen font in that form, or nullopt when
  // cancelled.
  virtual std::optional<std::string> choose_font(std::string_view title, std::string_view current) {
    (void)current;
    return read_line(std::string(title) + ": ");
  }
  // Whether the Yes/No question is a line typed at the input line (the terminal's way): the
  // prompt routines then read and check its answer as any other answer.
  virtual bool asks_on_input_line() const { return false; }

  friend std::optional<std::string> read_input_line(Backend& io, std::string_view prompt);
  friend Answer ask_yes_no_question(Backend& io, std::string_view title, std::string_view question);
  friend std::optional<std::string> ask_input_line_of(Backend& io, std::string_view prompt);
  friend std::optional<std::string> ask_value_line(Backend& io, const ValueQuestion& q);
  friend std::optional<std::string> choose_font_line(Backend& io, std::string_view title,
                                                     std::string_view current);
  friend bool asks_yes_no_on_input_line(const Backend& io);
};

// The reads of a back end (see its private members of these names). Defined out of line, so that
// every object that reads an answer names one of them.
std::optional<std::string> read_input_line(Backend& io, std::string_view prompt);
Answer ask_yes_no_question(Backend& io, std::string_view title, std::string_view question);
std::optional<std::string> ask_input_line_of(Backend& io, std::string_view prompt);
std::optional<std::string> ask_value_line(Backend& io, const Backend::ValueQuestion& q);
std::optional<std::string> choose_font_line(Backend& io, std::string_view title, std::string_view current);
bool asks_yes_no_on_input_line(const Backend& io);

// The back end in use; the terminal back end until set_backend installs another. In the test and
// fuzz builds every text written through it is checked for whole UTF-8 characters on its way.
Backend& backend();
// The back end installed itself, for what asks which kind it is.
Backend& installed_backend();
// Installs a back end and returns the previous one.
std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> next);

// The terminal back end: output and messages to standard output, input from standard input
// (with line editing and history when it is a terminal).
std::unique_ptr<Backend> make_terminal_backend();

}  // namespace kav::platform
