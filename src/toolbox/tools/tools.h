// The toolbox's tools. Each takes the arguments of its row of the driver's dispatch table and
// returns 0 when done, 1 when it stopped; with help set it writes its help lines and returns 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

// File joining: concatenation, combination or parallel print (mode 0 CB, 1 PP), duplicate deletion.
int tool_co(int& help, int& announce, int& result);
int tool_cb(int mode, int& help, int& announce, int& result);
int tool_dd(int& help, int& announce, int& result);

// Rewriting text files: MO by a modification specification, RC by built-in conversions or a
// conversion table, CV's record conversions, BU's notice, RF's help, FT on Fortran sources, TT's
// text tools, AE on text archives and UM on usage logs.
int tool_mo(int& help, int& announce, int& result);
int tool_rc(int& help, int& announce, int& result);
int tool_cv(int& help, int& announce, int& result);
int tool_bu();
int tool_rf(int& help, int& announce, int& result);
int tool_ft(int& help, int& announce, int& result);
int tool_tt(int& help, int& announce, int& result, int& pipe_running);
int tool_ae(int& help, int& announce, int& result);
int tool_um(int& help, int& announce, int& result);

// One substitution line "/from/to/" (with string sets "/s1/s2/.../sN/", the strings of the input
// and output sets); 0, or 1 after its message.
int parse_substitution_string(std::string_view line, std::string& from, int& from_length, std::string& to,
                              int& to_length, int input_index, int output_index);
// Drops the pseudo-accent marks after lower-case vowels (and the backslash after c).
void strip_accent_marks(std::string& result, std::string_view text, int& result_length);
// Decodes the first length characters of text in place: "+" a blank, "%HH" the character of code
// HH (control codes as blanks, ";" or nothing); a "%" without two hexadecimal digits stays.
void decode_url_hex(std::string& text, int& decoded_length, int length);
// The file name of an archive member: the title's third character, when not blank, stands for
// the extension dot at its first place in the name.
std::string make_member_file_name(std::string_view item, std::string_view title);
// "hh:mm:ss" as minutes of the day (seconds to the nearest minute); "dd.mm" as dd + mm / 100.
std::int64_t minutes_of_day(std::string_view time);
float day_month_value(std::string_view date);

// Sorting, copying through record filters, display and sniffing.
int tool_so(int& help, int& announce, int& result);
int tool_cp(int& help, int& announce, int& result, int& pipe);
int tool_ty(int& help, int& announce, int& result, int& pipe);
int tool_sn(int& help, int& announce, int& result);

// Splitting into files, pages or slides; slides from a script; printing.
int tool_sf(int& help, int& announce, int& result);
int tool_sm(int& help, int& announce, int& result);
int tool_pr(int& help, int& announce, int& result, int& pipe);

// Grabbing numbers from text: DG and TG (one procedure, their own help), the number characters
// and the step past a word and the blanks after it (none_flag 1 when column 264 is passed).
int tool_dg(int& help, int& announce);
int tool_tg(int& help, int& announce);
int is_number_char(char c);
void skip_word_and_blanks(std::string_view text, int& pos, int& none_flag);
// FG: form replies (URL-encoded lines, or with NORAW listed reply files) into a delimited file.
int tool_fg(int& help, int& announce, int& result, int& pipe_running);
// MM: cases of N records checked for their deck ids, good ones and bad ones to two files.
int tool_mm(int& help, int& announce, int& result);
// DP: CHECK (items checked, repaired, aligned or comma-delimited) and REPLACE (runs of blanks).
// next_item takes the item after position (blanks and commas skipped; length 0 at the end) with
// the number of its characters before its last point.
int tool_dp(int& help, int& announce, int& result);
int is_item_separator(char c);
void next_item(std::string_view text, int length, int& position, std::string& item, int& item_length,
               int& point_position);
