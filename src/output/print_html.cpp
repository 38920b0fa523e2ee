// The HTML document from the print file (PRINT HTML, QUIT's H and QUIT of an HTML print file): a
// head, the profile's credit lines, a table of contents grouped by data set (or a selection box),
// a summary and each output image as an anchored preformatted block. Reads the print file (unit
// 5), the profile entries HAL=, HFO=, HFC=, HLH=, HLL= and SYC=, and sets Z$.
#include "output/print_html.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/prompts.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "output/output_commands.h"
#include "platform/system.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

// Turns the open print file into a web page in two passes. Reading gathers the contents list and
// the body in memory; writing then puts out head, contents, summary and body, because the contents
// and the counts are known only at the end. One build record carries names, options, counters and
// text from step to step. An echo line closes the image whose lines came before it. The first
// conversion call must run before text is escaped, since it picks the style and fills the
// character table.
constexpr int SCREEN = 2;
constexpr std::size_t NAME_ANSWER = 60;      // the file name typed at the prompt
constexpr std::size_t TITLE_LENGTH = 80;     // the title taken from an echo line
constexpr std::size_t PROFILE_COLUMNS = 80;  // profile records
constexpr int LONG_IMAGE = 8450;             // lines of one image block at most
constexpr int STORED_DATA_SETS = 10;         // data-set names kept for the summary
constexpr std::size_t GRAPH_CHARACTERS = 50;

// Columns count from 1 and both ends are included: 5 to 12 gives eight characters starting at
// index 4. Padding the record to 80 first keeps a short record from making substr fail.
std::string columns(std::string_view record, std::size_t from, std::size_t to) {
  std::string r = fixed(record, PROFILE_COLUMNS);
  return r.substr(from - 1, to - from + 1);
}

// Columns 5-80 of the first profile record with key, without trailing blanks; false when none.
bool profile_value(std::string_view key, std::string& value) {
  std::string v, record;
  if (find_profile_entry(0, key, v, record) != 0) return false;
  value = std::string(trimmed(columns(record, 5, PROFILE_COLUMNS)));
  return true;
}

std::string anchor(char letter, int number) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%07d", letter, number);
  return buffer;
}

// Pads on the left with blanks: 12 in width 8 becomes six blanks and 12. A number wider than the
// width is written in full.
std::string right_aligned(long value, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*ld", width, value);
  return buffer;
}

// The line as a print unit wrote it, less the blank column the unit puts in front.
std::string_view without_print_column(std::string_view line) {
  return !line.empty() && line[0] == ' ' ? line.substr(1) : line;
}

// Matches an HTML comment opener followed directly by a six-character marker, so the marker
// argument must include its leading blank. The size test comes first because substr needs ten
// characters there.
bool starts_block(std::string_view line, std::string_view marker) {
  std::string_view t = without_print_column(line);
  return t.size() >= 10 && t.substr(0, 4) == "<!--" && t.substr(4, 6) == marker;
}

void build_conversion_table(HtmlLineConversion& c) {
  // Start with each upper-half byte standing for itself (entry 0 is 128, entry 127 is 255), so
  // characters without a mapping, or a profile without a standard set, stay unchanged.
  for (int k = 0; k < 128; ++k) c.table[static_cast<std::size_t>(k)] = 128 + k;
  std::string v, record;
  bool found = false;
  // The first search starts at the top of the profile and the later ones go on from the last hit,
  // so next must turn to 1 after the first round.
  for (int next = 0; find_profile_entry(next, "SYC=", v, record) == 0; next = 1) {
    if (columns(record, 5, 12) == "STANDARD") {
      found = true;
      break;
    }
  }
  if (!found) {
    write_message(0, "Cannot find standard set. (SYC=)");
    write_message(0, "(No conversion from KAV Character Set");
    return;
  }
  std::string standard = columns(record, 13, 12 + GRAPH_CHARACTERS);
  std::string_view session = character_tables.plot_symbols.view();
  for (std::size_t k = 0; k < GRAPH_CHARACTERS && k < session.size(); ++k) {
    auto s = static_cast<unsigned char>(session[k]);
    // The two sets are paired by position, and only session characters from 128 up can be
    // remapped. If position k holds byte 196 in the session set and a hyphen in the standard set,
    // entry 68 becomes 45. The unsigned copy is needed because a plain char may be negative.
    if (s >= 128 && session[k] != standard[k]) c.table[s - 128] = static_cast<unsigned char>(standard[k]);
  }
}

}  // namespace

