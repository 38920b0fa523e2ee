// The DOC command's read-only side: the dispatch of the document commands, DOC STATUS, CHECK,
// LIST and LIMIT, the display of documents by variable, by name or wild-card pattern, and the
// level filter that display, SEARCH and EXTRACT share.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "documents/document_store.h"
#include "documents/documents_commands.h"
#include "kernel/archives.h"
#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/document_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// The limit holds for each source separately, because the list of positions starts empty for every
// source opened.
constexpr long MAX_POSITIONS = 300000;

// The output choices of one DOC display, set by display_documents and read by show_document and
// show_lines. first_column is 2 by default because column 1 of a line holds its level character,
// which is shown only with WITHLEVELS.
struct DisplayState {
  int channel = 19;
  int case_lines_all = 0;  // ALL
  int case_flag = 0;       // CASE
  int first_column = 2;    // 1 with WITHLEVELS
};

DisplayState display;

bool given(std::string_view word, int n) {
  return keyword_given(word, n) == 1;
}

// Gives an empty string both without a quoted text and with one of blanks alone, so callers treat
// the two alike.
std::string quoted() {
  if (option_table.quoted_count <= 0) return std::string();
  return std::string(trimmed(option_table.quoted_text.view()));
}

// The name field of a header line: from column 3 when columns 1 and 2 are both the marker.
std::size_t name_column(const std::string& header) {
  return header.size() > 1 && header[1] == doc_marker() ? 3 : 2;
}

// Shows lines [from, to) of source: 0, or 1 when output was stopped.
int show_lines(const DocSource& source, std::size_t from, std::size_t to, const std::string& header,
               int prefix_mode, std::string_view casid, bool filter) {
  const DisplayState& d = display;
  for (std::size_t i = from; i < to; ++i) {
    const std::string& l = source.text[i];
    bool shown = false;
    // Lines starting with % are case lines and bypass the level limit. With CASE they are shown if
    // no case was chosen or if columns 2 to 5 equal its casid; without CASE they need ALL. Other
    // lines depend on the level limit alone, also under CASE.
    if (l[0] == '%') {
      if (d.case_flag != 0)
        shown = !filter || l.substr(1, 4) == casid;
      else
        shown = d.case_lines_all != 0;
    } else {
      shown = line_passes_doc_limit(l);
    }
    if (!shown) continue;
    std::string out;
    // The prefix columns count characters: the name of its bytes, the descriptor of columns 11-38.
    if (prefix_mode == 1) {
      // A header with a doubled marker has its name one column further right and one character
      // shorter, hence 7 instead of 8.
      const std::size_t width = name_column(header) == 3 ? 7 : 8;
      out =
          fixed_columns(trimmed(utf8_prefix(std::string_view(header).substr(name_column(header) - 1), width)),
                        width) +
          " : ";
    }
    if (prefix_mode == 2) out = fixed_columns(column_range(header, 11, 38), 28) + " : ";
    // Columns count from 1, so the default first_column of 2 drops the level character and 1 keeps
    // it.
    std::string text(trimmed(column_range(l, static_cast<std::size_t>(d.first_column), l.size())));
    if (put_text(d.channel, out + text) != 0) return 1;
  }
  return 0;
}

// The document whose header line is at index i of source.
int show_document(const DocSource& source, long i, int prefix_mode, std::string_view casid, bool filter) {
  const std::string& h = source.text[static_cast<std::size_t>(i)];
  int ch = display.channel;
  if (emit_line(ch) != 0 ||
      put_text(ch, "Document:" + std::string(trimmed(h.substr(name_column(h) - 1)))) != 0 ||
      emit_line(ch) != 0)
    return 1;
  // The header line itself is skipped, since the heading above has already shown its text; it is
  // passed on because the prefixes are cut from it.
  return show_lines(source, static_cast<std::size_t>(i) + 1,
                    static_cast<std::size_t>(document_end(source, i)), h, prefix_mode, casid, filter);
}

