// Bracket and vector operand references: recognition, parsing with the checks of each field and
// their messages (29, 20, 43 and the "reference error in:" line), the names in fields, and the
// loading of a cell as a constant or a vector as a preloaded operand. Reads the work area and its
// directory, MATRIX, C1, C2 and the GVAR.
#include "expressions/operand_references.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "expressions/expression_compiler.h"
#include "expressions/expression_machine.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int REFERENCE_ERROR = 29;
// A name in a field is brought to this length by fixed before it is compared, so the comparison is
// with labels of the same padded length. Longer names count only by their first part.
constexpr std::size_t NAME_LENGTH = 8;

// A field's index when its value cannot be an index at all (not finite, or far out of range).
constexpr int BAD_INDEX = -1;

// A row ties together the letter typed before the bracket, the type stored in OperandReference,
// the field count demanded by the compiler and the text used in messages. A new form needs its row
// here and a case in the type switches below, whose defaults serve other types.
struct FormInfo {
  char letter;
  int type;
  int fields;  // fields a reference of this form takes
  std::string_view name;
};

// Both lookups scan the table, so the order of rows has no meaning. Letters are upper case because
// the compiler folds the typed letter before the search.
constexpr std::array<FormInfo, 8> FORMS{{
    {'D', REF_WORK_AREA, 2, "D[,] (WA)"},
    {'M', REF_MATRIX, 2, "M[] (MATRIX)"},
    {'C', REF_C1, 2, "C[,]/Cn (C1)"},
    {'K', REF_C2, 2, "K[,]/Kn (C2)"},
    {'G', REF_GVAR, 1, "G[]/GVAR"},
    {'T', REF_TIE, 1, "T[] (Tie)"},
    {'S', REF_SEQUENCE, 1, "S[] (sequence)"},
    {'Z', REF_CENTER, 1, "Z[]/Center"},
}};

const FormInfo* form_of_letter(char letter) {
  for (const FormInfo& f : FORMS) {
    if (f.letter == letter) return &f;
  }
  return nullptr;
}

bool operator_character(char c) {
  return OPERATOR_CHARACTERS.find(c) != std::string_view::npos;
}

// Halves round away from zero, so 2.5 gives 3 and 0.4 gives 0. The limit of 1.0e9 is tested before
// the conversion and keeps the result inside an int; BAD_INDEX is below 1 and so fails the later
// range checks.
int rounded_index(float value) {
  if (!std::isfinite(value) || std::fabs(value) > 1.0e9f) return BAD_INDEX;
  return static_cast<int>(std::lround(value));
}

// The parse of one reference, with the text it was written as for the follow-up line.
struct Parse {
  // Stays null until the letter is recognised, and fail() then writes no second line.
  const FormInfo* form = nullptr;
  std::string text;
  bool follow_up = true;  // the "reference error in:" line follows a failure
};

// The reference text of the prepared expression as the user wrote it: each marker, from the one
// after the first_reference-th of the expression on, is the reference character and its name again.
std::string as_typed(std::string_view prepared, int first_reference) {
  const ReferenceList& refs = expression_references;
  std::string text;
  // k counts the references already consumed and names is filled from 1, so the increment comes
  // first: with first_reference 2 the first marker becomes names[3]. Once k reaches the count, a
  // further marker is copied unchanged.
  int k = first_reference;
  for (char c : prepared) {
    if (c == reference_marker() && k < refs.count) {
      text += special_characters.chars.at(1);
      text += trimmed(refs.names[static_cast<std::size_t>(++k)]);
    } else {
      text += c;
    }
  }
  return text;
}

// Adds the follow-up line after the specific message, so the caller must have written that one
// first. The constant status lets a check end with "return fail(parse)".
int fail(Parse& parse) {
  if (parse.follow_up && parse.form != nullptr) {
    write_message(REFERENCE_ERROR, std::string(parse.form->name) + " reference error in:" + parse.text);
  }
  return 1;
}

