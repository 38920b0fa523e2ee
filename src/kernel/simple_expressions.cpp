// Evaluation of simple expressions, letter and result variables and named $-references, with the
// correction loop that lets the user retype a wrong item.
#include "kernel/simple_expressions.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/pending_command.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "records/case_selection.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 3> CORRECTION_HELP{
    " An item in a value list is incorrect. The reason is given.",
    " Enter a correct value/item. You need not reenter the whole",
    " line, only the item in error",
};

// Looked up at each call rather than kept, and shared by evaluate_operand and
// letter_variable_value, so that both recognise the same character as the start of a $-reference.
char substitution_char() {
  return special_characters.chars.at(7);
}

// True when the operand built so far is a number's mantissa followed by its exponent letter, as
// in 1.5E: a sign that comes next belongs to the exponent and is not an operator.
bool awaits_exponent_sign(std::string_view operand) {
  // A lone E or D is a letter variable and no exponent: in E+1 the plus stays an operator, while
  // in 1E+1 it belongs to the number.
  if (operand.size() < 2) return false;
  char letter = operand.back();
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return false;
  std::string_view mantissa = operand.substr(0, operand.size() - 1);
  if (mantissa.front() == '-') mantissa.remove_prefix(1);
  bool digit = false;
  bool point = false;
  for (char c : mantissa) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // At least one digit is required, so .E followed by a sign does not count as a number.
  return digit;
}

// Evaluates one operand of an expression: a named $-reference or an item.
int evaluate_operand(std::string_view operand, int casid_mode, float& value) {
  // A $ before something that starts a number, as in $3, is no named reference: it goes on to
  // evaluate_value_item, which reads the numbered results through letter_variable_value.
  if (operand.size() >= 1 && operand[0] == substitution_char() &&
      (operand.size() < 2 || !starts_number(operand[1]))) {
    return evaluate_dollar_reference(value, operand.substr(1));
  }
  return evaluate_value_item(casid_mode, operand, value);
}

// One pass over the expression text; 0 with value, 1 after a message.
int evaluate_once(std::string_view text, float& value, int empty_rule, int range_check, int casid_mode) {
  // The text is cut to EXPRESSION_LENGTH before the blanks are dropped, so blanks count towards
  // that limit.
  std::string work;
  for (char c : text.substr(0, std::min<std::size_t>(text.size(), EXPRESSION_LENGTH))) {
    if (c != ' ') work += c;
  }
  if (work.empty()) {
    // What an empty expression gives: rule 1 leaves value as the caller set it, rules 2 to 4 take
    // a setting, and any other rule makes it an error. These values return at once and do not pass
    // the range check below.
    switch (empty_rule) {
      case 1:
        return 0;
      case 2:
        value = session_settings.crange_low;
        return 0;
      case 3:
        value = session_settings.crange_high;
        return 0;
      case 4:
        value = session_settings.replacement_value;
        return 0;
      default:
        write_message(4, "s-expression missing");
        return 1;
    }
  }
  float left = 0.0f;
  float right = 0.0f;
  int op = 0;
  // A quoted casid is taken whole, so that a sign inside it, as in 'A-1', does not split it into
  // two operands.
  if (work[0] == '\'') {
    if (evaluate_operand(work, casid_mode, right) != 0) return 1;
  } else {
    std::string operand;
    for (char c : work) {
      if (static_cast<int>(operand.size()) + 1 > OPERAND_LENGTH) {
        write_message(53, "Too many digits in number");
        return 1;
      }
      int k = operator_index(c);
      if ((c == '+' || c == '-') && awaits_exponent_sign(operand)) k = 0;
      // An operator splits the text only after an operand has begun; otherwise it becomes the
      // operand's first character. In 2*-3 the star closes the operand 2, the minus then finds an
      // empty operand and starts -3, and the result is -6.
      if (k != 0 && !operand.empty()) {
        // Only one operator is allowed: 1+2+3 stops at the second plus.
        if (op != 0) {
          write_message(4, "s-expression too complex.");
          return 1;
        }
        // The left operand is evaluated before the right one, and this order shows when a letter
        // is a counter, which moves on at each use: with A at 5 and step 1, A-A is 5 - 6 = -1.
        if (evaluate_operand(operand, casid_mode, left) != 0) return 1;
        op = k;
        operand.clear();
        continue;
      }
      operand += c;
    }
    // After a trailing operator, as in 5+, the operand is empty here and evaluate_value_item
    // refuses it with its own message.
    if (evaluate_operand(operand, casid_mode, right) != 0) return 1;
  }
  // Without an operator op is still 0 and the single operand, held in right, is the result.
  float result = right;
  switch (op) {
    case 1:
      result = left + right;
      break;
    case 2:
      result = left - right;
      break;
    case 3:
      result = left * right;
      break;
    case 4:
    case 5:
      if (right == 0.0f) {
        write_message(83, "Zero divide");
        return 1;
      }
      // The percent sign gives left as a percentage of right: 3%4 is 3 * 0.25 * 100 = 75.
      // Multiplying by the reciprocal rounds twice, so the last digit can differ from that of a
      // direct division.
      result = left * (1.0f / right);
      if (op == 5) result = result * 100.0f;
      break;
    default:
      break;
  }
  // Both limits belong to the range. The test is a negated inclusion, so a result that is not a
  // number counts as outside too.
  if (range_check == 1 && session_settings.crange_on != 0 &&
      !(session_settings.crange_low <= result && result <= session_settings.crange_high)) {
    // Each part of the line is written only while the part before it was not interrupted; the
    // status is 1 either way.
    if (put_text(-2, work) == 0 && put_real(-2, 1, session_settings.crange_low, 1, " should be in ") == 0) {
      put_real(2, 1, session_settings.crange_high, 1, " - ");
    }
    return 1;
  }
  // value is set only here and by the empty rules, so a failed pass leaves the caller's value
  // alone.
  value = result;
  return 0;
}