// A nonzero result from a line or from a pause between pages ends the help at once, leaving out
// the rest.
void help_pages() {
  static constexpr std::array<std::string_view, 14> PAGE1{
      " Display and manage documents",
      "",
      " Display documents:",
      "   DOC vlist  [ALL] [LABEL | DESCRIPTOR] [<how>]",
      "   DOC <item> [ALL] [LABEL | DESCRIPTOR] [<how>]",
      "   DOC vlist CASE{=cas#} GLOBAL [LABEL | DESCRIPTOR [<how>]",
      "     <item>   \"doc_name\" | NOTE | HEADER",
      "              doc_name may contain wildcards",
      "     <how>    [NODISPLAY] [WRITE {WITHLEVELS} | PRINT]",
      "",
      " List available documents:",
      "   DOC LIST [\"doc_name\" | NOVAR]",
      "",
      "   The DESCRIBE command shows variables with documents.",
  };
  static constexpr std::array<std::string_view, 12> PAGE2{
      " DOC (continued)",
      " Limit document display:",
      "   DOC LIMIT | [DISPLAY]",
      "             | \"level\" [INCLUDE] | EXCLUDE | UPTO | DOWNTO",
      "             | DROP",
      " Note: These limits also apply to SEARCH and EXTRACT",
      "",
      " DOC STATUS     Show document status information",
      " DOC CHECK      Check document structure",
      " Related commands:",
      "  SEARCH   Search strings in documents",
      "  EXTRACT  Extract data from documents",
  };
  static constexpr std::array<std::string_view, 7> PAGE3{
      " DOC (continued)",
      "  DOC EDIT      Edit documents, type ?DOC EDIT for information",
      "  DOC MANANGE   Manage documents, type ?DOC MANAGE for info",
      "  DOC DELETE    Delete a document: ?DOC DELETE for info.",
      "  DOC EXTRACT   Extract a document: ?DOC EXTRACT for info.",
      "  DOC REPLACE   Replace a document: ?DOC REPLACE for info.",
      "  DOC ADD       Add a document: ?DOC ADD for info.",
  };
  int unit = 2;
  for (std::string_view l : PAGE1)
    if (put_text(unit, l) != 0) return;
  if (page_pause(0) != 0) return;
  for (std::string_view l : PAGE2)
    if (put_text(unit, l) != 0) return;
  if (page_pause(0) != 0) return;
  for (std::string_view l : PAGE3)
    if (put_text(unit, l) != 0) return;
}

// The status is a decimal code: the units digit stands for scratch files, the tens digit for the
// associated file, the hundreds for the link file. 11 reports the first two, 101 the scratch and
// link files.
int show_status() {
  int s = session_settings.document_status;
  if (s == 0) return put_text(2, "No documents available.");
  put_text(2, "Documents available.");
  if (s % 10 != 0) put_text(2, "Documents in scratch files.");
  if (s % 100 >= 10) put_text(2, "Documents in associated file.");
  if (s > 100) put_text(2, "Link file contains documents.");
  put_int(2, 8, s, 1, "Doc status (docop):");
  return 0;
}

