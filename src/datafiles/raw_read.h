// *READ RAW, *READ FORMATTED and *READ ASSISTED: a text or binary data file of the user's
// making read into the work area, one case per record (or per free-field item group). The read
// plan shared with the plan builder (raw_read_plan.h) and the structured-file reader lives here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

constexpr int MAX_FORMAT_LINES = 20;           // lines of one data format
constexpr int MAX_VARS_ON_FILE = 288000;       // values of one case record
constexpr std::size_t RAW_RECORD_LENGTH = 80;  // characters of a record as read_raw_record gives it

// Read modes.
constexpr int READ_FORMATTED = 0;
constexpr int READ_FREE_FIELD = 1;
constexpr int READ_BINARY = 2;

// One variable of a structured file's dictionary.
struct FileLabel {
  Text<8> label;
  Text<48> descriptor;
  std::int32_t tie = 0;       // tie number
  std::int32_t document = 0;  // 1 when the file gives the variable a document
};

struct RawReadPlan {
  Text<60> file_name{"RAWIN"};  // the data file
  std::int32_t file_name_length = 5;
  std::int32_t read_mode = READ_FORMATTED;  // 0 formatted, 1 free field, 2 binary
  std::int32_t file_form = 1;               // 1 text file, 2 unformatted file
  std::int32_t format_required = 0;         // FORMATTED: the format is on the first record or typed
  std::int32_t ask_for_file = 0;            // ASSISTED: the file name is asked for
  std::int32_t dictionary_only = 0;         // DICT: a structured file's dictionary is listed only
  std::int32_t dictionary_channel = 19;     // channel of that listing
  std::int32_t dictionary_entries = 0;      // entries listed
  std::int32_t no_documents = 0;            // documents of a structured file are not read
  std::int32_t structured = 0;              // the file begins with "$$KAV"
  std::int32_t dictionary_read = 0;         // file_labels hold a structured file's dictionary
  std::int32_t documents_registered = 0;    // a structured file named a document file
  std::int32_t documents_written = 0;       // a structured file's documents went to the scratch files
  std::int32_t answer_in_z = 0;             // Z$ holds an answer (or string) the file asked for
  std::int32_t talk = 0;                    // TALK: progress messages
  std::int32_t data_unit = 0;               // unit of the data records
  std::int32_t dictionary_unit = 0;         // unit of the dictionary
  std::int32_t append_mode = 0;             // 0 new WA, 1 APPEND=v#, 2 free var#s (APPEND, MATCHCASES)
  std::int32_t append_start = 0;            // v# of APPEND=v#
  std::int32_t add_cases = 0;               // ADDCASES: new cases below the existing cases
  std::int32_t add_cases_start = 0;         // common length of those variables before the read
  std::int32_t add_cases_group = 0;         // GVAR=g# for the added cases; 0 none
  std::int32_t match_mode = 0;              // 0 none, 1 casids, 2 key, 3 key digits, 4 sequence, 5 random
  std::int32_t vars_on_file = 0;            // values in one case record
  std::int32_t vars_to_read = 0;            // variables stored per case (at most NVAR)
  std::array<std::int32_t, NVAR + 1> destinations{};  // [1..destination_count] var# of the k-th value read
  std::int32_t destination_count = 0;
  std::array<std::int32_t, NVAR + 1> file_selection{};        // [1..vars_to_read] position in the record
  std::int32_t selection_active = 0;                          // records are compacted through file_selection
  std::array<Text<80>, MAX_FORMAT_LINES + 1> format_lines{};  // [1..format_line_count]
  std::int32_t format_line_count = 0;
  std::int32_t has_casids = 0;    // each case record begins with a casid
  std::int32_t casid_length = 4;  // characters of the casid field
  std::int32_t case_range = 0;    // CASE=(first,last) given
  std::int32_t case_first = 0;
  std::int32_t case_last = 0;
  std::int32_t group_mode = 0;      // 0 none, 1 group id, 2 id from digits; negative AGGREGATE by that key
  std::int32_t group_variable = 1;  // key variable (record position, or k-th value read for AGGREGATE)
  std::int32_t group_id = 0;        // id that kept records carry
  std::int32_t digit_divisor = 1;   // 10^(begin-1) of a digit key
  std::int32_t digit_modulus = 1;   // 10^(end-begin+1) of a digit key
  std::int32_t match_variable = 0;  // k of the value read that holds the match key
  // [1..match_key_count]. The arrays of case length have no initialiser: the one plan lives in
  // static storage, which starts as zeros, so that start-up writes none of their pages.
  std::array<std::int32_t, MCAS + 1> match_keys;
  std::int32_t match_key_count = 0;
  std::int32_t key_pointer = 0;                // next entry of match_keys to satisfy
  std::int32_t low_keys = 0;                   // record numbers passed over (below 1, or dropped)
  std::array<std::uint8_t, MCAS + 1> matched;  // [1..3000] 1 a record was stored into the case, 2 filled
  std::unordered_map<std::string, std::int32_t> first_case_of_casid;  // casid -> first WA case with it
  std::unordered_map<std::int64_t, std::int32_t> first_case_of_key;   // key -> first case with it
  std::int32_t match_report_channel = 1;                              // 1, or 3 with NOREPORT
  std::int32_t verify_record = 0;                                     // data record to display; 0 none
  std::int32_t stop_on_error = 1;                                     // 0 with REPLACE
  std::int32_t records_read = 0;                                      // data records read without error
  std::int32_t cases_stored = 0;                                      // cases filled (groups with AGGREGATE)
  std::int32_t target_case = 0;                                       // WA case the current record fills
  std::int32_t no_variance_count = 0;
  std::int32_t no_match_count = 0;
  std::int32_t duplicate_count = 0;
  std::vector<float> record_values;               // [1..vars_on_file] values of the current record
  std::vector<std::uint8_t> record_empty;         // [1..vars_on_file] 1: the value's field was empty
  std::int32_t empty_fields = 0;                  // empty fields stored as missing by this read
  Text<80> casid_buffer;                          // casid of the current record
  std::array<float, MCAS + 1> aggregate_counts;   // [1..3000] records summed into each case
  std::array<float, MCAS + 1> aggregate_keys;     // [1..3000] key of each aggregated case
  std::array<FileLabel, NVAR + 1> file_labels{};  // [1..100] dictionary of a structured file
  Text<8> file_wa_name;                           // WA naming from a structured file
  Text<48> file_wa_descriptor;
  Text<4> file_casid_identifier;
  Text<20> file_naming_word1;
  Text<20> file_naming_word2;
};

