// LABEL: the labels and descriptors of WA variables. MATCH applies a label file, EXTRACT turns
// columns of labels or descriptors into a new variable, SET (NEW, DEF) sets them from a quoted
// string or by entry, and ten rename options rename every listed variable by a rule.
// Reads current_vlist, option_table and the WA; writes labels, descriptors, casids (TRANSPOSE),
// a new variable and $0 (EXTRACT), and text_value_table.
#include "workarea/label.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/line_correction.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/text_value_table.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/label_file.h"
#include "workarea/workarea_commands.h"

namespace kav {

namespace {

// Changes labels and descriptors in place or reads them into a new variable. cmd_label picks the
// branch: a label file, extraction, SET, or rename_all, which builds the list of variables,
// chooses one rule and applies it to each of them. New labels set in this code are written by
// rename_variable_label with the doc_check flag, while descriptors are assigned directly. Labels
// are 8 wide and descriptors 48, and the rules count on str() giving the full width with its
// blanks. text_value_table carries the values typed for texts from one extraction to the next.
constexpr std::array<std::string_view, 18> HELP_LINES = {
    " Manipulate labels and descriptors",
    "",
    " LABEL [vlist] <option> [DOCCHECK]",
    " LABEL [v] SET [LABEL | DESCRIPTOR] \"lab des\"",
    " LABEL [vlist] SET [LABEL | DESCRIPTOR] ",
    " LABEL [vlist] EXTRACT [DESCRIPTOR] [Var=#target] [NONNUMERIC]",
    "              POS=(start,end)",
    " LABEL MATCH \"file\" [EXACT]",
    "",
    " <option> : CLEAR | DUPLICATE | INVERT | ROTATE | UPPERCASE",
    "            TRANSPOSE [NODEL] | SIMPLE | INSERT \"c\"| ",
    "            STANDARD [LISTNUM] [\"root\"] [WIDTH=numwid]",
    "            EXCHANGE [Part=n] |",
    "",
    " Use TED LABEL for label and descriptor editing",
    "     CHECK LABELS for checking;",
    "     *READ LABELS to read in label and descriptors",
    "",
};

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int STATUS_BAR = 5;
constexpr int WINDOW = 16;
constexpr int LABEL_WIDTH = 8;
constexpr int DESCRIPTOR_WIDTH = 48;
constexpr int ANSWER_WIDTH = 80;
// The label in columns 1-8 and the descriptor in 9-56 form the one line that ":" opens for
// correction.
constexpr int ENTRY_TEXT_WIDTH = LABEL_WIDTH + DESCRIPTOR_WIDTH;
// One less than a label's width, so a root leaves room for at least one digit.
constexpr int MAX_ROOT = 7;
// The 48 columns of a descriptor hold six parts as wide as a label: part 1 is columns 1-8 and part
// 6 is columns 41-48.
constexpr int DESCRIPTOR_PARTS = 6;
// Marks an answer that was not given. label_value_prompt treats any value this large as missing.
constexpr float NO_VALUE = 1.0e10f;
constexpr int TEXT_SCRATCH_UNIT = 14;

bool word(std::string_view w) {
  return keyword_given(w, static_cast<int>(w.size())) == 1;
}

// A reference into the WA itself. It is used here for reading and comparing labels; a change goes
// through rename_variable_label, which an assignment to this reference would bypass.
Text<8>& label_of(int v) {
  return writable_work_area().labels[static_cast<std::size_t>(v)];
}
Text<48>& descriptor_of(int v) {
  return writable_work_area().descriptors[static_cast<std::size_t>(v)];
}

// The range is tested first, so a number outside 1..NVAR, such as the 0 of an empty list, is
// simply not there and does not reach var_exists_with_length.
bool exists(int v) {
  int length = 0;
  return v >= 1 && v <= NVAR && var_exists_with_length(v, length);
}

// MATCH ----------------------------------------------------------------------------------------

int match() {
  return label_file_read(file_units[TEXT_SCRATCH_UNIT]) != 0 ? 1 : 0;
}

// EXTRACT --------------------------------------------------------------------------------------

int extract() {
  // Takes columns start..end of the label or descriptor of each listed variable and makes one
  // value of them; value k of the new variable belongs to the k-th variable of the list.
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 9) != 0) return 1;
  const bool descriptors = word("DES");
  const int width = descriptors ? DESCRIPTOR_WIDTH : LABEL_WIDTH;
  const bool numeric = !word("NONN");
  int target = 0;
  if (named_value_given(letter_slot('V')) != 0 &&
      check_var_range(target, named_value(letter_slot('V')), "Var#") != 0)
    return 1;
  std::array<float, MAX_LIST_VALUES + 1> pos{};
  int count = 0;
  if (get_value_list(letter_slot('P'), -1, "POS", pos, 2, count) != 0) return 1;
  // Without POS the first column is taken, with one number that single column, and with two the
  // range between them. The second may not be below the first, so the length computed later is at
  // least 1.
  int start = 1;
  int end = 1;
  if (count >= 1 && check_int_range(start, pos[1], 1, width, "Pos.begin") != 0) return 1;
  end = start;
  if (count >= 2 && check_int_range(end, pos[2], start, width, "Pos.end") != 0) return 1;
  const float missing = session_settings.replacement_value;
  std::vector<float> values(static_cast<std::size_t>(current_vlist.count) + 1, 0.0f);
  for (int k = 1; k <= current_vlist.count; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    std::string field = descriptors ? descriptor_of(v).str() : label_of(v).str();
    std::string text =
        field.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1));
    float value = missing;
    // A text that starts like a number is evaluated, and if that fails the value stays missing
    // without a question. Other texts are asked for, as are all texts with NONNUMERIC. With
    // POS=(4,5), the label "AGE45" gives 45.
    if (numeric && starts_number(text[0])) {
      float read = 0.0f;
      if (evaluate_value_item(0, trimmed(text), read) == 0) value = read;
    } else {
      // The three blanks fill even a single character up to the 4 that form the key, so equal
      // texts find the same remembered value.
      value = label_value_prompt(Text<4>(text + "   "), missing);
    }
    values[static_cast<std::size_t>(k)] = value;
  }
  Text<8> label = descriptors ? "descr" : "label";
  Text<48> descriptor =
      descriptors ? "Information extracted from descriptors" : "Information extracted from labels";
  // Position 48 counts from 1 and is the last column. CLEAR looks for an asterisk in this same
  // column.
  descriptor.at(DESCRIPTOR_WIDTH) = '*';
  if (prompt_label_descriptor(descriptor, label) != 0) return 1;
  if (store_result(target, values, current_vlist.count, descriptor.view(), label.view(), 1, 0, 1) != 0)
    return 1;
  // target is read after store_result, because it is still 0 when no VAR= was given.
  work_area.result_ints[1] = target;
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