// Collects the variables whose label names a document in the archives, then marks them by making
// their type code negative. LIST and the display by variable rely on this sign. Marks are only
// added here, not removed.
int check_document_files() {
  if (session_settings.document_status / 100 == 0) return put_text(2, "No document files to check.");
  std::array<int, NVAR + 1> found{};
  // The archives behind the link file, in link-file order (the scratch files are passed over).
  DocSource source;
  source.kind = 1;
  for (;;) {
    // Each call moves the same DocSource on to the next source, and kind -1 says that there are no
    // more. The other loops over sources in this namespace work the same way.
    if (open_document_source(source) != 0) return 1;
    if (source.kind == -1) break;
    for (const std::string& t : source.toc) {
      // A doubled marker denotes a document that belongs to no variable, so it has no label to
      // match.
      if (t[1] == doc_marker()) continue;
      std::string n = doc_name_field(t);
      for (int v = 1; v <= NVAR; ++v)
        if (var_has_type(v, 0) &&
            doc_name(upper_copy(work_area.labels[static_cast<std::size_t>(v)].view())) == n)
          found[static_cast<std::size_t>(v)] = 1;
    }
  }
  for (int v = 1; v <= NVAR; ++v) {
    DirectoryEntry& e = writable_work_area().directory[static_cast<std::size_t>(v)];
    // Only a positive code is negated: type 3 becomes -3, and a variable already marked keeps its
    // sign when CHECK is repeated.
    if (found[static_cast<std::size_t>(v)] != 0 && e.type_code > 0) set_var_entry(v, -e.type_code, 0, 0, 1);
  }
  return 0;
}

// Variable documents are listed from the marks in the directory, all others from the tables of the
// sources. The pattern is set once and then applies to both halves; NOVAR leaves out the first.
int find_documents_by_name() {
  if (session_settings.document_status == 0) return put_text(2, "There are no documents.");
  std::string pattern = quoted();
  bool with_pattern = !pattern.empty();
  if (with_pattern) {
    // Counts characters, not bytes, so a name of eight accented letters is still accepted.
    if (character_count(pattern) > 8) {
      write_message(5, "Search string exceeds 8 chars (doc name length)");
      return 1;
    }
    pattern = upper_copy(pattern);
    set_wildcard_pattern(pattern);
    put_text(2, "Documents matching " + pattern);
  }
  if (!given("NOV", 3)) {
    bool first = true;
    for (int v = 1; v <= NVAR; ++v) {
      if (!var_has_type(v, 0) || work_area.directory[static_cast<std::size_t>(v)].type_code >= 0) continue;
      if (with_pattern && !match_wildcard(upper_copy(work_area.labels[static_cast<std::size_t>(v)].view())))
        continue;
      if (first) put_text(2, "Documents for var#:");
      first = false;
      put_int(-2, 8, v, -1, "");
    }
    if (!first) emit_line(2);
  }
  DocSource source;
  // The heading flag lives across all sources, so the heading appears once, while any is renewed
  // per source and ends that source's line of names.
  bool first = true;
  for (;;) {
    if (open_document_source(source) != 0) return 1;
    if (source.kind == -1) break;
    bool any = false;
    for (const std::string& t : source.toc) {
      if (t[1] != doc_marker()) continue;
      std::string n = upper_copy(t.substr(2, 7));
      if (with_pattern && !match_wildcard(n)) continue;
      if (first) put_text(2, "Other documents:");
      first = false;
      any = true;
      put_text(-2, n.substr(0, trimmed(n).size()) + " ");
    }
    if (any) emit_line(2);
  }
  return 0;
}

// Sets, shows or drops the limit kept in doc_limit, which outlasts the command and is read by
// line_passes_doc_limit. An error return leaves the former limit in force.
int doc_limit_command() {
  DocLimit& lim = doc_limit;
  if (given("DRO", 3)) {
    lim = DocLimit{};
    return 0;
  }
  std::string second(trimmed(option_table.keywords[2].view()));
  // Three letters decide, so INCLUDE and INC are the same. A quoted level without a keyword means
  // include.
  std::string key = second.substr(0, std::min<std::size_t>(3, second.size()));
  int mode = 0;
  if (key.empty() && option_table.quoted_count > 0) mode = 1;
  if (key == "INC") mode = 1;
  if (key == "EXC") mode = 2;
  if (key == "UPT") mode = 3;
  if (key == "DOW") mode = 4;
  if (mode != 0) {
    if (option_table.quoted_count <= 0) {
      write_message(5, "DOC LIMIT " + key + " requires \"level\".");
      return 1;
    }
    lim.mode = mode;
    lim.level = Text<4>(std::string_view(option_table.quoted_text.view()));
    return 0;
  }
  if (!key.empty() && key != "DIS") {
    write_message(5, "Bad DOC LIMIT option " + key);
    return 1;
  }
  if (lim.mode == 0) return put_text(19, ">>> No limit defined.");
  // Indexed by mode, so the order has to match the numbers assigned above; the empty first entry
  // belongs to mode 0, which has already returned.
  static constexpr std::array<std::string_view, 5> WORDS{"", " include ", " exclude ", " up to ",
                                                         " down to "};
  return put_text(19, "Doc limit is: " + std::string(WORDS[static_cast<std::size_t>(lim.mode)]) + ":" +
                          lim.level.shown());
}

