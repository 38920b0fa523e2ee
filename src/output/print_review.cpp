// PRINT REVIEW (and QUIT's R): walks through the print file one output image at a time; each is
// kept or deleted, commented, edited, written or printed, and the kept ones are decorated with
// formatter tags (TEX, SPRINT, HTML or the profile's BEF=/AFT=) or laid out as titled pages
// (PRETTY). The new output is held until the end dialog keeps, prints or deletes it. Reads the
// print file (unit 5), the options of the command and of the answers, and the profile.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/html.h"
#include "kernel/input_end.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/printing.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "output/output_commands.h"
#include "output/print_html.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int SCREEN = 2;
constexpr int SHOWN_AND_PRINTED = 1;
constexpr std::size_t ANSWER = 80;
constexpr std::size_t COMMENT = 132;
constexpr std::size_t HISTORY_NAME = 38;
constexpr int MAX_TAGS = 5;
constexpr int PRINT_PAGE_LENGTH = 50;
constexpr int HTML_STYLE = 3;

constexpr std::array<std::string_view, 9> HELP_1{
    " PRINT REVIEW processor:",
    " Goes through your print file and asks for each",
    " image(=output produced by a command) whether you want to",
    " keep it or to delete it. In keep mode (default) hit the",
    " <return> key to keep it; type D to delete it.",
    "",
    " The following commands let you manipulate the print file.",
    " Note that on the screen you see only the beginning of an",
    " image. Type P if you want to see the full image.",
};

constexpr std::array<std::string_view, 18> HELP_2{
    " PrintFile Review commands :",
    "",
    " D  (del)    Current image is deleted (default in del mode)",
    " K  (keep)   Current image is kept (default in keep mode)",
    "",
    " C  comment  Append a comment to the current image",
    " E  edit     Call a system editor to edit the current image",
    "             (may not be available on your system)",
    " I  insert   Lets you enter lines (formatter commands)",
    "             to add before and after every image.",
    "             I HTML    use HTML format",
    "             I SPRINT  use SPRINT format",
    "             I TEX     use TEX/Latex format",
    "             default: interactive entry of tags",
    " G  go       No longer ask for commands (process whole file)",
    " P  print    Displays the full current image",
    " Q  quit     Quit REVIEW, even if not all images are processed.",
    "             Q NODEL: do not delete input file",
};

constexpr std::array<std::string_view, 17> HELP_3{
    " (PRINT REVIEW commands continued",
    " R  restart  Discard current output file, restart it.",
    "             R ALL restart also input file",
    " W  write    Writes the current image to a file as is",
    "             W PRINT prints the current image on the printer",
    " ? H  help   this message' O  options without further arguments displays current options",
    "    CUTOFF=val  Define cutoff value (discard images with",
    "                less or equal val lines, default 1)",
    "    [NO]HIST    Turn HISTORY generation on or off",
    "    [NO]PRETTY  Turn PRETTY mode on or off",
    "    KEEP        Set keep mode",
    "    DELETE      Set delete mode",
    "    NODELFILE   Do not delete input print file",
    "    NOFORM      Do not add formatter images",
    "    DISP=lin    Set number of lines to display automatically",
    "                  from the current image (default 5 lines)",
    "",
};

struct ReviewState {
  int images = 0;
  bool history = false;
  std::string history_name;
  bool pretty = false;
  std::string page_title;
  int page_length = PRINT_PAGE_LENGTH - 3;
  bool delete_input = true;
  int keep_mode = 1;
  std::string prompt = "*Keep?:";
  bool format = false;
  int style = 0;
  std::vector<std::string> before, after;
  std::vector<std::string> image;  // the current image's lines
  int cutoff = 1;
  int display_lines = 5;
  bool asking = true;
  int decision = 1;
  long lines_on_output = 0;
  int pages = 0;
  std::string command;
  HtmlLineConversion conversion;
  std::vector<std::string> output;  // the new output file's lines
  bool restart_input = false;
  bool quit = false;
  bool cancelled = false;
  bool failed = false;
  std::string output_name;  // the output file, a default print-file name chosen at the start
};

int history_unit() {
  return file_units[UE_REVIEW_SCRATCH];
}

std::string at_least_one(std::string_view text) {
  std::string t(trimmed(text));
  return t.empty() ? " " : t;
}

std::string padded_number(int value, const char* format) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The rest of an answer after its key, parsed as the options of the command.
void parse_answer_options(std::string_view rest) {
  reset_command_options();
  command_line.text = std::string(rest);
  int position = 1, end = 0;
  if (!trimmed(rest).empty()) parse_command_tail(position, end);
}

