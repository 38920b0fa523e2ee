// The toolbox's file slots and record input and output.
#include "toolbox/tool_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string>

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {

// Keeps the table of file slots and the three record buffers through which the tools read and
// write. get_tool_file_name turns a word of the tool line, or a prompted answer, into an open slot
// with its column and record limits; the record functions then move text between that slot and the
// shared buffers in tool_records. init_tool_file_table has to run first, since it gives the slots
// their units. Each slot ends in close_slot, which decides whether its file stays, is put in place
// or is dropped. Column limits count characters, not bytes.
ToolFileTable tool_file_table;
ToolRecords tool_records;

namespace {

ToolFileTable& t = tool_file_table;

// Claims the slot and clears what its former file left behind: flags, record count and limits. The
// window starts as columns 1 to width and every record, so limits given by the user only have to
// overwrite single values.
void set_slot_defaults(int slot, int width) {
  t.slot_in_use[slot] = 1;
  t.slot_staged[slot] = 0;
  t.slot_scratch[slot] = 0;
  t.slot_kept[slot] = 0;
  t.slot_records[slot] = 0;
  t.slot_width[slot] = width;
  t.first_column[slot] = 1;
  t.last_column[slot] = width;
  t.first_record[slot] = 1;
  t.last_record[slot] = LAST_RECORD_DEFAULT;
}

// Looks only at slots below before, because the later ones may still hold units of an earlier
// setup.
bool unit_taken(int unit, int before) {
  for (int s = 1; s < before; ++s) {
    if (t.slot_unit[s] == unit) return true;
  }
  return false;
}

// A record of a file with text past width characters cannot be kept whole: "<22> Record N too
// long: text in column C (width characters at most)." and true. Blanks may go past width.
bool refuse_long_record(std::string_view record, int width, std::int64_t number) {
  int column = 0;
  // i steps over the bytes of a character while column goes up by one, so a character of several
  // bytes takes one column.
  for (std::size_t i = 0; i < record.size(); i += character_length(record, i)) {
    ++column;
    if (column > width && record[i] != ' ') {
      write_message(22, "Record " + std::to_string(number) + " too long: text in column " +
                            std::to_string(column) + " (" + std::to_string(width) + " characters at most).");
      return true;
    }
  }
  return false;
}

// One record of the slot's unit, padded to width (a longer one refused, 2); 0, 1 end, 2 read error (reported)
// or a stop asked for by SIGINT.
int read_raw(int slot, std::string& record, int width) {
  int status = 0;
  if (slot == KEYBOARD_SLOT) {
    std::string answer;
    // A prompt that returns nonzero ends keyboard input the way the end of a file does.
    if (prompt_input("**", answer, static_cast<std::size_t>(width)) != 0) return 1;
    record = answer;
  } else {
    status = read_tool_line(t.slot_unit[slot], record);
    if (status < 0) return 1;
    if (status > 0) {
      write_file_error(status, "input file.");
      return 2;
    }
    // slot_records is raised by read_limited only after this call returns, so the number of the
    // record in hand is the count plus one.
    if (refuse_long_record(record, width, t.slot_records[slot] + 1)) return 2;
  }
  record = fixed_columns(record, static_cast<std::size_t>(width));
  return 0;
}

// The limited record of the slot into target; 0, 1 no more, 2 read error.
int read_limited(int slot, std::string& target, bool full_first) {
  if (slot < 1 || slot > TOOL_SLOTS || t.slot_in_use[slot] == 0) return 1;
  std::string record;
  for (;;) {
    // The second record is read at full tool width whatever the slot's own width is; the first one
    // is held to slot_width.
    int width = full_first ? TOOL_RECORD_LENGTH : t.slot_width[slot];
    int status = read_raw(slot, record, width);
    if (status != 0) return status;
    t.slot_records[slot] += 1;
    // Records before the window are read and counted but not returned. With first_record 3 the
    // loop reads records 1 and 2, goes on, and leaves with the count at 3. A skipped record that
    // is too long still ends the read with 2, because read_raw checks it first.
    if (t.slot_records[slot] >= t.first_record[slot]) break;
  }
  // The record just past the window has been consumed by the time the end is reported; reading the
  // slot from the start again takes rewind_file_slot.
  if (t.slot_records[slot] > t.last_record[slot]) return 1;
  // The window's columns are characters; the record keeps TOOL_RECORD_LENGTH columns.
  const auto c1 = static_cast<std::size_t>(std::max(1, t.first_column[slot]));
  const auto c2 = static_cast<std::size_t>(std::max(0, t.last_column[slot]));
  // The window is moved to column 1 and padded with blanks: limits (5,10) give six characters in
  // columns 1 to 6 of target, and the rest is blank.
  const std::string window = fixed_columns(column_range(record, c1, c2), TOOL_RECORD_LENGTH);
  target.assign(window);  // copied into target's own buffer, which never moves
  return 0;
}

// One record to the slot; 0, or 1 after a write error (reported) or a stop asked for by SIGINT.
int write_text_to_slot(int slot, std::string_view text) {
  // The screen slot goes through put_text; disk slots and RAWOUT are written through their unit.
  if (slot == SCREEN_SLOT) return put_text(2, text) != 0 ? 1 : 0;
  int status = write_tool_line(t.slot_unit[slot], text, false);
  if (status != 0) {
    write_file_error(status, "output file.");
    return 1;
  }
  return 0;
}

// Closes the slot's file; true when an output file to be kept could not be put in place (the
// error has been written).
bool close_slot(int slot, bool keep) {
  if (slot < 1 || slot > TOOL_SLOTS) return false;
  bool failed = false;
  // Slots above slot_count (keyboard, screen, RAWOUT) use units of the session, so they are only
  // marked free here and their units stay open.
  if (t.slot_in_use[slot] != 0 && slot <= t.slot_count && unit_is_open(t.slot_unit[slot])) {
    // A file marked by keep_output_on_stop counts as kept only when something was written to it;
    // otherwise an empty file would replace an older one of that name.
    const bool kept = t.slot_kept[slot] != 0 && unit_position(t.slot_unit[slot]) > 0;
    // A staged file stays if the caller keeps it or its slot is marked. Any other file stays
    // unless it is scratch, so closing an input file on the error path does not delete it.
    bool keep_file = t.slot_staged[slot] != 0 ? keep || kept : t.slot_scratch[slot] == 0;
    int status = close_unit(t.slot_unit[slot], keep_file);
    // Only a staged file that was to be kept counts as a failure, because there the close is the
    // step that gives the file its name.
    failed = status != 0 && keep_file && t.slot_staged[slot] != 0;
    if (failed) write_file_error(status, "output file.");
  }
  t.slot_in_use[slot] = 0;
  t.slot_staged[slot] = 0;
  t.slot_scratch[slot] = 0;
  t.slot_kept[slot] = 0;
  return failed;
}

bool is_separator(char c) {
  return c == ' ' || c == ',' || c == ':' || c == ')';
}

// Repeats until a nonblank answer comes. Returns 1 when asking again is not allowed or the prompt
// itself ends, and text is then unchanged.
int ask_again(std::string_view prompt, std::string& text) {
  for (;;) {
    if (!may_ask_again()) return 1;
    put_text(2, "repeat file name...");
    std::string answer;
    if (prompt_input(prompt, answer, 60) != 0) return 1;
    if (trimmed_length(answer) != 0) {
      text = answer;
      return 0;
    }
  }
}

}  // namespace

void init_tool_file_table() {
  // Close whatever a former entry left open.
  for (int s = 1; s <= TOOL_SLOTS; ++s) discard_file_slot(s);
  t.slot_count = 0;
  for (int k = 0; k < 6; ++k) {
    int unit = FIRST_TOOL_UNIT + k;
    // Units open elsewhere are passed over and the slots stay numbered without gaps: if unit 82 is
    // open, slot 1 gets 81 and slot 2 gets 83. slot_count can therefore end below six.
    if (unit_is_open(unit) || unit_taken(unit, t.slot_count + 1)) continue;
    t.slot_count += 1;
    t.slot_unit[t.slot_count] = unit;
  }
  t.slot_unit[KEYBOARD_SLOT] = file_units[UE_COMMAND_INPUT];
  t.slot_unit[SCREEN_SLOT] = file_units[UE_SCREEN];
  t.slot_unit[RAWOUT_SLOT] = file_units[UE_RAWOUT];
  t.slot_in_use.fill(0);
  t.slot_staged.fill(0);
  t.slot_scratch.fill(0);
  t.slot_kept.fill(0);
  t.pipe_running = 0;
  t.pipe_slot = 0;
  t.output_column = 1;
  t.output_width = TOOL_RECORD_LENGTH;
}

// Takes the lowest free slot and marks it in use before any file is opened on its unit. A caller
// whose open fails has to clear slot_in_use again, or the slot is lost until the tool files are
// closed.
int allocate_file_slot(int& slot, int& unit) {
  for (int s = 1; s <= t.slot_count; ++s) {
    if (t.slot_in_use[s] == 0) {
      set_slot_defaults(s, TOOL_RECORD_LENGTH);
      slot = s;
      unit = t.slot_unit[s];
      return 0;
    }
  }
  put_text(2, "No more file units available.");
  return 1;
}

int assign_special_slot(int special, int& slot, int& unit, int kind, int open_code) {
  // The sign of open_code plays no part in choosing the direction. Reading is tested first, so a
  // kind of 1 together with a code of 2 or -2 still gives the keyboard.
  int s = open_code < 0 ? -open_code : open_code;
  if (kind == 2 || s == 2) {
    if (special == 1) {
      put_text(8, "*RAW not valid as input.");
      return 1;
    }
    put_text(7, "Reading from keyboard...");
    slot = KEYBOARD_SLOT;
    set_slot_defaults(slot, 80);
  } else if (kind == 1 || s == 1) {
    if (special == 1) {
      // RAWOUT belongs to the session: it must be open already, and this function does not open
      // it.
      if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
        write_message(37, "RAWOUT not open.");
        return 1;
      }
      slot = RAWOUT_SLOT;
      set_slot_defaults(slot, TOOL_RECORD_LENGTH);
    } else {
      slot = SCREEN_SLOT;
      set_slot_defaults(slot, 130);
    }
  } else {
    put_text(8, "Terminal i/o not allowed for file type.");
    return 1;
  }
  unit = t.slot_unit[slot];
  return 0;
}