// The message is put together in pieces on one channel and finished only if every piece was
// accepted. The status is 1 either way; callers go on to fail() for the follow-up line.
int index_message(std::string_view axis, int bound) {
  if (put_text(-8, "<29> ") == 0 && put_text(-8, axis) == 0 && put_text(-8, "-index not in 1..") == 0 &&
      put_int(-8, 8, bound, 0, "") == 0) {
    finish_message(REFERENCE_ERROR);
  }
  return 1;
}

// The sequence needs no store, since its values are its own indexes. The default covers the work
// area, the tie numbers and the centers, which stand or fall together with the work area's data
// switch.
bool store_holds_data(int type) {
  switch (type) {
    case REF_MATRIX:
      return matrix_area.order != 0;
    case REF_GVAR:
      return work_area.gvar_length != 0;
    case REF_C1:
      return c1_config.points != 0;
    case REF_C2:
      return c2_config.points != 0;
    case REF_SEQUENCE:
      return true;
    default:
      return session_switches.switches[SW_WA_HAS_DATA] != 0;
  }
}

// Stored counts are clamped before use as loop ends and index bounds, so a bad count cannot carry
// a loop past C1_POINTS or C2_POINTS. A type other than REF_C1 is answered from C2.
int points_of(int type) {
  return type == REF_C1 ? std::clamp(c1_config.points, 0, C1_POINTS)
                        : std::clamp(c2_config.points, 0, C2_POINTS);
}
int dimensions_of(int type) {
  return std::clamp(type == REF_C1 ? c1_config.dimensions : c2_config.dimensions, 0, MXFAC);
}
float coordinate(int type, int point, int dimension) {
  return type == REF_C1 ? c1_config.at(point, dimension) : c2_config.at(point, dimension);
}
int matrix_order() {
  return std::clamp(matrix_area.order, 0, MATRIX_ORDER);
}
float matrix_value(int i, int j) {
  return matrix_area.at(i, j);
}
// The count is read from the median field of the last directory entry, with its sign dropped. It
// stands in where a variable has length 0 and sets the length of S[].
int common_length() {
  return std::clamp(std::abs(static_cast<int>(work_area.directory[NDIR - 1].median)), 0, MCAS);
}
// The sign of a directory length is dropped here; only its size tells how many cases to read.
int variable_length(int v) {
  return std::min(std::abs(work_area.directory[v].length), MCAS);
}

// Bound of the first field: var#s for D, T and Z, the rows or points, the GVAR length, MCAS.
int first_bound(int type) {
  switch (type) {
    case REF_MATRIX:
      return matrix_order();
    case REF_C1:
    case REF_C2:
      return points_of(type);
    case REF_GVAR:
      return std::clamp(work_area.gvar_length, 0, MCAS);
    case REF_SEQUENCE:
      return MCAS;
    default:
      return NVAR;
  }
}

// Whether a field is a resolved "#name": exactly the marker. Another field holding the marker
// cannot be read.
bool is_marker(std::string_view field) {
  return field.size() == 1 && field[0] == reference_marker();
}
bool holds_marker(std::string_view field) {
  return field.find(reference_marker()) != std::string_view::npos;
}
// A single character is not taken as a name and goes on to be evaluated as a value. The special
// character at 7 or the start of a number also rules a name out.
bool is_name(std::string_view field) {
  return field.size() >= 2 && field[0] != special_characters.chars.at(7) && !starts_number(field[0]);
}

// reference_index counts the references used so far and variables is filled from 1, so it is
// advanced before the read. Fields holding markers must therefore be parsed in the order they were
// written, or they would receive each other's variables.
int next_reference(int& reference_index, int& v) {
  if (reference_index >= expression_references.count) {
    write_message(11, "Incorrect var#");
    return 1;
  }
  v = expression_references.variables[static_cast<std::size_t>(++reference_index)];
  return 0;
}

int simple_index(std::string_view field, int& index) {
  float value = 0.0f;
  if (evaluate_value_list(field, value, 0, 0, 0) != 0) return 1;
  index = rounded_index(value);
  return 0;
}