// Reads the argument of a $-reference that names a variable (or, for VLS, a list position).
int reference_argument(std::string_view argument, float& value) {
  if (argument.empty()) return 1;
  // A single character is taken as an item and not as a label: $MIN.A reads the var# from letter
  // variable A, whereas $MIN.'A' looks for the variable labelled A.
  if (starts_number(argument[0]) || argument.size() == 1) return evaluate_value_item(0, argument, value);
  int v = 0;
  if (find_var_by_quoted_label(v, argument, 0) != 0) return 1;
  value = static_cast<float>(v);
  return 0;
}

int distinct_gvar_groups() {
  std::set<int> groups;
  // The stored length is held to 0..MCAS, so the loop stays inside gvar_groups whatever the record
  // says.
  int n = std::min(std::max(work_area.gvar_length, 0), MCAS);
  for (int c = 1; c <= n; ++c) {
    int g = work_area.gvar_groups[static_cast<std::size_t>(c)];
    // Only group numbers 1 to 100 count: the groups 2, 5, 2, 0, 101 give 2.
    if (g >= 1 && g <= 100) groups.insert(g);
  }
  return static_cast<int>(groups.size());
}

}  // namespace

// The numbers returned are the cases of the switch in evaluate_once, so the two must change
// together; 0 means that c is no operator.
int operator_index(char c) {
  switch (c) {
    case '+':
      return 1;
    case '-':
      return 2;
    case '*':
      return 3;
    case '/':
      return 4;
    case '%':
      return 5;
    default:
      return 0;
  }
}

// Gives the position of c in the alphabet counted from 1, so C gives 3. On failure the message is
// written and n keeps its value.
int letter_index(char c, int& n) {
  std::string_view alphabet = character_tables.upper_alphabet.view();
  std::size_t p = alphabet.find(c);
  // A blank is refused even if the alphabet's text should contain one.
  if (c != ' ' && p != std::string_view::npos) {
    n = static_cast<int>(p) + 1;
    return 0;
  }
  write_message(7, std::string("Found ") + c + " instead of letter A..Z.");
  return 1;
}

