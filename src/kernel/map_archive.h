// The map archive: the library of casid sets and maps that CASID LIB and MAP read and the
// toolbox's MA editor writes. Unformatted records, in this order:
//   header (84 bytes): text (80: layout mark "$MAPFI1$" or the old "$MAPFIL$", creation date and
//     user, last save date and user) and the item count (INTEGER);
//   one directory record per item (164 bytes): "$HDG", id (4), N (INTEGER), map flag (INTEGER),
//     title (48), reference (20), reserved (80); the old layout has a 10-byte reference and no
//     reserved field (74 bytes);
//   the end of the directory: a directory record tagged "//  ";
//   one casid record per item: "$CAS" and the item's N casids of 4 bytes;
//   per item its map lines (id and a 256-byte line) and a closing record tagged "//  ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

constexpr std::string_view MAP_ARCHIVE_MARK = "$MAPFI1$";
constexpr std::string_view MAP_ARCHIVE_OLD_MARK = "$MAPFIL$";
constexpr std::string_view MAP_ARCHIVE_END_TAG = "//  ";
constexpr int MAP_ARCHIVE_MAX_CASIDS = 18000;
constexpr std::size_t MAP_ARCHIVE_HEADER_TEXT = 80;
constexpr std::size_t MAP_ARCHIVE_LINE = 256;

struct MapArchiveEntry {
  std::string tag = "$HDG";
  std::string id;         // 4 characters
  std::int32_t n = 0;     // casids
  std::int32_t map = 0;   // 1: the item has a map
  std::string title;      // 48 characters
  std::string reference;  // 20 characters
};

struct MapArchiveItem {
  MapArchiveEntry entry;
  std::vector<std::string> casids;     // N of 4 characters
  std::vector<std::string> map_lines;  // logical lines, 256 characters at most
};

std::string map_archive_header_record(std::string_view text, std::int32_t count);
// False when the record is too short or its text does not begin "$MAPFI".
bool parse_map_archive_header(std::string_view record, std::string& text, std::int32_t& count);
std::string map_archive_directory_record(const MapArchiveEntry& entry);
// False when the record is too short for its layout.
bool parse_map_archive_directory(std::string_view record, bool old_layout, MapArchiveEntry& entry);
std::string map_archive_casid_record(const std::vector<std::string>& casids);
std::string map_archive_line_record(std::string_view id, std::string_view line);

// What load_map_archive found.
enum class MapArchiveLoad { done, not_an_archive, bad_count, inconsistent, read_error };

// Reads a whole archive from the open unformatted unit: header text, items (old-layout directory
// records taken with their 10-byte reference padded). A count of casids outside 1..18000 stops
// with bad_count and that count in bad_n; io_status holds a read error's status.
MapArchiveLoad load_map_archive(int unit, std::string& header_text, std::vector<MapArchiveItem>& items,
                                std::int32_t& bad_n, int& io_status);

// A library item whose count of casids cannot be taken (not above 0, or too many): message 17 and
// the lines that explain it. Returns 1.
int report_bad_casid_count(std::int64_t n);

// Writes the archive on the open unformatted unit; 0 or an I/O status.
int write_map_archive(int unit, std::string_view header_text,
                      const std::vector<const MapArchiveItem*>& items);

}  // namespace kav