// The first field: an index, 0 when empty.
int parse_first_field(Parse& parse, std::string_view field, int& reference_index, int& index) {
  const int type = parse.form->type;
  index = 0;
  if (field.empty()) return 0;
  // Tested before the general marker check, because only D and T accept a resolved "#name". In the
  // other forms, or when the marker is mixed with other text, the field is refused below.
  if (is_marker(field) && (type == REF_WORK_AREA || type == REF_TIE))
    return next_reference(reference_index, index);
  if (holds_marker(field)) {
    write_message(REFERENCE_ERROR, std::string("#name not allowed with ") + parse.form->letter);
    return fail(parse);
  }
  // G and S have no names to look up, so their field goes straight to evaluation as a number.
  if (is_name(field) && type != REF_GVAR && type != REF_SEQUENCE) {
    if (lookup_row_column_name(type, field, index) != 0) return fail(parse);
    return 0;
  }
  if (simple_index(field, index) != 0) return fail(parse);
  // A 0 that was written is out of range; only an empty field stands for all.
  if (index == 0) index = BAD_INDEX;
  return 0;
}

// Checks the first index; bound := the bound of the second field.
int check_first_index(Parse& parse, int index, int& second_bound) {
  // The second bound is set before the index is looked at, because an empty first field still
  // needs it: D[,c] must check c, and Cn and Kn call this with index 0 just to obtain the number
  // of dimensions.
  const int type = parse.form->type;
  switch (type) {
    case REF_WORK_AREA:
      second_bound = MCAS;
      break;
    case REF_MATRIX:
      second_bound = matrix_order();
      break;
    case REF_C1:
    case REF_C2:
      second_bound = dimensions_of(type);
      break;
    default:
      second_bound = 0;
      break;
  }
  if (index == 0) return 0;
  if (type == REF_WORK_AREA || type == REF_TIE || type == REF_CENTER) {
    int length = 0;
    if (index < 1 || index > NVAR) {
      index_message("X", NVAR);
      return fail(parse);
    }
    // For T and Z the variable only has to exist. For D its length also limits the second field.
    if (check_var_exists(length, index, 1) != 0) return fail(parse);
    if (type == REF_WORK_AREA) {
      second_bound = std::min(length, MCAS);
      // A variable of length 0 gives no bound of its own. With a common length of 50 the case may
      // then be 1..50, and with none it may be up to MCAS.
      if (second_bound == 0) second_bound = common_length() > 0 ? common_length() : MCAS;
    }
    return 0;
  }
  const int bound = first_bound(type);
  if (index < 1 || index > bound) {
    index_message("X", bound);
    return fail(parse);
  }
  return 0;
}

// Zero is returned only for an empty field. A written 0 fails the range check, so 0 can safely
// mean the whole row in the caller.
int parse_second_field(Parse& parse, std::string_view field, int bound, int& index) {
  index = 0;
  if (field.empty()) return 0;
  if (holds_marker(field)) {
    write_message(REFERENCE_ERROR, "#name not allowed in 2nd [] field");
    return fail(parse);
  }
  // Only MATRIX takes a name here: its row labels serve for columns too, since both fields share
  // the bound matrix_order().
  if (parse.form->type == REF_MATRIX && is_name(field)) {
    if (lookup_row_column_name(REF_MATRIX, field, index) != 0) return fail(parse);
  } else if (simple_index(field, index) != 0) {
    return fail(parse);
  }
  if (index < 1 || index > bound) {
    index_message("Y", bound);
    return fail(parse);
  }
  return 0;
}

// Variables 1..100 that exist (and, for a row of the work area, reach case c), in var# order.
int existing_variables(std::array<int, NVAR + 1>& list, int reaching_case) {
  int n = 0;
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (!var_exists_with_length(v, length)) continue;
    if (reaching_case > 0 && length < reaching_case) continue;
    list[static_cast<std::size_t>(++n)] = v;
  }
  return n;
}

