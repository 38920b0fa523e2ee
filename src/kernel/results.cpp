// Result storing, variable summaries and WA totals, the status line, the GVAR services, case
// selection questions, content checks and REAL comparisons. Reads and writes `work_area`,
// `case_selection` and the WA switches of `session_switches`.
#include "kernel/results.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int TOTALS = NDIR - 1;  // directory entry of the WA totals

// Usable count of a 1-based span: n held to 0..MCAS and to the slots the span has.
int held_count(int n, std::size_t slots) {
  // Slot 0 of these spans is unused, so 11 slots hold 10 values: n = 50 gives 10 and n = -3 gives
  // 0. An empty span has no slot 0 either and gives 0, without the unsigned subtraction wrapping
  // round.
  int room = slots > 0 ? static_cast<int>(std::min<std::size_t>(slots - 1, MCAS)) : 0;
  return std::clamp(n, 0, room);
}

void mark_wa_changed() {
  session_switches.switches[SW_WA_CHANGED] = 1;
}

// The output line as a caller left it; put back when a routine composes a line of its own
// (the status line) in the middle of the caller's.
class SavedOutputLine {
 public:
  // The members copy the line before the body empties it, so the caller's text is kept. The
  // pending channel is saved but not reset here.
  SavedOutputLine()
      : text_(output_line.line_text),
        next_(output_line.next_column),
        margin_(output_line.left_margin),
        channel_(output_line.pending_channel) {
    output_line.line_text.clear();
    output_line.next_column = 1;
    output_line.left_margin = 1;
  }
  // Being in the destructor, this also runs on the early returns of show_wa_status when a write
  // fails.
  ~SavedOutputLine() {
    output_line.line_text = text_;
    output_line.next_column = next_;
    output_line.left_margin = margin_;
    output_line.pending_channel = channel_;
  }
  // A copy would put the line back a second time at its own end, over whatever was composed since.
  SavedOutputLine(const SavedOutputLine&) = delete;
  SavedOutputLine& operator=(const SavedOutputLine&) = delete;

 private:
  Text<OUTPUT_BYTES> text_;
  std::int32_t next_;
  std::int32_t margin_;
  std::int32_t channel_;
};

// Work copy of one variable for its summary.
std::array<float, MCAS + 1> summary_copy;

}  // namespace

int find_free_var(int& v) {
  // A negative v says where to begin: -5 searches from 6. Zero or a positive v searches from 1.
  // When nothing is free, v keeps the value it came with.
  int start = v >= 0 ? 1 : std::abs(v) + 1;
  for (int k = std::max(start, 1); k <= NVAR; ++k) {
    const DirectoryEntry& e = work_area.directory[k];
    if (e.length == 0 && e.type_code != RESERVED_TYPE_CODE) {
      v = k;
      return 0;
    }
  }
  write_message(36, "WA full. No free locations.");
  return 1;
}

// Puts values[i] at out[cases[i]]: values 5 and 7 with cases 2 and 4 set out[2] and out[4]. The
// other slots keep what the caller filled them with, cases outside 1..total are skipped, and for a
// repeated case the last value stays.
void place_case_values(std::span<float> out, std::span<const float> values, int n,
                       std::span<const std::int32_t> cases, int total) {
  n = std::min(held_count(n, values.size()), held_count(n, cases.size()));
  total = held_count(total, out.size());
  for (int i = 1; i <= n; ++i) {
    const std::int32_t c = cases[static_cast<std::size_t>(i)];
    if (c >= 1 && c <= total) out[static_cast<std::size_t>(c)] = values[static_cast<std::size_t>(i)];
  }
}

// Gives a value that the MISSVAL filter in force leaves out again, so that a case without a result
// stays recognisable in the stored variable. The replacement value is used as it is when no filter
// is active or when it already lies beyond the limit.
float left_out_value() {
  const CaseSelection& cs = case_selection;
  const float replacement = session_settings.replacement_value;
  if (cs.missval_active == 0) return replacement;
  const float compare = cs.missval_value;
  if (cs.missval_mode == 0) return compare;
  const bool above = cs.missval_mode == 1;  // GREATER= leaves out the values above it
  if (above ? replacement > compare : replacement < compare) return replacement;
  // Steps to the next whole number beyond the limit: a GREATER= limit of 99.5 gives 100, and a
  // limit of -0.5 in the other direction gives -1.
  float beyond = above ? std::floor(compare) + 1.0f : std::ceil(compare) - 1.0f;
  // Large floats have gaps wider than 1: 16777216 + 1 rounds back to 16777216, which is not beyond
  // the limit. The neighbouring float, here 16777218, is taken then.
  if (!(above ? beyond > compare : beyond < compare))
    beyond = std::nextafter(
        compare, above ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity());
  return beyond;
}

