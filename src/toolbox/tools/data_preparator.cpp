// DP: CHECK makes sure every record holds NITEM numbers separated by blanks or commas, lets the
// user repair the faulty ones and writes them column-aligned or comma-delimited; REPLACE makes
// each run of blanks one blank or one separator.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/help_display.h"
#include "kernel/line_correction.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/text.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 12> DP_HELP_1{
    " Syntax:    DP",
    "            DP in out",
    " Fspecs:   in(c1,c2,r1,r2)",
    " Purpose:  Assist in data preparation: Often a file",
    "           needs some preprocessing or clean up before it can be ",
    "           processed as data (e.g. messy tables, output from OCR",
    "           packages etc etc).",
    "",
    "    REPLACE BLANKS consecutive blancs are replaced by a",
    "           single blank or a separator.",
    "           SEPARATOR use the default separator to separate items",
    "              see SET SEPARATOR for more details.",
};
constexpr std::array<std::string_view, 13> DP_HELP_2{
    "    CHECK  Checks each input record for the presence of nitem",
    "           numbers. Only (space or comma-delimited) numbers are",
    "           acceptable. Blank lines are skipped. Records in error are",
    "           corrected interactively. Output is column aligned.",
    "           NITEM=i Number of items per line (required).",
    "           WIDTH=w item field width (output) (required with",
    "                   default aligned output)",
    "           NOALIGN Produce comma-delimited output, instead of",
    "                   column aligned output.",
    "           REMOVE  everything from a record until a numerical",
    "                   character is found.",
    "           REMOVE \"charlist\" remove all characers in charlist",
    "                    from input record before processing.",
};
constexpr std::array<std::string_view, 10> REPAIR_HELP{
    " The current record contains an invalid (non-numerical) item.",
    " Select an action from the following commands:",
    "",
    "  S[kip]  Skip this record. Go to next.",
    "  C[orr]  Enter correction mode using CLED. Note that the full",
    "          record is reanalyzed after correction.",
    "  H or ?  This information.",
    "  O[rig]  Show original (unmodified) record.",
    "  I[nfo]  Information on current record.",
    "  Q       Quit (=abort processing input file)",
};

// Stops at the first nonzero answer of put_text and returns 1, so that tool_dp can drop the rest
// of its help.
int write_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines)
    if (put_text(20, line.empty() ? std::string_view(" ") : line) != 0) return 1;
  return 0;
}

// Options and counters of one CHECK run. check_options sets the options and run_check raises the
// counters; at a normal end, read minus copied minus blank is the number of records skipped in the
// repair dialogue.
struct Check {
  int nitem = 1;
  // Field width of aligned output; NOALIGN leaves it at 1 and does not use it.
  int width = 1;
  bool align = true;
  // 0 leaves the record alone, 1 drops what stands before the first numeric character, 2 blanks
  // the characters listed in the next field.
  int remove = 0;
  std::string characters;
  std::int64_t read = 0, copied = 0, blank = 0;
};

// Outcome of one analysis: 0 the record is complete, else the repair code (1 too many items,
// 3 an invalid item, 4 not enough items), -1 to end the tool.
struct Analysis {
  // Code 2, no numeric character at all, is set by run_check and not by analyse, but shares the
  // repair dialogue.
  int code = 0;
  // Includes an item that failed the numeric test, but not one found beyond the expected number.
  int items = 0;
  // Column, counted from 1, where next_item goes on; after an item it is one past the item's end.
  int position = 1;
  std::string item;
};

bool all_numeric(std::string_view item) {
  // Each character is judged alone, so their order is not examined. An empty item would pass, so
  // analyse has to deal with length 0 first.
  return std::all_of(item.begin(), item.end(), [](char c) { return starts_number(c); });
}

