// HT: HTML pages from text files (CREATE) or program output (KAV), markup stripped from HTML
// (STRIP), and the tables of an HTML file as delimited data records (DATA).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/text.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Turns a text file into HTML or takes HTML apart, one input record at a time. tool_ht picks the
// mode from the keywords, checks the options, opens input and output, and passes control to one
// run function. The page and strip modes write lines to page.unit, while the table mode writes
// records through the output slot. For tables, run_data collects characters in TableRun::cell, and
// the next start tag or the table end makes flush_table_cell turn them into a field of the row
// that write_row sends out. Whether the reader is inside a tag carries over from record to record.
constexpr std::size_t CELL_LIMIT = 200;
// Limit for an output record; flush_table_cell refuses a row that would exceed it, and run_strip
// starts a new line.
constexpr std::size_t RECORD_LIMIT = TOOL_RECORD_LENGTH;
// Positions carry meaning for classify_cell_value: the first character is the decimal point, and
// characters that a longer list adds after these 13 are ignored inside numbers.
constexpr std::string_view NUMBER_CHARS = ".0123456789-+";

const std::array<std::string_view, 9> HT_HELP{
    "",
    "  Syntax:  HT ",
    "           HT in out",
    "  Fspec:   in(c1,c2,r1,r2) out ",
    "  Purpose: HTML related tools.",
    "  Options: see help file",
    "  Sorry if this message appears, KAV cannot find",
    "  the extended help file. Contact the system",
    "  administrator.",
};

struct Page {
  int in_slot = 0;
  int unit = 0;
  std::string base;
  std::string out_name;
};

int write_out(const Page& page, std::string_view line) {
  return write_line_to_unit(page.unit, line);
}

// The rest of the input (records as read) as an HTML page; 0 or 1.
int run_create(const Page& page, std::string_view in_name) {
  // With ASI or TAB the text keeps its line layout, so blank records are written as they are
  // instead of becoming "<P>".
  bool pre = keyword_given("ASI", 3) != 0 || keyword_given("TAB", 3) != 0;
  std::string title;
  // The title comes from the quoted text, cut at 60, then from the input name under NOQ, and only
  // otherwise from a prompt that does not accept a blank answer.
  if (option_table.quoted_count > 0) {
    title = std::string(option_table.quoted_text.view().substr(
        0, static_cast<std::size_t>(std::min(option_table.quoted_count, 60))));
  } else if (keyword_given("NOQ", 3) != 0) {
    title = "Created from " + std::string(in_name);
  } else {
    for (;;) {
      std::string answer;
      if (prompt_input("*Title for HTML document:", answer, 80) != 0) return 1;
      if (trimmed_length(answer) != 0 && answer[0] != '?') {
        title = std::string(trimmed(answer));
        break;
      }
      put_text(2, "All HTML documents require a title.");
      if (!may_ask_again()) return 1;
    }
  }
  int status = 0;
  // The calls run in the order of the page, start, heading, rule, and the first failure stops the
  // rest.
  if (write_html_page(1, pre ? 1 : 0, page.unit, title, "", status) != 0 ||
      write_html_page(3, 1, page.unit, title, "H1", status) != 0 || write_out(page, "<HR>") != 0) {
    write_file_error(status, "output file.");
    return 1;
  }
  for (;;) {
    int read = read_tool_record(page.in_slot);
    if (read > 1) return 1;
    if (read == 1) break;
    std::string_view record = trimmed(tool_records.input);
    if (!pre && record.empty()) {
      if (write_out(page, "<P>") != 0) return 1;
    } else if (write_out(page, escape_markup_chars(record)) != 0) {
      return 1;
    }
  }
  if (write_html_page(2, pre ? 1 : 0, page.unit, "", "", status) != 0) {
    write_file_error(status, "output file.");
    return 1;
  }
  // The name and the title are escaped because they become an attribute and the text of a link.
  std::string link = "<A HREF=\"" + escape_html(page.out_name) + "\">" + escape_html(title) + "</A>";
  set_result_string(link.substr(0, std::min<std::size_t>(link.size(), 80)));
  put_trimmed_text(2, "Created:" + page.base);
  return 0;
}