// Takes the limits last parsed into spec_value, in the order first column, last column, first
// record, last record. A position not given falls back to its default, not to what the slot held
// before.
void set_file_slot_limits(int slot) {
  t.first_column[slot] = 1;
  t.last_column[slot] = TOOL_RECORD_LENGTH;
  t.first_record[slot] = 1;
  t.last_record[slot] = LAST_RECORD_DEFAULT;
  if (t.spec_given[0] != 0) t.first_column[slot] = t.spec_value[0];
  if (t.spec_given[1] != 0) t.last_column[slot] = t.spec_value[1];
  if (t.spec_given[2] != 0) t.first_record[slot] = t.spec_value[2];
  if (t.spec_given[3] != 0) t.last_record[slot] = t.spec_value[3];
}

void close_file_slot(int slot) {
  close_slot(slot, true);
}

// Clears the keep mark first; otherwise close_slot would put a marked file in place even though
// keep is false.
void discard_file_slot(int slot) {
  if (slot >= 1 && slot <= TOOL_SLOTS) t.slot_kept[slot] = 0;
  close_slot(slot, false);
}

void keep_output_on_stop(int slot) {
  if (slot >= 1 && slot <= t.slot_count && t.slot_in_use[slot] != 0) t.slot_kept[slot] = 1;
}

