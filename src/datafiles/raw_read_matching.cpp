// Case matching and random records of *READ RAW: not built yet; each entry answers "not
// available yet" with status 1.
#include "datafiles/raw_read_plan.h"
#include "kernel/messages.h"

namespace kav {

int prepare_matching() {
  return not_available_yet("Case matching and random records");
}

int store_matched_record() {
  return not_available_yet("Case matching");
}

int store_sequence_record() {
  return not_available_yet("Random records");
}

int finish_matching() {
  return not_available_yet("Case matching");
}

}  // namespace kav
