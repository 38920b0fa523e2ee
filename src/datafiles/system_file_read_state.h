// The state of one read of a system data file block, shared by the reader (system_file_reader.cpp)
// and the readers of its sections (system_file_sections.cpp). Internal to the two files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/system_file_format.h"
#include "kernel/number_format.h"
#include "records/limits.h"
#include "records/text.h"

namespace kav {

// The WA as it was before a read replaced it (system_file_reader.cpp), put back when the read
// fails before it stored any variable.
struct KeptWorkArea;
struct KeptWorkAreaDeleter {
  void operator()(KeptWorkArea* kept) const;
};

// How a step of the read ends: go on, or one of the error exits.
enum ReadExit : int {
  READ_OK = 0,
  EXIT_STRUCTURE = 1,  // "bad structure" messages, then as EXIT_FILE
  EXIT_FILE = 2,       // the file error (iostat) and ">>>File disconnected.", then as EXIT_CLOSE
  EXIT_CLOSE = 3,      // ZEDEV closed, status 1
};

// Variable selection of a read.
enum SelectionKind : int {
  SELECT_NONE = 0,
  SELECT_TIE = 1,
  SELECT_RANGE = 2,
  SELECT_PATTERN = 3,
  SELECT_TEXT = 4
};

struct BlockReader {
  explicit BlockReader(int zedev_unit) : in(zedev_unit) {}

  SystemFileInput in;                   // ZEDEV
  bool text = false;                    // the text form
  std::string file;                     // the file's name, with its ending
  std::optional<Format> header_format;  // text form: the record format of the section headers
  int iostat = 0;                       // status of the failure an exit reports

  // The read.
  int mode = 0;            // 0 *READ KAV, 1 and 2 GET
  bool listing = false;    // list the variables, store nothing
  int channel = 19;        // listing channel
  bool skip = false;       // casids, GVAR, names, naming word, ties and defaults not taken over
  bool appending = false;  // variables added to the WA
  bool documents = true;   // documents are read
  int select = SELECT_NONE;
  int tie_wanted = 0;
  int first_position = 1;
  int last_position = NVAR;
  std::string search;                   // SELECT_TEXT: upper case
  bool query = false;                   // QUERY: ask for each variable
  int set_tie = -1;                     // SETTIE= value; -1 none
  std::array<int, NVAR + 1> targets{};  // [1..target_count] var#s for the variables read
  int target_count = 0;
  int next_target = 1;
  bool match = false;      // MATCH: cases paired by casid
  bool match_all = false;  // ... compared upper-cased
  int common_length = 0;   // the WA's cases when matching
  std::string prefix;      // before each listing line

  // The block.
  int field_length = 8;
  int decimals = 2;
  int level = 1;
  int n = 0;                                       // cases
  bool summaries = false;                          // three summary values follow the values of each variable
  std::array<std::int32_t, NVAR + 1> doc_index{};  // [1..doc_index_count] positions with documents
  int doc_index_count = 0;
  int position = 0;       // of the current variable section
  int last_stored = 0;    // var# of the variable section just stored; 0 when it was passed over
  bool not_read = false;  // a section of an unknown kind was skipped
  Text<80> status_text;
  std::array<int, NVAR + 1> stored{};  // [1..stored_count] var#s stored by this read
  int stored_count = 0;
  bool settled = false;                          // the WA has taken the variables stored as its data
  std::array<Text<4>, MCAS + 1> file_casids{};   // [1..n] the casids of the block (work space)
  std::array<std::int32_t, MCAS + 1> pairing{};  // [1..] WA case paired with file case i (0 none)
  bool paired = false;                           // pairing built
  bool map_file_open = false;                    // the map work file is open on the work unit
  bool had_documents = false;                    // the WA had documents in the scratch files before
  bool macro_pending = false;                    // a macro was defined, not yet said
  std::vector<FormatTarget> value_targets;       // work space of the value reads
  std::unique_ptr<KeptWorkArea, KeptWorkAreaDeleter> kept;  // the WA replaced by this read, until it stores
};

// Sections (system_file_sections.cpp); each returns READ_OK or an exit.
int read_stored_map(BlockReader& r, const SystemFileRecord& header);
int define_file_macros(BlockReader& r, const SystemFileRecord& header);
int read_casid_section(BlockReader& r, const SystemFileRecord& header);
int read_gvar_section(BlockReader& r, const SystemFileRecord& header);
int read_group_names(BlockReader& r, const SystemFileRecord& header);
int read_walink_section(BlockReader& r, const SystemFileRecord& header);
int read_document_index(BlockReader& r, const SystemFileRecord& header);
int read_table_record(BlockReader& r, const SystemFileRecord& header);
// Level 0: the casid lines and the GVAR lines right after the file header.
int read_level0_cases(BlockReader& r, const SystemFileRecord& file_header);
// The listing line of a variable on channel: prefix, "#" and the position, the tie number
// (blank when 0), label and descriptor. 0, or 1 when the output was interrupted.
int list_file_variable(int channel, int position, std::string_view label, std::string_view descriptor,
                       std::string_view prefix, int tie);
// The document block after the end record.
int read_document_block(BlockReader& r);

// Record helpers of both files.
// One line of 80 characters (text line, or a record of the binary form padded to 80).
int read_line80(BlockReader& r, Text<SYSTEM_LINE_LENGTH>& line);
// Lines up to and including the line "//".
int drop_through_end_line(BlockReader& r);
// count records read and dropped.
int drop_records(BlockReader& r, int count);

}  // namespace kav