// The indexes are used unchecked, so the reference must have come through
// compile_operand_reference with both needed fields given. The default is the sequence, where S[7]
// is simply 7.
float cell_value(const OperandReference& ref) {
  switch (ref.type) {
    case REF_WORK_AREA:
      return work_area.x(ref.first, ref.second);
    case REF_MATRIX:
      return matrix_value(ref.first, ref.second);
    case REF_C1:
    case REF_C2:
      return coordinate(ref.type, ref.first, ref.second);
    case REF_GVAR:
      return static_cast<float>(work_area.gvar_groups[static_cast<std::size_t>(ref.first)]);
    case REF_TIE:
      return static_cast<float>(work_area.directory[ref.first].tie);
    case REF_CENTER:
      return work_area.directory[ref.first].median;
    default:
      return static_cast<float>(ref.first);
  }
}

// Fills target[0..n-1] with the vector of the reference; returns n.
int load_vector(const OperandReference& ref, float* target) {
  int n = 0;
  std::array<int, NVAR + 1> vars{};
  switch (ref.type) {
    case REF_WORK_AREA:
      // A given variable yields its cases; an empty first field yields case second of the
      // variables long enough to have it. That count may be smaller than the slice_length of NVAR
      // set by the parser.
      if (ref.first != 0) {
        n = variable_length(ref.first);
        for (int c = 1; c <= n; ++c) target[c - 1] = work_area.x(ref.first, c);
      } else {
        n = existing_variables(vars, ref.second);
        for (int k = 1; k <= n; ++k)
          target[k - 1] = work_area.x(vars[static_cast<std::size_t>(k)], ref.second);
      }
      return n;
    case REF_MATRIX:
      n = matrix_order();
      for (int k = 1; k <= n; ++k)
        target[k - 1] = ref.first == 0 ? matrix_value(k, ref.second) : matrix_value(ref.first, k);
      return n;
    case REF_C1:
    case REF_C2:
      // C[,d] has one value per point, while C[p,] has one per dimension.
      n = ref.first == 0 ? points_of(ref.type) : dimensions_of(ref.type);
      for (int k = 1; k <= n; ++k)
        target[k - 1] =
            ref.first == 0 ? coordinate(ref.type, k, ref.second) : coordinate(ref.type, ref.first, k);
      return n;
    case REF_GVAR:
      n = first_bound(REF_GVAR);
      for (int c = 1; c <= n; ++c)
        target[c - 1] = static_cast<float>(work_area.gvar_groups[static_cast<std::size_t>(c)]);
      return n;
    case REF_TIE:
    case REF_CENTER:
      n = existing_variables(vars, 0);
      for (int k = 1; k <= n; ++k) {
        const DirectoryEntry& e = work_area.directory[vars[static_cast<std::size_t>(k)]];
        target[k - 1] = ref.type == REF_TIE ? static_cast<float>(e.tie) : e.median;
      }
      return n;
    default:
      n = common_length() > 0 ? common_length() : MCAS;
      for (int k = 1; k <= n; ++k) target[k - 1] = static_cast<float>(k);
      return n;
  }
}

}  // namespace

std::string_view reference_form_name(int type) {
  for (const FormInfo& f : FORMS) {
    if (f.type == type) return f.name;
  }
  return {};
}

bool classify_operand_reference(std::string_view text, int& kind) {
  // Fixing the text to four characters lets head be indexed even when the text is shorter.
  std::string head = upper_copy(fixed(utf8_prefix(text, 4), 4));
  kind = 0;
  // The bracket is tested first, so C[1,2] is handled as a bracket and never as the digit form.
  // The letter before the bracket is not judged here; the compiler refuses an unknown one.
  if (head[0] == '[' || head[1] == '[') {
    kind = 1;
  } else if (head == "GVAR") {
    kind = 2;
  } else if ((head[0] == 'C' || head[0] == 'K') && head[1] >= '0' && head[1] <= '9' &&
             operator_character(head[2])) {
    // C3 gives 13 and K2 gives 22. C0 gives 10, which still counts as a reference and is refused
    // later with a range message.
    kind = (head[0] == 'C' ? 10 : 20) + (head[1] - '0');
  }
  return kind != 0;
}

