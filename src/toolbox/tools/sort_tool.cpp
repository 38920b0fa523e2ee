// SO sorts the records of a file on up to 10 character keys: in memory up to 4545 records, else
// on scratch files by a balanced two-way merge of natural runs. BIBLIO sorts bibliography items
// of several lines by their first line, keeping each item's lines together.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr int CORE_RECORDS = 4545;
constexpr int MAX_KEYS = 10;
constexpr int BIBLIO_LENGTH = 132;
constexpr int BIBLIO_TEXT = 80;
constexpr int BIBLIO_KEY = 40;

constexpr std::array<std::string_view, 12> SO_HELP{
    "",
    " SOrt      file sort",
    "",
    " Syntax:   SORT",
    "           SORT in out",
    " Fspecs:   in(c1,c2,r1,r2) out",
    " Purpose:  sort an input file on up to 10 sort keys",
    "           The user is asked to enter the keys interactively",
    "           unless <specs> is used to specify a key",
    "           No key defaults to full record length.",
    " Options   spec (key1,k1length,[key2,key2length])",
    "           BIBLIO sort bibliography file format",
};

// Columns from..to of a record (characters); a record that is ASCII up to them is cut by bytes.
std::string_view key_columns(std::string_view record, std::size_t from, std::size_t to) {
  const std::size_t end = std::min(record.size(), to);
  for (std::size_t i = 0; i < end; ++i)
    if (static_cast<unsigned char>(record[i]) >= 0x80) return column_range(record, from, to);
  return from - 1 < end ? record.substr(from - 1, end - (from - 1)) : std::string_view();
}

struct SortKey {
  int position = 1;  // first column in the record
  int width = TOOL_RECORD_LENGTH;
};

// The keys of one sort; records are compared over them in order, by character code.
struct SortKeys {
  std::vector<SortKey> keys;
  int length = 0;  // record length: every record compared is blank padded to it

  // A key's columns are characters; its texts compare byte by byte, the shorter one padded with
  // blanks.
  bool less(std::string_view a, std::string_view b) const {
    for (const SortKey& k : keys) {
      const auto from = static_cast<std::size_t>(k.position);
      const auto to = from + static_cast<std::size_t>(k.width) - 1;
      const int c = compare_padded(key_columns(a, from, to), key_columns(b, from, to));
      if (c != 0) return c < 0;
    }
    return false;
  }
  static int compare_padded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    if (const int c = std::memcmp(a.data(), b.data(), n); c != 0) return c;
    const std::string_view rest = a.size() > n ? a.substr(n) : b.substr(n);
    for (const char ch : rest) {
      if (ch == ' ') continue;
      const bool above = static_cast<unsigned char>(ch) > static_cast<unsigned char>(' ');
      return (a.size() > n) == above ? 1 : -1;
    }
    return 0;
  }
};

// Total key length within 264; else message 17.
int prepare_sort_keys(const SortKeys& keys) {
  int total = 0;
  for (const SortKey& k : keys.keys) total += k.width;
  if (total > TOOL_RECORD_LENGTH) {
    write_message(17, "Sort field exceeds record length.");
    return 1;
  }
  return 0;
}

// Record numbers 0..n-1 in key order.
std::vector<int> core_sort_index(const std::vector<std::string>& records, const SortKeys& keys) {
  // Each record's key texts are found once: finding a column of characters walks the record.
  const std::size_t m = keys.keys.size();
  std::vector<std::string_view> fields(records.size() * m);
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t j = 0; j < m; ++j) {
      const auto from = static_cast<std::size_t>(keys.keys[j].position);
      fields[i * m + j] =
          key_columns(records[i], from, from + static_cast<std::size_t>(keys.keys[j].width) - 1);
    }
  }
  std::vector<int> index(records.size());
  std::iota(index.begin(), index.end(), 0);
  std::sort(index.begin(), index.end(), [&](int a, int b) {
    for (std::size_t j = 0; j < m; ++j) {
      const int c = SortKeys::compare_padded(fields[static_cast<std::size_t>(a) * m + j],
                                             fields[static_cast<std::size_t>(b) * m + j]);
      if (c != 0) return c < 0;
    }
    return false;
  });
  return index;
}

// One scratch file of the file sort: records of the sort's length, kept without trailing blanks.
struct SortFile {
  int unit = 0;
  std::string record;  // the record last read, blank padded
  bool ended = false;