namespace {

// The var# each result goes to, settled before any is stored: the var#s named and the variables
// found by label first, then the lowest free locations that nobody named, one per result (one per
// new label). 0, or 1 after message 36. A var# beyond the directory is left to the writable
// check.
int settle_result_locations(std::span<const ResultVariable> results, std::vector<int>& locations) {
  // A positive v names its variable, a negative v asks for the one carrying the label, and 0 wants
  // a free location. After the first pass, 0 marks the results that still need a place, including
  // labels not found.
  locations.assign(results.size(), 0);
  std::vector<int> named;
  for (std::size_t i = 0; i < results.size(); ++i) {
    int v = results[i].v;
    if (v < 0) v = find_var_by_label(results[i].label, 0);
    locations[i] = v;
    // A named location may itself be empty, so it has to be known before free ones are given out.
    // With var#s 2 and 3 empty and results v = 0 and v = 2, the first gets 3, not 2.
    if (v > 0) named.push_back(v);
  }
  std::vector<std::pair<std::string, int>> new_labels;
  // The search only moves forward, so two results without a name never receive the same free
  // location.
  int next = 1;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (locations[i] != 0) continue;
    std::string label;
    if (results[i].v < 0) {
      label = trimmed(results[i].label);
      // Results with the same new label share one location, as they would if the first had been
      // stored before the second was looked up. The later one then overwrites the earlier.
      auto same = std::find_if(new_labels.begin(), new_labels.end(),
                               [&label](const auto& entry) { return entry.first == label; });
      if (same != new_labels.end()) {
        locations[i] = same->second;
        continue;
      }
    }
    while (next <= NVAR) {
      const DirectoryEntry& e = work_area.directory[next];
      if (e.length == 0 && e.type_code != RESERVED_TYPE_CODE &&
          std::find(named.begin(), named.end(), next) == named.end())
        break;
      ++next;
    }
    if (next > NVAR) {
      write_message(36, "WA full. No free locations.");
      return 1;
    }
    locations[i] = next++;
    if (results[i].v < 0) new_labels.emplace_back(std::move(label), locations[i]);
  }
  return 0;
}

// The values a result stores, into n: by case, every left-out case filled.
std::vector<float> stored_values(const ResultVariable& r, int& n) {
  // On return n is the length to store. For results placed by case that is the total, not the
  // number of values: 3 values for cases 2, 5 and 9 with total 10 give 10 values, seven of them
  // left_out_value(). Without a case list the values go in as they are.
  const CaseSelection& cs = case_selection;
  n = held_count(r.n, r.values.size());
  std::span<const std::int32_t> cases;
  if (r.placement == Placement::given_cases) {
    cases = r.cases;
  } else if (r.placement == Placement::fetched_cases &&
             (cs.selection_in_force != 0 || cs.missval_active != 0)) {
    cases = cs.selected_cases;
  } else {
    return r.values;
  }
  const int total = std::clamp(r.total, 0, MCAS);
  // One slot more than total, since slot 0 is unused. Every case starts as left out, and
  // place_case_values then overwrites those that have a result.
  std::vector<float> at_cases(static_cast<std::size_t>(total) + 1, left_out_value());
  place_case_values(at_cases, r.values, n, cases, total);
  n = total;
  return at_cases;
}

// Stores one result into its settled location v.
int store_into(int v, const ResultVariable& r) {
  // Asked again although store_results has checked: its before callback and the then callbacks of
  // earlier results have run since.
  if (!check_var_writable(v, 0)) return 1;
  int n = 0;
  const std::vector<float> values = stored_values(r, n);
  WorkArea& wa = writable_work_area();
  for (int c = 1; c <= n; ++c) wa.x(v, c) = values[static_cast<std::size_t>(c)];
  std::int64_t wide = r.type_code;
  // The digits of mode are separate switches. A tens digit of 1 keeps the sign of the type code,
  // otherwise its absolute value is stored: -12 stays -12 with mode 11 and becomes 12 with mode 1.
  // The 64-bit step is needed because the most negative 32-bit number has no positive counterpart.
  std::int32_t type = (r.mode / 10) % 10 == 1
                          ? r.type_code
                          : static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(wide), LARGEST_INT));
  // The entry must be set before the summary, which takes the number of values from the directory
  // and does nothing for length 0.
  set_var_entry(v, n, type, r.tie, 0);
  set_var_label_descriptor(v, r.label, r.descriptor);
  if (update_var_summary(v, 0) != 0) return 1;
  // A units digit of 1 reports the store and brings the totals and the status line up to date.
  // With other digits this is left to the caller.
  if (r.mode % 10 == 1) {
    if (put_trimmed_text(-6, r.label) != 0 || put_int(6, 1, v, 1, " copied into var#") != 0) return 1;
    refresh_wa_summary();
    show_wa_status();
  }
  // The follow-up runs last, when values, label and summary are in place, and its status becomes
  // that of the store.
  return r.then ? r.then() : 0;
}