extern RawReadPlan raw_read_plan;

// *READ RAW (code 1), FORMATTED (2) and ASSISTED (8). documents_registered := 1 when a structured
// file registered a document file. 0 done, 1 stopped (help shown or error reported).
int read_raw_file(int code, int second_word, int& documents_registered);

// The options NODOCUMENTS, DOCUMENTS, ADDCASES, RANDOM, MATCHCASES, M=, A= and APPEND, with the
// overwrite question of a new WA. 0, or 1 after a message or a refusal.
int parse_raw_read_options(std::int32_t& no_documents, std::int32_t& add_cases, std::int32_t& append_mode,
                           std::int32_t& match_mode);

// Reads one record of unit into record (80 characters, cut or blank-padded): mode 2 one
// unformatted record, any other mode one text line. iostat receives the status. 0 read, 1 end of
// file (status -1), 2 any other error.
int read_raw_record(int mode, int unit, Text<RAW_RECORD_LENGTH>& record, int& iostat);

// Structured raw files ("$$KAV" first record): the lead-in lines and sections up to the data.
// 0 with the data unit at the first data record (with DICT: at "$$FOR" or "$$DAT"), or 1 after
// an error (reported) or a cancelled rule choice.
int read_structured_file(Text<RAW_RECORD_LENGTH>& first_record);

// The access rules of a structured file from record (its first "P" line) on, into rules[1..]:
// the chosen rule's options go to command. mode and unit are those of the file; input_unit is
// where the answer is read. iostat -1 when the user cancelled (result 0). 0; 1 after an error of
// the file or its rules (iostat the I/O status); 2 after message 83 on a 21st rule.
int select_access_rule(std::array<Text<80>, MAX_FORMAT_LINES + 1>& rules, int mode, int unit, int input_unit,
                       Text<RAW_RECORD_LENGTH>& record, Text<80>& command, int& iostat);

// Appends a format item (with repeat count when above 1, a comma before it unless it follows "("
// or "/" or is ")") after column of line of lines; line and column move to its last character.
// repeat := 0. 0, or 1 when it does not fit into max_lines lines.
int append_format_item(int& repeat, std::string_view item, int& line, int& column,
                       std::array<Text<80>, MAX_FORMAT_LINES + 1>& lines, int max_lines);

}  // namespace kav
