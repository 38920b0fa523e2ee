// The work-area watch of the test and fuzz builds: a fingerprint of the work area before each
// command line, compared with it afterwards (see work_area_watch.h).
#include "kernel/work_area_watch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

#ifdef KAV_CHECK_INVARIANTS

namespace {

// A command that the rules let break one of them, with the reason.
struct Exemption {
  // The command's keyword as the interpreter knows it, upper case: the first three letters of a
  // command recognised by three (NEW for NEWVAR, NEW8 or NEWX alike), else four, a shorter
  // keyword padded with blanks ("PI  "). A line whose word begins with it is the command's.
  std::string_view word;
  std::string_view reason;
};

// Commands whose failure keeps part of their work, as their Parts say.
constexpr Exemption KEEPS_PART_OF_ITS_WORK[] = {
    {"*RE",
     "a read that fails keeps what it read: the raw read's cases read before the error, the "
     "spreadsheet's WA partly filled after the overwrite question, the system file's sections read"},
    {"GET", "GET reads a system file as *READ KAV does: the sections read before the error stay"},
    {"AGRO", "ADDFILE: the variables read so far keep their new cases"},
    {"/AGR", "ADDFILE: the variables read so far keep their new cases"},
    {"ERA", "ERASE empties the WA, then reports what it could not close or remove"},
    {"ANAL", "ANALYSE turns the selection in force off before it makes the new one"},
    {"STAN", "STANDARDIZE stops at a missing variable: the variables already done stay done"},
    {"NORM", "NORMALIZE stops at a missing variable: the variables already done stay done"},
    {"NEW",
     "NEWVAR: a variable whose input was cancelled, or whose label step was cancelled with Yes, is "
     "not stored; variables finished before stay"},
    {"REO", "REORDER in EDIT stops at a target beyond variable 100: the earlier targets stay done"},
    {"STAC",
     "STACK OFF on an empty stack says \"<162> Stack is empty.\", after which the stack is off and its "
     "reserved target no longer exists"},
};

// Commands that change the protection of variables, or move or replace protected ones as a whole.
constexpr Exemption CHANGES_PROTECTION[] = {
    {"MOVE", "MOVE relocates a variable whole: a protected one arrives protected"},
    {"DCOP", "DCOPY is MOVE: a protected variable arrives protected"},
    {"REVE", "REVERT gives a protected variable back its values and lifts the protection"},
    {"PACK", "PACK moves the variables together, each with its protection"},
    {"STAC", "STACK holds its target reserved (protected) while it collects; OFF stores the values there"},
    {"*WR", "saving the WA to a system file marks what it saved"},
    {"CAL", "the EDIT calculator writes the variable the user names, as EDIT does"},
    {"EDI", "EDIT writes the values the user types into the variable named"},
    {"CENT", "CENTER STORE keeps the centre in the variable's summary words"},
};

// Commands after which the variables may have lengths of their own.
constexpr Exemption CHANGES_LENGTHS[] = {
    {"*RE", "a read appends cases or adds variables of the file's own length"},
    {"GET", "GET reads a system file as *READ KAV does"},
    {"AGRO", "ADDFILE appends cases to the variables it reads"},
    {"/AGR", "ADDFILE appends cases to the variables it reads"},
    {"EDI", "EDIT adds or removes the cases the user types"},
    {"DS ", "the data-sheet tool creates variables of the length given"},
    {"TO  ", "the toolbox's file tools read variables of the file's own length"},
    {"LET", "NCASE= sets the length of the variable computed"},
    {"CMPT", "NCASE= sets the length of the variable computed"},
    {"GENE", "GENERATE makes variables of N= cases"},
    {"NEW", "NEWVAR makes variables of NCAS= cases"},
    {"CRE", "CREATE makes a variable of N= cases"},
    {"CONS", "CONSTRUCT makes a variable of the table's cells"},
    {"CON ", "CONSTRUCT makes a variable of the table's cells"},
    {"MAKE", "MAKE builds tables and contingency tables: one value per cell"},
    {"CUTO", "CUTOUT keeps the range of cases asked for"},
    {"COMB", "COMBINE stacks two or three variables into one longer one"},
    {"MATC", "MATCH rearranges cases by the matching variable, adding or dropping cases"},
    {"AGGR", "AGGREGATE replaces the cases by one per group"},
    {"PARS", "PARSE makes one value per field of the parsed lines"},
    {"SELM", "the selection manager stores the case numbers it selected"},
    {"CTRA", "CTRANS stores one case as a variable: one value per variable"},
    {"STAC", "STACK collects one value per command"},
    {"LOAD", "LOAD stores a configuration or an index: one value per point"},
    {"C1  ", "C1 LOAD stores a configuration: one value per point"},
    {"C2  ", "C2 LOAD stores a configuration: one value per point"},
    {"TIE ", "TIE LOAD stores the ties: one value per variable"},
    {"GVAR", "GVAR GINFO stores one value per group"},
    {"CENT", "CENTER LOAD stores one value per variable"},
    {"CLUS",
     "LOADCENTROID adds the centroids as cases of the clustered variables (casewise), or stores "
     "them as variables of one value per object; the partition has one value per object"},
    {"HIER", "HIERARCHY stores the tree order, the fusion levels and the groups: one value per object"},
    {"VHIE", "VHIERARCHY stores one value per variable"},
    {"DIST", "DISTANCE EIGEN= stores the eigenvalues of the matrix: one value per object"},
    {"MDS", "MDS runs DISTANCE first, whose EIGEN= stores one value per object"},
    {"TSCA", "TSCALE runs DISTANCE first, whose EIGEN= stores one value per object"},
    {"TREE", "TREE stores the tree order and fusion levels: one value per object"},
    {"FACT", "FACTOR stores eigenvalues and variable scores: one value per variable"},
    {"MATR", "MATRIX stores eigenvalues: one value per row"},
    {"ANAC", "ANACOR stores one value per row or column of the table"},
    {"RESD", "RESDIF stores eigenvalues and variable similarities: one value per variable"},
    {"REGR", "REGRESS stores the coefficients: one value per term"},
    {"FREQ", "FREQUENCY stores one value per distinct value"},
    {"HIST", "HISTOGRAM stores one value per bin"},
    {"ROOT", "ROOTOGRAM stores one value per bin"},
    {"SUMM", "SUMMARY stores the letter values: one value per depth"},
    {"DISP", "DISPLAY stores one statistic per variable"},
    {"CHEC", "CHECK CODES stores one value per code"},
    {"CODE", "CODE stores the cut points: one value per class"},
    {"BREA", "BREAK COPYTABLE stores one value per cell"},
    {"XTAB", "XTAB stores the table: one value per cell"},
    {"MEDP", "MEDPOLISH stores the row and column effects: one value per row or column"},
    {"ADDF", "ADDFIT stores the row and column effects: one value per row or column"},
    {"SHOW", "SHOW SAVINDEX stores the case numbers it shows"},
    {"SMOO", "SMOOTH stores the smooth of its own length"},
    {"LABE", "LABEL EXTRACT stores one value per extracted label"},
    {"EXT", "EXTRACT stores the values it found: one per match"},
    {"DGR", "DGROUP stores one value per group"},
    {"VARS", "VARS INTO stores one value per variable"},
    {"PI  ", "Plot Inspect stores the points it marks"},
    {"WEIG", "WEIGHT BY= replicates the cases of the variables of its list only"},
};

// Commands that may store values that are not finite.
constexpr Exemption STORES_NON_FINITE[] = {
    {"LET", "a calculation stores what its expression gives, with the warning of its Part"},
    {"CMPT", "a calculation stores what its expression gives, with the warning of its Part"},
    {"CALC", "the calculator stores what its expression gives, with the warning of a numeric exception"},
    {"*RE", "a read stores the values the file holds (a number beyond the REAL range reads as infinite)"},
};

// The bytes are compared as unsigned because, where char is signed, a byte above 127 would be
// negative and would end the word as a blank does. When no byte ends the word, find_if gives its
// end and the whole word is kept.
std::string_view trimmed_word(std::string_view word) {
  // A line may hold control bytes (a NUL typed or read): they end the word as a blank does.
  const std::size_t end =
      std::find_if(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }) -
      word.begin();
  word = word.substr(0, end);
  return word;
}

