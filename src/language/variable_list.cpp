// The variable-list parser.
#include "language/variable_list.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr int LAST_COLUMN = static_cast<int>(LINE_LENGTH);
constexpr int MAX_DIGITS = 9;
constexpr int MAX_NAME = 20;
constexpr int MAX_TIE = 100;

char column(int p) {
  return p >= 1 && p <= LAST_COLUMN ? command_line.text.at(static_cast<std::size_t>(p)) : ' ';
}

bool ends_item(char c) {
  return c == ' ' || c == ',' || c == '-' || c == '&';
}

void skip_blanks(int& p, int& end) {
  while (p <= LAST_COLUMN && column(p) == ' ') ++p;
  if (p > LAST_COLUMN) end = 1;
}

// After an item: unless "-" or "&" follows directly, on to the next token.
void after_item(int& p, int& end) {
  if (p > LAST_COLUMN) {
    end = 1;
    return;
  }
  char c = column(p);
  if (c != '-' && c != '&') next_token(command_line.text.view(), p, end);
}

constexpr std::string_view OUT_OF_RANGE = "Variable reference out of range.";

struct Builder {
  int list_mode = VLIST_NEW;
  int count = 0;
  int low = 0;
  int high = 0;
  // Positions in the list being built of the entries low and high, 0 when that number is not the
  // entry there (removed, never appended, or taken off by a completed range).
  int low_at = 0;
  int high_at = 0;
  bool range_pending = false;

  int take(int number) { return take_as(list_mode, number); }

  int take_as(int mode, int number) {
    int before = count;
    int status = check_variable_reference(mode, number, count, low, high);
    low_at = high_at;
    high_at = status == 0 && mode != VLIST_REMOVE && count == before + 1 ? count : 0;
    return status;
  }

  // Replaces the two ends just taken by every number between them. When adding, the two ends must
  // be the last two entries: a range whose low end was taken off by an earlier range (5-2-3) or
  // never appended has no low end on the list, and is refused with its high end taken off again.
  int complete_range() {
    range_pending = false;
    int lo = low;
    int hi = high;
    // Only var#s 1..NVAR can be in a list: a removal need not go through the others.
    if (list_mode == VLIST_REMOVE) {
      lo = std::max(lo, 1);
      hi = std::min(hi, NVAR);
    }
    if (list_mode != VLIST_REMOVE) {
      if (low_at < 1 || low_at != count - 1 || high_at != count) {
        if (high_at >= 1 && high_at == count) --count;
        low_at = high_at = 0;
        write_message(2, OUT_OF_RANGE);
        return 1;
      }
      count -= 2;
    }
    low_at = high_at = 0;
    for (int v = lo; v <= hi; ++v) {
      if (take(v) != 0) return 1;
    }
    return 0;
  }

  // An open range: its high end is NVAR. While removing, NVAR only becomes the high end (it is not
  // appended to the list first), so that a full list can still lose an open range.
  int complete_open_range() {
    if (list_mode == VLIST_REMOVE) {
      low = high;
      high = NVAR;
      return complete_range();
    }
    int status = take_as(VLIST_ADD, NVAR);
    return status == 0 ? complete_range() : status;
  }
};

int take_tie(Builder& b, int& p, int& end) {
  if (column(p) == special_characters.chars.at(1)) ++p;
  int tie = 0;
  if (read_digits(tie, p, end) != 0) return 1;
  tie = std::abs(tie);
  if (tie > MAX_TIE) {
    write_message(52, "Invalid tie number.");
    return 1;
  }
  bool any = false;
  for (int v = 1; v <= NVAR; ++v) {
    const DirectoryEntry& e = work_area.directory[v];
    if (e.length == 0 || (tie != 0 && e.tie != tie)) continue;
    any = true;
    if (b.take(v) != 0) return 1;
  }
  if (!any) {
    if (put_text(-8, "<51> No such tie#") == 0 && put_int(-8, 1, tie, 1, "") == 0) finish_message(51);
    return 1;
  }
  return 0;
}