// A command that stores results a second time and then finds no room has stored part of them.
void check_refusal_after_store() {
#ifdef KAV_CHECK_INVARIANTS
  // store_results stamps last_store_serial with the serial of the running command, so equal
  // serials at a refusal mean this command has already stored something. Serial 0 is not checked.
  const InterpreterState& is = interpreter_state;
  if (is.command_serial != 0 && is.last_store_serial == is.command_serial) {
    std::fprintf(stderr, "kav: %s stored a result, then was refused room for another: \"%s\"\n",
                 std::string(command_line.help_word.trimmed()).c_str(),
                 std::string(command_line.text.trimmed()).c_str());
    std::abort();
  }
#endif
}

}  // namespace

// Works in the order settle, check, before, store. Lack of room, a location that is not writable
// or a failing before callback therefore stops the command with no result stored. A failure inside
// the last loop leaves the earlier results in place.
int store_results(std::span<ResultVariable> results, const std::function<int()>& before) {
  std::vector<int> locations;
  if (settle_result_locations(results, locations) != 0) {
    check_refusal_after_store();
    return 1;
  }
  // All locations are checked before the first store, so one refused variable does not leave a
  // half-stored set.
  for (int v : locations) {
    if (!check_var_writable(v, 1)) return 1;
  }
  if (before && before() != 0) return 1;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The settled var# is written back into the result, which is how store_one hands it to its
    // caller.
    results[i].v = locations[i];
    interpreter_state.last_store_serial = interpreter_state.command_serial;
    if (store_into(locations[i], results[i]) != 0) return 1;
  }
  return 0;
}

// entry_ is read through v_, so v_ has to be initialised first; members are initialised in the
// order of their declaration, not of this list.
SavedVariable::SavedVariable(int v) : v_(std::clamp(v, 1, NVAR)), entry_(work_area.directory[v_]) {
  label_ = work_area.labels[static_cast<std::size_t>(v_)];
  descriptor_ = work_area.descriptors[static_cast<std::size_t>(v_)];
  values_.resize(MCAS + 1);
  // All MCAS slots are copied, not just those within the variable's length, so put_back also
  // restores what lies beyond it.
  for (int c = 1; c <= MCAS; ++c) values_[static_cast<std::size_t>(c)] = work_area.x(v_, c);
}

void SavedVariable::put_back() const {
  WorkArea& wa = writable_work_area();
  for (int c = 1; c <= MCAS; ++c) wa.x(v_, c) = values_[static_cast<std::size_t>(c)];
  wa.directory[v_] = entry_;
  wa.labels[static_cast<std::size_t>(v_)] = label_;
  wa.descriptors[static_cast<std::size_t>(v_)] = descriptor_;
  // The restored entry may differ in length, range or protection from the one it replaces, and the
  // totals are derived from these.
  refresh_wa_summary();
}

void begin_sub_command() {
  // A new serial makes this line a command of its own for check_refusal_after_store: a store by
  // the previous line no longer counts against it.
  ++interpreter_state.command_serial;
  // The line before at the same prompt was a command of its own: its effects are checked, and
  // this one is watched from here.
  check_work_area_after_command(0);
  watch_work_area_before_command();
}

// A trial run of the settling in store_results that stores nothing. The var#s in taken are added
// as named results, so an empty location the caller already means to use is not counted as free. A
// negative needed counts as 0, but a full work area still gives message 36.
int check_free_locations(int needed, std::span<const std::int32_t> taken) {
  std::vector<ResultVariable> results(static_cast<std::size_t>(std::max(needed, 0)));
  for (const std::int32_t v : taken) {
    if (v < 1 || v > NVAR) continue;
    results.emplace_back();
    results.back().v = v;
  }
  std::vector<int> locations;
  return settle_result_locations(results, locations);
}

