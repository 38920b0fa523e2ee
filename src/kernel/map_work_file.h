// The map work file: the system scratch file of kind "M" that holds the active map, written by
// MAP CREATE and the system data file reader, read by MAP, CASID RESET and the writer's map
// section. Unformatted records in this order:
//   1 casid record (36 bytes): "$CAS", n (INTEGER), casid kind word (4), case naming word (20),
//     map identifier (4);
//   2 the n casids, 4 bytes each;
//   3 map record (60 bytes): "$MAP", map id (4), an INTEGER (n, or the map field of a stored
//     map), map descriptor (48);
//   4 one record per logical map line (260 bytes): tag (4, the map id) and the line (256);
//   5 end record (260 bytes): tag "//  " and "//" blank-padded to 256.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/text.h"

namespace kav {

constexpr std::size_t MAP_LINE_LENGTH = 256;
constexpr std::string_view MAP_END_TAG = "//  ";

struct MapWorkState {
  std::int32_t active_map = 0;  // 1 when the map work file holds a map (records 3 to 5)
};
extern MapWorkState map_work_state;

struct MapRecord {
  Text<4> tag;     // "$MAP"
  Text<4> map_id;  // the map's id (the map name of a stored map)
  std::int32_t field = 0;
  Text<48> text;  // the map descriptor
};

struct MapCasidRecord {
  Text<4> tag;  // "$CAS"
  std::int32_t n = 0;
  Text<4> kind;     // casid kind of the map's casids
  Text<20> naming;  // case naming word
  Text<4> map_id;   // the map identifier
};

// Opens the map work file on unit as it is (positioned at its first record): 0, or 1 after the
// file error ("KAV system scratch."). fresh: a new, empty file written beside it instead, which
// takes its place only at commit_unit_file (closing the unit before that drops it): 0, or 1
// after the file error ("map work file").
int open_map_work_file(int unit, bool fresh);

// Each writer returns 0 or an I/O status > 0.
int write_map_casid_record(int unit, int n, std::string_view kind, std::string_view naming,
                           std::string_view map_id);
int write_map_casids(int unit, const Text<4>* casids, int n);
int write_map_record(int unit, std::string_view map_id, std::int32_t field, std::string_view text);
int write_map_line(int unit, std::string_view tag, std::string_view line);
int write_map_end(int unit);

// Readers: 0, -1 at the end of the file, or an I/O status > 0 (a record too short for its fields
// is a read error).
int skip_map_record(int unit);
int read_map_casid_record(int unit, MapCasidRecord& record);
// The n casids of record 2 into casids[0..n-1] (the record must hold at least n casids).
int read_map_casids(int unit, Text<4>* casids, int n);
int read_map_record(int unit, MapRecord& record);
int read_map_line(int unit, Text<4>& tag, Text<MAP_LINE_LENGTH>& line);

}  // namespace kav
