#include "records/editor_state.h"

namespace kav {

EditorState editor_state;

}  // namespace kav