int check_ties_writable(std::span<const std::int32_t> vars) {
  for (const std::int32_t v : vars) {
    // A negative length marks a protected variable. The first one found ends the check with
    // message 65, and var#s outside 1..NVAR are passed over.
    if (v < 1 || v > NVAR || work_area.directory[v].length >= 0) continue;
    if (put_text(-8, "<65> Protected var#") == 0 && put_int(-8, 1, v, 1, "") == 0) finish_message(65);
    return 1;
  }
  return 0;
}

int store_ties(std::span<const std::int32_t> vars, std::span<const std::int32_t> ties,
               std::string_view description) {
  // The check comes before the description is replaced, so a refusal changes neither the
  // description nor any tie.
  if (check_ties_writable(vars) != 0) return 1;
  writable_tie_description() = description;
  const std::size_t n = std::min(vars.size(), ties.size());
  // Both lists are paired from index 0, unlike the 1-based value spans, and the surplus of the
  // longer one is ignored. The tie goes to set_var_entry in second place with 3 as last argument,
  // where store_into passes the length with 0.
  for (std::size_t i = 0; i < n; ++i)
    if (vars[i] >= 1 && vars[i] <= NVAR) set_var_entry(vars[i], ties[i], 0, 0, 3);
  return 0;
}

ResultVariable result_variable(int v, std::span<const float> values, int n, std::string_view descriptor,
                               std::string_view label, std::int32_t type_code, std::int32_t tie, int mode) {
  ResultVariable r;
  r.v = v;
  r.n = held_count(n, values.size());
  // Copies slots 0..n, thus n + 1 elements: 4 for n = 3. An empty span has no slot 0, and the
  // minimum keeps the end iterator from passing it. The result owns its copy, so the caller may
  // reuse the buffer before the store.
  r.values.assign(values.begin(), values.begin() + std::min<std::ptrdiff_t>(r.n + 1, std::ssize(values)));
  r.descriptor = descriptor;
  r.label = label;
  r.type_code = type_code;
  r.tie = tie;
  r.mode = mode;
  return r;
}

ResultVariable case_result_variable(int v, std::span<const float> values, int n, int total,
                                    std::string_view descriptor, std::string_view label,
                                    std::int32_t type_code, std::int32_t tie, int mode) {
  ResultVariable r = result_variable(v, values, n, descriptor, label, type_code, tie, mode);
  // Without a selection or filter at this moment the placement stays fetched_cases, and
  // stored_values consults the selection when it stores.
  r.placement = Placement::fetched_cases;
  r.total = total;
  // The cases of the fetch are taken now: the MISSVAL filter makes a new list at the next fetch.
  const CaseSelection& cs = case_selection;
  if (cs.selection_in_force != 0 || cs.missval_active != 0) {
    r.placement = Placement::given_cases;
    r.cases.assign(cs.selected_cases.begin(), cs.selected_cases.end());
  }
  return r;
}

namespace {

int store_one(int& v, ResultVariable r) {
  const int status = store_results(std::span<ResultVariable>(&r, 1));
  // Set on failure too: v then holds the settled location if storing had begun, otherwise the
  // value it came with.
  v = r.v;
  return status;
}

}  // namespace

int store_result(int& v, std::span<const float> values, int n, std::string_view descriptor,
                 std::string_view label, std::int32_t type_code, std::int32_t tie, int mode) {
  return store_one(v, result_variable(v, values, n, descriptor, label, type_code, tie, mode));
}

int store_case_result(int& v, std::span<const float> values, int n, int total, std::string_view descriptor,
                      std::string_view label, std::int32_t type_code, std::int32_t tie, int mode) {
  return store_one(v, case_result_variable(v, values, n, total, descriptor, label, type_code, tie, mode));
}

// Here the caller names the cases: values[i] belongs to cases[i], both from index 1, and the
// remaining cases up to total are filled by stored_values.
int store_result_at_cases(int& v, std::span<const float> values, int n, std::span<const std::int32_t> cases,
                          int total, std::string_view descriptor, std::string_view label,
                          std::int32_t type_code, std::int32_t tie, int mode) {
  ResultVariable r = result_variable(v, values, n, descriptor, label, type_code, tie, mode);
  r.placement = Placement::given_cases;
  r.total = total;
  r.cases.assign(cases.begin(), cases.end());
  return store_one(v, std::move(r));
}

