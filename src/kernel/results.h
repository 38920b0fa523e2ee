// Storing results as WA variables, the variable summaries and WA totals with the status line,
// the GVAR services, small questions about the case selection, the checks that the WA, MATRIX,
// C1 or C2 hold data, and two comparisons of REAL values. Status results are 0 done, 1 stopped
// (message written, or output interrupted).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/limits.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {

// Storing.

// The type code of a directory entry that holds no variable yet is taken: the index values of a
// running INDEX loop.
constexpr std::int32_t RESERVED_TYPE_CODE = 9;

// First free var# (length 0, and not type code 9, which reserves the entry for a running INDEX
// loop) from 1 (v >= 0) or from |v| + 1 (v < 0) up to NVAR, into v; none: message 36 and
// status 1.
int find_free_var(int& v);
void set_var_label_descriptor(int v, std::string_view label, std::string_view descriptor);

// A command's results are stored through store_results alone: all of them, after room has been
// found for all, or none.

// Where a result's values go.
enum class Placement {
  sequence,       // values[1..n] at cases 1..n
  fetched_cases,  // one per case in use of the last fetch (below)
  given_cases,    // values[i] at case cases[i]
};

// One result variable of a command. values[1..n] (slot 0 unused; n held to MCAS and to the
// values). v < 0 takes the variable labelled label (else a free slot), v = 0 a free slot, v > 0
// that var#; on return v holds the var# stored into. Mode: tens digit 1 keeps the sign of
// type_code; ones digit 1 writes the "copied into" note and refreshes the WA totals and the
// status line (other modes leave the totals to the caller).
//
// By case (fetched_cases, or given_cases with cases[1..n]): the variable has total cases (held
// to 0..MCAS), each value at its own case and every other case a value that the case filter in
// force leaves out again (left_out_value). fetched_cases takes the case list of the last fetch
// when a case list or the MISSVAL filter is in force, and stores a sequence otherwise.
struct ResultVariable {
  int v = 0;
  std::vector<float> values;
  int n = 0;
  std::string descriptor;
  std::string label;
  std::int32_t type_code = 1;
  std::int32_t tie = 0;
  int mode = 1;
  Placement placement = Placement::sequence;
  int total = 0;
  std::vector<std::int32_t> cases;
  // Run once this result is stored (after its note), when set: the line that belongs after it.
  // Its status is the store's.
  std::function<int()> then;
};

// Stores every result of a command, or none. First each result's var# is settled (the var#s
// named, the variables found by label, then free locations for the rest, the lowest first and
// none taken twice) and each checked writable (a protected slot, or an occupied one under
// SECURE MAX: message 65); too few free locations: message 36. Only then are they stored, in
// order; an overwrite is warned about. 0 done, 1 stopped with nothing stored (or output
// interrupted). A command calls it once: a refusal for room after an earlier store of the same
// command stops the test build.
// before, when set, runs once room is found and before the first store (a line that belongs
// before them); its status 1 stops with nothing stored.
int store_results(std::span<ResultVariable> results, const std::function<int()>& before = {});
// A command with a single result.
int store_result(int& v, std::span<const float> values, int n, std::string_view descriptor,
                 std::string_view label, std::int32_t type_code, std::int32_t tie, int mode);
// A single result of one value per case in use of the last fetch of variables of total cases.
int store_case_result(int& v, std::span<const float> values, int n, int total, std::string_view descriptor,
                      std::string_view label, std::int32_t type_code, std::int32_t tie, int mode);
// A single result of values[i] at case cases[i].
int store_result_at_cases(int& v, std::span<const float> values, int n, std::span<const std::int32_t> cases,
                          int total, std::string_view descriptor, std::string_view label,
                          std::int32_t type_code, std::int32_t tie, int mode);
// A result built from its parts (the values copied, n held to them), for store_results.
ResultVariable result_variable(int v, std::span<const float> values, int n, std::string_view descriptor,
                               std::string_view label, std::int32_t type_code, std::int32_t tie, int mode);
// The same, one value per case in use of the last fetch: the case list in force is taken as the
// result is built (Placement::given_cases), else the values are a sequence.
ResultVariable case_result_variable(int v, std::span<const float> values, int n, int total,
                                    std::string_view descriptor, std::string_view label,
                                    std::int32_t type_code, std::int32_t tie, int mode);

// Cases appended to variables: values holds cases.size() rows of vars.size() values, row j for
// case total + 1 + j with casid casids[j]; each variable's length becomes total + the rows, and
// its summary is computed again (status 1 when that fails). The caller has made sure beforehand
// that the variables take the cases (room, protection, SECURE MAX).
int store_appended_cases(std::span<const std::int32_t> vars, int total, std::span<const float> values,
                         std::span<const std::string> casids);

// A variable as it stands (its values, directory entry, label and descriptor), to be put back
// whole when a step that follows its store fails, so that the command leaves it as it was.
class SavedVariable {
 public:
  explicit SavedVariable(int v);
  void put_back() const;

 private:
  int v_;
  DirectoryEntry entry_;
  Text<8> label_;
  Text<48> descriptor_;
  std::vector<float> values_;
};

// A line that a command's own prompt takes as one of its sub-commands (the modules of REEXPRESS,
// Plot Inspect, SMOOTH PLAY, XTAB INSPECT and CODE PLAY): its stores are those of a command of
// their own.
void begin_sub_command();

