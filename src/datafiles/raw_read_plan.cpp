// The read plan of *READ RAW: values per record and their selection, destinations, the data
// format and casids, matching, the case range, the group filter, aggregation and added cases.
#include "datafiles/raw_read_plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "datafiles/read_common.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

namespace {

// Named-value letters.
constexpr int MAX_DIGIT_KEY = 9;  // digits of a digit key (keeps 10^n within 32 bits)

constexpr std::array<std::string_view, 8> FORMAT_HELP{
    "Describe the format of the data e.g. to read four variables:",
    " (A4,4F8.2) if the first item contains casids",
    " (4F8.2)   if no casids are included",
    "Enter as many lines as needed. A closing ) terminates",
    "query for more format lines.",
    "Enter * if you want free field (i.e. no format):",
    " Then observations must be separated by spaces, tabs or commas.",
    " Casids (first item), if present must be quoted.",
};

int error_exit() {
  RawReadPlan& p = raw_read_plan;
  close_unit(p.data_unit);
  if (p.dictionary_unit != p.data_unit) close_unit(p.dictionary_unit);
  session_switches.switches[SW_RAWIN_OPEN] = 0;
  return 1;
}

int disconnected_exit() {
  put_text(7, ">>> File disconnected.");
  return error_exit();
}

std::int32_t power_of_ten(int n) {
  std::int32_t r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

// The later of the positions of the first "'" and the first double quote (0 when neither).
std::size_t quote_position(std::string_view record) {
  std::size_t single = record.find('\'');
  std::size_t dbl = record.find('"');
  std::size_t a = single == std::string_view::npos ? 0 : single + 1;
  std::size_t b = dbl == std::string_view::npos ? 0 : dbl + 1;
  return std::max(a, b);
}

// A separator (comma, or also a tab) before the quote of a casid: message 83.
bool casid_not_first(std::string_view record, std::size_t p, bool tab_too) {
  std::string_view before = record.substr(0, p - 1);
  bool bad = before.find(',') != std::string_view::npos ||
             (tab_too && before.find(get_special_character(8)) != std::string_view::npos);
  if (bad) write_message(83, "CASID must be first on line");
  return bad;
}

int select_from_range() {
  RawReadPlan& p = raw_read_plan;
  std::array<float, 3> values{};
  int count = 0;
  if (get_value_list(letter_slot('S'), 1, "SelectVars=()", values, 2, count) != 0) return error_exit();
  int begin = 1;
  int end = 1;
  if (count == 1) {
    if (check_int_range(end, values[1], 1, p.vars_on_file, "Select=nvars") != 0) return error_exit();
  } else {
    if (check_int_range(begin, values[1], 1, p.vars_on_file, "Start var.number") != 0) return error_exit();
    if (check_int_range(end, values[2], begin, p.vars_on_file, "Sel=ending variable number") != 0)
      return error_exit();
  }
  if (end - begin + 1 > NVAR) {
    write_message(17, "More than NVAR variables");
    return error_exit();
  }
  for (int k = 1; k <= end - begin + 1; ++k) p.file_selection[static_cast<std::size_t>(k)] = begin + k - 1;
  p.vars_to_read = end - begin + 1;
  return 0;
}

// The typed list: a later value of 0 or less adds the run from the last number + 1 to |value|.
int select_from_typed_list() {
  RawReadPlan& p = raw_read_plan;
  if (keyword_given("SEL", 3) == 0) {
    put_text(-2, "The WA is too small to hold all ");
    put_int(-2, 8, p.vars_on_file, 0, "");
    put_text(2, " variables in the file.");
    put_text(-2, "The WA may contain up to ");
    put_int(-2, 8, NVAR, 0, "");
    put_text(2, " variables.");
  }
  std::array<float, NVAR + 1> typed{};
  std::array<float, NVAR + 1> list{};
  for (;;) {
    put_text(-2, "Select the variables to read in:");
    if (put_text(2, " (Enter variable sequence numbers)") != 0) return error_exit();
    int count = 0;
    if (prompt_value_list(typed, NVAR, count, 0, 0, 1) != 0) return error_exit();
    if (count == 0) {
      put_text(2, "Empty list. Nothing read.");
      return error_exit();
    }
    int n = 0;
    bool too_many = false;
    double last = 0;
    for (int i = 1; i <= count && !too_many; ++i) {
      double v = typed[static_cast<std::size_t>(i)];
      if (i == 1 || v > 0) {
        if (n == NVAR)
          too_many = true;
        else
          list[static_cast<std::size_t>(++n)] = static_cast<float>(last = std::trunc(std::fabs(v)));
        continue;
      }
      double upto = std::trunc(std::fabs(v));
      for (double x = last + 1; x <= upto && !too_many; ++x) {
        if (n == NVAR)
          too_many = true;
        else
          list[static_cast<std::size_t>(++n)] = static_cast<float>(last = x);
      }
    }
    if (too_many) {
      write_message(17, "More than NVAR variables requested");
      if (!is_interactive()) return error_exit();
      put_text(2, ">>>Repeat list.");
      continue;
    }
    for (int i = 1; i <= n; ++i) {
      int checked = 0;
      if (check_int_range(checked, list[static_cast<std::size_t>(i)], 1, p.vars_on_file, "Variable number") !=
          0)
        return error_exit();
      list[static_cast<std::size_t>(i)] = static_cast<float>(checked);
    }
    std::stable_sort(list.begin() + 1, list.begin() + 1 + n);
    for (int i = 1; i <= n; ++i)
      p.file_selection[static_cast<std::size_t>(i)] =
          static_cast<std::int32_t>(list[static_cast<std::size_t>(i)]);
    p.vars_to_read = n;
    return 0;
  }
}

void cannot_add(std::string_view tail, int start) {
  record_message_number(37);
  put_text(-2, "<37> cannot add ");
  put_int(-2, 8, raw_read_plan.vars_to_read, 0, "");
  put_text(-2, tail);
  if (start > 0) put_int(-2, 8, start, 0, "");
  emit_line(2);
}

int set_destinations() {
  RawReadPlan& p = raw_read_plan;
  const int n = p.vars_to_read;
  if (p.append_mode == 1) {
    int v = 0;
    if (check_int_range(v, named_value(letter_slot('A')), 1, NVAR, "APPEND=var#") != 0) return error_exit();
    if (v + n - 1 > NVAR) {
      cannot_add(" Variables, starting at v#", v);
      return disconnected_exit();
    }
    bool asked = false;
    for (int k = 1; k <= n; ++k) {
      int d = v + k - 1;
      p.destinations[static_cast<std::size_t>(k)] = d;
      int length = 0;
      if (!asked && var_exists_with_length(d, length)) {
        asked = true;
        if (confirm_overwrite_wa(2) != 0) return error_exit();
      }
      if (!check_var_writable(d, 0)) return error_exit();
    }
  } else if (p.append_mode == 2) {
    int previous = 0;
    for (int k = 1; k <= n; ++k) {
      int v = -previous;
      if (find_free_var(v) != 0) {
        cannot_add(" Variables, not enough space in WA", 0);
        return disconnected_exit();
      }
      p.destinations[static_cast<std::size_t>(k)] = previous = v;
    }
  } else {
    for (int k = 1; k <= n; ++k) p.destinations[static_cast<std::size_t>(k)] = k;
  }
  p.destination_count = n;
  return 0;
}

// Adds record to the format lines and updates balance. 0, or 1 after too many lines.
int add_format_line(const Text<RAW_RECORD_LENGTH>& record, int& balance) {
  RawReadPlan& p = raw_read_plan;
  if (p.format_line_count >= MAX_FORMAT_LINES) {
    write_message(83, "Too many Format lines, simplify!");
    write_unit_error(0, p.data_unit);
    put_text(7, ">>> File disconnected.");
    return 1;
  }
  p.format_lines[static_cast<std::size_t>(++p.format_line_count)] = record.view();
  balance += count_substring(record.view(), "(") - count_substring(record.view(), ")");
  return 0;
}

int free_field_casids(Text<RAW_RECORD_LENGTH>& first_record) {
  RawReadPlan& p = raw_read_plan;
  if (p.structured == 0) rewind_unit(p.data_unit);
  p.has_casids = keyword_given("CASI", 4);
  if (p.read_mode == READ_FREE_FIELD && p.has_casids == 0) {
    std::size_t q = quote_position(first_record.view());
    if (q != 0) {
      if (casid_not_first(first_record.view(), q, false)) return error_exit();
      p.has_casids = 1;
    }
  }
  return 0;
}

// The format typed by the user, or "*" for free field.
int ask_for_format(Text<RAW_RECORD_LENGTH>& first_record, bool& done) {
  RawReadPlan& p = raw_read_plan;
  done = false;
  put_text(-2, ">>> No format found on first record.");
  emit_line(2);
  put_text(2, "First record contains:");
  int tens = std::max(1, session_settings.screen[SCR_WIDTH] / 10);
  for (int i = 0; i < tens; ++i) put_text(-2, "123456789*");
  emit_line(2);
  put_text(2, first_record.trimmed());
  Text<RAW_RECORD_LENGTH> original = first_record;
  int balance = 0;
  bool first_prompt = true;
  for (;;) {
    std::string answer;
    std::string_view prompt =
        first_prompt ? "Enter complete Fortran format or * for FREE. ? for Help." : "*fmt:";
    first_prompt = false;
    if (prompt_input(prompt, answer, RAW_RECORD_LENGTH) != 0) return error_exit();
    first_record = answer;
    std::string_view a = first_record.trimmed();
    while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
    if (a == "?") {
      for (std::string_view line : FORMAT_HELP) put_text(16, line);
      continue;
    }
    if (a == "*") {
      p.read_mode = READ_FREE_FIELD;
      if (p.format_line_count == 0) {
        first_record = original;
        return free_field_casids(first_record);
      }
      done = true;
      return 0;
    }
    if (a.empty()) {
      put_text(2, "Blank line ignored...");
      continue;
    }
    if (add_format_line(first_record, balance) != 0) return error_exit();
    if (balance == 0) {
      rewind_unit(p.data_unit);
      return 0;
    }
  }
}

int plan_format(Text<RAW_RECORD_LENGTH>& first_record) {
  RawReadPlan& p = raw_read_plan;
  std::string_view first = first_record.view();
  if (p.read_mode == READ_FREE_FIELD || p.read_mode == READ_BINARY) return free_field_casids(first_record);
  if (first.find('(') != std::string_view::npos) {
    int balance = 0;
    Text<RAW_RECORD_LENGTH> record = first_record;
    for (;;) {
      if (add_format_line(record, balance) != 0) return error_exit();
      if (balance == 0) break;
      int iostat = 0;
      if (read_raw_record(READ_FORMATTED, p.data_unit, record, iostat) != 0) {
        write_unit_error(iostat, p.data_unit);
        return disconnected_exit();
      }
    }
    put_int(7, 8, p.format_line_count, 1, "# of format lines found ");
  } else if (p.format_required == 0 &&
             first.find_first_of(std::string{',', '\'', '"', get_special_character(8)}) !=
                 std::string_view::npos) {
    p.read_mode = READ_FREE_FIELD;
    std::size_t q = quote_position(first);
    if (q != 0) {
      if (casid_not_first(first, q, true)) return error_exit();
      p.has_casids = 1;
    }
    put_text(2, "Free field input.");
    rewind_unit(p.data_unit);
    return 0;
  } else {
    bool free_field_after_lines = false;
    if (ask_for_format(first_record, free_field_after_lines) != 0) return 1;
    if (p.read_mode == READ_FREE_FIELD) return 0;
  }
  if (check_format_lines(p.format_lines, p.format_line_count, p.has_casids) != 0) {
    write_unit_error(0, p.data_unit);
    return disconnected_exit();
  }
  return 0;
}

int group_filter() {
  RawReadPlan& p = raw_read_plan;
  p.group_mode = 0;
  if (p.add_cases != 0 || named_value_given(letter_slot('G')) == 0) return 0;
  std::array<float, 5> v{};
  int n = 0;
  if (get_value_list(letter_slot('G'), 1, "group=(id,var#)", v, 4, n) != 0) return error_exit();
  p.group_id = truncate_to_int(v[1]);
  p.group_variable = 1;
  if (n >= 2 && check_int_range(p.group_variable, v[2], 1, p.vars_to_read, "grp_var#") != 0)
    return error_exit();
  p.group_mode = 1;
  if (n >= 3) {
    int begin = truncate_to_int(v[3]);
    int end = n == 4 ? truncate_to_int(v[4]) : begin;
    if (begin < 1 || end < begin || begin - 1 > MAX_DIGIT_KEY || end - begin + 1 > MAX_DIGIT_KEY) {
      write_message(5, "group= 3rd or 4th out of range");
      return disconnected_exit();
    }
    p.group_mode = 2;
    p.digit_divisor = power_of_ten(begin - 1);
    p.digit_modulus = power_of_ten(end - begin + 1);
  }
  return 0;
}

int aggregation() {
  RawReadPlan& p = raw_read_plan;
  if (p.match_mode != 0) {
    write_message(5, "MATCH and AGGREGATE are mutually exclusive");
    return disconnected_exit();
  }
  p.group_variable = 1;
  p.group_mode = 1;
  if (named_value_given(letter_slot('G')) != 0) {
    std::array<float, 4> v{};
    int n = 0;
    if (get_value_list(letter_slot('G'), 1, "group=(var#,begin,end)", v, 3, n) != 0) return error_exit();
    // The key is the k-th value read, so k is held to the values read.
    if (check_int_range(p.group_variable, v[1], 1, p.vars_to_read, "group=var#") != 0) return error_exit();
    if (n >= 2) {
      int begin = truncate_to_int(v[2]);
      int end = n == 3 ? truncate_to_int(v[3]) : begin;
      if (begin < 1 || end < begin || begin - 1 > MAX_DIGIT_KEY || end - begin + 1 > MAX_DIGIT_KEY) {
        write_message(5, "group= 2nd or 3rd argument out of range");
        return disconnected_exit();
      }
      p.group_mode = 2;
      p.digit_divisor = power_of_ten(begin - 1);
      p.digit_modulus = power_of_ten(end - begin + 1);
    }
  }
  p.group_mode = -p.group_mode;
  return 0;
}

int added_cases() {
  RawReadPlan& p = raw_read_plan;
  if (p.match_mode != 0 || p.group_mode < 0 || p.append_mode != 0) {
    write_message(5, "MATCH, APPEND or AGGREGATE are incompatible with ADDCASE");
    return error_exit();
  }
  int used = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, used, total, 9) != 0) return error_exit();
  p.add_cases_start = total;
  if (current_vlist.count != p.vars_to_read) {
    write_message(49, "N of vars in vlist and the n of vars to be read are different");
    return error_exit();
  }
  p.add_cases_group = 0;
  if (named_value_given(letter_slot('G')) != 0) {
    if (work_area.gvar_length == 0) {
      writable_work_area().gvar_length = p.add_cases_start;
      writable_work_area().gvar_description = "set by user (ADDCASE)";
      for (int c = 1; c <= p.add_cases_start; ++c)
        writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = 0;
    }
    if (check_int_range(p.add_cases_group, named_value(letter_slot('G')), 1, MCAS, "GVAR=g#") != 0)
      return error_exit();
  }
  for (int k = 1; k <= p.vars_to_read; ++k)
    p.destinations[static_cast<std::size_t>(k)] = current_vlist.variables[static_cast<std::size_t>(k)];
  p.destination_count = p.vars_to_read;
  p.cases_stored = p.add_cases_start;
  p.verify_record = keyword_given("VERI", 4) == 1 ? 1 : 0;
  return 0;
}

}  // namespace