long file_slot_position(int slot) {
  if (slot < 1 || slot > t.slot_count || t.slot_in_use[slot] == 0) return -1;
  return unit_position(t.slot_unit[slot]);
}

int cut_file_slot(int slot, long position) {
  // A slot that is not an open disk slot is answered with an I/O status like any other failure, so
  // callers need one test only.
  if (slot < 1 || slot > t.slot_count || t.slot_in_use[slot] == 0) return EBADF;
  return truncate_unit(t.slot_unit[slot], position);
}

// Slot numbers start at 1, so a keep of 0 spares no slot. The loop goes on after a failed close,
// so one bad output does not leave the others open.
int close_tool_files(int keep, int keep_files) {
  int status = 0;
  for (int s = 1; s <= t.slot_count; ++s) {
    if (s != keep && t.slot_in_use[s] != 0 && close_slot(s, keep_files != 0)) status = 1;
  }
  t.slot_in_use[KEYBOARD_SLOT] = 0;
  t.slot_in_use[SCREEN_SLOT] = 0;
  return status;
}

int parse_tool_index_spec(std::string_view text, std::array<std::int32_t, 4>& values,
                          std::array<int, 4>& given, int n) {
  int k = 0;
  // Index 0 is the opening parenthesis and last is the closing one. Each turn stands for one
  // position, and the separator ending a value is consumed with it, so a further separator leaves
  // a position out. "(5,,10)" sets position 1 to 5, skips position 2 and sets position 3 to 10;
  // given stays untouched for position 2.
  std::size_t i = 1;
  std::size_t last = text.size() >= 1 ? text.size() - 1 : 0;
  while (i < last) {
    k += 1;
    if (k > n) {
      put_text(2, ">>> remaining () specs ignored.");
      return 0;
    }
    char c = text[i];
    if (is_separator(c)) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < text.size() && !is_separator(text[j])) ++j;
    std::string_view item = text.substr(i, j - i);
    std::int32_t value = 0;
    bool ok = true;
    if (starts_number(c)) {
      // Nine characters at most keep the number within 32 bits.
      if (item.size() > 9) {
        ok = false;
      } else {
        auto result = std::from_chars(item.data(), item.data() + item.size(), value);
        // The whole item has to be used up, so "12x" is refused instead of being read as 12.
        ok = result.ec == std::errc() && result.ptr == item.data() + item.size();
      }
    } else {
      float v = 0.0f;
      // An item that does not start a number is looked up as a letter variable. The bounds keep
      // the conversion to a 32-bit integer defined, and the fraction is cut off: 3.7 becomes 3.
      ok = letter_variable_value(v, item, 1) == 0 && v > -2.0e9f && v < 2.0e9f;
      if (ok) value = static_cast<std::int32_t>(v);
    }
    if (!ok) {
      put_text(2, std::string(">>> Invalid index ") + std::string(text));
      return 1;
    }
    // Values before a bad item are already stored when 1 is returned, so a caller that tries again
    // has to clear given first.
    values[static_cast<std::size_t>(k - 1)] = value;
    given[static_cast<std::size_t>(k - 1)] = 1;
    // The separator that ends the value belongs to it.
    i = j + 1;
  }
  return 0;
}