// Puts program output into "<pre>" blocks. A record that starts with "[" closes the block, becomes
// an H6 heading and opens a new block, so headings stay outside the preformatted text.
int run_kav(const Page& page) {
  int status = 0;
  bool failed = write_html_page(1, 0, page.unit, "KAV Output", "", status) != 0;
  if (!failed) status = write_tool_line(page.unit, "<pre>", false);
  for (;;) {
    if (failed || status > 0) break;
    int read = read_tool_record(page.in_slot);
    if (read > 1) return 1;
    if (read == 1) break;
    std::string_view record = trimmed(tool_records.input);
    if (!record.empty() && record[0] == '[') {
      // Drops the first and the last character: "[Table 1]" gives "Table 1". Records of one or two
      // characters give an empty heading.
      std::string_view inner = record.size() > 2 ? record.substr(1, record.size() - 2) : std::string_view();
      status = write_tool_line(page.unit, "</pre>", false);
      if (status == 0) status = write_tool_line(page.unit, "<H6>" + escape_html_line(inner) + "</H6>", false);
      if (status == 0) status = write_tool_line(page.unit, "<pre>", false);
    } else {
      std::string line = escape_html_line(record);
      // An empty record is written as one blank.
      status = write_tool_line(page.unit, line.empty() ? std::string(" ") : line, false);
    }
  }
  if (!failed && status == 0) status = write_tool_line(page.unit, "</pre>", false);
  if (!failed && status == 0) failed = write_html_page(2, 0, page.unit, "KAV Output", "", status) != 0;
  if (failed || status > 0) {
    write_file_error(status, "KAV input file");
    return 1;
  }
  put_trimmed_text(2, "Created:" + page.base);
  return 0;
}

int run_strip(const Page& page) {
  // Kept outside the record loop, so a tag that runs over several records is removed as a whole.
  bool in_tag = false;
  std::string out;
  for (;;) {
    int read = read_tool_record(page.in_slot);
    if (read > 1) return 1;
    if (read == 1) break;
    for (char c : trimmed(tool_records.input)) {
      if (in_tag) {
        if (c == '>') in_tag = false;
      } else if (c == '<') {
        in_tag = true;
      } else {
        if (out.size() == RECORD_LIMIT) {
          if (write_out(page, out) != 0) return 1;
          out.clear();
        }
        out += c;
      }
    }
    // A record that held nothing but tags leaves out empty and writes no line.
    if (!out.empty()) {
      if (write_out(page, out) != 0) return 1;
      out.clear();
    }
  }
  put_trimmed_text(2, "HT: Created " + page.out_name);
  return 0;
}

// State of the table being read. cell holds the text since the last flush and out the fields
// already joined for the current row. cells counts the cell tags of the row, and fields counts
// what was placed in out; the two differ because the last cell is still pending and header cells
// may go elsewhere.
struct TableRun {
  int header_mode = 1;  // 0 NOV, 1 as the other rows, 2 SLI
  bool noq = false;
  char quote = '\'';
  char separator = ',';
  std::string number_chars{NUMBER_CHARS};
  int rows = 0;
  int cells = 0;
  int fields = 0;  // fields placed in the current row
  std::string cell;
  std::string out;
};

// A quote character inside the text is doubled, so that a reader can tell it from the closing one:
// O'Neil becomes 'O''Neil'.
std::string quoted_field(const TableRun& r, std::string_view text) {
  std::string field(1, r.quote);
  for (char c : text) {
    field += c;
    if (c == r.quote) field += c;
  }
  field += r.quote;
  return field;
}

}  // namespace

std::string escape_markup_chars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

// The name must be given in upper case, since only the text is converted. The result is the
// position of "<" counted from 1, which is also the index from 0 of the name after it; 0 means not
// found. For "<TABLE>" it is 1.
int find_html_tag(std::string_view text, std::string_view name) {
  std::string upper = upper_copy(text);
  std::size_t at = upper.find(name);
  if (at == std::string::npos || at == 0 || upper[at - 1] != '<') return 0;
  std::size_t after = at + name.size();
  // The name has to end here, so "<TABLEX>" is not taken for "<TABLE>".
  if (after < upper.size() && upper[after] != ' ' && upper[after] != '>') return 0;
  return static_cast<int>(at);
}

