// *READ DICT and *READ LABEL: labels and descriptors of WA variables from a text file, one line
// per variable.
#pragma once

namespace kav {

// *READ [vlist] DICT|LABEL ["file"] [NODESCRIPTOR|DESONLY] [START_COL=c] [NOSUBSTITUTE].
// 0 done, 1 stopped (help shown or error reported).
int read_dictionary();

}  // namespace kav
