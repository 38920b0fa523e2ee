// *READ RAW, FORMATTED and ASSISTED: options, the RAWIN connection, the first record, the new WA,
// then one case per record (formatted, free field or binary) into the WA, and the directory,
// result variables and Z$ at the end.
#include "datafiles/raw_read.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datafiles/raw_read_plan.h"
#include "datafiles/read_common.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/system.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav {

// Reads raw data files into the work area, driven by the one global plan below, which all steps
// fill and read. read_raw_file settles options, file and variables first and empties the work area
// late; read_cases then loops over CaseReader::next, which fills record_values and record_empty.
// accept_record filters and rearranges such a record, and store_record adds, matches or appends
// it. Step values tell the loop to go on, to finish with the cases it has, or to give up and close
// the units. Arrays of the plan are used from index 1.
RawReadPlan raw_read_plan;

namespace {

constexpr int VERIFY_STEP = 10;  // values shown at a time by the verify display

constexpr std::array<std::string_view, 20> RAW_HELP{
    " Read a raw data file (default name \"RAWIN\")",
    "",
    " *READ RAWdata  [VARS=nvars] [\"file\"][APPEND{=v#}] [<o>]",
    " *READ ASSISTED [VARS=nvars] [\"file\"][APPEND{=v#}] [<o>]",
    "",
    " <o>  [FORMATTED] | BINARY {CASID} | FREEFIELD {CASID}",
    "",
    "       [ADDCASES {GVAR=grp#}]",
    "       [SELECTVARS{=(beg#,end#)}",
    "       [CASE=(first,last)] [GROUP=(g#{,var#}{,start.pos,end.pos})]",
    "       [MATCHCASES{=var#.WA{,var#.file,begpos,endpos})}",
    "              [NOREPORT] [ONE] [NCAS=n]]",
    "       [RANDOM [{DRAW} | ROLL] NCASES=n FROM=totpop] [COPYSEQ]",
    "       AGGREGATE GROUP=(grp#{,var#}{,start.pos,end.pos})[NOCOPY]",
    "",
    "       [REPLACE] [VERIFY] [TALK] [CONTINUE] [IGNORE] [LEAVE_OPEN]",
    " Documented files have additional options:",
    "   Dictionary display : DICT [PRINT|WRITE]",
    "   Variable selection : TIE=tie# | PICK [ANY] [A$] ",
    "   Others             : [NO]DOCUMENTS",
};

constexpr std::array<std::string_view, 6> RAWIN_OPEN_HELP{
    " The RAWIN file may be used for other purposes (SET RAWIN). It",
    " is currently open (possibly not positionned at the beginning.",
    " Yes  close it first, then proceed.",
    " No   stop this, do nothing at all.",
    " Go   go on, this is what I want.",
    " => Answer Yes if you do not understand this.",
};

constexpr std::array<std::string_view, 5> VERIFY_HELP{
    " Y (or blank)  Continue data input",
    " N             Abort input processing",
    " var#          Display var <number> and following",
    " >             Goto next case (record) and display",
    " >#casnum      Display this (#casnum) case next",
};

int rawin_unit() {
  return file_units[UE_RAWIN];
}

// Data and dictionary start out on the RAWIN unit, hence the test against closing the dictionary
// unit a second time. The switch is cleared along with the units, because read_raw_file takes
// RAWIN as open when both the switch and the unit say so.
void close_units() {
  RawReadPlan& p = raw_read_plan;
  close_unit(p.data_unit);
  if (p.dictionary_unit != p.data_unit) close_unit(p.dictionary_unit);
  close_unit(rawin_unit());
  session_switches.switches[SW_RAWIN_OPEN] = 0;
}

// Gives 1, the failure code of the callers, so that they can close the units and leave in one
// return statement.
int error_exit() {
  close_units();
  return 1;
}

int disconnected_exit() {
  put_text(7, ">>> File disconnected.");
  return error_exit();
}

std::string file_name() {
  return std::string(raw_read_plan.file_name.trimmed());
}

// The outcome of reading one case.
struct CaseRead {
  enum class Kind { done, end_of_data, error } kind = Kind::done;
  std::string reason;  // why the record could not be read
  // end_of_data inside a case: the fields read of it, of fields a case has, and its records.
  std::size_t fields = 0;
  // Stays 0 unless the data ended in the middle of a case; read_cases uses that to tell a plain
  // end from an incomplete last case.
  std::size_t case_fields = 0;
  std::size_t records = 0;
};

// Reads case records: one formatted read, one free-field item group or one binary record.
class CaseReader {
 public:
  // The data unit is taken over here, so the reader may be created only after the plan's data unit
  // is settled. read_cases does so once the file is open and the variables are chosen.
  CaseReader() : source_(raw_read_plan.data_unit) {}

  // Builds the targets; false (with reason) when the format text is not a valid input format.
  bool start(std::string& reason) {
    RawReadPlan& p = raw_read_plan;
    // One element more than the variables on file, because value k sits at index k. Both arrays
    // cover all variables of the file, not just the ones selected.
    p.record_values.assign(static_cast<std::size_t>(p.vars_on_file) + 1, 0.0f);
    p.record_empty.assign(p.record_values.size(), 0);
    casid_width_ = static_cast<std::size_t>(std::clamp(p.casid_length, 1, 80));
    // The targets refer to the casid buffer and to the elements of record_values. The vector must
    // therefore have its final size before this point and may not be resized while cases are read.
    targets_.clear();
    if (p.has_casids != 0) targets_.push_back(FormatTarget::of_text(p.casid_buffer.data(), casid_width_));
    for (int k = 1; k <= p.vars_on_file; ++k)
      targets_.push_back(FormatTarget::of_real(p.record_values[static_cast<std::size_t>(k)]));
    // Free-field and binary reads need no format, so start cannot fail for them.
    if (p.read_mode != READ_FORMATTED) return true;
    // The format lines are joined without anything between them, each cut at its trailing blanks,
    // and parsed as one format.
    std::string text;
    for (int i = 1; i <= p.format_line_count; ++i)
      text += std::string(p.format_lines[static_cast<std::size_t>(i)].trimmed());
    std::string error;
    format_ = Format::parse(text, FormatDirection::input, &error);
    if (!format_) reason = "Bad format: " + error;
    return format_.has_value();
  }