// Replaces entities by single characters: "A&amp;B" becomes "A+B", "&lt;" becomes "<", and names
// not listed, such as "&nbsp;", become a blank.
std::string decode_html_entities(std::string_view cell) {
  std::string out;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] != '&') {
      out += cell[i];
      continue;
    }
    std::size_t end = std::string_view::npos;
    // The ";" must be among the 19 characters after "&"; otherwise the "&" stands for itself and
    // is written as "+", as in "R&D", which gives "R+D".
    for (std::size_t j = i + 1; j < cell.size() && j < i + 20; ++j) {
      if (cell[j] == ';') {
        end = j;
        break;
      }
    }
    if (end == std::string_view::npos) {
      out += '+';
      continue;
    }
    std::string name = upper_copy(cell.substr(i + 1, end - i - 1));
    if (name == "AMP")
      out += '+';
    else if (name == "LT")
      out += '<';
    else if (name == "GT")
      out += '>';
    else
      out += ' ';
    // Leaves i on the ";", which the loop step then passes.
    i = end;
  }
  return out;
}

// Returns 0 for empty, 1 for text, 10 for a number, 20 and 21 for lone points or a lone minus, and
// 22 for number characters that form no number. Only for 10 is the cell rewritten. With
// number_chars ",0123456789-+." the cell "1.234,5" becomes "1234.5": the point at index 13 is
// dropped, and the comma at index 0 becomes the decimal point.
int classify_cell_value(std::string_view number_chars, std::string& cell) {
  if (cell.empty()) return 0;
  if (cell == "-") return 21;
  if (cell == "." || cell == "..") return 20;
  std::string number;
  for (char c : cell) {
    std::size_t at = number_chars.find(c);
    if (at == std::string_view::npos) return 1;
    if (at >= NUMBER_CHARS.size()) continue;
    number += at == 0 ? '.' : c;
  }
  float value = 0.0F;
  if (number.empty() || parse_number(number, value, 0) != 0) return 22;
  cell = number;
  return 10;
}