// SET, NEW, DEF --------------------------------------------------------------------------------

int set_from_string(int doc_check) {
  // Works on one variable, the first of the list or the one given by VAR=. With an empty list and
  // no VAR=, v is 0 and is refused as not existing.
  int v = current_vlist.count > 0 ? current_vlist.variables[1] : 0;
  if (named_value_given(letter_slot('V')) != 0 &&
      check_var_range(v, named_value(letter_slot('V')), "VAR=var#") != 0)
    return 1;
  if (!exists(v)) {
    write_message(23, "Variable does not exist.");
    return 1;
  }
  // Padding to 80 columns makes text[0] and the positions below readable even for an empty string.
  const std::string text = fixed(option_table.quoted_text.view(), ANSWER_WIDTH);
  int position = 1;
  int end = 0;
  // A string that starts with a blank is read from its first word on.
  if (text[0] == ' ') next_token(text, position, end);
  auto rest = [&](int p) { return p >= 1 && p <= ANSWER_WIDTH ? std::string_view(text).substr(p - 1) : ""; };
  if (word("DES")) {
    descriptor_of(v) = rest(position);
  } else {
    const std::string_view from = rest(position);
    // The label is at most 8 bytes, cut between characters, and ends at the first blank or comma.
    // "AGE Age in years" gives the label AGE and the descriptor "Age in years".
    std::string label(from.substr(0, utf8_cut_length(from, LABEL_WIDTH)));
    if (std::size_t b = label.find(' '); b != std::string::npos) label.resize(b);
    if (std::size_t c = label.find(','); c != std::string::npos) label.resize(c);
    rename_variable_label(v, Text<8>(label), doc_check);
    if (!word("LAB")) {
      next_token(text, position, end);
      // Without LABEL the descriptor is replaced too: a string with no second word makes it blank.
      descriptor_of(v) = end != 0 ? std::string_view() : rest(position);
    }
  }
  session_settings.wa_modified = 1;
  reset_command_options();
  return 0;
}

