// The data editor's state: the current variable and case of EDIT, the values sought and entered
// last, the code of the last sub-command word and the mode switches. Lives for the whole run;
// the work-area reset puts the case pointer and the two remembered values back.
#pragma once

#include <cstdint>

#include "records/text.h"

namespace kav {

constexpr std::int32_t EDIT_VALUE_CODE = 1;  // code of the sub-command word VAL

struct EditorState {
  std::int32_t current_var = 1;              // var# being edited (1..NVAR)
  std::int32_t current_case = 1;             // case pointer, 1 .. length of the current variable
  float locate_value = 0.0f;                 // value last sought by L
  float correction_value = 0.0f;             // value last entered in CORR ("[case]=" reuses it)
  std::int32_t last_code = EDIT_VALUE_CODE;  // last sub-command word (1..48, 501..510 line macro)
  std::int32_t item_kind = 0;                // item shown last: 0 number, 1 casid, 2 descriptor, 3 label
  std::int32_t all_mode = 0;                 // 1 ALL mode (every variable), 0 ONE mode
  std::int32_t var_status = 0;               // last variable check: 0 usable, 1 empty, 2 protected
  std::int32_t hack_mode = 0;                // 1 after EDIT ... HACK
  std::int32_t casid_modify = 1;             // 1: insertions and deletions move casids and groups
  std::int32_t casid_only = 0;               // 1: insertions and deletions move only casids and groups
  Text<4> mode_word{"ONE "};                 // "ONE " or "ALL ", shown by the entry header
};

extern EditorState editor_state;

}  // namespace kav
