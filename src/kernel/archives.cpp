// Text archives: the header check, the record reader that follows volume files, and the member
// search. Reads archive files on the caller's unit; a "$$M" member writes on the output window,
// a "$$D" member on the command stack.
#include "kernel/archives.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/text_formatter.h"
#include "platform/system.h"

namespace kav {
namespace {

constexpr int WINDOW_CHANNEL = 2;
constexpr int READ_ONLY = 5;  // open status: OLD for shared reading
constexpr int FORMATTED = 1;
constexpr int IO_END = -1;
constexpr int WIDEST_NAME = static_cast<int>(ARCHIVE_RECORD) - 1;  // the marker takes column 1

using Record = Text<ARCHIVE_RECORD>;

// The volume files read so far on each unit since its archive's first header: a volume that is
// named a second time would make the archive endless.
std::map<int, std::vector<std::string>>& volumes_read() {
  static std::map<int, std::vector<std::string>> volumes;
  return volumes;
}

std::string canonical_name(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : p.string();
}

// 0 a record, IO_END at the end of the file, or an I/O status > 0.
int read_fixed(int unit, Record& record) {
  std::string line;
  int status = read_record(unit, line);
  if (status == 0) record = line;
  return status;
}

bool begins_volume_record(const Record& record) {
  return record.columns(1, 2) == "//";
}

// The width of columns 11-12: a whole number, or the default when blank or not a number.
int header_width(const Record& record) {
  std::string_view field = record.columns(11, 12);
  while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
  field = trimmed(field);
  if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return ARCHIVE_NAME_WIDTH;
  int width = 0;
  for (char c : field) width = width * 10 + (c - '0');
  return width;
}

int read_header(int unit, Record& record, char& marker, int& width, Text<ARCHIVE_TITLE>& title) {
  int status = read_fixed(unit, record);
  if (status != 0) {
    write_file_error(status, "Archive header");
    return 1;
  }
  int w = header_width(record);
  if (record.columns(1, 8) != ARCHIVE_ID || w < 1 || w > WIDEST_NAME) {
    write_message(150, "Bad archive header");
    return 1;
  }
  marker = record.at(10) == ' ' ? '$' : record.at(10);
  width = w;
  title = record.columns(13, 32);
  return 0;
}

// The file a volume record names: a relative name lies in the directory of the volume being read.
std::string volume_path(std::string_view name, const std::string& current) {
  std::string path = platform::resolve_path(name);
  if (!path.empty() && path.front() != '/') {
    std::size_t slash = current.find_last_of('/');
    if (slash != std::string::npos) path = platform::resolve_path(current.substr(0, slash + 1) + path);
  }
  return path;
}

// Member line test: the marker in column 1 and the first width characters of member after it.
bool is_member_line(const Record& record, char marker, int width, std::string_view member) {
  int w = std::clamp(width, 0, WIDEST_NAME);
  return record.at(1) == marker &&
         record.columns(2, static_cast<std::size_t>(w) + 1) == fixed(member, static_cast<std::size_t>(w));
}

// A "$$" member line: shows its message or queues its command. 0, or 1 when the stack was full.
int carry_out_member_line(int unit, const Record& record, std::size_t p) {
  std::string_view line = record.view();
  char selector = p + 2 < line.size() ? line[p + 2] : ' ';
  std::string_view text = trimmed(line.substr(std::min(p + 3, line.size())));
  if (selector == 'M') {
    put_text(WINDOW_CHANNEL, text);
  } else if (selector == 'D' && !text.empty() && file_command_allowed(unit_file_name(unit), text)) {
    return push_command(text);
  }
  return 0;
}

// Finds the member in an archive with a table of contents: past the "//" that ends the table,
// then the member's first line in the body.
int find_in_body(int unit, std::string& volume_name, std::string_view member, int width, char& marker,
                 Record& record, Text<ARCHIVE_TITLE>& title) {
  for (;;) {
    int status = read_fixed(unit, record);
    if (status != 0) {
      write_file_error(status, "TAR archive TOC (manager error)");
      return 1;
    }
    if (begins_volume_record(record)) break;
  }
  const char key_marker = marker;
  for (;;) {
    int end = 0;
    int volume_width = width;
    char volume_marker = marker;
    if (read_archive_record(unit, volume_name, record, end, volume_marker, volume_width, title) != 0)
      return 1;
    if (end != 0) {
      write_file_error(IO_END, "TAR search (manager error)");
      return 1;
    }
    if (is_member_line(record, key_marker, width, member)) return 0;
  }
}

}  // namespace

int check_archive_header(int unit, Record& record, char& marker, int& width, Text<ARCHIVE_TITLE>& title) {
  volumes_read()[unit] = {canonical_name(system_file_path(unit_file_name(unit)))};
  return read_header(unit, record, marker, width, title);
}

int read_archive_record(int unit, std::string& volume_name, Record& record, int& end, char& marker,
                        int& width, Text<ARCHIVE_TITLE>& title) {
  end = 0;
  for (;;) {
    int status = read_fixed(unit, record);
    if (status > 0) {
      write_file_error(status, "TAR");
      return 1;
    }
    if (status < 0) {
      end = 1;
      return 0;
    }
    if (!begins_volume_record(record)) return 0;

    std::string current = system_file_path(unit_file_name(unit));
    close_unit(unit);
    std::string_view name = trimmed(record.columns(3, ARCHIVE_RECORD));
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (name.empty()) {
      end = 1;
      return 0;
    }
    volume_name = std::string(name);
    std::string path = volume_path(name, current);
    std::vector<std::string>& seen = volumes_read()[unit];
    std::string key = canonical_name(path);
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      write_file_error(0, "TAR volume " + volume_name + " (named twice)");
      return 1;
    }
    seen.push_back(key);
    int iostat = 0;
    if (open_file_checked(unit, path, READ_ONLY, FORMATTED, iostat) != 0) {
      write_file_error(iostat, "TAR");
      return 1;
    }
    if (read_header(unit, record, marker, width, title) != 0) return 1;
  }
}

int search_tar_archive(int mode, int unit, std::string& volume_name, std::string_view member, int& found,
                       char& marker, int& done, Record& record, Text<ARCHIVE_TITLE>& title, int& scatter) {
  found = 0;
  done = 0;
  scatter = 0;
  int width = 0;
  if (mode == 1) {
    width = std::min(static_cast<int>(trimmed_length(member)), WIDEST_NAME);
  } else {
    if (check_archive_header(unit, record, marker, width, title) != 0) return 1;
    for (;;) {
      int end = 0;
      if (read_archive_record(unit, volume_name, record, end, marker, width, title) != 0) return 1;
      if (end != 0) return 0;
      if (!is_member_line(record, marker, width, member)) continue;
      std::size_t p = record.view().find("$$");
      if (p == std::string_view::npos) break;
      done = 1;
      return carry_out_member_line(unit, record, p);
    }
  }
  if (title.at(ARCHIVE_TYPE_COLUMN) != ' ') {
    scatter = 1;
    found = 1;
    return 0;
  }
  if (find_in_body(unit, volume_name, member, width, marker, record, title) != 0) return 1;
  found = 1;
  return 0;
}

}  // namespace kav
