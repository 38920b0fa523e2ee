// Dimensional analysis: matrices, factor and correspondence analysis, scaling, configurations.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

#include "records/text.h"

namespace kav {

// ANACOR (code 206) and its sub-commands.
int cmd_anacor(int previous_code);
// Kind 1 ASSOCIATION (code 109), kind 0 BASSOCIATION (code 111).
int cmd_association(int kind);
// CANON (code 211).
int cmd_canon();
// CFIT (code 209).
int cmd_cfit();
// CFIX (code 208).
int cmd_cfix();
// SCORES, C1, C2, CONFIG, ROTATE (codes 203, 215..218).
int cmd_config(int code);
// Factor scores of the work-area cases into C2 from the MATRIX and C1: mode 0 the SCORES command,
// mode 1 the recomputation after C1 ROTATE (a notice on the current line instead of the header).
int cmd_scores(int mode);
// Varimax (or, with QUARTIMAX, Quartimax) rotation of C1: mode 1 the ROTATE command, mode 0 the
// ROTATE option of C1, which recomputes C2 unless NOS is given.
int cmd_rotate(int mode);
// The configuration services of C1 and C2: mode 1 STORE from the current list and selection (C1:
// CASLABEL labels the points by casids, else the casids go to the MATRIX labels; C2 the other
// way round with VARI or VARLABEL); modes 3 LIST, 7 SHOW, 5 PROFILE and 6 HIGHLIGHT build the
// point labels and run that display; modes 2 and 4 do nothing (status 1).
int define_c1(int mode);
int define_c2(int mode);
// The label of point i of a configuration of this kind: a casid (hundreds digit 1), MATRIX label
// i (2) or C1 points + i (3); the point's number where no MATRIX label exists.
Text<8> config_point_label(int kind, int i);
// CORRELATE (code 213); also run before FACTOR.
int cmd_correlate();
// DISC (code 224).
int cmd_disc();
// DISTANCE (code 207); also run before TSCALE, MDS and VHIERARCHY.
int cmd_distance();
// FACTOR (code 214); previous code 214 marks a sub-command.
int cmd_factor(int previous_code);
// Whether a FACTOR line is a sub-command: the previous command was a FACTOR that ran to its end
// and the keyword NEW is not given.
bool factor_subcommand_due(int previous_code);
// MATRIX (code 219).
int cmd_matrix();
// MDIAGNOSTIC (code 220).
int cmd_mdiagnostic();
// MDS (code 212).
int cmd_mds();
// MINISSA (code 223, group 7).
int cmd_minissa();
// RESDIF (code 222) and its sub-commands.
int cmd_resdif(int code, int previous_code);
// TSCALE (code 204).
int cmd_tscale();
// The correlations CANON needs for the two sets of the current list.
int correlate_for_canon();
// The help of MDS.
int show_mds_help();
// Writes the help of VHIERARCHY on unit.
void show_vhierarchy_help(int unit);

}  // namespace kav