// Resolves one file of the current tool line and opens it. Returns 0 with slot ready, or with
// present 0 when an optional file is left out; returns 1 when no name could be had or no slot was
// available. Kind 2 takes the first file word, kind 1 the second, and kind 0 the next one in line.
// Inside a pipe, kinds 1 and 2 use no name at all.
int get_tool_file_name(int kind, int nspec, int apply, int required, std::string_view prompt, int& present,
                       std::string& name, int& slot, int open_code, int form, int& iostat) {
  iostat = 0;
  // parse_line sets first_file to 0 for each new line, so the cursor restarts with the first file
  // asked for on that line.
  if (t.first_file == 0) {
    t.first_file = 1;
    t.file_cursor = 0;
  }
  int unit = 0;
  if ((kind == 1 || kind == 2) && t.pipe_running != 0) {
    name = "<pipe>";
    if (kind == 2) {
      // The pipe's current file is read from its start again; its limits stay as they were set
      // when the slot was filled.
      slot = t.pipe_slot;
      rewind_file_slot(slot);
      return 0;
    }
    if (allocate_file_slot(slot, unit) != 0) return 1;
    if (open_file_checked(unit, "", 4, form, iostat) != 0) {
      t.slot_in_use[slot] = 0;
      report_io_status(iostat);
      return 1;
    }
    // The stage's output is a nameless scratch file: the mark makes close_slot drop it once the
    // next stage has replaced it.
    t.slot_scratch[slot] = 1;
    return 0;
  }
  for (int g = 0; g < std::min(nspec, 4); ++g) t.spec_given[static_cast<std::size_t>(g)] = 0;
  int word = 0;
  if (kind == 1) {
    if (t.word_count >= 2) word = 2;
  } else if (kind == 2) {
    if (t.word_count >= 1) word = 1;
  } else {
    t.file_cursor += 1;
    if (t.word_count >= t.file_cursor) word = t.file_cursor;
  }
  // Kind 0 has already moved the cursor above. After a kind 2 and a kind 1 file the cursor stands
  // at 2, so the next kind 0 file is word 3.
  if (word != 0 && kind != 0) t.file_cursor += 1;
  present = 1;
  std::string text;
  if (word == 0) {
    // An optional file is silently left out only when the line names other files. A line without
    // any file word leads to the prompt, where a blank answer leaves the file out.
    if (t.word_count > 0 && required == 0) {
      present = 0;
      return 0;
    }
    for (;;) {
      std::string answer;
      if (prompt_input(prompt, answer, 60) != 0) return 1;
      // A question mark shows the prompt text, without its leading asterisk, and asks again.
      if (!answer.empty() && answer[0] == '?') {
        put_text(2, prompt.substr(!prompt.empty() && prompt[0] == '*' ? 1 : 0));
        continue;
      }
      if (trimmed_length(answer) == 0) {
        if (required == 0) {
          present = 0;
          return 0;
        }
        put_text(2, "No file name specified. Repeat.");
        if (!may_ask_again()) return 1;
        continue;
      }
      text = answer;
      break;
    }
  } else {
    int from = t.word_start[static_cast<std::size_t>(word - 1)];
    int to = t.word_end[static_cast<std::size_t>(word - 1)];
    text =
        std::string(command_line.text.columns(static_cast<std::size_t>(from), static_cast<std::size_t>(to)));
  }
  // Each turn tries one name. Whatever is wrong with it sets retry and leads to ask_again at the
  // bottom, so a slot claimed in the turn must be freed before getting there.
  for (;;) {
    std::string_view v = trimmed(text);
    std::size_t n = v.size();
    std::size_t p = v.find('(');
    std::size_t q = v.find(')');
    bool retry = false;
    // Limits belong to the name they are written with: a name typed again starts without them.
    for (int g = 0; g < std::min(nspec, 4); ++g) t.spec_given[static_cast<std::size_t>(g)] = 0;
    name.clear();
    if (p == std::string_view::npos && q != std::string_view::npos) {
      write_message(402, ") without (");
      // The first closing parenthesis has to be the last character: "in(1,5)" gives the name "in"
      // and the limits "(1,5)", while "in(1,5)x" and "in(1" are both refused here.
      retry = true;
    } else if (p != std::string_view::npos && q != n - 1) {
      write_message(403, "specs not at the end of file name");
      retry = true;
    } else if (p == 0 && required != 0) {
      put_text(2, ">>> No file name.");
      retry = true;
    } else {
      name = std::string(trimmed(v.substr(0, p == std::string_view::npos ? n : p)));
      if (p != std::string_view::npos) {
        if (nspec == 0) {
          put_text(2, "specs ignored from " + name);
        } else if (parse_tool_index_spec(v.substr(p), t.spec_value, t.spec_given, nspec) != 0) {
          retry = true;
        }
      }
    }
    // A name typed longer than a name holds is refused whole, never used cut.
    if (!retry && refuse_long_name(name, TOOL_NAME_LENGTH)) retry = true;
    if (!retry && name.empty()) {
      // A blank name (a quoted blank, or limits alone) leaves an optional file out; a required
      // file is asked again.
      if (required == 0) {
        present = 0;
        return 0;
      }
      put_text(2, "No file name specified. Repeat.");
      retry = true;
    }
    if (!retry) {
      int status = 0;
      if (name[0] == '*') {
        int special = name.size() >= 2 && (name[1] == 'R' || name[1] == 'r') ? 1 : 0;
        status = assign_special_slot(special, slot, unit, kind, open_code);
      } else {
        status = allocate_file_slot(slot, unit);
      }
      // With no slot free or the special file refused, the search ends without asking for another
      // name.
      if (status != 0) return 1;
      if (apply != 0) {
        const char* failed = nullptr;
        if (t.spec_given[0] != 0) t.first_column[slot] = t.spec_value[0];
        if (t.spec_given[1] != 0) t.last_column[slot] = t.spec_value[1];
        if (t.spec_given[2] != 0) t.first_record[slot] = t.spec_value[2];
        if (t.spec_given[3] != 0) t.last_record[slot] = t.spec_value[3];
        // The checks run on the merged values, so one given limit is tested against the default of
        // the other. "(300)" fails as clim1 because 300 is past the default last column 264, and
        // "(1,300)" fails as clim2.
        if (t.first_record[slot] < 1 || t.first_record[slot] > t.last_record[slot]) {
          failed = "rlim1 error";
        } else if (t.first_column[slot] < 1 || t.first_column[slot] > t.last_column[slot]) {
          failed = "clim1 error";
        } else if (t.last_column[slot] > TOOL_RECORD_LENGTH) {
          failed = "clim2 error";
        }
        if (failed != nullptr) {
          // Nothing has been opened on the unit yet, so clearing the mark is enough to give the
          // slot back.
          t.slot_in_use[slot] = 0;
          put_text(2, std::string("specification range: ") + failed);
          retry = true;
        }
      }
      if (!retry && name[0] == '*') return 0;
      if (!retry) {
        int code = open_code < 0 ? -open_code : open_code;
        std::string path = system_file_path(name);
        if (code == 1) {
          // A new file is written beside its name and put in place when complete.
          if (open_file_staged(unit, name, iostat) == 0) {
            t.slot_staged[slot] = 1;
            return 0;
          }
          t.slot_in_use[slot] = 0;
          // A cancelled open is not reported as an I/O status.
          if (iostat != IOSTAT_CANCELLED) report_io_status(iostat);
          retry = true;
        } else if (code != 4 && platform::is_directory(path)) {
          // A folder is there but is no file to read: said as an output folder is.
          t.slot_in_use[slot] = 0;
          report_io_status(EISDIR);
          retry = true;
        } else if (code != 4 && !file_exists(path)) {
          t.slot_in_use[slot] = 0;
          if (!report_not_a_file(path, name)) write_message(400, "File " + name + " does not exist");
          retry = true;
        } else if (open_file_checked(unit, name, open_code, form, iostat) == 0) {
          // Code 4 needs no existing file and marks the slot as scratch, so the file is not kept
          // at closing.
          if (code == 4) t.slot_scratch[slot] = 1;
          return 0;
        } else {
          t.slot_in_use[slot] = 0;
          if (iostat != IOSTAT_CANCELLED) report_io_status(iostat);
          retry = true;
        }
      }
    }
    if (ask_again(prompt, text) != 0) return 1;
  }
}