// Adds one case per casid after case total. The caller must keep total plus the number of casids
// within MCAS and supply one value per variable for each new case.
int store_appended_cases(std::span<const std::int32_t> vars, int total, std::span<const float> values,
                         std::span<const std::string> casids) {
  WorkArea& wa = writable_work_area();
  const std::size_t p = vars.size();
  for (std::size_t j = 0; j < casids.size(); ++j) {
    const int c = total + 1 + static_cast<int>(j);
    // values is laid out case by case from index 0. With 3 variables and total 20, j = 1 and m = 2
    // read values[5] into the third variable of case 22.
    for (std::size_t m = 0; m < p; ++m) wa.x(vars[m], c) = values[j * p + m];
    set_casid(c, casids[j]);
  }
  for (const std::int32_t v : vars) {
    // The length has to grow before the summary is taken, or the new cases would be missing from
    // minimum, maximum and median.
    set_var_entry(v, total + static_cast<std::int32_t>(casids.size()), 0, 0, 2);
    if (update_var_summary(v, 0) != 0) return 1;
  }
  return 0;
}

void set_var_label_descriptor(int v, std::string_view label, std::string_view descriptor) {
  // The limit is NDIR, not NVAR, so the label of the totals entry, which the status line shows,
  // can be set here too.
  if (v < 1 || v > NDIR) return;
  WorkArea& wa = writable_work_area();
  wa.labels[static_cast<std::size_t>(v)] = label;
  wa.descriptors[static_cast<std::size_t>(v)] = descriptor;
  mark_wa_changed();
}

void rename_variable_label(int v, const Text<8>& label, int document_check) {
  constexpr int DOCUMENT = 7;
  // Copies, since set_var_label_descriptor writes to the very places these come from.
  const Text<8> current = work_area.labels[static_cast<std::size_t>(v)];
  const Text<48> descriptor = work_area.descriptors[static_cast<std::size_t>(v)];
  // Documents matter only when document_status is set and the type code is negative; otherwise the
  // label simply changes. With document_check 1 the rename is refused with a hint, with any other
  // value it goes ahead after a notice.
  if (session_settings.document_status == 0 || work_area.directory[v].type_code >= 0) {
    set_var_label_descriptor(v, label.view(), descriptor.view());
    return;
  }
  if (document_check == 1) {
    (void)put_text(DOCUMENT, "Use RENAME to change :" + current.shown());
    return;
  }
  (void)put_text(DOCUMENT, "Document lost for " + current.shown());
  set_var_label_descriptor(v, label.view(), descriptor.view());
}

void set_casid(int c, std::string_view casid) {
  if (c < 1 || c > MCAS) return;
  writable_work_area().casids[static_cast<std::size_t>(c)] = casid;
  mark_wa_changed();
}

// Recomputes the totals entry, whose fields have meanings of their own: length is the number of
// variables, tie is 1 when all have the same length, and median is that common length. Lengths 20,
// -20 and 20 give 3, 1 and 20 and set the protected switch; lengths 20 and 25 give 2, 0 and 0.
void refresh_wa_summary() {
  VariableDirectory& dir = writable_work_area().directory;
  DirectoryEntry& totals = dir[TOTALS];
  totals.tie = 0;
  totals.median = 0.0f;
  session_switches.switches[SW_WA_PROTECTED] = 0;
  // The range starts inverted, so the first variable counted replaces both ends.
  float low = numeric_constants.large_bound;
  float high = -numeric_constants.large_bound;
  int count = 0;
  int reference = -1;
  bool differs = false;
  for (int v = 1; v <= NVAR; ++v) {
    const DirectoryEntry& e = dir[v];
    if (e.length == 0 || type_digit(e.type_code) == 0) continue;
    ++count;
    int length = std::abs(e.length);
    if (reference < 0)
      reference = length;
    else if (length != reference)
      differs = true;
    if (e.length < 0) session_switches.switches[SW_WA_PROTECTED] = 1;
    low = std::min(low, e.minimum);
    high = std::max(high, e.maximum);
  }
  totals.length = count;
  if (!differs) {
    totals.tie = 1;
    totals.median = static_cast<float>(std::max(reference, 0));
  }
  // With no variable counted the range is still inverted, so the number format is left as it was.
  if (count == 0) {
    session_switches.switches[SW_WA_HAS_DATA] = 0;
    return;
  }
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  int width = 0;
  // One format is chosen for the overall range of the work area. Format and width are stored
  // together so that they describe the same choice.
  std::string format = choose_number_format(1, low, high, session_settings.number_decimals, false, width);
  output_line.formats.real_format[1] = format;
  output_line.formats.real_width[1] = width;
  session_settings.number_width = width;
}

