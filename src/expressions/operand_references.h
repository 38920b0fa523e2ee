// Bracket and vector operands: cells, rows and columns of the work area (D[v,c] or [v,c]), of
// MATRIX (M[i,j]), of C1 (C[i,j], Cn) and C2 (K[i,j], Kn), the GVAR (G[i], GVAR), the tie numbers
// (T[v]), the sequence 1, 2, ... (S[i]) and the centers (Z[v]). A field left empty stands for all
// of it. Recognised and parsed here for the compiler and for statement targets; a single cell is
// compiled as a constant, a vector preloaded into expression_stack as an operand.
#pragma once

#include <string_view>

namespace kav {

// Reference types.
constexpr int REF_WORK_AREA = 1;
constexpr int REF_MATRIX = 2;
constexpr int REF_C1 = 3;
constexpr int REF_C2 = 4;
constexpr int REF_GVAR = 5;
constexpr int REF_TIE = 6;
constexpr int REF_SEQUENCE = 7;
constexpr int REF_CENTER = 8;

// A parsed reference: an index of 0 is a field left empty.
struct OperandReference {
  int type = 0;
  int first = 0;
  int second = 0;
  int slice_length = 0;  // 0 a single cell, else the number of positions of the row or column
};

// The kind of reference that text (upper-cased, its first four characters) starts: 1 a bracket
// ("[" first or second), 2 GVAR, 10 + n for C and a digit n before an operator character, 20 + n
// for K likewise; 0 none. Returns whether it is one.
bool classify_operand_reference(std::string_view text, int& kind);

// Parses the reference of that kind starting at position (from 1) of text (length characters
// used); position moves past it. reference_index takes the next "#name" of the expression's
// reference list for a field that holds the marker. Status 0, or 1 after its messages.
int compile_operand_reference(std::string_view text, int length, int& reference_index, int& position,
                              OperandReference& ref, int kind);

// Emits the reference: a constant for a single cell, else the vector preloaded at level (which is
// lowered by one) and an operand item. Status 0, or 1 when the code is full.
int compile_bracket_fields(int& level, int& count, const OperandReference& ref);

// Index of a name given in a field: a label (D, T, Z), a MATRIX row label (M), a point name of C1
// or C2 (C, K). Status 0, or 1 after its message.
int lookup_row_column_name(int type, std::string_view field, int& index);

// Name of a reference type in messages ("D[,] (WA)", "M[] (MATRIX)", ...).
std::string_view reference_form_name(int type);

}  // namespace kav