int letter_index(std::string_view text, std::size_t i, int& n, bool upper) {
  // A position past the end of the text reads as a blank, which letter_index then refuses with its
  // message.
  char c = i < text.size() ? text[i] : ' ';
  if (upper) c = upper_char(c);
  // A byte from 0x80 on is part of a longer UTF-8 character; the message below shows that
  // character whole instead of one broken byte. The cast matters because char may be signed, and
  // such a byte would then be negative and pass the test.
  if (static_cast<unsigned char>(c) < 0x80) return letter_index(c, n);
  write_message(7, "Found " + std::string(character_holding(text, i)) + " instead of letter A..Z.");
  return 1;
}

namespace {

constexpr float SEQUENCE_KIND = 1000.0f;  // a counter; 1000 + v runs over variable v

// LET letter = v VAR [Start=s] [End=e]: the letter delivers the values of variable v from case
// s to case e, one per use.
int attach_variable_sequence(LetterVariable& l, float value) {
  int v = 0;
  int length = 0;
  if (check_var_range(v, value, "var#") != 0 || check_var_exists(length, v, 1) != 0) return 1;
  int first = 1;
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, length, "Start=", first) != 0) return 1;
  int last = length;
  // The lower limit of End= is the Start= just read, so Start= has to be read first; an end before
  // the start is refused.
  if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 1, length, first, length, "End=", last) != 0) return 1;
  // Kind and var# share one number: variable 12 gives 1012, and letter_variable_value gets 12 back
  // as the remainder by 1000. This holds only for var#s below 1000.
  l.kind = SEQUENCE_KIND + static_cast<float>(v);
  // For this kind step is the case to deliver next and not an increment, and value already holds
  // that case's value; letter_variable_value keeps the two in step.
  l.step = static_cast<float>(first);
  l.value = work_area.x(v, first);
  l.end = static_cast<float>(last);
  return 0;
}

}  // namespace

// Makes the letter a constant first and turns it into a sequence only when flag is 0 and the
// command gave VAR or AUTO. With any other flag the command's keywords are not looked at.
int set_letter_variable(int flag, int letter, float value) {
  if (letter < 1 || letter > 26) return 1;
  LetterVariable& l = letter_variables.letters[static_cast<std::size_t>(letter)];
  l.defined = 1;
  l.end = numeric_constants.unbounded;
  l.step = 0.0f;
  l.kind = 0.0f;
  l.value = value;
  if (flag != 0) return 0;
  if (keyword_given("VAR", 3) == 1) {
    if (attach_variable_sequence(l, value) == 0) return 0;
    // A VAR that fails leaves the letter undefined, even if it held a value before, since its
    // fields have been overwritten already.
    l.defined = 0;
    return 1;
  }
  // The counter starts at value and End= is included: value 5 with I=2 and E=9 delivers 5, 7 and
  // 9. Without E= the end stays unbounded.
  if (keyword_given("AUTO", 4) == 1) {
    l.kind = SEQUENCE_KIND;
    l.step = 1.0f;
    if (named_value_given(letter_slot('I')) != 0) l.step = named_value(letter_slot('I'));
    if (named_value_given(letter_slot('E')) != 0) l.end = named_value(letter_slot('E'));
  }
  return 0;
}

// The inverse of letter_index for 1 to 26; any other number gives a blank.
char index_letter(int n) {
  if (n < 1 || n > 26) return ' ';
  return character_tables.upper_alphabet.at(static_cast<std::size_t>(n));
}

