// The STACK collector that appends a result variable after a command. Writes the STACK target;
// reads the result variables.
#include "expressions/expressions_commands.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

void collect_result_value() {
  WorkArea& wa = writable_work_area();
  const int k = wa.stack_source;
  if (k < 0 || k > 9) return;
  const float value = k <= 4 ? static_cast<float>(wa.result_ints[static_cast<std::size_t>(k + 1)])
                             : wa.result_reals[static_cast<std::size_t>(k - 4)];
  if (wa.stack_target >= 1 && wa.stack_target <= NVAR && wa.stack_next_case >= 1 &&
      wa.stack_next_case <= MCAS)
    wa.x(wa.stack_target, wa.stack_next_case) = value;
  wa.stack_next_case += 1;
  if (wa.stack_next_case > MCAS) wa.stack_source = -2;
}

}  // namespace kav