// Asks for the texts of each listed variable in turn. Mode 0 asks for both, 1 for the label and 2
// for the descriptor; label_descriptor_entry reads its prompts and its parsing from this number.
int set_interactive(int doc_check) {
  int mode = 0;
  std::string hint = "Type label and descriptor";
  if (word("LAB")) {
    mode = 1;
    hint = "Type a label";
  } else if (word("DES")) {
    mode = 2;
    hint = "Type a descriptor";
  }
  if (put_text(STATUS_BAR, hint + ", blank to leave unchanged.") != 0) return 1;
  for (int k = 1; k <= current_vlist.count; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    if (!exists(v)) {
      if (put_int(-SCREEN, 1, v, 1, "v#") != 0 || put_text(SCREEN, " does not exist. Skipped.") != 0)
        return 1;
      continue;
    }
    // The entry works on copies, because it can change them and still end as cancelled. They go
    // back into the WA only after it returns 0.
    Text<8> label = label_of(v);
    Text<48> descriptor = descriptor_of(v);
    if (label_descriptor_entry(mode, v, label, descriptor) != 0) {
      refresh_wa_summary();
      return 1;
    }
    descriptor_of(v) = descriptor;
    // An unchanged label is not renamed, so the document check is not run for it.
    if (!(label == label_of(v))) rename_variable_label(v, label, doc_check);
  }
  session_settings.wa_modified = 1;
  show_wa_status();
  reset_command_options();
  return 0;
}

int set(int doc_check) {
  if (option_table.quoted_count > 0) return set_from_string(doc_check);
  if (!is_interactive()) {
    write_message(5, "Specify a \"string\".");
    reset_command_options();
    return 0;
  }
  return set_interactive(doc_check);
}

// Rename options -------------------------------------------------------------------------------

// The variables the rename options work on; 1 when none.
int rename_list(std::vector<int>& list) {
  // With flag 2 set, the variables come from current_vlist, and numbers that do not exist are
  // counted and reported but do not stop the command. Otherwise the list is every variable that
  // passes var_has_type(v, 1), in ascending order.
  if (global_option_flag(2) != 0) {
    int dropped = 0;
    for (int k = 1; k <= current_vlist.count; ++k) {
      int v = current_vlist.variables[static_cast<std::size_t>(k)];
      if (exists(v))
        list.push_back(v);
      else
        ++dropped;
    }
    if (put_int(-OUT, 1, static_cast<std::int64_t>(list.size()), 3, "") != 0) return 1;
    if (dropped != 0) {
      if (put_int(-OUT, 1, dropped, 3, ". [") != 0 || put_text(-OUT, " do not exist (ignored)]") != 0)
        return 1;
    }
    return emit_line(OUT);
  }
  for (int v = 1; v <= NVAR; ++v)
    if (var_has_type(v, 1)) list.push_back(v);
  if (list.empty()) {
    write_message(3, "Variable list is empty. ");
    return 1;
  }
  if (put_int(-OUT, 1, static_cast<std::int64_t>(list.size()), 3, "") != 0) return 1;
  return emit_line(OUT);
}