int evaluate_value_list(std::string_view text, float& value, int empty_rule, int range_check,
                        int casid_mode) {
  // A value the user corrected is no failure of the command that takes it.
  const auto mark = failure_mark();
  bool corrected = false;
  std::string current(text);
  for (;;) {
    if (evaluate_once(current, value, empty_rule, range_check, casid_mode) == 0) {
      if (corrected) go_on_from(mark);
      return 0;
    }
    // Without a user to retype the item, the first failure is final.
    if (!is_interactive()) return 1;
    std::string cancel = get_cancel_signal();
    std::string answer;
    for (;;) {
      if (prompt_input("*>>> Correct or cancel with " + cancel + ":", answer, LINE_LENGTH) != 0) return 1;
      if (trimmed(answer) != "?") break;
      for (std::string_view line : CORRECTION_HELP) {
        write_output_line(session_switches.current_output_unit, line);
      }
    }
    // An empty cancel signal would match the start of every answer, so it is ruled out before the
    // comparison.
    if (!cancel.empty() && answer.compare(0, cancel.size(), cancel) == 0) return 1;
    // The answer replaces the whole text given to this call, not just the wrong operand: for 3+Q
    // the user types 3+5. An empty answer falls under empty_rule like an empty original.
    current = answer;
    corrected = true;
  }
}

// Tries the readings of an item in a fixed order: number, quoted casid, letter variable or
// numbered result, and last an unquoted casid. Casids are tried only when casid_mode is 0, and
// they give the case number.
int evaluate_value_item(int casid_mode, std::string_view item, float& value) {
  item = item.substr(0, std::min<std::size_t>(item.size(), OPERAND_LENGTH));
  if (item.empty()) {
    write_message(4, "No value or valid item.");
    return 1;
  }
  auto casid_not_found = [&item]() {
    std::string shown(item);
    if (shown.size() > 1 && shown.back() == '\'') shown.back() = ' ';
    write_message(54, shown + " not found or defined.");
    return 1;
  };
  // Whatever starts like a number must be one, with no second try as a casid: 12AB is refused
  // here, and such a casid has to be given in quotes.
  if (starts_number(item[0])) return parse_number(item, value, 1);
  if (item[0] == '\'' && casid_mode == 0) {
    std::string_view body = item.substr(1);
    // The closing quote may be left out.
    if (!body.empty() && body.back() == '\'') body.remove_suffix(1);
    int c = 0;
    // Casids are compared over exactly 4 characters, so a shorter one is padded with blanks and a
    // longer one cut.
    if (find_selected_case_by_casid(c, fixed(utf8_prefix(body, 4), 4)) == 0) {
      value = static_cast<float>(c);
      return 0;
    }
    return casid_not_found();
  }
  // v starts from value because letter_variable_value can return 0 without setting its result, as
  // for a $ alone; value then stays as it was.
  float v = value;
  int status = letter_variable_value(v, item, 1);
  if (status == 0) {
    value = v;
    return 0;
  }
  // Status 2 means that the reason has been written already, so no casid is tried and no second
  // message follows.
  if (status == 2) return 1;
  // The letter reading looks at the first character only, so an unquoted casid such as AB1 is
  // reached here only while letter A is not defined; with A defined the item gives A's value.
  if (casid_mode == 0) {
    int c = 0;
    if (find_selected_case_by_casid(c, fixed(utf8_prefix(item, 4), 4)) == 0) {
      value = static_cast<float>(c);
      return 0;
    }
  }
  return casid_not_found();
}