int count_substring(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) return 0;
  int n = 0;
  for (std::size_t at = text.find(pattern); at != std::string_view::npos; at = text.find(pattern, at + 1))
    ++n;
  return n;
}

int check_format_lines(std::array<Text<80>, MAX_FORMAT_LINES + 1>& lines, int count,
                       std::int32_t& has_casids) {
  for (int i = 1; i <= std::min(count, MAX_FORMAT_LINES); ++i) {
    Text<80>& line = lines[static_cast<std::size_t>(i)];
    const std::string work = upper_copy(line.view());
    if (work.find('I') != std::string::npos) {
      write_message(37, "I format not allowed for real data");
      return 1;
    }
    if (work.find('A') != std::string::npos) has_casids = 1;
    line = work;
  }
  return 0;
}

int select_file_variables(Text<RAW_RECORD_LENGTH>& first_record) {
  RawReadPlan& p = raw_read_plan;
  if (p.vars_on_file == 0) {
    if (get_int_option(letter_slot('V'), OPTION_REQUIRED, 1, 0, 1, MAX_VARS_ON_FILE,
                       "Number of variables on file?:", p.vars_on_file) != 0)
      return error_exit();
    p.vars_to_read = p.vars_on_file;
  }
  if (p.dictionary_read == 0) p.selection_active = 0;
  // A structured file's dictionary has chosen its variables already.
  if (p.dictionary_read == 0 &&
      (p.vars_on_file > NVAR || keyword_given("SEL", 3) == 1 || named_value_given(letter_slot('S')) != 0)) {
    p.destination_count = 0;
    int status = named_value_given(letter_slot('S')) != 0 ? select_from_range() : select_from_typed_list();
    if (status != 0) return 1;
    p.selection_active = 1;
  }
  if (set_destinations() != 0) return 1;
  if (p.format_line_count == 0 && plan_format(first_record) != 0) return 1;
  put_text(2, p.has_casids != 0 ? ">>> Casids read from file" : ">>> No casids on file");
  if (p.match_mode != 0 && prepare_matching() != 0) return error_exit();
  p.stop_on_error = keyword_given("REP", 3) == 1 ? 0 : 1;
  p.case_range = 0;
  if (named_value_given(letter_slot('C')) != 0) {
    std::array<float, 3> v{};
    int n = 0;
    if (get_value_list(letter_slot('C'), 2, "Case=(First,Last)", v, 2, n) != 0) return error_exit();
    p.case_first = truncate_to_int(v[1]);
    p.case_last = truncate_to_int(v[2]);
    p.case_range = 1;
  }
  if (group_filter() != 0) return 1;
  if (keyword_given("AGG", 3) == 1 && aggregation() != 0) return 1;
  if (p.add_cases != 0) return added_cases();
  p.add_cases_start = 0;
  p.cases_stored = 0;
  p.verify_record = keyword_given("VERI", 4) == 1 ? 1 : 0;
  return 0;
}

}  // namespace kav