// Zero-filled number in w digits, or w asterisks when it needs more (a Fortran Iw.w field).
std::string zero_filled(int number, int w) {
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - digits.size(), '0') + digits;
}

// Makes labels from a root and a zero-filled number: root "ITEM" with WIDTH=3 turns variable 12
// into "ITEM012". With LISTNUM the number is the place in the list, counted from 1, instead of the
// variable number.
int standard(const std::vector<int>& list, int doc_check) {
  std::string root = "VAR";
  int w = output_line.formats.int_width[1];
  if (option_table.quoted_count > 0) {
    root = std::string(option_table.quoted_text.view().substr(
        0, utf8_cut_length(option_table.quoted_text.view(), MAX_ROOT)));
    int r = std::min(option_table.quoted_count, MAX_ROOT);
    // Makes the root exactly r bytes long, with blanks for those the string or the character cut
    // did not supply, so r + w is the true length of the label.
    root.resize(static_cast<std::size_t>(r), ' ');
    // The width gives way to the root: a root of 6 leaves at most 2 digits. The default root VAR
    // is not fitted like this, so there the test in the loop decides.
    w = std::min(LABEL_WIDTH - r, w);
  }
  const int r = static_cast<int>(root.size());
  if (named_value_given(letter_slot('W')) != 0 &&
      check_int_range(w, named_value(letter_slot('W')), 1, LABEL_WIDTH - r, "Width=#c") != 0)
    return 1;
  const bool list_numbers = word("LIS");
  for (std::size_t k = 0; k < list.size(); ++k) {
    // r and w do not change in the loop, so this stops before the first rename or not at all.
    if (r + w > LABEL_WIDTH || w < 1) {
      if (put_text(SCREEN, ">>> Cannot create all (some) labels as the") != 0 ||
          put_text(SCREEN, "width is not sufficient to hold the number.") != 0 ||
          put_text(SCREEN, "Shorten the root or increase the width.") != 0)
        return 1;
      write_message(83, "LABEL STAND not completely done.");
      return 1;
    }
    int number = list_numbers ? static_cast<int>(k) + 1 : list[k];
    rename_variable_label(list[k], Text<8>(root + zero_filled(number, w)), doc_check);
  }
  return 0;
}

// The first character of text: one byte, or the whole of a UTF-8 sequence.
std::string_view first_character(std::string_view text) {
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are taken along. Empty text
  // gives an empty view, since substr stops at the end.
  std::size_t n = 1;
  while (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return text.substr(0, n);
}

// Keeps ASCII letters and digits and makes sure that a letter comes first: "B-12 x" becomes
// "B12x", "2nd.try" becomes "V2ndtry" and a label with nothing to keep becomes "V". The cut comes
// after the V is added, so "12345678" ends as "V1234567".
std::string simple_label(std::string_view label) {
  std::string kept;
  for (char c : trimmed(label)) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) kept.push_back(c);
  }
  if (kept.empty() || (kept[0] >= '0' && kept[0] <= '9')) kept = "V" + kept;
  return kept.substr(0, LABEL_WIDTH);
}

enum class Rename {
  none,
  exchange,
  simple,
  standard,
  duplicate,
  invert,
  transpose,
  rotate,
  insert,
  clear,
  upper
};