// Returns 0 when the item was accepted, 1 when it is no defined letter (the caller may try another
// reading) or output was interrupted, and 2 when the item is settled as unusable and its message
// written. Reading a sequence letter also moves it on, so each call uses up one value.
int letter_variable_value(float& value, std::string_view text, int quiet) {
  if (text.empty()) return 1;
  if (text[0] == substitution_char()) {
    if (text.size() < 2) return 0;
    char d = text[1];
    if (d >= '0' && d <= '9') {
      int k = d - '0';
      // $0 to $4 are the integer results 1 to 5 and $5 to $9 the real results 1 to 5: $7 reads
      // result_reals[3].
      if (k <= 4) {
        value = static_cast<float>(work_area.result_ints[static_cast<std::size_t>(k + 1)]);
      } else {
        value = work_area.result_reals[static_cast<std::size_t>(k - 4)];
      }
      return 0;
    }
    if (d == '-' || d == '.' || d == special_characters.chars.at(1)) {
      write_message(23, std::string("$") + d + " bad reference.");
      return 2;
    }
    return 0;
  }
  int n = 0;
  if (letter_index(text, 0, n) != 0) return 1;
  LetterVariable& letter = letter_variables.letters[static_cast<std::size_t>(n)];
  if (letter.defined == 0) {
    if (quiet == 0) write_message(23, std::string(1, index_letter(n)) + " not defined.");
    return 1;
  }
  // The value is taken before the letter moves on, so the first use delivers the start value
  // itself.
  float read = letter.value;
  std::int32_t kind = truncate_to_int(letter.kind);
  bool end_reached = false;
  if (kind != 0) {
    if (kind % 1000 == 0) {
      // The end is tested against the value about to be delivered, so a value equal to it still
      // goes out.
      if (letter.end < read) {
        end_reached = true;
      } else {
        letter.value = letter.value + letter.step;
      }
    } else {
      int v = kind % 1000;
      std::int32_t step = truncate_to_int(letter.step);
      std::int32_t last = truncate_to_int(letter.end);
      // The sequence runs over cases step..last of its variable; the position moves one past the
      // last case after its value was used, but no value is loaded from beyond the last case.
      if (step > last || step > MCAS || v < 1 || v > NVAR || step < 0) {
        end_reached = true;
      } else {
        letter.step = static_cast<float>(step + 1);
        if (step + 1 <= last && step + 1 <= MCAS) letter.value = work_area.x(v, step + 1);
      }
    }
  }
  if (end_reached) {
    std::string line = std::string("<23I>") + index_letter(n) + " redefined as constant, END value reached.";
    // When the note is interrupted the letter is left as it was, so its next use meets the end
    // again.
    if (put_text(7, line) != 0) return 1;
    letter.value = letter.end;
    letter.end = 0.0f;
    letter.step = 0.0f;
    letter.kind = 0.0f;
    // The use that meets the end delivers no value; from the next use on the letter reads as a
    // constant.
    return 2;
  }
  value = read;
  return 0;
}

