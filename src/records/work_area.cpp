#include "records/work_area.h"

namespace kav {

WorkArea work_area;
Text<48> tie_description;

}  // namespace kav