// Settles the output channel, then what to show, then searches the sources. The header or a single
// name ends at the first hit; a list of variables or a pattern goes through the sources and may
// show many documents.
int display_documents() {
  if (session_settings.document_status == 0) {
    write_message(68, "No documents.");
    return 1;
  }
  // Starts from the defaults, as the state is shared and would otherwise carry ALL, CASE or a
  // channel over from the previous display.
  display = DisplayState{};
  // The writing options are tested first, so they win over NODISPLAY and PRINT. Each group is
  // refused when its file is not open, before anything is shown.
  if (given("FIL", 3) || given("WRI", 3)) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(67, "RAWOUT not open.");
      return 1;
    }
    display.channel = 11;
    if (given("WITH", 4)) display.first_column = 1;
  } else if (given("NOD", 3) || given("PRI", 3)) {
    if (session_switches.print_file_active() == 0) {
      write_message(25, "Print file not open.");
      return 1;
    }
    display.channel = given("NOD", 3) ? 3 : 1;
  }
  bool variable_mode = false;
  bool header_doc = false;
  std::string name;
  std::string casid;
  bool filter = false;
  // CASE or C= asks for case lines (filtered by the casid of case C); with GLOBAL they come from
  // the non-variable document of blank name.
  bool case_lines =
      trimmed(option_table.first_keyword.view()) == "CASE" || named_value_given(letter_slot('C')) != 0;
  if (case_lines) {
    display.case_flag = 1;
    given("CASE", 4);
    if (named_value_given(letter_slot('C')) != 0) {
      int c = 0;
      // A case number outside 1 to MCAS is refused. Without C= the filter stays off and CASE shows
      // the lines of all cases.
      if (check_int_range(c, named_value(letter_slot('C')), 1, MCAS, "Case") != 0) return 1;
      casid = get_casid(c).str();
      filter = true;
    }
  }
  // The first condition that holds wins: a nonempty variable list with the global flag set goes
  // before a quoted name, then HEADER, NOTE and CASE with GLOBAL. With none of them the variable
  // list is used, and an empty list is refused further down.
  if (global_option_flag(2) != 0 && current_vlist.count > 0) {
    variable_mode = true;
  } else if (option_table.quoted_count > 0) {
    std::string q = quoted();
    if (q.size() > 8) put_text(2, ">>> name truncated to 8 characters");
    name = upper_copy(utf8_prefix(q, 8));
  } else if (given("HEA", 3)) {
    header_doc = true;
  } else if (given("NOT", 3)) {
    name = "NOTE";
  } else if (case_lines && given("GLOB", 4)) {
    name = "";
  } else {
    variable_mode = true;
  }
  if (given("ALL", 3)) display.case_lines_all = 1;
  if (doc_limit.mode != 0) put_text(19, "Document display is LIMITed");
  std::vector<std::string> wanted;
  std::size_t width = 8;
  bool single = false;
  bool wildcard = false;
  if (variable_mode) {
    if (current_vlist.count == 0) {
      write_message(3, "Variable list is empty. ");
      return 1;
    }
    for (int k = 1; k <= current_vlist.count; ++k) {
      int v = current_vlist.variables[static_cast<std::size_t>(k)];
      int length = 0;
      if (!var_exists_with_length(v, length)) {
        write_message(23, std::to_string(v) + " does not exist.");
        return 1;
      }
      // All variables are checked before the first document is shown, so a single one without a
      // mark refuses the whole command.
      if (work_area.directory[static_cast<std::size_t>(v)].type_code >= 0) {
        put_int(-8, 8, v, 1, "<69> No document for ");
        put_text(8, " " + work_area.labels[static_cast<std::size_t>(v)].shown());
        record_message_number(69);
        return 1;
      }
      wanted.push_back(upper_copy(work_area.labels[static_cast<std::size_t>(v)].view()));
    }
    single = wanted.size() == 1;
  } else if (!header_doc) {
    // Names of documents without a variable take 7 columns, variable names 8. The lambdas below
    // also read this width as the sign of which kind of table entry to look at.
    width = 7;
    wildcard = name.find('*') != std::string::npos;
    single = !wildcard;
    if (wildcard) set_wildcard_pattern(name);
    wanted.push_back(name);
  }
  int prefix = given("LAB", 3) ? 1 : given("DES", 3) ? 2 : 0;
  // The name field of a T-file line compared with a wanted name.
  auto field = [&](const std::string& t) {
    if (width == 8) return doc_name_field(t);
    // A marker value for entries of variable documents, which are out of the question here. It
    // keeps them from matching by comparison, and the wild-card branch tests for it explicitly.
    if (t[1] != doc_marker()) return std::string("\x01");
    return upper_copy(t.substr(2, 7));
  };
  auto matches = [&](const std::string& t, const std::string& w) {
    std::string f = field(t);
    if (wildcard) return f != "\x01" && match_wildcard(f);
    return f == doc_fit(w).substr(0, width);
  };
  DocSource source;
  if (header_doc || single) {
    for (;;) {
      if (open_document_source(source) != 0) return 1;
      if (source.kind == -1) break;
      if (header_doc) {
        // The header document is the text before the first header line of the first source opened,
        // or the whole text if there is no header line.
        long end = find_header_line(source, 1);
        if (end < 0) end = static_cast<long>(source.text.size());
        int ch = display.channel;
        if (emit_line(ch) != 0 || put_text(ch, "Document:(header)") != 0 || emit_line(ch) != 0) return 1;
        // This part has no header line of its own, so a blank one is passed for the prefixes to be
        // cut from.
        return show_lines(source, 0, static_cast<std::size_t>(end), std::string(DOC_LINE, ' '), prefix, casid,
                          filter);
      }
      for (std::size_t k = 0; k < source.toc.size(); ++k) {
        if (!matches(source.toc[k], wanted[0])) continue;
        // Entry k of the table, counted from 0, belongs to header line k + 1 of the text. The name
        // is compared again on that line, so a table out of step with the text is reported instead
        // of showing the wrong document.
        long i = find_header_line(source, static_cast<long>(k) + 1);
        if (i < 0 || !matches(source.text[static_cast<std::size_t>(i)], wanted[0])) {
          write_message(37, "Document structure inconsistency");
          return 1;
        }
        return show_document(source, i, prefix, casid, filter);
      }
    }
    write_message(69, "No document found.");
    return 1;
  }
  bool shown = false;
  std::vector<bool> noted_label(wanted.size(), false);
  for (;;) {
    if (open_document_source(source) != 0) return 1;
    if (source.kind == -1) break;
    std::vector<long> positions;
    for (std::size_t k = 0; k < source.toc.size(); ++k) {
      bool hit = false;
      if (wildcard) {
        hit = matches(source.toc[k], name);
      } else {
        // No exit at the first match: if two listed variables share a label, both flags have to be
        // set, or the test for completeness below would stay false.
        for (std::size_t w = 0; w < wanted.size(); ++w)
          if (matches(source.toc[k], wanted[w])) {
            hit = true;
            noted_label[w] = true;
          }
      }
      if (!hit) continue;
      if (static_cast<long>(positions.size()) >= MAX_POSITIONS) {
        put_text(2, "Too many document in doc file.");
        put_text(2, "Please report this problem.");
        put_text(2, "Refer to error <990> in the manual.");
        return 1;
      }
      positions.push_back(static_cast<long>(k) + 1);
    }
    // One pass is enough because the positions were collected in ascending order. With positions 2
    // and 5 the first header is passed over, the second shown, the next two passed over and the
    // fifth shown.
    long n = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < source.text.size() && next < positions.size(); ++i) {
      if (!doc_is_header(source.text[i])) continue;
      if (++n != positions[next]) continue;
      ++next;
      if (show_document(source, static_cast<long>(i), prefix, casid, filter) != 0) return 1;
      shown = true;
    }
    // For variables the search stops after the source in which the last name was found, so later
    // sources are not opened. A pattern can match anywhere and goes through them all.
    if (variable_mode && std::all_of(noted_label.begin(), noted_label.end(), [](bool b) { return b; })) break;
  }
  if (!shown) {
    write_message(69, "No matching document found.");
    return 1;
  }
  return 0;
}

