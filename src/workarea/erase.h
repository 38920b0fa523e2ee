// ERASE: empties the work area on request.
#pragma once

namespace kav {

// ERASE [ZERO]: empties the WA on request (ZERO also sets every value to 0.0). 0 erased; 1 help
// shown, refused (protected WA or variable) or not confirmed.
int cmd_erase();

}  // namespace kav