// The first rename option given, in the order they are tried.
Rename chosen_rename() {
  // The order settles which rule wins when several are given: SIMPLE with STANDARD works as
  // SIMPLE. The other option is ignored without a message.
  if (word("EXC")) return Rename::exchange;
  if (word("SIM")) return Rename::simple;
  if (word("STA")) return Rename::standard;
  if (word("DUP")) return Rename::duplicate;
  if (word("INV")) return Rename::invert;
  if (word("TRA")) return Rename::transpose;
  if (word("ROT")) return Rename::rotate;
  if (word("INS")) return Rename::insert;
  if (word("CLE")) return Rename::clear;
  if (word("UP")) return Rename::upper;
  return Rename::none;
}

// Applies one rename rule to v (part: the descriptor part of EXCHANGE; nodel: TRANSPOSE NODEL).
void apply_rename(Rename rule, int v, int doc_check, int part, bool nodel) {
  // l is a copy of the old label, while d is the stored descriptor itself. Rules that change d do
  // so here, and the new label in next is written once at the end.
  const std::string l = label_of(v).str();
  Text<48>& d = descriptor_of(v);
  std::string next;
  switch (rule) {
    case Rename::exchange: {
      // substr counts from 0 and put from 1, hence a and a + 1. Part 2 gives a = 8, so columns
      // 9-16 become the label and the old label takes their place. They have to be read before put
      // overwrites them.
      const std::size_t a = static_cast<std::size_t>(LABEL_WIDTH * (part - 1));
      next = d.str().substr(a, LABEL_WIDTH);
      d.put(a + 1, l);
      break;
    }
    case Rename::simple:
      next = simple_label(l);
      break;
    case Rename::duplicate:
      // The old label is kept in columns 41-48 and columns 1-8 become the new label. The two
      // ranges do not overlap, so the copy does not alter what is read next.
      d.put(DESCRIPTOR_WIDTH - LABEL_WIDTH + 1, l);
      next = d.str().substr(0, LABEL_WIDTH);
      break;
    case Rename::invert: {
      // The halves change places; a character across the middle goes with the second half.
      const std::size_t half = utf8_cut_length(l, static_cast<std::size_t>(LABEL_WIDTH / 2));
      next = l.substr(half) + l.substr(0, half);
      break;
    }
    case Rename::transpose: {
      // The casid has the same index as the variable: variable v trades texts with case v. With
      // label "AGEYEARS" and casid "C001", the casid becomes "AGEY" and the label "C001", or
      // "C001EARS" with NODEL, which keeps columns 5-8.
      Text<4>& casid = writable_work_area().casids[static_cast<std::size_t>(v)];
      const std::string old = casid.str();
      casid = l;
      next =
          old +
          (nodel ? std::string(whole_characters(l, casid.capacity + 1, static_cast<std::size_t>(LABEL_WIDTH)))
                 : "    ");
      break;
    }
    case Rename::rotate: {
      // Moves the first character to the end, "ABCDEFGH" to "BCDEFGHA". Its length in bytes is
      // looked up so that a UTF-8 character moves whole.
      const std::size_t first = character_length(l, 0);
      next = l.substr(first) + l.substr(0, first);
      break;
    }
    case Rename::insert: {
      // The character goes last into the label's bytes, whole.
      const std::string c(option_table.quoted_count > 0 ? first_character(option_table.quoted_text.view())
                                                        : " ");
      // The label is first brought to the width left beside c, so c lands in the last column:
      // "AGE" with "x" becomes "AGE    x", and "TEMPERAT" becomes "TEMPERAx".
      next =
          fixed(l, static_cast<std::size_t>(LABEL_WIDTH) - std::min<std::size_t>(c.size(), LABEL_WIDTH)) + c;
      break;
    }
    case Rename::clear:
      // Blanks columns 46-48, and only where column 48 holds an asterisk. The label does not
      // change, so this case returns before the rename below.
      if (d.at(DESCRIPTOR_WIDTH) == '*') d.put(DESCRIPTOR_WIDTH - 2, "   ");
      session_settings.wa_modified = 1;
      return;
    case Rename::upper:
      next = upper_copy(l);
      break;
    default:
      return;
  }
  rename_variable_label(v, Text<8>(next), doc_check);
}

