// The terminal back end. Output text and messages go to standard output: at a terminal messages
// are shown bold and status texts dim; when standard output is not a terminal both are plain lines
// (status texts marked "== "). Input comes from standard input, with line editing and history when
// it is a terminal; piped input lines are echoed after the prompt so that a transcript reads as a
// session does. A SIGINT while a line is typed with line editing drops the line: read_line then
// has no line, and the request stays for the caller to take. Ctrl-D at a terminal gives no line
// either, without a request: it cancels that prompt, and the input goes on.
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/system.h"

#ifdef KAV_HAVE_EDITLINE
#include <editline/readline.h>
#endif

namespace kav::platform {
namespace {

#ifdef KAV_HAVE_EDITLINE
constexpr int INTERRUPTED = -2;
bool line_interrupted = false;
bool terminal_lost = false;  // the terminal gave an end or an error: nothing more can be typed

// One byte typed at the terminal: EOF at the end of input or on an error, INTERRUPTED when a
// SIGINT asks to stop. The request is tested with SIGINT blocked and the wait lets it in, so
// that one arriving in between is not slept through.
int read_typed_byte() {
  for (;;) {
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    if (interrupt_pending()) {
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
      return INTERRUPTED;
    }
    struct pollfd in {};
    in.fd = STDIN_FILENO;
    in.events = POLLIN;
    int ready = ppoll(&in, 1, nullptr, &old);
    int error = errno;
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (ready < 0) {
      if (error == EINTR) continue;
      terminal_lost = true;
      return EOF;
    }
    unsigned char c = 0;
    ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    terminal_lost = true;
    return EOF;
  }
}

// Bytes taken while looking for the end of a UTF-8 sequence that turned out to be none.
std::string held_bytes;

int next_typed_byte() {
  if (held_bytes.empty()) return read_typed_byte();
  int b = static_cast<unsigned char>(held_bytes.front());
  held_bytes.erase(0, 1);
  return b;
}

// One typed character: a UTF-8 sequence is taken whole and given as its code point, so that the
// line editor keeps characters, not bytes; a byte that begins or continues no sequence is given
// as itself, and EOF and INTERRUPTED as they come. A zero byte is no character of a line (the
// line editor gives its line as a C string) and is passed over: the line editor would take it as
// a quoted insert of the next key, Ctrl-D or Enter included.
int typed_code_point() {
  int c = 0;
  while (c == 0) c = next_typed_byte();
  if (c < 0xC2 || c > 0xF4) return c;
  int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  int code = c & (0x3F >> more);
  std::string taken;
  for (; more > 0; --more) {
    int b = next_typed_byte();
    if (b < 0x80 || b > 0xBF) {
      // Not a sequence: the lead byte alone, then what followed it, in order.
      if (b >= 0) taken += static_cast<char>(b);
      held_bytes.insert(0, taken);
      if (b == INTERRUPTED) line_interrupted = true;
      return c;
    }
    taken += static_cast<char>(b);
    code = (code << 6) | (b & 0x3F);
  }
  return code;
}

// The terminal passes each key on as it is typed, unechoed, while it lasts, and then is as it
// was. The line editor sets a mode of its own only at the first key it reads, after it has shown
// the prompt: a key typed as soon as the prompt shows would be taken by the terminal, which reads
// lines until then, and a Ctrl-D there would become an end of input that the line editor never
// sees.
class KeysPassedOn {
 public:
  KeysPassedOn() {
    if (tcgetattr(STDIN_FILENO, &was_) != 0) return;
    struct termios keys = was_;
    keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    set_ = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
  }
  ~KeysPassedOn() {
    if (set_) tcsetattr(STDIN_FILENO, TCSADRAIN, &was_);
  }
  KeysPassedOn(const KeysPassedOn&) = delete;
  KeysPassedOn& operator=(const KeysPassedOn&) = delete;

 private:
  struct termios was_ {};
  bool set_ = false;
};

// The line editor's input: an interrupted line ends at once and is dropped by read_line.
int typed_char(FILE*) {
  int c = line_interrupted ? INTERRUPTED : typed_code_point();
  if (c != INTERRUPTED) return c;
  line_interrupted = true;
  held_bytes.clear();
  return '\n';
}

// The line editor takes and gives back text in the character type of the C locale, which is
// "C" (ASCII only: anything else typed is dropped) until it is set. Typed text is taken as UTF-8,
// as the program's text is: the user's own character type when that is UTF-8, else C.UTF-8.
// Only the character type changes; it classes no byte above 127, so the program's byte-wise
// character tests give what they gave.
void use_utf8_character_type() {
  auto utf8 = [] {
    const char* set = nl_langinfo(CODESET);
    return set != nullptr && std::strcmp(set, "UTF-8") == 0;
  };
  if (std::setlocale(LC_CTYPE, "") != nullptr && utf8()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && utf8()) return;
  std::setlocale(LC_CTYPE, "C");
}
#endif

// Marks the wait for a typed line for the SIGINT handler.
struct WaitingForInput {
  WaitingForInput() { note_waiting_for_input(true); }
  ~WaitingForInput() { note_waiting_for_input(false); }
  WaitingForInput(const WaitingForInput&) = delete;
  WaitingForInput& operator=(const WaitingForInput&) = delete;
};

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() : in_tty_(isatty(STDIN_FILENO) != 0), out_tty_(isatty(STDOUT_FILENO) != 0) {
#ifdef KAV_HAVE_EDITLINE
    if (in_tty_ && out_tty_) {
      use_utf8_character_type();
      rl_getc_function = typed_char;
      // The line editor learns the terminal's own mode here, before a prompt changes it.
      rl_initialize();
    }
#endif
  }