  // 0, -1 at the end, or an I/O status.
  int read(int length) {
    int status = read_tool_line(unit, record);
    if (status != 0) {
      ended = true;
      return status;
    }
    record = fixed_columns(record, static_cast<std::size_t>(length));
    return 0;
  }
  int write(std::string_view text) const { return write_tool_line(unit, trimmed(text), false); }
};

struct FileSort {
  SortFile data, a, b;
  const SortKeys* keys = nullptr;
  int length = 0;
  std::int64_t records = 0;
};

int sort_failed(int status, std::string_view name) {
  write_file_error(status, name);
  return 1;
}

// Maximal non-decreasing runs of the data file go alternately to A and B. count_b receives the
// records written to B.
int distribute_runs(FileSort& s, std::int64_t& count_b) {
  rewind_unit(s.data.unit);
  rewind_unit(s.a.unit);
  rewind_unit(s.b.unit);
  count_b = 0;
  s.records = 0;
  std::string last;
  SortFile* target = &s.a;
  for (;;) {
    int status = s.data.read(s.length);
    if (status < 0) break;
    if (status > 0) return sort_failed(status, "sort input");
    if (s.records > 0 && s.keys->less(s.data.record, last)) target = target == &s.a ? &s.b : &s.a;
    status = target->write(s.data.record);
    if (status != 0) return sort_failed(status, "sort file");
    if (target == &s.b) count_b += 1;
    s.records += 1;
    last.swap(s.data.record);
  }
  end_file(s.a.unit);
  end_file(s.b.unit);
  return 0;
}

// Writes the current record of from to the data file and reads on; true while its run goes on.
// status receives an I/O status (0, or > 0 after a failure).
bool copy_record(FileSort& s, SortFile& from, int& status, std::string& last) {
  status = s.data.write(from.record);
  if (status != 0) return false;
  last = from.record;
  int r = from.read(s.length);
  if (r > 0) status = r;
  if (r != 0) return false;
  return !s.keys->less(from.record, last);
}

int copy_rest_of_run(FileSort& s, SortFile& from, std::string& last) {
  int status = 0;
  while (copy_record(s, from, status, last)) {
  }
  return status;
}

int copy_rest_of_file(FileSort& s, SortFile& from, std::string& last) {
  int status = 0;
  while (!from.ended) {
    copy_record(s, from, status, last);
    if (status != 0) return status;
  }
  return 0;
}

// Merges the runs of A and B pairwise into the data file.
int merge_runs(FileSort& s) {
  rewind_unit(s.data.unit);
  s.a.ended = s.b.ended = false;
  int ra = s.a.read(s.length);
  int rb = s.b.read(s.length);
  if (ra > 0 || rb > 0) {
    write_message(37, "i/o error. Aborted.");
    return 1;
  }
  std::string last;
  int status = 0;
  while (!s.a.ended && !s.b.ended) {
    bool from_b = s.keys->less(s.b.record, s.a.record);
    SortFile& from = from_b ? s.b : s.a;
    SortFile& other = from_b ? s.a : s.b;
    if (!copy_record(s, from, status, last)) {
      if (status != 0) break;
      // The run of from has ended (or its file): the other file's run is copied out.
      status = copy_rest_of_run(s, other, last);
      if (status != 0) break;
    }
  }
  if (status == 0) status = copy_rest_of_file(s, s.a.ended ? s.b : s.a, last);
  if (status != 0) return sort_failed(status, "during sort");
  end_file(s.data.unit);
  return 0;
}

int sort_file_external(FileSort& s, int announce) {
  rewind_unit(s.data.unit);
  if (prepare_sort_keys(*s.keys) != 0) return 1;
  if (announce == 0) put_text(2, "Beginning file sort ...");
  for (int phase = 1;; ++phase) {
    std::int64_t count_b = 0;
    if (distribute_runs(s, count_b) != 0) return 1;
    if (count_b == 0) {
      rewind_unit(s.data.unit);
      if (announce == 0) {
        put_int(8, 1, phase, 1, "File sort completed, # of phases ");
        put_int(8, 1, s.records, 1, "Number of records =");
      }
      return 0;
    }
    if (merge_runs(s) != 0) return 1;
  }
}

// A slot opened as an unnamed scratch file (form 1 text, 2 records). 0 or 1 (reported).
int open_sort_scratch(int& slot, int& unit, int form) {
  if (allocate_file_slot(slot, unit) != 0) return 1;
  int iostat = 0;
  if (open_file_checked(unit, "", 4, form, iostat) != 0) {
    discard_file_slot(slot);
    write_file_error(iostat, "sort scratch files");
    return 1;
  }
  tool_file_table.slot_scratch[slot] = 1;
  return 0;
}

