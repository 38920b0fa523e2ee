#include "records/option_table.h"

namespace kav {

OptionTable option_table;

}  // namespace kav
