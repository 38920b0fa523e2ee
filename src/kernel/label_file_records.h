// Label files: user-written text files that rename variables and set their descriptors by
// matching their current labels, and that can carry the GVAR description, group labels, the four
// naming words and the table description, possibly in several languages. This is the record
// layer only: it reads the header and the marker records of such a file into plain structures and
// changes nothing in the work area; the readers that apply them live with their commands.
//
// Records are 80 columns (shorter ones blank-padded, longer ones cut). Header: columns 1-5
// "$$ALB", 6 the marker of the data records (blank: "$"), 7-9 "DLY" for descriptors only, 10 "M"
// for a multi-language file. Data records: 1 the marker, 2 the language letter, 3-10 a "$" keyword
// or the label to match, 11-18 the new label (or the group number of "$GVARN"), 19-66 the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/text.h"

namespace kav {

constexpr std::size_t LABEL_FILE_RECORD_WIDTH = 80;

struct LabelFileHeader {
  bool descriptors_only = false;  // "DLY": labels stay, only descriptors change
  bool multi_language = false;    // "M": records carry the texts of several languages
  char marker = '$';              // first character of every data record
};

// The keyword of a data record (columns 3-10, compared as 8 characters, case matters).
enum class LabelFileKeyword { none, gvar, gvarn, rownam, colnam, xname, yname, table, tie, other };

struct LabelFileRecord {
  int line = 0;                                       // record number in the file (the header is 1)
  char language = ' ';                                // column 2
  Text<8> key;                                        // columns 3-10: a "$" keyword or the label to match
  Text<8> new_label;                                  // columns 11-18
  Text<48> text;                                      // columns 19-66
  LabelFileKeyword keyword = LabelFileKeyword::none;  // none for a label record
};

struct LabelFileRecords {
  LabelFileHeader header;
  std::vector<LabelFileRecord> records;  // the marker records in file order
  int iostat = 0;                        // I/O status of a read error that stopped the reading (0 when none)
};

// The record cut or padded to 80 columns (a cut never splits a UTF-8 sequence).
std::string label_file_columns(std::string_view record);

// Parses a header record; false when columns 1-5 are not "$$ALB".
bool parse_label_file_header(std::string_view record, LabelFileHeader& header);

// Splits a data record; false when its column 1 is not the header's marker (the record is to be
// ignored).
bool parse_label_file_record(std::string_view record, const LabelFileHeader& header, LabelFileRecord& out);

// The group number of a "$GVARN" record: the integer written anywhere in columns 11-18, when it
// reads and lies in 1..8; else 0 (the record is to be ignored).
int label_file_group_number(const LabelFileRecord& record);

// True when a record is to be used for the wanted language: always in a single-language file,
// else when its language letter equals wanted.
bool label_file_record_wanted(const LabelFileHeader& header, const LabelFileRecord& record, char wanted);

// Reads the label file open on unit (formatted) from its current position: the header, then
// every marker record to the end of the file. 0 when read to the end; 1 when the header is
// missing, unreadable or not "$$ALB" (out.iostat holds a read error's status, else 0); 2 when a
// read error stopped the reading among the data records (out.records holds the records read
// before it, out.iostat its status). The unit is left open.
int read_label_file_records(int unit, LabelFileRecords& out);

}  // namespace kav
