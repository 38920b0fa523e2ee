// SF cuts a file into several files: at a change of a field, every n lines, at a record holding a
// string, at a page break or at a slide tag; the files are named by the user, by a number after
// the input's name, by the field or by the word after the string, and may be HTML pages with a
// table of contents or slides. SM makes one HTML slide per tagged section of a slide script.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// The first of two help screens. tool_sf goes on to SF_PAGE2 only if writing this one and the
// pause after it both return 0.
constexpr std::array<std::string_view, 23> SF_PAGE1{
    "",
    " Syntax:  SF",
    "          SF in ",
    " Fspecs:  in(c1,c2,r1,r2) ",
    " Purpose  Split a file according to some criterion into",
    "          several files.",
    " Options: By default you will be asked to enter a file name for",
    "            each split.",
    "          AUTOMATIC generates file names using the in file name",
    "           as a root and adding a number: the first file will",
    "           be  called <in>01, the 2nd <in>02 etc. Only the file",
    "           name part (no path or extension) will be used and",
    "           shortened when needed. With HTML the html extension",
    "           will be supplied automatically.",
    "          AUTOMATIC CRITERION: the criterion field be used to",
    "           as output file name. This option is not available",
    "           with EACH, PAGE and AT",
    "          HTML [NOTOC] output files will be html files. Unless",
    "           the NOTOC option is present, an additional file",
    "           <in>.html will be produced containing links to all",
    "           html files created by the split process.",
    "          MAXFILES=n controls the maximal number of files",
    "           produced (defaults to 10, max 1000 files).",
};
// Row 14, counted from 0, must keep its "#": tool_sf finds that character there and puts the
// current tag character in its place. A row added or removed above it means changing the index in
// tool_sf as well.
constexpr std::array<std::string_view, 22> SF_PAGE2{
    "",
    " The following options tell KAV when to split. If no option is",
    " present you will be asked to enter the position and the width",
    " of the field.",
    "",
    "  (pos,width) position of the criterion in the input file.",
    "       A change in the contents of this field will start a new",
    "       split (file).",
    "       Warning: the input file should be sorted on the split",
    "       field, otherwise a VERY large number of files might be",
    "       generated.",
    "  EACH[=nl] The in file is split into files containing nl lines",
    "      (default is 500).",
    "  AT [\"string\"] [Col=num | ANY] Splits when a specific string",
    "      is found (default string #). By default the string is",
    "      only checked in column 1. Col=num specify a different",
    "      fixed column location. ANY looks for the string anywhere.",
    "      FNAM: uses the string following the search string as a",
    "      file name for the split.",
    "  PAGE each page in the file defines a new split (for paged",
    "      files)",
    "",
};

constexpr std::array<std::string_view, 8> SM_HELP{
    "",
    " Syntax:  SM",
    "          SM in ",
    " Fspecs:  in(c1,c2,r1,r2) ",
    " Purpose  Slide maker produces HTML slide shows from simple",
    "          template files.",
    " Options:",
    "          NOCONVERT Do not convert from ASCII character set.",
};

enum class Criterion { each = 1, at, field, page, slide };

// The name of the input file without its directory and extension.
std::string base_name(std::string_view path) {
  std::string directory, file, extension;
  split_file_name(path, directory, file, extension);
  return file;
}

// The number is padded with zeros to at least digits places and grows beyond that when it must:
// root "data" with 2 digits gives "data07" for 7 and "data100" for 100.
std::string numbered_name(std::string_view root, int number, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", digits, number);
  return std::string(root) + text;
}

// A name taken from the data that cannot name a file in the current directory.
bool unusable_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return true;
  return std::any_of(name.begin(), name.end(), [](char c) {
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative, count
    // as below 32, and make names with non-ASCII letters unusable.
    auto u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 32 || u == 127;
  });
}