// Help and errors give 1, otherwise the result of the branch taken. The branches only record it,
// so that every path reaches the reset of the options, which must come after they have been read.
int show_document_status() {
  int status = 0;
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) help_pages();
    status = 1;
  } else if (given("STA", 3)) {
    status = show_status();
  } else if (given("CHEC", 4)) {
    status = check_document_files();
  } else if (given("LIST", 4)) {
    status = find_documents_by_name();
  } else if (given("LIM", 3)) {
    status = doc_limit_command();
  } else {
    status = display_documents();
  }
  reset_command_options();
  return status;
}

}  // namespace

// The level is the first character of the line, or a blank for an empty line. With level AC,
// include passes A and C and exclude all but these. The other two modes use just the first
// character: for C, up to passes C and below, down to passes what lies above C.
bool line_passes_doc_limit(std::string_view line) {
  const DocLimit& lim = doc_limit;
  char c = line.empty() ? ' ' : line[0];
  std::string_view l = lim.level.view();
  switch (lim.mode) {
    case 1:
      return l.find(c) != std::string_view::npos;
    case 2:
      return l.find(c) == std::string_view::npos;
    case 3:
      // Compared as unsigned, so that bytes above 127 rank after the ASCII letters also where char
      // is signed.
      return static_cast<unsigned char>(c) <= static_cast<unsigned char>(l[0]);
    case 4:
      return static_cast<unsigned char>(c) > static_cast<unsigned char>(l[0]);
    default:
      return true;
  }
}

