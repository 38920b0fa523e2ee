// TEMPORARY stand-in for the table inspection (see table_inspection.h).
#include "explore/table_inspection.h"

#include "kernel/pending_command.h"

namespace kav {

int inspect_table_cells(int mode) {
  return pending_command("inspect_table_cells", mode);
}

}  // namespace kav
