// RC: copies a file record by record and replaces characters or strings on the way, by one of the
// built-in conversions (control characters, pseudo-accents, tabs, URL codes, the upper half of the
// character set, the session's graph characters) or by a conversion table file of substitution
// lines and control records, which may hold several parallel string sets.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// The limit applies after translate_line has run, so a control sequence such as ~065 counts as one
// character of the 40.
constexpr std::size_t RC_STRING = 40;
constexpr std::size_t RC_ENTRIES = 15000;
constexpr std::size_t RC_HELP_LINES = 15;
constexpr std::size_t RECORD = TOOL_RECORD_LENGTH;

// TABLE is the mode taken when no conversion keyword is given; it is also the only one that reads
// a table file, and tool_rc handles it in the default branch of its record switch.
enum Mode {
  CONTROL = 0,
  ACCENTS = 1,
  TABLE = 2,
  STANDARD = 3,
  TABS = 4,
  UNTAB = 5,
  FROM = 6,
  TO = 7,
  URL = 8
};

struct Substitution {
  std::string from;
  std::string to;
};

// Makes the text exactly one record wide: short text gets trailing blanks, longer text loses its
// end. Column arithmetic in the rest of the tool relies on this width.
std::string padded(std::string text) {
  text.resize(RECORD, ' ');
  return text;
}

// As columns count from 1, the trimmed length is also the column of the last non-blank; a blank
// text gives 0, so loops up to it do not run.
int last_nonblank(std::string_view text) {
  return static_cast<int>(trimmed_length(text));
}

// The help pages with the set name and the control prefix filled in.
int write_help(std::string_view set_name) {
  const char prefix = get_special_character(6);
  // Fills in one output line. Only the first SETNAME is replaced, which is enough as no page line
  // holds two. The set name goes in before the prefix pass, so a "~" within it would be changed
  // too. An empty line is sent as one blank.
  auto line = [&](std::string text) {
    std::size_t at = text.find("SETNAME");
    if (at != std::string::npos) text.replace(at, 7, set_name);
    for (char& c : text) {
      if (c == '~') c = prefix;
    }
    return put_text(20, text.empty() ? std::string(" ") : text);
  };
  static constexpr std::array<std::string_view, 15> PAGE1{
      " Syntax:   RC",
      "           RC in out",
      " Fspecs    in(c1,c2,r1,r2) out(c1,c2,r1,r2)",
      " Purpose:  Replace special characters.",
      " Options:  [\"tnam\"] [inconv] [outconv]",
      "             Convert using conversion information from \"tnam\";",
      "             \"tnam\" defaults to \"rc.tbl\" in the tool directory.",
      "             If \"tnam\" contains more than two sets <inconv> and",
      "             <outconv> are required. (See below for more info.)",
      "",
      "           UNTAB [\"c\"]: Replace tabs with commas or \"c\"s.",
      "           TABS: [\"c\"]: Replace commas or \"c\"s with tabs.",
      "           RPACCENT: Remove pseudo-accents (e.g. a',a^)",
      "           FROM   Convert from built in character set SETNAME",
      "             TO     Convert to built-in character set SETNAME",
  };
  static constexpr std::array<std::string_view, 8> PAGE2{
      " (RC continued)",
      "           URL    Replace URL-encoded strings  (%HH notation, where)",
      "                  is the hexadecimal representation. See also the",
      "                  FG (Form_Grab) tool to process URL-encoded forms.",
      "                  tabs are converted to spaces, CR/LF to a single ;",
      "           CONTROL replace all control characters with a space.",
      "           KAV    replaces non-standard KAV graph characters with",
      "                  standard characters (ASCII codes 32 through 126)",
  };
  static constexpr std::array<std::string_view, 25> PAGE3{
      "",
      " (RC continued: Conversion table file format)",
      " Conversion tables may contain the following directives:",
      "",
      " /s1/s2/ replace string s1 with s2. The \"/\" may be replaced by",
      "        any character not occuring in s1 or s2 (except $).",
      "        Strings should not exceed 40 characters.",
      "        If a $T= record is present, the directive is /s1/s2/s3/...",
      "        i.e. as many strings as names specified on the $T record.",
      "        Special characters may be introduced using the ",
      "        ~A or ~001 convention.",
      " $C=c    Replace the default control char. prefix ~ with c.",
      " $M=msg  Message for the user.",
      " $H=txt  Help text: Shown if $T is used with no or wrong args.",
      " $I=text Put into output file (before processing input)",
      " $E=text Text line and all following lines are copied to output",
      "        file after processing.",
      " $T=spec Transformation table specs: Sequence of 4 letter names",
      "        (uppercase, no separator): names the strings on the /s1/s2..",
      "        specs. These names are used on the command line to specify",
      "        the tables to use (inconv outconv). If a T$ record is",
      "        present the first four chars of any $I= or $E= records are",
      "        also checked for inclusion.",
      "",
      "",
  };
  for (std::string_view l : PAGE1) {
    if (line(std::string(l)) != 0) return 1;
  }
  if (page_pause(0) != 0) return 1;
  for (std::string_view l : PAGE2) {
    if (line(std::string(l)) != 0) return 1;
  }
  if (page_pause(0) != 0) return 1;
  for (std::size_t i = 0; i + 1 < PAGE3.size(); ++i) {
    if (line(std::string(PAGE3[i])) != 0) return 1;
  }
  // The result is 1 even after the last page, and tool_rc hands it on, so a help request ends the
  // tool before any file is asked for.
  return 1;
}