void convert_line_for_html(std::string& line, HtmlLineConversion& c) {
  // Mode 9 is the set-up call and converts nothing. With a usable HFO= entry it overwrites the
  // line with the opening tag and goes to mode 1; otherwise it builds the table and goes to mode
  // 2. The caller must therefore not pass a line of output here.
  if (c.mode == 9) {
    std::string style;
    if (!c.ignore_style && profile_value("HFO=", style)) {
      c.mode = 1;
      line = style;
      return;
    }
    c.mode = 2;
    build_conversion_table(c);
    return;
  }
  if (starts_block(line, " $EHON")) {
    // A negative mode suspends escaping but remembers which mode to return to: 2 becomes -2 and
    // the end marker makes it 2 again. Taking the absolute value first keeps a repeated start
    // marker from switching escaping back on.
    c.mode = -std::abs(c.mode);
    return;
  }
  if (starts_block(line, " $EHOF")) {
    c.mode = std::abs(c.mode);
    return;
  }
  // Lines inside a marked block already hold HTML and pass unchanged; escaping them would show
  // their tags as text.
  if (c.mode < 0) return;
  // Valid UTF-8 passes; another byte is a code page 850 character, in mode 2 after the
  // graph-character mapping.
  if (c.mode == 2) {
    line = escape_html_line(line, c.table);
  } else {
    line = escape_html_line(line);
  }
}