int rename_all(int doc_check) {
  std::vector<int> list;
  if (rename_list(list) != 0) return 1;
  const Rename rule = chosen_rename();
  if (rule == Rename::none) {
    write_message(5, "LABEL requires an option.");
    return 1;
  }
  // STANDARD needs the place of a variable in the list, which apply_rename does not get, so it has
  // a loop of its own.
  if (rule == Rename::standard) return standard(list, doc_check);
  int part = 0;
  // EXCHANGE uses the last part, columns 41-48, unless Part= says otherwise. The other rules
  // ignore part, so it may stay 0 for them.
  if (rule == Rename::exchange && get_int_option(letter_slot('P'), OPTION_DEFAULT, 1, DESCRIPTOR_PARTS, 1,
                                                 DESCRIPTOR_PARTS, "Part=", part) != 0)
    return 1;
  const bool nodel = rule == Rename::transpose && word("NOD");
  for (int v : list) apply_rename(rule, v, doc_check, part, nodel);
  session_settings.wa_modified = 1;
  return 0;
}

}  // namespace

// Shows the current texts and takes a replacement. A blank answer returns 0 with label and
// descriptor as they stand, "?" explains and asks again, and ":" opens the texts for correction.
// On 1 the two references may already hold a corrected text, so callers should pass copies.
int label_descriptor_entry(int mode, int v, Text<8>& label, Text<48>& descriptor) {
  for (;;) {
    std::string prompt;
    if (mode == 1) {
      if (put_int(-SCREEN, 1, v, 1, "*V#") != 0 || put_text(-SCREEN, " " + label.shown() + " : ") != 0)
        return 1;
      int old_column = 0;
      // The variable number and label were put on the open screen line; they are taken back from
      // it as text, to serve as the prompt itself.
      take_line_text(prompt, ANSWER_WIDTH, old_column, 1);
      prompt = std::string(trimmed(prompt)) + " ";
    } else {
      if (put_int(-SCREEN, 1, v, 1, " V#") != 0 ||
          put_text(SCREEN, " " + label.shown() + " " + std::string(descriptor.trimmed())) != 0)
        return 1;
      prompt = mode == 0 ? "*New label & descriptor:" : "*New descriptor:";
    }
    std::string answer;
    if (prompt_input(prompt, answer, ANSWER_WIDTH) != 0) return 1;
    answer = fixed(answer, ANSWER_WIDTH);
    if (trimmed_length(answer) == 0) return 0;
    if (answer[0] == '?') {
      const char* what = mode == 1 ? "label." : mode == 2 ? "descriptor." : "label and descriptor.";
      put_text(WINDOW, std::string("Enter a replacement for the current ") + what);
      if (mode == 1) {
        put_text(WINDOW, "Note: Do not use spaces in labels. Labels are up to 8 characters.");
      } else if (mode == 2) {
        put_text(WINDOW, " Descriptors are up to 48 characters.");
      } else {
        put_text(WINDOW, "The first word you type will be stored as label (if shorter than 8 characters),");
        put_text(WINDOW, "the remainder as descriptor (48 characters).");
      }
      put_text(WINDOW, "Enter an empty line if you wish to keep the old text.");
      continue;
    }
    bool again = false;
    if (answer[0] == ':') {
      // The label takes columns 1-8 (characters) and the descriptor follows, as the line shows.
      std::string text = label.shown() + descriptor.str();
      std::string work;
      if (line_correction_edit(text, work, std::max<std::size_t>(text.size(), ENTRY_TEXT_WIDTH),
                               ANSWER_WIDTH) != 0)
        return 1;
      // The corrected text holds the label in columns 1-8: in descriptor mode only columns 9-56
      // are the descriptor.
      answer = fixed(mode == 2 ? column_range(text, LABEL_WIDTH + 1, text.size()) : std::string_view(text),
                     ANSWER_WIDTH);
      // A corrected text is parsed like a typed one, then shown again by another round. A blank
      // answer there accepts it.
      again = true;
    }
    if (mode == 2) {
      descriptor = justify_text(3, answer, DESCRIPTOR_WIDTH);
    } else {
      // s is the column of the first word and t that of the next. The bound on s matters after a
      // correction that leaves the line blank.
      int s = 1;
      while (s <= ANSWER_WIDTH && answer[static_cast<std::size_t>(s - 1)] == ' ') ++s;
      int t = s;
      int end = 0;
      next_token(answer, t, end);
      // No second word was found, so the first part runs to the end of the line. In mode 0 a
      // single word therefore leaves the descriptor blank.
      if (end != 0 && t <= s) t = ANSWER_WIDTH + 1;
      // The first word, cut before a character its 8 bytes cannot hold; the rest of a longer
      // word begins the descriptor.
      const std::string_view word =
          std::string_view(answer).substr(static_cast<std::size_t>(s - 1), static_cast<std::size_t>(t - s));
      const std::size_t kept = utf8_cut_length(word, LABEL_WIDTH);
      label = word.substr(0, kept);
      // word includes the blanks up to the next word, so "AGE Age in years" keeps 4 bytes and the
      // descriptor starts at "Age". From "TEMPERATURE in C" the label takes "TEMPERAT" and the
      // descriptor "URE in C".
      if (mode == 0) descriptor = std::string_view(answer).substr(static_cast<std::size_t>(s - 1) + kept);
    }
    if (!again) return 0;
  }
}