// Opens name as a new file on a free slot (written beside its name until complete). 0 or 1.
int open_new_file(const std::string& name, int& slot, int& unit) {
  if (allocate_file_slot(slot, unit) != 0) return 1;
  int iostat = 0;
  if (open_file_staged(unit, name, iostat) != 0) {
    // A failed open gives the slot back and zeroes the caller's number, so nothing later takes it
    // for an open file. A cancelled open returns 1 like other failures but writes no error
    // message.
    tool_file_table.slot_in_use[slot] = 0;
    slot = 0;
    if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, name);
    return 1;
  }
  tool_file_table.slot_staged[slot] = 1;
  return 0;
}

int write_line(int unit, std::string_view text, std::string_view what) {
  // An empty line is written as one blank.
  int status = write_tool_line(unit, text.empty() ? std::string_view(" ") : text, false);
  if (status != 0) {
    write_file_error(status, what);
    return 1;
  }
  return 0;
}

// Title and heading are escaped here, so callers pass plain text. SF asks for the PRE block at
// once; SM passes false and opens the block itself at the first text line, since a switch inside
// the slide can still turn it off.
int write_slide_head(int unit, std::string_view title, std::string_view heading, std::string_view what,
                     bool preformatted) {
  const std::array<std::string, 6> lines{
      "<HTML>",
      "<HEAD>",
      "<TITLE>" + escape_html(title) + "</TITLE>",
      "<link rel=\"STYLESHEET\" type=\"text/css\" href=\"slide.css\">",
      "<BODY Class=\"slide\">",
      "<H1 class=\"slidetitle\">" + escape_html(heading) + "</H1>",
  };
  for (const std::string& line : lines) {
    if (write_line(unit, line, what) != 0) return 1;
  }
  return preformatted ? write_line(unit, "<PRE class=\"normal\">", what) : 0;
}

// A number asked for the field criterion: 0 with value, 1 cancelled or refused.
int ask_field_value(std::string_view prompt, std::string_view help1, std::string_view help2,
                    std::string_view name, int& value) {
  // An answer starting with "?" shows the help and asks again; other answers are evaluated as an
  // expression and must lie between 1 and TOOL_RECORD_LENGTH.
  for (;;) {
    std::string answer;
    if (prompt_input(prompt, answer, 40) != 0) return 1;
    if (!answer.empty() && answer[0] == '?') {
      put_text(2, help1);
      if (!help2.empty()) put_text(2, help2);
      continue;
    }
    float v = 0.0f;
    if (evaluate_value_list(answer, v, 0, 0, 1) != 0) return 1;
    return check_int_range(value, v, 1, TOOL_RECORD_LENGTH, name);
  }
}

// State of one SF run. tool_sf fills in the options, and split_input then calls next_name, head,
// write_record_line and end_file_part in that order for each output file. The fields name, field,
// records and unit describe the file now open, so they may change only after end_file_part has
// reported and closed it.
struct Splitter {
  Criterion criterion = Criterion::field;
  bool automatic = false;
  // Names come from the data instead of a number. It works together with automatic: next_name
  // looks at it for the choice of name only when automatic is set too.
  bool from_criterion = false;
  bool fnam = false;
  bool html = false;
  bool toc = false;
  bool slide = false;
  bool escape = true;
  int announce = 0;
  int digits = 2;
  int lines_per_file = 500;
  int position = 1, width = 1;
  std::string field;
  std::string search;
  int column = 1;
  bool any = false;
  int max_files = 10;
  std::string root;
  int file_number = 1;
  std::int64_t records = 0;
  std::int64_t line_counter = 0;
  std::string name;
  // Points to the caller's result, so the slot of the current output file is visible to the caller
  // while that file is open and is 0 between files.
  int* slot = nullptr;
  int unit = 0;
  int toc_slot = 0;
  int toc_unit = 0;
  int status = 0;

  // Cuts the criterion field out by character columns: position 5 with width 3 takes columns 5 to
  // 7.
  std::string field_of(std::string_view record) const {
    const auto from = static_cast<std::size_t>(std::max(position, 1));
    return std::string(column_range(record, from, from + static_cast<std::size_t>(width) - 1));
  }

