// PF: listings cleaned page by page (print-control column, page titles, blank lines) or prepared
// for the text formatter, and the program's own print file cut into blocks under ".ET" headings,
// from a file or from the print file that is open (which is deleted afterwards).
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/session_records.h"
#include "records/text.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Width in characters to which lines of a print file are cut.
constexpr std::size_t PRINT_LINE = 132;
// Lines of one block held in memory; further ones go to a scratch file, which bounds the memory a
// long block can take.
constexpr std::size_t BLOCK_LINES = 9090;

constexpr std::array<std::string_view, 19> PF_HELP_1{
    " Syntax:  PF Prepare File (cleaning and preprocessing)",
    "          PF in out ",
    "          PF out \\ PFILE",
    " Fspec:   in(c1,c2,r1,r2)",
    " Purpose: Perform a number of cleaning and preprocessing tasks",
    "          often useful together with other KAV tools.",
    "          Depending upon the file type (see below) default",
    "          operation varies, but usually options are applied",
    "          to every page of output.",
    " Options: <ftyp>  See below",
    "         Operation to perform",
    "          REMOVE (default option) column 1 (print control)",
    "            CLEAN remove titles and other informational lines",
    "            BLANK remove all blank lines",
    "            EXCEPT_ONE remove all consecutive blank lines except one",
    "            CLEAN FULL leave only results",
    "          PREPARE for TF text formatter tool, i.e. insert",
    "           appropriate tags.",
    "",
};
constexpr std::array<std::string_view, 13> PF_HELP_2{
    "",
    "         NREM  Do not remove titles (e.g. from SPSS files)",
    "         NCOL1 Do not remove first character",
    "",
    " Input file type (usually auto-detected, but may be specified",
    "    as option: then no auto-detection is attempted)",
    " SPSS: SPSS listing file, by default removes two lines of",
    "       title (TITLE/SUBTITLE) and first column.",
    " SAS:  SAS listing file: remove column 1 and title line.",
    " KAV:  KAV print file: remove column 1",
    " PFILE: Currently open KAV print file",
    " LIST: Listing file removes first column, unless autodetect",
    "       finds system specific page control (non-Fortran)",
};

// What clean_listing needs to know about its input. The defaults suit Fortran print control, with
// a 1 in column 1 for a new page and text from column 2, and they hold when the type is given as
// an option instead of being detected.
struct Listing {
  // 1 for SPSS, 2 for SAS, 3 for another listing, 4 for a print file of this program. Type 4 goes
  // to prepare_print_file and the others to clean_listing.
  int type = 0;
  char page = '1';
  int first_column = 2;
  // Title lines at the head of each page, counting the one with the page character. It takes
  // effect only with clean at 1 or more.
  int titles = 0;
  int clean = 0;
  // 0 keeps blank lines, 1 drops them, 2 keeps the first of each run.
  int blank_mode = 0;
  bool prepare = false;
};

bool is_blank(std::string_view text) {
  return trimmed(text).empty();
}

int write_text(int slot, std::string_view text) {
  set_output_record(text);
  return write_tool_record(slot);
}

}  // namespace

// Looks at no more records than were read, even when n is larger.
bool find_in_first_records(std::string_view text, int n, const std::vector<std::string>& records) {
  for (int k = 0; k < n && k < static_cast<int>(records.size()); ++k)
    if (records[static_cast<std::size_t>(k)].find(text) != std::string::npos) return true;
  return false;
}