// The words a line is known by, each as four characters padded with blanks: the word of its
// command, and the first four letters of its own first word (a line of the editor's or the
// toolbox's mode, or of a command's own prompt).
struct LineWords {
  // Read from command_line when the check runs, after the command has done its work, while the
  // other word comes from the line saved in the fingerprint.
  std::string command;
  std::string own;
};

// Cuts the word to four bytes, raises it to upper case and pads it: "newvar" gives "NEWV", "pi"
// gives "PI" and two blanks, an empty word gives four blanks. The padding lets a table entry such
// as "PI  " match that word alone, since "PIE" becomes "PIE" and one blank.
std::string padded_word(std::string_view word) {
  std::string w;
  for (char c : trimmed_word(word).substr(0, 4))
    w += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  w.resize(4, ' ');
  return w;
}

LineWords line_words(std::string_view line) {
  LineWords w;
  w.command = padded_word(command_line.help_word.view());
  // A line with nothing but blanks gives an own word of four blanks, which no table entry matches.
  const std::size_t start = line.find_first_not_of(' ');
  w.own = padded_word(start == std::string_view::npos ? std::string_view() : line.substr(start));
  return w;
}

// True when either word of the line begins with the word of an entry, so a line typed inside
// another command's prompt is exempt when that command is. N is deduced from the table, so a new
// row needs no count changed elsewhere.
template <std::size_t N>
bool listed(const Exemption (&table)[N], const LineWords& words) {
  return std::any_of(std::begin(table), std::end(table), [&words](const Exemption& e) {
    return words.command.starts_with(e.word) || words.own.starts_with(e.word);
  });
}