void show_wa_status() {
  if (session_settings.screen[SCR_STATUS_BAR] == 0) return;
  const DirectoryEntry& totals = work_area.directory[TOTALS];
  const CaseSelection& cs = case_selection;
  // The caller may be in the middle of composing a line, so its line is set aside until this
  // function returns.
  SavedOutputLine saved;
  std::string head = "WA:";
  head += session_settings.wa_modified != 0 ? "*" : " ";
  head += work_area.labels[TOTALS].shown();  // 8 columns
  head += "|";
  if (put_text(0, head) != 0 || put_int(0, 1, totals.length, 1, " V=") != 0) return;
  std::string flags;
  flags += totals.tie == 1 ? "R" : " ";
  flags += session_switches.switches[SW_WA_PROTECTED] != 0 ? "P" : " ";
  flags += " ALL=";
  flags += session_settings.switch_words[1].columns(1, 3);
  flags += " Print=";
  // The words are padded to four columns, which keeps what follows in the same place whatever the
  // print state.
  std::string_view print = "off ";
  if (session_switches.print_file_active() != 0) {
    if (session_switches.print_output_unit == file_units[UE_PRINT_FILE])
      print = "all ";
    else
      print = session_settings.print_query_letter != ' ' ? "que " : "req ";
  }
  flags += print;
  if (interpreter_state.log_unit > 0) flags += "Log";
  if (cs.missval_active == 0 && cs.selection_in_force == 0) {
    flags += "NoSelect";
  } else {
    flags += " S:";
    flags += session_settings.selection_text.trimmed();
  }
  if (put_text(0, flags) != 0) return;
  emit_line(5);
}

namespace {

// Whether x[0..n-1] holds a NaN; counted without an early exit, so the loop is vectorised.
bool any_nan(const float* x, int n) {
  int nan_count = 0;
  // A NaN is the only value that differs from itself, so each one adds 1. This relies on the
  // compiler keeping IEEE comparisons.
  for (int i = 0; i < n; ++i) nan_count += x[i] != x[i];
  return nan_count != 0;
}

}  // namespace

int update_var_summary(int v, int mode) {
  if (v < 1 || v > NVAR) return 0;
  DirectoryEntry& e = writable_work_area().directory[v];
  // The absolute value is needed because a protected variable has a negative length.
  int n = std::min(std::abs(e.length), MCAS);
  if (n == 0) return 0;
  // The values are gathered into the shared copy because finding the median may reorder them, and
  // the work area must keep its case order.
  float* x = &summary_copy[1];
  const float* column = work_area.values.data() + (v - 1);
  // The values of one case lie next to each other, NVAR apart from those of the next case.
  // Variable 3 thus starts at index 2 and has its second case at index 2 + NVAR.
  for (int i = 0; i < n; ++i) x[i] = column[static_cast<std::size_t>(i) * NVAR];
  float minimum = 0.0f;
  float maximum = 0.0f;
  // Mode 1 renews only minimum and maximum and passes the stored median on unchanged.
  float median = e.median;
  if (mode == 1) {
    vector_min_max(x, n, minimum, maximum);
  } else {
    // Every stored variable passes here: without NaN values (whose place a sort leaves open)
    // selection gives the median of the sorted values, and a scan their ends.
    if (!any_nan(x, n)) {
      vector_min_max(x, n, minimum, maximum);
      median = quantile_selected(x, n, 0.5f);
    } else {
      // The ends are read from x after this call, since they rely on the order quantile leaves
      // there.
      median = quantile(x, n, 0.5f);
      minimum = x[0];
      maximum = x[n - 1];
    }
  }
  set_var_summary(v, minimum, maximum, median);
  // Equal ends mean a constant variable, which includes one with a single case. The summary is
  // already stored, so a failing message does not lose it.
  if (minimum != maximum || std::isnan(minimum)) return 0;  // no difference: it could overflow
  if (put_int(-6, 1, v, 1, ">>> V#") != 0 || put_text(-6, " is constant: ") != 0) return 1;
  return put_real(6, 8, x[0], 0, "");
}

bool check_gvar_stored() {
  if (work_area.gvar_length != 0) return true;
  write_message(57, "No GVAR stored.");
  return false;
}

