/*
 * Keeps the one back end in use, makes the terminal one when none is set, and lets set_backend
 * swap it. With KAV_TEXT_WATCH defined, backend() hands out a forwarder without state of its own,
 * which checks texts on their way out, notes answers on their way in and looks up the installed
 * back end again at each call. Reads of answers enter through the free functions at the end, which
 * as friends reach Backend's private virtuals.
 */
#include "platform/platform.h"

#include "platform/text_watch.h"

namespace kav::platform {
namespace {

// A local static is constructed at the first call, so the slot is ready even for a caller that
// runs during static initialisation. The reference lets installed() fill the slot and set_backend
// swap it in place.
std::unique_ptr<Backend>& current_backend() {
  static std::unique_ptr<Backend> current;
  return current;
}

Backend& installed() {
  auto& current = current_backend();
  // Null means "not chosen yet", not an error: after set_backend(nullptr) the next use makes a new
  // terminal back end.
  if (!current) current = make_terminal_backend();
  return *current;
}

#ifdef KAV_TEXT_WATCH
// Every text that goes to the back end in use is checked for whole characters where it leaves, and
// every answer it gives is noted as input: the watch sees every back end's every route.
class WatchedBackend final : public Backend {
 public:
  void write_output(std::string_view line) override {
    check_whole_text(line, "an output line");
    installed().write_output(line);
  }
  void write_message(std::string_view line) override {
    check_whole_text(line, "a message line");
    installed().write_message(line);
  }
  void set_status(std::string_view text) override {
    check_whole_text(text, "the status line");
    installed().set_status(text);
  }
  void message_box(std::string_view title, std::string_view text) override {
    check_whole_text(title, "a message box's title");
    check_whole_text(text, "a message box");
    installed().message_box(title, text);
  }
  bool can_ask() const override { return installed().can_ask(); }
  void beep() override { installed().beep(); }
  // Backend's default would turn this into set_status, and the installed back end's own
  // show_welcome would never run. For the same reason the other virtuals that have defaults are
  // forwarded here too.
  void show_welcome(std::string_view text) override {
    check_whole_text(text, "the welcome text");
    installed().show_welcome(text);
  }
  bool input_typed() const override { return installed().input_typed(); }
  void end_input() override { installed().end_input(); }
  bool take_exit_request() override { return installed().take_exit_request(); }
  bool open_help_block(std::string_view title) override {
    check_whole_text(title, "a help block's title");
    return installed().open_help_block(title);
  }
  bool write_help_block(std::string_view line) override {
    check_whole_text(line, "a help block's line");
    return installed().write_help_block(line);
  }
  void close_help_block() override { installed().close_help_block(); }
  bool write_screen_record(std::string_view line) override {
    check_whole_text(line, "a record written to the screen");
    return installed().write_screen_record(line);
  }
  void set_output_font(std::string_view font) override { installed().set_output_font(font); }
  bool options_dialog(std::string_view title, std::string& font_field, std::string& browser_field,
                      std::string_view note, const std::function<int(int, std::string&)>& change) override {
    check_whole_text(title, "a dialog's title");
    check_whole_text(font_field, "a dialog's field");
    check_whole_text(browser_field, "a dialog's field");
    check_whole_text(note, "a dialog's note");
    return installed().options_dialog(title, font_field, browser_field, note, change);
  }
  std::optional<std::string> clipboard_text() override { return noted(installed().clipboard_text()); }
  bool set_clipboard_text(std::string_view text) override {
    check_whole_text(text, "the text put on the clipboard");
    return installed().set_clipboard_text(text);
  }
  int output_line_count() override { return installed().output_line_count(); }
  std::string output_lines(int first, int last) override { return installed().output_lines(first, last); }
  std::optional<std::pair<int, int>> marked_output_lines() override {
    return installed().marked_output_lines();
  }
  void cancel_output_mark() override { installed().cancel_output_mark(); }
  void delete_output_lines(int first, int last) override { installed().delete_output_lines(first, last); }
  void clear_output() override { installed().clear_output(); }
  FileChoice choose_save_file(std::string_view title, const std::vector<FileFilter>& filters,
                              std::string_view default_extension, std::string_view directory) override {
    check_whole_text(title, "a dialog's title");
    return installed().choose_save_file(title, filters, default_extension, directory);
  }
  FileChoice choose_open_file(std::string_view title, std::string_view filter_name, std::string_view pattern,
                              std::string_view start) override {
    check_whole_text(title, "a dialog's title");
    return installed().choose_open_file(title, filter_name, pattern, start);
  }