namespace {

// Finishes the pending cell, which belongs to row (the start tag of a row finishes the last cell
// of the row before it); 0, or 1 when the row would not fit into a record.
int flush_table_cell(TableRun& r, int row, int slot) {
  bool header = row == 1;
  std::string cell;
  // Takes the text and empties r.cell in one step, so the next cell starts clean even when this
  // one is discarded below.
  cell.swap(r.cell);
  // NOV drops the cells of row 1 without placing a field, so write_row finds nothing to write for
  // that row.
  if (header && r.header_mode == 0) return 0;
  for (char& c : cell)
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  cell = decode_html_entities(cell);
  cell = std::string(trimmed(justify_text(5, cell, cell.size())));
  // SLI writes each header cell as a record of its own. Status 2 stands for a failed write, unlike
  // 1 for a full row.
  if (header && r.header_mode == 2) {
    set_output_record(r.noq ? cell : quoted_field(r, cell));
    return write_tool_record(slot) != 0 ? 2 : 0;
  }
  int kind = classify_cell_value(r.number_chars, cell);
  std::string field;
  // Numbers go out unquoted and empty cells as empty fields. The other kinds, among them a lone
  // "-" or ".", are treated as text.
  if (kind == 10) {
    field = cell;
  } else if (kind != 0) {
    // A cell holding the separator is quoted even with NOQ, so that it stays one field.
    bool quote = !r.noq || cell.find(r.separator) != std::string::npos;
    field = quote ? quoted_field(r, cell) : cell;
  }
  // The separator depends on the number of fields and not on out being empty, because a first
  // field may itself be empty: an empty cell followed by 5 gives ",5".
  std::size_t added = field.size() + (r.fields > 0 ? 1 : 0);
  if (r.out.size() + added > RECORD_LIMIT) return 1;
  if (r.fields > 0) r.out += r.separator;
  r.out += field;
  r.fields += 1;
  return 0;
}

// Writes the joined fields and resets the row. An empty out produces no record, as after a header
// row that was dropped or written cell by cell.
int write_row(TableRun& r, int slot) {
  int status = 0;
  if (!r.out.empty()) {
    set_output_record(r.out);
    status = write_tool_record(slot);
  }
  r.out.clear();
  r.fields = 0;
  return status;
}

// Reduces the flush status to 0 or 1; only the full row gets its message here.
int report_flush(int status) {
  if (status == 1) {
    put_text(2, ">>> output buffer overflow.");
    put_text(2, ">>> impl limit");
  }
  return status != 0 ? 1 : 0;
}

// DATA's options; 0, or 1 after the message.
int read_data_options(TableRun& r) {
  r.header_mode = keyword_given("NOV", 3) != 0 ? 0 : (keyword_given("SLI", 3) != 0 ? 2 : 1);
  r.noq = keyword_given("NOQ", 3) != 0;
  r.quote = get_special_character(9);
  r.separator = get_special_character(10);
  // Comes after NOV, SLI and NOQ have been read, so SPS overrides them and the separator.
  if (keyword_given("SPS", 3) != 0) {
    r.noq = true;
    r.header_mode = 1;
    r.separator = get_special_character(8);
    put_text(2, "Suitable for SPSS \"Read Text Data\".");
    put_text(2, "(Variable headers,Unquoted strings, tab separated)");
  }
  if (keyword_given("NUM", 3) != 0) {
    if (option_table.quoted_count <= 0) {
      put_text(2, ">>> Error: NUMCHAR requires string.");
      return 1;
    }
    std::string given(option_table.quoted_text.view().substr(
        0, static_cast<std::size_t>(std::min(option_table.quoted_count, 60))));
    if (character_count(given) > 8) {
      put_text(2, ">>> Warn: \"\" string truncated to 8 chars.");
      given.resize(character_prefix_length(given, 8));
    }
    // The first character given replaces the decimal point and the others follow the digits and
    // signs, to be ignored in numbers: ",." gives ",0123456789-+.".
    r.number_chars = given.substr(0, 1) + std::string(NUMBER_CHARS.substr(1)) + given.substr(1);
    put_text(2, "Num. chars recogized are \"" + r.number_chars + "\"");
  }
  return 0;
}

// A cell is finished by the start tag that follows it, not by its own end tag. For
// "<TR><TD>a<TD>5<TR>" the second "TD" flushes a, and the second "TR" flushes 5 and writes 'a',5
// with the default quote and separator.
int run_data(TableRun& r, int in_slot, int out_slot, std::string_view out_name) {
  int tables = 0;
  bool in_table = false;
  bool in_tag = false;
  for (;;) {
    int read = read_tool_record(in_slot);
    if (read > 1) return 1;
    if (read == 1) break;
    std::string record(trimmed(tool_records.input));
    std::size_t start = 0;
    bool table_end = false;
    if (!in_table) {
      int at = find_html_tag(record, "TABLE");
      if (at == 0) continue;
      tables += 1;
      r.rows = r.cells = r.fields = 0;
      r.cell.clear();
      r.out.clear();
      // start points just behind the "<" of the table tag, so the scan begins inside the tag and
      // skips its attributes up to ">".
      in_tag = true;
      in_table = true;
      start = static_cast<std::size_t>(at);
    } else {
      int at = find_html_tag(record, "/TABLE");
      if (at != 0) {
        // at is the position of "<" counted from 1, so at - 1 characters remain: those before the
        // end tag.
        record.resize(static_cast<std::size_t>(at - 1));
        table_end = true;
      }
    }
    for (std::size_t i = start; i < record.size(); ++i) {
      char c = record[i];
      if (in_tag) {
        if (c == '>') in_tag = false;
        continue;
      }
      if (c != '<') {
        // Characters beyond CELL_LIMIT are dropped without a message.
        if (r.cell.size() < CELL_LIMIT) r.cell += c;
        continue;
      }
      in_tag = true;
      std::string name = upper_copy(std::string_view(record).substr(i + 1, 2));
      if (name == "TR") {
        r.rows += 1;
        if (r.rows >= 2) {
          // The pending cell is the last one of the row before, hence rows - 1; with the new
          // number the last header cell would be handled as data.
          if (report_flush(flush_table_cell(r, r.rows - 1, out_slot)) != 0) return 1;
          if (write_row(r, out_slot) != 0) return 1;
          r.cells = 0;
        }
      } else if (name == "TD" || name == "TH") {
        r.cells += 1;
        // The first cell tag of a row has no finished cell before it.
        if (r.cells >= 2 && report_flush(flush_table_cell(r, r.rows, out_slot)) != 0) return 1;
      }
    }
    if (table_end) {
      // The pending cell is the last one of the last row (the header only when it is row 1).
      if (report_flush(flush_table_cell(r, r.rows, out_slot)) != 0) return 1;
      if (write_row(r, out_slot) != 0) return 1;
      in_table = false;
      in_tag = false;
    }
  }
  // A missing end tag is reported but still returns 0, unlike a file without a table.
  if (in_table) {
    put_text(2, ">>> End of table not found.");
    put_text(2, "Verify results");
    return 0;
  }
  if (tables == 0) {
    put_text(2, ">>> No Table in HTML file.");
    return 1;
  }
  put_trimmed_text(2, "HT: Created data file: " + std::string(out_name));
  put_int(2, 8, tables, -1, "table(s).");
  return 0;
}

}  // namespace