  void write_output(std::string_view line) override {
    put(line);
  }

  void write_message(std::string_view line) override {
    if (out_tty_ && !line.empty() && line != " ") {
      put_raw("\x1b[1m");
      put_raw(line);
      put_raw("\x1b[0m\n");
    } else {
      put(line);
    }
  }

  void set_status(std::string_view text) override {
    if (text.empty()) return;
    if (out_tty_) {
      put_raw("\x1b[2m");
      put_raw(text);
      put_raw("\x1b[0m\n");
    } else {
      put_raw("== ");
      put(text);
    }
  }

 private:
  // The reads are the prompt routines' alone (Backend): a yes/no question here is a typed line,
  // read and checked by them as every answer is.
  bool asks_on_input_line() const override {
    return true;
  }
  std::optional<std::string> read_line(std::string_view prompt) override {
    flush_standard_output();
    if (ended_) return std::nullopt;
    WaitingForInput waiting;
#ifdef KAV_HAVE_EDITLINE
    if (in_tty_ && out_tty_) {
      std::string p(prompt);
      // Ctrl-D typed on an empty line while a command still ran was taken as an end of input by
      // the terminal, which then read lines; once it passes keys on, that end would be a zero
      // byte. It ends this prompt as if typed at it.
      if (take_end_typed_ahead()) {
        put_raw(p);
        put_raw("\n");
        return end_typed();
      }
      line_interrupted = false;
      char* got = nullptr;
      {
        KeysPassedOn keys;
        got = readline(p.c_str());
      }
      if (line_interrupted) {
        std::free(got);
        return std::nullopt;
      }
      if (got == nullptr) {
        // What is written next starts a line of its own, not behind the prompt.
        put_raw("\n");
        if (terminal_lost) ended_ = true;
        return end_typed();
      }
      typed_ends_ = 0;
      std::string line(got);
      std::free(got);
      if (!line.empty()) add_history(line.c_str());
      return line;
    }
#endif
    if (in_tty_) {
      put_raw(prompt);
      flush_standard_output();
    }
    std::string line;
    if (!std::getline(std::cin, line)) {
      put_raw("\n");
      if (!in_tty_ || std::cin.bad()) {
        ended_ = true;
        return std::nullopt;
      }
      std::cin.clear();
      return end_typed();
    }
    typed_ends_ = 0;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Input from a file saved by an editor may begin with a UTF-8 byte-order mark.
    if (!in_tty_ && std::exchange(first_piped_line_, false)) drop_byte_order_mark(line);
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
      // A command typed in place of the answer: the question says what it takes before it asks again.
      put(" Answer Y (yes) or N (no).");
    }
  }

 public:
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

  void end_input() override {
    ended_ = true;
  }

  void beep() override {
    if (out_tty_) put_raw("\a");
  }

  // The terminal keeps no lines of its own and has no clipboard; clearing clears the screen.
  void clear_output() override {
    if (out_tty_) put_raw("\x1b[H\x1b[2J");
  }

 private:
  // An end of input typed at the terminal (Ctrl-D) cancels the prompt it was typed at; the caller
  // decides what it ends (at the command prompt, the session). A terminal that keeps giving ends
  // without a line in between is taken as gone, so that no question asked again can spin.
  std::optional<std::string> end_typed() {
    if (++typed_ends_ >= TYPED_ENDS_LIMIT) ended_ = true;
    return std::nullopt;
  }

  static void put_raw(std::string_view s) {
    write_standard_output(s);
  }
  static void put(std::string_view s) {
    put_raw(s);
    put_raw("\n");
  }

  bool in_tty_;
  bool out_tty_;
  bool ended_ = false;
  bool first_piped_line_ = true;  // no line read yet from input that is not a terminal
  static constexpr int TYPED_ENDS_LIMIT = 100;
  int typed_ends_ = 0;  // ends typed one after another without a line
};

}  // namespace

std::unique_ptr<Backend> make_terminal_backend() {
  return std::make_unique<TerminalBackend>();
}

}  // namespace kav::platform