// Ties: tie number ties[i] for variable vars[i] (i from 0; a var# outside 1..NVAR is passed over)
// and description as the description of the ties, all or none: a protected variable among them
// refuses them all first ("<65> Protected var#", status 1, nothing changed).
int store_ties(std::span<const std::int32_t> vars, std::span<const std::int32_t> ties,
               std::string_view description);
// The refusal of store_ties alone: 0 when every listed variable may take a tie number.
int check_ties_writable(std::span<const std::int32_t> vars);

// 0 when needed free locations are left besides the var#s taken (as store_results counts them),
// else message 36 and 1: for a command that must know before it changes anything that its
// results will find room.
int check_free_locations(int needed, std::span<const std::int32_t> taken = {});

// The value a stored result holds at a case its command left out, so that the case filter in
// force leaves it out again: under MISSVAL VALUE= or EXCLUDE the compare value; under GREATER=
// a value above it and under LESS= one below it (the replacement value for unreadable data when
// that is one, else the next whole number beyond); otherwise the replacement value.
float left_out_value();

// out[cases[i]] := values[i] for i = 1..n; a case outside 1..total (and outside out) is skipped,
// and a case listed twice keeps its last value.
void place_case_values(std::span<float> out, std::span<const float> values, int n,
                       std::span<const std::int32_t> cases, int total);
// Sets v's label to label unless documents are in use and v has one: then with document_check 1
// "Use RENAME to change :" and the label stays, else "Document lost for " and the rename.
void rename_variable_label(int v, const Text<8>& label, int document_check);
void set_casid(int c, std::string_view casid);

// WA summary.

// Recomputes directory entry 101 (count, rectangular flag, common length), the WA-protected and
// WA-has-data switches and, when the WA holds data, REAL format 1 for its range of values.
void refresh_wa_summary();
// The one-line WA status in the status bar (nothing when the status bar is off).
void show_wa_status();
// Median (unless mode is 1), minimum and maximum of v into its directory entry; a constant
// variable gets the ">>> V#... is constant: " note. Status 1 only when the note was interrupted.
int update_var_summary(int v, int mode);

// GVAR.

// True when a GVAR is stored; else message 57 and false.
bool check_gvar_stored();
// The distinct group numbers of the GVAR in order of first appearance into groups[1..count].
int list_groups(int& count, std::array<std::int32_t, MCAS + 1>& groups);
// The cases (ascending) of group g into cases[1..n]; none: "Empty group #g" (channel 2), status 1.
int cases_of_group(int& n, int g, std::array<std::int32_t, MCAS + 1>& cases);
// Label of group g: the stored label when number_flag is 0 and 1 <= g <= group_label_count,
// otherwise "Group " and g right-aligned in two columns ("**" when it does not fit).
Text<8> group_label(int g, int number_flag);
// Stores name as the label of group g (1 to GVAR_LABELS; any other g is ignored) and counts the
// groups named up to g; groups between the last named one and g keep the label group_label
// shows for them (their number).
void name_group(int g, std::string_view name);
// "<60> Invalid group number " and the value: a value that cannot be a group number. Status 1.
int invalid_group_number(double value);
// groups[1..n] (n held to MCAS and the span) become the GVAR with its description; no group is
// named; ">>> GVAR stored." on channel 1.
int store_gvar(std::span<const std::int32_t> groups, int n, std::string_view description);

// Case selection.

// Turns a selection or the MISSVAL filter off (">>> Selection turned off." on channel 2 and the
// status line, when one was in force) and makes the case list the identity. Status 1 when the
// note was interrupted; then nothing is changed.
int turn_selection_off();
// Position of case c among the cases in use when a selection or the filter is in force; c itself
// when it is not listed or nothing is in force.
int case_index_in_selection(int c);
// The selected case with that casid (exact 4 characters) into found_case, status 0; not found:
// found_case 0, status 1, and message 72 when the case selection removed it. casids, when given,
// stand for the work area's casids ([1..3000]: a dialogue's own labels of the cases).
int find_selected_case_by_casid(int& found_case, std::string_view casid,
                                std::span<const Text<4>> casids = {});

// Checks and comparisons.

// Mode 1: data present (kind 0 WA, message 15; 1 MATRIX, 2 C1, 3 C2, message 43). Other modes:
// kind 0 the WA is not protected (message 45), other kinds true. quiet 1 writes no message.
bool check_wa_content(int kind, int mode, int quiet);
// Mode 0 |x - y| < atom; 1 y < x; 2 y > x; other modes x outside the closed range y..z.
bool compare_reals(float x, int mode, float y, float z);
// y within x - t .. x + t; t the given tolerance (use_given non-zero) or the FUZZ setting; a
// negative t stands for |t| x (hi - lo).
bool equal_within_tolerance(float x, float y, float lo, float hi, int use_given, float given);
// x within centre - t .. centre + t (strict: the two ends left out), taken as the distance of x
// from centre against t: centre +- t itself rounds back to centre once t is below half the
// spacing of numbers there (0.01 from 262144 on in single precision), and a strict test would then
// miss the very value sought.
bool within_tolerance(float x, float centre, double t, bool strict);

}  // namespace kav
