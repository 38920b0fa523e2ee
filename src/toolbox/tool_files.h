// The toolbox's file layer: nine file slots (six disk files, the keyboard, the screen and the
// RAWOUT file), the resolution of a tool's file names from the tool line or by prompting, with
// "(c1,c2,r1,r2)" limits, and reading and writing records of at most 264 characters.
// A file opened for writing appears whole or not at all: it is written beside its name and put in
// place when its slot is closed after a complete run (or, for a tool whose stop keeps its finished
// work, after the stop); discarding the slot removes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kav {

constexpr int TOOL_RECORD_LENGTH = 264;
constexpr int TOOL_SLOTS = 9;
constexpr int KEYBOARD_SLOT = 7;
constexpr int SCREEN_SLOT = 8;
constexpr int RAWOUT_SLOT = 9;
constexpr std::int32_t LAST_RECORD_DEFAULT = 2147483647;

struct ToolFileTable {
  int word_count = 0;
  std::array<int, 5> word_start{};  // command-line columns of the file words
  std::array<int, 5> word_end{};
  int slot_count = 4;
  // Per slot, index 1..9.
  std::array<int, 10> slot_unit{};
  std::array<int, 10> slot_in_use{};
  std::array<int, 10> slot_staged{};   // 1: a new file written beside its name
  std::array<int, 10> slot_scratch{};  // 1: an unnamed scratch file
  std::array<int, 10> slot_kept{};     // 1: what the file holds stays when the tool stops
  std::array<std::int32_t, 10> slot_records{};
  std::array<int, 10> slot_width{};
  std::array<std::int32_t, 10> first_record{};
  std::array<std::int32_t, 10> last_record{};
  std::array<int, 10> first_column{};
  std::array<int, 10> last_column{};
  int pipe_running = 0;
  int pipe_slot = 0;
  std::array<std::int32_t, 4> spec_value{};
  std::array<int, 4> spec_given{};
  int output_column = 1;
  int output_width = TOOL_RECORD_LENGTH;
  int file_cursor = 0;  // file words consumed by the current line
  int first_file = 0;   // 0 until the current line's first file is resolved
};
extern ToolFileTable tool_file_table;

// The three record buffers, 264 characters each.
// A record of TOOL_RECORD_LENGTH blanks in a buffer that holds as many characters of four bytes:
// a record read into it never moves it, so views of the input records stay valid across reads.
inline std::string blank_tool_record() {
  std::string record;
  record.reserve(4 * static_cast<std::size_t>(TOOL_RECORD_LENGTH));
  record.assign(static_cast<std::size_t>(TOOL_RECORD_LENGTH), ' ');
  return record;
}

struct ToolRecords {
  std::string input = blank_tool_record();
  std::string output = blank_tool_record();
  std::string second = blank_tool_record();
};
extern ToolRecords tool_records;

// Units of the disk slots: the toolbox's own, never a unit the session may hold open.
constexpr int FIRST_TOOL_UNIT = 81;

void init_tool_file_table();
int get_tool_file_name(int kind, int nspec, int apply, int required, std::string_view prompt, int& present,
                       std::string& name, int& slot, int open_code, int form, int& iostat);
int allocate_file_slot(int& slot, int& unit);
int assign_special_slot(int special, int& slot, int& unit, int kind, int open_code);
void set_file_slot_limits(int slot);
// Closes the slot; a file being written is put in place under its name.
void close_file_slot(int slot);
// Closes the slot; a file being written is removed (an older file of its name stays).
void discard_file_slot(int slot);
// The output file of slot stays when the tool stops: the error path puts it in place under its
// name as it then stands (the records written so far), unless it holds no record, when an older
// file of that name stays as it was.
void keep_output_on_stop(int slot);
// The byte position after the records written so far on slot's file (-1 when unknown), and the
// file cut back to such a position (0 or an I/O status).
long file_slot_position(int slot);
int cut_file_slot(int slot, long position);
// keep_files 1: the after-tool steps (files written are put in place); 0: the error path.
// 1 when an output file could not be put in place (its error written), else 0.
int close_tool_files(int keep, int keep_files = 1);
// The records of the tools' files, read and written through these: every record is a safe point,
// where a stop asked for by SIGINT ends the tool. As read_record and write_record of the kernel,
// with IOSTAT_CANCELLED once a stop is pending (no output file is then put in place).
int read_tool_line(int unit, std::string& record);
int write_tool_line(int unit, std::string_view record, bool flush = true);
int read_tool_record(int slot);
int read_second_record(int slot);
int write_tool_record(int slot);
void rewind_file_slot(int slot);
int copy_file_slot(int& source, int target, int keep_position);
int append_to_output_record(int flush, int slot, int trim, std::string_view text);
void set_output_record_width(int width);
int write_line_to_unit(int unit, std::string_view text);
int file_slot_unit(int slot, int field);
void write_tool_title(std::string_view title);
// text runs from "(" to ")"; at most n values. 0, or 1 after ">>> Invalid index ".
int parse_tool_index_spec(std::string_view text, std::array<std::int32_t, 4>& values,
                          std::array<int, 4>& given, int n);

}  // namespace kav