// Builds the output line anew on each call, so it can be repeated after a correction. The line
// reaches tool_records.output just for code 0; with another code that record stays blank.
Analysis analyse(const Check& c, const std::string& work) {
  Analysis a;
  tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
  std::string out(TOOL_RECORD_LENGTH, ' ');
  std::size_t out_length = 0;
  int length = static_cast<int>(trimmed_length(work));
  for (;;) {
    int item_length = 0;
    int point = 0;
    std::string item;
    next_item(work, length, a.position, item, item_length, point);
    a.item = item;
    // Also keeps the aligned start below from going negative: the part before the point is no
    // longer than the item, and so no wider than one field.
    if (c.align && item_length > c.width) {
      write_message(0, "Insufficient width for item.");
      a.code = -1;
      return a;
    }
    // No item is left: the record is complete if the count is exact, otherwise it has too few.
    if (item_length == 0) {
      a.code = a.items == c.nitem ? 0 : 4;
      break;
    }
    // Tested before the item is counted or checked, so a surplus item is reported as too many even
    // if it is not numeric.
    if (a.items == c.nitem) {
      a.code = 1;
      break;
    }
    a.items += 1;
    // An item is judged by its characters only: a long all-digit item is numeric and is placed
    // whole (the output record's room is checked below).
    if (!all_numeric(item)) {
      a.code = 3;
      break;
    }
    std::size_t start = 0;
    // Delimited output puts the comma right after the text so far and the item behind it: 12 and
    // then 7 give 12,7 with the 7 at index 3.
    if (!c.align) {
      start = out_length == 0 ? 0 : out_length + 1;
      if (out_length != 0) out[out_length] = ',';
    } else {
      // Aligns on the decimal point: the digits before it end in column items times width and the
      // fraction runs on behind. With width 8 a first item 12.5 starts at index 6, its point in
      // column 9; a whole number 7 starts at index 7, in column 8.
      int before = point > 0 ? point : item_length;
      start = static_cast<std::size_t>(a.items * c.width - before);
    }
    // Needed for aligned output too, as a fraction reaches past its field: with NITEM=33 and
    // WIDTH=8 a last item 1.5 starts at index 263 and would end at 266.
    if (start + item.size() > TOOL_RECORD_LENGTH) {
      // The output record holds 264 characters: nothing is cut off.
      write_message(0, "Insufficient width for item.");
      a.code = -1;
      return a;
    }
    out.replace(start, item.size(), item);
    out_length = std::max(out_length, start + item.size());
  }
  if (a.code == 0) tool_records.output = out;
  return a;
}

// text with each character of list (a blank aside) made a blank: a character of more bytes is
// one blank, as it is one column.
std::string blanked_characters(std::string_view text, std::string_view list) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Both loops step by whole characters, so a listed character cannot match a part of another
    // one's bytes. With $ in the list, 1$2 becomes 1 2 and splits into two items.
    const std::string_view ch = text.substr(i, character_length(text, i));
    i += ch.size();
    bool listed = false;
    for (std::size_t k = 0; k < list.size() && !listed;) {
      const std::string_view x = list.substr(k, character_length(list, k));
      k += x.size();
      listed = x != " " && x == ch;
    }
    if (listed)
      out += ' ';
    else
      out += ch;
  }
  return out;
}

// The corrected work record from the line-correction editor; 1 when cancelled. The columns are
// characters; a part edited keeps all its bytes, also where its characters take more than 80.
int correct_record(std::string& work) {
  std::string answer;
  auto edit = [&answer](std::string& part) {
    return line_correction_edit(part, answer, std::max<std::size_t>(80, part.size()), 80);
  };
  // Up to 79 characters are edited in one go, more in two parts. work is assigned after the last
  // edit has succeeded, so a cancelled edit leaves it as it was.
  if (character_count(trimmed(work)) < 80) {
    std::string line(trimmed(column_range(work, 1, 80)));
    if (edit(line) != 0) return 1;
    work = line;
  } else {
    put_text(2, "Edit columns 1-79...");
    std::string first(column_range(work, 1, 79));
    if (edit(first) != 0) return 1;
    put_text(2, "Edit columns 80-132...");
    std::string second(trimmed(column_range(work, 80, 132)));
    if (edit(second) != 0) return 1;
    // Fixing the first part at 79 columns keeps the second one at column 80 even if the user
    // shortened the first; 79 and 53 make 132.
    work = fixed_columns(first, 79) + fixed_columns(second, 53);
  }
  // Restores the full length that run_check gave the work record.
  work = fixed_columns(work, TOOL_RECORD_LENGTH);
  return 0;
}