int detect_listing_type(int in_slot, int& type, char& page, int& first_column, int& titles) {
  std::vector<std::string> records;
  // Ten records are wanted. At an earlier end of input the file is refused, and the user has to
  // name the type.
  while (records.size() < 10) {
    int status = read_tool_record(in_slot);
    if (status > 1) return 1;
    if (status == 1) break;
    records.push_back(tool_records.input);
  }
  first_column = 1;
  bool told = records.size() >= 10;
  if (!told) put_text(2, "Short file (less than 10 lines).");
  // The tests below run from specific to general. A SPSS or SAS listing may also begin with a page
  // character, so the words are looked for before the first character is judged, and the first
  // test that matches decides.
  const std::string fragment = print_banner_fragment();
  if (!told) {
  } else if (find_in_first_records(" SPSS ", 10, records)) {
    put_text(2, "File appears to be a SPSS output file");
    type = 1;
    first_column = 2;
    titles = 2;
  } else if (find_in_first_records(" SAS ", 10, records)) {
    put_text(2, "File appears to be a SAS output file");
    type = 2;
    first_column = 2;
    titles = 1;
  } else if (find_in_first_records(fragment, 10, records)) {
    put_text(2, "File appears to be an KAV print file");
    type = 4;
    first_column = 2;
  } else if (records[0][0] == '\f') {
    type = 3;
    // first_column stays 1 here, so the form feed is kept in the output. In a Fortran listing the
    // control column is dropped.
    page = '\f';
    put_text(2, "File appears to be a listing file (FF character found).");
  } else if (records[0][0] == '1') {
    type = 3;
    page = '1';
    first_column = 2;
    put_text(2, "File appears to be a listing file (Fortran convention).");
  } else if (records[0][0] == get_special_character(11)) {
    type = 3;
    page = get_special_character(11);
    put_text(2, "File appears to be a listing file (system specific print control).");
  } else {
    told = false;
  }
  if (!told) {
    put_text(2, ">>> Cannot figure out what kind of file this is.");
    put_text(2, "Specify a file type option.");
    return 1;
  }
  // The records read for the test belong to the data, so reading must start over from the first
  // one.
  rewind_file_slot(in_slot);
  return 0;
}

// Copies record by record, and decides for each one whether it opens a page, whether titles are to
// be skipped and whether a blank line stays. Returns 0 at the end of input, also when that comes
// among the titles, and 1 after a failed read or write.
int clean_listing(int in_slot, int out_slot, const Listing& l) {
  bool blank_run = false;
  for (;;) {
    int status = read_tool_record(in_slot);
    if (status > 1) return 1;
    if (status == 1) return 0;
    // A copy is needed, because text below is a view into it and skipping titles reads over
    // tool_records.input.
    std::string record = tool_records.input;
    bool page_start = !record.empty() && record[0] == l.page;
    if (page_start && l.clean >= 1 && l.titles > 0) {
      // The page record is itself the first title, and the last record read here is the first one
      // kept. With titles = 2 the page record and the next are dropped and the third goes on as
      // text.
      for (int k = 0; k < l.titles; ++k) {
        status = read_tool_record(in_slot);
        if (status > 1) return 1;
        if (status == 1) return 0;
      }
      record = tool_records.input;
    }
    // The listing's text from its first column on, a column a character.
    std::string_view text = column_range(record, static_cast<std::size_t>(l.first_column), record.size());
    // Blankness is judged without the control column, so a record holding just a page character
    // counts as blank when first_column is 2.
    if (l.blank_mode == 0 || !is_blank(text)) {
      blank_run = false;
      // page_start still refers to the record that opened the page, even when titles were skipped,
      // so the tag comes before the first kept line. tool_pf leaves blank_mode at 0 for PREPARE,
      // so a blank line cannot swallow the tag.
      if (l.prepare && page_start && write_text(out_slot, ".TA") != 0) return 1;
      if (write_text(out_slot, text) != 0) return 1;
    } else if (l.blank_mode == 2 && !blank_run) {
      blank_run = true;
      if (write_text(out_slot, "") != 0) return 1;
    }
  }
}