int evaluate_dollar_reference(float& value, std::string_view text) {
  // Unlike the other evaluations this one clears value first, so it holds 0 after a failure.
  value = 0.0f;
  // Only the first three letters count, in either case: $minimum.3 is the same as $MIN.3.
  std::string key = upper_copy(fixed(utf8_prefix(text, 3), 3));
  struct Fact {
    std::string_view key;
    int arguments;  // 0 none, 1 a variable, 2 a variable and a case
  };
  // Each key listed here needs its own branch below. Without one, a key with no argument would
  // give 0, and a key with arguments would end in the last branch, which reads a case's value.
  static constexpr std::array<Fact, 27> FACTS{{
      {"NVA", 0}, {"MCA", 0}, {"NVR", 0}, {"MXF", 0}, {"MDI", 0}, {"C1V", 0}, {"C1D", 0},
      {"C2V", 0}, {"C2D", 0}, {"NGR", 0}, {"RVA", 0}, {"VLN", 0}, {"UDL", 0}, {"LDL", 0},
      {"GET", 0}, {"MIS", 0}, {"NSL", 0}, {"NTT", 0}, {"NOC", 1}, {"MIN", 1}, {"MAX", 1},
      {"CEN", 1}, {"TIE", 1}, {"VLS", 1}, {"PRT", 1}, {"TYP", 1}, {"DAT", 2},
  }};
  const Fact* fact = nullptr;
  for (const Fact& f : FACTS) {
    if (f.key == key) fact = &f;
  }
  if (fact == nullptr) {
    write_message(76, "Unknown $" + key);
    return 1;
  }
  if (fact->arguments == 0) {
    if (key == "NVA") {
      value = static_cast<float>(NVAR);
    } else if (key == "MCA") {
      value = static_cast<float>(MCAS);
    } else if (key == "NVR") {
      int n = 0;
      for (int v = 1; v <= NVAR; ++v) {
        // A protected variable has a negative length, so testing for non-zero counts it as well.
        if (work_area.directory[v].length != 0 && get_var_attribute(v, 1) == 1) ++n;
      }
      value = static_cast<float>(n);
    } else if (key == "MXF") {
      value = static_cast<float>(MXFAC);
    } else if (key == "MDI") {
      // check_wa_content writes the message itself when there is no data, here and for C1 and C2.
      if (!check_wa_content(1, 1, 0)) return 1;
      value = static_cast<float>(matrix_area.order);
    } else if (key == "C1V" || key == "C1D") {
      if (!check_wa_content(2, 1, 0)) return 1;
      value = static_cast<float>(key == "C1V" ? c1_config.points : c1_config.dimensions);
    } else if (key == "C2V" || key == "C2D") {
      if (!check_wa_content(3, 1, 0)) return 1;
      value = static_cast<float>(key == "C2V" ? c2_config.points : c2_config.dimensions);
    } else if (key == "NGR") {
      if (!check_gvar_stored()) return 1;
      value = static_cast<float>(distinct_gvar_groups());
    } else if (key == "RVA" || key == "MIS") {
      value = session_settings.replacement_value;
    } else if (key == "VLN") {
      value = static_cast<float>(current_vlist.count);
    } else if (key == "UDL") {
      value = session_settings.crange_high;
    } else if (key == "LDL") {
      value = session_settings.crange_low;
    } else if (key == "GET") {
      std::string answer;
      if (prompt_input("*GET?:", answer, LINE_LENGTH) != 0) return 1;
      std::string item;
      for (char c : answer) {
        if (c != ' ') item += c;
      }
      // The answer is a single item and not an expression, and casid mode 1 keeps it from being
      // read as a casid.
      return evaluate_value_item(1, item, value);
    } else if (key == "NSL") {
      value = static_cast<float>(case_selection.selected_count);
    } else if (key == "NTT") {
      value = static_cast<float>(case_selection.selection_basis_length);
    }
    return 0;
  }

  std::string_view rest = trimmed(text);
  std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot + 1 >= rest.size()) {
    write_message(76, "$" + key + " requires .argument");
    return 1;
  }
  std::string_view first = rest.substr(dot + 1);
  std::string_view second;
  bool has_second = false;
  // The second dot separates the arguments, so $DAT.3.12 is case 12 of variable 3, and the first
  // argument cannot have decimals.
  std::size_t dot2 = first.find('.');
  if (dot2 != std::string_view::npos) {
    second = first.substr(dot2 + 1);
    first = first.substr(0, dot2);
    has_second = true;
  }
  float a = 0.0f;
  if (first.empty() || reference_argument(first, a) != 0) {
    // reference_argument returns 1 for an empty argument without a message, so it is written here.
    if (first.empty()) write_message(76, "$" + key + " requires .argument");
    return 1;
  }
  int v = 0;
  // This check comes before the directory is indexed with v. For VLS v is a position in the list,
  // which is narrowed further below.
  if (check_int_range(v, a, 1, NVAR, "var#") != 0) return 1;
  // A second argument must be there exactly when the reference takes one: $MIN.3.5 is refused just
  // as $DAT.3 is.
  if ((fact->arguments == 2) != has_second || (has_second && second.empty())) {
    write_message(76, "$" + key + " 2nd argument bad or missing");
    return 1;
  }
  const DirectoryEntry& e = work_area.directory[v];
  if (key == "NOC") {
    value = static_cast<float>(get_var_attribute(v, 2));
  } else if (key == "MIN") {
    value = e.minimum;
  } else if (key == "MAX") {
    value = e.maximum;
  } else if (key == "CEN") {
    value = e.median;
  } else if (key == "TIE") {
    value = static_cast<float>(get_var_attribute(v, 3));
  } else if (key == "VLS") {
    // Positions past the current list hold nothing of it.
    int i = 0;
    if (check_int_range(i, static_cast<float>(v), 1, std::max(current_vlist.count, 0), "var#") != 0) return 1;
    value = static_cast<float>(current_vlist.variables[static_cast<std::size_t>(i)]);
  } else if (key == "PRT") {
    value = e.length < 0 ? 1.0f : 0.0f;
  } else if (key == "TYP") {
    value = static_cast<float>(get_var_attribute(v, 1));
  } else {
    float b = 0.0f;
    // The case may also be given by its casid, in quotes or not, since casid mode 0 turns a casid
    // into its case number.
    if (evaluate_value_item(0, second, b) != 0) return 1;
    int c = 0;
    if (check_int_range(c, b, 1, MCAS, "cas#") != 0) return 1;
    // Cases past the length of the variable hold no value of it.
    int length = 0;
    // e.length would not do as the limit, since it is negative for a protected variable.
    if (check_var_exists(length, v, 1) != 0) return 1;
    if (check_int_range(c, static_cast<float>(c), 1, length, "cas#") != 0) return 1;
    value = work_area.x(v, c);
  }
  return 0;
}

