// *WRITE for every form but the system data file and spreadsheets: the RAWOUT connection (OPEN,
// CLOSE, naming, record length, LEAVEOPEN), typed text lines (TEXT), and the data forms: fixed-column
// records through a record format built from the data or typed by the user, delimited text, and
// SPSS and SAS setups that rebuild the data in those packages, and the files that S, XLISP-STAT,
// ViSta, Arc, SPAD.N, JMP and Data Desk load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

constexpr int MAX_FORMAT_RUNS = 100;         // runs of equal fields in one built format
constexpr int MAX_OUTPUT_FORMAT_LINES = 20;  // lines of a record format
constexpr std::size_t FORMAT_LINE_WIDTH = 80;
constexpr int MIN_RECORD_LENGTH = 5;
constexpr int MAX_RECORD_LENGTH = 20000;
constexpr std::size_t LITERAL_LENGTH = 60;  // a quoted literal of a setup file

// Consecutive fields of one width and number of decimals.
struct FormatRun {
  std::int32_t count = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
};

// A record format as the builder lays it out.
struct RecordFormat {
  std::array<FormatRun, MAX_FORMAT_RUNS + 1> runs{};  // [1..run_count]
  std::int32_t run_count = 0;
  std::array<std::int32_t, NVAR + 1> widths{};  // [1..] field width of each item (decimals and range)
  // Where the builder put each item (the first NVAR of them): its record of the case (from 1), its
  // first column and its width as written (SPACE included).
  std::array<std::int32_t, NVAR + 1> item_record{};
  std::array<std::int32_t, NVAR + 1> item_column{};
  std::array<std::int32_t, NVAR + 1> item_width{};
  std::array<Text<FORMAT_LINE_WIDTH>, MAX_OUTPUT_FORMAT_LINES + 1> lines{};  // [1..line_count]
  std::int32_t line_count = 0;
  std::int32_t records_per_case = 1;
};

// Outcomes of build_output_format.
enum class FormatBuild { done, too_many_lines, record_too_small };

// Forms of *WRITE, by the keywords that name them.
enum class WriteForm { formatted, delimited, spss, spadn, xlispstat, vista, arc, splus, sas, jmp, datadesk };

// What *WRITE keeps between commands.
struct RawWriteState {
  std::string file_name{"RAWOUT"};      // the file written (names are never cut)
  std::int32_t extension_position = 0;  // position (from 1) of the separator of an appended extension
  std::string default_extension;
  std::string profile_key;
  char profile_flag = ' ';          // flag column of the export profile entry
  std::int32_t connected_here = 0;  // this command connected RAWOUT
  std::int32_t jmp_form = 0;        // the form flags of JMP, Data Desk, ViSta and Arc
  std::int32_t datadesk_form = 0;
  std::int32_t vista_form = 0;
  std::int32_t arc_form = 0;
  std::int32_t check_format = 0;  // CKFM: the record format is built only
  std::int32_t delimited = 0;
  std::int32_t nv = 0;  // variables written
  std::int32_t nc = 0;  // selected cases written
  std::int32_t decimals = 2;
  std::array<float, NVAR + 1> minima{};  // [1..nv] from the verification
  std::array<float, NVAR + 1> maxima{};
  std::int32_t verified = 0;  // the verification ran
  std::int32_t not_transposed = 1;
  std::int32_t omit_first_column = 0;  // NOCASID or NOLABEL
  std::int32_t spss_kind = 0;          // 0 none, 2 SPSS, 3 SPSS/PC, 4 COMPATIBLE
  std::int32_t gvar_included = 0;      // the setup files carry the GVAR
  std::string gvar_field;              // its descriptor ("I2")
  std::int32_t gvar_width = 0;
  std::int32_t iostat = 0;  // status of the last file operation
  RecordFormat format;
  std::array<Text<LABEL_LENGTH>, NVAR + 1> package_names{};  // [1..nv] names in the setup files
  std::int32_t line_form = 0;  // delimited text in lines of the output line (STREAM)
  Text<11> section;            // section the delimited writer is writing
};

extern RawWriteState raw_write_state;

// *WRITE. 0 done, 1 stopped (help shown, or an error reported).
int cmd_write();

// Record formats.

// Field width of item i for values from mn to mx with d decimals; extends the runs (first non-zero
// starts them anew).
void add_field_width(RecordFormat& f, int first, int d, float mn, float mx, int i);
// Lays the runs out into the format lines: prefix ("(A4," and the like) ends in start_column; a
// record holds record_length columns. SPACE widens every field by one column.
FormatBuild build_output_format(RecordFormat& f, std::string_view prefix, int start_column, int record_length,
                                bool space);
// The SAS informat of a record format line (the first line from its fifth character).
std::string sas_informat_line(std::string_view line);

// Texts of the files.

// The name of a variable in a setup file: its label with each character that is not a letter or
// digit (the first: not a letter) replaced, by "_" (the first by "V" for SPSS, "_" for SAS);
// modify false keeps the label. Returns the number of such characters.
int make_setup_name(std::string_view label, bool sas, bool modify, Text<LABEL_LENGTH>& name);
// quote + text without trailing blanks (at least its first character) + quote + separator.
std::string quote_field(std::string_view text, char quote, char separator);
// An apostrophe-quoted literal of 60 characters: text to its last non-blank with each apostrophe
// doubled, the closing apostrophe, blanks; a text that does not fit is cut before the closing
// apostrophe, never inside a doubled one.
Text<LITERAL_LENGTH> quote_literal(std::string_view text);
// A double-quoted SPSS string of text without trailing blanks, each double quote doubled.
std::string spss_string(std::string_view text);

// Puts the file of this *WRITE in place before anything says that it was written: closed, or its
// records flushed when it stays connected (LEAVE, a negative record length). Every line that says
// the file was written comes after it, so that none is said of a write that failed. 0, or 1 after
// the write error (the file then as it was before the command, the connection closed).
int put_written_file_in_place();

// The writers.

// The delimited form into RAWOUT (unit), nc cases and nv variables of the current lists; opens
// RAWOUT itself when it is not connected. 0 done, 1 stopped after reporting (the file closed).
int write_delimited(int unit, int nc, int nv, std::string_view file_name, int omit_first_column,
                    int not_transposed, int record_length);
// The formatted, SPSS and SAS forms (form formatted, spss or sas) into RAWOUT, or the record format
// alone with CKFM. 0 done, 1 stopped after its message.
int write_formatted(WriteForm form);
// The SPSS or SAS lines before the data records, after it. 0, or 1 after the write error.
int write_setup_head(WriteForm form);
int write_setup_tail(WriteForm form);
// Setup names of the listed variables, with their notes. 0, or 1 when the output was interrupted.
int make_package_names(bool sas);
// True when a keyword of the command starts with letters (marked used).
bool write_keyword(std::string_view letters);
// One line into RAWOUT; 0, or 1 after the write error for the file.
int write_rawout_line(std::string_view line);

// The exports for other packages (into RAWOUT); 0, or 1 after a message or a write error.

// The name of a variable in S, Lisp and JMP files: the label (with "v" before a first character
// that is not a letter), letters and digits only, in lower case.
void make_package_name(std::string_view label, Text<LABEL_LENGTH>& name);
int write_splus_file();
// XLISP-STAT, ViSta or Arc.
int write_lisp_file(WriteForm form);
// The SPAD.N dictionary and data lines ($2 the categorical entries).
int write_spadn_files(std::vector<std::string>& dictionary, std::vector<std::string>& data);
// JMP or Data Desk.
int write_jmp_file(WriteForm form);

}  // namespace kav
