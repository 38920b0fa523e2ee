// The statements of command group 13: LET, CALC, OUT and the keyword-less computation (A=3),
// IF ... THEN ... ELSE, IF ... DO, IF ... INCLUDE | EXCLUDE, and the selection statements INCLUDE,
// EXCLUDE, AND, OR, REMOVEIF, BUTNOT, ELSE and END. Each piece of a statement is compiled and
// evaluated afresh; its result is shown, or stored into a variable, a letter, a cell or a row.
// Reads the command line, the option table and the SET EXPRESSION letters; writes the work area
// and its directory, MATRIX, C1, C2, GVAR, the letters, $0..$5, the split remainder and, through
// the selection service, case_selection.
#include <algorithm>
#include <cmath>
#include <string>

#include "expressions/expression_compiler.h"
#include "expressions/expression_machine.h"
#include "expressions/expressions_commands.h"
#include "expressions/macro_loops.h"
#include "expressions/operand_references.h"
#include "expressions/output_procedures.h"
#include "expressions/selection_merge.h"
#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int OUTPUT = 1;  // window and print output
constexpr int SCREEN = 2;  // window only
constexpr int LAST_COLUMN = static_cast<int>(LINE_LENGTH);
constexpr int STATEMENT_LOOP_LEVEL = 3;
constexpr int SLOT_N = 14;  // NCASE= and N=
constexpr std::size_t TARGET_TEXT_LENGTH = 20;
constexpr std::size_t DESCRIPTOR_TEXT = 45;  // statement text in a generated descriptor
constexpr std::string_view GENERATED_MARK = "*t*";
constexpr std::string_view CELL_MARK = "*c*";

// SET EXPRESSION letters: word 7 of the setting words.
char expression_letter(int k) {
  return session_settings.switch_words[7].at(static_cast<std::size_t>(k));
}
void set_running_letter(char c) {
  session_settings.switch_words[7].at(1) = c;
}

bool level3_runs() {
  return macro_loop_levels.levels[STATEMENT_LOOP_LEVEL].loop_type > 0;
}

bool list_in_force() {
  return expression_case_count != 0;
}

int case_at(int k) {
  return expression_case_list[static_cast<std::size_t>(k)];
}

int result_not_scalar() {
  write_message(12, "Result not scalar.");
  return 1;
}

int incorrect_target() {
  write_message(13, "Incorrect target specification.");
  return 1;
}

int expression_required() {
  write_message(4, "Expression required.");
  return 1;
}

void set_result_int(int k, int value) {
  work_area.result_ints[static_cast<std::size_t>(k + 1)] = value;
}

enum class TargetKind { none, variable, letter, reference };

struct Target {
  TargetKind kind = TargetKind::none;
  int var = 0;  // var# (0: a free one) or letter number
  int new_name = 0;
  OperandReference ref;
  std::string label;  // the name of a target given by a label
  std::string text;   // the target as written
};

// A statement being run. Columns count from 1 on the 80-column statement text.
class Statement {
 public:
  Statement(int code, int column) : code_(code), column_(column) {}

  int run();
  bool selection_statement() const { return selection_kind_ != 0; }

 private:
  int code_;
  int column_;
  Text<LINE_LENGTH> statement_;
  int end_column_ = LAST_COLUMN;
  int skip_options_ = 0;  // FOR or INDEX given: the letter service leaves the options alone
  int selection_kind_ = 0;
  int then_start_ = 0;
  int then_stop_ = 0;
  int else_start_ = 0;
  bool else_pending_ = false;
  bool block_form_ = false;
  bool scalar_false_ = false;
  int condition_length_ = 0;  // cases the condition ran over
  int condition_start_ = 0;
  int condition_stop_ = 0;
  int result_length_ = 0;
  bool wa_changed_ = false;
  bool another_pass_ = false;
  std::string procedure_target_;

  std::string columns(int from, int to) const {
    from = std::max(from, 1);
    to = std::min(to, LAST_COLUMN);
    if (from > to) return std::string();
    return std::string(statement_.columns(static_cast<std::size_t>(from), static_cast<std::size_t>(to)));
  }
  char at(int p) const {
    return p >= 1 && p <= LAST_COLUMN ? statement_.at(static_cast<std::size_t>(p)) : ' ';
  }
  int first_non_blank(int from, int to) const {
    for (int p = std::max(from, 1); p <= to; ++p) {
      if (at(p) != ' ') return p;
    }
    return 0;
  }

