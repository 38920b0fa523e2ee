// *READ SPREADSHEET and *WRITE SPREADSHEET: worksheets come in as variables and cases (the
// reader finds a row of labels, a row of descriptors and a column of casids by itself), one row
// or column as a new variable (EXTRACT), a look at the first cells (PEEK), a part of the sheet
// (ranges), casids through a lookup file of long names; and go out with labels, descriptors,
// casids and range names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/text.h"

namespace kav {

// *READ SPREADSHEET (with EXTRACT, PEEK and the range selections). 0 read, 1 stopped.
int spreadsheet_read();
// *WRITE SPREADSHEET. 0 written, 1 stopped.
int spreadsheet_write();

// What the reader's steps share during one command.
struct SpreadsheetReadState {
  std::string file_name;  // as given (with ".wk1" added when it had no ".")
  Text<30> phase;         // the step under way, named when the command fails
};
extern SpreadsheetReadState spreadsheet_read_state;

// The common failure path: the file error for "Reading spreadsheet file." when read_status is
// not 0, message 806 with the phase, the worksheet closed. Always 1.
int spreadsheet_failure(int read_status = 0);
// EXTRACT and PEEK after the BOF record; status of the command.
int spreadsheet_extract();
int spreadsheet_peek();
// The selection range of an ordinary read from the range after the file name (range_text not
// empty), RANGE, RANGE= or LIMIT=. 0, or 1 after the failure path.
int spreadsheet_select_range(std::string range_text);

// Casid lookup: a text file of lines "casid long-name"; mode 0 ONLY, 1 ASK, 2 LEARN, 3 ASK
// without a file.
struct CasidLookup {
  int mode = 0;
  std::string file_name;
  std::vector<std::string> lines;    // of the lookup file
  int position = 0;                  // lines read since the file was last at its start
  std::vector<std::string> learned;  // entries to add to the file
};
extern CasidLookup casid_lookup_state;

// Chooses the mode (LEARN, ASK, ONLY), asks for the file and reads it. 0, or 1 to stop.
int casid_lookup();
// The casid of one long name (48 characters); found := false when none (ONLY: true, casid
// unchanged). 0, or 1 when the prompt was cancelled.
int casid_lookup_find(std::string_view long_name, bool& found, Text<4>& casid);
// Appends the learned entries to the lookup file. 0, or 1 after the file error.
int casid_lookup_store();

}  // namespace kav