  // Where the search string of AT stands in the record (from 0); npos when it does not.
  std::size_t string_at(std::string_view record) const {
    if (any) return record.find(search);
    // Column is a character column; the place returned is a byte of the record.
    const auto from = character_prefix_length(record, static_cast<std::size_t>(std::max(column, 1) - 1));
    // The size test comes first because substr throws when it starts beyond the end. A record that
    // ends inside the search string gives a shorter piece, which compares unequal.
    if (from < record.size() && record.substr(from, search.size()) == search) return from;
    return std::string_view::npos;
  }

  // Plain output goes through the tool's output record and the slot, HTML output straight to the
  // unit. Hence unit must be up to date before an HTML file gets its first line.
  int write_record_line(std::string_view record) {
    records += 1;
    if (!html) {
      tool_records.output = std::string(record);
      return write_tool_record(*slot);
    }
    // Trailing blanks are dropped in HTML output. With NOCONVERT the text goes out unescaped, so
    // markup in the input stays markup.
    std::string_view text = trimmed(record);
    std::string line = escape ? escape_html_line(text) : std::string(text);
    return write_line(unit, line, "outfile (SF/HTML)");
  }

  int head(std::string_view heading) {
    // Slides are tested first because slide mode also sets html. The heading is used for slides
    // alone; an ordinary HTML page gets just its name, and plain files get no head.
    if (slide) return write_slide_head(unit, name, heading, "outfile (SF/HTML)", true);
    if (html && write_html_page(1, 1, unit, name, "", status) != 0) {
      write_file_error(status, "outfile (SF/HTML)");
      return 1;
    }
    return 0;
  }

  void report() const {
    put_int(0, 1, file_number, 1, "Split #");
    if (criterion == Criterion::field) put_text(0, " Split field=" + field);
    put_text(0, ". File=" + name);
    put_int(0, 8, records, 1, ", ");
    put_text(2, " records.");
  }

  // Ends the current file: the report, its link, the page end, and the close.
  int end_file_part() {
    if (announce != 0) report();
    // The link is added when a file ends, while name still holds its name, so the table of
    // contents lists the files in the order they were made.
    if (toc && write_html_page(4, 0, toc_unit, name, name, status) != 0) {
      write_file_error(status, "outfile (SF/HTML)");
      return 1;
    }
    if (slide) {
      for (std::string_view line : {"</PRE>", "</BODY>", "</HTML>"}) {
        if (write_line(unit, line, "outfile (SF/HTML)") != 0) return 1;
      }
    } else if (html && write_html_page(2, 1, unit, "", "", status) != 0) {
      write_file_error(status, "outfile (SF/HTML)");
      return 1;
    }
    // The caller's slot number is cleared before the close, so result no longer refers to this
    // file. After a run that completes, result is therefore 0.
    int s = *slot;
    *slot = 0;
    close_file_slot(s);
    return 0;
  }