int read_tool_line(int unit, std::string& record) {
  // The pending stop is tested before the read, so no further record is taken once a stop has been
  // asked for.
  if (platform::interrupt_pending()) return IOSTAT_CANCELLED;
  return read_record(unit, record);
}

int write_tool_line(int unit, std::string_view record, bool flush) {
  if (platform::interrupt_pending()) return IOSTAT_CANCELLED;
  return write_record(unit, record, flush);
}

int read_tool_record(int slot) {
  return read_limited(slot, tool_records.input, false);
}

int read_second_record(int slot) {
  return read_limited(slot, tool_records.second, true);
}

int write_tool_record(int slot) {
  if (slot < 1 || slot > TOOL_SLOTS || t.slot_in_use[slot] == 0) return 1;
  // The slot's column window applies to output as well: only these columns of the output record
  // are written, trimmed, and a blank result goes out as one blank.
  const auto c1 = static_cast<std::size_t>(std::max(1, t.first_column[slot]));
  const auto c2 = static_cast<std::size_t>(std::clamp(t.last_column[slot], 0, TOOL_RECORD_LENGTH));
  std::string_view part = trimmed(column_range(tool_records.output, c1, c2));
  if (part.empty()) part = " ";
  return write_text_to_slot(slot, part);
}

void rewind_file_slot(int slot) {
  if (slot >= 1 && slot <= t.slot_count) rewind_unit(t.slot_unit[slot]);
  // With the count back at 0, first_record and last_record are measured from the start of the file
  // again.
  t.slot_records[slot] = 0;
}

