/*
 * Holds the single instances of the session's shared records, which other code reaches through
 * their extern declarations. Their member initialisers supply the start-up values. Two functions
 * then set larger content: clear_case_selection puts the selection back to all cases, and
 * init_character_tables fills the upper-half table, which holds zeros until then.
 */
#include "records/session_records.h"

#include "records/case_selection.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/scratch.h"

namespace kav {

SessionSwitches session_switches;
SessionSettings session_settings;
FileUnits file_units;
EnvironmentPaths environment_paths;
SpecialCharacters special_characters;
CharacterTables character_tables;
NumericConstants numeric_constants;
StringVariables string_variables;
ViewerPrograms viewer_programs;

CaseSelection case_selection;
ScratchVectors scratch_vectors;
PlotInspectWords plot_inspect_words;
ScratchBuffer scratch_buffer;
IndexBuffer index_buffer;
Tem2 tem2;
MatrixArea matrix_area;
Configuration<C1_POINTS> c1_config;
Configuration<C2_POINTS> c2_config;
std::array<Text<4>, C2_POINTS + 1> config_case_labels{};
LetterVariableTable letter_variables;
LineMacroTable line_macro_table;
MacroExecutionState macro_execution_state;
MacroLoopLevels macro_loop_levels;
MacroScratchFile macro_scratch_file;

float numeric_constant(int i) {
  switch (i) {
    case 1:
      return numeric_constants.atom;
    case 2:
      return numeric_constants.unbounded;
    case 3:
      return numeric_constants.small_tolerance;
    case 4:
      return numeric_constants.large_bound;
    case 5:
      // 2147483647 has no exact float and rounds up to 2147483648, so converting the result back
      // to a 32-bit integer would overflow.
      return static_cast<float>(numeric_constants.largest_int);
    default:
      return 0.0f;
  }
}

void clear_case_selection() {
  // The cleared state is the identity list: entry i holds case i, for all MCAS cases and not only
  // those filled with data.
  for (int i = 1; i <= MCAS; ++i) case_selection.selected_cases[i] = i;
  case_selection.selected_count = MCAS;
  case_selection.selection_basis_length = MCAS;
  case_selection.missval_active = 0;
  case_selection.selection_in_force = 0;
  case_selection.made_by_statement = 0;
}

void init_character_tables(CharacterTables& tables) {
  // Windows-1252 codes of the characters 128..168 of code page 850 (the same character where
  // the Windows set has it).
  static constexpr unsigned char low[41] = {
      199, 252, 233, 226, 228, 224, 229, 231, 234, 235, 232, 239, 238, 236, 196, 197,  // 128..143
      201, 230, 198, 244, 246, 242, 251, 249, 255, 214, 220, 248, 163, 216, 215, 131,  // 144..159
      225, 237, 243, 250, 241, 209, 170, 186, 191};                                    // 160..168
  // Codes 171..175 of code page 850: one half, one quarter, inverted exclamation mark, guillemets.
  static constexpr unsigned char mid[5] = {189, 188, 161, 171, 187};
  for (int c = 128; c <= 255; ++c) {
    // Codes that no branch below matches, such as 169 or 176, keep the question mark, so no entry
    // is left at zero.
    unsigned char out = '?';
    if (c <= 168) {
      // Code 130 takes low[2], which is 233, the e with acute accent.
      out = low[c - 128];
    } else if (c >= 171 && c <= 175) {
      out = mid[c - 171];
    } else if (c == 225) {
      out = 223;  // sharp s
    } else if (c == 230) {
      out = 181;  // micro sign
    } else if (c == 246) {
      out = 247;  // division sign
    } else if (c == 248) {
      out = 176;  // degree sign
    } else if (c == 249) {
      out = 168;  // diaeresis
    } else if (c == 253) {
      out = 178;  // superscript two
    } else if (c == 255) {
      out = ' ';
    }
    // The table starts at code 128, so a lookup has to subtract 128 from the character code first.
    tables.upper_half[c - 128] = out;
  }
}

}  // namespace kav
