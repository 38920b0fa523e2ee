// TF: dot-tagged text filled and right-justified into lines of a page width, with headers, new
// pages, boxes, tables and new output files, and user tags from a tag file; or the same text
// written as an HTML page or an MML file.
#include "toolbox/tools/text_formatter.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/text.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

// ---- The fill buffer ------------------------------------------------------------------------

namespace {

// A blank before one of these goes, as does a blank before a blank.
bool absorbs_blank(char c) {
  return c == ' ' || c == ',' || c == '.' || c == ';' || c == ':' || c == '\'' || c == '"' || c == '-';
}

}  // namespace

// format_run calls this once the final width is known and before text reaches add_line, because
// the cut positions in break_lines are measured from width_. The cells must be cleared too:
// squeeze finds the end of the text by stepping back over blanks, so old cells would count as
// text.
void TextFiller::reset(int width, bool no_justify) {
  width_ = width;
  no_justify_ = no_justify;
  pending_ = 0;
  alternation_ = 0;
  buffer_.fill(CharacterCell{});
}

// Closes up the text in place; j never runs ahead of i, so a cell is overwritten only after it has
// been read. "a  b , c" becomes "a b, c": the first of the two blanks goes, then the blank before
// the comma, and 6 cells remain.
void TextFiller::squeeze() {
  int length = BUFFER;
  while (length > 0 && buffer_[static_cast<std::size_t>(length - 1)] == ' ') --length;
  int j = 0;
  for (int i = 0; i < length; ++i) {
    const CharacterCell c = buffer_[static_cast<std::size_t>(i)];
    // Reading cell i + 1 stays within the text: length ends at the last non-blank, so a blank at i
    // has another cell after it, and for a non-blank the second test is not evaluated.
    if (c == ' ' && absorbs_blank(buffer_[static_cast<std::size_t>(i + 1)])) continue;
    buffer_[static_cast<std::size_t>(j++)] = c;
  }
  // Runs of blanks are already down to one, so there is at most one leading blank to remove.
  int start = j > 0 && buffer_[0] == ' ' ? 1 : 0;
  if (start == 1) {
    std::copy(buffer_.begin() + 1, buffer_.begin() + j, buffer_.begin());
    --j;
  }
  std::fill(buffer_.begin() + j, buffer_.end(), CharacterCell{});
  // The count includes one blank after the text, which separates it from the next line added: 6
  // cells of text give 7, and the next line starts at index 7 with index 6 left blank. Empty text
  // counts as 0, so nothing is flushed for it.
  pending_ = j > 0 ? j + 1 : 0;
}

// The new line goes in behind the separating blank and the whole buffer is squeezed again, so
// punctuation at the start of a line closes up to the word before it: "one" followed by ", two"
// gives "one, two". Full lines then go to the sink, and the rest waits for the next call or a
// flush.
int TextFiller::add_line(std::string_view line, const FillSink& sink) {
  int start = pending_;
  int room = BUFFER - start;
  if (room > 0) put_cells(buffer_.data() + start, static_cast<std::size_t>(room), line);
  squeeze();
  return break_lines(sink);
}

int TextFiller::justify(int length, int blank_count, const FillSink& sink) {
  const int extra = width_ - length;
  const int share = extra / blank_count;
  const int surplus = extra % blank_count;
  // Gaps are made by moving out forward without writing, so the cells passed over must already be
  // blank here.
  std::fill(line_.begin(), line_.end(), CharacterCell{});
  int out = 0;
  int index = blank_count - 1;  // blanks_[index] is the blank met next, from the left
  for (int i = 0; i < length; ++i) {
    const CharacterCell c = buffer_[static_cast<std::size_t>(i)];
    if (c != ' ') {
      line_[static_cast<std::size_t>(out++)] = c;
      continue;
    }
    // With alternation_ at 0 the surplus favours the blanks nearer the right end, at 1 those
    // nearer the left. It flips after each line the sink accepts, so that wide gaps do not gather
    // on one side of the page.
    bool more = alternation_ == 0 ? index < surplus : index >= blank_count - surplus;
    out += share + 1 + (more ? 1 : 0);
    --index;
  }
  if (sink(cells_text(line_.data(), static_cast<std::size_t>(std::min(out, width_)))) != 0) return 1;
  alternation_ = 1 - alternation_;
  return 0;
}

// Writes lines until the pending text is short enough to wait. As pending_ counts the blank after
// the text, text of exactly width_ cells goes out at once. On success pending_ is at most width_,
// which flush relies on. If the sink fails, the line in hand stays in the buffer.
int TextFiller::break_lines(const FillSink& sink) {
  while (pending_ > width_) {
    int cut = width_;
    if (!no_justify_) {
      int count = 0;
      // The scan includes cell width_, one past the line, because a word that ends exactly at the
      // margin has its blank there. Positions are stored from right to left, each one past its
      // blank. At width 10, "the quick brown" has blanks at 3 and 9, so blanks_ starts 10, 4; the
      // cut is 10 and justify gets the 9 cells before it.
      for (int c = width_; c >= 0; --c)
        if (buffer_[static_cast<std::size_t>(c)] == ' ') blanks_[static_cast<std::size_t>(count++)] = c + 1;
      // With fewer than two blanks there is no gap to spread, so the first width_ cells are
      // written as they stand, even where that divides a word.
      if (count < 2) {
        if (sink(cells_text(buffer_.data(), static_cast<std::size_t>(width_))) != 0) return 1;
      } else {
        cut = blanks_[0];
        if (justify(cut - 1, count, sink) != 0) return 1;
      }
    } else {
      // A blank at cell width_ means the first width_ cells end with a whole word. Otherwise the
      // cut moves back to just after the last blank: at width 12, "the quick brown" is cut at 10,
      // before "brown". Without any blank the cut stays at width_ and the word is divided.
      if (buffer_[static_cast<std::size_t>(width_)] != ' ') {
        for (int c = width_; c >= 1; --c) {
          if (buffer_[static_cast<std::size_t>(c - 1)] == ' ') {
            cut = c;
            break;
          }
        }
      }
      if (sink(cells_text(buffer_.data(), static_cast<std::size_t>(cut))) != 0) return 1;
    }
    // A blank the cut left in front goes with it, so that no line starts with one.
    if (cut < BUFFER && buffer_[static_cast<std::size_t>(cut)] == ' ') ++cut;
    std::copy(buffer_.begin() + cut, buffer_.begin() + BUFFER, buffer_.begin());
    std::fill(buffer_.begin() + (BUFFER - cut), buffer_.end(), CharacterCell{});
    pending_ -= cut;
    // A count of 1 is only the separating blank, and flush would write an empty line for it. The
    // count can also reach -1: when a justified line used up the text exactly, the cut passes its
    // blank and then the cleared cell after it.
    if (pending_ <= 1) pending_ = 0;
  }
  return 0;
}