int tool_ht(int& help, int& announce, int& result, int& pipe_running) {
  if (help != 0) {
    write_tool_help(HT_HELP);
    return 1;
  }
  write_tool_title("HT HTML tools");
  int mode = 0;
  // The first keyword that matches in this order sets the mode when several are given.
  if (keyword_given("CRE", 3) != 0)
    mode = 1;
  else if (keyword_given("KAV", 3) != 0)
    mode = 2;
  else if (keyword_given("STR", 3) != 0)
    mode = 10;
  else if (keyword_given("LIN", 3) != 0)
    mode = 9;
  else if (keyword_given("DAT", 3) != 0)
    mode = 11;
  if (mode == 0) {
    write_message(5, "No option specified.");
    return 1;
  }
  if (mode == 9) {
    write_message(5, "LIN is not available.");
    return 1;
  }
  if (mode == 11 && (keyword_given("WA", 2) != 0 || keyword_given("APP", 3) != 0)) {
    write_message(5, "WA destinations are not available.");
    return 1;
  }
  if (announce != 0) {
    if (mode == 1) put_text(2, "HT: Create HTML file");
    if (mode == 2) put_text(2, "HT: Create HTML from KAV output");
    if (mode == 10) put_text(2, "HT: Strip HTML codes from file");
    if (mode == 11) put_text(2, "HT: Make data file from table");
  }
  TableRun table;
  // Read before the files are opened, so a wrong option ends the tool without an output file being
  // set up.
  if (mode == 11 && read_data_options(table) != 0) return 1;
  Page page;
  std::string in_name;
  if (get_input_file(page.in_slot, in_name) != 0) return 1;
  if (pipe_running != 0) set_file_slot_limits(page.in_slot);
  std::string directory, extension;
  split_file_name(in_name, directory, page.base, extension);
  // Only the first three letters count, so "htm" and "html" both qualify, in either case.
  bool html_input = upper_copy(extension.substr(0, std::min<std::size_t>(extension.size(), 3))) == "HTM";
  if ((mode == 1 || mode == 2) && html_input) {
    put_text(2, ">>> Specify text file as input, not a HTML file.");
    return 1;
  }
  int present = 0;
  int iostat = 0;
  if (get_tool_file_name(1, 4, 1, 0, "*Enter output file:", present, page.out_name, result, -1, 1, iostat) !=
      0)
    return 1;
  if (present != 0) {
    page.unit = file_slot_unit(result, 0);
  } else {
    // Without an output name the file is named after the input: ".txt" if that was HTML, otherwise
    // ".html".
    page.out_name = area_file_path(page.base + (html_input ? ".txt" : ".html"), 0, "", "");
    if (allocate_file_slot(result, page.unit) != 0) return 1;
    if (open_file_staged(page.unit, page.out_name, iostat) != 0) {
      // The slot was allocated just above and has to be given back by hand when the open fails. A
      // cancelled open ends without a message.
      tool_file_table.slot_in_use[static_cast<std::size_t>(result)] = 0;
      if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, "output file.");
      return 1;
    }
    tool_file_table.slot_staged[static_cast<std::size_t>(result)] = 1;
  }
  switch (mode) {
    case 1:
      return run_create(page, in_name);
    case 2:
      return run_kav(page);
    case 10:
      return run_strip(page);
    // Only mode 11 gets here, since modes 0 and 9 have returned above.
    default:
      return run_data(table, page.in_slot, result, page.out_name);
  }
}

}  // namespace kav
