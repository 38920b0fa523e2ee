// SET, ASSUME and STATUS: one dispatcher for the three commands of group 8 (codes 801..803).
#pragma once

namespace kav {

// Reads the command line itself. Status 0 or 1.
int dispatch_set_group(int code);

}  // namespace kav