// The state that the rules are judged against. watch_work_area_before_command fills it,
// work_area_breach compares it with the live records, and check_work_area_after_command marks it
// used. The arrays are plain copies indexed as the records are, from 1, with element 0 unused; a
// record added to the work area is watched once it is copied here and compared in any_change.
struct Fingerprint {
  bool taken = false;
  std::string line;
  // The running count of failure messages when the line began; a higher count afterwards means the
  // line failed, even with status 0.
  std::uint64_t failure_messages = 0;
  char secure = ' ';
  std::array<DirectoryEntry, NVAR + 1> directory{};
  std::array<Text<8>, NDIR + 1> labels{};
  std::array<Text<48>, NDIR + 1> descriptors{};
  std::array<Text<4>, MCAS + 1> casids{};
  int rows = 0;  // cases of values kept: the longest variable
  // Laid out case by case, NVAR values to a case, as work_area.values is. It holds the first rows
  // cases, so an index beyond them is out of range.
  std::vector<float> values;
  std::array<std::int32_t, MCAS + 1> gvar_groups{};
  std::int32_t gvar_length = 0;
  std::int32_t group_label_count = 0;
  std::array<Text<8>, GVAR_LABELS + 1> group_labels{};
  Text<48> gvar_description;
  Text<48> tie_description;
  CaseSelection selection;
};

// There is one fingerprint for the whole program, made at first use. Taking it for a sub-command
// line replaces the one of the line around it, and once that sub-command is checked nothing is
// left to check until the next is taken.
Fingerprint& fingerprint() {
  static Fingerprint f;
  return f;
}

// The count runs on from line to line and is compared with the count stored in the fingerprint, so
// it needs no reset. note_failure_message raises it and go_on_from may lower it.
std::uint64_t& failure_messages() {
  static std::uint64_t count = 0;
  return count;
}

// A protected variable has a negative length, so the size gives the number of cases: -20 means 20
// protected cases. The cap at MCAS keeps loops over cases inside the arrays even when a command
// has left a wild length.
int length_of(const DirectoryEntry& e) {
  return std::min(std::abs(e.length), MCAS);
}

// Both a length and a nonzero type digit are needed; an entry with a length alone takes no part in
// the rules on lengths and finite values.
bool holds_data(const DirectoryEntry& e) {
  return e.length != 0 && type_digit(e.type_code) != 0;
}

