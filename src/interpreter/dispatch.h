// Group dispatch: from a command code to the routine that runs it. Each dispatcher looks its code
// up in a constant table of {code, routine, argument} rows; only the preparation steps some
// multivariate commands need are written out by hand.
#pragma once

#include <cstdint>
#include <span>

namespace kav {

// Every row's routine takes the row's argument and the code of the previous command.
using CommandRoutine = int (*)(int argument, int previous_code);

struct DispatchRow {
  int code;
  CommandRoutine routine;
  int argument;
};

// Hand-over words between HIERARCHY, VHIERARCHY and the tree drawing.
struct TreeHandover {
  std::int32_t tree_level_count = 0;  // merge levels of the last clustering (END= lowers it)
  std::int32_t tree_writer = 0;       // 1 HIERARCHY, -1 VHIERARCHY
  std::int32_t tree_object_kind = 0;  // what the objects are (cases, variables, C1/C2 points)
};

extern TreeHandover tree_handover;

// Codes 1..64. Status of the routine, or 1 without a message for a code outside the table.
int dispatch_group1(int code, int previous_code);
// Codes 109..122.
int dispatch_group5(int code);
// Codes 201..224 (others are taken as 201).
int dispatch_group6(int code, int previous_code);

// The tables themselves, for the tests that walk them.
std::span<const DispatchRow> group1_rows();
std::span<const DispatchRow> group5_rows();
std::span<const DispatchRow> group6_rows();

// Runs a command routine; an exception escaping it becomes a message and status 1.
int run_guarded(CommandRoutine routine, int argument, int previous_code);

// Test seam: while set, the table command whose code is `code` runs `routine` instead of its
// own (a few codes at a time). Returns the override it replaced; nullptr removes the override.
CommandRoutine override_command_routine(int code, CommandRoutine routine);

}  // namespace kav