// Replaces the control sequences of a substitution line in place. False after the report.
bool translate_line(std::string& line, char prefix, std::int64_t rank) {
  std::size_t from = 0;
  for (;;) {
    std::size_t p = line.find(prefix, from);
    if (p == std::string::npos) return true;
    // Reads past the end as a blank, so a prefix in the last columns needs no length test of its
    // own.
    auto at = [&](std::size_t k) { return k < line.size() ? line[k] : ' '; };
    int code = -1;
    std::size_t used = 0;
    // Three characters that look numeric form a decimal code: ~065 becomes "A". The conversion
    // must consume all three and give 0 to 255, so ~256 leaves code at -1 and is reported. There
    // is no fallback to the letter form once this branch is taken.
    if (starts_number(at(p + 1)) && starts_number(at(p + 2)) && starts_number(at(p + 3))) {
      std::string digits = line.substr(p + 1, 3);
      int n = 0;
      auto result = std::from_chars(digits.data(), digits.data() + 3, n);
      if (result.ec == std::errc() && result.ptr == digits.data() + 3 && n >= 0 && n <= 255) {
        code = n;
        used = 3;
      }
    } else {
      int n = 0;
      if (letter_index(line, p + 1, n, false) == 0) {
        code = n;
        used = 1;
      }
    }
    if (code < 0) {
      put_text(2, "Bad control character in line:" + std::string(trimmed(line)));
      put_int(2, 6, rank, 1, "Offending line number is ");
      return false;
    }
    // A sequence of 1 + used columns shrinks to one character, and padding restores the record
    // width: ~065 takes four columns and leaves one, so three blanks are added at the end.
    line = padded(line.substr(0, p) + static_cast<char>(code) +
                  line.substr(std::min(line.size(), p + 1 + used)));
    // The character put in goes out as it is, even when it is the prefix itself.
    from = p + 1;
  }
}

}  // namespace