// Values are compared by their bits because a NaN differs from itself under ==, which would report
// an untouched variable as changed. It also makes 0 and -0 count as different.
std::uint32_t bits(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// Value of variable v at case c before the line: variable 3 at case 2 is element NVAR + 2. There
// is no range check, so callers keep c within the variable's former length, which is never above
// rows.
float before_value(const Fingerprint& f, int v, int c) {
  return f.values[static_cast<std::size_t>(c - 1) * NVAR + (v - 1)];
}

std::string var_text(int v) {
  return "var# " + std::to_string(v);
}

std::string entry_text(const DirectoryEntry& e) {
  char text[128];
  std::snprintf(text, sizeof text, "length %d type %d tie %d median %g min %g max %g", e.length, e.type_code,
                e.tie, static_cast<double>(e.median), static_cast<double>(e.minimum),
                static_cast<double>(e.maximum));
  return text;
}

// The length is compared with its sign, so setting or lifting protection (20 against -20) is a
// change too. The summary words are compared by bits, as they may hold a NaN.
bool same_entry(const DirectoryEntry& a, const DirectoryEntry& b) {
  return a.length == b.length && a.type_code == b.type_code && a.tie == b.tie &&
         bits(a.median) == bits(b.median) && bits(a.minimum) == bits(b.minimum) &&
         bits(a.maximum) == bits(b.maximum);
}

// What changed in variable v (entry, label, descriptor, values within its former length); empty
// when nothing did.
std::string variable_change(const Fingerprint& f, int v) {
  const DirectoryEntry& before = f.directory[static_cast<std::size_t>(v)];
  const DirectoryEntry& after = work_area.directory[v];
  if (!same_entry(before, after))
    return var_text(v) + ": " + entry_text(before) + " became " + entry_text(after);
  if (f.labels[static_cast<std::size_t>(v)] != work_area.labels[static_cast<std::size_t>(v)])
    return var_text(v) + ": label \"" + f.labels[static_cast<std::size_t>(v)].str() + "\" became \"" +
           work_area.labels[static_cast<std::size_t>(v)].str() + "\"";
  if (f.descriptors[static_cast<std::size_t>(v)] != work_area.descriptors[static_cast<std::size_t>(v)])
    return var_text(v) + ": descriptor changed";
  // The entries are equal by now, so the former length is also the present one and both sides can
  // be read up to it. Values beyond it are not compared.
  const int n = length_of(before);
  for (int c = 1; c <= n; ++c) {
    if (bits(before_value(f, v, c)) != bits(work_area.x(v, c))) {
      char text[96];
      std::snprintf(text, sizeof text, ": value at case %d %g became %g", c,
                    static_cast<double>(before_value(f, v, c)), static_cast<double>(work_area.x(v, c)));
      return var_text(v) + text;
    }
  }
  return {};
}

// Compares what has an effect. With MISSVAL off on both sides its value and mode may differ, and
// with no selection in force the case list may differ.
bool same_selection(const CaseSelection& a, const CaseSelection& b) {
  if (a.missval_active != b.missval_active || a.selection_in_force != b.selection_in_force) return false;
  if (a.missval_active != 0 &&
      (bits(a.missval_value) != bits(b.missval_value) || a.missval_mode != b.missval_mode))
    return false;
  // The MISSVAL filter rebuilds its case list at every fetch: only a case list of its own counts.
  if (a.selection_in_force == 0) return true;
  if (a.selected_count != b.selected_count) return false;
  // The counts are equal here; the clamp keeps a count out of range from running past the arrays.
  // Case numbers start at element 1.
  const int n = std::clamp(a.selected_count, 0, MCAS);
  return std::equal(a.selected_cases.begin() + 1, a.selected_cases.begin() + 1 + n,
                    b.selected_cases.begin() + 1);
}

// Rule 1: the first change of anything the work area holds.
std::string any_change(const Fingerprint& f) {
  // A variable created or removed has length 0 on one side alone, so it is not skipped and its
  // entry shows the change.
  for (int v = 1; v <= NVAR; ++v) {
    // A free entry stays free: what its other words hold is nobody's data.
    if (f.directory[static_cast<std::size_t>(v)].length == 0 && work_area.directory[v].length == 0) continue;
    if (std::string change = variable_change(f, v); !change.empty()) return change;
  }
  // The entries above NVAR have labels and descriptors but no values in the work area, so these
  // two are compared whether in use or not.
  for (int v = NVAR + 1; v <= NDIR; ++v) {
    if (f.labels[static_cast<std::size_t>(v)] != work_area.labels[static_cast<std::size_t>(v)] ||
        f.descriptors[static_cast<std::size_t>(v)] != work_area.descriptors[static_cast<std::size_t>(v)])
      return "the label or descriptor of directory entry " + std::to_string(v) + " changed";
  }
  for (int c = 1; c <= MCAS; ++c)
    if (f.casids[static_cast<std::size_t>(c)] != work_area.casids[static_cast<std::size_t>(c)])
      return "the casid of case " + std::to_string(c) + " changed";
  if (f.gvar_length != work_area.gvar_length)
    return "the GVAR length " + std::to_string(f.gvar_length) + " became " +
           std::to_string(work_area.gvar_length);
  // The lengths have been found equal, so one count serves both sides. Group numbers beyond the
  // GVAR length are left out of the comparison, while the group labels are compared whole.
  if (!std::equal(f.gvar_groups.begin() + 1, f.gvar_groups.begin() + 1 + std::clamp(f.gvar_length, 0, MCAS),
                  work_area.gvar_groups.begin() + 1) ||
      f.group_label_count != work_area.group_label_count || f.group_labels != work_area.group_labels ||
      f.gvar_description != work_area.gvar_description)
    return "the GVAR changed";
  if (f.tie_description != tie_description) return "the tie description changed";
  if (!same_selection(f.selection, case_selection)) return "the case selection changed";
  return {};
}

// Rule 4: the one length all variables with data share; -1 when they differ, 0 when none has data.
int common_length(const std::array<DirectoryEntry, NVAR + 1>& directory) {
  int length = 0;
  for (int v = 1; v <= NVAR; ++v) {
    const DirectoryEntry& e = directory[static_cast<std::size_t>(v)];
    if (!holds_data(e)) continue;
    if (length == 0)
      length = length_of(e);
    else if (length_of(e) != length)
      return -1;
  }
  return length;
}

// Gives the live directory the same type as the one in the fingerprint, so that common_length can
// judge both.
std::array<DirectoryEntry, NVAR + 1> current_directory() {
  std::array<DirectoryEntry, NVAR + 1> d{};
  for (int v = 1; v <= NVAR; ++v) d[static_cast<std::size_t>(v)] = work_area.directory[v];
  return d;
}

// Lists each variable with data and its number of cases, for instance " 1:20 2:25"; the leading
// blank joins it to the message.
std::string lengths_text() {
  std::string text;
  for (int v = 1; v <= NVAR; ++v) {
    const DirectoryEntry& e = work_area.directory[v];
    if (!holds_data(e)) continue;
    text += " " + std::to_string(v) + ":" + std::to_string(length_of(e));
  }
  return text;
}

// Rule 5: the first value stored by the line that is not finite.
std::string non_finite_store(const Fingerprint& f) {
  for (int v = 1; v <= NVAR; ++v) {
    const DirectoryEntry& after = work_area.directory[v];
    if (!holds_data(after)) continue;
    const DirectoryEntry& before = f.directory[static_cast<std::size_t>(v)];
    // A variable that held no data before has no former values to excuse, so each of its values is
    // judged as new.
    const int old_n = holds_data(before) ? length_of(before) : 0;
    const int n = length_of(after);
    for (int c = 1; c <= n; ++c) {
      const float x = work_area.x(v, c);
      if (std::isfinite(x)) continue;
      // A value that stood at the same case with the same bits was not stored by this line. An
      // infinity left by an earlier LET therefore does not break the rule at each later command,
      // but one moved to another case or variable is reported.
      if (c <= old_n && bits(before_value(f, v, c)) == bits(x)) continue;
      char text[96];
      std::snprintf(text, sizeof text, ": %g stored at case %d", static_cast<double>(x), c);
      return var_text(v) + text;
    }
  }
  return {};
}

}  // namespace