// Writes the short last line of a paragraph without justifying it. break_lines has left no more
// than width_ cells, so one line holds it all. The buffer is emptied even if the sink fails, and
// with nothing pending no line is written.
int TextFiller::flush(const FillSink& sink) {
  if (pending_ == 0) return 0;
  int n = std::min(width_, BUFFER);
  int status = sink(cells_text(buffer_.data(), static_cast<std::size_t>(n)));
  pending_ = 0;
  buffer_.fill(CharacterCell{});
  return status;
}

// ---- The tool -------------------------------------------------------------------------------

namespace {

// read_tag_file tests this before it stores a tag, so a file with exactly this many tags is
// accepted and one more stops the run.
constexpr int MAX_USER_TAGS = 14814;
constexpr std::size_t TAG_FILE_LINE = 80;
// Upper limit on the page width, applied after the WIDTH option has been read: WIDTH=200 passes
// the option's own limit of 264 and becomes 130.
constexpr int MAX_WIDTH = 130;

// A one-letter tag is stored with a blank behind it, because tag_of pads the tag of an input line
// in the same way before the two are compared.
struct StandardTag {
  std::string_view tag;
  int code;
};

// Searched in this order; a positive code writes the pending text before the tag acts.
constexpr std::array<StandardTag, 47> TF_TAGS{{
    {"F ", -1}, {"FI", -1}, {"P ", 2},  {"S ", 2},  {"SP", 2},  {"TA", 10}, {"ET", 11}, {"SF", 12},
    {"TT", 13}, {"N ", 4},  {"BX", 5},  {"E ", 6},  {"EN", 6},  {"H ", 7},  {"HR", 8},  {"HC", 9},
    {"H1", 21}, {"H2", 22}, {"H3", 23}, {"H4", 24}, {"H5", 25}, {"H6", 26}, {"UL", 31}, {"LI", 31},
    {"OL", 32}, {"/O", 34}, {"/L", 34}, {"/P", -1}, {"SE", 50}, {"EL", 51}, {"ED", 52}, {"XA", 42},
    {"XH", 40}, {"XM", 41}, {"A ", 3},  {"AS", 3},  {"PR", 3},  {"NJ", 98}, {"JU", 99}, {"J ", 99},
    {"OP", 33}, {"EX", 53}, {"/X", 54}, {"PC", 2},  {"IT", 35}, {"TI", 55}, {"DE", 56},
}};

// Kinds of table, by the code of the tag that starts them; a tag-file table has its own.
constexpr int ASIS_TABLE = 3, BOX_TABLE = 5, HEADED_TABLE = 10, COMMAND_TABLE = 11, TAB_TABLE = 13,
              USER_TABLE = 100;

constexpr std::array<std::string_view, 19> TF_HELP_1{
    " Syntax:  TF Text formatter ",
    "          TF in out ",
    " Fspec:   in(c1,c2,r1,r2)",
    " Purpose: Text formatting tool",
    "           Without option the text is formatted. The text may contain",
    "           tags as specified below. Initial mode is fill.",
    " Options: ",
    "           NOJUST      Do not right-justify filled text",
    "           TABLE|ASIS  Initial mode is asis (no fill) mode",
    "           WIDTH=w     Page width, defaults to 70",
    "           NONEWPAGE   Ignore .N flags (not available with MML)",
    "           \"tags\"      Tag definition file (see below for more info).",
    "           \"tags\" ONLY Ignore standard tags (use only tags defined",
    "                       from tag file)",
    "           MML [LANDSCAPE] Turn MML mode on (see below). Automatically",
    "                       turned on when <out> name has a MML extension.",
    "           CONTINUE    Continue after tag warnings (serious errors",
    "                       will still abort operation)",
    "           FONTSIZE=s  (MML only) define default font size (points)",
};
constexpr std::array<std::string_view, 20> TF_HELP_2{
    " Tags for formatting (2 letters at most)  ",
    "",
    " .E         End current mode (currently same as .F)",
    " .F .FI     Fill mode (initial mode)",
    " .H txt     Header (.HC centered, .HR right justified",
    " .N         Start a new page (insert special char.)",
    " .P         Start a new paragraph in fill mode",
    " .J/.NJ     Justify text/no-justify",
    " .SF fnam   Start new output file with name fnam useful to",
    "            split a file e.g. to make gopher entries",
    "",
    " Table environments: all tags terminate table",
    " .Asis      Asis mode, terminated with .Fill/.End",
    " .BX [n][t] Make a box around text (n=width, t=header)",
    " .TA [head] Table: start a new table",
    " .ET [head] KAV command, same as .TA, but prepend > to <head>",
    " .TT [tu]   table mode, replace consecutive spaces by a single",
    "            tab character.[<tu> MML only: set tab stops",
    "            tabtype <t>: Right | Left |Decimal | Center",
    "            tabspace <u> 1|2 every 1 cm, every 2 cm (default)",
};
constexpr std::array<std::string_view, 18> TF_HELP_3{
    " MML mode (assists in creation of a Frame MML file)",
    "",
    " This tool is intended to simplify importing of tabular",
    " material into Framemaker and to assist in the creation",
    " of examples and slides from output.",
    "",
    " - .ASIS/.BX mode keeps the table in the initial state with all",
    "   spaces and blank lines (courier font, bold)",
    " - all other tags are processed and produce appropriate",
    "   paragraphs for framemaker.",
    "",
    " The resulting file can be read directly with framemaker's",
    " OPEN command as long as you add the .mml extension to the",
    " output file. ",
    " Note: Make sure to add the TABLE option on the command line",
    "  if you use TF to transfer tables, output etc to Frame and",
    "  do not want to edit the input file before processing.",
    " Restriction: MML mode cannot be used in a pipeline.",
};
constexpr std::array<std::string_view, 15> TF_HELP_4{
    " Tag file:",
    "",
    " Each line contains a two letter tag (cols 1-2) a tag type",
    " field (col 3) and a replacement text (cols 4-80).",
    "",
    " Any tag not listed above and present in the tag file inserts",
    " the replacement text into the output file. If the ONLY",
    " option is present, standard flags are ignored.",
    "",
    " Currently the only tag type defined is \"T\" (table mode), i.e.",
    " lines until the next tag are treated as table.",
    "",
    " Do NOT specify the \".\" character (identifies a tag in the",
    " input file) in the tag and do not define tags starting with",
    " a $ (See below for tags starting with a $.",
};
constexpr std::array<std::string_view, 12> TF_HELP_5{
    " Tag file directives: (leave column 3 empty)",
    "",
    " - All lines starting with a $P (prologue) tag are copied to ",
    "   the output file before processing starts.",
    " - A $M (message) line is displayed on the screen (message to",
    "   the user of the tag file.)",
    " - A $T tag specifies a string to be added to every line in",
    "   table mode.",
    " - A $F tag sets default fill/table mode",
    " - A $O set only mode (same as ONLY option)",
    " - Lines containing blank tags or tags starting with ! are",
    "   treated as comments.",
};

// Plain output goes through the output record of the slot and only this form uses the filler; both
// markup forms write their lines straight to the output unit.
enum class Markup { none, html, mml };

// user_tag takes the first entry that matches, so if a tag file defines a tag twice the later
// definition has no effect.
struct UserTag {
  std::string tag;   // 2 characters, upper case
  char type = ' ';   // "T": the lines after the tag form a table
  std::string text;  // the replacement text
};

// The state of one run, passed by reference through each step. The sink set in tool_tf refers back
// to this object, so a copy of a Formatter would still write through the original.
struct Formatter {
  int width = 70;
  TextFiller filler;
  FillSink sink;
  Markup markup = Markup::none;
  bool go_on = false;  // CONTINUE
  // Standard tags are not looked up while this is set, except to see whether a line that ended a
  // table is a fill or end tag.
  bool only = false;
  bool initial_table = false;
  // Added to table lines in plain output, but not to boxes or as-is tables.
  std::string suffix;
  char new_page = '\f';
  char tab = '\t';
  char horizontal = '-', vertical = '|';
  char top_left = '+', top_right = '+', bottom_left = '+', bottom_right = '+';
  int current = 0;
  // The code handled before current; new_page uses it to choose its MML form. A blank input line
  // counts as code 2, like a paragraph tag.
  int previous = 0;
  // Tells offending_line whether the last complaint was only a warning; it must be set before each
  // call, since CONTINUE lets only warnings pass.
  bool warning = false;
  std::vector<UserTag> tags;
  int in_slot = 0;
  int out_slot = 0;
  int out_unit = 0;
  std::string in_name;
  std::string line;   // the tag line being handled
  std::string carry;  // the tag line that ended a table
  // Working text of table_line, kept here so that its storage is used again from one table line to
  // the next.
  std::string scratch;
  bool has_carry = false;
};

// Outcomes of a step: go on, stop with status 1, or the input ended (inside a table).
constexpr int GO_ON = 0, STOP = 1, INPUT_END = 2;

int write_text(Formatter& f, std::string_view text) {
  set_output_record(text);
  return write_tool_record(f.out_slot) != 0 ? STOP : GO_ON;
}

int write_markup(Formatter& f, std::string_view line) {
  return write_line_to_unit(f.out_unit, line) != 0 ? STOP : GO_ON;
}

// A line of the current output form: plain text through the output record, markup as it is.
int write_line(Formatter& f, std::string_view text) {
  return f.markup == Markup::none ? write_text(f, text) : write_markup(f, text);
}

// Reports a failed write itself, so callers only pass STOP on. They use mode 1 before the text of
// a file, mode 2 after it, and mode 3 for headers and the line about the next document.
int write_html(Formatter& f, int mode, int variant, std::string_view text, std::string_view target) {
  int status = 0;
  if (write_html_page(mode, variant, f.out_unit, text, target, status) != 0) {
    write_file_error(status, "output file.");
    return STOP;
  }
  return GO_ON;
}

int html_page_end(Formatter& f) {
  return write_html(f, 2, 0, " ", "");
}

// The text behind the dot and the two tag columns, without blanks at either end: ".BX 40 Totals"
// gives "40 Totals". box counts digits from the first character, so the leading blank has to be
// gone. A line of three characters or fewer gives an empty text.
std::string argument(std::string_view line) {
  if (line.size() <= 3) return {};
  return std::string(trimmed(justify_text(3, line.substr(3), line.size() - 3)));
}

// Takes the two characters after the dot, whatever they are, and fills up with blanks: ".p" gives
// "P ", but ".Pfoo" gives "PF" and is not a paragraph tag.
std::string tag_of(std::string_view line) {
  std::string tag(2, ' ');
  if (line.size() > 1) tag[0] = upper_char(line[1]);
  if (line.size() > 2) tag[1] = upper_char(line[2]);
  return tag;
}

int lookup_standard_tag(std::string_view tag) {
  for (const StandardTag& t : TF_TAGS)
    if (t.tag == tag) return t.code;
  return 0;
}

// Returns 0 both for a tag that is not standard and, in ONLY mode, for a standard one, so that
// tag_action hands both to user_tag. standard_always lifts the ONLY rule so that .F and .E can
// still end a table.
int recognise_tag(const Formatter& f, std::string_view line, bool standard_always) {
  if (f.only && !standard_always) return 0;
  return lookup_standard_tag(tag_of(line));
}

// After a tag warning or error: go on (a warning with CONTINUE) or stop.
int offending_line(Formatter& f) {
  put_text(-2, "Offending tag found on input line #");
  put_int(-2, 8, file_slot_unit(f.in_slot, 1), 0, "");
  if (f.warning && f.go_on) {
    put_text(2, ".  Continue processing...");
    return GO_ON;
  }
  put_text(2, ". Processing stopped.");
  return STOP;
}

int tag_warning(Formatter& f, std::string_view text) {
  put_text(7, text);
  f.warning = true;
  return offending_line(f);
}

int tag_error(Formatter& f, std::string_view text) {
  put_text(2, text);
  f.warning = false;
  return offending_line(f);
}

// Does nothing in the markup forms, whose text lines bypass the filler, so callers need not test
// for the form.
int flush_fill_line(Formatter& f) {
  return f.filler.flush(f.sink) != 0 ? STOP : GO_ON;
}

// The pending text has to be flushed before this: tag_line does so for the paragraph tags, whose
// code is positive, and format_text does so for a blank line.
int paragraph(Formatter& f) {
  f.filler.new_paragraph();
  switch (f.markup) {
    case Markup::html:
      return write_markup(f, "<P>");
    case Markup::mml:
      return write_markup(f, "<par>");
    default:
      return write_text(f, " ");
  }
}

// In HTML the tags H1 to H6 serve as the element name themselves, and the other header tags use
// H5. In MML and plain text, H1 to H6 look like .H, since only codes 8 and 9 change the placement.
// Plain headers get a blank line on either side.
int header(Formatter& f, int code, std::string_view tag, std::string_view text) {
  if (f.markup == Markup::html) return write_html(f, 3, 1, text, code >= 21 ? tag : "H5");
  if (f.markup == Markup::mml) {
    std::string_view style = code == 8 ? "<HR>" : (code == 9 ? "<HC>" : "<HL>");
    if (write_markup(f, style) != GO_ON || write_markup(f, mml_text_line(text)) != GO_ON) return STOP;
    return write_markup(f, "<Normal>");
  }
  int mode = code == 8 ? 1 : (code == 9 ? 2 : 3);
  std::string field = justify_columns(mode, text, static_cast<std::size_t>(f.width));
  if (write_text(f, " ") != GO_ON || write_text(f, field) != GO_ON) return STOP;
  return write_text(f, " ");
}

int new_page(Formatter& f) {
  if (f.markup == Markup::html) return GO_ON;
  if (f.markup == Markup::mml)
    return write_markup(f,
                        f.previous == 1 || f.previous == 6 ? "<ColumnTop Yes><s><par>" : "<ColumnTop Yes>");
  // With NONEWPAGE the character is a blank, so .N still writes a line, but an empty one.
  return write_text(f, std::string(1, f.new_page));
}

// In each line up to its last non-blank, every run of blanks as one tab character.
void tabbed(std::string_view line, char tab, std::string& out) {
  out.clear();
  bool in_blanks = false;
  for (char c : trimmed(line)) {
    if (c == ' ') {
      if (!in_blanks) out += tab;
      in_blanks = true;
    } else {
      out += c;
      in_blanks = false;
    }
  }
}

// box_width matters only for a box, where box keeps it at 3 or more; the other kinds pass 0.
struct Table {
  int kind = ASIS_TABLE;
  int box_width = 0;
};

// Writes what comes before the first table line. Boxes do not come through here, as box writes its
// own opening; a user table needs nothing beyond the HTML block. The <PRE> opened here is closed
// by table_end.
int table_start(Formatter& f, const Table& t, std::string_view line) {
  const bool html = f.markup == Markup::html;
  const bool mml = f.markup == Markup::mml;
  if (html && write_markup(f, "<PRE>") != GO_ON) return STOP;
  switch (t.kind) {
    case ASIS_TABLE:
      return mml ? write_markup(f, "<Output>") : GO_ON;
    case HEADED_TABLE:
    case COMMAND_TABLE: {
      std::string heading = argument(line);
      if (mml) {
        if (heading.empty()) return write_markup(f, "<ColumnTop Yes> <s> <par> <Output>");
        bool command = t.kind == COMMAND_TABLE;
        if (write_markup(f, command ? "<EC> <ColumnTop Yes>" : "<HC> <ColumnTop Yes>") != GO_ON ||
            write_markup(f, mml_text_line(command ? ">" + heading : heading)) != GO_ON)
          return STOP;
        return write_markup(f, "<Output>");
      }
      if (heading.empty()) return GO_ON;
      std::string text = t.kind == COMMAND_TABLE
                             ? "   >" + heading
                             : justify_columns(2, heading, static_cast<std::size_t>(f.width));
      // The heading sits inside the <PRE> block, so the blanks that centre it are kept; only those
      // at its end are trimmed, and markup characters are escaped.
      if (html) return write_markup(f, escape_markup_chars(trimmed(text)));
      if (write_text(f, " ") != GO_ON || write_text(f, text) != GO_ON) return STOP;
      return write_text(f, " ");
    }
    case TAB_TABLE: {
      if (!mml) return GO_ON;
      // The letter is read from a fixed column, one blank after the tag: ".TT R" has R at index 4.
      // Anything but L, R, C or D, including nothing, counts as L.
      char type = line.size() > 4 ? upper_char(line[4]) : ' ';
      if (std::string_view("LRCD").find(type) == std::string_view::npos || type == ' ') type = 'L';
      const std::string stops = "<TabStops <TabStopType " + std::string(1, type) + ">";
      if (write_markup(f, "<ColumnTop Yes> <s> <par> <output> ") != GO_ON) return STOP;
      if (line.size() > 5 && line[5] == '1')
        return write_markup(f, stops +
                                   "<TabStop 2><TabStop 4> <TabStop 6><TabStop 8><TabStop 10> <TabStop "
                                   "12><TabStop 14><TabStop 16>>");
      if (write_markup(f, stops + "<TabStop 1><TabStop 2> <TabStop 3><TabStop 4><TabStop 5> <TabStop "
                                  "6><TabStop 7><TabStop 8>") != GO_ON)
        return STOP;
      return write_markup(f,
                          "<TabStop 9><TabStop 10> <TabStop 11><TabStop 12><TabStop 13> <TabStop "
                          "14><TabStop 15><TabStop 16 cm>>");
    }
    default:
      return GO_ON;
  }
}

// Fills the whole width first and then replaces both ends, so width 5 with the default characters
// gives "+---+". The width must not be 0, as an empty string has no front or back.
std::string box_rule(const Formatter& f, int width, char left, char right) {
  std::string rule(static_cast<std::size_t>(width), f.horizontal);
  rule.front() = left;
  rule.back() = right;
  return rule;
}

int table_line(Formatter& f, const Table& t, std::string_view record) {
  const bool html = f.markup == Markup::html;
  const bool mml = f.markup == Markup::mml;
  if (t.kind == ASIS_TABLE) {
    if (mml) return write_markup(f, mml_table_line(record, f.tab));
    return html ? write_markup(f, record) : write_text(f, record);
  }
  std::string& text = f.scratch;
  if (t.kind == BOX_TABLE) {
    // The box's inner columns are characters of the line.
    auto inner = static_cast<std::size_t>(t.box_width - 2);
    text.assign(1, f.vertical);
    text += fixed_columns(record, inner);
    text += f.vertical;
  } else {
    if (t.kind == TAB_TABLE)
      tabbed(record, f.tab, text);
    else
      text.assign(trimmed(record));
  }
  if (mml) return write_markup(f, mml_table_line(text, f.tab));
  if (html) return write_markup(f, escape_markup_chars(trimmed(text)));
  if (t.kind != BOX_TABLE) text += f.suffix;
  return write_text(f, text);
}

// The bottom rule has to come before </PRE>, because it lines up with the box only inside the
// preformatted block.
int table_end(Formatter& f, const Table& t) {
  const bool mml = f.markup == Markup::mml;
  if (t.kind == BOX_TABLE) {
    std::string bottom = box_rule(f, t.box_width, f.bottom_left, f.bottom_right);
    if (mml) {
      if (write_markup(f, bottom + "<par>") != GO_ON || write_markup(f, "<Normal>") != GO_ON) return STOP;
    } else if (write_line(f, bottom) != GO_ON) {
      return STOP;
    }
  }
  if (f.markup == Markup::html) return write_markup(f, "</PRE>");
  if (mml) return write_markup(f, "<Normal>");
  return GO_ON;
}

// Copies the lines up to the next tag line, which is left in carry.
int run_table(Formatter& f, const Table& t) {
  for (;;) {
    int read = read_tool_record(f.in_slot);
    if (read > 1) return STOP;
    if (read == 1) {
      // The table is closed at the end of the input, so that every box and block is complete.
      return table_end(f, t) != GO_ON ? STOP : INPUT_END;
    }
    const std::string& record = tool_records.input;
    if (record[0] == '.') {
      f.carry = record;
      f.has_carry = true;
      return table_end(f, t);
    }
    // The record holds its TOOL_RECORD_LENGTH columns (characters) already.
    if (table_line(f, t, record) != GO_ON) return STOP;
  }
}

int start_table(Formatter& f, const Table& t, std::string_view line) {
  if (table_start(f, t, line) != GO_ON) return STOP;
  return run_table(f, t);
}

// Takes an optional width and an optional header: ".BX 40 Totals" gives two digits, a box 40 wide
// and the header "Totals" centred over it. Without a number the box is as wide as the page.
// run_table copies the lines and has the bottom rule written.
int box(Formatter& f, std::string_view line) {
  std::string text = argument(line);
  std::size_t digits = 0;
  while (digits < text.size() && starts_number(text[digits])) {
    // The tenth digit is refused. Nine digits are at most 999999999, which a float rounds to
    // 1000000000, and that still fits an int.
    if (digits == 9) return tag_error(f, ".BX width too wide.");
    ++digits;
  }
  Table t{BOX_TABLE, f.width};
  if (digits > 0) {
    float value = 0.0F;
    if (evaluate_value_list(text.substr(0, digits), value, 0, 0, 0) != 0) {
      // Marks this as an error rather than a warning, so the run stops even with CONTINUE.
      f.warning = false;
      return offending_line(f);
    }
    t.box_width = truncate_to_int(value);
    if (t.box_width > f.width) {
      t.box_width = f.width;
      put_text(6, ".BX width adjusted to line width");
    }
  }
  // The least width that holds two borders and one inner column; .BX 1 gives a box of 3.
  t.box_width = std::max(t.box_width, 3);
  std::string head(trimmed(justify_text(3, std::string_view(text).substr(digits), text.size() - digits)));
  const bool mml = f.markup == Markup::mml;
  if (f.markup == Markup::html && write_markup(f, "<PRE>") != GO_ON) return STOP;
  if (!head.empty()) {
    if (mml) {
      if (write_markup(f, "<HC>") != GO_ON || write_markup(f, mml_text_line(head)) != GO_ON) return STOP;
    } else {
      std::string centred = justify_columns(2, head, static_cast<std::size_t>(t.box_width));
      if (write_line(f, f.markup == Markup::html ? escape_markup_chars(trimmed(centred)) : centred) != GO_ON)
        return STOP;
    }
  }
  std::string top = box_rule(f, t.box_width, f.top_left, f.top_right);
  if (mml) {
    if (write_markup(f, "<Output>") != GO_ON || write_markup(f, top + "<par>") != GO_ON) return STOP;
  } else if (write_line(f, top) != GO_ON) {
    return STOP;
  }
  return run_table(f, t);
}

// The name must not be empty, which new_file checks first, since front needs a character. A
// leading slash of either kind is refused, and so is any part that is exactly "..": "a/../b" is
// refused at its second part, while "a..b" passes.
bool refused_file_name(std::string_view name) {
  if (name.front() == '/' || name.front() == '\\') return true;
  std::size_t start = 0;
  // The loop runs one step past the last character so that the final part, which has no slash
  // after it, is tested too.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/' || name[i] == '\\') {
      if (name.substr(start, i - start) == "..") return true;
      start = i + 1;
    }
  }
  return false;
}

