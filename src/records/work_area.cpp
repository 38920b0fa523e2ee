/*
 * Owns the work area and tie description; writes through the accessors show at once through the
 * const references.
 */
#include "records/work_area.h"

namespace kav {

namespace {
WorkArea the_work_area;
Text<48> the_tie_description;
}  // namespace

const WorkArea& work_area = the_work_area;
const Text<48>& tie_description = the_tie_description;

WorkArea& writable_work_area() {
  return the_work_area;
}
Text<48>& writable_tie_description() {
  return the_tie_description;
}

}  // namespace kav