 private:
  // nullopt (input ended, dialog cancelled, no clipboard) passes through unnoted; an empty answer
  // is still an answer and is noted.
  static std::optional<std::string> noted(std::optional<std::string> answer) {
    if (answer) note_input_text(*answer);
    return answer;
  }
  // The reads pass on to the installed back end through the same routines as every other reader.
  std::optional<std::string> read_line(std::string_view prompt) override {
    // read_line is private in Backend, so even this derived class cannot call it on installed();
    // the friend function can.
    check_whole_text(prompt, "a prompt");
    return noted(read_input_line(installed(), prompt));
  }
  Answer ask_yes_no(std::string_view title, std::string_view question) override {
    check_whole_text(title, "a question's title");
    check_whole_text(question, "a question");
    return ask_yes_no_question(installed(), title, question);
  }
  std::optional<std::string> ask_input(std::string_view prompt) override {
    // A back end that keeps the default ask_input calls its own read_line, not the one above, so
    // the answer is noted once.
    check_whole_text(prompt, "a prompt");
    return noted(ask_input_line_of(installed(), prompt));
  }
  std::optional<std::string> ask_value(const ValueQuestion& q) override {
    check_whole_text(q.caption, "a value question");
    check_whole_text(q.range, "a value question's range");
    return noted(ask_value_line(installed(), q));
  }
  std::optional<std::string> choose_font(std::string_view title, std::string_view current) override {
    check_whole_text(title, "a dialog's title");
    return choose_font_line(installed(), title, current);
  }
  // Without this override the default false would hide a back end whose questions are typed at the
  // input line.
  bool asks_on_input_line() const override { return asks_yes_no_on_input_line(installed()); }
};
#endif

}  // namespace

Backend& backend() {
#ifdef KAV_TEXT_WATCH
  static WatchedBackend watched;
  // The result is not needed: the call fills an empty slot now, as the build without the watch
  // does.
  installed();
  return watched;
#else
  return installed();
#endif
}

// The reference lasts as long as that back end does; fetch it again after set_backend.
Backend& installed_backend() {
  return installed();
}

// The caller owns the result, and dropping it destroys the old back end. It is null when nothing
// was installed or used before; handing that null back later brings the terminal back end at the
// next use.
std::unique_ptr<Backend> set_backend(std::unique_ptr<Backend> next) {
  auto previous = std::move(current_backend());
  current_backend() = std::move(next);
  return previous;
}

// Given the watching back end, the call comes through here twice: first to its read_line, which
// checks the prompt, then with the installed back end, which reads the line.
std::optional<std::string> read_input_line(Backend& io, std::string_view prompt) {
  return io.read_line(prompt);
}

Answer ask_yes_no_question(Backend& io, std::string_view title, std::string_view question) {
  return io.ask_yes_no(title, question);
}

std::optional<std::string> ask_input_line_of(Backend& io, std::string_view prompt) {
  return io.ask_input(prompt);
}

// q holds views, so the caption and range texts must outlive the call. The default joins them into
// one prompt: "Size" and " (1-9)" give "Size (1-9): ".
std::optional<std::string> ask_value_line(Backend& io, const Backend::ValueQuestion& q) {
  return io.ask_value(q);
}

std::optional<std::string> choose_font_line(Backend& io, std::string_view title, std::string_view current) {
  return io.choose_font(title, current);
}

bool asks_yes_no_on_input_line(const Backend& io) {
  return io.asks_on_input_line();
}

}  // namespace kav::platform