void write_history(ReviewState& r, std::string_view text) {
  if (!r.history) return;
  int status = write_record(history_unit(), at_least_one(text));
  if (status != 0) write_file_error(status, "History file");
}

// Asks for the history file's name (the quoted string when given) and opens it new.
void open_history(ReviewState& r, bool use_quoted) {
  std::string name;
  if (use_quoted && option_table.quoted_length > 0) {
    name = std::string(option_table.quoted_text.trimmed());
  } else if (prompt_input(use_quoted ? "*Enter history file name:" : "*Specify History File name:", name,
                          HISTORY_NAME) != 0 ||
             trimmed(name).empty()) {
    return;
  }
  int iostat = 0;
  if (open_file_checked(history_unit(), trimmed(name), 1, 1, iostat) != 0) {
    write_file_error(iostat, "History file");
    return;
  }
  r.history = true;
  r.history_name = std::string(trimmed(name));
}

void close_history(ReviewState& r) {
  if (r.history) close_unit(history_unit(), true);
  r.history = false;
}

void new_page_title(ReviewState& r) {
  // The page title begins with the page-eject character (form feed).
  std::string title = "\f KAV *-* " + date_time_text(1).str();
  r.page_title = fixed(title, 30);
}

// One tag with its placeholders filled: "##" and the next character give the number of lines
// (#), the image count (I), the count in five digits (J), the command text (C, escaped in the
// HTML style), else one blank (so does "##" at the end of the tag, where a blank follows it).
// Replaced text is not scanned again; the result ends at its last non-blank character.
std::string fill_tag_placeholders(std::string_view tag, const ReviewState& r) {
  std::string out;
  std::string_view t = trimmed(tag);
  for (std::size_t i = 0; i < t.size();) {
    if (t.substr(i, 2) != "##") {
      out.push_back(t[i++]);
      continue;
    }
    char key = i + 2 < t.size() ? upper_char(t[i + 2]) : ' ';
    i = std::min(i + 3, t.size());
    std::string piece;
    if (key == '#')
      piece = std::to_string(r.image.size());
    else if (key == 'I')
      piece = std::to_string(r.images);
    else if (key == 'J')
      piece = padded_number(r.images, "%05d");
    else if (key == 'C')
      piece = r.style == HTML_STYLE ? escape_html_line(r.command) : std::string(trimmed(r.command));
    if (trimmed(piece).empty()) piece = " ";
    out += piece;
  }
  return std::string(trimmed(out));
}

void emit(ReviewState& r, std::string_view line) {
  r.output.push_back(at_least_one(line));
}

// Profile entries with key: columns 5-80 of each, at most MAX_TAGS.
void profile_tags(std::string_view key, std::vector<std::string>& tags) {
  std::string v, record;
  for (int next = 0;
       static_cast<int>(tags.size()) < MAX_TAGS && find_profile_entry(next, key, v, record) == 0; next = 1)
    tags.push_back(std::string(trimmed(fixed(record, 80).substr(4))));
}

// Reads up to five tag lines, ending at an empty line.
void ask_tags(std::string_view heading, std::string_view prompt, std::string_view help,
              std::vector<std::string>& tags) {
  put_text(SCREEN, heading);
  tags.clear();
  while (static_cast<int>(tags.size()) < MAX_TAGS) {
    std::string line;
    if (prompt_input(prompt, line, ANSWER) != 0 || trimmed(line).empty()) return;
    if (trimmed(line) == "?") {
      put_text(SCREEN, help);
      put_text(SCREEN, " output image.");
      continue;
    }
    tags.push_back(std::string(trimmed(line)));
  }
}