  // The name of the next file; 0, or 1 (refused, reported).
  int next_name(std::string_view record, int& present) {
    if (!automatic && !html) {
      int iostat = 0;
      return get_tool_file_name(1, 0, 0, 1, "*Enter output file:", present, name, *slot, -1, 1, iostat);
    }
    if (!automatic) {
      // An HTML page: the name given on the line or typed, with the html extension when it has none.
      const ToolFileTable& t = tool_file_table;
      if (t.word_count >= 2) {
        name = std::string(trimmed(command_line.text.columns(static_cast<std::size_t>(t.word_start[1]),
                                                             static_cast<std::size_t>(t.word_end[1]))));
        if (refuse_long_name(name, TOOL_NAME_LENGTH)) return 1;
      } else {
        // An empty answer repeats the question as long as may_ask_again allows it; otherwise the
        // run ends with 1.
        for (name.clear(); name.empty();) {
          std::string answer;
          if (prompt_input("*Enter output file:", answer, 60) != 0) return 1;
          name = std::string(trimmed(answer));
          if (name.empty() && !may_ask_again()) return 1;
        }
      }
      present = 1;
    } else if (from_criterion && criterion == Criterion::field) {
      name = std::string(trimmed(field));
    } else if (from_criterion && fnam) {
      // The string is known to be in the record here: split_input found it with the same string_at
      // before it asked for a name, and from_criterion is still off for the first file.
      std::size_t at = string_at(record);
      std::size_t from = record.find_first_not_of(' ', at + search.size());
      if (from == std::string_view::npos) {
        put_text(2, ">>> No file name after string.");
        return 1;
      }
      // The name is the first blank-delimited word after the string. With search "#" and record "#
      // intro text", at is 0, from is 2 and to is 7, which gives "intro". A word running to the
      // end of the record is taken whole.
      std::size_t to = record.find(' ', from);
      name =
          std::string(record.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
    } else {
      name = numbered_name(root, file_number, digits);
    }
    // Names typed by the user or built from the root and a number skip this test; it applies to
    // text taken from the records, where an empty field is refused as well.
    if (from_criterion && unusable_file_name(name)) {
      write_file_error(1, name);
      return 1;
    }
    // The extension is added after the name has been tested, and only when special character 13
    // occurs nowhere in the name.
    if (html && name.find(get_special_character(13)) == std::string::npos) name += ".html";
    return open_new_file(name, *slot, unit);
  }
};

// Reads the first record ahead of the loop, because it opens the first file without being tested
// as a split. Each later record is tested; one that splits closes the current file and becomes the
// first record of the next. Returns 0 when the input is used up or the file limit is reached, 1 on
// failure or cancel.
int split_input(Splitter& s, int input, int& result) {
  const std::string& record = tool_records.input;  // the buffer, wherever a read puts its text
  int status = read_tool_record(input);
  if (status == 2) return 1;
  // Empty input counts as success with 0 files; neither a table of contents nor an output file has
  // been opened yet.
  if (status == 1) {
    put_int(1, 1, 0, 1, "Files generated :");
    return 0;
  }
  std::string first(record);
  char page_break = get_special_character(11);
  // A page break at the very start opens no extra file. It is blanked just as the later ones are,
  // so the mark does not reach the output.
  if (s.criterion == Criterion::page && !first.empty() && first[0] == page_break) first[0] = ' ';
  if (s.criterion == Criterion::field) {
    // This must come before the table of contents is named: CRIT switches automatic on, so that
    // file becomes the root plus ".html" without a question. CRIT is looked at for the field
    // criterion alone.
    if (keyword_given("CRIT", 4) != 0) s.from_criterion = s.automatic = true;
    s.field = s.field_of(first);
  }
  int limit = session_settings.screen[SCR_NAME_LENGTH] - 2;
  // The root's length counts characters; a cut takes whole ones.
  if (static_cast<int>(character_count(s.root)) > limit) {
    // At least one character of the root is kept, however small the limit. The cut length is in
    // bytes but falls between characters.
    s.root.resize(character_prefix_length(s.root, static_cast<std::size_t>(std::max(1, limit))));
    put_text(2, ">>> Warning: File name root truncated to " + s.root);
  }
  if (s.toc) {
    std::string toc_name;
    if (s.automatic) {
      toc_name = s.root + ".html";
    } else {
      for (;;) {
        std::string answer;
        if (prompt_input("*Enter name for HTML TOC:", answer, 60) != 0) return 1;
        toc_name = std::string(trimmed(answer));
        if (!toc_name.empty()) break;
        if (!may_ask_again()) return 1;
      }
    }
    // The table of contents has its own slot and stays open for the whole run, as end_file_part
    // adds a link for each finished file.
    if (open_new_file(toc_name, s.toc_slot, s.toc_unit) != 0) return 1;
    std::string title = "TOC for file " + toc_name;
    if (write_html_page(1, 0, s.toc_unit, title, "", s.status) != 0 ||
        write_html_page(3, 1, s.toc_unit, title, "H1", s.status) != 0) {
      write_file_error(s.status, "outfile (SF/HTML)");
      return 1;
    }
  }
  s.slot = &result;
  int present = 0;
  if (s.next_name(first, present) != 0) return 1;
  if (!s.automatic) s.unit = file_slot_unit(result, 0);
  if (s.announce != 0) put_text(2, "First file is:" + s.name);
  // Set only after the first file has been named, since the first record need not hold the search
  // string. The first name therefore comes from the user or the number, and the later ones from
  // the word after the string.
  if (s.criterion == Criterion::at && s.fnam) s.from_criterion = s.automatic = true;
  if (s.head(s.name) != 0) return 1;
  if (s.write_record_line(first) != 0) return 1;
  // The first record is already written and counts towards EACH.
  s.line_counter = 1;
  bool exceeded = false;
  for (;;) {
    status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    std::string& r = tool_records.input;
    bool split = false;
    switch (s.criterion) {
      case Criterion::each:
        s.line_counter += 1;
        // With 500 lines per file, record 501 brings the counter to 501 and splits. The counter
        // restarts at 1, not 0, because that record is the first line of the new file.
        if (s.line_counter > s.lines_per_file) {
          s.line_counter = 1;
          split = true;
        }
        break;
      case Criterion::at:
        split = s.string_at(r) != std::string_view::npos;
        break;
      case Criterion::page:
        if (r[0] == page_break) {
          // The mark is blanked in the buffer itself, before the record is copied and written as
          // the first line of the new file.
          r[0] = ' ';
          split = true;
        }
        break;
      case Criterion::slide:
        split = r[0] == get_special_character(1);
        break;
      case Criterion::field:
        // Compared with the field of the current file, not with all values seen so far: A, A, B, A
        // makes three files. This is why the help asks for sorted input.
        split = s.field_of(r) != s.field;
        break;
    }
    if (split) {
      // The old file is closed before file_number, records, field and name move on, because its
      // report and its link still use the old values.
      if (s.end_file_part() != 0) return 1;
      s.file_number += 1;
      if (s.file_number > s.max_files) {
        put_text(2, ">>> Maximum number of files exceeded");
        put_text(2, ">>> remaining input not processed");
        exceeded = true;
        // The switch is already closed, so this break leaves the read loop. The record that caused
        // the split is not written, and the return value is still 0.
        break;
      }
      s.records = 0;
      if (s.criterion == Criterion::field) s.field = s.field_of(r);
      std::string record_copy = r;
      if (s.next_name(record_copy, present) != 0) return 1;
      if (!s.automatic) s.unit = file_slot_unit(result, 0);
      if (s.announce != 0) put_text(1, "Next file is:" + s.name);
      // Only slides show this heading. There column 1 holds the tag, so the heading is the rest of
      // the tag line.
      std::string heading(trimmed(std::string_view(record_copy).substr(1)));
      if (s.head(heading) != 0) return 1;
      if (s.write_record_line(record_copy) != 0) return 1;
    } else if (s.write_record_line(r) != 0) {
      return 1;
    }
  }
  // When the limit was reached, the last file has already been closed in the loop; closing it
  // again would work on slot 0.
  if (!exceeded && s.end_file_part() != 0) return 1;
  if (s.toc) {
    if (write_html_page(2, 0, s.toc_unit, "", "", s.status) != 0) {
      write_file_error(s.status, "outfile (SF/HTML)");
      return 1;
    }
    close_file_slot(s.toc_slot);
  }
  // On exceeding the limit file_number is already one too high: with a maximum of 10 it stands at
  // 11 while 10 files exist.
  int files = exceeded ? s.max_files : s.file_number;
  if (s.announce == 0) put_int(1, 1, files, 1, "Files generated :");
  return 0;
}

}  // namespace

