// Explanations from the installation's text files and from the session: the explanation of a
// numbered message (HELP ERROR, file glo/errors.glo of the help area), the glossary look-up
// (GLOSSARY with glo/glossary.glo, HELP RESVARS with glo/resvars.glo) and the help of a line
// macro typed with "?". Reads the option table (E=, the quoted string, &INFO), the previous
// command's message number and line_macro_table; files are read on unit 8 and closed on every
// way out.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "output/help.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int HELP_CHANNEL = 20;
constexpr int SCREEN = 2;
constexpr int WINDOW_ONLY = 16;
constexpr int NO_MESSAGE = 0;
constexpr int UNNUMBERED = 9999;
constexpr int INSTALLATION_ERRORS = 900;  // messages from here on are the installation's
constexpr std::size_t TERM_LENGTH = 20;
constexpr std::size_t HEADER_TEXT_COLUMN = 7;  // ".ERROR" entries: the number starts here
constexpr std::size_t TERM_COLUMN = 8;         // ".DEFINE" entries: the term starts here

constexpr auto GLOSSARY_HELP = std::to_array<std::string_view>({
    " Look up KAV glossary for a term or concept.",
    "",
    " GLOSSARY \"look-up-string\"",
    " GLOSSARY &INFO",
});

constexpr auto INSTALLATION_NOTE = std::to_array<std::string_view>({
    "--> This is an installation error. Please bring it to the",
    "    the attention of the KAV system administrator.",
});

// A text file of the help area's glo subdirectory, open on unit 8 while the object lives; what
// it is called in the report of a read error.
class GloFile {
 public:
  explicit GloFile(std::string_view what) : unit_(file_units[UE_GENERAL_INPUT]), what_(what) {}
  GloFile(const GloFile&) = delete;
  GloFile& operator=(const GloFile&) = delete;
  ~GloFile() {
    if (opened_) close_unit(unit_);
  }

  // Opens name.glo in subdirectory of the help area (a language variant first): 0 opened, 1
  // when there is no such file, 2 when it could not be opened (reported).
  int open(std::string_view name, std::string_view subdirectory) {
    std::string path = area_file_path(name, AREA_HLP, "glo", subdirectory);
    int has_id = 0;
    int status = open_localized_document(unit_, path, SCREEN, "", has_id);
    opened_ = status == 0;
    return status;
  }

  // The next record: 0, -1 at the end of the file, 1 after a read error (reported).
  int next(std::string& record) {
    int status = read_record(unit_, record);
    if (status <= 0) return status;
    write_file_error(status, what_);
    return 1;
  }

 private:
  int unit_;
  std::string_view what_;
  bool opened_ = false;
};

bool begins_with(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && text.compare(0, start.size(), start) == 0;
}

std::string_view after_blanks(std::string_view text) {
  std::size_t k = text.find_first_not_of(' ');
  return k == std::string_view::npos ? std::string_view() : text.substr(k);
}

// The first word of text: up to a blank, comma or semicolon.
std::string_view first_word(std::string_view text) {
  return text.substr(0, std::min(text.find_first_of(" ,;"), text.size()));
}

std::string_view from_column(std::string_view text, std::size_t column) {
  return text.size() >= column ? text.substr(column - 1) : std::string_view();
}

// A record of a definition or introduction: dot records as empty lines, the others as they are.
int show_glossary_record(std::string_view record) {
  if (!record.empty() && record[0] == '.') return put_text(HELP_CHANNEL, " ");
  return put_trimmed_text(HELP_CHANNEL, record);
}

// An ".ERROR" header: number := the message number, title := the text after the separator that
// follows it. False when the header holds no readable number.
bool read_error_header(std::string_view record, int& number, std::string& title) {
  std::string_view rest = after_blanks(from_column(record, HEADER_TEXT_COLUMN));
  std::string_view word = first_word(rest);
  float value = 0.0f;
  if (word.empty() || parse_number(word, value, 0) != 0) return false;
  number = truncate_to_int(value);
  std::string_view tail = rest.size() > word.size() ? rest.substr(word.size() + 1) : std::string_view();
  title = std::string(trimmed(after_blanks(tail)));
  return true;
}

// The malformed-header report: the message, then the record itself on the screen.
int bad_header(std::string_view text, std::string_view record) {
  write_message(906, text);
  put_trimmed_text(SCREEN, record);
  return 1;
}