// SS: SPAD.N label files for *READ LAB or as SPSS label lines; $0..$2 the variable counts.
// make_variable_name gives prefix and number ("??" from 10000 on) and its length.
int tool_ss(int& help, int& announce, int& result);
int make_variable_name(int number, std::string_view prefix, std::string& name);
// MU: the MATRIX (distances, correlations or covariances) from a raw data file of any length.
int tool_mu(int& help);
// MA: the map archive editor (list, add, delete, extract, convert the old layout, save).
int tool_ma(int& help, int& announce);

// CD (mode 1, documents) and CF (mode 2, one plain file): QL scripts compiled into records and
// run as a dialogue.
struct QlRecord {
  int op = 0;
  int a1 = 0, a2 = 0, a3 = 0, a4 = 0;
  char level = ' ';
  std::string text;  // 80 characters
};
int tool_cd(int mode, int& help, int& announce, int& result);
// The "(n)" field at position (0-based, moved past it) evaluated into value; error_flag > 0 when
// it is bad.
int parse_number_field(std::string_view line, float& value, int& position, int& error_flag);
// Compiles the script of in_slot (CD also writes the file's head on out_slot); errors counts the
// syntax errors reported. Status 1 after a header or file error.
int compile_ql_script(int mode, int in_slot, int out_slot, std::vector<QlRecord>& records, int& errors);
// "$$L", "$$A" and "$$'expression'" replaced; 1 after the warning on a bad flag.
int substitute_ql_flags(std::string_view name, std::string_view answer, std::string_view text,
                        std::string& result);
int read_query_answer(bool& verbose, std::string_view prompt, std::string& answer, std::size_t length);
int run_document_query(int mode, int out_slot, const std::vector<QlRecord>& records, char marker);

// FP: runoff texts with their files inserted, footnotes and references moved into end sections
// and the "to do" sections dropped. is_fp_command: word matches entry k of INS, FTN, EF, BIB, EB,
// TOD, ET (two characters for EF, EB and ET, three for the others); split_line_items: the items of
// the line before the comment character (quoted ones without their quotes) as columns from 1,
// at most n of them (with debug a longer line is shown).
int tool_fp(int& help, int& announce, int& result);
bool is_fp_command(std::string_view word, int k);
void split_line_items(std::string_view line, int& count, std::vector<int>& starts, std::vector<int>& ends,
                      int n, bool debug, int length);

// BT: bibliography files of leveled lines copied, selected or produced. is_command_line: column 1
// "." or ":"; find_in_reference_line: the position (from 1) of string in the first text_length
// characters of text (upper-cased first with mode 1), 0 when absent, 1 for an empty string.
int tool_bt(int& help, int& announce, int& result);
bool is_command_line(std::string_view line);
int find_in_reference_line(int mode, std::string_view text, std::string_view string, int text_length,
                           int string_length);

// HT: CREATE, KAV, STRIP and DATA. escape_markup_chars: "<", ">" and "&" as entities;
// find_html_tag: the column of the "<" before the first occurrence of name (upper case) when it
// is a tag, else 0; decode_html_entities: each "&name;" as one character ("&" alone as "+");
// classify_cell_value: 0 empty, 1 text, 10 number (cell := its number text), 20 "." or "..",
// 21 "-", 22 a badly formed number.
int tool_ht(int& help, int& announce, int& result, int& pipe_running);
std::string escape_markup_chars(std::string_view text);
int find_html_tag(std::string_view text, std::string_view name);
std::string decode_html_entities(std::string_view cell);
int classify_cell_value(std::string_view number_chars, std::string& cell);

// PF: listings cleaned or prepared for TF, the print file in blocks under ".ET" headings.
// find_in_first_records: text in one of the first n records; detect_listing_type: 1 when the
// type cannot be told (reported); clean_listing and prepare_print_file: 0 or 1 after the message.
int tool_pf(int& help, int& announce, int& result, int print_unit);
bool find_in_first_records(std::string_view text, int n, const std::vector<std::string>& records);
int detect_listing_type(int in_slot, int& type, char& page, int& first_column, int& titles);
int prepare_print_file(int in_unit, int out_unit);

// TF: dot-tagged text filled and justified, or written as HTML or MML.
int tool_tf(int& help, int& announce, int& result, int& pipe_running);

}  // namespace kav
