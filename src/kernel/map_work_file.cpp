/*
 * Writes and reads the fixed-layout records of the scratch file that holds the active map. Each
 * writer builds one record in a string, and its reader takes the fields back in the same order and
 * widths, so a layout change must be made in both. The readers hand tags back unchecked, and the
 * caller keeps the record sequence.
 */
#include "kernel/map_work_file.h"

#include <string>

#include "kernel/binary_records.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"

namespace kav {

MapWorkState map_work_state;

namespace {

constexpr int UNFORMATTED = 2;
constexpr char MAP_SCRATCH_LETTER = 'M';

}  // namespace

int open_map_work_file(int unit, bool fresh) {
  int number = 0;
  std::string name;
  if (!fresh) return open_scratch_file(-1, unit, number, UNFORMATTED, MAP_SCRATCH_LETTER, name) != 0 ? 1 : 0;
  int iostat = 0;
  // The first call supplies the name that the provisional open then uses, so the two cannot change
  // places; a failure of either ends in the file error below.
  if (open_scratch_file(-2, unit, number, UNFORMATTED, MAP_SCRATCH_LETTER, name) == 0 &&
      open_unit_provisional(unit, name, UNFORMATTED, iostat) == 0)
    return 0;
  write_file_error(iostat, "map work file");
  return 1;
}

int write_map_casid_record(int unit, int n, std::string_view kind, std::string_view naming,
                           std::string_view map_id) {
  std::string r;
  append_text(r, "$CAS", 4);
  append_int32(r, n);
  append_text(r, kind, 4);
  append_text(r, naming, 20);
  append_text(r, map_id, 4);
  return write_record(unit, r);
}

int write_map_casids(int unit, const Text<4>* casids, int n) {
  std::string r;
  // A negative n would become a huge size in the cast, so it reserves nothing; with n at or below
  // 0 an empty record is written.
  r.reserve(static_cast<std::size_t>(n > 0 ? n : 0) * 4);
  for (int c = 0; c < n; ++c) append_text(r, casids[c].view(), 4);
  return write_record(unit, r);
}

int write_map_record(int unit, std::string_view map_id, std::int32_t field, std::string_view text) {
  std::string r;
  append_text(r, "$MAP", 4);
  append_text(r, map_id, 4);
  append_int32(r, field);
  append_text(r, text, 48);
  return write_record(unit, r);
}

int write_map_line(int unit, std::string_view tag, std::string_view line) {
  std::string r;
  append_text(r, tag, 4);
  append_text(r, line, MAP_LINE_LENGTH);
  return write_record(unit, r);
}

int write_map_end(int unit) {
  return write_map_line(unit, MAP_END_TAG, "//");
}

int skip_map_record(int unit) {
  std::string r;
  // The contents are dropped without a look at the record's kind, so the caller must know which
  // record comes next.
  return read_record(unit, r);
}

int read_map_casid_record(int unit, MapCasidRecord& record) {
  std::string r;
  int status = read_record(unit, r);
  if (status != 0) return status;
  std::size_t at = 0;
  std::string_view tag, kind, naming, id;
  // A record that is too short may still have changed record.n, since the integer is taken
  // straight into it; the text fields change only on success.
  if (!take_text(r, at, 4, tag) || !take_int32(r, at, record.n) || !take_text(r, at, 4, kind) ||
      !take_text(r, at, 20, naming) || !take_text(r, at, 4, id))
    return IOSTAT_BAD_RECORD;
  record.tag = tag;
  record.kind = kind;
  record.naming = naming;
  record.map_id = id;
  return 0;
}

int read_map_casids(int unit, Text<4>* casids, int n) {
  std::string r;
  int status = read_record(unit, r);
  if (status != 0) return status;
  // The sign is tested before the cast. A longer record is accepted: with n = 2 and 12 bytes the
  // first two casids are taken and the third is ignored.
  if (n < 0 || r.size() < static_cast<std::size_t>(n) * 4) return IOSTAT_BAD_RECORD;
  for (int c = 0; c < n; ++c) casids[c] = std::string_view(r).substr(static_cast<std::size_t>(c) * 4, 4);
  return 0;
}

int read_map_record(int unit, MapRecord& record) {
  std::string r;
  int status = read_record(unit, r);
  if (status != 0) return status;
  std::size_t at = 0;
  std::string_view tag, id, text;
  if (!take_text(r, at, 4, tag) || !take_text(r, at, 4, id) || !take_int32(r, at, record.field) ||
      !take_text(r, at, 48, text))
    return IOSTAT_BAD_RECORD;
  record.tag = tag;
  record.map_id = id;
  record.text = text;
  return 0;
}

int read_map_line(int unit, Text<4>& tag, Text<MAP_LINE_LENGTH>& line) {
  std::string r;
  int status = read_record(unit, r);
  if (status != 0) return status;
  std::size_t at = 0;
  std::string_view t, l;
  if (!take_text(r, at, 4, t) || !take_text(r, at, MAP_LINE_LENGTH, l)) return IOSTAT_BAD_RECORD;
  tag = t;
  line = l;
  return 0;
}

}  // namespace kav
