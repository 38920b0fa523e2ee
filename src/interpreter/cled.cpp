/*
 * Answers a ":" line through not_available_yet and returns its status.
 */
#include "interpreter/cled.h"

#include "kernel/messages.h"

namespace kav {

int cmd_cled() {
  return not_available_yet("Line correction (:)");
}

}  // namespace kav
