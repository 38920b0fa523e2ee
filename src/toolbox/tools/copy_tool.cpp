// CP copies a file record by record: it drops blank or short records, changes case, left-aligns,
// selects records by a filter (sending the others to a split file), and inserts a record number,
// the input file's name or a fixed string before each record copied.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/work_area.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/record_filters.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Most strings taken from a WITH file; what follows is ignored with a message and is not an error.
constexpr std::size_t MAX_SEARCH_STRINGS = 3000;
// Compared with the trimmed length, so trailing blanks do not count against it.
constexpr std::size_t SEARCH_STRING_LENGTH = 60;
// Widest insert in columns. It bounds INSLEN and a quoted string, and the truncation warning in
// tool_cp names the same 20.
constexpr int INSERT_LENGTH = 20;

constexpr std::array<std::string_view, 18> CP_PAGE1{
    "",
    " Syntax:  CP",
    "          CP in out [out1] ",
    " Fspec:   in(c1,c2,r1,r2) out out1",
    " Purpose: Copy a file",
    " Options: (c1,c2,r1,r2) (in pipelines only)",
    "   Common options:",
    "     REJECT            Reject blank lines",
    "     REJECT=sh         Reject lines shorter than sh",
    "     UPCAS | LOWCAS    Convert to upper/lower case",
    "     LEFTALIGN         Left align copied lines",
    "",
    "   Conditional copy of lines (details below)",
    "     IF <filter>       Copy lines containing a specific string",
    "     WITH \"sfile\"<opt> Match strings from a file",
    "",
    "      SPLIT            Copy records not selected to out1",
    "                       (option common to IF and WITH)",
};
constexpr std::array<std::string_view, 18> CP_PAGE2{
    " [DELETE] IF [NOT] <filter>",
    " <filter>",
    "   EACH=nth        Copy every nth record",
    "   \"s\" [NOWILD] [Col=pos] if record contains \"s\", starting",
    "                  in col 1 (or COL=pos). \"s\" may contain",
    "                  wildcards, unless NOWILD is present.",
    "   GT \"s\" [Col=p]  if string is greater than \"s\"",
    "   LT \"s\" [Col=p]  if string is smaller than \"s\"",
    "   SOMEWHERE \"s\"   if record contains somewhere \"s\"",
    "",
    " [DELETE] WITH \"sfile\" Copy only lines containing one of the",
    "     strings found in sfile (default name CPSTRINGS). Each",
    "     line in sfile is a search string (up to 60c long).",
    "   Options:",
    "     MATCH  Match case exactly (default: disregard case)",
    "     ONCE   Copy only first occurrence of a string.",
    "     DELETE Delete lines with string, keep the others.",
};
constexpr std::array<std::string_view, 13> CP_PAGE3{
    " INSERT    Insert a string on each output line",
    "   Options:",
    "      NUMBER [INSLEN=l] Line numbers, inslen (default 5)",
    "         indicates the length.",
    "      FNAM [INSLEN=l] [QUOTE] insert the input file name.",
    "         If INSLEN= is used only the first INSLEN characters",
    "         of the file name will be used.",
    "         QUOTE: inserted string is quoted, and followed by",
    "          the system item delimiter (see SET SEPAR/QUOTE)",
    "          (useful with delimited data)",
    "      \"string\" [QUOTE] inserts \"string\" including the trailing",
    "          blanks (up to 20chars). QUOTE has the same meaning as",
    "          with the previous option.",
};

// Reads the search strings of the string file name into the filter. 0 or 1.
int read_search_strings(RecordFilter& filter, bool upper) {
  std::string name = "CPSTRINGS";
  get_session_name(3, 0, "string file", name, 60);
  if (!file_exists(system_file_path(name))) {
    write_message(37, "Cannot find string file \"" + name + "\".");
    return 1;
  }
  int slot = 0;
  int unit = 0;
  if (allocate_file_slot(slot, unit) != 0) return 1;
  int iostat = 0;
  // From here on each way out must give the slot back: a failed open closes it at once, and the
  // read loop ends in the one close below.
  if (open_file_checked(unit, name, 5, 1, iostat) != 0) {
    close_file_slot(slot);
    write_file_error(iostat, "string file");
    return 1;
  }
  std::string line;
  int status = 0;
  // The status differs from that of read_tool_record: a positive value is an error and the end of
  // the file has to be negative. Leaving by break keeps it at 0, so a file with too many strings
  // still counts as read.
  while ((status = read_tool_line(unit, line)) == 0) {
    std::size_t n = trimmed_length(line);
    if (n == 0) {
      put_text(2, ">>> Blank search strings skipped.");
      continue;
    }
    if (n > SEARCH_STRING_LENGTH) {
      put_int(0, 8, static_cast<std::int64_t>(SEARCH_STRING_LENGTH), 1, "Search string truncated to ");
      put_text(2, " characters.");
      put_text(2, line);
      // The cut can leave blanks at the new end, so the length is taken again: 50 characters, 20
      // blanks and more text shrink to 50. A line whose first 60 positions are blank leaves
      // nothing to search for and is skipped.
      n = trimmed_length(std::string_view(line).substr(0, SEARCH_STRING_LENGTH));
      if (n == 0) continue;
    }
    if (filter.strings.size() >= MAX_SEARCH_STRINGS) {
      put_text(2, ">>> Too many strings. Excess ignored.");
      break;
    }
    std::string text = line.substr(0, n);
    // The strings are raised here and the records in the copy loop, so both sides of the
    // comparison are in upper case.
    if (upper) text = upper_copy(text);
    filter.strings.push_back(std::move(text));
  }
  close_file_slot(slot);
  if (status > 0) return 1;
  // One cleared mark per string. It is sized after the last push_back so that the indices of used
  // and strings agree.
  filter.used.assign(filter.strings.size(), 0);
  put_int(2, 8, static_cast<std::int64_t>(filter.strings.size()), -1, "Strings read");
  return 0;
}