namespace {

// State of one build. link_mode is 0 for no links, 3 when the two help areas share a path and 4
// when they differ; selector is 1 for a nested list and 2 for a selection box. data_sets may grow
// past stored_names, which stops at ten. collected holds converted lines that are not yet part of
// an image.
struct HtmlBuild {
  int caller = 1;
  std::string print_name;
  std::string name;
  int link_mode = 0;
  int selector = 1;
  int cutoff = 1;
  bool keep_print_file = false;
  std::string hal_target, hal_text;
  HtmlLineConversion conversion;
  std::string open_tag = "<pre>", close_tag = "</PRE>";
  std::vector<std::string> toc, body, collected;
  int images = 0;
  int data_sets = 0;
  std::vector<std::string> stored_names;
  bool new_data_set = false;
  std::string data_set_document;  // the WA's own document in CUR, when there is one
  std::string command_word = "NONE";
};

int show(const HtmlBuild& b, std::string_view text) {
  return b.caller == 1 ? put_text(SCREEN, text) : 0;
}

// The document's name. 0, or 1 when the prompt was cancelled.
int choose_name(HtmlBuild& b) {
  std::string given;
  // Without a user there is nobody to ask, so the page takes the print file's directory and base
  // name, with htm as its extension. This test comes before the quoted name is looked at.
  if (!is_interactive()) {
    std::string directory, file, extension;
    split_file_name(b.print_name, directory, file, extension);
    b.name = directory + file + ".htm";
    return 0;
  }
  if (option_table.quoted_length > 0) {
    given = std::string(option_table.quoted_text.trimmed());
    put_text(SCREEN, "Creating HTML file from PrintFile.");
  } else {
    for (;;) {
      if (prompt_input("*Create HTML file from current PrintFile. Enter a file name: ", given, NAME_ANSWER) !=
          0)
        return 1;
      given = std::string(trimmed(given));
      if (given == "?") {
        put_text(SCREEN, "Specify a file name for the HTML output.");
        put_text(SCREEN, "The htm extension will be added automatically.");
        continue;
      }
      if (!given.empty()) break;
      // An empty answer is asked again only while this allows it, which keeps the loop from
      // running without end; a refusal counts as a cancelled prompt.
      if (!may_ask_again()) return 1;
    }
  }
  std::string directory, file, extension;
  split_file_name(given, directory, file, extension);
  // A name typed without a directory goes to the output area; one with a directory is not moved
  // there.
  b.name = area_file_path(given, directory.empty() ? AREA_OUT : 0, "htm", "");
  return 0;
}

void read_options(HtmlBuild& b) {
  std::string v, record;
  // A HAL= entry turns links on by itself unless NOADDLINKS is given; without the entry, links
  // need ADDLINKS. Its link text stands in columns 5-12 and its target starts at column 14, which
  // is index 13.
  if (find_profile_entry(0, "HAL=", v, record) == 0 && keyword_given("NOA", 3) == 0) {
    b.hal_text = std::string(trimmed(columns(record, 5, 12)));
    std::string target = record.size() > 13 ? record.substr(13) : std::string();
    b.hal_target = std::string(trimmed(std::string_view(target).substr(0, utf8_cut_length(target, 80))));
    b.link_mode = 1;
  } else {
    b.link_mode = keyword_given("ADD", 3) != 0 ? 1 : 0;
  }
  if (b.link_mode != 0) {
    // When both help areas have the same path, mode 3 leaves out the second lookup, so that one
    // help page is not linked twice under each image.
    b.link_mode = environment_paths.paths[AREA_HTS] == environment_paths.paths[AREA_HTG] ? 3 : 4;
  }
  if (keyword_given("POP", 3) != 0) b.selector = 2;
  b.keep_print_file = keyword_given("NOD", 3) != 0;
  b.conversion.ignore_style = keyword_given("IGN", 3) != 0;
}

// A file the document links to, written as seen from the document's own folder (both names are
// taken from the current folder), so that the link resolves wherever the document was written.
std::string link_from_document(const std::string& target, const std::string& document) {
  namespace fs = std::filesystem;
  // Both names must be absolute and normalised before they are compared, because a relative path
  // cannot be worked out against an absolute one. With the page in /a/out and the target
  // /a/help/list.htm, the link becomes ../help/list.htm.
  auto absolute = [](const std::string& name) {
    fs::path p(platform::resolve_path(name));
    if (p.is_relative()) p = fs::path(platform::current_directory()) / p;
    return p.lexically_normal();
  };
  fs::path link = absolute(target).lexically_relative(absolute(document).parent_path());
  // The relative path is empty when the two names have no common root, for example on different
  // drives; the target is then used as it was given.
  return link.empty() ? target : link.generic_string();
}

// A help page of the command word in area, when it exists.
bool help_page(int area, const std::string& word, std::string& path) {
  path = area_file_path(word, area, "htm", "");
  return file_exists(path);
}

// Adds one image to both the contents and the body and empties collected. The number is raised
// first, so anchors start at 1. Title and data-set name arrive unescaped and are escaped here,
// while the collected lines were converted as they were read.
void write_image(HtmlBuild& b, const std::string& title, const std::string& wa) {
  b.images += 1;
  std::string image_anchor = anchor('I', b.images);
  std::string t = escape_html_line(title);
  // The flag stays set until an image is really written, so a data set gets its heading with its
  // first written image and not with an echo line that produced none.
  if (b.new_data_set) {
    b.new_data_set = false;
    std::string set_anchor = anchor('D', b.data_sets);
    std::string w = escape_html_line(wa);
    if (b.selector == 1) {
      if (b.data_sets > 1) b.toc.emplace_back("</UL>");
      b.toc.push_back("<LI><A HREF=\"#" + set_anchor + "\">Dataset: " + w + "</A>");
      b.toc.emplace_back("<UL>");
      b.body.push_back("<CENTER><H3><A NAME=\"" + set_anchor + "\">Analyzing data from WA:" + w +
                       "</A></H3></CENTER>");
    } else if (b.data_sets == 1) {
      b.toc.emplace_back("<FORM NAME=\"KavComs\" METHOD=\"POST\"><P>");
      b.toc.emplace_back(" <SELECT NAME=\"ComList\" SIZE=\"1\">");
      b.toc.emplace_back("<OPTION SELECTED>---- Choose output image ---- </OPTION>");
    }
  }
  b.body.push_back("<H4><A NAME=\"" + image_anchor + "\">" + t + "</A></H4>");
  if (b.link_mode != 0) {
    std::string links;
    if (!b.hal_target.empty()) links += "[<A HREF=\"" + b.hal_target + "\">" + b.hal_text + "</A>] ";
    if (!b.data_set_document.empty())
      links += "[<A HREF=\"" + escape_html_line(link_from_document(b.data_set_document, b.name)) + "\">" +
               escape_html_line(wa) + "</A>] ";
    // The help word is the first four characters of the title in upper case: "list all" gives
    // LIST. A title that is empty or begins with a blank keeps the word of the image before.
    if (!title.empty() && title[0] != ' ') {
      std::string word;
      for (std::size_t k = 0; k < title.size() && k < 4; ++k) word.push_back(upper_char(title[k]));
      b.command_word = std::string(trimmed(word));
    }
    std::string path;
    std::string w = escape_html_line(b.command_word);
    if (help_page(AREA_HTS, b.command_word, path))
      links += "[<A HREF=\"" + escape_html_line(link_from_document(path, b.name)) + "\">" + w + "</A>]";
    if (b.link_mode == 4 && help_page(AREA_HTG, b.command_word, path))
      links += "[<A HREF=\"" + escape_html_line(link_from_document(path, b.name)) + "\">" + w + "(G)</A>]";
    if (!links.empty()) b.body.push_back(links);
  }
  b.body.push_back(b.open_tag);
  for (std::string& line : b.collected) b.body.push_back(std::move(line));
  b.body.push_back(b.close_tag);
  b.body.emplace_back("<A HREF=\"#toc\"> [Back to TOC] </A>");
  if (b.selector == 1)
    b.toc.push_back("  <LI> <A HREF=\"#" + image_anchor + "\">" + t + "</A>");
  else
    b.toc.push_back("<OPTION VALUE=\"#" + image_anchor + "\">" + t + "</OPTION>");
  b.collected.clear();
}

// An echo line: the data-set bookkeeping, then the collected lines as an image when there are
// more than the cutoff.
void close_image(HtmlBuild& b, const std::string& line) {
  std::string title = echo_command(line);
  title = title.substr(0, utf8_cut_length(title, TITLE_LENGTH));
  std::string wa = echo_wa_name(line);
  bool seen = false;
  for (const std::string& n : b.stored_names) seen = seen || n == wa;
  if (!seen) {
    b.data_sets += 1;
    if (static_cast<int>(b.stored_names.size()) < STORED_DATA_SETS) b.stored_names.push_back(wa);
    b.new_data_set = true;
    if (b.link_mode != 0) {
      std::string path = area_file_path(wa, AREA_CUR, "htm", "");
      b.data_set_document = file_exists(path) ? path : std::string();
    }
  }
  if (static_cast<int>(b.collected.size()) > b.cutoff) write_image(b, title, wa);
}

// The collected lines are full: they become an image of their own.
void split_long_image(HtmlBuild& b) {
  put_text(SCREEN, ">>> Long image split into 2 images.");
  if (static_cast<int>(b.collected.size()) > b.cutoff)
    write_image(b, "See below (long image split)", "SeeNext");
}

std::vector<std::string> document_head(const HtmlBuild& b) {
  std::vector<std::string> lines = html_page_head("KAV Output file");
  lines.emplace_back("<BASE HREF=\" \">");
  if (b.selector == 2) {
    for (const char* l :
         {" <SCRIPT LANGUAGE=\"JavaScript\">", " <!-- Hide script if JS is not supported by browser",
          " function GoToCommand(form)", " {   var clist=form.ComList.selectedIndex;", "    if (clist>=1)",
          "       {window.location=form.ComList.options[clist].value;}", "    else",
          "       {alert(\"Choose command and press GOTO button.\");}}", " // Hiding done... -->",
          " </SCRIPT>", ""})
      lines.emplace_back(l);
  }
  lines.emplace_back("</HEAD>");
  lines.emplace_back("<BODY>");
  lines.emplace_back("<CENTER><STRONG>KAV Output file</STRONG></CENTER>");
  lines.push_back("Produced on " + date_time_text(1).str());
  std::string value;
  if (profile_value("HLH=", value)) lines.push_back(value);
  std::string v, record;
  // Credit lines are copied without escaping, so HTML in the profile takes effect. One beginning
  // with @ names a file whose records are inserted instead; if that file is absent or cannot be
  // opened, the page is built without it.
  for (int next = 0; find_profile_entry(next, "HLL=", v, record) == 0; next = 1) {
    std::string credit(trimmed(columns(record, 5, PROFILE_COLUMNS)));
    if (!credit.empty() && credit[0] == '@') {
      std::vector<std::string> file_lines;
      int unit = file_units[UE_GENERAL_INPUT];
      std::string file(trimmed(credit.substr(1)));
      int iostat = 0;
      if (file_exists(file) && open_file_checked(unit, file, 5, 1, iostat) == 0) {
        std::string l;
        while (read_record(unit, l) == 0) lines.push_back(l);
        close_unit(unit);
      }
    } else {
      lines.push_back(credit);
    }
  }
  lines.emplace_back("<A NAME=\"toc\"><H2>Table of contents</H2></A>");
  if (b.selector == 1) lines.emplace_back("<OL>");
  return lines;
}

std::vector<std::string> document_summary(const HtmlBuild& b) {
  std::vector<std::string> lines;
  // Closes what was opened elsewhere: the inner list or the selection form by the first data set's
  // image, the outer list by the head. A change to one side needs the same change here.
  if (b.selector == 1) {
    lines.emplace_back("</UL>");
    lines.emplace_back("</OL>");
  } else {
    lines.emplace_back("</SELECT>");
    lines.emplace_back("<INPUT TYPE=\"BUTTON\" VALUE=\"GOTO\" ONCLICK=\"GoToCommand(this.form)\"></FORM>");
  }
  lines.emplace_back("<H2>Output Images</H2>");
  // With exactly one data set its name has already been stored, so front() has an element; with
  // none, the other branch simply lists no names.
  if (b.data_sets == 1) {
    lines.push_back("All " + right_aligned(b.images, 8) + " output images below analyse the " +
                    escape_html_line(b.stored_names.front()) + " WA.<P>");
  } else {
    lines.push_back("The " + right_aligned(b.images, 8) + " output images below analyse ");
    lines.push_back(right_aligned(b.data_sets, 5) + " datasets (WA):");
    for (const std::string& n : b.stored_names) lines.push_back(escape_html_line(n) + " ");
    lines.emplace_back(b.data_sets > STORED_DATA_SETS ? "(not all listed). <P>" : "<P>");
  }
  return lines;
}

// Writes the document. 0, or 1 after the file error.
int write_document(HtmlBuild& b) {
  int unit = file_units[UE_REVIEW_OUTPUT];
  int iostat = 0;
  if (open_file_staged(unit, b.name, iostat) != 0) {
    if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, "Output file");
    return 1;
  }
  auto put = [&](const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
      std::string_view t = trimmed(l);
      iostat = write_record(unit, t.empty() ? std::string_view(" ") : t, false);
      if (iostat != 0) return false;
    }
    return true;
  };
  // The chain stops at the first failed write, leaving its code in iostat for the message below.
  // The order is the page's own: contents and summary come before the images they describe.
  bool ok = put(document_head(b)) && put(b.toc) && put(document_summary(b)) && put(b.body);
  if (ok) ok = write_html_page(2, 0, unit, "", "", iostat) == 0;
  if (ok) ok = flush_unit(unit) == 0;
  if (!ok) {
    // The closing or flushing step can fail while iostat is still 0; a general failure code then
    // stands in, so the error report never carries a success value.
    write_file_error(iostat == 0 ? IOSTAT_FAILED : iostat, "Output file");
    close_unit(unit, false);
    return 1;
  }
  iostat = close_unit(unit, true);
  if (iostat != 0) {
    write_file_error(iostat, "Output file");
    return 1;
  }
  return 0;
}

