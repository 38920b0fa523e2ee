// cmd_varops: the frame of the variable and case operations (empty-WA test, help, dispatch by
// operation code, common end) with DELETE and KEEP of variables, PACK and the deletion step
// the operations share. The case deletion lives in varops_cases.cpp, COPY to CTRANS in
// varops_copy.cpp and CHECK in check.cpp.
// Reads current_vlist and the option table; writes the variable directory, labels, values and
// $0 (PACK).
#include "workarea/varops.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {

// Shared by the operations here and by delete_cases. prepared_count and the list of prepared cases
// are read only while prepared_list is nonzero, so resetting that one word and result_variable at
// the start of a command is enough.
VaropsState varops_state;

namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int MESSAGES = 8;
constexpr int ITEM_LABEL_NUMBER = 14;

constexpr std::array<std::string_view, 9> DELETE_HELP{
    " Delete variables from the WA",
    "   DELETE vlist [{NO}QUERY] [ZERO] [FORCE]",
    "",
    " Delete cases from the WA",
    "   DELETE CASES[=(cas#1,..)]",
    "   DELETE vlist CASES IF[=|>|<|~] [AND] [FUZZ=f]",
    "",
    " Delete cases belonging to specific groups",
    " DELETE GROUP=(group#,..)",
};
constexpr std::array<std::string_view, 9> KEEP_HELP{
    " Keeps only the variables in <vlist> (delete all others)",
    "   KEEP vlist [{NO}QUERY] [ZERO] [FORCE]",
    "",
    " Keep these cases, delete all others",
    "   KEEP CASES[=(cas#1,..)]",
    "   KEEP vlist CASES IF[=|>|<|~] [AND] [FUZZ=f]",
    "",
    " Keep only these groups",
    " KEEP GROUP=(group#,...)",
};
constexpr std::array<std::string_view, 1> PACK_HELP{" PACK    (packs the whole WA)"};
constexpr std::array<std::string_view, 1> COMBINE_HELP{
    " COMBINE v1,v2[,v3]  (target is v2 or v3 if specified)"};
constexpr std::array<std::string_view, 1> CUTOUT_HELP{
    " CUTOUT [v1,{v2} | CASES] [START=casref] [END=casref]"};
constexpr std::array<std::string_view, 1> CTRANS_HELP{
    " CTRANS v1 CASE=casref [START=casref][END=casrf] | TIE=t#"};
constexpr std::array<std::string_view, 3> COPY_HELP{" COPY v1[,v2]  copies v1 to v2 ", "", " See also MOVE"};
constexpr std::array<std::string_view, 3> MOVE_HELP{" MOVE v1,v2  moves v1 -> v2 (destructive copy)", "",
                                                    " DCOPY is a synonym. See also COPY"};
constexpr std::array<std::string_view, 1> SWAP_HELP{" SWAP v1,v2   :  swaps v1 <-> v2"};
constexpr std::array<std::string_view, 8> CHECK_HELP{
    "  CHECK vlist CODES [VAR=target#]",
    "       vlist VARIANCE [ALL|CASES] [MIN=min_var] [CLEANUP][REPORT]",
    "       vlist NMIN [ALL|CASES] [N=min_n] [MISS=val] [CLEANUP][REPORT]",
    "       v1,v2 DIFFERENCES [SMALL=val] [NOLIST | MAXLIST=ndif]",
    "       LABELS [CORR] [REPORT]",
    "       CASIDS [CORR] [REPORT]",
    "       vlist DATA [CORR] [RANGE{=(low,high)} | NOTEQUAL=val] [REPORT]",
    "       [INCOMPLETE_DOC] [CORR] [REPORT]",
};

bool help_requested() {
  return session_switches.help_request() != 0;
}

// Decides whether DELETE and KEEP work on cases or on variables. IF= by itself does not select the
// case form: the word CASES has to come with it, as the help texts show.
bool case_form_given() {
  return named_value_given(letter_slot('C')) != 0 || keyword_given("CAS", 3) == 1 ||
         named_value_given(letter_slot('G')) != 0;
}

// Asks whether the variable labelled label may go.
bool deletion_confirmed(const Text<8>& label) {
  int answer = 0;
  std::string question = "Ok to delete " + std::string(label.view());
  confirm_dialog(answer, question, 1, " Delete a variable", " Y(es) delete the variable.",
                 " N(o)  leave the variable in the WA.");
  // Any answer other than yes keeps the variable.
  return answer == CONFIRM_YES;
}