// Kind 1 at the start, 2 from the I command, 3 at the end.
void write_formatter_tags(int kind, ReviewState& r) {
  if (kind == 3) {
    if (r.format && r.style == HTML_STYLE)
      r.output.push_back("<BR>" + date_time_text(1).str() + "<BR></BODY></HTML>");
    return;
  }
  r.before.clear();
  r.after.clear();
  r.format = true;
  r.style = 0;
  if (keyword_given("TEX", 3) != 0) {
    r.style = 1;
    r.before = {"\\table"};
    r.after = {"\\table"};
  } else if (keyword_given("SPR", 3) != 0 || keyword_given("SCR", 3) != 0) {
    r.style = 2;
    r.before = {"@begin(example)"};
    r.after = {"@end(example)"};
  } else if (keyword_given("HTM", 3) != 0) {
    r.style = HTML_STYLE;
    if (kind == 1)
      r.output.clear();
    else
      put_text(SCREEN, ">>> Warning: Output up to now not HTML tagged!");
    for (const std::string& l : html_page_head("KAV output file")) r.output.push_back(l);
    r.output.emplace_back("</HEAD>");
    r.output.emplace_back("<BODY>");
    r.conversion = HtmlLineConversion{};
    std::string open;
    convert_line_for_html(open, r.conversion);
    std::string value, record;
    r.before = {"<H3><A NAME=\"I##J\">##C</A></H3>"};
    r.before.push_back(find_profile_entry(0, "HFO=", value, record) == 0
                           ? std::string(trimmed(fixed(record, 80).substr(4)))
                           : "<PRE>");
    r.after = {find_profile_entry(0, "HFC=", value, record) == 0
                   ? std::string(trimmed(fixed(record, 80).substr(4)))
                   : "</PRE>"};
  } else if (kind == 1) {
    profile_tags("BEF=", r.before);
    profile_tags("AFT=", r.after);
  } else {
    put_text(SCREEN, "Enter text formatter commands.");
    put_text(SCREEN, " Terminate with a blank line.");
    ask_tags("Insert before image...", "*Before:", " Enter a formatter command, to be inserted before every",
             r.before);
    ask_tags("Insert after image...", "*After:", " Enter a formatter command, to insert after every",
             r.after);
  }
}

void show_lines(const ReviewState& r, std::size_t count) {
  int width = session_settings.screen[SCR_WIDTH] - 1;
  for (std::size_t k = 0; k < count && k < r.image.size(); ++k) {
    std::string_view l = r.image[k];
    if (!l.empty() && l[0] == ' ') l.remove_prefix(1);
    put_text(SCREEN, l.substr(0, utf8_cut_length(l, static_cast<std::size_t>(std::max(width, 1)))));
  }
}

void show_options(const ReviewState& r) {
  std::string line = std::string(r.history ? "  " : "NO") + "HISTORY " + (r.pretty ? "  " : "NO") +
                     "PRETTY " + (r.keep_mode == 1 ? "KEEP" : "DELETE") + " LINdisplayed " +
                     std::to_string(r.display_lines) + " cutoff=" + std::to_string(r.cutoff);
  put_text(SCREEN, line);
  std::string count = "Lines on output " + std::to_string(r.lines_on_output);
  if (r.pretty) count += " pages " + std::to_string(r.pages);
  put_text(SCREEN, count);
  if (!r.delete_input) put_text(SCREEN, "input file will be kept");
  if (r.format) {
    put_text(SCREEN, "Formatter commands inserted:");
    put_text(SCREEN, "Before image...");
    for (const std::string& t : r.before) put_text(SCREEN, t);
    put_text(SCREEN, "After image...");
    for (const std::string& t : r.after) put_text(SCREEN, t);
  }
}

// O with its settings (the options of the answer).
void set_options(ReviewState& r, bool any) {
  if (!any) return show_options(r);
  if (keyword_given("KEE", 3) != 0) {
    r.keep_mode = 1;
    r.prompt = "*keep?:";
  }
  if (keyword_given("DEL", 3) != 0) {
    r.keep_mode = 0;
    r.prompt = "*del ?:";
  }
  if (keyword_given("NOH", 3) != 0)
    close_history(r);
  else if (keyword_given("HIS", 3) != 0 && !r.history)
    open_history(r, true);
  if (keyword_given("NOP", 3) != 0) {
    r.pretty = false;
  } else if (keyword_given("PRE", 3) != 0) {
    if (r.format) put_text(SCREEN, ">>>FORMAT turned off.");
    r.format = false;
    r.pretty = true;
    new_page_title(r);
  }
  if (keyword_given("NOF", 3) != 0) r.format = false;
  if (keyword_given("NODELF", 4) != 0 || keyword_given("NODE", 4) != 0) r.delete_input = false;
  int value = 0;
  if (named_value_given(letter_slot('D')) != 0 &&
      get_int_option(letter_slot('D'), OPTION_UNCHANGED, 1, r.display_lines, 0,
                     session_settings.screen[SCR_LINES] - 2, "Display_lines=", value) == 0)
    r.display_lines = value;
  if (named_value_given(letter_slot('C')) != 0 &&
      get_int_option(letter_slot('C'), OPTION_UNCHANGED, 1, r.cutoff, 0, 100, "Cutoff=", value) == 0)
    r.cutoff = value;
}