  // Clears the casid, the values and the empty marks before it reads, so nothing of an earlier
  // case shows through when a record sets fewer fields. The read itself depends on the read mode;
  // afterwards the values are checked for being finite.
  CaseRead next() {
    RawReadPlan& p = raw_read_plan;
    p.casid_buffer.clear();
    std::fill(p.record_values.begin(), p.record_values.end(), 0.0f);
    std::fill(p.record_empty.begin(), p.record_empty.end(), std::uint8_t{0});
    CaseRead r = p.read_mode == READ_FORMATTED    ? formatted()
                 : p.read_mode == READ_FREE_FIELD ? free_field()
                                                  : binary();
    if (r.kind != CaseRead::Kind::done) return r;
    // One test over the whole record handles the usual case. The loop below runs when it fails and
    // names the first bad value, which turns the case into an unreadable record.
    if (all_finite(p.record_values.data() + 1, p.vars_on_file)) return r;
    for (int k = 1; k <= p.vars_on_file; ++k) {
      if (!std::isfinite(p.record_values[static_cast<std::size_t>(k)])) {
        r.kind = CaseRead::Kind::error;
        r.reason = "Value " + std::to_string(k) + " is not a number within the range of REAL";
        break;
      }
    }
    return r;
  }

 private:
  CaseRead formatted() {
    ReadResult r = read_values(*format_, source_, targets_);
    if (r.status == ReadResult::Status::done) return {};
    if (r.status == ReadResult::Status::end_of_file) {
      CaseRead end{CaseRead::Kind::end_of_data, {}};
      // An end of file after at least one record of the case means the case was cut short. The
      // item number counts from 1 and names the field that could not be read: at item 3, two
      // fields were read.
      if (r.record >= 1) {
        end.fields = r.item > 0 ? r.item - 1 : 0;
        end.case_fields = targets_.size();
        end.records = r.record;
      }
      return end;
    }
    // A failure of the unit is described by its own status; other errors come from the format and
    // get the column when one is known.
    if (r.error == ReadError::record_error)
      return {CaseRead::Kind::error, std::string(io_status_text(source_.status()))};
    std::string why(read_error_text(r.error));
    if (r.column > 0) why += " at column " + std::to_string(r.column);
    return {CaseRead::Kind::error, why};
  }

  // An empty field is a missing value: it gets the replacement value of unreadable data.
  CaseRead free_field() {
    RawReadPlan& p = raw_read_plan;
    // The state lives outside the loop, so a case may run over several records: the next record
    // goes on at the target where the last one stopped.
    FreeFieldState state;
    state.record_fields = true;
    std::size_t records = 0;
    for (;;) {
      int s = read_record(p.data_unit, buffer_);
      if (s == -1) {
        CaseRead end{CaseRead::Kind::end_of_data, {}};
        // state.next is the number of fields filled so far. If the file ends before the first
        // field, it is an ordinary end of data.
        if (state.next > 0) {
          end.fields = state.next;
          end.case_fields = targets_.size();
          end.records = records;
        }
        return end;
      }
      if (s > 0) return {CaseRead::Kind::error, std::string(io_status_text(s))};
      ++records;
      FreeFieldStatus f = read_free_field(buffer_, state, targets_);
      if (f == FreeFieldStatus::done) {
        // A "/" ends the case: the fields after it are empty, missing values as empty places are.
        for (std::size_t t = state.next; t < targets_.size(); ++t) state.empty_targets.push_back(t);
        // With casids, target 0 is the case id and target 3 is value 3; without them target 3 is
        // value 4. An empty case id gets no replacement value and stays blank.
        const std::size_t first_value = p.has_casids != 0 ? 1 : 0;
        for (std::size_t t : state.empty_targets) {
          if (t < first_value) continue;
          const std::size_t k = t - first_value + 1;
          p.record_values[k] = session_settings.replacement_value;
          p.record_empty[k] = 1;
        }
        return {};
      }
      if (f == FreeFieldStatus::error) {
        return {CaseRead::Kind::error,
                std::string(read_error_text(state.error)) + " at column " + std::to_string(state.column)};
      }
    }
  }

  // A record is the case id followed by four bytes per variable. With a 4-byte id and 3 variables
  // it needs 16 bytes; a shorter record is an error, and bytes beyond the need are ignored.
  CaseRead binary() {
    RawReadPlan& p = raw_read_plan;
    int s = read_record(p.data_unit, buffer_);
    if (s == -1) return {CaseRead::Kind::end_of_data, {}};
    if (s > 0) return {CaseRead::Kind::error, std::string(io_status_text(s))};
    std::size_t casid = p.has_casids != 0 ? casid_width_ : 0;
    std::size_t need = casid + 4 * static_cast<std::size_t>(p.vars_on_file);
    if (buffer_.size() < need) return {CaseRead::Kind::error, "Record shorter than its values"};
    if (casid > 0) std::memcpy(p.casid_buffer.data(), buffer_.data(), casid);
    for (int k = 1; k <= p.vars_on_file; ++k) {
      const auto* b = reinterpret_cast<const unsigned char*>(buffer_.data() + casid + 4 * (k - 1));
      // The low byte comes first in the file, and putting the value together by shifts makes that
      // hold on any machine. The top byte is widened to unsigned first, because shifting it as an
      // int could run into the sign bit.
      std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
      float v = 0;
      // Copies the bit pattern; a conversion would turn the integer into a number of that size
      // instead.
      std::memcpy(&v, &bits, sizeof v);
      p.record_values[static_cast<std::size_t>(k)] = v;
    }
    return {};
  }

