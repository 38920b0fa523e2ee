// AE: the text archive tool. Lists an archive's table of contents, extracts one member to a file,
// the screen or the print file, or every member into a file of its own. The archive format and
// its reading services are the kernel's.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "kernel/archives.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

using Record = Text<ARCHIVE_RECORD>;

int write_help() {
  static constexpr std::array<std::string_view, 5> LINES{
      " Syntax:     AE",
      "             AE in",
      " Fspecs      in_archive",
      " Purpose:    Text archive editor (KAV specific TARs)",
      " Options:    DISPLAY           show TAR table of contents",
  };
  for (std::string_view line : LINES) put_text(20, line);
  put_text(20, "             ALL_EXTRACT       extract all items to file");
  put_text(20, "             EXTRACT <o> \"item\"extract \"item\"");
  put_text(20, "             <o>  [EXTRACT] | DISPLAY | SNIFF | PRINT");
  put_text(20, " ");
  return 1;
}

// 0 an ordinary record, 1 a member header line or the end of the archive (end 1: the end of the
// file or a record "//" alone), 2 a read error (reported).
int read_member_record(int unit, Record& record, char marker, int& end) {
  std::string line;
  int status = read_tool_line(unit, line);
  end = 0;
  if (status < 0) {
    end = 1;
    return 1;
  }
  if (status > 0) {
    write_file_error(status, "reading archive");
    return 2;
  }
  record = line;
  if (record.trimmed() == "//") {
    // "//" alone ends the archive.
    end = 1;
    return 1;
  }
  return record.at(1) == marker ? 1 : 0;
}

// A file name made of a member name can only name a file of the current directory.
bool safe_member_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ' || c == 127;
  });
}

// Writes the rest of the current member to the file name on a slot of its own; the header line
// of the next member (if any) is left in record. count: records written. 0, 1 stopped (reported),
// 2 at the end of the archive.
int extract_to_file(int unit, Record& record, char marker, const std::string& name, std::int64_t& count) {
  int slot = 0;
  int out = 0;
  count = 0;
  if (allocate_file_slot(slot, out) != 0) return 1;
  int iostat = 0;
  if (!safe_member_file_name(name) || open_file_staged(out, name, iostat) != 0) {
    tool_file_table.slot_in_use[slot] = 0;
    write_file_error(iostat == 0 ? 22 : iostat, "during extract/file creation");
    put_text(2, "Extract error");
    return 1;
  }
  tool_file_table.slot_staged[slot] = 1;
  int end = 0;
  for (;;) {
    int status = read_member_record(unit, record, marker, end);
    if (status == 2) {
      discard_file_slot(slot);
      put_text(2, "Extract error");
      return 1;
    }
    if (status == 1) break;
    if (write_line_to_unit(out, record.trimmed()) != 0) {
      discard_file_slot(slot);
      put_text(2, "Extract error");
      return 1;
    }
    count += 1;
  }
  close_file_slot(slot);
  return end != 0 ? 2 : 0;
}

}  // namespace

std::string make_member_file_name(std::string_view item, std::string_view title) {
  std::string name(trimmed(item));
  char dot = title.size() >= 3 ? title[2] : ' ';
  if (dot != ' ') {
    std::size_t at = name.find(dot);
    if (at != std::string::npos) name[at] = get_special_character(13);
  }
  return name;
}

int tool_ae(int& help, int& announce, int&) {
  if (help != 0) return write_help();
  enum { CONTENTS, EXTRACT, ALL } mode;
  if (keyword_given("DI", 2) != 0) {
    mode = CONTENTS;
  } else if (keyword_given("EX", 2) != 0) {
    mode = EXTRACT;
  } else if (keyword_given("AL", 2) != 0) {
    mode = ALL;
  } else {
    write_message(5, "Specify DIR or EXTRACT, ALL_EXTRACT option");
    return 1;
  }
  write_tool_title("Archive_editor");
  int present = 0;
  int iostat = 0;
  int slot = 0;
  std::string name;
  if (get_tool_file_name(2, 0, 0, 1, "*Enter input archive:", present, name, slot, -5, 1, iostat) != 0)
    return 1;
  const int unit = file_slot_unit(slot, 0);
  Record record;
  char marker = '$';
  int width = 0;
  Text<ARCHIVE_TITLE> title;
  std::string volume;
  if (check_archive_header(unit, record, marker, width, title) != 0) return 1;

  if (mode == CONTENTS) {
    for (;;) {
      int end = 0;
      if (read_archive_record(unit, volume, record, end, marker, width, title) != 0) return 1;
      if (end != 0) break;
      if (record.at(1) == marker && put_trimmed_text(1, record.view()) != 0) return 1;
    }
  } else if (mode == EXTRACT) {
    bool to_print = keyword_given("PRI", 3) != 0;
    bool sniff = !to_print && keyword_given("SNI", 3) != 0;
    if (option_table.quoted_count == 0 || option_table.quoted_length == 0) {
      write_message(27, "EXTRACT requires \"item\" name");
      return 1;
    }
    std::string item = upper_copy(trimmed(option_table.quoted_text.view()));
    int found = 0;
    int done = 0;
    int scatter = 0;
    if (search_tar_archive(1, unit, volume, item, found, marker, done, record, title, scatter) != 0) {
      put_text(2, "Extract error");
      return 1;
    }
    if (scatter != 0) {
      write_message(0, "Scatter libtype not supported");
      put_text(2, "Extract error");
      return 1;
    }
    if (found == 0) {
      put_text(2, "Extract error");
      return 1;
    }
    put_trimmed_text(1, record.view());
    if (to_print || sniff) {
      int shown = 0;
      for (;;) {
        int end = 0;
        int status = read_member_record(unit, record, marker, end);
        if (status == 2) {
          put_text(2, "Extract error");
          return 1;
        }
        if (status == 1) break;
        if (sniff && shown == 10) break;
        put_trimmed_text(to_print ? 3 : 2, record.view());
        shown += 1;
      }
    } else {
      std::string file = make_member_file_name(item, title.view());
      std::int64_t count = 0;
      if (extract_to_file(unit, record, marker, file, count) == 1) return 1;
      put_trimmed_text(-2, "Created file " + file);
      put_int(2, 6, count, 1, "; records=");
    }
  } else {
    for (;;) {
      std::string line;
      int status = read_tool_line(unit, line);
      if (status != 0) {
        write_file_error(status, "during TOC scan/skip");
        put_text(2, "Extract error");
        return 1;
      }
      if (line.compare(0, 2, "//") == 0) break;
    }
    std::string line;
    int status = read_tool_line(unit, line);
    if (status > 0) {
      write_file_error(status, "during TOC scan/skip");
      put_text(2, "Extract error");
      return 1;
    }
    record = line;
    // An archive without members ends here.
    while (status == 0) {
      std::string item(trimmed(record.columns(2, 61)));
      std::string file = make_member_file_name(item, title.view());
      std::int64_t count = 0;
      int result = extract_to_file(unit, record, marker, file, count);
      if (result == 1) return 1;
      put_int(-2, 8, count, 0, "");
      put_trimmed_text(2, " records written to file " + file);
      if (result == 2) break;
    }
  }
  if (announce != 0) put_text(2, "Done.");
  return 0;
}

}  // namespace kav