// The repair dialogue: 0 with skip set or clear (analyse the corrected record again), 1 to quit.
int repair_record(int code, const Check& c, const Analysis& a, std::string& work, bool& skip) {
  // Indexed by the repair code, so the order of the texts must follow the codes 1 to 4; entry 0
  // only fills the place of a complete record.
  static constexpr std::array<std::string_view, 5> TEXTS{
      "", ". Too many items in current record:", ". Record does not contain any numerical character:",
      ". Invalid non-numeric character found:", ". Not enough items in current record:"};
  skip = false;
  put_int(0, 6, c.read, 1, "Record#");
  put_text(2, TEXTS[static_cast<std::size_t>(code)]);
  put_trimmed_text(2, work);
  if (code == 3) put_text(2, "  Offending item :" + a.item);
  // The display commands return to the prompt; a correction, a skip, a quit or a failed prompt
  // leaves the loop.
  for (;;) {
    std::string answer;
    if (prompt_input("*C[orrect]*, S[kip] or ?", answer, 80) != 0) {
      put_text(2, " >>> Cancelled.");
      return 1;
    }
    char letter = answer.empty() ? ' ' : upper_char(answer[0]);
    switch (letter) {
      // An empty answer counts as C, the choice the prompt sets between asterisks.
      case ' ':
      case 'C':
        if (correct_record(work) != 0) {
          put_text(2, " >>> Cancelled.");
          return 1;
        }
        // Such a record is skipped without raising the count of blank records.
        if (trimmed_length(work) == 0) {
          put_text(2, "Corrected to blank line. Skipped.");
          skip = true;
        }
        return 0;
      case 'S':
        skip = true;
        return 0;
      case 'O':
        // Still the record as read, since removal and correction change work alone.
        put_trimmed_text(2, tool_records.input);
        break;
      case 'I':
        put_trimmed_text(2, "Original record:" + tool_records.input);
        put_trimmed_text(2, "Current record:" + work);
        put_int(0, 6, c.read, 1, "Current record#=");
        put_int(0, 8, a.items, 1, " item#=");
        put_int(0, 8, c.nitem, 1, " of ");
        put_text(2, " expected items.");
        put_int(2, 8, a.position, 1, "Current item ends in col#");
        break;
      case 'Q':
        put_text(2, " >>> Cancelled.");
        return 1;
      case '?':
      case 'H':
        write_lines(REPAIR_HELP);
        break;
      default:
        put_text(2, "Bad command. Try ? for help.");
        break;
    }
  }
}

// The CHECK options, asked before the files so that a refused value leaves no file behind.
int check_options(Check& c) {
  if (keyword_given("NOA", 3) != 0) c.align = false;
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, TOOL_RECORD_LENGTH,
                     "Number of numeric items=", c.nitem) != 0)
    return 1;
  if (c.align) {
    if (get_int_option(letter_slot('W'), OPTION_REQUIRED, 1, 0, 1, TOOL_RECORD_LENGTH,
                       "Width=align_columns=", c.width) != 0)
      return 1;
    // The ranges above limit both factors to 264, so the product is at most 69696 and fits an int.
    // NITEM=33 with WIDTH=8 gives exactly 264 and passes.
    if (c.nitem * c.width > TOOL_RECORD_LENGTH) {
      write_message(5, "NITEM x WIDTH exceeds the record length 264");
      return 1;
    }
  }
  if (keyword_given("REM", 3) != 0) {
    c.characters =
        option_table.quoted_count != 0 ? std::string(trimmed(option_table.quoted_text.view())) : "";
    // REMOVE with no list, or a list of blanks, means cutting up to the first numeric character.
    c.remove = c.characters.empty() ? 1 : 2;
  }
  return 0;
}

// Returns 0 at the end of the input and 1 on a read or write error, a lack of width or a quit. The
// totals appear just for the normal end.
int run_check(Check& c, int in_slot, int out_slot) {
  for (;;) {
    int status = read_tool_record(in_slot);
    if (status == 1) break;
    if (status != 0) return 1;
    c.read += 1;
    if (trimmed_length(tool_records.input) == 0) {
      c.blank += 1;
      continue;
    }
    // The work record holds the record's TOOL_RECORD_LENGTH columns, a character each.
    std::string work = fixed_columns(tool_records.input, TOOL_RECORD_LENGTH);
    bool skip = false;
    int code = 0;
    if (c.remove == 1) {
      // For abc 12 7 the search stops at the 1 if no earlier character can start a number, and the
      // record becomes 12 7, filled up with blanks again.
      auto found = std::find_if(work.begin(), work.end(), [](char ch) { return starts_number(ch); });
      if (found == work.end()) {
        put_text(2, "No numeric character found.");
        code = 2;
      } else {
        work = fixed_columns(std::string(found, work.end()), TOOL_RECORD_LENGTH);
      }
    } else if (c.remove == 2) {
      // Blanking can empty the record; it then counts as blank, like one that was read so.
      work = blanked_characters(work, c.characters);
      if (trimmed_length(work) == 0) {
        c.blank += 1;
        continue;
      }
    }
    // There is nothing to analyse yet, so the user decides first; the empty Analysis makes the
    // dialogue report item 0. A corrected record goes to analyse as typed, without another REMOVE.
    if (code == 2) {
      Analysis none;
      if (repair_record(2, c, none, work, skip) != 0) return 1;
    }
    // A correction may bring a new error, so the record is analysed again until it is written,
    // skipped or the user quits.
    while (!skip) {
      Analysis a = analyse(c, work);
      if (a.code < 0) {
        // The tool ends here, yet the records written so far stay in the output.
        keep_output_on_stop(out_slot);
        return 1;
      }
      if (a.code == 0) {
        // analyse has left the finished line in tool_records.output, so it can be written
        // directly.
        if (write_tool_record(out_slot) != 0) return 1;
        c.copied += 1;
        break;
      }
      // A quit returns 1 without the keep_output_on_stop call made for a lack of width.
      if (repair_record(a.code, c, a, work, skip) != 0) return 1;
    }
  }
  put_int(2, 6, c.read, 1, "Input:  Records read  =");
  put_int(0, 6, c.copied, 1, "Output: Records copied=");
  put_int(2, 6, c.blank, 1, " blank records removed=");
  return 0;
}