  void form_statement();
  int parse_options();
  int pass();
  int if_statement();
  int prepare_do_command(int command_start);
  int evaluate_piece(const std::string& expression);
  int piece(int start, int stop, int descriptor_column);
  int condition();
  int after_piece();
  int finish(bool advance_loop);

  int parse_target(const std::string& text, Target& t);
  int store(const Target& t, int descriptor_column);
  int show_scalar();
  int display_vector();
  int store_variable(int v, int descriptor_column, int new_name, const std::string& label);
  int label_and_descriptor(int v, int descriptor_column, int new_name, const std::string& label);
  int store_reference(const OperandReference& ref);
  int store_slice(const OperandReference& ref);
};

void Statement::form_statement() {
  const Text<LINE_LENGTH>& line = command_line.text;
  int comment = find_char_outside_quotes(line.view(), special_characters.chars.at(3));
  statement_ = comment == 0 ? line.view() : line.columns(1, static_cast<std::size_t>(comment - 1));
  int delimiter = find_char_outside_quotes(statement_.view(), special_characters.chars.at(2));
  end_column_ = delimiter == 0 ? LAST_COLUMN : delimiter - 1;
}

// The options after the control-parameter delimiter: a variable list first when the text starts
// like a number (the vlist INDEX form), then the command tail; FOR and INDEX start the loop of the
// statement (level 3).
int Statement::parse_options() {
  if (end_column_ >= LAST_COLUMN) return 0;
  int position = end_column_ + 2;
  int end = 0;
  if (position > LAST_COLUMN) return 0;
  if (at(position) == ' ') next_token(command_line.text.view(), position, end);
  if (end != 0 || position > LAST_COLUMN) return 0;
  if (starts_number(command_line.text.at(static_cast<std::size_t>(position))) &&
      parse_variable_list(0, position, end) != 0) {
    return 1;
  }
  if (end == 0 && position <= LAST_COLUMN && parse_command_tail(position, end) != 0) return 1;
  if (keyword_given("FOREVER", 4) == 1) {
    write_message(5, "FOREVER invalid with expressions.");
    return 1;
  }
  if (keyword_given("FOR", 3) == 1 || keyword_given("INDEX", 4) == 1) {
    skip_options_ = 1;
    if (setup_for_loop(STATEMENT_LOOP_LEVEL) != 0) return 1;
    if (advance_macro_loop(STATEMENT_LOOP_LEVEL) != 0) return 1;
  }
  return 0;
}

int Statement::run() {
  reset_command_options();
  set_running_letter('E');
  // A line that repeats the previous keyword (blank first column) starts at its statement.
  if (code_ != CODE_CALCULATION && command_line.text.at(1) != ' ') {
    int end = 0;
    next_token(command_line.text.view(), column_, end);
    if (end != 0) column_ = LAST_COLUMN + 1;
  }
  form_statement();
  if (parse_options() != 0) return 1;
  procedure_used_flag = 0;
  do {
    another_pass_ = false;
    if (pass() != 0) return 1;
  } while (another_pass_);
  return 0;
}

int Statement::pass() {
  for (int i = 1; i <= MCAS; ++i) expression_case_list[static_cast<std::size_t>(i)] = i;
  expression_case_count = 0;
  expression_gathered_length = 0;
  expression_source_length = 0;
  selection_kind_ = 0;
  else_pending_ = false;
  scalar_false_ = false;
  switch (code_) {
    case CODE_CALCULATION:
    case CODE_OUT:
    case CODE_LET:
    case CODE_CALC:
      if (piece(column_, end_column_, column_) != 0) return 1;
      return after_piece();
    case CODE_IF:
      return if_statement();
    default:
      if ((code_ == CODE_AND || code_ == CODE_OR) && case_selection.selection_in_force == 0 &&
          case_selection.missval_active == 0) {
        put_text(SCREEN, "No active selection.");
        return 1;
      }
      selection_kind_ = code_;
      condition_start_ = column_;
      condition_stop_ = end_column_;
      return condition();
  }
}