// Returns STOP in each case, so callers can return its result directly. An iostat of 0 is passed
// when the name was refused before an open was tried.
int new_file_failed(int iostat, std::string_view name) {
  write_file_error(iostat, "on .SF file (check file name!)");
  put_trimmed_text(2, "Name is:=" + std::string(name));
  put_text(2, ">>> Fatal error on .SF tag");
  return STOP;
}

// tag_line has already flushed the pending text, because the code of .SF is positive, so that text
// ends up in the old file. HTML also needs its page end written before the close.
int new_file(Formatter& f, std::string_view line) {
  if (f.markup == Markup::mml) {
    put_text(7, " .SF tag ignored in MML mode");
    return GO_ON;
  }
  std::string name = argument(line);
  if (name.empty()) {
    put_text(2, ">>> .SF tag: File name missing.");
    put_text(2, ">>> Fatal error on .SF tag");
    return STOP;
  }
  if (f.markup == Markup::html &&
      (html_page_end(f) != GO_ON || write_html(f, 3, 0, "Next document.", "") != GO_ON))
    return STOP;
  // The new file lies beside the others: no name that leaves the current directory, and only an
  // output file of its own slot can be replaced.
  const ToolFileTable& t = tool_file_table;
  const auto slot = static_cast<std::size_t>(f.out_slot);
  // The slot number is compared with the count before it is used as an index, so the order of
  // these tests matters.
  if (refused_file_name(name) || f.out_slot > t.slot_count || t.slot_scratch[slot] != 0)
    return new_file_failed(0, name);
  int status = close_unit(f.out_unit, true);
  if (status != 0) {
    write_file_error(status, "output file.");
    return STOP;
  }
  int iostat = 0;
  // The new file is opened on the same unit, so out_unit and out_slot stay valid and later writes
  // go to it without further changes.
  if (open_file_staged(f.out_unit, name, iostat) != 0) return new_file_failed(iostat, name);
  tool_file_table.slot_staged[slot] = 1;
  if (f.markup == Markup::html) return write_html(f, 1, 0, " ", "");
  return GO_ON;
}

