// P, LAST and TEXT (codes 102..104): the command image of REQUEST and QUERY mode (the last
// command's print output in the image scratch) copied into the print file, shown again, written to
// a file, printed at once or shown beside another file; and free text into the print file. Reads
// the print-file words of session_switches and session_settings, option_table and file_units
// entries 4 (image), 5 (print file), 11, 14 and 18; the image is left as it was found.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/printing.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "output/print.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 4> P_HELP{
    " P",
    "",
    " Put the current image to the print file (PRINT REQUEST mode)",
    " Same as PRINT command without any option.",
};

constexpr std::array<std::string_view, 9> LAST_HELP{
    " Display, write or print last print image.",
    " Requires REQUEST or QUERY mode",
    "",
    " LAST                    redisplay last print image",
    " LAST WRite [\"name\"]     write to file",
    " LAST QUickprint         print image immediately",
    "",
    " LAST VIew [\"fnam\"] [Pos=c] [C=(s1,e1,s2,e2)]",
    "           [PRint {ONly}]",
};

constexpr std::array<std::string_view, 7> TEXT_HELP{
    " Write text to the PrintFile.",
    "",
    "  TEXT                 Type in any number of text lines",
    "  TEXT \"string\"        Write string to PrintFile",
    "                       (advanced option)",
    "",
    "  Requires an active PrintFile.",
};

// Channels.
constexpr int SCREEN = 2;
constexpr int PRINT_FILE = 13;  // the print-file unit whenever a print file is open

constexpr int IMAGE_COLUMNS = 130;  // columns a LAST VIEW bound may name
constexpr std::size_t TEXT_LINE_LENGTH = 80;
constexpr int RULE_LENGTH = 40;
constexpr std::string_view WRITE_TARGET = "LAST QUICKPRINT or WRITE";
constexpr std::string_view IGNORED = ">>> Ignored. Not in PRINT REQUEST mode.";

int image_unit() {
  return file_units[UE_IMAGE_SCRATCH];
}

// A print file is open and its output goes to the image scratch.
bool image_mode() {
  return session_switches.print_file_open != 0 && session_switches.print_output_unit == image_unit();
}

// A print-file or screen line: without trailing blanks, at least one character.
std::string shown_line(std::string_view text) {
  std::string line(trimmed(text));
  if (line.empty()) line = " ";
  return line;
}

// The end of every LAST form: the image back at its start, its content kept. Returns status.
int leave_image(int status) {
  rewind_unit(image_unit());
  return status;
}

int redisplay_image() {
  for (;;) {
    std::string line;
    int status = read_record(image_unit(), line);
    if (status == -1) break;
    if (status > 0) {
      write_file_error(status, "print scratch");
      return leave_image(1);
    }
    if (put_text(SCREEN, shown_line(line)) != 0) return leave_image(1);
  }
  return finish_print_command();
}

// QUICKPRINT: the prologue and the image into a scratch file, which is printed at once.
int quick_print() {
  int unit = file_units[UE_TEXT_SCRATCH];
  int auxiliary = file_units[UE_REVIEW_OUTPUT];
  int number = 0;
  std::string name;
  int status = open_scratch_file(1, unit, number, 1, ' ', name);
  if (status == 0) {
    write_print_file_frame("PFP=", unit, auxiliary);
    status = copy_image_lines(unit, WRITE_TARGET) != 0 ? 1 : 0;
    if (status != 0) {
      close_unit(unit, false);
    } else {
      std::string message;
      status = send_print_file_to_printer(0, unit, auxiliary, 1, message);
    }
  }
  reset_command_options();
  return leave_image(status);
}

// WRITE: the image into the named file (an existing one is replaced once the copy is complete),
// or into the view scratch.
int write_image() {
  int unit = file_units[UE_TEXT_SCRATCH];
  int status = 0;
  bool named = option_table.quoted_length > 0;
  if (named) {
    int iostat = 0;
    if (open_file_checked(unit, option_table.quoted_text.trimmed(), 7, 1, iostat) != 0) {
      write_file_error(iostat, WRITE_TARGET);
      status = 1;
    }
  } else {
    int number = 0;
    std::string name;
    status = open_scratch_file(-1, unit, number, 1, 'V', name);
  }
  if (status == 0) {
    status = copy_image_lines(unit, WRITE_TARGET) != 0 ? 1 : 0;
    if (status == 0) {
      end_file(unit);  // a longer earlier view scratch ends here
      int closed = close_unit(unit);
      if (closed != 0) {
        write_file_error(closed, WRITE_TARGET);
        status = 1;
      }
    } else {
      close_unit(unit, !named);
    }
  }
  reset_command_options();
  return leave_image(status);
}

// The column bounds and the layout of LAST VIEW.
struct ViewLayout {
  int mode = 2;  // 1 screen and print file, 2 screen, 3 print file only
  int width = 0;
  int pos = 0;
  int s1 = 1, e1 = 0, s2 = 1, e2 = 0;
};

int read_view_layout(ViewLayout& v) {
  v.width = session_settings.screen[SCR_WIDTH];
  if (keyword_given("PR", 2) != 0) {
    v.mode = 1;
    if (keyword_given("ON", 2) != 0) {
      v.mode = 3;
      v.width = session_settings.screen[SCR_PRINT_WIDTH];
    }
  }
  if (get_int_option(letter_slot('P'), OPTION_DEFAULT, 1, v.width / 2 + 1, 2, v.width - 1, "Pos=", v.pos) !=
      0)
    return 1;
  v.e1 = v.pos - 1;
  v.e2 = v.width - v.pos + 1;
  std::array<float, MAX_LIST_VALUES + 1> c{};
  int count = 0;
  if (get_value_list(letter_slot('C'), -1, "cols on input", c, 4, count) != 0) return 1;
  if (count >= 1 && check_int_range(v.s1, c[1], 1, IMAGE_COLUMNS, "C=(beg1)") != 0) return 1;
  if (count >= 2 && check_int_range(v.e1, c[2], v.s1, IMAGE_COLUMNS, "C=(end1") != 0) return 1;
  if (count >= 3 && check_int_range(v.s2, c[3], 1, IMAGE_COLUMNS, "C=(beg2)") != 0) return 1;
  if (count >= 4 && check_int_range(v.e2, c[4], v.s2, IMAGE_COLUMNS, "C=(end2") != 0) return 1;
  return 0;
}

