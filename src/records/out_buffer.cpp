#include "records/out_buffer.h"

namespace kav {

OutBuffer out_buffer;

}  // namespace kav