int user_tag(Formatter& f, std::string_view tag, std::string_view line) {
  for (const UserTag& u : f.tags) {
    if (u.tag != tag) continue;
    // The flush is needed here because tag_line flushes only for positive codes and a user tag
    // normally arrives with code 0. An unknown tag gets no flush, so with CONTINUE the filling
    // goes on across it.
    if (flush_fill_line(f) != GO_ON || write_line(f, u.text) != GO_ON) return STOP;
    if (u.type != 'T') return GO_ON;
    return start_table(f, Table{USER_TABLE, 0}, line);
  }
  // The tag's columns may end inside a character of the line: the message names it whole.
  std::string shown(tag);
  // The tag was upper-cased, so one typed in lower case is usually not found in the line; the
  // message then shows it as tag_of made it.
  const std::size_t at = line.find(tag);
  if (at != std::string_view::npos)
    for (std::size_t k = at + tag.size();
         !whole_utf8(shown) && k < line.size() && (static_cast<unsigned char>(line[k]) & 0xC0) == 0x80; ++k)
      shown.push_back(line[k]);
  return tag_warning(f, "Unknown tag :" + shown);
}

// The return value drives the loop in format_text: GO_ON reads on, STOP ends the run with an
// error, and INPUT_END comes from a table that met the end of the input.
int tag_action(Formatter& f, int code, std::string_view tag, std::string_view line) {
  switch (code) {
    // Codes 1 and 6 come here only when no table has just ended, since format_text drops them when
    // they close one. Without CONTINUE the warning stops the run.
    case 1:
      return tag_warning(f, ".Fill ignored, already filling.");
    case 6:
      return tag_warning(f, ".End ignored. Wrong context.");
    case 2:
      return paragraph(f);
    case 7:
    case 8:
    case 9:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return header(f, code, tag, argument(line));
    case 4:
      return new_page(f);
    // These three tags write their text only in one output form each and are ignored in the
    // others, so one input file can hold lines meant for plain text, HTML and MML.
    case 42:
      return f.markup == Markup::none ? write_text(f, argument(line)) : GO_ON;
    case 40:
      return f.markup == Markup::html ? write_markup(f, argument(line)) : GO_ON;
    case 41:
      return f.markup == Markup::mml ? write_markup(f, argument(line)) : GO_ON;
    case 12:
      return new_file(f, line);
    case 5:
      return box(f, line);
    case ASIS_TABLE:
    case HEADED_TABLE:
    case COMMAND_TABLE:
    case TAB_TABLE:
      return start_table(f, Table{code, 0}, line);
    // The listed standard codes have no action here, so a tag file may define their tags; if it
    // does not, they bring the unknown tag warning. The codes left to the default are accepted
    // without a message.
    case 0:
    case 34:
    case 35:
    case 54:
    case 55:
    case 56:
      return user_tag(f, tag, line);
    default:
      return GO_ON;  // tags without an action of their own
  }
}

