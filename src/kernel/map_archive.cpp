// The map archive's records: building and parsing them, loading and writing a whole archive.
#include "kernel/map_archive.h"

#include "kernel/binary_records.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"

namespace kav {

namespace {

// Field widths in bytes. After 16 bytes of tag, id, n and map flag they give 16 + 48 + 20 + 80 =
// 164 bytes for a directory record, and 16 + 48 + 10 = 74 in the old layout.
constexpr std::size_t TITLE = 48;
constexpr std::size_t REFERENCE = 20;
constexpr std::size_t OLD_REFERENCE = 10;
constexpr std::size_t RESERVED = 80;

std::string padded(std::string_view text, std::size_t n) {
  std::string s;
  append_text(s, text, n);
  return s;
}

}  // namespace

std::string map_archive_header_record(std::string_view text, std::int32_t count) {
  std::string r;
  append_text(r, text, MAP_ARCHIVE_HEADER_TEXT);
  append_int32(r, count);
  return r;
}

bool parse_map_archive_header(std::string_view record, std::string& text, std::int32_t& count) {
  std::size_t at = 0;
  std::string_view t;
  if (!take_text(record, at, MAP_ARCHIVE_HEADER_TEXT, t) || !take_int32(record, at, count)) return false;
  // These six characters are common to both layout marks, so either layout passes. On a mismatch
  // count has already been overwritten while text is left alone.
  if (t.substr(0, 6) != "$MAPFI") return false;
  text = t;
  return true;
}

std::string map_archive_directory_record(const MapArchiveEntry& entry) {
  std::string r;
  append_text(r, entry.tag, 4);
  append_text(r, entry.id, 4);
  append_int32(r, entry.n);
  append_int32(r, entry.map);
  append_text(r, entry.title, TITLE);
  append_text(r, entry.reference, REFERENCE);
  append_text(r, "", RESERVED);
  return r;
}

bool parse_map_archive_directory(std::string_view record, bool old_layout, MapArchiveEntry& entry) {
  std::size_t at = 0;
  std::string_view tag, id, title, reference, reserved;
  if (!take_text(record, at, 4, tag) || !take_text(record, at, 4, id) || !take_int32(record, at, entry.n) ||
      !take_int32(record, at, entry.map) || !take_text(record, at, TITLE, title) ||
      !take_text(record, at, old_layout ? OLD_REFERENCE : REFERENCE, reference) ||
      (!old_layout && !take_text(record, at, RESERVED, reserved)))
    return false;
  // The strings are filled only once every field has been found; n and map are written during the
  // parse, so after a false result entry may be half changed.
  entry.tag = tag;
  entry.id = id;
  entry.title = title;
  // Widening the 10 old bytes to 20 lets a later save treat entries of both layouts alike.
  entry.reference = padded(reference, REFERENCE);
  return true;
}

std::string map_archive_casid_record(const std::vector<std::string>& casids) {
  std::string r = "$CAS";
  for (const std::string& c : casids) append_text(r, c, 4);
  return r;
}

std::string map_archive_line_record(std::string_view id, std::string_view line) {
  std::string r;
  append_text(r, id, 4);
  append_text(r, line, MAP_ARCHIVE_LINE);
  return r;
}

MapArchiveLoad load_map_archive(int unit, std::string& header_text, std::vector<MapArchiveItem>& items,
                                std::int32_t& bad_n, int& io_status) {
  // Three passes follow the record order: directory, casids, map lines. After a failure items
  // keeps what was built up to then, so only the result tells whether it is whole.
  items.clear();
  io_status = 0;
  std::string r;
  auto read = [&]() {
    int status = read_record(unit, r);
    if (status > 0) io_status = status;
    return status;
  };
  int status = read();
  // End of file here means there is not even a header, hence not an archive; after a good header
  // the same status means the records stop too early, hence inconsistent.
  if (status != 0) return status > 0 ? MapArchiveLoad::read_error : MapArchiveLoad::not_an_archive;
  std::int32_t count = 0;
  if (!parse_map_archive_header(r, header_text, count)) return MapArchiveLoad::not_an_archive;
  const bool old_layout = header_text.substr(0, 8) == MAP_ARCHIVE_OLD_MARK;
  for (;;) {
    if ((status = read()) != 0) return status > 0 ? MapArchiveLoad::read_error : MapArchiveLoad::inconsistent;
    MapArchiveEntry entry;
    if (!parse_map_archive_directory(r, old_layout, entry)) return MapArchiveLoad::inconsistent;
    // The closing record leaves the loop before the range check, so its n is not judged, though it
    // must still have the full length of its layout.
    if (entry.tag.substr(0, 2) == "//") break;
    if (entry.n < 1 || entry.n > MAP_ARCHIVE_MAX_CASIDS) {
      bad_n = entry.n;
      return MapArchiveLoad::bad_count;
    }
    MapArchiveItem item;
    item.entry = entry;
    items.push_back(std::move(item));
  }
  if (count < 0 || static_cast<std::size_t>(count) != items.size()) return MapArchiveLoad::inconsistent;
  for (MapArchiveItem& item : items) {
    if ((status = read()) != 0) return status > 0 ? MapArchiveLoad::read_error : MapArchiveLoad::inconsistent;
    // For n = 3 the record needs 4 + 12 = 16 bytes, with casids at offsets 4, 8 and 12. The range
    // check in the directory pass keeps n positive, so the cast cannot wrap.
    if (r.size() < 4 + 4 * static_cast<std::size_t>(item.entry.n)) return MapArchiveLoad::inconsistent;
    for (std::int32_t k = 0; k < item.entry.n; ++k)
      item.casids.push_back(r.substr(4 + 4 * static_cast<std::size_t>(k), 4));
  }
  for (MapArchiveItem& item : items) {
    for (;;) {
      if ((status = read()) != 0)
        return status > 0 ? MapArchiveLoad::read_error : MapArchiveLoad::inconsistent;
      if (r.size() < 4 + MAP_ARCHIVE_LINE) return MapArchiveLoad::inconsistent;
      if (r.compare(0, 4, MAP_ARCHIVE_END_TAG) == 0) break;
      item.map_lines.push_back(r.substr(4, MAP_ARCHIVE_LINE));
    }
  }
  return MapArchiveLoad::done;
}

int write_map_archive(int unit, std::string_view header_text,
                      const std::vector<const MapArchiveItem*>& items) {
  // The first nonzero status blocks the writes after it and is what the caller gets. The directory
  // takes entry.n as it stands, so it must match casids.size() for a reload to give the same
  // casids.
  int status = write_record(
      unit, map_archive_header_record(header_text, static_cast<std::int32_t>(items.size())), false);
  MapArchiveEntry last;
  for (const MapArchiveItem* item : items) {
    if (status == 0) status = write_record(unit, map_archive_directory_record(item->entry), false);
    last = item->entry;
  }
  // The closing record repeats the last item's fields under another tag; with no items it carries
  // the defaults, n = 0, which the loader accepts here.
  last.tag = MAP_ARCHIVE_END_TAG;
  if (status == 0) status = write_record(unit, map_archive_directory_record(last), false);
  for (const MapArchiveItem* item : items)
    if (status == 0) status = write_record(unit, map_archive_casid_record(item->casids), false);
  for (const MapArchiveItem* item : items) {
    for (const std::string& line : item->map_lines)
      if (status == 0) status = write_record(unit, map_archive_line_record(item->entry.id, line), false);
    if (status == 0) status = write_record(unit, map_archive_line_record(MAP_ARCHIVE_END_TAG, "//"), false);
  }
  return status;
}

int report_bad_casid_count(std::int64_t n) {
  write_message(17, "Not enough space to process these casids/map");
  put_int(2, 6, n, 1, "Number of casids= ");
  put_text(2, "Either the $N= parameter in the file is too big or the library");
  put_text(2, "has been generated by a build with larger limits or N is less");
  put_text(2, "or equal 0");
  return 1;
}

}  // namespace kav