// Columns from..to (from 1) of line into out from column at, at most room columns.
void place(std::string& out, std::string_view line, int from, int to, int at, int room) {
  if (to < from || room <= 0 || from > static_cast<int>(line.size())) return;
  std::string_view piece =
      line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1));
  std::size_t n = utf8_cut_length(piece, static_cast<std::size_t>(room));
  out.replace(static_cast<std::size_t>(at - 1), n, piece.substr(0, n));
}

// VIEW: image lines on the left, lines of the second text from column Pos on.
int view_image() {
  ViewLayout v;
  if (read_view_layout(v) != 0) return leave_image(1);
  int second = file_units[UE_REVIEW_SCRATCH];
  if (option_table.quoted_length > 0) {
    int iostat = 0;
    if (open_file_checked(second, option_table.quoted_text.trimmed(), 5, 1, iostat) != 0) {
      write_file_error(iostat, "ViewFile");
      return leave_image(1);
    }
  } else {
    int number = 0;
    std::string name;
    if (open_scratch_file(-1, second, number, 1, 'V', name) != 0) return leave_image(1);
  }
  bool image_done = false;
  bool text_done = false;
  int status = 0;
  while (status == 0) {
    std::string out(static_cast<std::size_t>(v.width), ' ');
    std::string line;
    if (!image_done) {
      int s = read_record(image_unit(), line);
      if (s > 0) {
        write_file_error(s, "print scratch");
        status = 1;
        break;
      }
      image_done = s == -1;
      if (!image_done) place(out, line, v.s1, v.e1, 1, v.pos - 1);
    }
    if (!text_done) {
      int s = read_record(second, line);
      if (s > 0) {
        write_file_error(s, "ViewFile");
        status = 1;
        break;
      }
      text_done = s == -1;
      if (!text_done) place(out, line, v.s2, v.e2, v.pos, v.width - v.pos + 1);
    }
    if (image_done && text_done) break;
    std::string shown = shown_line(out);
    if (v.mode != 3 && put_text(SCREEN, shown) != 0) status = 1;
    if (status == 0 && v.mode != 2) {
      int s = write_record(file_units[UE_PRINT_FILE], shown);
      if (s != 0) {
        write_file_error(s, "Print file");
        status = 1;
      }
    }
  }
  close_unit(second);
  return leave_image(status);
}

// One typed TEXT line, or the help of "?". 0, or 1 when the print output failed.
int text_line(const std::string& answer) {
  if (!answer.empty() && answer[0] == '?') {
    put_text(SCREEN, " Enter as many text lines you wish. All lines are copied");
    put_text(SCREEN, "   to the PrintFile.");
    put_text(SCREEN, " To finish type a " + get_cancel_signal() + " at the beginning of a text line.");
    return 0;
  }
  return put_trimmed_text(PRINT_FILE, answer);
}

int write_rule() {
  return put_text(PRINT_FILE, std::string(RULE_LENGTH, '='));
}

}  // namespace

int cmd_p() {
  if (session_switches.help_request() != 0) return answer_help_request(P_HELP);
  if (!image_mode()) return put_text(SCREEN, IGNORED);
  if (copy_image_to_print_file(0) != 0) return 1;
  return finish_print_command();
}

int cmd_last() {
  if (session_switches.help_request() != 0) return answer_help_request(LAST_HELP);
  if (!image_mode()) return put_text(SCREEN, IGNORED);
  // The image is read, never written: what LAST reports (a replaced file, the printing) goes to
  // the window only, not into the image it reads.
  interpreter_state.print_on() = 0;
  if (keyword_given("QU", 2) != 0) return quick_print();
  if (keyword_given("WR", 2) != 0) return write_image();
  if (keyword_given("VI", 2) != 0) return view_image();
  return redisplay_image();
}

int cmd_text() {
  if (session_switches.help_request() != 0) return answer_help_request(TEXT_HELP);
  if (session_switches.print_file_active() == 0) {
    write_message(25, "No print file open.");
    return 1;
  }
  if (option_table.quoted_length > 0) {
    int status = put_trimmed_text(PRINT_FILE, option_table.quoted_text.view());
    reset_command_options();
    return status;
  }
  bool rules = interpreter_state.html_print_file == 0;
  if (rules && (write_rule() != 0 || emit_line(PRINT_FILE) != 0 || emit_line(PRINT_FILE) != 0)) return 1;
  if (put_text(SCREEN, "Enter any text, terminate with " + get_cancel_signal()) != 0) return 1;
  for (;;) {
    std::string answer;
    // A line past its 80 columns is refused, not cut; in a job that fails the command.
    if (const int status = prompt_bounded_line("*txt:", answer, TEXT_LINE_LENGTH, LineKind::text);
        status != 0) {
      if (status == 2) return 1;
      break;
    }
    if (text_line(answer) != 0) return 1;
  }
  if (rules && write_rule() != 0) return 1;
  reset_command_options();
  return put_text(SCREEN, "Done.");
}

}  // namespace kav