// Reads the print file into the table of contents and the body. 0, or 1 after the file error.
int read_print_file(HtmlBuild& b, int unit) {
  std::string line;
  int status = 0;
  // Everything up to the first echo line is the file's header and is skipped. A status of 0 means
  // a record, a negative one the end of the file and a positive one an error.
  while ((status = read_record(unit, line)) == 0 && !is_echo_line(line)) {
  }
  if (status > 0) {
    write_file_error(status, "Print file");
    return 1;
  }
  if (status < 0) return 0;
  std::string tag;
  // This empty string receives the opening tag if the profile has one. The call has to come before
  // the loop, or the first output line would be used up by the set-up.
  convert_line_for_html(tag, b.conversion);
  if (b.conversion.mode == 1) {
    b.open_tag = tag;
    std::string close;
    b.close_tag = profile_value("HFC=", close) ? close : "</PRE>";
  }
  while ((status = read_record(unit, line)) == 0) {
    // Tested on the raw line, before conversion, because the title and data-set name are read from
    // it and are escaped only later.
    if (is_echo_line(line)) {
      close_image(b, line);
      continue;
    }
    if (static_cast<int>(b.collected.size()) >= LONG_IMAGE) {
      split_long_image(b);
      if (!b.collected.empty()) continue;  // not written: the line is dropped
    }
    convert_line_for_html(line, b.conversion);
    b.collected.push_back(std::move(line));
  }
  if (status > 0) {
    write_file_error(status, "Print file");
    return 1;
  }
  return 0;
}

}  // namespace