// Cuts the input and output strings out of a line of separated strings; string i lies between
// separators i and i + 1. For "/ab/xyz/" with indexes 1 and 2 the separators are at columns 1, 4
// and 8, the strings start at columns 2 and 5, and the lengths are 2 and 3. The four results are
// set only on success, when the return value is 0; a rejected line is reported and gives 1.
int parse_substitution_string(std::string_view line, std::string& from, int& from_length, std::string& to,
                              int& to_length, int input_index, int output_index) {
  auto reject = [&](std::string_view why) {
    std::string field(why);
    field.resize(RC_STRING, ' ');
    put_text(-2, field);
    put_text(2, " in substitution string:");
    put_text(2, trimmed(line).empty() ? std::string_view(" ") : trimmed(line));
    return 1;
  };
  std::string record(line.substr(0, std::min(line.size(), RECORD)));
  record.resize(RECORD, ' ');
  const char separator = record[0];
  // The record is filled up with blanks, so a blank separator would find its closing partner in
  // the padding.
  if (separator == ' ') return reject("Blank separator not admitted");
  int last = last_nonblank(record);
  int input_start = 0;
  int output_start = 0;
  int k = 0;
  for (int c = 1; c <= last; ++c) {
    // The first character of the line is itself separator 1. Equal indexes set only input_start,
    // and the line is then refused.
    if (record[static_cast<std::size_t>(c - 1)] != separator) continue;
    k += 1;
    if (k == input_index) {
      input_start = c + 1;
    } else if (k == output_index) {
      output_start = c + 1;
    }
  }
  // Gives the distance to the closing separator, or -1 if the start is outside the record or
  // nothing closes the string. Zero is a valid length: in "//x/" the input string starts at column
  // 2 and is closed there. In "/ab/" the output would start at column 5 with no separator after
  // it, hence -1.
  auto length_from = [&](int start) {
    if (start < 1 || start > static_cast<int>(RECORD)) return -1;
    std::size_t close = record.find(separator, static_cast<std::size_t>(start - 1));
    return close == std::string::npos ? -1 : static_cast<int>(close) - (start - 1);
  };
  int in_length = length_from(input_start);
  if (input_start == 0 || in_length < 0) return reject("2nd separator missing");
  int out_length = length_from(output_start);
  if (output_start == 0 || out_length < 0) return reject("3rd separator missing");
  if (in_length > static_cast<int>(RC_STRING) || out_length > static_cast<int>(RC_STRING))
    return reject("String longer than 40 characters");
  from = record.substr(static_cast<std::size_t>(input_start - 1), static_cast<std::size_t>(in_length));
  to = record.substr(static_cast<std::size_t>(output_start - 1), static_cast<std::size_t>(out_length));
  from_length = in_length;
  to_length = out_length;
  return 0;
}

// Drops a mark that follows a lowercase vowel, and a backslash after "c": "cafe'" becomes "cafe".
// The text is rebuilt in a separate string and assigned at the end, then blank-filled to the width
// it had; result_length is the length before that filling.
void strip_accent_marks(std::string& result, std::string_view text, int& result_length) {
  static constexpr std::string_view MARKS = "'`^\"~\\";
  static constexpr std::string_view VOWELS = "aeiou";
  std::string kept;
  int last = last_nonblank(text);
  if (last >= 1) kept += text[0];
  for (int i = 2; i <= last; ++i) {
    char c = text[static_cast<std::size_t>(i - 1)];
    // The neighbour is taken from the original text, not from what was kept, so of two marks after
    // a vowel only the first goes: "a''" becomes "a'".
    char before = text[static_cast<std::size_t>(i - 2)];
    bool drop = (MARKS.find(c) != std::string_view::npos && VOWELS.find(before) != std::string_view::npos) ||
                (c == '\\' && before == 'c');
    if (!drop) kept += c;
  }
  result_length = static_cast<int>(kept.size());
  kept.resize(std::max(text.size(), kept.size()), ' ');
  result = std::move(kept);
}

// Decodes the first length characters in place: "a%41+b" becomes "aA b". Each step writes at most
// one character for those it reads, so the result fits in the old space, the freed columns become
// blanks and text beyond length is untouched. decoded_length is the length before that filling.
void decode_url_hex(std::string& text, int& decoded_length, int length) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(length, 0)));
  // Trailing blanks are left out of the loop so that they do not count in decoded_length.
  std::size_t last = trimmed_length(std::string_view(text).substr(0, n));
  std::string out;
  for (std::size_t i = 0; i < last; ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
      continue;
    }
    if (c != '%' || i + 2 >= n || hex(text[i + 1]) < 0 || hex(text[i + 2]) < 0) {
      // A "%" without two hexadecimal digits after it stays as it is.
      out += c;
      continue;
    }
    int code = 16 * hex(text[i + 1]) + hex(text[i + 2]);
    // Steps over the two digits; the loop's own increment takes the "%".
    i += 2;
    // Codes that match none of these branches, the control codes below 32 other than 9, 10 and 13,
    // add nothing and vanish from the text.
    if (code >= 32 && code <= 127) {
      out += static_cast<char>(code);
    } else if (code >= 128 && code <= 159) {
      out += '?';
    } else if (code == 160) {
      out += ' ';
    } else if (code >= 161) {
      out += static_cast<char>(code);
    } else if (code == 9) {
      out += ' ';
    } else if (code == 10 || code == 13) {
      // A semicolon is added only if the output does not already end in one, so %0D%0A gives a
      // single ";" and so does a run of several line ends.
      if (out.empty() || out.back() != ';') out += ';';
    }
  }
  decoded_length = static_cast<int>(out.size());
  out.resize(std::max(n, out.size()), ' ');
  text.replace(0, out.size(), out);
}

