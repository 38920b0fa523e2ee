// Structured raw files ("$$KAV" first record): not built yet; the entry answers "not available
// yet" with status 1.
#include "datafiles/raw_read.h"
#include "kernel/messages.h"

namespace kav {

int read_structured_file(Text<RAW_RECORD_LENGTH>&) {
  return not_available_yet("Structured raw files");
}

}  // namespace kav
