// The MAC and MAP sections of a WA block being written (*WRITE KAV MACRO, *WRITE KAV MAP): the
// current macro, however it was defined, and the active map from the map work file, written to
// the open KAVOUT in the form of the block.
#include <string>
#include <vector>

#include "datafiles/system_file.h"
#include "datafiles/system_file_format.h"
#include "kernel/binary_records.h"
#include "kernel/file_units.h"
#include "kernel/map_work_file.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "language/parser.h"
#include "records/macro_state.h"

namespace kav {

namespace {

constexpr std::size_t PIECE = SYSTEM_LINE_LENGTH - 1;  // characters before the "&" of a continued line

// One header record in the form of the block; 0 or an I/O status.
int write_header(int text_form, int unit, std::string_view format, const SystemFileRecord& r) {
  if (text_form == 0) return write_record(unit, header_bytes(r, 6));
  std::string line = header_line(r, 6, format);
  return line.empty() ? IOSTAT_FAILED : write_record(unit, line);
}

int write_line80(int unit, std::string_view text) {
  return write_record(unit, fixed(text, SYSTEM_LINE_LENGTH));
}

}  // namespace

int save_macro(int text_form, int output_unit, std::string_view record_format, int& iostat) {
  iostat = 0;
  if (macro_execution_state.macro_defined == 0) {
    write_message(37, "No active macro");
    return 0;
  }
  if (macro_execution_state.macro_active()) {
    write_message(37, "Cannot write macro from within macro");
    return 1;
  }
  const std::vector<Text<80>>& lines = macro_scratch_file.lines;
  SystemFileRecord header;
  header.field4 = keyword_given("AUTO", 4) == 1 ? 1 : 0;
  header.kind = KIND_MACRO;
  // A line that begins like the section's end line is read back only when the header counts the
  // lines; without one the section keeps the old layout that ends at its first such line.
  for (const Text<80>& line : lines)
    if (line.columns(1, 2) == SECTION_END_LINE) header.field3 = static_cast<std::int32_t>(lines.size());
  iostat = write_header(text_form, output_unit, record_format, header);
  for (std::size_t k = 0; iostat == 0 && k < lines.size(); ++k)
    iostat = write_line80(output_unit, lines[k].view());
  if (iostat == 0) iostat = write_line80(output_unit, SECTION_END_LINE);
  if (iostat != 0) return 1;
  put_text(2, "MACRO saved");
  return 0;
}

int save_map(int text_form, int output_unit, std::string_view record_format, int work_unit, int& iostat) {
  iostat = 0;
  if (map_work_state.active_map == 0) {
    put_text(2, ">>> No active map. No map saved.");
    return 0;
  }
  if (open_map_work_file(work_unit, false) != 0) return 1;
  MapRecord map;
  int status = skip_map_record(work_unit);
  if (status == 0) status = skip_map_record(work_unit);
  if (status == 0) status = read_map_record(work_unit, map);
  auto work_file_error = [&](int s) {
    write_file_error(s < 0 ? IOSTAT_FAILED : s, "MAP work file");
    close_unit(work_unit);
    return 1;
  };
  if (status != 0) return work_file_error(status);
  SystemFileRecord header;
  header.tag = std::string(map.map_id.view()) + "    ";
  header.field2 = map.field;
  header.text = map.text;
  header.kind = KIND_MAP;
  iostat = write_header(text_form, output_unit, record_format, header);
  for (;;) {
    if (iostat != 0) {
      close_unit(work_unit);
      return 1;
    }
    Text<4> tag;
    Text<MAP_LINE_LENGTH> line;
    status = read_map_line(work_unit, tag, line);
    if (status != 0) return work_file_error(status);
    if (tag.columns(1, 2) == "//") break;
    std::size_t length = std::max<std::size_t>(line.trimmed_length(), 1);
    std::string_view text = line.view();
    std::size_t start = 0;
    if (trimmed(text) == SECTION_END_LINE) {
      // Written as "/&" and "/", which the reader joins back into the line.
      iostat = write_record(output_unit, std::string(text.substr(0, 1)) + "&");
      start = 1;
    }
    // A line that ends in "&" would continue into the next one: its last piece is continued
    // too, into a blank line, which adds only a blank to the line.
    const bool ends_continued = text[length - 1] == '&' && length < MAP_LINE_LENGTH;
    const std::size_t last_piece = ends_continued ? PIECE : SYSTEM_LINE_LENGTH;
    while (iostat == 0 && length - start > last_piece) {
      iostat = write_record(output_unit, std::string(text.substr(start, PIECE)) + "&");
      start += PIECE;
    }
    if (ends_continued) {
      if (iostat == 0)
        iostat = write_record(output_unit, std::string(text.substr(start, length - start)) + "&");
      if (iostat == 0) iostat = write_line80(output_unit, " ");
    } else if (iostat == 0) {
      iostat = write_line80(output_unit, text.substr(start, length - start));
    }
  }
  iostat = write_line80(output_unit, SECTION_END_LINE);
  close_unit(work_unit);
  if (iostat != 0) return 1;
  put_text(1, "Map saved.");
  return 0;
}

}  // namespace kav