// IF: finds THEN, ELSE, DO, INCL and EXCL after the condition, then evaluates the condition.
int Statement::if_statement() {
  int condition_end = 0;
  int else_column = 0;
  int command_start = 0;
  bool do_form = false;
  for (int i = column_; i <= end_column_; ++i) {
    char u = upper_char(at(i));
    if (u != 'T' && u != 'E' && u != 'I' && u != 'D') continue;
    std::string word = std::string(1, at(i - 1)) + upper_copy(columns(i, i + 3));
    if (word == " THEN") {
      condition_end = i - 1;
      then_start_ = first_non_blank(i + 4, end_column_);
      if (then_start_ == 0) return expression_required();
      i += 3;
    } else if (word.compare(0, 3, " DO") == 0) {
      selection_kind_ = SELECT_FOR_COMMAND;
      condition_end = i - 1;
      do_form = true;
      command_start = first_non_blank(i + 2, end_column_);
      break;
    } else if (word == " EXCL" || word == " INCL") {
      selection_kind_ = word == " EXCL" ? SELECT_EXCLUDE : SELECT_INCLUDE;
      condition_end = i - 1;
      break;
    } else if (word == " ELSE") {
      else_column = i;
      else_start_ = first_non_blank(i + 4, end_column_);
      if (else_start_ == 0) return expression_required();
      i += 3;
    }
  }
  if (condition_end == 0) {
    write_message(5, "THEN/INCLUDE/EXCLUDE missing from IF");
    return 1;
  }
  if (selection_kind_ == 0) {
    then_stop_ = else_column != 0 && else_column > then_start_ ? else_column - 1 : end_column_;
    else_pending_ = else_column != 0 && else_column > then_start_;
  }
  if (do_form && prepare_do_command(command_start) != 0) return 1;
  condition_start_ = column_;
  condition_stop_ = condition_end;
  return condition();
}

// IF .. DO: the command goes in front of the split remainder (it runs when the condition holds);
// nothing after DO opens a conditional block of a macro.
int Statement::prepare_do_command(int command_start) {
  MacroExecutionState& ms = macro_execution_state;
  if (command_start == 0) {
    if (ms.macro_mode == 0) {
      write_message(5, "DO without command");
      return 1;
    }
    if (ms.if_do_state != 0) {
      write_message(0, "Nested IF ..DO");
      return 1;
    }
    // The block opens once its condition has given a scalar (Statement::condition).
    block_form_ = true;
    return 0;
  }
  std::string command(trimmed(columns(command_start, end_column_)));
  std::int32_t& split = interpreter_state.flags[FLAG_SPLIT_PENDING];
  if (split == 1) {
    command += special_characters.chars.at(9);
    command += command_line.split_remainder.trimmed();
  }
  command_line.split_remainder = command;
  split = 0;
  return 0;
}

// Prepares, compiles and evaluates one expression; result_length_ := its length.
int Statement::evaluate_piece(const std::string& expression) {
  ExpressionText text(expression);
  int new_name = 0;
  int length = 0;
  if (prepare_expression_text(text, new_name, length) != 0) return 1;
  if (length == 0) return expression_required();
  int boundary = 0;
  if (compile_expression(length, boundary, text) != 0) return 1;
  return evaluate_expression(length, boundary, result_length_);
}

// A plain statement, a THEN part or an ELSE part: columns start..stop.
int Statement::piece(int start, int stop, int descriptor_column) {
  std::string text = start <= stop ? columns(start, stop) : std::string();
  Target target;
  std::string expression = text;
  // The first "=" outside quotes separates the target from the expression.
  const int eq = find_char_outside_quotes(text, '=');
  if (eq != 0) {
    if (parse_target(text.substr(0, static_cast<std::size_t>(eq - 1)), target) != 0) return 1;
    expression = text.substr(static_cast<std::size_t>(eq));
  }
  if (evaluate_piece(expression) != 0) return 1;
  if (procedure_used_flag != 0) {
    if (target.kind != TargetKind::none) procedure_target_ = target.text;
    return 0;
  }
  return store(target, descriptor_column);
}