// Checks the form itself before the conversion, because strtod alone would also take forms such as
// INF, NAN or hexadecimal and would stop silently at trailing characters. On failure value is left
// alone; report 0 suppresses the messages.
int parse_number(std::string_view text, float& value, int report) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  t = trimmed(t);
  auto bad = [&]() {
    if (report != 0) write_message(4, "Badly formed number:" + std::string(trimmed(text)));
    return 1;
  };
  if (t.empty() || t.size() > static_cast<std::size_t>(OPERAND_LENGTH)) return bad();
  std::string normal;
  std::size_t i = 0;
  if (t[i] == '+' || t[i] == '-') normal += t[i++];
  int mantissa_digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    normal += t[i++];
    ++mantissa_digits;
  }
  if (i < t.size() && t[i] == '.') {
    normal += t[i++];
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      normal += t[i++];
      ++mantissa_digits;
    }
  }
  // Digits may stand on either side of the point, so 5. and .5 are numbers but a point or a sign
  // alone is not.
  if (mantissa_digits == 0) return bad();
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    // The exponent letter D is rewritten as E, the only one of the two that strtod knows.
    normal += 'E';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) normal += t[i++];
    int exponent_digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      normal += t[i++];
      ++exponent_digits;
    }
    if (exponent_digits == 0) return bad();
  }
  // Anything left over, as in 12AB or 1 2, makes the whole text invalid.
  if (i != t.size()) return bad();
  // Reading a number that overflows or underflows is no numeric exception of the command.
  // The conversions end in a volatile store, so that the optimiser cannot move them past the
  // restore of the environment (the flags they raise would then stay).
  std::fenv_t environment;
  // Saves the floating-point environment, clears its exception flags and keeps the conversions
  // from trapping, until fesetenv puts everything back.
  std::feholdexcept(&environment);
  volatile double converted = std::strtod(normal.c_str(), nullptr);
  const double d = converted;
  // A number beyond the single-precision range cannot be stored.
  bool storable = std::isfinite(d) && std::fabs(d) <= 3.4028234663852886e38;
  volatile float rounded = storable ? static_cast<float>(d) : 0.0f;
  const float f = rounded;
  // The restore comes before the test of storable, so both ways out leave the caller's environment
  // as it was.
  std::fesetenv(&environment);
  if (!storable) {
    // Well formed, but beyond what a value can hold.
    if (report != 0) write_message(53, "Number out of range:" + std::string(trimmed(text)));
    return 1;
  }
  value = f;
  return 0;
}

int find_var_by_quoted_label(int& var, std::string_view label, int quiet) {
  std::string name = fixed(utf8_prefix(label, 8), 8);
  if (name.find('\'') != std::string::npos) {
    if (!name.empty() && name.front() == '\'') name.erase(0, 1);
    // The name is padded with blanks, so the closing quote is looked for at the last non-blank
    // character. 'AB' loses its first quote, then the one now third, and AB is padded to 8 again
    // for the comparison of labels.
    std::size_t last = trimmed_length(name);
    if (last > 0 && name[last - 1] == '\'') name.erase(last - 1, 1);
    name = fixed(name, 8);
  }
  // var is 0 after a failure, also when quiet suppresses the message.
  var = find_var_by_label(name, 0);
  if (var != 0) return 0;
  if (quiet == 0) write_message(23, "'" + name + "' not found.");
  return 1;
}

}  // namespace kav