int tool_sf(int& help, int& announce, int& result) {
  if (help != 0) {
    // Page 2 names the current tag character in place of "#".
    if (write_tool_help(SF_PAGE1) == 0 && page_pause(0) == 0) {
      std::string line(SF_PAGE2[14]);
      // The row is copied because the help text is constant. The search relies on "#" being in it:
      // replace throws if find returns npos.
      line.replace(line.find('#'), 1, 1, get_special_character(1));
      for (std::size_t i = 0; i < SF_PAGE2.size(); ++i) {
        if (put_text(20, i == 14 ? std::string_view(line) : SF_PAGE2[i].empty() ? " " : SF_PAGE2[i]) != 0)
          break;
      }
    }
    return 1;
  }
  if (announce != 0) put_text(2, "Split file (SF)");
  write_tool_title("SF (Split file)");
  std::string in_name;
  int input = 0;
  if (get_tool_input("*Enter input file:", in_name, input) != 0) return 1;
  Splitter s;
  s.announce = announce;
  s.automatic = keyword_given("AUT", 3) != 0;
  s.escape = keyword_given("NOC", 3) == 0;
  // HTML is tested before SLIDE and wins if both are given. Slide mode implies HTML and automatic
  // names, makes no table of contents, and raises the default limit to 50 files; MAXFILES can
  // still change that below.
  if (keyword_given("HTM", 3) != 0) {
    s.html = true;
    s.toc = keyword_given("NOT", 3) == 0;
  } else if (keyword_given("SLI", 3) != 0) {
    s.slide = s.html = s.automatic = true;
    s.max_files = 50;
    s.digits = 3;
  }
  const ToolFileTable& t = tool_file_table;
  // The order of these tests decides when several criteria are given: EACH, slide, AT, PAGE, the
  // column values of the input file, and last the questions. SLIDE with EACH thus makes slide
  // pages of a fixed number of lines.
  if (keyword_given("EAC", 3) != 0 || named_value_given(letter_slot('E')) != 0) {
    s.criterion = Criterion::each;
    if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 2, 500, 1, 0, "Each=nlin", s.lines_per_file) != 0)
      return 1;
  } else if (s.slide) {
    s.criterion = Criterion::slide;
  } else if (keyword_given("AT", 2) != 0) {
    s.criterion = Criterion::at;
    std::string text(option_table.quoted_text.trimmed());
    // Without a quoted string AT looks for the current tag character, so search is not empty and
    // cannot match every record.
    s.search = text.empty() ? std::string(1, get_special_character(1)) : text;
    if (get_int_option(letter_slot('C'), OPTION_DEFAULT, 1, 1, 1, TOOL_RECORD_LENGTH, "Column=num",
                       s.column) != 0)
      return 1;
    s.any = keyword_given("ANY", 3) != 0;
    s.fnam = keyword_given("FNA", 3) != 0;
  } else if (keyword_given("PAG", 3) != 0) {
    s.criterion = Criterion::page;
  } else if (t.spec_given[0] != 0 || t.spec_given[1] != 0) {
    // These are the values given in brackets after the input name. Either may be missing and then
    // counts as 1; both are range-checked next.
    s.position = t.spec_given[0] != 0 ? t.spec_value[0] : 1;
    s.width = t.spec_given[1] != 0 ? t.spec_value[1] : 1;
    if (check_int_range(s.position, static_cast<float>(s.position), 1, TOOL_RECORD_LENGTH, "position") != 0 ||
        check_int_range(s.width, static_cast<float>(s.width), 1, TOOL_RECORD_LENGTH, "width") != 0)
      return 1;
  } else {
    if (ask_field_value("*Position?:", "Enter starting position on input record indicating the",
                        "character position of the split criterion field on each line", "position",
                        s.position) != 0 ||
        ask_field_value("*Width?:", " Enter field width of the split criterion field.", "", "width",
                        s.width) != 0)
      return 1;
  }
  // The field is cut at the end of the record. With 264 columns, position 260 and width 10 leave
  // min(10, 264 - 260 + 1) = 5.
  if (s.criterion == Criterion::field) s.width = std::min(s.width, TOOL_RECORD_LENGTH - s.position + 1);
  if (named_value_given(letter_slot('M')) != 0 &&
      check_int_range(s.max_files, named_value(letter_slot('M')), 1, 1000, "Maxfiles") != 0)
    return 1;
  s.root = base_name(in_name);
  return split_input(s, input, result);
}