  UnitRecords source_;
  std::optional<Format> format_;
  std::vector<FormatTarget> targets_;
  std::string buffer_;
  std::size_t casid_width_ = 4;
};

// Step results of the read loop.
enum class Step { next, end_of_data, error_exit };

// Callers come here before they write case MCAS + 1. With IGNORE the overflow is treated as the
// normal end of the file, otherwise the read fails.
Step too_many_cases() {
  if (keyword_given("IGNO", 4) == 1) {
    // The case beyond MCAS was never counted, so cases_stored is MCAS already.
    put_text(2, ">>> Only MCAS cases read. More data on file.");
    return Step::end_of_data;
  }
  write_message(19, "More than MCAS cases on file.");
  put_text(7, ">>> File disconnected.");
  return Step::error_exit;
}

std::string current_casid() {
  return std::string(raw_read_plan.casid_buffer.columns(1, CASID_LENGTH));
}

void variance_check() {
  RawReadPlan& p = raw_read_plan;
  // With a single variable, smallest and largest are the same, so the warning would come for each
  // case.
  if (p.vars_to_read == 1) return;
  // Two values that are not nearly equal settle it at once: the smallest and the largest value
  // differ at least as much. (A NaN, which the smallest and largest skip, settles nothing.)
  const float* x = p.record_values.data() + 1;
  if (!std::isnan(x[0])) {
    for (int k = 1; k < p.vars_to_read; ++k)
      if (!std::isnan(x[k]) && !nearly_equal(0, x[0], x[k])) return;
  }
  float lo = 0;
  float hi = 0;
  vector_min_max(p.record_values.data() + 1, p.vars_to_read, lo, hi);
  if (!nearly_equal(0, lo, hi)) return;
  // Counted for finish_read, which returns the number as result 3.
  p.no_variance_count += 1;
  if (p.has_casids != 0)
    put_text(-6, ">>> Warning, case " + fixed_columns(current_casid(), CASID_LENGTH));
  else
    put_int(-6, 8, p.records_read, 1, "Warning, case #");
  put_text(-6, " has no variance, value=");
  put_real(1, 6, lo, 0, "");
}

// Empty fields are counted here and not while reading, so records dropped by the case range or the
// group filter don't add to the number finish_read reports.
void store_values(int target) {
  RawReadPlan& p = raw_read_plan;
  for (int k = 1; k <= p.vars_to_read; ++k)
    writable_work_area().x(p.destinations[static_cast<std::size_t>(k)], target) =
        p.record_values[static_cast<std::size_t>(k)];
  p.empty_fields += empty_values_read();
}

// The value is cut to an integer. In mode 2 or -2 a digit group is taken out of it: with divisor
// 100 and modulus 10, 12345 becomes 123 and then 3. The sign tells the use: positive modes filter
// records, negative ones aggregate them.
std::int64_t key_of(float value, int mode) {
  std::int64_t key = truncate_to_int(value);
  const RawReadPlan& p = raw_read_plan;
  if (std::abs(mode) == 2) key = (key / p.digit_divisor) % p.digit_modulus;
  return key;
}

// Puts the record away in one of four ways, tried in this order: added to its aggregate, stored at
// a matched case, handed to the sequence read, or appended as a new case. The limit MCAS is tested
// before a case is counted.
Step store_record() {
  RawReadPlan& p = raw_read_plan;
  if (p.group_mode < 0) {
    std::int64_t key = key_of(p.record_values[static_cast<std::size_t>(p.group_variable)], p.group_mode);
    // Looks through the groups found so far; 0 means the key is new. Groups are thus numbered in
    // the order in which their first record appears.
    int target = 0;
    for (int c = 1; c <= p.cases_stored && target == 0; ++c)
      if (static_cast<std::int64_t>(p.aggregate_keys[static_cast<std::size_t>(c)]) == key) target = c;
    if (target == 0) {
      if (p.cases_stored + 1 > MCAS) return too_many_cases();
      target = ++p.cases_stored;
      p.aggregate_keys[static_cast<std::size_t>(target)] = static_cast<float>(key);
      p.aggregate_counts[static_cast<std::size_t>(target)] = 0.0f;
      // An aggregate carries the case id of its first record.
      if (p.has_casids != 0) writable_work_area().casids[static_cast<std::size_t>(target)] = current_casid();
    }
    // Counts records, whether or not some of their fields are empty; finish_read offers these
    // counts as the variable AGGN.
    p.aggregate_counts[static_cast<std::size_t>(target)] += 1.0f;
    // A sum takes the values that are there: an empty field adds nothing.
    for (int k = 1; k <= p.vars_to_read; ++k)
      if (p.record_empty[static_cast<std::size_t>(k)] == 0)
        writable_work_area().x(p.destinations[static_cast<std::size_t>(k)], target) +=
            p.record_values[static_cast<std::size_t>(k)];
    return Step::next;
  }
  if (p.match_mode >= 1 && p.match_mode <= 3) {
    if (store_matched_record() != 0) return Step::error_exit;
    // store_matched_record has set target_case. A number outside 1 to MCAS means there is no place
    // for this record, and it is passed over without ending the read.
    if (p.target_case < 1 || p.target_case > MCAS) return Step::next;
    store_values(p.target_case);
    variance_check();
    return Step::next;
  }
  if (p.match_mode >= 4) {
    // This call does its own storing; 2 means the sequence is complete and 3 that the next case
    // would pass MCAS.
    int s = store_sequence_record();
    if (s == 2) return Step::end_of_data;
    if (s == 3) return too_many_cases();
    variance_check();
    return Step::next;
  }
  // Tested before the counter moves, so cases_stored remains the true number of cases when the
  // limit is hit.
  if (p.cases_stored + 1 > MCAS) return too_many_cases();
  p.target_case = ++p.cases_stored;
  if (p.has_casids != 0)
    writable_work_area().casids[static_cast<std::size_t>(p.target_case)] = current_casid();
  store_values(p.target_case);
  variance_check();
  return Step::next;
}

// The values of the current record from index s, ten at a time.
void show_verify_values(int s) {
  RawReadPlan& p = raw_read_plan;
  // From s = 1 with 25 variables this shows 1 to 10; from s = 21 it stops at 25.
  for (int k = s; k <= std::min(s + VERIFY_STEP - 1, p.vars_to_read); ++k) {
    put_int(-2, 8, k, 1, "#");
    put_int(-2, 8, p.destinations[static_cast<std::size_t>(k)], 1, " d# ");
    put_text(-2, " = ");
    put_real(2, 8, p.record_values[static_cast<std::size_t>(k)], 0, "");
  }
}

Step verify_display() {
  RawReadPlan& p = raw_read_plan;
  put_int(-2, 8, p.records_read, 1, "Case #");
  if (p.has_casids != 0) put_text(-2, " " + fixed_columns(current_casid(), CASID_LENGTH));
  emit_line(2);
  put_text(2, "# = sequence, d# = destination");
  int s = 1;
  show_verify_values(s);
  // A job sees the values of the record and the read goes on, since nobody can answer.
  if (!is_interactive()) return Step::next;
  for (;;) {
    std::string answer;
    if (prompt_input("*Continue? : Y*/N or ? for more options: ", answer, 40) != 0) return Step::error_exit;
    std::string a(trimmed(answer));
    while (!a.empty() && a.front() == ' ') a.erase(0, 1);
    char first = a.empty() ? ' ' : upper_char(a[0]);
    if (first == '?') {
      write_help_lines(VERIFY_HELP);
    } else if (first == ' ' || first == 'Y') {
      return Step::next;
    } else if (first == '>') {
      std::string rest = a.substr(1);
      float v = 0;
      // The empty test comes first, because rest[0] is looked at right after it. A bare ">" asks
      // for the very next record.
      if (trimmed(rest).empty() || rest[0] == ' ') {
        p.verify_record = p.records_read + 1;
        return Step::next;
      }
      if (rest[0] == '#') rest.erase(0, 1);
      if (evaluate_value_list(rest, v, 0, 0, 1) == 0) {
        // A number at or below the current record is never met again, since records_read only
        // grows, and so no further display comes up. After an expression that cannot be evaluated
        // the question is asked again.
        p.verify_record = truncate_to_int(v);
        return Step::next;
      }
    } else if (starts_number(a[0])) {
      float v = 0;
      int index = 0;
      // The number must lie between 1 and the variables read; otherwise the question comes again
      // and the display stays where it was.
      if (evaluate_value_list(a, v, 0, 0, 1) == 0 &&
          check_int_range(index, v, 1, p.vars_to_read, "var#") == 0) {
        s = index;
        show_verify_values(s);
      }
    } else if (first == 'N') {
      put_text(2, "Input cancelled.");
      return Step::error_exit;
    }
  }
}

// A record read without error: range, group filter, selection, verify, storing.
Step accept_record() {
  RawReadPlan& p = raw_read_plan;
  // Counts the record before any filter, so the case range and the verify number refer to
  // positions in the file and not to cases stored.
  p.records_read += 1;
  if (p.case_range != 0) {
    if (p.records_read < p.case_first) return Step::next;
    // With a range from 3 to 5, records 1 and 2 are skipped and record 6 ends the read; what
    // follows it in the file is not looked at.
    if (p.records_read > p.case_last) return Step::end_of_data;
  }
  // Runs before the selection moves values, so group_variable counts the variables as they stand
  // in the file. The key of an aggregation is taken in store_record, after the move.
  if (p.group_mode > 0) {
    std::int64_t key = key_of(p.record_values[static_cast<std::size_t>(p.group_variable)], p.group_mode);
    if (key != p.group_id) return Step::next;
  }
  // The chosen values move to the front in place: for file positions 2, 5 and 7 they go to 1, 2
  // and 3. This relies on no position being overwritten before it is copied, as holds for rising
  // positions. The empty marks move along, since store_record looks at them under the new index.
  if (p.selection_active != 0) {
    for (int k = 1; k <= p.vars_to_read; ++k) {
      const auto from = static_cast<std::size_t>(p.file_selection[static_cast<std::size_t>(k)]);
      p.record_values[static_cast<std::size_t>(k)] = p.record_values[from];
      p.record_empty[static_cast<std::size_t>(k)] = p.record_empty[from];
    }
  }
  // Placed after the selection, so the display shows the values under the indexes and destinations
  // they are stored with.
  if (p.records_read == p.verify_record) {
    Step s = verify_display();
    if (s != Step::next) return s;
  }
  return store_record();
}

// An unreadable record: the report, then the replacement values or the end of the read.
Step unreadable_record(const std::string& reason) {
  RawReadPlan& p = raw_read_plan;
  const int c = p.cases_stored;
  const int r = p.records_read;
  // The case number is the one this record would have got; the record number is added when the two
  // differ, for instance after records were filtered out.
  put_int(-8, 8, c + 1, 1, "Error reading case #");
  if (r != c) put_int(-8, 8, r + 1, 1, ", record in error#");
  emit_line(8);
  write_message(799, reason);
  write_file_error(0, file_name());
  if (p.stop_on_error == 0) {
    put_text(2, "system replacement value assigned, casid is \"erro\"");
    // A matched read counts the record, so that later records keep their numbers; a record
    // number wanted by a sequence or random read gets its cases all the same.
    if (p.match_mode != 0) {
      p.records_read = r + 1;
      // Matching by case leaves the WA as it was for this record; sequence and random reads go on
      // to store_sequence_record.
      if (p.match_mode < 4) return Step::next;
      int s = store_sequence_record(true);
      if (s == 2) return Step::end_of_data;
      if (s == 3) return too_many_cases();
      return Step::next;
    }
    // For an aggregation the record is left out altogether, because a replacement value would
    // spoil the sums.
    if (p.group_mode < 0) return Step::next;
    if (c + 1 > MCAS) return too_many_cases();
    // In a plain read the case keeps its place in the WA, filled with replacement values, so the
    // number of cases still follows the file.
    p.cases_stored = c + 1;
    writable_work_area().casids[static_cast<std::size_t>(c + 1)] = "erro";
    for (int k = 1; k <= p.vars_to_read; ++k)
      writable_work_area().x(p.destinations[static_cast<std::size_t>(k)], c + 1) =
          session_settings.replacement_value;
    return Step::next;
  }
  if (r == 0) {
    put_text(8, "First case was in error.");
    return Step::error_exit;
  }
  if (p.has_casids != 0)
    put_text(8, "Last case read was " + std::string(work_area.casids[static_cast<std::size_t>(c)].shown()));
  else
    put_int(8, 8, c, 1, "Last case read was #");
  // A job cannot be asked whether to keep what was read, so there an unreadable record makes the
  // read fail.
  if (!is_interactive()) return Step::error_exit;
  const platform::Answer answer =
      ask_question("The current case contains an error.The remaining cases cannot be read.",
                   "Yes to cancel input.", "No to accept the cases read up the error.", "");
  if (answer == platform::Answer::yes) {
    put_text(7, ">>> Cancelled");
    return Step::error_exit;
  }
  // The question cancelled (the interrupt key, the end of the input) is taken as No: the cases
  // read so far are kept, and the read ends as whole and as said as it does after No. The stop
  // the interrupt asked for is this answer.
  if (answer != platform::Answer::no) (void)platform::take_interrupt();
  put_text(7, ">>> WARNING: Input prematurely terminated. Not all data read.");
  return Step::end_of_data;
}

// Closes the read in a fixed order: matching, labels and directory entries, the corrections for
// groups and aggregates, then the extra result variables and the numbers for the caller. Returns
// 0, or the code of store_results when the extra variables could not be stored.
int finish_read() {
  RawReadPlan& p = raw_read_plan;
  if (p.match_mode >= 1 && p.match_mode <= 5 && finish_matching() != 0) return error_exit();
  put_text(1, "Data read from file \"" + file_name() + "\".");
  if (p.empty_fields > 0) {
    put_int(-1, 8, p.empty_fields, 1, ">>> ");
    put_real(-1, 8, session_settings.replacement_value, 1,
             " empty fields read as missing (replacement value ");
    put_text(1, ").");
  }
  put_int(-1, 8, p.cases_stored, 1, "Cases=");
  put_int(1, 8, p.vars_to_read, 1, ", variables=");
  // No case came through. The entries of the destinations are set to length 0, so that no variable
  // claims values, and the command fails.
  if (p.cases_stored <= 0) {
    write_message(37, "No valid cases.");
    for (int k = 1; k <= p.destination_count; ++k)
      set_var_entry(p.destinations[static_cast<std::size_t>(k)], 0, 0, 0, 0);
    return disconnected_exit();
  }
  for (int k = 1; k <= p.vars_to_read; ++k) {
    int v = p.destinations[static_cast<std::size_t>(k)];
    std::int32_t type = 1;
    std::int32_t tie = 0;
    if (p.dictionary_read != 0) {
      const FileLabel& f = p.file_labels[static_cast<std::size_t>(k)];
      set_var_label_descriptor(v, f.label.view(), f.descriptor.view());
      tie = f.tie;
      // The sign of the type marks a variable for which the file has a document.
      type = f.document != 0 ? -1 : 1;
    }
    set_var_entry(v, p.cases_stored, type, tie, 0);
    update_var_summary(v, 0);
  }
  // The read's own results (room for them was found before the read began).
  std::vector<ResultVariable> results;
  if (p.match_mode == 5 && keyword_given("SAV", 3) == 1) {
    std::array<float, MCAS + 1> drawn{};
    // The drawn numbers may be more than a variable can hold, so the list is cut at MCAS.
    int n = std::min(p.match_key_count, MCAS);
    for (int i = 1; i <= n; ++i)
      drawn[static_cast<std::size_t>(i)] = static_cast<float>(p.match_keys[static_cast<std::size_t>(i)]);
    results.push_back(
        result_variable(0, drawn, n, "Case sequence numbers read by RANDOM", "RandSeq", 1, 0, 1));
  }
  // Only the added cases get the group: with 50 cases before and 80 now, cases 51 to 80. The group
  // variable's length then grows to the new number of cases.
  if (p.add_cases != 0 && p.add_cases_group != 0) {
    for (int c = p.add_cases_start + 1; c <= p.cases_stored; ++c)
      writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = p.add_cases_group;
    writable_work_area().gvar_length = p.cases_stored;
  }
  // The group variable was summed like the others: four records with key 3 left 12 in it. Its
  // column is overwritten with the keys themselves, and the summary is worked out again because
  // the one from the loop above belongs to the sums.
  if (p.group_mode < 0) {
    int v = p.destinations[static_cast<std::size_t>(p.group_variable)];
    for (int c = 1; c <= p.cases_stored; ++c)
      writable_work_area().x(v, c) = p.aggregate_keys[static_cast<std::size_t>(c)];
    set_var_label_descriptor(v, "AGGID", "Aggregation criterion (id)");
    update_var_summary(v, 0);
    work_area.result_ints[5] = v;
    if (keyword_given("NOCO", 4) == 0)
      results.push_back(result_variable(0, p.aggregate_counts, p.cases_stored, "Number of cases in aggregate",
                                        "AGGN", 1, 0, 0));
  }
  int stored = 0;
  if (!results.empty()) {
    // The data are already in the WA at this point. A failure here doesn't undo them; it is passed
    // on as the return value, and result 4 is not set.
    stored = store_results(results);
    if (stored == 0) work_area.result_ints[4] = results.back().v;
  }
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  refresh_wa_summary();
  show_wa_status();
  // Units and switch stay as they are, so the next *READ finds RAWIN open and, with CONTINUE, goes
  // on without the question.
  if (keyword_given("LEAV", 4) == 1) {
    put_text(7, ">>> RAWIN left open.");
  } else {
    close_units();
  }
  work_area.result_ints[1] = p.vars_to_read;
  work_area.result_ints[2] = p.cases_stored;
  work_area.result_ints[3] = p.no_variance_count;
  // Z$ keeps what a structured file asked for, for the commands the file queued.
  if (p.answer_in_z == 0) set_result_string(file_name());
  return stored;
}

// Room for the read's own results (the drawn record numbers, each aggregate's record count)
// besides the variables it reads into, before anything is changed. 0, or 1 after message 36.
int check_read_result_room() {
  const RawReadPlan& p = raw_read_plan;
  // These two conditions must stay the same as those in finish_read, or it would store a variable
  // for which no room was looked for.
  int needed = 0;
  if (p.match_mode == 5 && keyword_given("SAV", 3) == 1) ++needed;
  if (p.group_mode < 0 && keyword_given("NOCO", 4) == 0) ++needed;
  if (needed == 0) return 0;
  const int count = std::clamp(static_cast<int>(p.destination_count), 0, NVAR);
  // The destinations are handed over as taken, since the extra variables must not land on a place
  // the read is about to fill.
  std::span<const std::int32_t> taken(p.destinations.data() + 1, static_cast<std::size_t>(count));
  // When variables or cases are added, the WA's present contents decide what is free. Otherwise
  // simple counting will do: the read needs its own variables plus one or two more within NVAR.
  if (p.append_mode != 0 || p.add_cases != 0) return check_free_locations(needed, taken);
  // A new WA holds only the variables read.
  if (NVAR - count >= needed) return 0;
  write_message(36, "WA full. No free locations.");
  return 1;
}

// The file ends inside a case: the case is not read, and one line says which and what it had.
int report_incomplete_case(const CaseRead& r) {
  RawReadPlan& p = raw_read_plan;
  // The cut-off case was never counted, hence the number after the last record read.
  std::string line = ">>> Incomplete last case #" + std::to_string(p.records_read + 1);
  if (p.has_casids != 0 && !trimmed(current_casid()).empty())
    line += " (" + std::string(trimmed(current_casid())) + ")";
  line += " not read: " + std::to_string(r.fields) + " of " + std::to_string(r.case_fields) + " fields";
  if (r.records > 1) line += " (" + std::to_string(r.records) + " records)";
  // A result other than 0 makes read_cases give the read up.
  return put_text(2, line + ".");
}

int read_cases() {
  RawReadPlan& p = raw_read_plan;
  // The plan is global and outlives a command, so the counters of the last read have to be cleared
  // here.
  p.no_variance_count = 0;
  p.empty_fields = 0;
  p.no_match_count = 0;
  p.duplicate_count = 0;
  p.records_read = 0;
  p.casid_buffer.clear();
  // Created after the variables and the format are settled, because start sizes its arrays and
  // parses the format from the plan.
  CaseReader reader;
  std::string reason;
  if (!reader.start(reason)) {
    put_int(8, 8, 1, 1, "Error reading case #");
    write_message(799, reason);
    write_file_error(0, file_name());
    put_text(8, "First case was in error.");
    return error_exit();
  }
  for (;;) {
    CaseRead r = reader.next();
    Step s = Step::next;
    if (r.kind == CaseRead::Kind::end_of_data) {
      // The incomplete case is reported but not stored; the cases before it are kept and the read
      // finishes normally.
      if (r.case_fields > 0 && report_incomplete_case(r) != 0) return error_exit();
      break;
    }
    s = r.kind == CaseRead::Kind::error ? unreadable_record(r.reason) : accept_record();
    if (s == Step::error_exit) return error_exit();
    if (s == Step::end_of_data) break;
  }
  return finish_read();
}

// Step 5 of the read: RAWIN already open. 0 go on (reopen := the file must be opened again), 1 stop.
int settle_open_rawin(bool& reopen) {
  reopen = false;
  if (keyword_given("CONT", 4) == 1) return 0;
  if (!is_interactive()) {
    write_message(37, "RAWIN is open; close it first.");
    return 1;
  }
  put_text(2, "RAWIN already open");
  for (;;) {
    std::string answer;
    if (prompt_input("*Close it?: Y(es) N(o, stop), G(o, it's intended):", answer, 80) != 0) return 1;
    std::string_view a = trimmed(answer);
    while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
    char c = a.empty() ? ' ' : upper_char(a[0]);
    if (c == '?') {
      write_help_lines(RAWIN_OPEN_HELP);
    } else if (c == 'Y') {
      close_unit(rawin_unit());
      session_switches.switches[SW_RAWIN_OPEN] = 0;
      // Tells read_raw_file to call open_rawin, which works out the file name and read mode
      // afresh.
      reopen = true;
      return 0;
    } else if (c == 'N') {
      put_text(2, "cancelled");
      return 1;
    } else if (c == 'G') {
      put_text(1, ">>> Input from previously opened/positionned file");
      return 0;
    } else {
      put_text(2, "Please answer...");
    }
  }
}

// Step 6: the file name, the read mode and the open. 0, or 1 (reported).
int open_rawin() {
  RawReadPlan& p = raw_read_plan;
  // The name comes from the user when the command asks for it, else from the quoted text, else it
  // is "RAWIN".
  if (p.ask_for_file != 0) {
    for (;;) {
      put_text(2, "Where are the data you want to read in?");
      std::string answer;
      if (prompt_input("*Enter a file name:", answer, 60) != 0) return 1;
      std::string_view a = trimmed(answer);
      if (a.empty() || a[0] == '?') {
        // A blank answer is asked again only where that is possible; otherwise the loop could go
        // round without end in a job.
        if (a.empty() && !may_ask_again()) return 1;
        continue;
      }
      p.file_name = a;
      if (file_exists(std::string(a))) break;
      if (!report_not_a_file(std::string(a), a))
        put_text(2, "This file does not exist. Did you spell it's name correctly?");
      if (!may_ask_again()) return 1;
      put_text(2, "Reenter the file name or cancel with " + get_cancel_signal());
    }
  } else if (option_table.quoted_length > 0) {
    p.file_name = option_table.quoted_text.trimmed();
  } else {
    p.file_name = "RAWIN";
  }
  p.file_name_length = static_cast<std::int32_t>(p.file_name.trimmed_length());
  p.format_required = 0;
  // FREEFIELD goes before BINARY, and formatted is what remains. format_required records that
  // FORMATTED was spelled out and not just assumed.
  if (keyword_given("FRE", 3) == 1) {
    p.read_mode = READ_FREE_FIELD;
  } else if (keyword_given("BIN", 3) == 1) {
    p.read_mode = READ_BINARY;
  } else {
    p.read_mode = READ_FORMATTED;
    if (keyword_given("FOR", 3) == 1) p.format_required = 1;
  }
  p.file_form = p.read_mode == READ_BINARY ? 2 : 1;
  // Checked before the open so that a missing file gets its own message instead of a status
  // number.
  if (!file_exists(file_name())) {
    if (!report_not_a_file(file_name(), file_name()))
      write_message(37, "File " + file_name() + " does not exist");
    return 1;
  }
  int iostat = 0;
  if (open_file_checked(rawin_unit(), file_name(), 5, p.file_form, iostat) != 0) {
    write_file_error(iostat, file_name());
    return disconnected_exit();
  }
  // Set after the open has worked; a failed open leaves through disconnected_exit with the switch
  // cleared.
  session_switches.switches[SW_RAWIN_OPEN] = 1;
  return 0;
}

// Steps 7 and 8: the plan cleared and the first record read. 0, or 1 (reported, units closed).
int read_first_record(Text<RAW_RECORD_LENGTH>& first) {
  RawReadPlan& p = raw_read_plan;
  // Format lines, units, counts and flags may still be those of an earlier read, so they get their
  // starting values before anything of the new file is looked at.
  for (auto& line : p.format_lines) line.clear();
  p.data_unit = p.dictionary_unit = rawin_unit();
  p.selection_active = p.has_casids = p.structured = p.dictionary_read = 0;
  p.vars_on_file = p.vars_to_read = p.format_line_count = 0;
  p.casid_length = static_cast<std::int32_t>(CASID_LENGTH);
  p.talk = keyword_given("TALK", 4);
  int iostat = 0;
  if (read_raw_record(p.read_mode, p.data_unit, first, iostat) != 0) {
    write_file_error(iostat, file_name());
    return disconnected_exit();
  }
  // The file turned out to be a binary structured one although it was opened as text. It is
  // closed, opened in the other form and its first record read again, because the text view of
  // that record is of no use to read_structured_file.
  if (p.read_mode != READ_BINARY && first.view().find("$$KAVB") != std::string_view::npos) {
    close_unit(rawin_unit());
    p.read_mode = READ_BINARY;
    p.file_form = 2;
    if (open_file_checked(rawin_unit(), file_name(), 5, p.file_form, iostat) != 0 ||
        read_raw_record(p.read_mode, p.data_unit, first, iostat) != 0) {
      write_file_error(iostat, "structured input file");
      write_message(37, "error while searching a $$ mark");
      return error_exit();
    }
  }
  return 0;
}

}  // namespace