// Asks the key position or width: 0 with value, 1 cancelled or failed, 2 a blank answer.
int ask_key_value(std::string_view prompt, std::string_view help, int lo, int hi, std::string_view name,
                  int& value) {
  for (;;) {
    std::string answer;
    if (prompt_input(prompt, answer, 40) != 0) return 1;
    if (!answer.empty() && answer[0] == '?') {
      put_text(2, help);
      continue;
    }
    if (trimmed_length(std::string_view(answer).substr(0, std::min<std::size_t>(3, answer.size()))) == 0)
      return 2;
    float v = 0.0f;
    if (evaluate_value_list(answer, v, 0, 0, 1) != 0) return 1;
    return check_int_range(value, v, lo, hi, name) != 0 ? 1 : 0;
  }
}

int ask_sort_keys(SortKeys& keys, int length) {
  put_text(2, "Specify up to 10 sort keys");
  put_text(2, " For each key you will be asked to enter");
  put_text(2, "   - the position of the key in the record");
  put_text(2, "   - the length of the key (default 1)");
  put_text(2, " Terminate with a blank line.");
  put_text(2, " Cancel with " + get_cancel_signal());
  while (static_cast<int>(keys.keys.size()) < MAX_KEYS) {
    put_int(2, 1, static_cast<std::int64_t>(keys.keys.size()) + 1, 1, "Key#");
    SortKey key;
    int status = ask_key_value("*    Position?:", "Enter character position in record of the sort key", 1,
                               length, "Key position", key.position);
    if (status == 1) return 1;
    if (status == 2) break;
    status = ask_key_value("*    Width?:", "Enter length of key (characters), default 1", 1,
                           TOOL_RECORD_LENGTH, "Key length", key.width);
    if (status == 1) return 1;
    if (status == 2) key.width = 1;
    if (key.position + key.width - 1 > length) {
      put_text(2, ">>> Key extends over end of record. Repeat.");
      continue;
    }
    keys.keys.push_back(key);
  }
  return 0;
}

// The keys given as the input's range values, each cut at the record's end. 0 or 1.
int range_sort_keys(SortKeys& keys, int length) {
  const ToolFileTable& t = tool_file_table;
  auto add = [&](int pos_index, std::string_view pos_name, std::string_view width_name, int default_width) {
    SortKey key;
    if (check_int_range(key.position, static_cast<float>(t.spec_value[static_cast<std::size_t>(pos_index)]),
                        1, length, pos_name) != 0)
      return 1;
    key.width = default_width;
    if (t.spec_given[static_cast<std::size_t>(pos_index + 1)] != 0 &&
        check_int_range(key.width, static_cast<float>(t.spec_value[static_cast<std::size_t>(pos_index + 1)]),
                        1, TOOL_RECORD_LENGTH, width_name) != 0)
      return 1;
    key.width = std::min(key.width, length - key.position + 1);
    keys.keys.push_back(key);
    return 0;
  };
  if (t.spec_given[0] != 0 &&
      add(0, "Key1 pos ", "key1 wid ", t.spec_given[2] != 0 ? 1 : TOOL_RECORD_LENGTH) != 0)
    return 1;
  if (t.spec_given[2] != 0 && add(2, "Key2 pos ", "key2 wid ", 1) != 0) return 1;
  return 0;
}

std::string right_justified(std::int64_t value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() >= width) return digits.substr(digits.size() - width);
  return std::string(width - digits.size(), ' ') + digits;
}

// Turns the bibliography on input into 132-column scratch records on a new slot; input becomes
// that slot. 0 or 1.
int make_biblio_records(int& input) {
  int slot = 0;
  int unit = 0;
  if (open_sort_scratch(slot, unit, 1) != 0) return 1;
  std::string key(BIBLIO_KEY, ' ');
  std::int64_t item = 0;
  std::int64_t line = 0;
  bool expect_item = true;
  std::string record;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    std::string_view text = tool_records.input;
    std::size_t n = trimmed_length(text);
    if (n == 0 || text[0] == '.') {
      expect_item = true;
    } else if (expect_item) {
      item += 1;
      line = 0;
      expect_item = false;
      std::size_t first = text.find_first_not_of(' ');
      upper_copy(key, text.substr(first, BIBLIO_KEY));
    }
    line += 1;
    record.assign(text.substr(0, BIBLIO_TEXT));
    record += key;
    record += right_justified(item, 7);
    record += right_justified(line, 5);
    status = write_tool_line(unit, record, false);
    if (status != 0) return sort_failed(status, "sort scratch files");
  }
  put_int(2, 6, item, 1, "Number of biblio items=");
  close_file_slot(input);
  end_file(unit);
  input = slot;
  return 0;
}

}  // namespace