int Statement::parse_target(const std::string& text, Target& t) {
  t.text = std::string(trimmed(text));
  const char first = text.empty() ? ' ' : text[0];
  if (first == special_characters.chars.at(1)) {
    std::string reference = text.substr(1, std::min(text.size() - 1, TARGET_TEXT_LENGTH));
    if (parse_variable_reference(1, t.var, reference, t.new_name) != 0) return 1;
    t.kind = TargetKind::variable;
    std::string_view name = trimmed(reference);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    if (!name.empty() && name.front() == '\'') name.remove_prefix(1);
    if (!name.empty() && name.back() == '\'') name.remove_suffix(1);
    t.label = std::string(name);
    return 0;
  }
  int kind = 0;
  if (classify_operand_reference(text, kind)) {
    ExpressionText prepared(text);
    int new_name = 0;
    int length = 0;
    if (prepare_expression_text(prepared, new_name, length) != 0) return 1;
    int position = 1;
    int reference_index = 0;
    if (!classify_operand_reference(prepared.view(), kind)) return incorrect_target();
    if (compile_operand_reference(prepared.view(), length, reference_index, position, t.ref, kind) != 0)
      return 1;
    if (position <= length || t.ref.type == REF_SEQUENCE) return incorrect_target();
    if (t.ref.type == REF_WORK_AREA && t.ref.first != 0 && t.ref.second == 0) {
      if (!check_var_writable(t.ref.first, 0)) return 1;
      t.kind = TargetKind::variable;
      t.var = t.ref.first;
      return 0;
    }
    // A cell of a variable is part of its data: a protected variable keeps it.
    if (t.ref.type == REF_WORK_AREA && t.ref.first != 0 && !check_var_writable(t.ref.first, 1)) return 1;
    t.kind = TargetKind::reference;
    return 0;
  }
  int n = 0;
  if (letter_index(text, 0, n) != 0) return incorrect_target();
  const char next = text.size() > 1 ? text[1] : ' ';
  if (next != ' ' && next != '=') return incorrect_target();
  t.kind = TargetKind::letter;
  t.var = n;
  return 0;
}

int Statement::store(const Target& t, int descriptor_column) {
  const int n = result_length_;
  switch (t.kind) {
    case TargetKind::none:
      if (n == 1) return show_scalar();
      if (n < 0 || expression_letter(3) == ' ') return result_not_scalar();
      if (expression_letter(3) == 'D' || expression_letter(3) == 'd') {
        if (display_vector() != 0) return 1;
      }
      if (expression_letter(3) == 'C' || expression_letter(3) == 'd') {
        int v = 0;
        if (find_free_var(v) != 0) return 1;
        if (put_int(SCREEN, 1, v, 1, "Created v#") != 0) return 1;
        set_result_int(4, 1);
        return store_variable(v, descriptor_column, 0, "");
      }
      return 0;
    case TargetKind::variable:
      if (n < 0) return result_not_scalar();
      // A scalar condition gives no case list: the THEN or ELSE part stores nothing.
      if (code_ == CODE_IF && !list_in_force()) return 0;
      return store_variable(t.var, descriptor_column, t.new_name, t.label);
    case TargetKind::letter: {
      if (n != 1) return result_not_scalar();
      int status = set_letter_variable(skip_options_, t.var, expression_result[1]);
      reset_command_options();
      return status;
    }
    default:
      if (n < 0) return result_not_scalar();
      return store_reference(t.ref);
  }
}

int Statement::show_scalar() {
  const float value = expression_result[1];
  if (put_real(OUTPUT, 8, value, 0, "") != 0) return 1;
  work_area.result_reals[1] = value;
  set_result_int(0, 1);
  set_result_int(4, 0);
  return 0;
}

// SET EXPRESSION DISPLAY: the values in one common format, wrapped at the line's end.
int Statement::display_vector() {
  const int n = std::min(result_length_, MCAS);
  if (n > 0) {
    float lo = 0.0f;
    float hi = 0.0f;
    vector_min_max(&expression_result[1], n, lo, hi);
    int width = 0;
    std::string format = choose_number_format(1, lo, hi, -1, false, width);
    for (int i = 1; i <= n; ++i) {
      std::string field =
          " " + format_field(format, expression_result[static_cast<std::size_t>(i)], false, width);
      if (put_text(-SCREEN, field) != 0) return 1;
    }
    if (emit_line(SCREEN) != 0) return 1;
  }
  if (else_pending_ && put_text(SCREEN, "else...") != 0) return 1;
  return 0;
}