namespace {

// Switches set by ":" lines of the script. They last until changed, so one set in the header or in
// a slide also holds for the slides after it.
struct SlideSwitches {
  bool convert = true;
  bool preformatted = true;
};

void parse_slide_switch(std::string_view name, SlideSwitches& sw) {
  std::string n = upper_copy(name);
  // Names are compared on exactly four characters, which is why "PRE " ends in a blank and
  // NOCONVERT is matched as "NOCO". An unknown name is reported and changes nothing.
  n.resize(4, ' ');
  if (n == "CONV") {
    sw.convert = true;
  } else if (n == "NOCO") {
    sw.convert = false;
  } else if (n == "PRE ") {
    sw.preformatted = true;
  } else if (n == "/PRE") {
    sw.preformatted = false;
  } else {
    put_text(2, "Unknown :" + fixed_columns(name, 4) + " Switch");
  }
}

// Columns from..to (from 1) of the 264-character record.
std::string_view columns(std::string_view record, std::size_t from, std::size_t to) {
  return column_range(record, from, to);
}

}  // namespace

// Works in two passes over one input stream: the header is read up to the first tag line, then the
// slides are made one by one. Each stage hands over by leaving a tag line in the record buffer.
// Returns 1 for help, failure or a bad header, 0 once the input is used up.
int tool_sm(int& help, int& announce, int& result) {
  if (help != 0) {
    write_tool_help(SM_HELP);
    return 1;
  }
  if (announce != 0) put_text(2, " Slide Maker(SM)");
  write_tool_title("SF (Slide maker)");
  std::string in_name;
  int input = 0;
  if (get_tool_input("*Enter input file:", in_name, input) != 0) return 1;
  std::string base = base_name(in_name);
  int limit = session_settings.screen[SCR_NAME_LENGTH];
  std::string root = base;
  if (static_cast<int>(character_count(base)) > limit - 2) {
    // Only the slide names use the shortened root; the table of contents below is named from the
    // full base. At least one character is kept.
    root = base.substr(0, character_prefix_length(base, static_cast<std::size_t>(std::max(1, limit - 3))));
    put_text(2, ">>> Warning: File name root truncated to " + root);
  }
  SlideSwitches sw;
  // The option sets the starting value; a CONV or NOCO line in the script can still change it.
  sw.convert = keyword_given("NOC", 3) == 0;
  bool toc = false;
  const char tag = get_special_character(1);
  const std::string& record = tool_records.input;
  // The header section.
  for (;;) {
    int status = read_tool_record(input);
    if (status == 2) return 1;
    if (status == 1) {
      write_message(0, " Input file does not contain any slide tag.");
      return 1;
    }
    char c = record[0];
    if (c == '!') continue;
    if (c == ':') {
      parse_slide_switch(columns(record, 2, 5), sw);
      continue;
    }
    if (c == '.') {
      if (upper_copy(columns(record, 2, 5)) == "TOC ") toc = true;
      continue;
    }
    if (c == tag) break;
    write_message(0, " Header section contains invalid lines.");
    return 1;
  }
  int toc_slot = 0;
  int toc_unit = 0;
  int status = 0;
  auto failed = [&](std::string_view what) {
    write_file_error(status, what);
    return 1;
  };
  // The file can be opened only now, because the TOC line may stand anywhere in the header.
  if (toc) {
    std::string toc_name = base + ".html";
    if (open_new_file(toc_name, toc_slot, toc_unit) != 0) return 1;
    std::string title = "TOC for file " + toc_name;
    if (write_html_page(1, 0, toc_unit, title, "", status) != 0 ||
        write_html_page(3, 1, toc_unit, title, "H1", status) != 0)
      return failed("outfile (SMaker)");
  }
  int slides = 0;
  bool ended = false;
  while (!ended) {
    // A slide begins at the tag line in the record buffer.
    slides += 1;
    std::string name = numbered_name(root, slides, 3) + ".html";
    if (announce != 0) {
      put_text(-1, "Next file is:");
      put_text(1, name);
    }
    int unit = 0;
    if (open_new_file(name, result, unit) != 0) return 1;
    // The heading is the tag line from column 2 on. It must be written before the next read, since
    // record refers to the shared input buffer.
    if (write_slide_head(unit, name, trimmed(columns(record, 2, TOOL_RECORD_LENGTH)), "outfile (SMaker)",
                         false) != 0)
      return 1;
    std::int64_t lines = 0;
    bool pre_open = false;
    for (;;) {
      status = read_tool_record(input);
      if (status == 2) return 1;
      if (status == 1) {
        ended = true;
        break;
      }
      char c = record[0];
      // The tag line stays in the buffer, and the outer loop takes it as the start of the next
      // slide.
      if (c == tag) break;
      if (c == '!') continue;
      if (c == ':') {
        parse_slide_switch(columns(record, 2, 5), sw);
        continue;
      }
      if (c == '.') {
        // The picture's name is taken from columns 6 to 105 and escaped. Pictures do not count as
        // lines, so one placed before the first text line stands outside the PRE block. Other "."
        // lines are dropped.
        if (upper_copy(columns(record, 2, 5)) == "PICT") {
          std::string line = "<img src=\"" + escape_html(trimmed(columns(record, 6, 105))) + "\">";
          if (write_line(unit, line, "outfile (SMaker)") != 0) return 1;
        }
        continue;
      }
      // The block is opened by the first text line, so a switch between the tag and that line
      // still counts. A later one affects the following slides only.
      if (lines == 0 && sw.preformatted) {
        if (write_line(unit, "<PRE class=\"normal\">", "outfile (SMaker)") != 0) return 1;
        // Kept apart from the switch, which may change inside the slide: the closing tag must
        // depend on whether the block was really opened.
        pre_open = true;
      }
      lines += 1;
      // The switch is looked at for each line, so CONV and NOCO take effect from the next text
      // line on.
      std::string text = sw.convert ? escape_html_line(trimmed(record)) : std::string(trimmed(record));
      if (write_line(unit, text, "outfile (SMaker)") != 0) return 1;
    }
    if (announce != 0) {
      put_int(0, 1, slides, 1, "Split #");
      put_text(0, ". File=" + name);
      put_int(0, 8, lines, 1, ", ");
      put_text(1, "records.");
    }
    if (toc && write_html_page(4, 0, toc_unit, name, name, status) != 0) return failed("outfile (SMaker)");
    if (pre_open && write_line(unit, "</PRE>", "outfile (SMaker)") != 0) return 1;
    if (write_line(unit, "</BODY>", "outfile (SMaker)") != 0 ||
        write_line(unit, "</HTML>", "outfile (SMaker)") != 0)
      return 1;
    int slot = result;
    // Cleared before the close, so result does not refer to a finished slide; open_new_file sets
    // it again for the next one.
    result = 0;
    close_file_slot(slot);
  }
  put_int(1, 1, slides, 1, "Files generated :");
  if (toc) {
    if (write_html_page(2, 0, toc_unit, "", "", status) != 0) return failed("outfile (SMaker)");
    // Closed after the last slide has added its link and the page end is written. The file is
    // staged, so it has to reach this close to be complete.
    close_file_slot(toc_slot);
  }
  return 0;
}

}  // namespace kav