namespace {

// The block's lines: those in memory, then those of the scratch file.
int write_block(int out_unit, const std::vector<std::string>& block, int& scratch_slot) {
  // The scratch file received lines only after the memory part was full, so this order restores
  // the original sequence.
  for (const std::string& line : block)
    if (write_line_to_unit(out_unit, line) != 0) return 1;
  if (scratch_slot == 0) return 0;
  int unit = file_slot_unit(scratch_slot, 0);
  int status = rewind_unit(unit);
  std::string record;
  // Ends with a negative status at the end of the scratch file and a positive one on an error. The
  // latter is reported after the slot has been released.
  while (status == 0 && (status = read_tool_line(unit, record)) == 0)
    if (write_line_to_unit(out_unit, record) != 0) return 1;
  close_file_slot(scratch_slot);
  // Slot 0 stands for no scratch file, so the next long block opens a new one.
  scratch_slot = 0;
  if (status > 0) {
    write_file_error(status, "Scratch file.");
    return 1;
  }
  return 0;
}

// Splits the file at its echo lines. Lines gather in block and, past BLOCK_LINES, in the scratch
// file; an echo line then has them written or discarded and starts a new collection.
int cut_print_file(int in_unit, int out_unit) {
  int limit = 0;
  // Blocks of this many lines or fewer are left out. With C=5 a block of 5 lines is dropped and
  // one of 6 written; the default 0 drops just the empty ones.
  if (get_int_option(letter_slot('C'), OPTION_DEFAULT, 1, 0, 0, 2000000000, "C=", limit) != 0) return 1;
  if (rewind_unit(in_unit) != 0) {
    write_file_error(1, "Input file.");
    return 1;
  }
  std::vector<std::string> block;
  // Counts the lines in memory and in the scratch file together, since block.size() stops growing
  // at BLOCK_LINES.
  std::size_t block_size = 0;
  int scratch_slot = 0;
  bool started = false;
  std::string record;
  for (;;) {
    int status = read_tool_line(in_unit, record);
    if (status > 0) {
      if (scratch_slot != 0) close_file_slot(scratch_slot);
      write_file_error(status, "Input file.");
      return 1;
    }
    if (status < 0) break;
    // The cut falls between characters, so a character of several bytes is not split at the edge.
    record.resize(character_prefix_length(record, PRINT_LINE));
    if (!is_echo_line(record)) {
      // Lines before the first echo line belong to no command and are skipped.
      if (!started) continue;
      block_size += 1;
      if (block.size() < BLOCK_LINES) {
        block.push_back(record);
        continue;
      }
      int unit = 0;
      int iostat = 0;
      // Opened at the first line that no longer fits in memory, so a block of 9092 lines keeps
      // 9090 there and sends 2 to the file.
      if (scratch_slot == 0) {
        if (allocate_file_slot(scratch_slot, unit) != 0) return 1;
        if (open_file_checked(unit, "", 4, 2, iostat) != 0) {
          close_file_slot(scratch_slot);
          write_file_error(iostat, "Scratch file.");
          return 1;
        }
      }
      unit = file_slot_unit(scratch_slot, 0);
      if ((iostat = write_tool_line(unit, record)) != 0) {
        close_file_slot(scratch_slot);
        write_file_error(iostat, "Scratch file.");
        return 1;
      }
      continue;
    }
    if (started && block_size > static_cast<std::size_t>(limit)) {
      std::string heading = ".ET " + std::string(echo_command_columns(record));
      if (write_line_to_unit(out_unit, heading) != 0 || write_block(out_unit, block, scratch_slot) != 0)
        return 1;
    } else if (scratch_slot != 0) {
      // A block too short for the limit may still have spilled. Its file must go, or its lines
      // would turn up in the next block.
      close_file_slot(scratch_slot);
      scratch_slot = 0;
    }
    // Done whether the block was written or not, so each echo line starts from nothing.
    block.clear();
    block_size = 0;
    started = true;
  }
  if (scratch_slot != 0) close_file_slot(scratch_slot);
  return 0;
}

}  // namespace