// The marks are 0 or 1, so their sum is the number of empty fields. It covers the first
// vars_to_read places, which hold the selected values once accept_record has moved them.
int empty_values_read() {
  const RawReadPlan& p = raw_read_plan;
  int n = 0;
  for (int k = 1; k <= p.vars_to_read; ++k) n += p.record_empty[static_cast<std::size_t>(k)];
  return n;
}

// Returns 0 for a record, 1 at the end of the file and 2 for an error, with the details in iostat.
// The record is empty unless 0 is returned.
int read_raw_record(int mode, int unit, Text<RAW_RECORD_LENGTH>& record, int& iostat) {
  record.clear();
  // True when mode and connection disagree: a binary read on a formatted unit, or a text read on
  // an unformatted one. That is refused without touching the file.
  if ((mode == READ_BINARY) == is_formatted_unit(unit) && unit_is_open(unit)) {
    iostat = IOSTAT_FAILED;
    return 2;
  }
  std::string buffer;
  iostat = read_record(unit, buffer);
  if (iostat == -1) return 1;
  if (iostat != 0) return 2;
  // A binary record is bytes from outside, whatever they hold.
  if (mode == READ_BINARY) note_input_text(buffer);
  record = std::string_view(buffer).substr(0, utf8_cut_length(buffer, RAW_RECORD_LENGTH));
  return 0;
}

