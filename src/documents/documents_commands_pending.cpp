// Answers of the documents routines that are not built yet.
#include "documents/documents_commands.h"
#include "kernel/pending_command.h"

namespace kav {

int run_ted(std::int32_t&) {
  return pending_command("run_ted");
}

}  // namespace kav
