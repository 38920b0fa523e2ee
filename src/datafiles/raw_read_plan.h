// The read plan of *READ RAW: how many values a case record holds and which are stored where, the
// data format (on the first record, typed, free field or binary), casids, the case range, the
// group filter, aggregation, added cases and the verify display. Case matching and random records
// are prepared and stored by the routines declared at the end.
#pragma once

#include <string_view>

#include "datafiles/raw_read.h"
#include "records/text.h"

namespace kav {

// Completes raw_read_plan after the file is open; first_record holds the file's first record.
// Positions the data unit at the first data record. 0, or 1 after an error (the data and
// dictionary units are then closed and the RAWIN-open switch cleared).
int select_file_variables(Text<RAW_RECORD_LENGTH>& first_record);

// Occurrences of pattern in text, overlapping ones counted.
int count_substring(std::string_view text, std::string_view pattern);

// Upper-cases format lines 1..count in place and sets has_casids when one holds an "A" (never
// clears it). 1 after message 37 when a line holds an "I".
int check_format_lines(std::array<Text<80>, MAX_FORMAT_LINES + 1>& lines, int count,
                       std::int32_t& has_casids);

// Values of the current record (1..vars_to_read, after the selection) whose field was empty.
int empty_values_read();

// Case matching and random records. prepare_matching refines match_mode, reads the keys or draws
// the record numbers and clears the matched flags; store_matched_record sets target_case (0 when
// the record is dropped); store_sequence_record stores record records_read as often as its
// number is wanted (replaced: an unreadable record, its cases get casid "erro" and the
// replacement value): 0, 2 when no key is left (the data end), 3 when a case would pass MCAS;
// finish_matching reports unsatisfied keys and fills duplicates. 0 or 1.
int prepare_matching();
int store_matched_record();
int store_sequence_record(bool replaced = false);
int finish_matching();

}  // namespace kav