int list_groups(int& count, std::array<std::int32_t, MCAS + 1>& groups) {
  count = 0;
  if (!check_gvar_stored()) return 1;
  int n = std::clamp(work_area.gvar_length, 0, MCAS);
  for (int c = 1; c <= n; ++c) {
    std::int32_t g = work_area.gvar_groups[static_cast<std::size_t>(c)];
    auto first = groups.begin() + 1;
    // Groups are listed in order of first appearance: 2, 1, 2, 3 gives 2, 1, 3 with count 3.
    // Searching up to first + count leaves old contents of the array out of the comparison.
    if (std::find(first, first + count, g) == first + count) groups[static_cast<std::size_t>(++count)] = g;
  }
  return 0;
}

int cases_of_group(int& n, int g, std::array<std::int32_t, MCAS + 1>& cases) {
  n = 0;
  if (!check_gvar_stored()) return 1;
  int length = std::clamp(work_area.gvar_length, 0, MCAS);
  for (int c = 1; c <= length; ++c) {
    // Cases come out in ascending order from index 1. A group without cases is an error with
    // status 1, not an empty list.
    if (work_area.gvar_groups[static_cast<std::size_t>(c)] == g) cases[static_cast<std::size_t>(++n)] = c;
  }
  if (n > 0) return 0;
  put_int(2, 1, g, 1, "Empty group #");
  return 1;
}

Text<8> group_label(int g, int number_flag) {
  // A stored name is used only when number_flag is 0 and g lies within the names given so far;
  // otherwise the label is built from the number.
  if (number_flag == 0 && g >= 1 && g <= work_area.group_label_count && g <= GVAR_LABELS)
    return work_area.group_labels[static_cast<std::size_t>(g)];
  std::string number = std::to_string(g);
  // "Group " leaves two of the eight columns for the number: 5 gives "Group  5", 12 gives "Group
  // 12" and 120 gives "Group **".
  if (number.size() > 2) number = "**";
  if (number.size() < 2) number.insert(0, 2 - number.size(), ' ');
  return Text<8>("Group " + number);
}

void name_group(int g, std::string_view name) {
  WorkArea& wa = writable_work_area();
  if (g < 1 || g > GVAR_LABELS) return;
  // Numbers skipped over get their numbered label, because raising the count makes group_label
  // read them. With 2 names so far, naming group 5 first fills 3 and 4. The flag 1 avoids picking
  // up text left from an earlier GVAR.
  for (int p = wa.group_label_count + 1; p < g; ++p)
    wa.group_labels[static_cast<std::size_t>(p)] = group_label(p, 1);
  wa.group_label_count = std::max(wa.group_label_count, g);
  wa.group_labels[static_cast<std::size_t>(g)] = name;
}

int invalid_group_number(double value) {
  constexpr double LARGEST_WHOLE = 9.0e18;  // values shown as whole numbers below this
  int status = put_text(-8, "<60> Invalid group number ");
  if (status == 0) {
    // Converting a NaN, an infinity or a number beyond 64 bits to an integer is undefined, so
    // those are written as reals.
    status = std::isfinite(value) && std::fabs(value) < LARGEST_WHOLE
                 ? put_int(-8, 8, static_cast<std::int64_t>(value), 0, "")
                 : put_real(-8, 8, static_cast<float>(value), 0, "");
  }
  if (status == 0) finish_message(60);
  return 1;
}

int store_gvar(std::span<const std::int32_t> groups, int n, std::string_view description) {
  n = held_count(n, groups.size());
  WorkArea& wa = writable_work_area();
  for (int c = 1; c <= n; ++c)
    wa.gvar_groups[static_cast<std::size_t>(c)] = groups[static_cast<std::size_t>(c)];
  // The names belonged to the previous grouping, so they are dropped. Groups must therefore be
  // named after this call, not before it.
  wa.group_label_count = 0;
  wa.gvar_length = n;
  wa.gvar_description = description;
  return put_text(1, ">>> GVAR stored.");
}

int turn_selection_off() {
  CaseSelection& cs = case_selection;
  if (cs.missval_active != 0 || cs.selection_in_force != 0) {
    // If the message cannot be written, the selection stays as it was. The flags are cleared
    // before the status line is shown, so it already says NoSelect.
    if (put_text(2, ">>> Selection turned off.") != 0) return 1;
    cs.missval_active = 0;
    cs.selection_in_force = 0;
    show_wa_status();
  }
  clear_case_selection();
  return 0;
}