// W: the image into a file, or printed with PRINT.
void write_image(const ReviewState& r) {
  std::vector<std::string> lines;
  for (const std::string& l : r.image) lines.push_back(at_least_one(l));
  if (keyword_given("PRI", 3) != 0) {
    int unit = file_units[UE_TEXT_SCRATCH];
    int number = 0, iostat = 0;
    std::string name;
    if (open_scratch_file(1, unit, number, 1, ' ', name) != 0) return;
    write_print_file_frame("PFP=", unit, file_units[UE_REVIEW_OUTPUT]);
    for (const std::string& l : lines) iostat = iostat != 0 ? iostat : write_record(unit, l);
    std::string message;
    send_print_file_to_printer(0, unit, file_units[UE_REVIEW_OUTPUT], 0, message);
    return;
  }
  std::string name = option_table.quoted_length > 0 ? std::string(option_table.quoted_text.trimmed()) : "";
  if (name.empty() && (prompt_input("*Enter file name:", name, ANSWER) != 0 || trimmed(name).empty())) return;
  int iostat = 0;
  if (write_text_file(trimmed(name), lines, iostat) != 0) {
    if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, "W file");
    put_text(SCREEN, ">>> W aborted");
  }
}

// E: the image through the text editor.
void edit_image(ReviewState& r) {
  std::string name;
  int number = 0;
  int unit = file_units[UE_TEXT_SCRATCH];
  if (open_scratch_file(-2, unit, number, 1, 'E', name) != 0) return;
  int iostat = 0;
  if (write_text_file(name, r.image, iostat) != 0 && iostat != 0) {
    write_file_error(iostat, "Text scratch");
    return;
  }
  if (!start_text_editor(name)) {
    write_message(751, "No editor available.");
    remove_file(name);
    return;
  }
  if (open_file_checked(unit, name, 5, 1, iostat) != 0) {
    write_file_error(iostat, "Text scratch");
    return;
  }
  r.image.clear();
  std::string line;
  while (read_record(unit, line) == 0) r.image.push_back(line);
  close_unit(unit, false);
}

// C: comment lines appended to the image, until the cancel signal.
void add_comment(ReviewState& r) {
  put_text(SCREEN, "Enter any text --> print file");
  put_text(SCREEN, "terminate with " + get_cancel_signal());
  for (;;) {
    std::string line;
    if (prompt_input("*text:", line, COMMENT) != 0) return;
    r.image.push_back(" " + line);
  }
}

void show_help_pages() {
  if (write_help_lines(HELP_1) != 0 || page_pause(0) != 0) return;
  if (write_help_lines(HELP_2) != 0 || page_pause(0) != 0) return;
  write_help_lines(HELP_3);
}

// Asks what to do with the current image. false when the review ends (Q, cancel).
bool ask(ReviewState& r) {
  for (;;) {
    std::string answer;
    if (prompt_input(r.prompt, answer, ANSWER) != 0) {
      r.cancelled = true;
      return false;
    }
    std::string_view a = answer;
    std::size_t lead = a.find_first_not_of(' ');
    char key = lead == std::string_view::npos ? ' ' : upper_char(a[lead]);
    std::string_view rest = lead == std::string_view::npos ? std::string_view() : a.substr(lead + 1);
    parse_answer_options(rest);
    switch (key) {
      case ' ':
        return true;
      case 'K':
        r.decision = 1;
        return true;
      case 'D':
        r.decision = 0;
        return true;
      case 'G':
        r.decision = 1;
        r.asking = false;
        put_text(SCREEN, "proceed...");
        return true;
      case 'P':
        show_lines(r, static_cast<std::size_t>(std::max(session_settings.screen[SCR_LINES] - 2, 1)));
        break;
      case '?':
      case 'H':
        show_help_pages();
        break;
      case 'O':
        set_options(r, !trimmed(rest).empty());
        break;
      case 'C':
        add_comment(r);
        break;
      case 'E':
        edit_image(r);
        break;
      case 'I':
        if (r.pretty) put_text(SCREEN, ">>> PRETTY mode turned off.");
        r.pretty = false;
        write_formatter_tags(2, r);
        break;
      case 'W':
        write_image(r);
        break;
      case 'R':
        // The output starts again: what it held is no longer counted.
        r.output.clear();
        r.lines_on_output = 0;
        r.pages = 0;
        r.images = 0;
        put_text(SCREEN, "Output file restarted.");
        if (keyword_given("ALL", 3) != 0) {
          put_text(SCREEN, "Input file restarted.");
          r.restart_input = true;
          return false;
        }
        break;
      case 'Q': {
        if (keyword_given("NODEL", 4) != 0) r.delete_input = false;
        int yes = 0;
        confirm_dialog(yes, "Ok to Quit REVIEW [Y]", 1, "Confirm that you want to leave Review", "", "");
        if (yes == 2) {
          r.quit = true;
          return false;
        }
        break;
      }
      default:
        write_message(1, "Bad REVIEW option.");
        break;
    }
  }
}