// Copies the records and columns chosen by the limits of target, not those of source. With records
// 2 to 3 asked for, record 1 is skipped, 2 and 3 are written, and reading record 4 ends the loop.
// On success source is closed and then names the target slot; on failure (2) both slots stay in
// use for the caller to close.
int copy_file_slot(int& source, int target, int keep_position) {
  rewind_file_slot(source);
  std::int32_t count = 0;
  std::string record;
  for (;;) {
    int status = read_tool_line(t.slot_unit[source], record);
    if (status < 0) break;
    if (status > 0) {
      write_file_error(status, "input file.");
      return 2;
    }
    count += 1;
    if (refuse_long_record(record, TOOL_RECORD_LENGTH, count)) return 2;
    if (count < t.first_record[target]) continue;
    if (count > t.last_record[target]) break;
    const auto c1 = static_cast<std::size_t>(std::max(1, t.first_column[target]));
    const auto c2 = static_cast<std::size_t>(std::clamp(t.last_column[target], 0, TOOL_RECORD_LENGTH));
    std::string_view part = trimmed(column_range(record, c1, c2));
    if (part.empty()) part = " ";
    if (write_text_to_slot(target, part) != 0) return 2;
  }
  close_file_slot(source);
  source = target;
  // The target is left at its end only for a keep_position of 1; otherwise it is ready to be read
  // from its first record.
  if (keep_position != 1) rewind_file_slot(target);
  return 0;
}

