// The front end's start, the session output file and the Exit action. The session output file
// is bound to the output text region by a back end that wraps the one in use: every line written
// to the region is also appended to the file, unbuffered, so that it survives an abnormal end.
#include "interpreter/front_end.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "interpreter/command_loop.h"
#include "interpreter/front_end_menus.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "platform/file_open.h"
#include "platform/system.h"
#include "records/session_records.h"

namespace kav {

SessionOutputFile session_output_file;

namespace {

// Passes everything to the back end it wraps; lines of the output text region also go to the
// session output file.
class SessionOutputMirror final : public platform::Backend {
 public:
  explicit SessionOutputMirror(std::unique_ptr<platform::Backend> inner) : inner_(std::move(inner)) {}
  void write_output(std::string_view line) override {
    inner_->write_output(line);
    write_session_output_line(line);
  }
  void write_message(std::string_view line) override { inner_->write_message(line); }
  void set_status(std::string_view text) override { inner_->set_status(text); }
  void message_box(std::string_view title, std::string_view text) override {
    inner_->message_box(title, text);
  }
  std::optional<std::string> clipboard_text() override { return inner_->clipboard_text(); }
  bool set_clipboard_text(std::string_view text) override { return inner_->set_clipboard_text(text); }
  int output_line_count() override { return inner_->output_line_count(); }
  std::string output_lines(int first, int last) override { return inner_->output_lines(first, last); }
  std::optional<std::pair<int, int>> marked_output_lines() override { return inner_->marked_output_lines(); }
  void cancel_output_mark() override { inner_->cancel_output_mark(); }
  void delete_output_lines(int first, int last) override { inner_->delete_output_lines(first, last); }
  void clear_output() override { inner_->clear_output(); }
  FileChoice choose_save_file(std::string_view title, const std::vector<FileFilter>& filters,
                              std::string_view default_extension, std::string_view directory) override {
    return inner_->choose_save_file(title, filters, default_extension, directory);
  }
  FileChoice choose_open_file(std::string_view title, std::string_view filter_name, std::string_view pattern,
                              std::string_view start) override {
    return inner_->choose_open_file(title, filter_name, pattern, start);
  }
  bool can_ask() const override { return inner_->can_ask(); }
  void beep() override { inner_->beep(); }
  void show_welcome(std::string_view text) override { inner_->show_welcome(text); }
  bool input_typed() const override { return inner_->input_typed(); }
  void end_input() override { inner_->end_input(); }
  bool take_exit_request() override { return inner_->take_exit_request(); }
  // Dialogs, font and help window.
  bool open_help_block(std::string_view title) override { return inner_->open_help_block(title); }
  bool write_help_block(std::string_view line) override { return inner_->write_help_block(line); }
  void close_help_block() override { inner_->close_help_block(); }
  bool write_screen_record(std::string_view line) override { return inner_->write_screen_record(line); }
  void set_output_font(std::string_view font) override { inner_->set_output_font(font); }
  bool options_dialog(std::string_view title, std::string& font_field, std::string& browser_field,
                      std::string_view note, const std::function<int(int, std::string&)>& change) override {
    return inner_->options_dialog(title, font_field, browser_field, note, change);
  }

 private:
  // The reads go to the wrapped back end through the platform's read routines.
  std::optional<std::string> read_line(std::string_view prompt) override {
    return platform::read_input_line(*inner_, prompt);
  }
  platform::Answer ask_yes_no(std::string_view title, std::string_view question) override {
    return platform::ask_yes_no_question(*inner_, title, question);
  }
  std::optional<std::string> ask_input(std::string_view prompt) override {
    return platform::ask_input_line_of(*inner_, prompt);
  }
  std::optional<std::string> ask_value(const ValueQuestion& q) override {
    return platform::ask_value_line(*inner_, q);
  }
  std::optional<std::string> choose_font(std::string_view title, std::string_view current) override {
    return platform::choose_font_line(*inner_, title, current);
  }
  bool asks_on_input_line() const override { return platform::asks_yes_no_on_input_line(*inner_); }

  std::unique_ptr<platform::Backend> inner_;
};

void bind_output_region() {
  if (dynamic_cast<SessionOutputMirror*>(&platform::installed_backend()) != nullptr) return;
  std::unique_ptr<platform::Backend> inner = platform::set_backend(nullptr);
  platform::set_backend(std::make_unique<SessionOutputMirror>(std::move(inner)));
}

void report(std::string_view what) {
  platform::backend().message_box("Error", std::string(SESSION_OUTPUT_NAME) + std::string(what));
}

std::string error_text(int error) {
  return std::string(" (") + std::strerror(error) + ")";
}

// Deletes the file at path when it is still the file this session opened (its device and inode).
void delete_if_same(const std::string& path, const SessionOutputFile& s) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (st.st_dev != s.device || st.st_ino != s.inode) return;
  remove_file(path);
}

}  // namespace

void show_welcome_banner() {
  platform::backend().show_welcome(WELCOME_STATUS);
}

std::string session_output_path() {
  std::string dir = session_output_file.start_directory;
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir + std::string(SESSION_OUTPUT_NAME);
}