int tag_line(Formatter& f, std::string_view line) {
  f.previous = f.current;
  const std::string tag = tag_of(line);
  int code = recognise_tag(f, line, false);
  // Flushing comes before the justify switch below, so text already pending is written first. Fill
  // tags have a negative code and skip this, which leaves the text being filled undisturbed.
  if (code > 0 && flush_fill_line(f) != GO_ON) return STOP;
  code = std::abs(code);
  if (code == 98) {
    f.filler.set_no_justify(true);
    // .NJ takes over the code of .JU once the switch is made, as neither has anything left to do
    // in tag_action.
    code = 99;
  } else if (code == 99) {
    f.filler.set_no_justify(false);
  }
  f.current = code;
  return tag_action(f, code, tag, line);
}

// The markup forms write each record at once and leave the filling to whatever shows the page;
// only plain text gathers in the filler.
int text_line(Formatter& f, std::string_view record) {
  switch (f.markup) {
    case Markup::html:
      return write_markup(f, escape_markup_chars(trimmed(record)));
    case Markup::mml:
      return write_markup(f, mml_text_line(record));
    default:
      return f.filler.add_line(record, f.sink) != 0 ? STOP : GO_ON;
  }
}

int format_text(Formatter& f) {
  int step = GO_ON;
  if (f.initial_table) {
    f.line = ".ASIS";
    f.line.resize(TOOL_RECORD_LENGTH, ' ');
    step = tag_line(f, f.line);
  }
  while (step == GO_ON) {
    // A carried line comes before the next read, or it would be handled after the text that
    // follows it. A fill or end tag has done its work by closing the table; any other tag acts
    // now, so one table may follow another directly.
    if (f.has_carry) {
      // The tag line that ended a table: the fill and end tags only end it.
      f.has_carry = false;
      f.line.swap(f.carry);
      int code = std::abs(recognise_tag(f, f.line, true));
      if (code == 1 || code == 6) continue;
      step = tag_line(f, f.line);
      continue;
    }
    int read = read_tool_record(f.in_slot);
    if (read > 1) return 1;
    if (read == 1) break;
    const std::string& record = tool_records.input;
    if (record[0] == '.') {
      // The tag line is copied because the tag may start a table, and reading its lines replaces
      // the input record while the tag's text is still in use.
      f.line = record;
      step = tag_line(f, f.line);
    } else if (record[0] == ':') {
      // Outside tables a line starting with a colon is skipped and does not interrupt the
      // paragraph being filled.
      continue;
    } else if (trimmed(record).empty()) {
      // A blank line acts as a paragraph tag, so the last words of the paragraph have to go out
      // before the gap is written.
      if (flush_fill_line(f) != GO_ON) return 1;
      f.previous = f.current;
      f.current = 2;
      step = paragraph(f);
    } else {
      step = text_line(f, record);
    }
  }
  // Both the plain end of the input and a table that met it come past this point, so the closing
  // steps run for either; only STOP leaves early.
  if (step == STOP) return 1;
  if (flush_fill_line(f) != GO_ON) return 1;
  if (f.markup == Markup::html && html_page_end(f) != GO_ON) return 1;
  put_text(2, "Done.");
  return 0;
}

