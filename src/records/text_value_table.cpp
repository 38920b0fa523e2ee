#include "records/text_value_table.h"

namespace kav {

TextValueTable text_value_table;

}  // namespace kav