// Must run before the command touches any record. The line is copied too, because command_line may
// hold another line by the time of the check.
void watch_work_area_before_command() {
  Fingerprint& f = fingerprint();
  f.taken = true;
  f.line = std::string(command_line.text.trimmed());
  f.failure_messages = failure_messages();
  // Taken before the line runs, so a line that changes SECURE is judged by the setting it began
  // under.
  f.secure = session_settings.switch_words[8].at(1);
  int rows = 0;
  for (int v = 1; v <= NVAR; ++v) {
    f.directory[static_cast<std::size_t>(v)] = work_area.directory[v];
    // The longest variable, protected or not, decides how many cases are copied. With a longest
    // length of 20 the copy takes 20 * NVAR values instead of the whole area.
    rows = std::max(rows, length_of(work_area.directory[v]));
  }
  f.labels = work_area.labels;
  f.descriptors = work_area.descriptors;
  f.casids = work_area.casids;
  f.rows = rows;
  f.values.assign(work_area.values.begin(),
                  work_area.values.begin() + static_cast<std::ptrdiff_t>(rows) * NVAR);
  f.gvar_groups = work_area.gvar_groups;
  f.gvar_length = work_area.gvar_length;
  f.group_label_count = work_area.group_label_count;
  f.group_labels = work_area.group_labels;
  f.gvar_description = work_area.gvar_description;
  f.tie_description = tie_description;
  f.selection = case_selection;
}