void keep_image(ReviewState& r) {
  r.images += 1;
  std::size_t before = r.output.size();
  if (r.pretty) {
    std::string command = r.command.substr(0, utf8_cut_length(r.command, 70));
    for (std::size_t first = 0; first < std::max<std::size_t>(r.image.size(), 1); first += r.page_length) {
      r.pages += 1;
      emit(r, "");
      emit(r, r.page_title + " " + fixed_columns(command, 70) + "Page" + padded_number(r.pages, "%4d"));
      emit(r, "");
      for (std::size_t k = first; k < first + static_cast<std::size_t>(r.page_length) && k < r.image.size();
           ++k)
        emit(r, r.image[k]);
    }
  } else {
    if (r.format)
      for (const std::string& t : r.before) emit(r, fill_tag_placeholders(t, r));
    for (std::string line : r.image) {
      if (r.format && r.style == HTML_STYLE) convert_line_for_html(line, r.conversion);
      emit(r, line);
    }
    if (r.format) {
      for (const std::string& t : r.after) emit(r, fill_tag_placeholders(t, r));
    } else {
      emit(r, std::string(20, ' ') + ">>>" + r.command);
      emit(r, "");
    }
  }
  r.lines_on_output += static_cast<long>(r.output.size() - before);
}

// One pass over the print file from its start. 0, or 1 after a read error.
int review_pass(ReviewState& r, bool first_pass) {
  int unit = file_units[UE_PRINT_FILE];
  rewind_unit(unit);
  if (!first_pass && r.history) {
    rewind_unit(history_unit());
    end_file(history_unit());
  }
  std::string line;
  int status = 0;
  while ((status = read_record(unit, line)) == 0 && !is_echo_line(line)) emit(r, line);
  if (status > 0) {
    write_file_error(status, "Print file");
    r.failed = true;
    return 1;
  }
  if (status < 0) return 0;
  write_history(r, echo_command(line));
  if (first_pass) {
    if (keyword_given("NOH", 3) != 0) r.output.clear();
    if (keyword_given("DEL", 3) != 0) {
      r.keep_mode = 0;
      r.prompt = "*Del ?:";
    }
    int lines = 5;
    if (get_int_option(letter_slot('L'), OPTION_DEFAULT, 1, 5, 1, session_settings.screen[SCR_LINES],
                       "Lines=", lines) == 0)
      r.display_lines = lines;
    if (keyword_given("FOR", 3) != 0 || keyword_given("HTM", 3) != 0 || keyword_given("TEX", 3) != 0 ||
        keyword_given("SPR", 3) != 0) {
      if (r.pretty) {
        write_message(5, "PRETTY and FORMAT are not compatible.");
        put_text(SCREEN, ">>> FORMAT ignored. PRETTY mode set.");
      } else {
        write_formatter_tags(1, r);
      }
    }
  }
  r.asking = true;
  r.decision = r.keep_mode;
  r.image.clear();
  while ((status = read_record(unit, line)) == 0) {
    if (!is_echo_line(line)) {
      r.image.push_back(line);
      continue;
    }
    r.command = echo_command(line);
    r.command = r.command.substr(0, utf8_cut_length(r.command, ANSWER));
    write_history(r, r.command);
    if (static_cast<int>(r.image.size()) <= r.cutoff) {
      r.image.clear();
      continue;
    }
    if (r.asking) {
      show_status_text("Review: Lines " + std::to_string(r.image.size()) + ":" + r.command);
      show_lines(r, static_cast<std::size_t>(r.display_lines));
      r.decision = r.keep_mode;
      if (!ask(r)) return 0;
    }
    if (r.decision == 1) keep_image(r);
    r.image.clear();
  }
  if (status > 0) {
    write_file_error(status, "Print file");
    r.failed = true;
    return 1;
  }
  return 0;
}