// Shows the entry whose header was just read: title line, a blank line, its text records.
int show_explanation(GloFile& file, int number, std::string_view title) {
  arm_listing_paging(1);
  if (put_int(-HELP_CHANNEL, 8, number, 1, "Error <") != 0 || put_text(-HELP_CHANNEL, "> ") != 0 ||
      put_trimmed_text(HELP_CHANNEL, title) != 0 || put_text(HELP_CHANNEL, " ") != 0)
    return 1;
  for (;;) {
    std::string record;
    int status = file.next(record);
    if (status > 0) return 1;
    if (status < 0 || begins_with(record, ".ERROR")) break;
    if (put_trimmed_text(HELP_CHANNEL, record) != 0) return 1;
  }
  if (number >= INSTALLATION_ERRORS && write_help_lines(INSTALLATION_NOTE) != 0) return 1;
  return 0;
}

}  // namespace

int explain_error() {
  int number = 0;
  if (named_value_given(letter_slot('E')) != 0) {
    if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 0, 0, 0, 0, "Error=", number) != 0) return 1;
  } else {
    number = get_session_value(1, 0);
    if (number == NO_MESSAGE || number == UNNUMBERED) {
      put_text(SCREEN,
               number == NO_MESSAGE ? ">>> No current error." : ">>> Message should be selfexplanatory.");
      return 0;
    }
  }
  GloFile file("error message file");
  int opened = file.open("errors", "glo");
  if (opened == 1) {
    put_text(HELP_CHANNEL, "<905> No error file found (Installation error!!)");
    return 0;
  }
  if (opened != 0) return 1;
  for (;;) {
    std::string record;
    int status = file.next(record);
    if (status > 0) return 1;
    if (status < 0) {
      write_message(41, "No explanation for this error message.");
      return 0;
    }
    if (!begins_with(record, ".ERROR")) continue;
    int found = 0;
    std::string title;
    if (!read_error_header(record, found, title))
      return bad_header("Bad number in message file (installation)", record);
    if (found == number) return show_explanation(file, number, title);
  }
}

int lookup_glossary(std::string_view file_name, std::string_view subdirectory, std::string_view term,
                    bool whole_introduction) {
  GloFile file("glossary file");
  int opened = file.open(file_name, subdirectory);
  if (opened == 1) {
    put_text(HELP_CHANNEL, "<905> Cannot find glossary (Installation error?)");
    return 1;
  }
  if (opened != 0) return 1;
  std::string_view wanted = trimmed(term);
  bool showing = whole_introduction;
  for (;;) {
    std::string record;
    int status = file.next(record);
    if (status > 0) return 1;
    bool header = status == 0 && begins_with(record, ".DEFIN");
    if (showing) {
      if (status < 0 || header) return 0;
      if (show_glossary_record(record) != 0) return 1;
      continue;
    }
    if (status < 0) {
      write_message(41, "No definition found.");
      return 0;
    }
    if (!header) continue;
    std::string_view found = first_word(after_blanks(from_column(record, TERM_COLUMN)));
    if (found.empty()) return bad_header(".DEFINE without definition (installation)", record);
    if (fixed(found, wanted.size()) == wanted) showing = true;
  }
}

int cmd_glossary() {
  if (session_switches.help_request() != 0) return answer_help_request(GLOSSARY_HELP);
  reset_command_options();
  int position = 1;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  if (end == 0 && parse_command_tail(position, end) != 0) return 1;
  if (option_table.quoted_length <= 0) {
    write_message(5, "GLOSSARY requires a \"look-up-string\".");
    return 1;
  }
  std::string term = fixed(option_table.quoted_text.trimmed(), TERM_LENGTH);
  return lookup_glossary("glossary", "glo", term, keyword_given("&I", 2) != 0);
}

int show_line_macro_definition(int code) {
  if (show_command_help() == 1) return 0;
  int slot = code - 500;
  if (slot < 1 || slot > NLMAC) return 0;
  std::string name = line_macro_table.names[static_cast<std::size_t>(slot)].str();
  const std::array<std::string, 10> lines{
      " " + name + " Is a user-defined single line macro (abbreviation).",
      " General syntax:",
      "    " + name,
      "    " + name + " <vlist> <options>",
      "",
      " Note that <vlist> and <options> are only effective if the",
      " macro definition does not use them (as macro defined vlists",
      " and <options> take precedence over command line options).",
      " >>> See manual for more information.",
      "",
  };
  for (const std::string& line : lines) {
    if (put_text(HELP_CHANNEL, line) != 0) return 0;
  }
  if (put_text(WINDOW_ONLY, std::string(trimmed(name)) + " is defined as...") != 0) return 0;
  put_trimmed_text(WINDOW_ONLY, line_macro_table.definitions[static_cast<std::size_t>(slot)].view());
  return 0;
}

}  // namespace kav