int append_to_output_record(int flush, int slot, int trim, std::string_view text) {
  // Lengths and the output column count characters.
  if (trim != 0) text = trimmed(text);
  // A trimmed text takes at least one column, so a blank text still moves the output column on.
  int length = trim != 0 ? std::max<int>(1, static_cast<int>(character_count(text)))
                         : static_cast<int>(character_count(text));
  std::string placed = fixed_columns(text, static_cast<std::size_t>(length));
  auto fail = [] {
    write_message(37, "OUTPUT file.");
    return 1;
  };
  // A text that does not fit starts a new record and is not split: at column 260 of 264, ten
  // characters would end at 269, so the pending record is written and the text goes to column 1.
  if (t.output_column + length - 1 > t.output_width) {
    if (t.output_column > 1) {
      if (write_tool_record(slot) != 0) return fail();
      tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
      t.output_column = 1;
    }
    if (length > t.output_width) {
      // A text wider than a whole record is cut and marked: 300 characters at width 264 become 261
      // characters and ">", so length is 262 and the next text starts at column 263.
      length = t.output_width - 2;
      placed = fixed_columns(placed, static_cast<std::size_t>(std::max(0, t.output_width - 3))) + ">";
    }
  }
  tool_records.output = fixed_columns(tool_records.output, TOOL_RECORD_LENGTH);
  put_at_column(tool_records.output, static_cast<std::size_t>(t.output_column), placed);
  t.output_column += length;
  // Without flush the record stays in the buffer, even a full one, until a later text does not
  // fit. The last call for a record therefore has to flush.
  if (flush > 0) {
    if (write_tool_record(slot) != 0) return fail();
    tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
    t.output_column = 1;
  }
  return 0;
}

void set_output_record_width(int width) {
  t.output_width = std::clamp(width, 1, TOOL_RECORD_LENGTH);
}

int write_line_to_unit(int unit, std::string_view text) {
  std::string_view part = trimmed(text);
  if (part.empty()) part = " ";
  // Held in the stream's buffer like the records of write_tool_record: a failing write shows at
  // a later record or when the unit is closed, which keeps a staged file from its name.
  int status = write_tool_line(unit, part, false);
  if (status != 0) {
    write_file_error(status, "output file.");
    return 1;
  }
  return 0;
}

int file_slot_unit(int slot, int field) {
  // A field outside 0 to 5 gives the last column.
  switch (field) {
    case 0:
      return t.slot_unit[slot];
    case 1:
      return t.slot_records[slot];
    case 2:
      return t.slot_width[slot];
    case 3:
      return t.first_record[slot];
    case 4:
      return t.last_record[slot];
    case 5:
      return t.first_column[slot];
    default:
      return t.last_column[slot];
  }
}

void write_tool_title(std::string_view title) {
  std::string text = t.pipe_running != 0 ? "Pipe:" : "";
  text += title;
  put_text(5, text);
}

}  // namespace kav