// Frees the slot of variable v by clearing its directory entry, summary, label and descriptor. The
// values themselves stay in the matrix unless ZERO was given, since length 0 already makes the
// slot count as absent.
void delete_variable(int v, bool zero) {
  set_var_entry(v, 0, 0, 0, 0);
  set_var_summary(v, 0.0f, 0.0f, 0.0f);
  set_var_label_descriptor(v, "", "");
  if (zero) {
    // Runs to MCAS because the directory entry, and with it the old length, is already cleared.
    for (int c = 1; c <= MCAS; ++c) writable_work_area().x(v, c) = 0.0f;
  }
}

int delete_command() {
  if (help_requested()) return answer_help_request(DELETE_HELP);
  if (varops_state.prepared_list != 0 || case_form_given()) return delete_cases(0);
  // The explicit-list rule guards just the variable form; the case forms have returned above
  // without needing a vlist or FORCE.
  if (explicit_list_rule(">>> Use explicit vlist or FORCE option. Command not done.") != 0) return 1;
  return delete_listed_variables();
}

// KEEP of variables is a deletion of the complement: with variables 1 to 5 in the WA and the list
// 2,4, the list becomes 1,3,5 and goes through the same deletion step as DELETE, with its QUERY,
// ZERO and protection rules. Nothing is deleted until each listed variable has been found to
// exist, so one wrong number stops the whole command.
int keep_command() {
  if (case_form_given()) return delete_cases(1);
  if (explicit_list_rule("Use explicit <vlist> or FORCE option. Command not done.") != 0) return 1;
  // Marks by var#, so a variable listed twice counts once and the order of the list does not
  // matter.
  std::array<bool, NVAR + 1> kept{};
  for (int i = 1; i <= current_vlist.count; ++i) {
    int v = current_vlist.variables[static_cast<std::size_t>(i)];
    int length = 0;
    if (v < 1 || v > NVAR || !var_exists_with_length(v, length)) {
      show_item_line("V#", v, 0, " does not exist.");
      write_message(23, "KEEP not done.");
      return 1;
    }
    kept[static_cast<std::size_t>(v)] = true;
  }
  // The complement, ascending, becomes the current list: the variables to delete.
  int count = 0;
  // This loop overwrites current_vlist while it runs, which works because the variables to keep
  // are already recorded in kept.
  for (int v = wa_limits.first_variable; v <= wa_limits.last_variable && v <= NVAR; ++v) {
    int length = 0;
    if (v >= 1 && !kept[static_cast<std::size_t>(v)] && var_exists_with_length(v, length))
      current_vlist.variables[static_cast<std::size_t>(++count)] = v;
  }
  current_vlist.count = count;
  return delete_listed_variables();
}

// Closes the gaps in the variable numbering while keeping the order: variables 2, 5 and 6 become
// 1, 2 and 3. k counts the variables found so far and is also the slot the next one belongs in.
int pack_command() {
  if (help_requested()) return answer_help_request(PACK_HELP);
  WorkArea& wa = writable_work_area();
  int k = 0;
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (!var_exists_with_length(v, length)) continue;
    ++k;
    // No gap has been met so far, so the variable already stands in its place.
    if (v == k) continue;
    // v > k: the slot k is free or already moved, so nothing still to move is overwritten.
    const std::size_t from = static_cast<std::size_t>(v);
    const std::size_t to = static_cast<std::size_t>(k);
    wa.labels[to] = wa.labels[from];
    wa.descriptors[to] = wa.descriptors[from];
    // The whole directory entry moves, so length, tie, minimum and maximum go with the values and
    // need no new computation.
    wa.directory[k] = wa.directory[v];
    for (int c = 1; c <= length && c <= MCAS; ++c) wa.x(k, c) = wa.x(v, c);
  }
  // The slots above the last packed variable still hold the entries that were moved down. Clearing
  // them keeps those variables from appearing twice; with no variables at all k is 0 and each slot
  // is cleared.
  for (int v = k + 1; v <= NVAR; ++v) {
    wa.labels[static_cast<std::size_t>(v)].clear();
    wa.descriptors[static_cast<std::size_t>(v)].clear();
    set_var_entry(v, 0, 0, 0, 0);
  }
  session_settings.wa_modified = 1;
  wa.result_ints[1] = k;
  if (put_int(OUT, 1, k, 1, "WA packed:") != 0) return 1;
  return varops_common_end();
}

}  // namespace

