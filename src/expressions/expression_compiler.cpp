// The expression compiler: text preparation (references resolved, blanks squeezed), the one scan
// that emits the postfix code, the operator stack with its precedences, the function names and
// the resolution of variable references. Reads the work area, the letter variables, the string
// variables and the result variables; writes expression_code, the preload levels of
// expression_stack and expression_references.
#include "expressions/expression_compiler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "expressions/expression_machine.h"
#include "expressions/operand_references.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/simple_expressions.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/session_records.h"

namespace kav {

// Turns the text of an expression into postfix code in two stages. prepare_expression_text runs
// first: it puts markers in place of the references, stores their var#s in expression_references
// and squeezes the text. compile_expression then scans the result once and takes those var#s back
// in the same order. Operands enter expression_code as they are met, while operators and function
// names wait in operator_stack until an operator of equal or lower precedence, a comma, a closing
// parenthesis or the end releases them. These lists are global, so one compilation must finish
// before the next begins.
const std::array<std::string_view, FUNCTION_COUNT> function_name_table{
    "SIN", "COS", "TAN", "ROU", "ABS", "TRU", "SDV", "MED", "MEA", "LOG",  // 21-30
    "LN ", "SQR", "MID", "BOO", "NOT", "PER", "RAN", "SUM", "ADJ", "OUT",  // 31-40
    "FAR", "LHI", "UHI", "MIN", "MAX", "TCN", "GRP", "ATA", "RNK", "FOL",  // 41-50
    "CUM", "GAU", "CHI", "STU", "FIS", "GIN", "WIA", "LAD", "HAD", "LAG",  // 51-60
    "QRY", "QRL", "QRA", "RDV", "ASI", "ACO", "SNH", "CSH", "TNH", "EXP",  // 61-70
    "SSQ", "LIF", "LOF", "HIF", "HOF", "WHI", "EXT", "BTW", "SUB", "ALL",  // 71-80
    "OTH", "UGR", "DGR", "TRM", "SLI", "UGI", "DGI", "VNU", "CNU", "FDG",  // 81-90
    "LNG", "AND", "OR ", "XOR", "GT ", "LT ", "EQ ", "MOD", "NEA", "SIG",  // 91-100
    "POW", "DIS", "COR", "DRA", "DRP", "IDX", "ROL", "CC ", "SEL", "MKG",  // 101-110
    "FRQ", "MEM", "GRM", "PRT", "FMT", "SPC", "LAB", "DES", "CAS", "FLU",  // 111-120
    "TAB", "CHA", "CLB", "KLB", "BXP", "LST", "PLT", "IFY", "NAM", "SCD",  // 121-130
    "HTM",                                                                 // 131
};

// Belongs to the text prepared last: preparing a second text before the first is compiled would
// give the markers of the first the wrong var#s.
ReferenceList expression_references;

namespace {

// Preloads grow downward from the top level while the evaluator's run levels grow upward from 1,
// so both share one stack until they meet at the boundary.
constexpr int FIRST_PRELOAD_LEVEL = STACK_LEVELS;
constexpr int LOWEST_PRELOAD_LEVEL = 2;  // a preload level this low leaves no room to run
constexpr int NUMBER_LENGTH = 20;
constexpr std::size_t FUNCTION_NAME_LENGTH = 7;
// One character of text pushes at most one entry, so a full line stays below this size.
constexpr int OPERATOR_STACK_SIZE = 2 * static_cast<int>(LINE_LENGTH) + 2;

struct OperatorEntry {
  int code = 0;
  Text<3> token;
  int commas = 0;     // "(": the commas met inside it so far
  int arguments = 0;  // an output procedure: the arguments between its parentheses
};

// The shunting-yard stack of the compiler; meaningless between compilations.
struct OperatorStack {
  // Slot 0 holds no entry, but it must exist: pop_to_open forms a reference to it when the "(" it
  // removed was the last entry.
  std::array<OperatorEntry, OPERATOR_STACK_SIZE + 1> entries{};  // [1..count]
  int count = 0;
  // Tells a comma that separates arguments from one between procedures, and shows at the flush
  // whether a "(" was left open.
  int depth = 0;  // open parentheses
};
OperatorStack operator_stack;

// Precedences, doubled so that the negation fits between "*" "/" "%" and "^".
int precedence(int code) {
  switch (code) {
    case OP_PLUS:
    case OP_MINUS:
      return 8;
    case OP_TIMES:
    case OP_DIVIDE:
    case OP_PERCENT:
      return 10;
    case NEGATION:
      return 11;
    case OP_POWER:
      return 12;
    case OP_OPEN:
      // Lower than the precedence of each operator that is compared with it, so the popping loop
      // of process_operator stops at an open parenthesis and leaves what lies outside it alone.
      return 0;
    case OP_CLOSE:
    case OP_BLANK:
    case OP_COMMA:
    case OP_BRACKET:
      return 198;
    case OP_EQUAL:
    case OP_LESS:
    case OP_GREATER:
      return 6;
    case OP_AND:
      return 4;
    case OP_OR:
      return 2;
    default:
      // Highest of the operators that compete, so in SIN(1)+2 the "+" releases SIN before it is
      // pushed itself.
      return 14;  // every function
  }
}

// 1..16 for a character of OPERATOR_CHARACTERS, else 0.
int find_operator_char(char c) {
  // The position serves directly as the operator code, so the order of OPERATOR_CHARACTERS and the
  // OP_ constants must change together.
  std::size_t p = OPERATOR_CHARACTERS.find(c);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

int parentheses_mismatch() {
  write_message(14, "Parentheses mismatch.");
  return 1;
}

int push_operator(int code, std::string_view token) {
  OperatorStack& s = operator_stack;
  if (s.count >= OPERATOR_STACK_SIZE) {
    write_message(83, "Expression too complex.");
    return 1;
  }
  s.entries[static_cast<std::size_t>(++s.count)] = OperatorEntry{code, Text<3>(token)};
  return 0;
}

// Pops the top entry into the code; a negation becomes the binary minus.
int pop_and_emit(int& count) {
  OperatorStack& s = operator_stack;
  const OperatorEntry e = s.entries[static_cast<std::size_t>(s.count--)];
  // The 0 emitted before the operand is the left side of this subtraction, so the evaluator needs
  // no unary minus of its own.
  if (e.code == NEGATION) return emit_code_item(count, static_cast<float>(OP_MINUS), ITEM_OPERATION, "-");
  if (emit_code_item(count, static_cast<float>(e.code), ITEM_OPERATION, e.token.view()) != 0) return 1;
  // emit_code_item has just advanced count, so it names the item written a moment ago. The
  // evaluator compares a nonzero number here with the height of its stack.
  expression_code.items[static_cast<std::size_t>(count)].arguments = e.arguments;
  return 0;
}

// Pops and emits entries until "(" is on top; remove drops it too. None: "Parentheses mismatch.".
int pop_to_open(int& count, bool remove) {
  OperatorStack& s = operator_stack;
  while (s.count > 0 && s.entries[static_cast<std::size_t>(s.count)].code != OP_OPEN) {
    if (pop_and_emit(count) != 0) return 1;
  }
  if (s.count == 0) return parentheses_mismatch();
  if (!remove) return 0;
  // The commas separate the arguments, so OUT(1,2,3) has two commas and three arguments. Empty
  // parentheses count as one argument as well.
  const int arguments = s.entries[static_cast<std::size_t>(s.count--)].commas + 1;
  // A name is pushed just before its "(", so once the "(" is gone the entry on top is its owner.
  // Count is tested before owner is read, because an expression such as (1+2) has no owner, and
  // functions below FIRST_PROCEDURE get no number.
  OperatorEntry& owner = s.entries[static_cast<std::size_t>(s.count)];
  if (s.count > 0 && owner.code >= FIRST_PROCEDURE) owner.arguments = arguments;
  return 0;
}

int too_complex() {
  write_message(83, "Expression too complex.");
  return 1;
}

// One preloaded operand takes the current level; the next operand goes below it.
int lower_preload_level(int& level) {
  --level;
  // The level tested is the next free one, so an operand stored at level 3 is refused although it
  // fitted: nothing could be run below it.
  return level <= LOWEST_PRELOAD_LEVEL ? too_complex() : 0;
}

// Whether run is a mantissa (digits and decimal points) followed by an exponent
// letter: a sign after it belongs to the number.
bool awaits_exponent_sign(std::string_view run) {
  // The mantissa needs at least one digit. With 1.5E the following "-" is kept and 1.5E-3 is read
  // as one number; after that sign the run no longer ends in a letter, so a second sign ends it.
  if (run.size() < 2) return false;
  const char letter = upper_char(run.back());
  if (letter != 'E' && letter != 'D') return false;
  std::string_view mantissa = run.substr(0, run.size() - 1);
  return std::any_of(mantissa.begin(), mantissa.end(), is_digit) &&
         std::all_of(mantissa.begin(), mantissa.end(), [](char c) { return is_digit(c) || c == '.'; });
}

// The text from position p up to the next operator character (at most limit + 1 characters are
// looked at); too_long tells that it ran past the limit. In a number the sign of an exponent
// does not end the run.
std::string run_to_operator(std::string_view text, int p, int length, int limit, bool number,
                            bool& too_long) {
  std::string run;
  too_long = false;
  for (int q = p; q <= length; ++q) {
    const char c = text[static_cast<std::size_t>(q - 1)];
    if (find_operator_char(c) != 0 && !(number && (c == '+' || c == '-') && awaits_exponent_sign(run))) break;
    // Tested before the character is added: with a limit of 20, a run of 20 characters passes and
    // the 21st sets too_long.
    if (static_cast<int>(run.size()) >= limit) {
      too_long = true;
      break;
    }
    run += c;
  }
  return run;
}

// A number, or a "$" reference (dollar), up to the next operator character: a constant.
int compile_constant_run(std::string_view text, int& p, int length, bool dollar, int& count) {
  bool too_long = false;
  // A "$" reference is collected together with its leading character, which therefore counts
  // toward the limit.
  std::string run =
      run_to_operator(text, p, length, dollar ? REFERENCE_NAME_LENGTH : NUMBER_LENGTH, !dollar, too_long);
  if (too_long) {
    if (dollar) {
      write_message(4, "Bad $ reference.");
    } else {
      write_message(53, "Number too big");
    }
    return 1;
  }
  float value = 0.0f;
  // The value is taken now and stored as a constant, so a compiled expression does not follow a
  // later change of what the reference stands for.
  int status = dollar ? evaluate_value_list(run, value, 0, 0, 1) : parse_number(run, value, 1);
  if (status != 0) return 1;
  p += static_cast<int>(run.size());
  return emit_code_item(count, value, ITEM_CONSTANT, "   ");
}

// A variable operand: the next var# of the reference list, preloaded whole.
int compile_variable(int& level, int& count, int& reference_index) {
  // More markers than resolved references means that the marker character itself stood in the
  // text.
  if (reference_index >= expression_references.count) {
    write_message(11, "Incorrect var#");
    return 1;
  }
  // The list starts at 1, so the index is advanced before it is used.
  const int v = expression_references.variables[static_cast<std::size_t>(++reference_index)];
  int n = 0;
  if (check_var_exists(n, v, 1) != 0) return 1;
  // A level is filled with MCAS values at most, which keeps the copy inside it.
  n = std::min(n, MCAS);
  float* target = expression_stack.level(level);
  // The case list plays no part here: push_operand applies it when the expression runs. Cases
  // count from 1, the level's storage from 0.
  for (int c = 1; c <= n; ++c) target[c - 1] = work_area.x(v, c);
  expression_stack.length[static_cast<std::size_t>(level)] = n;
  // The value of an operand item is the number of its level, not data.
  if (emit_code_item(count, static_cast<float>(level), ITEM_OPERAND, "   ") != 0) return 1;
  return lower_preload_level(level);
}

// A string operand: a quoted text, or a string variable (Z$, A$ to F$), preloaded as codes.
int compile_string(std::string_view text, int& p, int& level, int& count) {
  std::string value;
  if (text[static_cast<std::size_t>(p - 1)] == '"') {
    int length = 0;
    int characters = 0;
    int end = 0;
    read_quoted_string(text, p, value, length, characters, end, LINE_LENGTH);
    if (end != 0) {
      write_message(71, "String not closed.");
      return 1;
    }
    value.resize(static_cast<std::size_t>(std::clamp(characters, 0, static_cast<int>(LINE_LENGTH))));
  } else {
    char c = upper_char(text[static_cast<std::size_t>(p - 1)]);
    int n = 0;
    // Z is given index 0 and the letters A to F must give 1 to 6, so the limit below turns away G$
    // and beyond.
    if (c == 'Z') {
      n = 0;
    } else if (letter_index(text, static_cast<std::size_t>(p - 1), n) != 0) {
      write_message(125, "Bad string variable.");
      return 1;
    } else if (n > 6) {
      write_message(125, std::string("$") + c + " is an invalid string variable.");
      return 1;
    }
    value = get_string_variable(n);
    // Steps over the letter and its "$".
    p += 2;
  }
  // The sign of the length is what marks a string, and an empty one would get length 0 and pass
  // for an empty numeric vector. One blank keeps it a string.
  if (value.empty()) value = " ";
  float* target = expression_stack.level(level);
  // Going through unsigned char keeps bytes above 127 positive. "ABC" is stored as 65, 66, 67 with
  // length -3.
  for (std::size_t i = 0; i < value.size(); ++i)
    target[i] = static_cast<float>(static_cast<unsigned char>(value[i]));
  expression_stack.length[static_cast<std::size_t>(level)] = -static_cast<std::int32_t>(value.size());
  if (emit_code_item(count, static_cast<float>(level), ITEM_OPERAND, "   ") != 0) return 1;
  return lower_preload_level(level);
}

// A function name: up to seven characters before "(", the first three looked up.
int compile_function_name(std::string_view text, int& p, int length, int& count) {
  std::string name;
  int q = p;
  // Seven characters, each taken whole.
  std::size_t characters = 0;
  while (q <= length && characters < FUNCTION_NAME_LENGTH && text[static_cast<std::size_t>(q - 1)] != '(') {
    // At least one byte is taken in each round, so the loop moves on even if the character length
    // comes back as 0.
    const std::size_t n = std::max<std::size_t>(character_length(text, static_cast<std::size_t>(q - 1)), 1);
    for (std::size_t k = 0; k < n && q <= length; ++k, ++q)
      name += upper_char(text[static_cast<std::size_t>(q - 1)]);
    ++characters;
  }
  // Reached when the text ends or seven characters pass without a "(", so a longer name is refused
  // even if its first three letters are known.
  if (q > length || text[static_cast<std::size_t>(q - 1)] != '(') {
    write_message(75, "Invalid symbol(s) " + name);
    return 1;
  }
  int opcode = lookup_function_name(name);
  if (opcode == 0) {
    write_message(14, "Bad syntax in " + name + " missing ) or unknown function");
    return 1;
  }
  // p stays on the "(", which the main scan then pushes as an operator directly above the
  // function; pop_to_open relies on that order.
  p = q;
  return process_operator(opcode, count, fixed(name, 3));
}

}  // namespace

char reference_marker() {
  return special_characters.chars.at(3);
}

int lookup_function_name(std::string_view name) {
  // Case and anything after three characters are ignored, and short names are padded to match the
  // table: "median" is looked up as "MED", "ln" as "LN ".
  std::string key = fixed(upper_copy(utf8_prefix(name, 3)), 3);
  for (std::size_t i = 0; i < function_name_table.size(); ++i) {
    // The opcode comes from the place in the table, so a name inserted in the middle would shift
    // the opcodes after it. MED at index 7 gives 28.
    if (function_name_table[i] == key) return static_cast<int>(i) + FIRST_FUNCTION;
  }
  return 0;
}

int emit_code_item(int& count, float value, std::int32_t kind, std::string_view token) {
  // Items are numbered from 1, so count may reach MAX_CODE_ITEMS itself.
  if (count >= MAX_CODE_ITEMS) return too_complex();
  CodeItem& item = expression_code.items[static_cast<std::size_t>(++count)];
  item.value = value;
  item.kind = kind;
  item.token = token;
  // The items are reused between compilations; a number left by an earlier procedure would make
  // the evaluator check the stack against it.
  item.arguments = 0;
  return 0;
}

int process_operator(int code, int& count, std::string_view token) {
  OperatorStack& s = operator_stack;
  if (code == -1) {
    // An unclosed "(" is emitted here too, but depth is then not 0 and the compilation fails, so
    // that code is not used.
    while (s.count > 0) {
      if (pop_and_emit(count) != 0) return 1;
    }
    return s.depth != 0 ? parentheses_mismatch() : 0;
  }
  // A comma outside parentheses separates the procedures of an OUT statement.
  if (code == OP_COMMA && s.depth == 0) return 0;
  if (s.count == 0) {
    if (code == OP_OPEN) ++s.depth;
    return push_operator(code, token);
  }
  switch (code) {
    case OP_OPEN:
      ++s.depth;
      return push_operator(code, token);
    case OP_CLOSE:
      --s.depth;
      return pop_to_open(count, true);
    case OP_COMMA:
      // Completes the argument on the left while the "(" stays: in OUT(1+2,3) the "+" is emitted
      // before the 3. The "(" is then on top and receives the comma.
      if (pop_to_open(count, false) != 0) return 1;
      ++s.entries[static_cast<std::size_t>(s.count)].commas;
      return 0;
    // Nothing is popped, since the operand has yet to come. For 2^-1 the code is 2 0 1 - ^;
    // releasing the "^" first would give it the 0 as its exponent.
    case NEGATION:
      return push_operator(code, token);
    default:
      // Popping at equal precedence groups from the left: 8-3-2 gives 3 and 2^3^2 gives 64.
      while (s.count > 0 &&
             precedence(s.entries[static_cast<std::size_t>(s.count)].code) >= precedence(code)) {
        if (pop_and_emit(count) != 0) return 1;
      }
      return push_operator(code, token);
  }
}

int parse_variable_reference(int mode, int& var, std::string_view text, int& new_name_flag) {
  std::string_view t = trimmed(text);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  auto incorrect = [&]() {
    if (mode == 2) write_message(11, "Incorrect var#" + std::string(t));
    return 1;
  };
  // Two or more characters that start neither a number nor a "$" reference are a label; a single
  // character is left to the evaluation below.
  if (t.size() >= 2 && t[0] != special_characters.chars.at(7) && !starts_number(t[0])) {
    int v = 0;
    bool found = find_var_by_quoted_label(v, t, mode == 2 ? 0 : 1) == 0;
    if (mode == 2) {
      if (!found) return 1;
      var = v;
      return 0;
    }
    // Set for a label whether or not it is found; var 0 is what tells the caller that the name is
    // new.
    new_name_flag = 1;
    if (!found) {
      var = 0;
      return 0;
    }
    // The test is the reverse of the status functions around it: zero from check_var_writable
    // means refusal.
    if (!check_var_writable(v, 0)) return 1;
    var = v;
    return 0;
  }
  float value = 0.0f;
  if (evaluate_value_list(t, value, 0, 0, 1) != 0) return incorrect();
  // Checked before rounding, because a huge or non-finite value has no usable integer. Such a
  // value becomes -1, which the test for v < 1 rejects in mode 2, while 2.6 becomes var# 3.
  const bool representable = std::isfinite(value) && std::fabs(value) < 1.0e6f;
  const int v = representable ? static_cast<int>(std::lround(value)) : -1;
  if (mode == 2) {
    int length = 0;
    if (v < 1 || v > NVAR || !var_exists_with_length(v, length)) return incorrect();
    var = v;
    return 0;
  }
  if (!check_var_writable(v, 0)) return 1;
  var = v;
  return 0;
}

int prepare_expression_text(ExpressionText& text, int& new_name_flag, int& length) {
  ReferenceList& refs = expression_references;
  refs.count = 0;
  const char reference = special_characters.chars.at(1);
  const char delimiter = special_characters.chars.at(2);
  // Stays valid through the whole first pass, which overwrites characters but does not move them.
  const int last = static_cast<int>(text.trimmed_length());
  bool quoted = false;
  for (int p = 1; p <= last; ++p) {
    char c = text.at(static_cast<std::size_t>(p));
    if (c == '"') quoted = !quoted;
    if (quoted || c != reference) continue;
    text.at(static_cast<std::size_t>(p)) = reference_marker();
    std::string name;
    for (int q = p + 1; q <= last && static_cast<int>(name.size()) < REFERENCE_NAME_LENGTH; ++q) {
      char n = text.at(static_cast<std::size_t>(q));
      if (find_operator_char(n) != 0) break;
      name += n;
      // Blanking the name lets the second pass drop it: "#AGE+1" ends as the marker followed by
      // "+1", three characters. Characters beyond the length limit of a name are not blanked.
      text.at(static_cast<std::size_t>(q)) = ' ';
    }
    int v = 0;
    // On failure the text is already partly rewritten and the list partly filled, so neither may
    // be compiled.
    if (parse_variable_reference(2, v, name, new_name_flag) != 0) return 1;
    refs.variables[static_cast<std::size_t>(++refs.count)] = v;
    refs.names[static_cast<std::size_t>(refs.count)] = name;
  }
  std::string kept;
  quoted = false;
  for (int p = 1; p <= static_cast<int>(ExpressionText::capacity); ++p) {
    char c = text.at(static_cast<std::size_t>(p));
    if (c == '"') quoted = !quoted;
    if (!quoted && c == delimiter) break;
    // Blanks do not separate anything outside quotes: "1 2+3" becomes "12+3".
    if (quoted || c != ' ') kept += c;
  }
  text = kept;
  length = static_cast<int>(kept.size());
  return 0;
}

int compile_expression(int& length, int& boundary, const ExpressionText& text) {
  const std::string_view t = text.view();
  const int n = std::clamp(length, 0, static_cast<int>(LINE_LENGTH));
  // Positions outside the text read as a blank, so the look at p + 1 is valid on the last
  // character.
  auto at = [&t](int p) {
    return p >= 1 && p <= static_cast<int>(t.size()) ? t[static_cast<std::size_t>(p - 1)] : ' ';
  };
  // A compilation that failed may have left entries and open parentheses behind.
  operator_stack.count = 0;
  operator_stack.depth = 0;
  int count = 0;
  int level = FIRST_PRELOAD_LEVEL;
  int reference_index = 0;
  // Decides whether "-" is a sign or a subtraction: true at the start and after an operator, a
  // comma, "(" or a function name.
  bool expecting_operand = true;
  int p = 1;
  while (p <= n) {
    const char c = at(p);
    const int op = find_operator_char(c);
    int kind = 0;
    if (is_digit(c) || c == '.') {
      if (compile_constant_run(t, p, n, false, count) != 0) return 1;
      expecting_operand = false;
    } else if (c == ',') {
      if (process_operator(OP_COMMA, count, ",") != 0) return 1;
      ++p;
      expecting_operand = true;
    } else if (op != 0) {
      if (c == '-' && expecting_operand) {
        // A unary minus: 0 and a negation that binds tighter than "*" and less than "^".
        if (emit_code_item(count, 0.0f, ITEM_CONSTANT, "   ") != 0) return 1;
        // Examples: -2^2 compiles to 0 2 2 ^ - and gives -4, while -2*3 compiles to 0 2 - 3 * and
        // gives -6.
        if (process_operator(NEGATION, count, "-") != 0) return 1;
      } else if (process_operator(op, count, std::string(1, c)) != 0) {
        return 1;
      }
      // A ")" completes an operand, so the minus in (1)-2 is a subtraction.
      expecting_operand = c != ')';
      ++p;
    } else if (c == reference_marker()) {
      if (compile_variable(level, count, reference_index) != 0) return 1;
      ++p;
      expecting_operand = false;
    } else if (classify_operand_reference(t.substr(static_cast<std::size_t>(p - 1)), kind)) {
      OperandReference ref;
      if (compile_operand_reference(t, n, reference_index, p, ref, kind) != 0) return 1;
      const int before = level;
      if (compile_bracket_fields(level, count, ref) != 0) return 1;
      // An unchanged level means that nothing was preloaded, so there is no new use of the stack
      // to check.
      if (level != before && level <= LOWEST_PRELOAD_LEVEL) return too_complex();
      expecting_operand = false;
    } else if (c == special_characters.chars.at(7)) {
      if (compile_constant_run(t, p, n, true, count) != 0) return 1;
      expecting_operand = false;
    } else if (c != '"' && at(p + 1) != '$') {
      // One letter directly before an operator character is a letter variable, as in A+1, and its
      // present value is compiled in. Otherwise the letter begins a function name.
      if (find_operator_char(at(p + 1)) != 0) {
        float value = 0.0f;
        if (letter_variable_value(value, t.substr(static_cast<std::size_t>(p - 1), 1), 0) != 0) return 1;
        if (emit_code_item(count, value, ITEM_CONSTANT, "   ") != 0) return 1;
        ++p;
        expecting_operand = false;
      } else {
        if (compile_function_name(t, p, n, count) != 0) return 1;
        expecting_operand = true;
      }
    } else {
      if (compile_string(t, p, level, count) != 0) return 1;
      expecting_operand = false;
    }
  }
  if (process_operator(-1, count, "   ") != 0) return 1;
  // length comes in as a number of characters and leaves as a number of items. Both results are
  // set just on success, so after status 1 they still hold the caller's values.
  length = count;
  boundary = level;
  return 0;
}

}  // namespace kav