// The end dialog: the reviewed print file and the new output.
int end_dialog(ReviewState& r) {
  close_history(r);
  reset_print_file_flags();
  int print_unit = file_units[UE_PRINT_FILE];
  std::string print_name = unit_file_name(print_unit);
  char answer = 'D';
  if (r.lines_on_output == 0) {
    put_text(SCREEN, "Nothing kept, output file empty.");
  } else {
    // A cancel asks again; when no answer comes at all, the output is kept.
    answer = 'K';
    for (int tries = 0; tries < 3; ++tries) {
      std::string typed;
      if (prompt_input("*>>Printfile P[rint]*,D[elete] or K[eep]?:", typed, ANSWER) != 0) {
        if (input_end_given()) break;  // nobody is left to answer: kept
        continue;
      }
      std::string_view t = trimmed(typed);
      answer = t.empty() ? 'P' : upper_char(t[0]);
      break;
    }
  }
  // The reviewed file stays when told so, when the review did not run to its end, and when its
  // output could not be written.
  bool input_kept = !r.delete_input || r.cancelled || r.failed;
  auto settle_input = [&]() {
    if (input_kept) {
      close_unit(print_unit, true);
      put_text(SCREEN, "Input file " + print_name + " kept.");
    } else {
      close_unit(print_unit, false);
    }
  };
  if (answer == 'D') {
    settle_input();
    // With nothing kept no output file was made: only the reviewed file's deletion is news.
    if (r.lines_on_output != 0 || !input_kept) put_text(SCREEN, ">>> Print file deleted.");
    show_wa_status();
    return 0;
  }
  int unit = file_units[UE_REVIEW_OUTPUT];
  int iostat = 0;
  std::string name = r.output_name;
  // The output is complete on disk before the reviewed file goes.
  bool written = open_file_staged(unit, name, iostat) == 0;
  for (std::size_t k = 0; written && k < r.output.size(); ++k) {
    iostat = write_record(unit, r.output[k], false);
    written = iostat == 0;
  }
  if (written) {
    // In place and checked before the reviewed file is touched.
    iostat = commit_unit_file(unit);
    written = iostat == 0;
    if (!written) close_unit(unit, false);
  } else if (unit_is_open(unit)) {
    close_unit(unit, false);
  }
  if (!written) {
    if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, "Output file");
    input_kept = true;
    settle_input();
    show_wa_status();
    return 1;
  }
  settle_input();
  std::string message;
  if (answer == 'K') {
    rename_print_file(unit, name, message);
  } else {
    // A failed print has said so already.
    if (send_print_file_to_printer(0, unit, file_units[UE_TEXT_SCRATCH], 0, message) != 0) message.clear();
  }
  if (!message.empty()) put_text(SCREEN, message);
  show_wa_status();
  return 0;
}

}  // namespace

int start_print_review() {
  if (!is_interactive()) {
    write_message(83, "REVIEW not available in non-interactive mode.");
    return 1;
  }
  ReviewState r;
  // Whether the output can be made is found out before any image is offered: the file is
  // opened beside its name and dropped at once; the print file is left as it is.
  r.output_name = default_print_file_name();
  {
    int unit = file_units[UE_REVIEW_OUTPUT];
    int iostat = 0;
    if (open_file_staged(unit, r.output_name, iostat) != 0) {
      if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, "Output file");
      return 1;
    }
    close_unit(unit, false);
  }
  put_text(SHOWN_AND_PRINTED, "PrintFile Review");
  show_status_text("PrintFile Review");
  r.delete_input = keyword_given("NODEL", 4) == 0;
  r.pretty = keyword_given("PRE", 3) != 0;
  if (r.pretty) new_page_title(r);
  if (keyword_given("HIS", 3) != 0) open_history(r, false);
  // The command's own options, kept for the passes; the answers parse theirs over them.
  OptionTable options = option_table;
  std::string line = std::string(command_line.text.view());
  bool first = true;
  for (;;) {
    option_table = options;
    r.restart_input = false;
    if (review_pass(r, first) != 0) break;
    first = false;
    if (!r.restart_input) break;
    r.output.clear();
  }
  if (!r.cancelled && !r.failed) {
    write_formatter_tags(3, r);
    std::string end =
        "End review. Lines =" + std::to_string(r.lines_on_output) + ". Images= " + std::to_string(r.images);
    if (r.pretty) end += ". Pages=" + std::to_string(r.pages);
    put_text(SCREEN, end);
  }
  command_line.text = line;
  option_table = options;
  return end_dialog(r);
}

}  // namespace kav