// Directives act while the file is being read, and other entries are stored for user_tag. Any
// failure stops the run, and the slot is given back on each path after it was allocated.
int read_tag_file(Formatter& f, std::string_view name, bool only_asked) {
  int slot = 0;
  int unit = 0;
  if (allocate_file_slot(slot, unit) != 0) return 1;
  int iostat = 0;
  if (open_file_checked(unit, name, 5, 1, iostat) != 0) {
    tool_file_table.slot_in_use[static_cast<std::size_t>(slot)] = 0;
    write_file_error(iostat, "Tag definition file.");
    return 1;
  }
  put_text(2, "Reading tag file");
  std::string record;
  for (;;) {
    int status = read_tool_line(unit, record);
    if (status < 0) break;
    if (status > 0) {
      write_file_error(status, "Tag definition file.");
      close_file_slot(slot);
      return 1;
    }
    // Lines are brought to a fixed length first, so that the tag columns and the type column can
    // be read even from a short or empty line.
    record = fixed_columns(record, TAG_FILE_LINE);
    std::string tag = upper_copy(std::string_view(record).substr(0, 2));
    if (record[0] == '!' || tag == "  ") continue;
    std::string_view text = whole_characters(record, 4, record.size());
    // A directive needs a blank third column and one of the five letters; any other tag starting
    // with $ is stored as a user tag.
    if (record[2] == ' ' && tag[0] == '$' &&
        std::string_view("PMTFO").find(tag[1]) != std::string_view::npos) {
      switch (tag[1]) {
        case 'P':
          // The line is written at once, which puts it after the HTML or MML opening, already
          // written by format_run, and before any formatted text.
          if (write_line(f, text) != GO_ON) {
            close_file_slot(slot);
            return 1;
          }
          break;
        case 'M':
          put_trimmed_text(2, trimmed(text));
          break;
        case 'T':
          f.suffix = std::string(trimmed(text));
          break;
        case 'F':
          f.initial_table = true;
          break;
        default:
          f.only = true;
      }
      continue;
    }
    if (static_cast<int>(f.tags.size()) == MAX_USER_TAGS) {
      write_message(17, "Too many tags in tag file.");
      write_file_error(0, "Tag definition file.");
      close_file_slot(slot);
      return 1;
    }
    f.tags.push_back(UserTag{tag, upper_char(record[2]), std::string(trimmed(text))});
  }
  close_file_slot(slot);
  put_int(2, 6, static_cast<std::int64_t>(f.tags.size()), 1, "Tags read from tag file:");
  if (only_asked) f.only = true;
  // f.only may come from the option or from a $O line, so the test waits until the whole file is
  // read. With no standard tags and no user tags every tag would be unknown.
  if (f.only && f.tags.empty()) {
    put_text(6, ">>> (ONLY) No tags defined in tag file!");
    write_file_error(0, "Tag definition file.");
    return 1;
  }
  return 0;
}

