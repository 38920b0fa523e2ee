// The play mode of CODE: play commands that change the cutpoints, the group ids and the
// destination, with a fresh report after each change, until S, an empty line or Q.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/scratch.h"
#include "records/work_area.h"
#include "workarea/code.h"

namespace kav {

namespace {

constexpr int SCREEN = 2;
constexpr int STATUS_BAR = 5;

constexpr std::array<std::string_view, 20> PLAY_HELP{
    " CODE play mode commands:",
    " NBINS=ni      Create <ni> bins using approx. fractiles",
    " EXACT [N=ni]  Create <ni> bins using exact fractiles",
    " INTER [N=ni]  Create <ni> bins using intervals of equal width",
    " GAP [N=ni]    Create <ni> bins using gapping method",
    " CUT=(v,v1..)  Create bins using specifed cutpoints",
    " READ          Same, but read from keyboard",
    "",
    " FROM=var#     Same, but get from var#",
    "",
    " H or ?        This information",
    " Q             Leave play mode without saving results",
    " S or <return> Leave and save current codification",
    " LImit         Show current limits (cutpoints)",
    " L=num [DEL]   Edit limit <num>",
    " ADD=val       Add a new cutpoint",
    " RENUM [s=i]   Renumber group ids starting with <i>",
    " RES [<o>]     Change/display result destination:",
    "               <o> NOCOPY | GVAR | REPLACE | VAR{=var#}",
    " GROUP=id      show group (bin) members",
};

// kAgain asks for the next play line. The other three end the loop in code_play: kStore saves the
// codes, kQuit ends with nothing stored and the status of its closing message, and kStop ends with
// nothing stored and status 1.
enum class Step { kAgain, kStore, kQuit, kStop };

// Used after a change to the cutpoints, where each value has to be put into a bin afresh. NOR on
// the play line turns the full report off and leaves only the lines on empty and small bins.
int recode_and_report(CodeState& s) {
  recode(s);
  return code_report(s, keyword_given("NOR", 3) != 1);
}

// Bins count from 1, so 0 is free to mean that no bin carries the id. The number of bins is one
// more than cut_count(), which also holds for exact fractiles, where cuts is not used. If an id
// occurs twice, the lowest bin wins.
int bin_of_id(const CodeState& s, int id) {
  const int nb = s.cut_count() + 1;
  for (int k = 1; k <= nb; ++k)
    if (s.gid[static_cast<std::size_t>(k)] == id && s.count[static_cast<std::size_t>(k)] >= 0) return k;
  return 0;
}

int show_group(const CodeState& s) {
  const int id = truncate_to_int(named_value(letter_slot('G')));
  if (put_int(s.channel, 1, id, 1, "Member of category #") != 0) return 1;
  bool any = false;
  // Membership goes by code and not by bin, so after a join the values of both old groups are
  // listed under the id that was kept.
  for (int i = 1; i <= s.n; ++i) {
    if (s.code[static_cast<std::size_t>(i)] != id) continue;
    any = true;
    // Value i belongs to the i-th selected case, so its name is reached through selected_cases and
    // not with i itself. Each name is cut or padded to 4 characters to keep the columns even.
    std::string casid(
        work_area.casids[static_cast<std::size_t>(case_selection.selected_cases[static_cast<std::size_t>(i)])]
            .view());
    casid.resize(4, ' ');
    if (put_text(-s.channel, casid + " ") != 0) return 1;
  }
  return put_text(s.channel, any ? "" : "<none>");
}

int show_destination(const CodeState& s) {
  if (s.dest == 0) return put_text(SCREEN, "Result copied into free location in WA");
  if (s.dest == -1) return put_text(SCREEN, "Result copied into <nowhere>.");
  if (s.dest == -2) return put_text(SCREEN, "Result copied into GVAR.");
  return put_int(SCREEN, 1, s.dest, 1, "Result copied into variable #");
}

int drop_group(CodeState& s) {
  int g = 0;
  // A refused option returns 0, which the play loop takes as "ask again", so a mistyped group
  // number does not end the command.
  if (get_int_option(letter_slot('D'), OPTION_REQUIRED, 4, 0, 1, MCAS, "Drop=g#", g) != 0) return 0;
  const int k = bin_of_id(s, g);
  if (k == 0) return put_int(s.channel, 1, g, 1, "Not found. Group #");
  // The bin keeps its place between its cutpoints and is only emptied, so later bins do not move.
  // Its values get code 0 and its id becomes 0, the mark of a dropped bin.
  s.count[static_cast<std::size_t>(k)] = 0;
  s.gid[static_cast<std::size_t>(k)] = 0;
  for (int i = 1; i <= s.n; ++i)
    if (s.code[static_cast<std::size_t>(i)] == g) s.code[static_cast<std::size_t>(i)] = 0;
  return code_report(s, keyword_given("NOR", 3) != 1);
}

int join_groups(CodeState& s) {
  std::array<float, 9> values{};
  int count = 0;
  if (get_value_list(letter_slot('J'), 2, "Join=(old.g#,new.g#)", values, 2, count) != 0) return 0;
  // The list is filled from index 1: J=(3,1) gives old id 3 and new id 1.
  const int old_id = truncate_to_int(values[1]);
  const int new_id = truncate_to_int(values[2]);
  const int old_bin = bin_of_id(s, old_id);
  if (old_bin == 0) return put_int(s.channel, 1, old_id, 1, "Not found. Old group #");
  const int new_bin = bin_of_id(s, new_id);
  if (new_bin == 0) return put_int(s.channel, 1, new_id, 1, "Not found. New group #");
  // Joining a group to itself must end here. With a count of 5, the steps below would double it to
  // 10, then set it to 0 and wipe the id of the only bin involved.
  if (old_bin == new_bin) return code_report(s, keyword_given("NOR", 3) != 1);
  for (int i = 1; i <= s.n; ++i) {
    if (s.code[static_cast<std::size_t>(i)] == old_id) s.code[static_cast<std::size_t>(i)] = new_id;
    if (s.bin[static_cast<std::size_t>(i)] == old_bin) s.bin[static_cast<std::size_t>(i)] = new_bin;
  }
  // The old bin's count has to be added before it is cleared. With counts 4, 7, 6 and J=(3,1), bin
  // 1 ends with 10 and bin 3 with 0 and id 0. The cutpoints stay as they were.
  s.count[static_cast<std::size_t>(new_bin)] += s.count[static_cast<std::size_t>(old_bin)];
  s.count[static_cast<std::size_t>(old_bin)] = 0;
  s.gid[static_cast<std::size_t>(old_bin)] = 0;
  return code_report(s, keyword_given("NOR", 3) != 1);
}

int show_limits(const CodeState& s) {
  if (s.exact) {
    if (put_text(SCREEN, "EXACT fractiles. No CUTpoints") != 0) return 1;
  } else {
    for (std::size_t k = 0; k < s.cuts.size(); ++k)
      if (put_int(-SCREEN, 1, static_cast<int>(k) + 1, 1, " Cutpoint ") != 0 ||
          put_real(SCREEN, 1, s.cuts[k], 1, " = ") != 0)
        return 1;
  }
  // This is shared scratch space, so whatever work2 held before is overwritten. Values start at
  // index 1, hence the extra element and the &all[1] below.
  std::array<float, MCAS + 1>& all = scratch_vectors.work2;
  int count = 0;
  if (copy_var_values(s.v, all, count) != 0) return 1;
  float lo = 0.0f;
  float hi = 0.0f;
  vector_min_max(&all[1], count, lo, hi);
  if (put_real(-SCREEN, 1, lo, 1, "Full range ") != 0 || put_real(SCREEN, 1, hi, 1, " - ") != 0) return 1;
  // The range of the coded values is shown only when the selection leaves out some cases;
  // otherwise it would cover the same cases as the full range.
  if (s.n < s.length &&
      (put_real(-SCREEN, 1, s.xmin, 1, "Data range ") != 0 || put_real(SCREEN, 1, s.xmax, 1, " - ") != 0))
    return 1;
  return 0;
}

// num counts from 1 while cuts starts at 0. Removing a cutpoint merges two bins and shifts the
// later ones down, so the ids no longer fit their bins and are set back to k; ids changed by
// RENUM, a join or a drop are lost.
void delete_cut(CodeState& s, int num) {
  s.cuts.erase(s.cuts.begin() + (num - 1));
  s.reset_ids();
}

// L=num [DEL]: Step::kStop when an option was refused or the prompt cancelled.
Step edit_limit(CodeState& s) {
  if (s.exact)
    return put_text(SCREEN, "No CUTpoints with EXACT fractiles.") != 0 ? Step::kStop : Step::kAgain;
  const int ncut = static_cast<int>(s.cuts.size());
  int num = 0;
  // The upper bound is kept at 1 or more so that the range stays valid when there are no
  // cutpoints; that case is then caught by the ncut test before cuts is indexed.
  if (get_int_option(letter_slot('L'), OPTION_REQUIRED, 1, 0, 1, std::max(ncut, 1), "Limit=", num) != 0 ||
      ncut == 0)
    return Step::kStop;
  if (put_int(-SCREEN, 1, num, 1, " Cutpoint ") != 0 ||
      put_real(SCREEN, 1, s.cuts[static_cast<std::size_t>(num - 1)], 1, " = ") != 0)
    return Step::kStop;
  const bool del = keyword_given("DEL", 3) == 1;
  for (;;) {
    // With DEL on the line the prompt is skipped and this preset answer leads straight to the
    // deletion. Otherwise the loop comes round again only after the help text.
    std::string answer = "D";
    if (!del && prompt_input("*Enter replacement or D: ", answer, LINE_LENGTH) != 0) return Step::kStop;
    const char first =
        answer.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    if (first == 'D') {
      // The last cutpoint cannot be deleted, so at least two bins remain.
      if (s.cuts.size() == 1)
        return put_text(SCREEN, "Only one cutpoint left") != 0 ? Step::kStop : Step::kAgain;
      delete_cut(s, num);
      return recode_and_report(s) != 0 ? Step::kStop : Step::kAgain;
    }
    if (first == '?' || first == 'H') {
      if (put_text(SCREEN, "D deletes the current cutpoint") != 0 ||
          put_text(SCREEN, "type a number to replace cutpoint") != 0)
        return Step::kStop;
      continue;
    }
    // Q or an empty answer leaves the cutpoint as it is and returns to the play prompt without a
    // new report.
    if (first == 'Q' || trimmed_copy(answer).empty()) return Step::kAgain;
    if (!starts_number(answer[0])) {
      write_message(5, "Bad Limit= option. Try ?.");
      return recode_and_report(s) != 0 ? Step::kStop : Step::kAgain;
    }
    float value = 0.0f;
    if (evaluate_value_list(answer, value, 0, 0, 0) != 0) return Step::kStop;
    float checked = 0.0f;
    if (check_real_range(checked, value, s.xmin, s.xmax, "Cutpoint") != 0) return Step::kStop;
    s.cuts[static_cast<std::size_t>(num - 1)] = checked;
    // The cutpoints must stay ascending, so a replacement may change its number: with 10, 20, 30,
    // replacing limit 1 by 25 gives 20, 25, 30. The number of bins is unchanged, so gid is left
    // alone.
    sort_values(s.cuts.data(), static_cast<int>(s.cuts.size()));
    return recode_and_report(s) != 0 ? Step::kStop : Step::kAgain;
  }
}

Step add_cut(CodeState& s) {
  float value = 0.0f;
  if (get_real_option(letter_slot('A'), OPTION_REQUIRED, 1, 0.0f, s.xmin, s.xmax, "Add=Cut", value) != 0)
    return Step::kStop;
  // Exact fractiles have no cutpoints to add to, so the first ADD gives them up and starts a list
  // with this single value, which makes two bins.
  if (s.exact) {
    s.exact = false;
    s.cuts.clear();
  }
  s.cuts.push_back(value);
  sort_values(s.cuts.data(), static_cast<int>(s.cuts.size()));
  const int nb = static_cast<int>(s.cuts.size()) + 1;
  // gid is used from index 1, so it needs nb + 1 elements. Existing ids stay with their bin
  // numbers and the last bin gets its own number: adding 15 to cutpoints 10 and 20 makes four
  // bins, and bin 4 gets id 4.
  s.gid.resize(static_cast<std::size_t>(nb) + 1, 0);
  s.gid[static_cast<std::size_t>(nb)] = nb;
  return recode_and_report(s) != 0 ? Step::kStop : Step::kAgain;
}

int renumber(CodeState& s) {
  const int slot = letter_slot('S');
  // Numbering starts at 1 without S=, and a minus sign is ignored, so S=-5 starts at 5.
  int id = named_value_given(slot) != 0 ? std::abs(truncate_to_int(named_value(slot))) : 1;
  const int nb = s.cut_count() + 1;
  // The values keep their bins' new ids, joined ones included: old id -> new id.
  std::map<int, int> renamed;
  for (int k = 1; k <= nb; ++k) {
    // Bins without values use up no number. With ids 1, 0, 3, counts 4, 0, 6 and S=10, bin 1
    // becomes 10 and bin 3 becomes 11.
    if (s.count[static_cast<std::size_t>(k)] <= 0) continue;
    renamed[s.gid[static_cast<std::size_t>(k)]] = id;
    s.gid[static_cast<std::size_t>(k)] = id++;
  }
  for (int i = 1; i <= s.n; ++i) {
    // Each value is looked up once by its old id, so new ids that equal old ones cannot chain:
    // with 1 -> 2 and 2 -> 3, a value coded 1 ends as 2 and not 3. Code 0 stays 0.
    const auto it = renamed.find(s.code[static_cast<std::size_t>(i)]);
    if (it != renamed.end() && s.code[static_cast<std::size_t>(i)] != 0)
      s.code[static_cast<std::size_t>(i)] = it->second;
  }
  return code_report(s, keyword_given("NOR", 3) != 1);
}

Step play_command(CodeState& s) {
  auto done = [](int status) { return status != 0 ? Step::kStop : Step::kAgain; };
  // The method commands are tested first and share one path, since N= may stand alone or go with
  // EXACT, INTER or GAP. A refused method leads back to the prompt without a recode.
  if (keyword_given("REA", 3) == 1 || keyword_given("INT", 3) == 1 ||
      named_value_given(letter_slot('C')) != 0 || option_table_list_is('C') ||
      named_value_given(letter_slot('N')) != 0 || keyword_given("GAP", 3) == 1 ||
      keyword_given("EXA", 3) == 1) {
    if (choose_method(s, true) != 0) return Step::kAgain;
    return done(recode_and_report(s));
  }
  if (named_value_given(letter_slot('G')) != 0) return done(show_group(s));
  if (keyword_given("RES", 3) == 1) {
    if (read_destination(s.dest, true) != 0) return Step::kAgain;
    return done(show_destination(s));
  }
  if (named_value_given(letter_slot('D')) != 0) return done(drop_group(s));
  if (named_value_given(letter_slot('J')) != 0 || option_table_list_is('J')) return done(join_groups(s));
  if (keyword_given("LI", 2) == 1) return done(show_limits(s));
  if (named_value_given(letter_slot('L')) != 0) return edit_limit(s);
  if (named_value_given(letter_slot('A')) != 0) return add_cut(s);
  if (keyword_given("REN", 3) == 1) return done(renumber(s));
  return done(put_text(SCREEN, "Incorrect command. ? for help."));
}

Step one_play_line(CodeState& s) {
  std::string answer;
  // Each answer is a command of its own, also one the prompt refuses or the end of the input.
  begin_sub_command();
  if (prompt_input("**code ?:", answer, LINE_LENGTH) != 0) {
    // A cancel signal asks again; the end of the input ends the command.
    const std::string cancel = get_cancel_signal();
    return !cancel.empty() && answer.rfind(cancel, 0) == 0 ? Step::kAgain : Step::kStop;
  }
  const std::string line = trimmed_copy(answer);
  const std::size_t start = line.find_first_not_of(' ');
  // An empty line stores the codes, just like S.
  if (start == std::string::npos) return Step::kStore;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(line[start])));
  // Only the first letter counts here, and the test comes before parsing, so a play command that
  // begins with S, Q, H or ? would never reach play_command.
  if (first == 'S') return Step::kStore;
  if (first == 'Q') return Step::kQuit;
  if (first == '?' || first == 'H') return write_help_lines(PLAY_HELP) != 0 ? Step::kStop : Step::kAgain;
  // The option queries work on the current command line, so the play line takes its place and the
  // options of the line before are cleared before it is parsed.
  command_line.text = line;
  reset_command_options();
  int position = 1;
  int end = 0;
  if (parse_command_tail(position, end) != 0) return Step::kAgain;
  return play_command(s);
}

}  // namespace

int code_play(CodeState& s, int& status) {
  // Play lines overwrite command_line.text, so the text of the CODE command is kept here and put
  // back after the loop, however the loop ended. The options are cleared as well, so those of the
  // last play line do not linger.
  const Text<80> saved = command_line.text;
  std::string bar = "Coding variable (" + std::to_string(s.v) + ") " +
                    trimmed_copy(work_area.labels[static_cast<std::size_t>(s.v)].view()) +
                    " Type ? for instructions";
  put_text(STATUS_BAR, bar);
  Step step = Step::kAgain;
  while (step == Step::kAgain) step = one_play_line(s);
  command_line.text = saved;
  reset_command_options();
  // status is left untouched on this path; the caller may read it only when the result is not 0.
  if (step == Step::kStore) return 0;
  if (step == Step::kQuit) {
    status = put_text(SCREEN, "Quit, no result stored.");
    return 1;
  }
  status = 1;
  return 1;
}

}  // namespace kav