int parse_raw_read_options(std::int32_t& no_documents, std::int32_t& add_cases, std::int32_t& append_mode,
                           std::int32_t& match_mode) {
  if (keyword_given("NODO", 4) == 1) no_documents = 1;
  // Looked at after NODOCUMENTS, so DOCUMENTS wins when both are given; ADDCASES comes last and
  // switches documents off in either case.
  if (keyword_given("DOCU", 4) == 1) no_documents = 0;
  if (keyword_given("ADDC", 4) == 1) {
    add_cases = 1;
    no_documents = 1;
  }
  // RANDOM goes before MATCHCASES. Matching gives mode 2 when M has a value and 1 without, and
  // needs data in the WA to match against.
  if (keyword_given("RAND", 4) == 1) {
    match_mode = 5;
  } else if (keyword_given("MAT", 3) == 1 || named_value_given(letter_slot('M')) != 0) {
    match_mode = named_value_given(letter_slot('M')) != 0 ? 2 : 1;
    if (session_switches.switches[SW_WA_HAS_DATA] == 0) {
      write_message(15, "WA empty. No data.");
      return 1;
    }
    append_mode = 2;
  }
  // APPEND with a variable number gives mode 1, a plain APPEND mode 2. With neither, the user's
  // consent to overwrite the WA decides whether the read goes on.
  if (named_value_given(letter_slot('A')) != 0) {
    append_mode = 1;
  } else if (keyword_given("APP", 3) == 1) {
    append_mode = 2;
  } else if (confirm_overwrite_wa(1) != 0) {
    return 1;
  }
  return 0;
}