// Runs the whole conversion: help or files first, then the mode and its checks, then the table,
// the records and the end block. Returns 0 after a complete run and 1 whenever it stops early,
// including after help. The output file's slot is returned in result, and the records are written
// through it.
int tool_rc(int& help, int& announce, int& result) {
  if (announce != 0) put_text(2, "Replace_characters");
  write_tool_title("Replace_characters");
  std::string charset;
  get_session_name(7, 0, "", charset, 8);
  std::string shown(trimmed(charset));
  if (shown.empty()) shown = "<None>";
  if (help != 0) return write_help(shown);
  put_text(5, "Replace_character");
  int iostat = 0;
  int in_slot = 0;
  std::string name;
  if (get_input_file(in_slot, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;

  int mode = TABLE;
  // The first keyword that matches decides, so with several given the order of this chain sets the
  // priority.
  if (keyword_given("RPA", 3) != 0) {
    mode = ACCENTS;
  } else if (keyword_given("FRO", 3) != 0) {
    mode = FROM;
  } else if (keyword_given("TO", 2) != 0) {
    mode = TO;
  } else if (keyword_given("URL", 3) != 0) {
    mode = URL;
  } else if (keyword_given("CONT", 4) != 0) {
    mode = CONTROL;
  } else if (keyword_given("KAV", 3) != 0) {
    mode = STANDARD;
  } else if (keyword_given("TAB", 3) != 0) {
    mode = TABS;
  } else if (keyword_given("UNT", 3) != 0) {
    mode = UNTAB;
  }
  // The quoted text has two uses: its first character is the replacement or searched character for
  // TABS and UNTAB, with a comma as default, and as a whole it names the table file in TABLE mode.
  const bool quoted = option_table.quoted_count != 0;
  const char quoted_first = quoted ? option_table.quoted_text.view()[0] : ',';
  char searched = ' ';
  char placed = ' ';
  if (mode == TABS) {
    searched = quoted_first;
    placed = get_special_character(8);
    put_text(2, std::string("Replace \"") + searched + "\" with tabs.");
  } else if (mode == UNTAB) {
    searched = get_special_character(8);
    placed = quoted_first;
    put_text(2, std::string("Replace tabs with \"") + placed + "\".");
  }

  int table_slot = 0;
  std::string table_name;
  if (mode == TABLE) {
    int unit = 0;
    if (allocate_file_slot(table_slot, unit) != 0) return 1;
    table_name = quoted ? std::string(trimmed(option_table.quoted_text.view()))
                        : area_file_path("rc", AREA_KAV, "tbl", "tool");
    // A failed open that left iostat at 0 is still reported, with 2 in its place.
    if (open_file_checked(unit, table_name, 5, 1, iostat) != 0) {
      write_file_error(iostat == 0 ? 2 : iostat, "RC table file.");
      return 1;
    }
  }

  if (mode == CONTROL) put_text(2, "Remove non-printable ASCII characters");
  if (mode == ACCENTS) put_text(2, "Remove pseudo- accents");
  if (mode == URL) put_text(2, "Convert URL-encoded %HH references.");
  if (mode == FROM || mode == TO) {
    // FROM and TO work from the session's character tables, and a blank set name means that none
    // is defined.
    if (trimmed_length(charset) == 0) {
      write_message(0, "No built-in table defined.");
      return 1;
    }
    put_text(-2, mode == FROM ? "Convert from " : "Convert to ");
    put_text(2, trimmed(charset));
  }
  // Both characters are tabs when the quoted text begins with a tab.
  if ((mode == TABS || mode == UNTAB) && searched == placed) {
    write_message(0, "No need to replace tab with tab.");
    return 1;
  }
  std::vector<std::pair<char, char>> pairs;
  if (mode == STANDARD) {
    put_text(2, "Convert to standard character set");
    std::string value;
    std::string record;
    // The record is read by position: 4 characters of key, 8 of set name, then up to 50 symbols
    // from offset 12. The length test comes first so that a record too short to hold the name is
    // refused, and missing symbols are blank-filled below.
    if (find_profile_entry(0, "SYC=", value, record) != 0 || record.size() < 12 ||
        record.compare(4, 8, "STANDARD") != 0) {
      write_message(0, "Cannot find standard set. (SYC=)");
      return 1;
    }
    std::string standard = record.size() > 12 ? record.substr(12, 50) : std::string();
    standard.resize(50, ' ');
    std::string_view current = character_tables.plot_symbols.view();
    if (current.substr(0, 50) == standard) {
      put_text(2, ">>> Current set is STANDARD set. No need to convert.");
      return 1;
    }
    for (std::size_t i = 0; i < 50 && i < current.size(); ++i) {
      auto c = static_cast<unsigned char>(current[i]);
      // Only symbols outside the blank to "~" range get a pair, each with the standard symbol at
      // the same position. Plain characters in the session's set are left alone, as replacing them
      // would alter ordinary text.
      if (c < ' ' || c > '~') pairs.emplace_back(current[i], standard[i]);
    }
    if (pairs.empty()) {
      put_text(2, ">>> No need to convert. Current SET does not contain any");
      put_text(2, "    non-standard characters.");
      return 1;
    }
  }

  // The conversion table.
  std::vector<Substitution> table;
  // At $E= the table file is left positioned just behind that record, and its remaining lines are
  // read only after the input. Nothing may read from or close table_slot in between.
  bool end_block = false;
  std::string end_text;
  bool set_chosen = false;
  std::string set_name;
  if (mode == TABLE) {
    put_text(2, "Replace strings using table :" + table_name);
    // A $C= record changes the prefix only for the substitution lines after it, as each line is
    // translated when it is read.
    char prefix = get_special_character(6);
    std::vector<std::string> help_lines;
    int input_index = 1;
    int output_index = 2;
    // The column, counted from 1, where the text of an $I= record begins: 4, directly after "$I=",
    // or 8 once a set is chosen, because columns 4 to 7 then hold the set name.
    std::size_t include_column = 4;
    for (;;) {
      int status = read_tool_record(table_slot);
      // Status 1 is the end of the file; other nonzero values end the tool.
      if (status == 1) break;
      if (status != 0) return 1;
      std::string record = padded(tool_records.input);
      // The first three columns decide what a record is, in either case of letters. Blank ones
      // skip the record even if text follows further right, and whatever is no known directive is
      // parsed as a substitution line.
      std::string head = upper_copy(std::string_view(record).substr(0, 3));
      if (head == "   ") continue;
      if (head == "$C=") {
        prefix = record[3];
      } else if (head == "$H=") {
        std::string text = record.substr(3, 80);
        if (help_lines.size() < RC_HELP_LINES) {
          help_lines.push_back(text);
        } else {
          // Once the list is full, each further line overwrites the last one, so the newest text
          // is kept.
          help_lines.back() = text;
        }
      } else if (head == "$I=") {
        // Included lines go out while the table is being read, hence ahead of the first input
        // record. An $I= record placed before $T= is not filtered and is written whole, from
        // column 4.
        if (set_chosen && record.compare(3, 4, set_name) != 0) continue;
        tool_records.output = padded(record.substr(include_column - 1));
        if (write_tool_record(result) != 0) return 1;
      } else if (head == "$M=") {
        // The lower bound of 4 keeps the length at 1 or more, so an empty message shows as one
        // blank.
        int last = std::max(4, last_nonblank(record));
        put_text(2, std::string_view(record).substr(3, static_cast<std::size_t>(last - 3)));
      } else if (head == "$E=") {
        end_block = true;
        end_text = record.substr(3, 80);
        // Reading stops here, so substitution lines behind $E= are not parsed but belong to the
        // end block.
        break;
      } else if (head == "$T=") {
        // The set names come from the command line and are cut or filled to 4 characters, the
        // width of the names in the record.
        std::string k1(option_table.keywords[1].view());
        std::string k2(option_table.keywords[2].view());
        k1.resize(4, ' ');
        k2.resize(4, ' ');
        int last = last_nonblank(record);
        std::vector<std::string> names;
        // Names start at columns 4, 8, 12 and so on. The bound last + 1 can add a blank name:
        // "$T=ABCDEFGH" ends at column 11, so column 12 still yields a third. It cannot be
        // selected, because blank k1 or k2 return before the comparison.
        for (int c = 4; c <= last + 1 && c + 3 <= static_cast<int>(RECORD); c += 4)
          names.push_back(record.substr(static_cast<std::size_t>(c - 1), 4));
        if (trimmed_length(k1) == 0 || trimmed_length(k2) == 0) {
          put_text(2, "File contains multiple sets.");
          // Only $H= lines read so far are available, so a table must have them before its $T=
          // record.
          if (!help_lines.empty()) {
            for (const std::string& h : help_lines) put_trimmed_text(2, h);
          } else {
            put_text(2, "Specify an input and an output table on the command line.");
            put_text(-2, "Select from:");
            for (const std::string& n : names) put_text(-2, n + "  ");
            emit_line(2);
          }
          return 1;
        }
        int in_found = 0;
        int out_found = 0;
        // The search does not stop at a hit, so of two equal names the later one counts.
        for (std::size_t i = 0; i < names.size(); ++i) {
          if (names[i] == k1) in_found = static_cast<int>(i) + 1;
          if (names[i] == k2) out_found = static_cast<int>(i) + 1;
        }
        if (in_found == 0 || out_found == 0) {
          if (in_found == 0) put_text(2, "Input table name error.");
          if (out_found == 0) put_text(2, "Output table name error.");
          write_file_error(IOSTAT_CANCELLED, "RC table file.");
          return 1;
        }
        // The position in the $T= record is the string's position in the substitution lines. It
        // holds for lines read from here on; those before $T= were parsed with strings 1 and 2.
        input_index = in_found;
        output_index = out_found;
        set_chosen = true;
        // The input set's name, not the output set's, selects the $I= records and the end block
        // lines.
        set_name = k1;
        include_column = 8;
      } else {
        // Leaving the loop here is no error: the input is still converted with the entries held so
        // far. A later $E= record is not reached, so no end block is written.
        if (table.size() >= RC_ENTRIES) {
          put_text(2, ">>> to many substitution strings; ignore rest");
          put_text(2, "First not processed is:");
          put_text(2, trimmed(record));
          break;
        }
        // Translation comes before parsing, so a sequence that yields the separator splits the
        // line: ~047 in a line separated by "/" acts as one more separator. The rank counts
        // accepted substitution lines, without blanks and directives.
        if (!translate_line(record, prefix, static_cast<std::int64_t>(table.size()) + 1)) return 1;
        Substitution entry;
        int from_length = 0;
        int to_length = 0;
        if (parse_substitution_string(record, entry.from, from_length, entry.to, to_length, input_index,
                                      output_index) != 0)
          return 1;
        table.push_back(std::move(entry));
      }
    }
  }

  // The input, record by record.
  for (;;) {
    int status = read_tool_record(in_slot);
    if (status == 1) break;
    if (status != 0) return 1;
    std::string record = padded(tool_records.input);
    const int last = last_nonblank(record);
    // Modes that fill out column by column stop at last and leave the remaining columns blank.
    std::string out(RECORD, ' ');
    switch (mode) {
      case CONTROL:
        for (int i = 0; i < last; ++i) {
          // The unsigned cast matters: where char is signed, codes from 128 up would be negative,
          // test as below blank and be wiped out.
          auto c = static_cast<unsigned char>(record[static_cast<std::size_t>(i)]);
          out[static_cast<std::size_t>(i)] = c < ' ' ? ' ' : static_cast<char>(c);
        }
        break;
      case ACCENTS: {
        int length = 0;
        strip_accent_marks(out, record, length);
        out = padded(out);
        break;
      }
      case FROM:
        for (int i = 0; i < last; ++i) {
          auto c = static_cast<unsigned char>(record[static_cast<std::size_t>(i)]);
          char o = static_cast<char>(c);
          if (c >= 128) {
            // Looks the table up backwards: the character equal to entry e becomes 128 + e, so a
            // match at entry 5 gives 133. A character found nowhere in the table stays as it is.
            for (std::size_t e = 0; e < character_tables.upper_half.size(); ++e) {
              if (character_tables.upper_half[e] == c) {
                o = static_cast<char>(128 + e);
                break;
              }
            }
          }
          out[static_cast<std::size_t>(i)] = o;
        }
        break;
      case TO:
        out = record;
        convert_to_ansi(out);
        break;
      case URL: {
        out = record;
        int length = 0;
        decode_url_hex(out, length, static_cast<int>(RECORD));
        break;
      }
      case STANDARD:
        for (int i = 0; i < last; ++i) {
          char c = record[static_cast<std::size_t>(i)];
          for (const auto& [nonstandard, standard] : pairs) {
            if (c == nonstandard) {
              c = standard;
              // Stops after one replacement, so the character just put in is not matched against
              // the remaining pairs.
              break;
            }
          }
          out[static_cast<std::size_t>(i)] = c;
        }
        break;
      case TABS:
      case UNTAB:
        out = record;
        std::replace(out.begin(), out.end(), searched, placed);
        break;
      default: {
        out = record;
        // Entries apply in table order, each to the result of those before: "/a/b/" followed by
        // "/b/c/" turns an "a" into "c". Reordering a table can therefore change its output.
        for (const Substitution& s : table) {
          if (s.from.empty() && s.to.empty()) continue;
          // An empty input string puts the output string in front of the record once; columns
          // pushed past the record's width are lost.
          if (s.from.empty()) {
            out = padded(s.to + out).substr(0, RECORD);
            continue;
          }
          std::size_t start = 0;
          for (;;) {
            // A match begins at or before the record's last non-blank column.
            std::size_t end = trimmed_length(out);
            if (start >= end) break;
            std::size_t m = out.find(s.from, start);
            if (m == std::string::npos || m >= end) break;
            out = padded(out.substr(0, m) + s.to + out.substr(m + s.from.size())).substr(0, RECORD);
            // The search resumes behind the inserted text, so an entry does not act on its own
            // output: "/a/aa/" turns "ba" into "baa" and stops.
            start = m + s.to.size();
          }
        }
        break;
      }
    }
    tool_records.output = padded(out).substr(0, RECORD);
    if (write_tool_record(result) != 0) return 1;
  }
  if (mode == TABS || mode == UNTAB) put_text(2, "Done.");

  if (end_block) {
    // With a set, a line belongs to the end block when it begins with the set name, and goes out
    // without it.
    auto write_end_line = [&](const std::string& line) {
      // Returns 0 both for a line written and for one that belongs to another set; a nonzero value
      // is a failed write.
      if (set_chosen) {
        if (line.compare(0, 4, set_name) != 0) return 0;
        tool_records.output = padded(line.substr(4));
      } else {
        tool_records.output = padded(line);
      }
      return write_tool_record(result);
    };
    // The text of the $E= record itself comes first. It had to be saved in end_text because the
    // input records have since passed through the same tool_records.input buffer.
    if (write_end_line(padded(end_text)) != 0) return 1;
    for (;;) {
      int status = read_tool_record(table_slot);
      if (status == 1) break;
      if (status != 0) return 1;
      if (write_end_line(padded(tool_records.input)) != 0) return 1;
    }
  }
  return 0;
}

}  // namespace kav