int compile_operand_reference(std::string_view text, int length, int& reference_index, int& position,
                              OperandReference& ref, int kind) {
  length = std::clamp(length, 0, static_cast<int>(text.size()));
  const int start = position;
  // Positions count from 1, and a position outside the used length reads as a blank, so looking
  // one character ahead needs no test.
  auto at = [&](int p) { return p >= 1 && p <= length ? text[static_cast<std::size_t>(p - 1)] : ' '; };
  Parse parse;
  ref = OperandReference{};
  std::string first_field;
  std::string second_field;
  int fields = 0;
  char letter = ' ';
  if (kind == 1) {
    // A bare bracket starts the reference itself and means D; otherwise the letter stands at start
    // and the bracket one place later.
    const int open = at(start) == '[' ? start : start + 1;
    letter = open == start ? 'D' : upper_char(at(start));
    int close = 0;
    for (int q = open + 1; q <= length; ++q) {
      if (at(q) == ']') {
        close = q;
        break;
      }
    }
    if (close == 0) {
      write_message(REFERENCE_ERROR, "Closing ] missing.");
      return 1;
    }
    // A position counted from 1 equals the offset of the character after it. In M[2,3] from
    // position 1, open is 2 and close is 6, so three characters from offset 2 give "2,3".
    std::string inner(
        text.substr(static_cast<std::size_t>(open), static_cast<std::size_t>(close - open - 1)));
    // Only the first comma splits. A later one stays in the second field and is left to its
    // evaluation.
    std::size_t comma = inner.find(',');
    fields = comma == std::string::npos ? 1 : 2;
    first_field = inner.substr(0, comma);
    if (comma != std::string::npos) second_field = inner.substr(comma + 1);
    // The text is rebuilt before the fields are parsed, while reference_index still points before
    // the first marker of this reference. After parsing, the wrong names would be put back.
    parse.text = as_typed(
        text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(close - start + 1)),
        reference_index);
    position = close + 1;
  } else {
    letter = kind == 2 ? 'G' : kind < 20 ? 'C' : 'K';
    const int skip = kind == 2 ? 4 : 2;
    parse.text =
        std::string(text.substr(static_cast<std::size_t>(start - 1),
                                std::min<std::size_t>(static_cast<std::size_t>(skip),
                                                      text.size() - static_cast<std::size_t>(start - 1))));
    position = start + skip;
  }
  parse.form = form_of_letter(letter);
  if (parse.form == nullptr) {
    write_message(REFERENCE_ERROR, std::string("Unknown matrix ") + letter);
    return 1;
  }
  ref.type = parse.form->type;
  // The store is checked before the fields, so an empty store is reported as such and not as an
  // index outside 1..0.
  if (!store_holds_data(ref.type)) {
    write_message(43, "Not stored or defined:" + std::string(parse.form->name));
    return 1;
  }
  if (kind == 2) {
    ref.slice_length = first_bound(REF_GVAR);
    return 0;
  }
  int second_bound = 0;
  // Cn and Kn are column n over all points. The call with index 0 cannot fail and only supplies
  // the dimension count: with 3 dimensions C3 is accepted and C4 is refused.
  if (kind >= 10) {
    check_first_index(parse, 0, second_bound);
    const int n = kind % 10;
    if (n < 1 || n > second_bound) {
      index_message("Y", second_bound);
      return fail(parse);
    }
    ref.second = n;
    ref.slice_length = points_of(ref.type);
    return 0;
  }
  if (parse.form->fields == 2 && fields == 1) {
    write_message(20, "Two arguments required.");
    return fail(parse);
  }
  if (parse.form->fields == 1 && fields == 2) {
    write_message(REFERENCE_ERROR, "Too many arguments.");
    return fail(parse);
  }
  if (parse_first_field(parse, first_field, reference_index, ref.first) != 0) return 1;
  if (check_first_index(parse, ref.first, second_bound) != 0) return 1;
  if (fields == 2) {
    // Two empty fields would ask for a whole matrix, but a reference is one cell or one vector.
    if (first_field.empty() && second_field.empty()) {
      write_message(REFERENCE_ERROR, "[,] not allowed.");
      return fail(parse);
    }
    if (parse_second_field(parse, second_field, second_bound, ref.second) != 0) return 1;
  }
  // The slice follows the field left empty. G[3] keeps 0 and is a cell, G[] gets the GVAR length,
  // D[,3] gets NVAR and D[5,] gets the bound found for variable 5. With both fields given, the
  // initial 0 stands.
  if (fields == 1) {
    ref.slice_length = ref.first == 0 ? first_bound(ref.type) : 0;
  } else if (ref.first == 0) {
    ref.slice_length = first_bound(ref.type);
  } else if (ref.second == 0) {
    ref.slice_length = second_bound;
  }
  return 0;
}