// Turns a case number into its position among the selected cases: with 3, 7 and 9 selected, case 7
// gives 2. Without a selection, or for a case not in the list, c itself comes back.
int case_index_in_selection(int c) {
  const CaseSelection& cs = case_selection;
  if (cs.missval_active == 0 && cs.selection_in_force == 0) return c;
  int n = std::clamp(cs.selected_count, 0, MCAS);
  for (int j = 1; j <= n; ++j) {
    if (cs.selected_cases[static_cast<std::size_t>(j)] == c) return j;
  }
  return c;
}

int find_selected_case_by_casid(int& found_case, std::string_view casid, std::span<const Text<4>> casids) {
  if (casids.empty()) casids = work_area.casids;
  found_case = 0;
  const CaseSelection& cs = case_selection;
  std::string wanted = fixed(casid, CASID_LENGTH);
  int n = std::clamp(cs.selected_count, 0, MCAS);
  for (int i = 1; i <= n; ++i) {
    int c = cs.selected_cases[static_cast<std::size_t>(i)];
    // The caller may pass a shorter label list than the work area's, so a selected case number is
    // checked against its size first.
    if (c >= 1 && static_cast<std::size_t>(c) < casids.size() &&
        casids[static_cast<std::size_t>(c)] == wanted) {
      found_case = c;
      return 0;
    }
  }
  // This second search only explains the failure: the casid exists but its case was left out. The
  // status is 1 either way.
  if (cs.selection_in_force != 0) {
    // casids is not empty here when the work area's list stands in for an empty one, so the upper
    // limit is at least 0, as std::clamp requires.
    const int basis = std::clamp(cs.selection_basis_length, 0, static_cast<int>(casids.size()) - 1);
    for (int c = 1; c <= basis; ++c) {
      if (casids[static_cast<std::size_t>(c)] == wanted) {
        write_message(72, "'" + wanted + "' removed by case selection.");
        break;
      }
    }
  }
  return 1;
}

// Mode 1 asks whether the content of that kind is present; any other mode asks, for kind 0 only,
// that no variable is protected. Combinations without a test return true. A quiet other than 0
// suppresses the message but not the result.
bool check_wa_content(int kind, int mode, int quiet) {
  bool ok = true;
  std::string_view text;
  int number = 0;
  if (mode == 1) {
    switch (kind) {
      case 0:
        ok = session_switches.switches[SW_WA_HAS_DATA] != 0;
        number = 15;
        text = "WA empty - no data.";
        break;
      case 1:
        ok = matrix_area.order != 0;
        number = 43;
        text = "No MATRIX stored.";
        break;
      case 2:
        ok = c1_config.points != 0;
        number = 43;
        text = "No C1 stored.";
        break;
      case 3:
        ok = c2_config.points != 0;
        number = 43;
        text = "No C2 stored.";
        break;
      default:
        break;
    }
  } else if (kind == 0) {
    ok = session_switches.switches[SW_WA_PROTECTED] == 0;
    number = 45;
    text = "WA is protected.";
  }
  if (!ok && quiet == 0) write_message(number, text);
  return ok;
}

bool compare_reals(float x, int mode, float y, float z) {
  // Mode 1 tests x above y, mode 2 x below y, and any other mode x outside y..z, so z matters only
  // there: 5 against 1 and 4 is true. A NaN in x makes every form false.
  switch (mode) {
    case 0:
      return std::fabs(x - y) < numeric_constants.atom;
    case 1:
      return y < x;
    case 2:
      return y > x;
    default:
      return x < y || x > z;
  }
}

bool equal_within_tolerance(float x, float y, float lo, float hi, int use_given, float given) {
  double t = use_given != 0 ? given : session_settings.fuzz;
  // A negative tolerance is a fraction of the range: -0.25 with lo 0 and hi 40 allows a distance
  // of 10.
  if (t < 0.0) t = std::fabs(t) * (static_cast<double>(hi) - static_cast<double>(lo));
  return within_tolerance(y, x, t, false);
}

bool within_tolerance(float x, float centre, double t, bool strict) {
  // The distance of two floats is exact in double (or far beyond any tolerance), so equal values
  // are at distance 0 at every magnitude; centre +- t would round back to centre even in double.
  const double distance = std::fabs(static_cast<double>(x) - static_cast<double>(centre));
  // The forms differ only at the limit itself. With t = 0 the strict form rejects even equal
  // values, while the other accepts exactly those.
  return strict ? distance < t : distance <= t;
}

}  // namespace kav
