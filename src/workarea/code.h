// The state of one CODE command and the steps that CODE and its play mode share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kav {

struct CodeState {
  int v = 0;                      // the coded variable
  int n = 0;                      // values coded (its selected cases)
  int length = 0;                 // its whole length
  std::vector<float> x;           // [1..n] the values
  std::vector<std::int32_t> idx;  // [1..n] positions by ascending value
  float xmin = 0.0f;
  float xmax = 0.0f;
  std::vector<float> cuts;  // [0..ncut-1] the cutpoints
  bool exact = false;       // exact fractiles: no cutpoints, exact_cuts of them implied
  int exact_cuts = 0;
  std::vector<int> gid;    // [1..nb] id written for bin k; 0 = dropped
  std::vector<int> count;  // [1..nb] values in bin k
  std::vector<int> bin;    // [1..n] bin of value i
  std::vector<int> code;   // [1..n] id given to value i
  std::string method;      // names the method
  int dest = 0;            // var# (0 first free), -1 nowhere, -2 GVAR
  int scp = -2;            // var# for the cutpoints (0 first free), -2 not saved
  int channel = 1;         // report channel

  float sorted_value(int j) const;  // the j-th smallest value
  int cut_count() const;
  void reset_ids();  // gid(k) := k
};

// True when the value list of the line belongs to the named value of letter.
bool option_table_list_is(char letter);
// The cutpoint method chosen by the options of the current line (play: FROM= is not offered).
int choose_method(CodeState& s, bool play);
void recode(CodeState& s);
// The report (report false: only the lines on empty and small bins).
int code_report(const CodeState& s, bool report);
// The destination options of the current line into dest.
int read_destination(int& dest, bool play);
// The play loop: 0 when the codes are to be stored; otherwise status receives the command's
// status (0 after Q) and nothing is stored.
int code_play(CodeState& s, int& status);

}  // namespace kav