// The last extension of the base name, upper-cased.
std::string output_extension(std::string_view name) {
  // The directory part is cut off first, so that an extension mark in a directory name is not
  // taken for that of the file.
  std::size_t slash = name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::size_t dot = base.find_last_of(get_special_character(13));
  if (dot == std::string_view::npos) return {};
  return upper_copy(trimmed(base.substr(dot + 1)));
}

int start_markup(Formatter& f, int pipe_running) {
  if (f.markup == Markup::html) {
    if (write_html(f, 1, 0, f.in_name, "") != GO_ON) return 1;
    if (pipe_running != 0) {
      write_message(0, " MML or HTML does not work in pipelines.");
      return 1;
    }
    put_text(2, "Produce a HTML file.");
    return 0;
  }
  if (pipe_running != 0) {
    write_message(0, " MML or HTML does not work in pipelines.");
    return 1;
  }
  put_text(2, "Produce MML file for FrameMaker.");
  int size = 10;
  if (get_int_option(letter_slot('F'), OPTION_DEFAULT, 1, 10, 4, 100, "FONTSIZE", size) != 0) return 1;
  // The slide keyword wins over FONTSIZE: with both given, the size is 18.
  if (keyword_given("SLI", 3) != 0) size = 18;
  for (const std::string& line : mml_prologue(f.in_name, size, keyword_given("LAN", 3) != 0))
    if (write_markup(f, line) != GO_ON) return 1;
  return 0;
}