// Each run of blanks becomes one blank (or one separator), leading and trailing ones are dropped.
int run_replace(int in_slot, int out_slot) {
  // Without SEPARATOR a run shrinks to one blank; with it, to the character set as item delimiter.
  char replacement = keyword_given("SEP", 3) != 0 ? get_special_character(10) : ' ';
  for (;;) {
    int status = read_tool_record(in_slot);
    if (status == 1) return 0;
    if (status != 0) return 1;
    std::string_view text = trimmed(tool_records.input);
    std::string out;
    bool blank = false;
    for (char ch : text) {
      if (ch == ' ') {
        blank = true;
        continue;
      }
      // The replacement waits for the next nonblank character, so none is written at either end.
      // With a comma, two blanks, a, three blanks and b give a,b.
      if (blank && !out.empty()) out += replacement;
      blank = false;
      out += ch;
    }
    tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
    // Each replacement stands for at least one blank of the input, so out is no longer than the
    // text read.
    tool_records.output.replace(0, out.size(), out);
    if (write_tool_record(out_slot) != 0) return 1;
  }
}

}  // namespace

// Returns 1 for a blank or a comma and 0 otherwise; a tab belongs to an item.
int is_item_separator(char c) {
  return c == ' ' || c == ',' ? 1 : 0;
}

// position counts from 1 and must be at least 1 on entry; it moves past the item, so repeated
// calls walk through the text. For 12.5, 7 the first call gives length 4, point 2 and position 5,
// the second gives 7 and position 8. Separators in a row are skipped together, so 1,,2 holds two
// items. Length 0 means none is left.
void next_item(std::string_view text, int length, int& position, std::string& item, int& item_length,
               int& point_position) {
  item.clear();
  item_length = 0;
  point_position = 0;
  int n = std::min<int>(length, static_cast<int>(text.size()));
  while (position <= n && is_item_separator(text[static_cast<std::size_t>(position - 1)]) != 0) ++position;
  while (position <= n && is_item_separator(text[static_cast<std::size_t>(position - 1)]) == 0) {
    char c = text[static_cast<std::size_t>(position - 1)];
    // Holds the number of characters before the point, which analyse uses to align. A leading
    // point, as in .5, leaves 0, and with several points the last one counts.
    if (c == '.' && !item.empty()) point_position = static_cast<int>(item.size());
    item += c;
    ++position;
  }
  item_length = static_cast<int>(item.size());
}

// Returns 0 when the chosen run ends normally and 1 after help, a refusal or an error. result
// takes the output slot.
int tool_dp(int& help, int& announce, int& result) {
  if (help != 0) {
    if (show_command_help() != 0) return 1;
    if (write_lines(DP_HELP_1) != 0 || page_pause(0) != 0) return 1;
    write_lines(DP_HELP_2);
    return 1;
  }
  if (announce != 0) put_text(2, "DP Data Preparator");
  write_tool_title("Data preparator.");
  bool check = keyword_given("CHE", 3) != 0;
  // CHECK wins when both keywords are given.
  bool replace = !check && keyword_given("REP", 3) != 0;
  if (!check && !replace) {
    write_message(5, "No valid option specified.");
    return 1;
  }
  Check c;
  if (check && check_options(c) != 0) return 1;
  int in_slot = 0;
  std::string name;
  if (get_input_file(in_slot, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;
  return check ? run_check(c, in_slot, result) : run_replace(in_slot, result);
}

}  // namespace kav