int take_name(Builder& b, int& p, int& end) {
  char reference = special_characters.chars.at(1);
  // The item, of which an over-long name keeps the whole characters of its first MAX_NAME bytes.
  std::string item;
  while (p <= LAST_COLUMN && !ends_item(column(p))) {
    item += column(p);
    ++p;
  }
  const std::string name(utf8_prefix(item, MAX_NAME));
  if (name.empty()) {
    write_message(5, std::string(1, reference) + " without specification.");
    return 1;
  }
  after_item(p, end);
  if (set_wildcard_pattern(name)) {
    bool any = false;
    for (int v = 1; v <= NVAR; ++v) {
      if (work_area.directory[v].length == 0) continue;
      if (!match_wildcard(work_area.labels[v].view())) continue;
      any = true;
      if (b.take(v) != 0) return 1;
    }
    if (!any) put_text(8, ">>> No match for " + name);
    return 0;
  }
  int v = 0;
  if (name[0] != special_characters.chars.at(7) && (name.size() < 2 || operator_index(name[1]) == 0) &&
      name.size() > 1) {
    if (find_var_by_quoted_label(v, name, 0) != 0) return 1;
  } else {
    float value = 0.0f;
    if (evaluate_value_list(name, value, 0, 0, 0) != 0) return 1;
    v = truncate_to_int(value);
  }
  if (b.take(v) != 0) return 1;
  return b.range_pending ? b.complete_range() : 0;
}

}  // namespace

int check_variable_reference(int list_mode, int number, int& count, int& low, int& high) {
  low = high;
  high = number;
  auto& vars = current_vlist.variables;
  if (list_mode == VLIST_REMOVE) {
    int kept = 0;
    for (int i = 1; i <= std::clamp(count, 0, NVAR); ++i) {
      if (vars[static_cast<std::size_t>(i)] != number)
        vars[static_cast<std::size_t>(++kept)] = vars[static_cast<std::size_t>(i)];
    }
    count = kept;
    return 0;
  }
  if (count + 1 > NVAR) {
    write_message(3, "Too many variables in vlist.");
    return 1;
  }
  if (count < 0 || number < wa_limits.first_variable || number > wa_limits.last_variable) {
    write_message(2, OUT_OF_RANGE);
    return 1;
  }
  vars[static_cast<std::size_t>(++count)] = number;
  return 0;
}

int read_digits(int& value, int& position, int& end) {
  int start = position;
  std::string text;
  bool too_many = false;
  while (position <= LAST_COLUMN && !ends_item(column(position))) {
    text += column(position);
    ++position;
    if (static_cast<int>(text.size()) > MAX_DIGITS) {
      too_many = true;
      break;
    }
  }
  float v = 0.0f;
  int status = 0;
  if (too_many) {
    write_message(4, "Too many digits");
    status = 1;
  } else {
    status = evaluate_value_item(1, text, v);
  }
  if (status != 0) {
    int carets = std::max(position - start, 1);
    put_text(8, std::string(static_cast<std::size_t>(start - 1), ' ') +
                    std::string(static_cast<std::size_t>(carets), '^'));
    return 1;
  }
  value = truncate_to_int(v);
  after_item(position, end);
  return 0;
}

int parse_variable_list(int mode, int& position, int& end) {
  interpreter_state.flags[FLAG_VLIST_GIVEN] = 1;
  wa_limits.second_list_start = 0;
  Builder b;
  int& p = position;
  char reference = special_characters.chars.at(1);
  char first = column(p);
  if (first == '+' || first == '-') {
    b.list_mode = first == '+' ? VLIST_ADD : VLIST_REMOVE;
    b.count = std::clamp(current_vlist.count, 0, NVAR);
    ++p;
    skip_blanks(p, end);
  }
  int status = 0;
  while (status == 0 && end == 0 && p <= LAST_COLUMN) {
    char c = column(p);
    if (c == '&') {
      ++p;
      skip_blanks(p, end);
      wa_limits.second_list_start = b.count + 1;
    } else if (c == '-') {
      ++p;
      skip_blanks(p, end);
      b.range_pending = true;
      if (end != 0 || !starts_number(column(p))) status = b.complete_open_range();
    } else if (c == reference) {
      if (mode != 0) {
        write_message(3, std::string(1, reference) + " reference not allowed.");
        status = 1;
        break;
      }
      ++p;
      status = starts_number(column(p)) ? take_tie(b, p, end) : take_name(b, p, end);
    } else {
      int number = 0;
      status = read_digits(number, p, end);
      if (status == 0) status = b.take(std::abs(number));
      if (status == 0 && b.range_pending) status = b.complete_range();
    }
    if (status != 0 || end != 0) break;
    char next = column(p);
    if (next != '&' && !starts_number(next)) break;
  }
  current_vlist.count = std::clamp(b.count, 0, NVAR);
  if (status != 0) return 1;
  if (p <= LAST_COLUMN && column(p) == special_characters.chars.at(3)) end = 1;
  if (current_vlist.count == 0) {
    write_message(3, "Empty variable list.");
    return 1;
  }
  return 0;
}

}  // namespace kav