// Values are read now, while compiling, so the emitted code does not see later changes of the
// store. The vector goes into the level first, then the item naming that level is emitted, and
// only then is level lowered; a full code array leaves level as it was.
int compile_bracket_fields(int& level, int& count, const OperandReference& ref) {
  if (ref.slice_length == 0) return emit_code_item(count, cell_value(ref), ITEM_CONSTANT, "   ");
  const int n = load_vector(ref, expression_stack.level(level));
  expression_stack.length[static_cast<std::size_t>(level)] = n;
  if (emit_code_item(count, static_cast<float>(level), ITEM_OPERAND, "   ") != 0) return 1;
  --level;
  return 0;
}

int lookup_row_column_name(int type, std::string_view field, int& index) {
  std::string_view f = field;
  // The reference character comes off before the quotes, so both #'AB' and 'AB' are reduced to AB.
  if (!f.empty() && f.front() == special_characters.chars.at(1)) f.remove_prefix(1);
  if (!f.empty() && f.front() == '\'') f.remove_prefix(1);
  if (!f.empty() && f.back() == '\'') f.remove_suffix(1);
  const std::string name = fixed(utf8_prefix(f, NAME_LENGTH), NAME_LENGTH);
  index = 0;
  if (type == REF_WORK_AREA || type == REF_TIE || type == REF_CENTER) {
    return find_var_by_quoted_label(index, name, 0);
  }
  const int n = matrix_order();
  if (type == REF_MATRIX) {
    // With duplicate labels the lowest row wins.
    for (int i = 1; i <= n; ++i) {
      if (matrix_area.row_labels[static_cast<std::size_t>(i)] == name) {
        index = i;
        return 0;
      }
    }
    write_message(REFERENCE_ERROR, std::string(trimmed(name)) + " not found in MATRIX[");
    return 1;
  }
  const int config_kind = type == REF_C1 ? c1_config.kind : c2_config.kind;
  const int p = std::clamp(c1_config.points, 0, C1_POINTS);
  const int q = std::clamp(c2_config.points, 0, C2_POINTS);
  // The hundreds digit of the configuration kind, sign ignored, selects where point names come
  // from: -213 gives 2 and 1325 gives 3. Another digit means there are no names to search, and the
  // message follows.
  switch (std::abs(config_kind) / 100 % 10) {
    case 2:
      for (int i = 1; i <= std::min(p, MATRIX_ORDER); ++i) {
        if (matrix_area.row_labels[static_cast<std::size_t>(i)] == name) {
          index = i;
          return 0;
        }
      }
      break;
    case 1: {
      // Case ids are compared on CASID_LENGTH characters, so the name is cut to match.
      const std::string casid = name.substr(0, CASID_LENGTH);
      for (int i = 1; i <= std::min(points_of(type), MCAS); ++i) {
        if (work_area.casids[static_cast<std::size_t>(i)] == casid) {
          index = i;
          return 0;
        }
      }
      break;
    }
    case 3:
      // Here the points are named by the MATRIX rows that follow the first p. With p = 10, a match
      // in row 13 is point 3.
      for (int i = p + 1; i <= std::min(p + q, MATRIX_ORDER); ++i) {
        if (matrix_area.row_labels[static_cast<std::size_t>(i)] == name) {
          index = i - p;
          return 0;
        }
      }
      break;
    default:
      break;
  }
  write_message(REFERENCE_ERROR, std::string(trimmed(name)) + " not found in C[] or K[]");
  return 1;
}

}  // namespace kav