int build_html_from_print_file(int caller, std::string& message) {
  HtmlBuild b;
  b.caller = caller;
  int unit = file_units[UE_PRINT_FILE];
  b.print_name = unit_file_name(unit);
  // A cancelled name or a refused cutoff returns before the print file is rewound or closed. PRINT
  // HTML relies on this: it finds the unit still open and lets the file go on at its end.
  if (choose_name(b) != 0) return 1;
  read_options(b);
  int cutoff = 1;
  if (get_int_option(letter_slot('C'), OPTION_DEFAULT, 2, 1, 0, 0, "Cutoff=", cutoff) != 0) return 1;
  b.cutoff = cutoff;
  rewind_unit(unit);
  int status = read_print_file(b, unit);
  bool made = false;
  // No image is not an error: the status stays 0, no page is written, and the print file is kept
  // because made is still false.
  if (status == 0 && b.images == 0) {
    message = ">>> No image in output file. Not created.";
    show(b, message);
  } else if (status == 0 && write_document(b) == 0) {
    made = true;
    message = "HTML file " + b.name + " contains " + std::to_string(b.images) + " output images.";
    show(b, message);
    set_result_string(b.name);
  } else {
    status = 1;
  }
  // The print file goes only when the document is complete.
  if (b.keep_print_file || !made) {
    close_unit(unit, true);
    std::string kept = "Raw PrintFile " + b.print_name + " kept.";
    show(b, kept);
    // Callers other than PRINT HTML get nothing shown by show() and must display message
    // themselves, so without a page it tells them where the raw file is.
    if (caller != 1 && !made) message = kept;
  } else {
    close_unit(unit, false);
  }
  // The viewer opens only on a finished page, and its result does not change the returned status.
  if (made && keyword_given("BRO", 3) != 0) {
    int viewer = 0;
    open_document_viewer(1, b.name, viewer);
  }
  return status;
}

}  // namespace kav