float label_value_prompt(const Text<4>& text, float missing) {
  // A text answered before gets its value without a question. The table is shared state that
  // outlives this call, so the answer also serves later extractions while it stays there.
  TextValueTable& t = text_value_table;
  for (int i = 1; i <= t.count; ++i)
    if (t.texts[static_cast<std::size_t>(i)].view() == text.view())
      return t.values[static_cast<std::size_t>(i)];
  const std::string prompt =
      "Enter value for " + text.str() + (t.count < TEXT_VALUE_ENTRIES ? " (remembered)" : " (stack full)");
  float value = NO_VALUE;
  // A prompt that fails or is cancelled gives the missing value: the command goes on.
  const auto mark = failure_mark();
  const int asked = get_real_option(0, OPTION_REQUIRED, 0, NO_VALUE, 0.0f, 0.0f, prompt, value);
  go_on_from(mark);
  // A missing answer is not put in the table, so the same text is asked for again the next time it
  // turns up.
  if (asked != 0 || value >= NO_VALUE) {
    (void)put_text(SCREEN, ">>> Missing value assigned for " + text.shown());
    return missing;
  }
  // With the table full, the value is still returned but not remembered, as the prompt has
  // announced.
  if (t.count < TEXT_VALUE_ENTRIES) {
    ++t.count;
    t.texts[static_cast<std::size_t>(t.count)] = text;
    t.values[static_cast<std::size_t>(t.count)] = value;
  }
  return value;
}

int cmd_label() {
  // Help is answered before the test for data, so it works with an empty WA; every other branch,
  // MATCH included, needs data.
  if (session_switches.help_request() != 0) return answer_help_request(HELP_LINES);
  if (session_switches.switches[SW_WA_HAS_DATA] == 0) {
    write_message(1, "No data - WA empty.");
    return 1;
  }
  if (word("MAT")) return match();
  if (word("EXT")) return extract();
  // Every rename, SET's included, goes through rename_variable_label so that no document is
  // orphaned.
  const int doc_check = session_settings.switch_words[8].at(1) != ' ' || word("DOC") ? 1 : 0;
  // SET, NEW and DEF take the same path and are tested before the rename rules, so a rule given
  // along with them is not applied.
  if (word("SET") || word("NEW") || word("DEF")) return set(doc_check);
  return rename_all(doc_check);
}

}  // namespace kav