platform::Answer ask_front_end_question(std::string_view question, std::string_view help1,
                                        std::string_view help2, std::string_view help3) {
  platform::Backend& io = platform::backend();
  for (;;) {
    if (!io.can_ask()) return platform::Answer::cancel;
    // Untitled: the terminal shows the question alone, the window titles it "Confirm or cancel".
    platform::Answer answer = read_yes_no("", question, false);
    if (answer != platform::Answer::help) {
      io.close_help_block();
      return answer;
    }
    // The help lines go into the question's help window, or into the message region when the
    // back end has none: the first line, a blank line after it, the other two.
    io.open_help_block("Help");
    std::string_view first = trimmed(help1);
    auto show = [&io](std::string_view line) {
      if (!io.write_help_block(line)) io.write_message(line);
    };
    if (!first.empty()) {
      show(first);
      show("");
    }
    for (std::string_view line : {help2, help3})
      if (!trimmed(line).empty()) show(trimmed(line));
  }
}

int open_session_output() {
  SessionOutputFile& s = session_output_file;
  if (s.descriptor >= 0) return 0;
  std::string path = session_output_path();
  struct stat st {};
  bool leftover = false;
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      report(" is a symbolic link: the session output is not kept in a file.");
      return 1;
    }
    if (!S_ISREG(st.st_mode)) {
      report(" is not a regular file: the session output is not kept in a file.");
      return 1;
    }
    leftover = true;
  } else if (errno != ENOENT) {
    report(error_text(errno) + ": the session output is not kept in a file.");
    return 1;
  }
  s.leftover_kept = false;
  if (leftover) {
    // Only a person at the input is asked: a piped or batch run could not foresee the question.
    if (!s.unattended && platform::backend().input_typed()) {
      if (ask_front_end_question(
              "Previous session aborted. Delete old output file?",
              "A session from a previous session exists.", "Yes to delete it and start a new one.",
              "No to append the output of the current session to it") == platform::Answer::yes)
        leftover = remove_file(path) != 0;
      // Kept (No, a cancel, or a delete that failed): the person who answered learns where it is.
      if (leftover)
        platform::backend().message_box(
            "", "The old output is kept in " + path + "; this session's output is added after it.");
    }
    // An earlier session's output that nobody chose to delete outlives this session.
    s.leftover_kept = leftover;
  }
  int error = 0;
  int fd = platform::open_file(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW, 0666, error);
  if (fd < 0) {
    if (error == ELOOP)
      report(" is a symbolic link: the session output is not kept in a file.");
    else if (!platform::file_open_status_text(error).empty() || error == EISDIR)
      report(" is not a regular file: the session output is not kept in a file.");
    else
      report(error_text(error) + ": the session output is not kept in a file.");
    return 1;
  }
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    report(" is not a regular file: the session output is not kept in a file.");
    return 1;
  }
  s.descriptor = fd;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  return 0;
}

void write_session_output_line(std::string_view line) {
  SessionOutputFile& s = session_output_file;
  if (s.descriptor < 0) return;
  std::string record(line);
  record.push_back('\n');
  std::size_t done = 0;
  while (done < record.size()) {
    ssize_t n = write(s.descriptor, record.data() + done, record.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The file keeps what it holds (it is not deleted at the end) and the run ends with status 1.
      int error = n < 0 ? errno : EIO;
      close_session_output(false);
      platform::report_write_failure(session_output_path(), error);
      report(" could not be written" + error_text(error) + ": the session output is no longer kept.");
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void close_session_output(bool remove) {
  SessionOutputFile& s = session_output_file;
  if (s.descriptor < 0) return;
  int fd = s.descriptor;
  s.descriptor = -1;
  s.leftover_kept = false;
  // A file whose last writes the system could not complete is kept as it stands, and said so.
  if (close(fd) != 0 && errno != EINTR) {
    platform::report_write_failure(session_output_path(), errno);
    return;
  }
  if (remove) delete_if_same(session_output_path(), s);
}

int exit_session(bool may_go_on) {
  SessionOutputFile& s = session_output_file;
  if (s.descriptor < 0) return 0;
  if (s.unattended || session_settings.run_mode() == 2) {
    close_session_output(!s.leftover_kept);
    return 0;
  }
  platform::Answer answer = ask_front_end_question(
      "Save output file?", "Confirm what to do with the current session output",
      "Yes to keep it (a dialog box will come up)", "No, delete the current session file");
  if (answer == platform::Answer::no || (answer == platform::Answer::yes && save_output(0) == 0)) {
    close_session_output(true);
    return 0;
  }
  if (answer == platform::Answer::yes) {
    // The save failed or was given up: the session output stays where it is, the user is told
    // where, and the session ends all the same (the question was answered).
    s.leftover_kept = true;
    platform::backend().message_box("Error", "The session output is kept in " + session_output_path() + ".");
    close_session_output(false);
    return 0;
  }
  if (!platform::backend().can_ask()) {
    // The input ended at the question: the session ends normally all the same.
    if (answer == platform::Answer::cancel) close_session_output(!s.leftover_kept);
  } else if (may_go_on) {
    return 1;
  } else if (answer == platform::Answer::cancel) {
    // The session has ended: a cancelled question keeps the output where it is.
    platform::backend().message_box("", "The session output is kept in " + session_output_path() + ".");
  }
  close_session_output(false);
  return 0;
}

void start_front_end() {
  show_welcome_banner();
  manage_options_file(1);
  SessionOutputFile& s = session_output_file;
  s.start_directory = platform::current_directory();
  s.unattended = program_runs_unattended(platform::program_arguments());
  if (s.start_directory.empty()) {
    report(": the current directory cannot be read; the session output is not kept in a file.");
    return;
  }
  open_session_output();
  bind_output_region();
}

void finish_front_end() {
  close_session_output(!session_output_file.leftover_kept);
}

void main_program() {
  start_front_end();
  start_interpreter();
  finish_front_end();
}

}  // namespace kav
