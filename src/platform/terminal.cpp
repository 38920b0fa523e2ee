// The terminal back end. Output text and messages go to standard output: at a terminal messages
// are shown bold and status texts dim; when standard output is not a terminal both are plain lines
// (status texts marked "== "). Input comes from standard input, with line editing and history when
// it is a terminal; piped input lines are echoed after the prompt so that a transcript reads as a
// session does.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/platform.h"

#ifdef KAV_HAVE_EDITLINE
#include <editline/readline.h>
#endif

namespace kav::platform {
namespace {

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() : in_tty_(isatty(STDIN_FILENO) != 0), out_tty_(isatty(STDOUT_FILENO) != 0) {}

  void write_output(std::string_view line) override { put(line); }

  void write_message(std::string_view line) override {
    if (out_tty_ && !line.empty() && line != " ") {
      std::fputs("\x1b[1m", stdout);
      put_raw(line);
      std::fputs("\x1b[0m\n", stdout);
    } else {
      put(line);
    }
  }

  void set_status(std::string_view text) override {
    if (text.empty()) return;
    if (out_tty_) {
      std::fputs("\x1b[2m", stdout);
      put_raw(text);
      std::fputs("\x1b[0m\n", stdout);
    } else {
      std::fputs("== ", stdout);
      put(text);
    }
  }

  std::optional<std::string> read_line(std::string_view prompt) override {
    std::fflush(stdout);
    if (ended_) return std::nullopt;
#ifdef KAV_HAVE_EDITLINE
    if (in_tty_ && out_tty_) {
      std::string p(prompt);
      char* got = readline(p.c_str());
      if (got == nullptr) {
        ended_ = true;
        return std::nullopt;
      }
      std::string line(got);
      std::free(got);
      if (!line.empty()) add_history(line.c_str());
      return line;
    }
#endif
    if (in_tty_) {
      put_raw(prompt);
      std::fflush(stdout);
    }
    std::string line;
    if (!std::getline(std::cin, line)) {
      ended_ = true;
      if (!in_tty_) std::fputc('\n', stdout);
      return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!in_tty_) {
      put_raw(prompt);
      put(line);
    }
    return line;
  }

  Answer ask_yes_no(std::string_view title, std::string_view question) override {
    if (!title.empty()) put(title);
    for (;;) {
      auto answer = read_line(std::string(question) + " (Y/N) ");
      if (!answer) return Answer::cancel;
      std::string_view a = *answer;
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      if (a.empty()) continue;
      if (a[0] == 'y' || a[0] == 'Y') return Answer::yes;
      if (a[0] == 'n' || a[0] == 'N') return Answer::no;
      if (a[0] == '?') return Answer::help;
      if (a.substr(0, 2) == "//") return Answer::cancel;
    }
  }

  void message_box(std::string_view title, std::string_view text) override {
    if (!title.empty()) put(title);
    put(text);
  }

  bool can_ask() const override {
    return !ended_;
  }

  // Only a terminal shows the welcome text: piped output keeps to what the session writes.
  void show_welcome(std::string_view text) override {
    if (out_tty_) set_status(text);
  }

  bool input_typed() const override {
    return in_tty_ && !ended_;
  }

  void beep() override {
    if (out_tty_) std::fputc('\a', stdout);
  }

 private:
  static void put_raw(std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
  }
  static void put(std::string_view s) {
    put_raw(s);
    std::fputc('\n', stdout);
  }

  bool in_tty_;
  bool out_tty_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<Backend> make_terminal_backend() {
  return std::make_unique<TerminalBackend>();
}

}  // namespace kav::platform