// The record number in exactly width digits, asterisks when it does not fit.
std::string record_number_text(std::int64_t n, int width) {
  // With width 5, 42 gives 00042 and 123456 gives *****, so the text after the number keeps its
  // column.
  std::string digits = std::to_string(n);
  auto w = static_cast<std::size_t>(width);
  if (digits.size() > w) return std::string(w, '*');
  return std::string(w - digits.size(), '0') + digits;
}

}  // namespace

// Settles filter, insert, files and the remaining options first and then copies in a single pass,
// so a refused option stops the tool before a record is read. Returns 0 after the copy and 1 on a
// refusal or error; help returns the answer of write_help_pages.
int tool_cp(int& help, int& announce, int& result, int& pipe) {
  if (help != 0) {
    const std::array<std::span<const std::string_view>, 3> pages{CP_PAGE1, CP_PAGE2, CP_PAGE3};
    return write_help_pages(pages);
  }
  if (announce != 0) put_text(2, " CP (CopyFile)");
  write_tool_title("CP (CopyFile)");
  bool remove_selected = keyword_given("DEL", 3) != 0;
  RecordFilter filter;
  bool with_upper = false;
  // WITH, IF and a bare EACH= are tried in this order, and the first one found decides the filter.
  if (keyword_given("WIT", 3) != 0) {
    filter.mode = 3;
    with_upper = keyword_given("MAT", 3) == 0;
    filter.once = keyword_given("ONC", 3) != 0;
    if (read_search_strings(filter, with_upper) != 0) return 1;
  } else if (keyword_given("IF", 2) != 0) {
    filter.negate = keyword_given("NOT", 3) != 0;
    const FilterTexts texts{"Enter the string to be searched for.",
                            "Empty string. Use \"s\" command option if intended.", "ColPosition="};
    if (read_string_filter(filter, texts) != 0) return 1;
  } else if (named_value_given(letter_slot('E')) != 0) {
    if (set_each_filter(filter, named_value(letter_slot('E')), "EACH=nth") != 0) return 1;
  }
  // DELETE merely inverts the answer of a filter, so without one it has nothing to act on.
  if (remove_selected && filter.mode == 0) {
    write_message(5, "DELETE requires an option.");
    return 1;
  }
  int insert_mode = 0;
  int insert_length = 0;
  std::string insert_text;
  bool quote = false;
  if (keyword_given("IN", 2) != 0) {
    if (keyword_given("NUM", 3) != 0) {
      insert_mode = 1;
      if (get_int_option(letter_slot('I'), OPTION_DEFAULT, 1, 5, 1, INSERT_LENGTH, "inlen=", insert_length) !=
          0)
        return 1;
    } else if (keyword_given("FNA", 3) != 0) {
      insert_mode = 2;
    } else {
      if (option_table.quoted_count <= 0) {
        write_message(4, "INSERT requires an option.");
        return 1;
      }
      // A string filter and a string insert would both need the one quoted text of the command.
      if (filter.mode == 1) {
        write_message(5, "Incompatible options: String inserting and searching.");
        return 1;
      }
      insert_mode = 3;
      // Up to 60 bytes are taken because a character may need several; the limit of 20 is then
      // applied in characters. Blanks at the end remain part of the insert.
      insert_text = std::string(option_table.quoted_text.view().substr(
          0, static_cast<std::size_t>(std::min(option_table.quoted_count, 60))));
      // The insert's length is its columns: characters.
      if (character_count(insert_text) > INSERT_LENGTH) {
        put_text(2, "Warn: String truncated to 20c");
        insert_text = fixed_columns(insert_text, INSERT_LENGTH);
      }
      insert_length = static_cast<int>(character_count(insert_text));
    }
    quote = keyword_given("QUO", 3) != 0;
  }
  char quote_char = get_special_character(9);
  char delimiter = get_special_character(10);
  int present = 0;
  int iostat = 0;
  std::string in_name;
  int input = 0;
  if (get_tool_input("*Enter input file:", in_name, input) != 0) return 1;
  if (pipe != 0) set_file_slot_limits(input);
  // This insert has to wait until the input file is known. The name data/list.txt gives list.txt,
  // hence a default length of 8; the clamp keeps the default within 1 to 20 for an empty or long
  // name.
  if (insert_mode == 2) {
    std::size_t slash = in_name.find_last_of("/\\");
    insert_text = slash == std::string::npos ? in_name : in_name.substr(slash + 1);
    int fallback = std::clamp(static_cast<int>(character_count(insert_text)), 1, INSERT_LENGTH);
    if (get_int_option(letter_slot('I'), OPTION_DEFAULT, 1, fallback, 1, INSERT_LENGTH,
                       "inlen=", insert_length) != 0)
      return 1;
    insert_text = fixed_columns(insert_text, static_cast<std::size_t>(INSERT_LENGTH));
  }
  std::string out_name;
  if (get_tool_file_name(1, 0, 0, 1, "*Enter output file:", present, out_name, result, -1, 1, iostat) != 0)
    return 1;
  bool split = keyword_given("SPL", 3) != 0;
  int split_slot = 0;
  std::string split_name;
  // The && asks for the split file only when SPLIT is given.
  if (split && get_tool_file_name(0, 0, 0, 1, "*Split file name :?", present, split_name, split_slot, -1, 1,
                                  iostat) != 0)
    return 1;
  int minimum = 0;
  // Plain REJECT sets the minimum to 1, which drops just blank records. REJECT=10 drops a record
  // of 9 characters and keeps one of 10; a minimum of 0 switches the test off.
  if (keyword_given("REJ", 3) != 0) {
    minimum = 1;
  } else if (get_int_option(letter_slot('R'), OPTION_UNCHANGED, 1, 0, 1, TOOL_RECORD_LENGTH,
                            "REJECT=ShorterThan", minimum) != 0) {
    return 1;
  }
  bool left_align = keyword_given("LEF", 3) != 0;
  // Upper case wins when both case options are given. WITH without MATCH selects it as well, to
  // suit the raised search strings.
  int case_mode = with_upper || keyword_given("UP", 2) != 0 ? 1 : keyword_given("LOW", 3) != 0 ? 2 : 0;

  std::int64_t read = 0, copied = 0, rejected = 0, removed = 0;
  // An alias, not a copy: case change and alignment work directly in the buffer that the next read
  // refills.
  std::string& record = tool_records.input;
  std::string line;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    read += 1;
    if (case_mode == 1) {
      for (char& c : record) c = upper_char(c);
    } else if (case_mode == 2) {
      for (char& c : record) c = to_lower_char(c);
    }
    // Comes before the length test, so leading blanks no longer count there: five blanks and abc
    // measure 8 as read but 3 after alignment.
    if (left_align) record = justify_text(3, record, TOOL_RECORD_LENGTH);
    if (minimum > 0 && static_cast<int>(trimmed_length(record)) < minimum) {
      removed += 1;
      continue;
    }
    if (filter.mode != 0) {
      // read is the input record number and also counts the records dropped as too short above.
      bool selected = record_selected(filter, record, read);
      // NOT is applied here for mode 1, and DELETE then inverts the result. With both given they
      // cancel out, and a record that record_selected accepts is copied.
      if (filter.mode == 1 && filter.negate) selected = !selected;
      if (remove_selected) selected = !selected;
      if (!selected) {
        // Counted with or without SPLIT, so this is also the number of records on the split file.
        // Records that are too short were dropped earlier and do not go there.
        rejected += 1;
        if (split) {
          tool_records.output = record;
          if (write_tool_record(split_slot) != 0) return 1;
        }
        continue;
      }
    }
    if (insert_mode == 0) {
      tool_records.output = record;
    } else {
      // The number is that of the input record, so dropped records leave gaps: if the third is
      // rejected, 00002 is followed by 00004.
      std::string text = insert_mode == 1
                             ? record_number_text(read, insert_length)
                             : fixed_columns(insert_text, static_cast<std::size_t>(insert_length));
      line.clear();
      // With " as quote character and a comma as delimiter, the insert 00001 becomes "00001", in
      // front of the record.
      if (quote) {
        line += quote_char;
        line += text;
        line += quote_char;
        line += delimiter;
      } else {
        line += text;
      }
      line += record;
      set_output_record(line);
    }
    if (write_tool_record(result) != 0) return 1;
    copied += 1;
  }
  // The counts are stored even when announce is 0 and nothing is shown. Their sum is the number of
  // records read.
  work_area.result_ints[1] = static_cast<std::int32_t>(copied);
  work_area.result_ints[2] = static_cast<std::int32_t>(rejected);
  work_area.result_ints[3] = static_cast<std::int32_t>(removed);
  if (announce == 0) return 0;
  put_int(0, 8, copied, -1, "records copied. ");
  if (removed > 0)
    put_int(0, 8, removed, -1, minimum == 1 ? "blank records removed." : "short records removed.");
  // With SPLIT the rejected records are reported on a line of their own, with the file's name.
  if (!split && rejected > 0) put_int(0, 8, rejected, -1, "records rejected.");
  emit_line(2);
  if (split) {
    put_text(0, " ");
    put_int(0, 8, rejected, 0, "");
    put_text(2, " Records on split file " + split_name);
  }
  return 0;
}

}  // namespace kav