int tool_so(int& help, int& announce, int& result) {
  if (help != 0) {
    if (write_tool_help(SO_HELP) == 0 &&
        put_text(20, " Note      Core sort with up to" + right_justified(CORE_RECORDS, 8) +
                         " records; otherwise") == 0)
      put_text(20, "           a file sort is performed (much slower)");
    return 1;
  }
  if (announce != 0) put_text(2, "File sort");
  write_tool_title("File sort");
  bool biblio = keyword_given("BIB", 3) != 0;
  int present = 0;
  int iostat = 0;
  std::string name;
  int input = 0;
  if (get_tool_input("*Enter sort input file:", name, input) != 0) return 1;
  SortKeys keys;
  int length = window_width(input);
  if (biblio) {
    if (make_biblio_records(input) != 0) return 1;
    keys.keys.push_back({BIBLIO_TEXT + 1, BIBLIO_KEY + 12});
    length = BIBLIO_LENGTH;
  } else {
    const ToolFileTable& t = tool_file_table;
    if (t.spec_given[0] != 0 || t.spec_given[2] != 0) {
      if (range_sort_keys(keys, length) != 0) return 1;
    } else if (ask_sort_keys(keys, length) != 0) {
      return 1;
    }
    if (keys.keys.empty()) keys.keys.push_back({1, std::min(TOOL_RECORD_LENGTH, length)});
  }
  keys.length = length;
  auto width = static_cast<std::size_t>(length);

  std::vector<std::string> block;
  block.reserve(CORE_RECORDS);
  std::int64_t n = 0;
  FileSort sort;
  sort.keys = &keys;
  sort.length = length;
  int data_slot = 0;
  // Sorts the block in memory and appends it to the data file.
  auto write_block = [&]() {
    for (int i : core_sort_index(block, keys)) {
      int status = sort.data.write(block[static_cast<std::size_t>(i)]);
      if (status != 0) return sort_failed(status, "sort scratch files");
    }
    block.clear();
    return 0;
  };
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    n += 1;
    if (n == CORE_RECORDS + 1) {
      put_text(2, "File sort");
      if (prepare_sort_keys(keys) != 0) return 1;
      if (open_sort_scratch(data_slot, sort.data.unit, 2) != 0) return 1;
      if (write_block() != 0) return 1;
    } else if (data_slot != 0 && static_cast<int>(block.size()) == CORE_RECORDS) {
      if (write_block() != 0) return 1;
    }
    block.emplace_back(fixed_columns(tool_records.input, static_cast<std::size_t>(width)));
  }
  close_file_slot(input);
  if (data_slot == 0) {
    if (n == 0) {
      write_message(37, "empty input file");
      return 1;
    }
    put_text(2, "Core sort");
    if (prepare_sort_keys(keys) != 0) return 1;
    std::vector<int> index = core_sort_index(block, keys);
    if (get_tool_file_name(1, 0, 0, 1, "*Enter output file:", present, name, result, -1, 1, iostat) != 0)
      return 1;
    for (int i : index) {
      set_output_record(column_range(block[static_cast<std::size_t>(i)], 1, biblio ? BIBLIO_TEXT : width));
      if (write_tool_record(result) != 0) return 1;
    }
    return 0;
  }
  if (write_block() != 0) return 1;
  std::vector<std::string>().swap(block);
  end_file(sort.data.unit);
  int a_slot = 0;
  int b_slot = 0;
  if (open_sort_scratch(a_slot, sort.a.unit, 2) != 0 || open_sort_scratch(b_slot, sort.b.unit, 2) != 0)
    return 1;
  int status = sort_file_external(sort, announce);
  discard_file_slot(a_slot);
  discard_file_slot(b_slot);
  if (status != 0) return 1;
  if (get_tool_file_name(1, 0, 0, 1, "*Enter output file:", present, name, result, -1, 1, iostat) != 0)
    return 1;
  rewind_unit(sort.data.unit);
  for (;;) {
    status = sort.data.read(length);
    if (status < 0) break;
    if (status > 0) return sort_failed(status, "sort scratch files");
    set_output_record(column_range(sort.data.record, 1, biblio ? BIBLIO_TEXT : width));
    if (write_tool_record(result) != 0) return 1;
  }
  return 0;
}

}  // namespace kav