int Statement::store_variable(int v, int descriptor_column, int new_name, const std::string& label) {
  if (v == 0 && find_free_var(v) != 0) return 1;
  if (v < 1 || v > NVAR) return 1;
  int n = result_length_;
  const float value = expression_result[1];
  const int old_length = std::min(std::abs(work_area.directory[v].length), MCAS);
  if (n == 1) {
    int m = list_in_force() ? expression_case_count : expression_gathered_length;
    if (m <= 1 && get_int_option(SLOT_N, OPTION_UNCHANGED, 4, 0, 1, MCAS, "NCASE=", m) != 0) return 1;
    if (m <= 1) m = get_session_value(6, 0);
    if (m <= 1 && old_length > 0) m = old_length;
    if (m <= 1 && get_int_option(SLOT_N, OPTION_REQUIRED, 4, 0, 1, MCAS, "N=", m) != 0) return 1;
    n = std::clamp(m, 1, MCAS);
    std::fill(expression_result.begin() + 1, expression_result.begin() + 1 + n, value);
  } else if (list_in_force()) {
    n = std::min(n, expression_case_count);
  }
  n = std::clamp(n, 0, MCAS);
  int highest = 0;
  for (int k = 1; k <= n; ++k) highest = std::max(highest, case_at(k));
  int length = expression_source_length != 0 ? expression_source_length : n;
  length = std::clamp(std::max(length, highest), 0, MCAS);
  // A descriptor question that fails after the store fails the statement: the variable is put
  // back as it was.
  const SavedVariable saved(v);
  // Cases past the variable's old length that the statement does not write hold no data of it.
  for (int c = old_length + 1; c <= length; ++c)
    writable_work_area().x(v, c) = session_settings.replacement_value;
  for (int k = 1; k <= n; ++k) {
    int c = case_at(k);
    if (c >= 1 && c <= MCAS) writable_work_area().x(v, c) = expression_result[static_cast<std::size_t>(k)];
  }
  set_var_entry(v, length, 1, 0, 0);
  wa_changed_ = true;
  if (update_var_summary(v, 0) != 0) return 1;
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  set_result_int(else_pending_ ? 2 : 0, v);
  set_result_int(else_pending_ ? 3 : 1, n);
  if (label_and_descriptor(v, descriptor_column, new_name, label) != 0) {
    saved.put_back();
    return 1;
  }
  return 0;
}

// The label and descriptor of a stored variable: kept (SAME), named by the target, or T and the
// var#; the descriptor is the statement text unless the user gives one.
int Statement::label_and_descriptor(int v, int descriptor_column, int new_name, const std::string& label) {
  const char mode = expression_letter(2);
  const std::size_t slot = static_cast<std::size_t>(v);
  if (mode == 'S' && !work_area.labels[slot].is_blank()) return 0;
  const bool query = code_ == CODE_LET ? mode != 'N' : mode == 'Q';
  const int from = descriptor_column;
  std::string generated = fixed(columns(from, from + static_cast<int>(DESCRIPTOR_TEXT) - 1), DESCRIPTOR_TEXT);
  generated += GENERATED_MARK;
  Text<48> descriptor(generated);
  Text<8> name;
  if (new_name != 0) {
    name = label;
  } else {
    std::string number = std::to_string(v);
    name = "T" + std::string(4 - std::min<std::size_t>(number.size(), 4), '0') + number;
  }
  const Text<48> old_descriptor = work_area.descriptors[slot];
  set_var_label_descriptor(v, name.view(), descriptor.view());
  if (query) {
    if (new_name != 0) {
      for (;;) {
        std::string answer;
        if (prompt_input("*Enter descriptor:", answer, DESCRIPTOR_LENGTH) != 0) return 1;
        if (trimmed(answer) == "?") {
          if (put_text(SCREEN, "Enter descriptor for " + std::string(name.trimmed())) != 0) return 1;
          continue;
        }
        if (fixed(answer, 3) != "   ") descriptor = answer;
        break;
      }
    } else if (prompt_label_descriptor(descriptor, name) != 0) {
      return 1;
    }
  }
  if (expression_letter(4) == 'A') {
    std::string appended(old_descriptor.view());
    std::size_t start = std::clamp<std::size_t>(old_descriptor.trimmed_length() + 2, 2, 47);
    std::string_view add = descriptor.view();
    for (std::size_t k = 0; k < add.size() && start - 1 + k < appended.size(); ++k)
      appended[start - 1 + k] = add[k];
    descriptor = appended;
  }
  set_var_label_descriptor(v, name.view(), descriptor.view());
  return 0;
}

