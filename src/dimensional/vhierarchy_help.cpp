// The built-in help of VHIERARCHY, which the dispatcher shows before any MATRIX work.
#include <array>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "kernel/help_display.h"

namespace kav {
namespace {

// The size has to follow the number of lines: a surplus line does not compile, while a missing one
// leaves an empty entry at the end that would still be handed on for printing.
constexpr std::array<std::string_view, 16> HELP{
    " Hierarchical clustering on variables or cases (CASEWISE)",
    " VHIERARCHY [vlis] <method> {[R=metric][CASEWISE]} | NOCOMPUTE]",
    "        [{DIS}SIMILARITIES] <tree> [CLASS=var#] [FUSLEV=var#]",
    "",
    " <method>::=[SINGLE]| COMPLETE | AVERAGE | CENTROID | LINK",
    "            MEDIAN  | WARD     | FLEXIBLE Par=beta",
    "            FLEXIBLE FREE Params=(alpha1,alpha2,beta,gamma)",
    "",
    " <tree>     Most options of the TREE (sub)command can be used",
    "            on the main command line. See ?TREE for details.",
    "",
    " command is ALLVARS sensitive, defines and uses MATRIX",
    "",
    " The TREE (sub)command may be used for further manipulation",
    " of the hierarchical tree (see ?TREE)",
    " See also HIERACHY and CLUSTER.",
};

}  // namespace

// A nonzero result of show_command_help ends the call, and the built-in text is then left out. The
// argument is ignored.
void show_vhierarchy_help(int) {
  if (show_command_help() != 0) return;
  write_help_lines(HELP);
}

}  // namespace kav