// Routes the command codes; under code 11 the first matching keyword decides, and everything else
// goes to status, limit and display. An unknown code returns 1.
int cmd_doc(int code, std::int32_t& input_mode) {
  switch (code) {
    case 11:
      if (given("ED", 2)) {
        int s = edit_document(1);
        // The built-in editor starts only if the preparation succeeded and no system editor is in
        // use; input_mode is handed to run_ted.
        if (s != 0 || session_settings.system_editor_in_use != 0) return s;
        return run_ted(input_mode);
      }
      if (given("DEL", 3)) return change_document(1);
      if (given("EXT", 3)) return change_document(2);
      if (given("REP", 3)) return change_document(3);
      if (given("ADD", 3)) return change_document(4);
      if (given("MAN", 3)) return manage_documents();
      return show_document_status();
    case 14:
      return cmd_search();
    case 15: {
      // The result is held back so that the options are reset after the extraction has read them,
      // whether it succeeded or not.
      int s = cmd_extract();
      reset_command_options();
      return s;
    }
    case 16:
      return cmd_rename();
    case 17: {
      int status = cmd_ted();
      if (status != 0 || session_settings.system_editor_in_use != 0) return status;
      return run_ted(input_mode);
    }
    case 18:
      return edit_document(2);
    case -1:
      return check_link_file();
    default:
      return 1;
  }
}

}  // namespace kav