int Statement::store_reference(const OperandReference& ref) {
  if (ref.slice_length > 0) return store_slice(ref);
  const float value = expression_result[1];
  switch (ref.type) {
    case REF_WORK_AREA: {
      writable_work_area().x(ref.first, ref.second) = value;
      wa_changed_ = true;
      if (update_var_summary(ref.first, 0) != 0) return 1;
      Text<48>& d = writable_work_area().descriptors[static_cast<std::size_t>(ref.first)];
      d.put(DESCRIPTOR_LENGTH - 2, CELL_MARK);
      break;
    }
    case REF_MATRIX:
      matrix_area.at(ref.first, ref.second) = value;
      matrix_area.kind = 0;
      renew_matrix_stamp();
      break;
    case REF_C1:
      c1_config.at(ref.first, ref.second) = value;
      break;
    case REF_C2:
      c2_config.at(ref.first, ref.second) = value;
      break;
    case REF_GVAR:
      writable_work_area().gvar_groups[static_cast<std::size_t>(ref.first)] = truncate_to_int(value);
      break;
    case REF_TIE:
      writable_work_area().directory[ref.first].tie = truncate_to_int(value);
      break;
    case REF_CENTER:
      writable_work_area().directory[ref.first].median = value;
      break;
    default:
      return incorrect_target();
  }
  work_area.result_reals[1] = value;
  return 0;
}

// A row or column of MATRIX, C1, C2 or the work area, the GVAR, the ties or the centers: value
// k goes to position case_list(k) of the slice.
int Statement::store_slice(const OperandReference& ref) {
  const int slice = ref.slice_length;
  int n = result_length_;
  if (n == 1) {
    n = list_in_force() ? expression_case_count : slice;
    n = std::clamp(n, 0, MCAS);
    std::fill(expression_result.begin() + 1, expression_result.begin() + 1 + n, expression_result[1]);
  } else if (list_in_force()) {
    n = std::min(n, expression_case_count);
  }
  int highest = 0;
  for (int k = 1; k <= n; ++k) highest = std::max(highest, case_at(k));
  if (n > slice || highest > slice) {
    if (put_text(-SCREEN, "Matrix index in target expression exceeds ") == 0)
      put_int(SCREEN, 8, slice, 0, "");
    return 1;
  }
  std::array<int, NVAR + 1> vars{};
  int nvars = 0;
  if (ref.type == REF_WORK_AREA || ref.type == REF_TIE || ref.type == REF_CENTER) {
    const int reaching = ref.type == REF_WORK_AREA ? ref.second : 0;
    for (int v = 1; v <= NVAR; ++v) {
      int length = 0;
      if (var_exists_with_length(v, length) && length >= reaching)
        vars[static_cast<std::size_t>(++nvars)] = v;
    }
  }
  // A row of the work area writes into the variables' data: a protected variable refuses it.
  for (int k = 1; ref.type == REF_WORK_AREA && k <= n; ++k) {
    const int p = case_at(k);
    if (p >= 1 && p <= nvars && !check_var_writable(vars[static_cast<std::size_t>(p)], 1)) return 1;
  }
  for (int k = 1; k <= n; ++k) {
    const int p = case_at(k);
    if (p < 1) continue;
    const float value = expression_result[static_cast<std::size_t>(k)];
    const bool column = ref.first == 0;
    switch (ref.type) {
      case REF_MATRIX: {
        int i = column ? p : ref.first;
        int j = column ? ref.second : p;
        matrix_area.at(i, j) = value;
        break;
      }
      case REF_C1:
      case REF_C2: {
        int i = column ? p : ref.first;
        int j = column ? ref.second : p;
        (ref.type == REF_C1 ? c1_config.at(i, j) : c2_config.at(i, j)) = value;
        break;
      }
      case REF_GVAR:
        writable_work_area().gvar_groups[static_cast<std::size_t>(p)] = std::abs(truncate_to_int(value));
        break;
      default: {
        if (p > nvars) break;
        const int v = vars[static_cast<std::size_t>(p)];
        if (ref.type == REF_WORK_AREA) {
          writable_work_area().x(v, ref.second) = value;
        } else if (ref.type == REF_TIE) {
          writable_work_area().directory[v].tie = std::abs(truncate_to_int(value));
        } else {
          writable_work_area().directory[v].median = std::fabs(value);
        }
        break;
      }
    }
  }
  if (ref.type == REF_MATRIX) {
    matrix_area.kind = 0;
    renew_matrix_stamp();
  }
  if (ref.type == REF_WORK_AREA) {
    wa_changed_ = true;
    for (int k = 1; k <= nvars; ++k) {
      if (update_var_summary(vars[static_cast<std::size_t>(k)], 0) != 0) return 1;
    }
  }
  return 0;
}