// Applies the rules in their order and describes the first one broken, so a failed command that
// changed a protected variable is reported under rule 1. It changes nothing and can be called
// repeatedly, but has an answer only while a fingerprint is taken.
std::string work_area_breach(int status) {
  const Fingerprint& f = fingerprint();
  if (!f.taken) return {};
  const LineWords word = line_words(f.line);
  // Either sign of failure is enough: a sub-command may write its error message and still leave a
  // status of 0.
  const bool failed = status != 0 || failure_messages() > f.failure_messages;
  if (failed && !listed(KEEPS_PART_OF_ITS_WORK, word)) {
    if (std::string change = any_change(f); !change.empty()) return "it failed, yet " + change;
  }
  if (!listed(CHANGES_PROTECTION, word)) {
    for (int v = 1; v <= NVAR; ++v) {
      // Protection is read from the fingerprint, so a command that lifts it and then changes the
      // values is still caught. A variable that becomes protected during the line is not tested
      // here.
      if (f.directory[static_cast<std::size_t>(v)].length >= 0) continue;
      if (std::string change = variable_change(f, v); !change.empty()) return "protected " + change;
    }
  }
  if (f.secure == 'M') {
    for (int v = 1; v <= NVAR; ++v) {
      const DirectoryEntry& before = f.directory[static_cast<std::size_t>(v)];
      const DirectoryEntry& after = work_area.directory[v];
      // Creating or deleting a variable passes, since one of the lengths is then 0; going from 20
      // to 21 cases does not. No table exempts a command from this rule.
      if (before.length != 0 && after.length != 0 && length_of(before) != length_of(after))
        return "under SECURE MAX " + var_text(v) + " went from " + std::to_string(length_of(before)) +
               " to " + std::to_string(length_of(after)) + " cases";
    }
  }
  // Judged only when the variables shared a length before. An empty work area (0) or one already
  // mixed (-1) is left alone, and so is a line that takes all variables from 20 to 30 cases
  // together or removes them all.
  if (!listed(CHANGES_LENGTHS, word) && common_length(f.directory) > 0 &&
      common_length(current_directory()) < 0)
    return "the variables had one length, now they have" + lengths_text();
  if (!listed(STORES_NON_FINITE, word)) {
    if (std::string store = non_finite_store(f); !store.empty()) return "not finite: " + store;
  }
  return {};
}

void check_work_area_after_command(int status) {
  Fingerprint& f = fingerprint();
  if (!f.taken) return;
  const std::string breach = work_area_breach(status);
  // Cleared after the comparison, which would otherwise find nothing taken and report no breach,
  // and before the early return, so that a fingerprint serves for one check.
  f.taken = false;
  if (breach.empty()) return;
  std::fprintf(stderr, "kav: the work area broken by \"%s\" (%s): %s\n", f.line.c_str(),
               std::string(command_line.help_word.view()).c_str(), breach.c_str());
  // The variable's presence is what counts, whatever its value, even an empty one. With it set the
  // breach is written and the program runs on, so one run can show several.
  if (std::getenv("KAV_WATCH_LOG_ONLY") == nullptr) std::abort();
}

void note_failure_message() {
  ++failure_messages();
}

unsigned long long failure_mark() {
  return failure_messages();
}

// Lowers the count to the mark and never raises it. With mark 5 and two messages since, the count
// falls from 7 back to 5, and the line no longer looks failed on their account.
void go_on_from(unsigned long long mark) {
  // A line begun since the mark (a sub-command) keeps the count it began with.
  const Fingerprint& f = fingerprint();
  // If a line began at count 6 after mark 5 was taken, the count goes back to 6, not 5. At 5, the
  // next failure message would bring it to 6, which is not above the line's own 6, and that
  // failure would go unseen.
  const std::uint64_t floor = f.taken ? std::max<std::uint64_t>(mark, f.failure_messages) : mark;
  failure_messages() = std::min<std::uint64_t>(failure_messages(), floor);
}

#else

void watch_work_area_before_command() {}
void check_work_area_after_command(int) {}
std::string work_area_breach(int) {
  return {};
}
void note_failure_message() {}
// Callers take and hand back marks without a condition of their own; go_on_from ignores the value
// here, so 0 will do.
unsigned long long failure_mark() {
  return 0;
}
void go_on_from(unsigned long long) {}

#endif

}  // namespace kav