// Serves both the open print file and a print file named as input. The result is kept before the
// unit is moved to its end, so the caller learns of a failure while the position is restored
// either way.
int prepare_print_file(int in_unit, int out_unit) {
  int status = cut_print_file(in_unit, out_unit);
  // The open print file is written on after a failure: its next records go after its last one,
  // not where the reading stopped.
  skip_to_end(in_unit);
  return status;
}

int tool_pf(int& help, int& announce, int& result, int print_unit) {
  if (announce != 0) put_text(2, "Prepare File");
  write_tool_title("Prepare file.");
  if (help != 0) {
    const std::array<std::span<const std::string_view>, 2> pages{PF_HELP_1, PF_HELP_2};
    return write_help_pages(pages);
  }
  std::string name;
  // PFILE takes its input from print_unit, so no input file is asked for and none of the listing
  // options below are looked at.
  if (keyword_given("PF", 2) != 0) {
    if (session_switches.print_file_open == 0) {
      write_message(25, "No print file open.");
      return 1;
    }
    put_text(7, "Processing active print file.");
    put_text(7, ">>> After processing the print file will be closed and deleted.");
    // The output file is the line's only file word.
    int present = 0;
    int iostat = 0;
    if (get_tool_file_name(0, 4, 1, 1, "*Enter output file:", present, name, result, -1, 1, iostat) != 0)
      return 1;
    int out_unit = file_slot_unit(result, 0);
    // A failure returns before the close further down, so the print file stays open with its
    // records.
    if (prepare_print_file(print_unit, out_unit) != 0) return 1;
    // The print file goes only once its blocks are safely out.
    int status = flush_unit(out_unit);
    if (status != 0) {
      write_file_error(status, "output file.");
      return 1;
    }
    // Comes last, after cutting and flushing have both succeeded, because the records cannot be
    // read again afterwards.
    close_unit(print_unit, false);
    reset_print_file_flags();
    refresh_wa_summary();
    return 0;
  }
  int in_slot = 0;
  if (get_input_file(in_slot, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;
  Listing l;
  // PREPARE sets its own combination, and BLANK, EXCEPT_ONE and CLEAN are not consulted with it.
  if (keyword_given("PRE", 3) != 0) {
    put_text(2, "Preprocess for TF tool.");
    l.clean = 1;
    l.prepare = true;
  } else {
    if (keyword_given("BLA", 3) != 0) l.blank_mode = 1;
    // Tested after BLANK, so EXCEPT_ONE wins when both are given.
    if (keyword_given("EXC", 3) != 0) l.blank_mode = 2;
    if (keyword_given("CLE", 3) != 0) {
      l.clean = 1;
      if (keyword_given("FUL", 3) != 0) {
        l.clean = 2;
        // FULL drops all blank lines, overriding EXCEPT_ONE as well.
        l.blank_mode = 1;
      }
    }
  }
  // A type given as an option skips detection, and with it the ten-record minimum. If several are
  // given, the first in this order counts.
  if (keyword_given("SPS", 3) != 0) {
    l.type = 1;
    l.titles = 2;
  } else if (keyword_given("SAS", 3) != 0) {
    l.type = 2;
    l.titles = 2;
  } else if (keyword_given("LIS", 3) != 0) {
    l.type = 3;
  } else if (keyword_given("KAV", 3) != 0) {
    l.type = 4;
  } else if (detect_listing_type(in_slot, l.type, l.page, l.first_column, l.titles) != 0) {
    return 1;
  }
  // These two come after the type is settled, so they override what detection or the type option
  // has set.
  if (keyword_given("NCO", 3) != 0) l.first_column = 1;
  if (keyword_given("NRE", 3) != 0) l.titles = 0;
  // A print file is cut into blocks instead of cleaned, so the page, title and blank line settings
  // have no bearing on it.
  if (l.type == 4) return prepare_print_file(file_slot_unit(in_slot, 0), file_slot_unit(result, 0));
  return clean_listing(in_slot, result, l);
}

}  // namespace kav