// The order matters: the output form has to be known before the opening is written, the opening
// has to stand before the tag file's $P lines, and the filler has to be reset before format_text
// adds text.
int format_run(Formatter& f, std::string_view out_name, int pipe_running) {
  f.go_on = keyword_given("CON", 3) != 0;
  int width = 70;
  if (get_int_option(letter_slot('W'), OPTION_DEFAULT, 1, 70, 20, 264, "WIDTH", width) != 0) return 1;
  f.width = std::min(width, MAX_WIDTH);
  bool no_justify = keyword_given("NOA", 3) != 0;
  if (keyword_given("NOJ", 3) != 0) no_justify = true;
  const std::string extension = output_extension(out_name);
  bool html = keyword_given("HTM", 3) != 0;
  bool mml = keyword_given("MML", 3) != 0;
  if (extension == "HTM" || extension == "HTML") html = true;
  if (extension == "MML") mml = true;
  // HTML wins when the keywords and the extension of the output name ask for both forms.
  f.markup = html ? Markup::html : (mml ? Markup::mml : Markup::none);
  if (f.markup != Markup::none && start_markup(f, pipe_running) != 0) return 1;
  f.new_page = keyword_given("NON", 3) != 0 ? ' ' : get_special_character(11);
  f.tab = get_special_character(8);
  // MML keeps the default characters of Formatter for its boxes instead of the plot symbols.
  if (f.markup != Markup::mml) {
    f.horizontal = get_plot_symbol(1);
    f.vertical = get_plot_symbol(2);
    f.top_left = get_plot_symbol(11);
    f.top_right = get_plot_symbol(12);
    f.bottom_left = get_plot_symbol(13);
    f.bottom_right = get_plot_symbol(14);
  }
  bool only_asked = keyword_given("ONL", 3) != 0;
  // The quoted text names the tag file, and only its first 60 characters are used. ONLY is handed
  // to read_tag_file alone, so without a tag file it has no effect.
  if (option_table.quoted_count > 0) {
    std::string name(option_table.quoted_text.view().substr(
        0, static_cast<std::size_t>(std::min(option_table.quoted_count, 60))));
    if (read_tag_file(f, name, only_asked) != 0) return 1;
  }
  if (keyword_given("TAB", 3) != 0) f.initial_table = true;
  if (keyword_given("ASI", 3) != 0) f.initial_table = true;
  put_text(2, f.initial_table ? "Initial mode is ASIS (table mode)." : "Initial mode is FILL (text mode).");
  f.filler.reset(f.width, no_justify);
  return format_text(f);
}

}  // namespace

int tool_tf(int& help, int& announce, int& result, int& pipe_running) {
  // Help ends the run with 1, the same value as a failure, and no file is asked for. A failed
  // write or a nonzero page_pause skips the remaining pages.
  if (help != 0) {
    const std::array<std::span<const std::string_view>, 5> pages{TF_HELP_1, TF_HELP_2, TF_HELP_3, TF_HELP_4,
                                                                 TF_HELP_5};
    for (std::span<const std::string_view> page : pages)
      if (write_tool_help(page) != 0 || page_pause(0) != 0) break;
    return 1;
  }
  if (announce != 0) put_text(2, "Text formatter");
  write_tool_title("Text formatter");
  Formatter f;
  if (get_input_file(f.in_slot, f.in_name) != 0) return 1;
  if (pipe_running != 0) set_file_slot_limits(f.in_slot);
  std::string out_name;
  if (get_output_file(result, out_name) != 0) return 1;
  // get_output_file puts the slot into result, the caller's variable, so the caller knows the
  // output slot as well.
  f.out_slot = result;
  f.out_unit = file_slot_unit(result, 0);
  // The filler knows nothing of slots or files and hands its lines to this function. It holds a
  // reference to f, which lives until format_run has returned.
  f.sink = [&f](std::string_view text) { return write_text(f, text); };
  // A run that stops leaves no part of its output file behind (the driver drops it).
  return format_run(f, out_name, pipe_running);
}

}  // namespace kav