// The condition of IF or of a selection statement: a scalar decides the THEN part or the DO
// command; a vector gives the case list of the THEN part or of the selection.
int Statement::condition() {
  if (evaluate_piece(columns(condition_start_, condition_stop_)) != 0) return 1;
  const int n = result_length_;
  if (n < 0) return result_not_scalar();
  condition_length_ = std::clamp(expression_source_length, 0, MCAS);
  if (n == 1) {
    const float r = expression_result[1];
    switch (selection_kind_) {
      case 0:
        if (r > 0.0f) {
          else_pending_ = false;
          expression_case_count = 0;
          if (piece(then_start_, then_stop_, 1) != 0) return 1;
          return after_piece();
        }
        scalar_false_ = true;
        if (!else_pending_ && put_text(OUTPUT, " false ") != 0) return 1;
        return after_piece();
      case SELECT_FOR_COMMAND: {
        const bool holds = truncate_to_int(r) >= 1;
        if (block_form_) {
          MacroExecutionState& ms = macro_execution_state;
          ms.if_do_state = ms.loop_mode != 0 ? -1 : 1;
          ms.branch_active = holds ? 1 : 0;
        } else if (holds) {
          interpreter_state.flags[FLAG_SPLIT_PENDING] = 1;
        }
        return finish(false);
      }
      default:
        write_message(35, "Scalar result for INCL/EXCL");
        return 1;
    }
  }
  expression_source_length = n;
  condition_length_ = n;
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    if (expression_result[static_cast<std::size_t>(i)] > 0.0f)
      expression_case_list[static_cast<std::size_t>(++count)] = i;
  }
  expression_case_count = count;
  if (selection_kind_ != 0) {
    // A conditional block needs a scalar condition: nothing would run its lines case by case.
    if (block_form_) return result_not_scalar();
    std::string text(trimmed(columns(condition_start_, condition_stop_)));
    if (apply_case_selection(selection_kind_, text) != 0) return 1;
    return finish(false);
  }
  if (count == 0) return after_piece();
  if (piece(then_start_, then_stop_, 1) != 0) return 1;
  return after_piece();
}

// After a piece: the ELSE part over the cases where the condition did not hold, then the end.
int Statement::after_piece() {
  if (!else_pending_) return finish(true);
  else_pending_ = false;
  if (scalar_false_ && condition_length_ == 0) {
    // A scalar condition without a variable: the ELSE part runs with no case list.
    expression_case_count = 0;
  } else {
    complement_list(expression_case_list.data(), expression_case_count, condition_length_);
    if (expression_case_count == 0) return finish(true);
  }
  if (piece(else_start_, end_column_, 1) != 0) return 1;
  return finish(true);
}

int Statement::finish(bool advance_loop) {
  if (advance_loop && level3_runs()) {
    if (advance_macro_loop(STATEMENT_LOOP_LEVEL) == 0) {
      if (global_option_flag(FLAG_STACK_RESULT) == 1) collect_result_value();
      another_pass_ = true;
      return 0;
    }
  }
  if (procedure_used_flag != 0) {
    if (!procedure_target_.empty() &&
        put_text(SCREEN, ">>> " + procedure_target_ + " meaningless with procedures") != 0) {
      return 1;
    }
    if (write_out_line() != 0) return 1;
  }
  // The totals and the status line follow every store into the work area (the status line of a
  // selection statement is already shown by the selection service).
  if (wa_changed_) {
    refresh_wa_summary();
    show_wa_status();
  }
  return 0;
}

}  // namespace

int cmd_expression_statement(int code, int column) {
  if (code == CODE_END || code == CODE_ELSE) return apply_case_selection(code, command_line.text.view());
  Statement statement(code, column);
  int status = statement.run();
  if (status != 0 && !statement.selection_statement() && level3_runs()) abort_macro();
  // However the statement ended (an error under SET ERROR OFF, IF .. DO with FOR), its loop ends
  // with it; the letter keeps the value of the last pass.
  if (level3_runs()) end_loop_level(STATEMENT_LOOP_LEVEL, false);
  set_running_letter(' ');
  return status;
}

}  // namespace kav