// The totals are refreshed before the status is shown, so the line reports the WA as the operation
// left it. The result is 0 in each case, which lets callers return it as their own status.
int varops_common_end() {
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

// Both callers ask before they touch anything, so status 1 leaves the WA and the current list as
// they were.
int explicit_list_rule(std::string_view text) {
  if (global_option_flag(FLAG_VLIST_GIVEN) != 0 || keyword_given("FORC", 4) == 1) return 0;
  write_message(5, text);
  return 1;
}

int delete_listed_variables() {
  bool query = keyword_given("QUE", 3) == 1;
  // A nonblank first character in this switch word makes asking the default, and then NOQUERY
  // alone turns it off. With a blank there, the question is put only when QUERY is given.
  if (session_settings.switch_words[8].at(1) != ' ') query = keyword_given("NOQ", 3) != 1;
  const bool zero = keyword_given("ZER", 3) == 1;
  int deleted = 0;
  int missing = 0;
  for (int i = 1; i <= current_vlist.count; ++i) {
    int v = current_vlist.variables[static_cast<std::size_t>(i)];
    // result_variable is 0 when no result was made. The second test lets a 0 in the list go on to
    // be counted as missing instead of being passed over silently.
    if (v == varops_state.result_variable && v != 0) continue;
    if (v < 1 || v > NVAR) {
      ++missing;
      continue;
    }
    int length = 0;
    int type = 0;
    int tie = 0;
    get_var_info(v, length, type, tie);
    // A negative length on a typed variable marks it as protected. It is reported by label and
    // counted neither as deleted nor as missing.
    if (type != 0 && length < 0) {
      if (item_text(-MESSAGES, ITEM_LABEL_NUMBER, v) != 0 ||
          put_text(MESSAGES, " not deleted (protected).") != 0)
        return 1;
      continue;
    }
    // A repeated entry ends here too: with the list 3,3 the first pass deletes variable 3 and the
    // second finds length 0, giving 1 deleted and 1 that did not exist.
    if (length == 0) {
      ++missing;
      continue;
    }
    if (query && !deletion_confirmed(work_area.labels[static_cast<std::size_t>(v)])) continue;
    delete_variable(v, zero);
    ++deleted;
  }
  if (put_int(SCREEN, 1, deleted, -1, "deleted.") != 0) return 1;
  if (missing != 0 && put_int(SCREEN, 1, missing, -1, "did not exist in WA.") != 0) return 1;
  return varops_common_end();
}

int cmd_varops(int operation) {
  // Help is let through on an empty WA, since it needs no data.
  if (session_switches.switches[SW_WA_HAS_DATA] == 0 && !help_requested()) {
    write_message(15, "WA empty - no data.");
    return 1;
  }
  // Reset before the dispatch: a result variable left from an earlier command would be spared by
  // the next deletion, and a leftover prepared list would turn DELETE into a case deletion.
  varops_state.result_variable = 0;
  varops_state.prepared_list = 0;
  // The operations of this switch return directly and never reach the common help switch below, so
  // DELETE, PACK and COMBINE have their help request tested on this path.
  switch (operation) {
    case 1:
      return delete_command();
    case 2:
      return pack_command();
    case 4:
    case 7:
      return varops_standardize_normalize(operation);
    case 6:
      if (help_requested()) return answer_help_request(COMBINE_HELP);
      return varops_combine();
    case 104:
    case 115:
    case 116:
      return varops_addvars_min_max(operation);
    case 105:
      return varops_dichotomize();
    default:
      break;
  }
  // The remaining operations are numbered from 100, so 111 becomes 11 (KEEP) and 123 becomes 23
  // (CHECK).
  const int code = operation - 100;
  // Help is answered before the dispatch because keep_command and the copying operations do not
  // test for it and would carry out the command.
  if (help_requested()) {
    switch (code) {
      case 11:
        return answer_help_request(KEEP_HELP);
      case 13:
        return answer_help_request(CUTOUT_HELP);
      case 14:
        return answer_help_request(CTRANS_HELP);
      case 18:
        return answer_help_request(COPY_HELP);
      case 19:
        return answer_help_request(MOVE_HELP);
      case 23:
        return answer_help_request(CHECK_HELP);
      case 25:
        return answer_help_request(SWAP_HELP);
      default:
        return 1;
    }
  }
  switch (code) {
    case 11:
      return keep_command();
    case 23:
      return varops_check();
    case 18:
    case 19:
      // Takes the full operation number, not the reduced code, because the routine tells MOVE from
      // COPY by 119.
      return varops_copy_move(operation);
    case 25:
      return varops_swap();
    case 13:
    case 14:
      return varops_cutout_ctrans(operation);
    default:
      write_message(1, "Unknown command or option");
      return 1;
  }
}

}  // namespace kav