int read_raw_file(int code, int, int& documents_registered) {
  RawReadPlan& p = raw_read_plan;
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 1) return 1;
    write_help_lines(RAW_HELP);
    return 1;
  }
  p.ask_for_file = code == 8 || keyword_given("ASS", 3) == 1 ? 1 : 0;
  // The plan still holds the modes of the previous command; parse_raw_read_options sets a mode
  // only when its option is given.
  p.match_mode = p.append_mode = p.add_cases = 0;
  p.no_documents = session_switches.switches[SW_NODOC_GET];
  documents_registered = 0;
  if (!check_wa_content(0, 0, 0)) return 1;
  p.dictionary_only = 0;
  // A request for the dictionary alone skips the options that change the WA, and with them the
  // question about overwriting it. The channel chosen here is where the dictionary goes; WRITE
  // needs RAWOUT open.
  if (keyword_given("DIC", 3) == 1) {
    p.dictionary_only = 1;
    p.dictionary_entries = 0;
    if (keyword_given("PRI", 3) == 1) {
      p.dictionary_channel = 1;
    } else if (keyword_given("WRI", 3) == 1) {
      if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
        write_message(67, "RAWOUT not open.");
        return 1;
      }
      p.dictionary_channel = 11;
    } else {
      p.dictionary_channel = 19;
    }
  } else if (parse_raw_read_options(p.no_documents, p.add_cases, p.append_mode, p.match_mode) != 0) {
    return 1;
  }
  bool rawin_open = session_switches.switches[SW_RAWIN_OPEN] != 0 && unit_is_open(rawin_unit());
  // A quoted file name is taken as a wish for that file, so an open RAWIN is replaced without the
  // question settle_open_rawin would ask.
  if (option_table.quoted_length > 0 && rawin_open) {
    close_unit(rawin_unit());
    session_switches.switches[SW_RAWIN_OPEN] = 0;
    rawin_open = false;
    put_text(2, ">>> Rawin was open.");
    put_text(2, ">>> Previous file connection replaced.");
  }
  if (rawin_open) {
    bool reopen = false;
    if (settle_open_rawin(reopen) != 0) return 1;
    rawin_open = !reopen;
  }
  if (!rawin_open) {
    if (open_rawin() != 0) return 1;
  } else {
    // The file stays connected as it is, so name, mode and form are taken from the unit.
    p.file_name = unit_file_name(rawin_unit());
    bool formatted = is_formatted_unit(rawin_unit());
    p.read_mode = formatted ? READ_FORMATTED : READ_BINARY;
    p.file_form = formatted ? 1 : 2;
  }
  Text<RAW_RECORD_LENGTH> first;
  p.answer_in_z = p.documents_written = p.documents_registered = 0;
  if (read_first_record(first) != 0) return 1;
  if (first.columns(1, 5) == "$$KAV") {
    p.structured = 1;
    int structured = read_structured_file(first);
    // Handed out before the result is tested, so the caller learns of documents registered even
    // when the rest of the file fails.
    documents_registered = p.documents_registered;
    if (structured != 0) return error_exit();
    if (p.dictionary_only != 0) {
      if (p.dictionary_entries == 0) put_text(2, "No DICTionnary information in file");
      close_units();
      return 0;
    }
  }
  if (p.talk != 0) put_text(2, "Accessing data...");
  if (select_file_variables(first) != 0) return 1;
  // Comes after the variable selection, which determines the destinations, and before the reset
  // below, so a lack of room costs no data.
  if (check_read_result_room() != 0) return error_exit();
  // Every option is settled: only now is the WA emptied, so a read that cannot start leaves it
  // as it was.
  if (p.append_mode == 0 && p.add_cases == 0) {
    // The documents a structured file brought are the new WA's.
    const int documents = session_settings.document_status;
    reset_work_area(0, 0, 1);
    if (p.structured != 0 && (p.documents_written != 0 || p.documents_registered != 0))
      session_settings.document_status = documents;
    // Done after the reset, which would wipe these names. A blank one is skipped, leaving what the
    // reset put there. Place NVAR + 1 holds the label and descriptor of the WA itself.
    if (p.structured != 0) {
      if (!p.file_wa_name.is_blank()) writable_work_area().labels[NVAR + 1] = p.file_wa_name;
      if (!p.file_wa_descriptor.is_blank()) writable_work_area().descriptors[NVAR + 1] = p.file_wa_descriptor;
      if (!p.file_casid_identifier.is_blank())
        writable_work_area().casid_state[1] = writable_work_area().casid_state[2] = p.file_casid_identifier;
      if (!p.file_naming_word1.is_blank()) writable_work_area().column_name = p.file_naming_word1;
      if (!p.file_naming_word2.is_blank()) writable_work_area().row_name = p.file_naming_word2;
    }
  }
  // Aggregated cases hold sums.
  if (p.group_mode < 0) {
    // store_record adds to what is there, so the destinations must start at zero. All MCAS cases
    // are cleared because the number of groups is known only after the last record.
    for (int k = 1; k <= p.destination_count; ++k)
      for (int c = 1; c <= MCAS; ++c)
        writable_work_area().x(p.destinations[static_cast<std::size_t>(k)], c) = 0.0f;
  }
  return read_cases();
}

}  // namespace kav
