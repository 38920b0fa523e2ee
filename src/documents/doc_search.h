// The variable list of SEARCH and EXTRACT.
#pragma once

namespace kav {

// The given variable list (each var# must exist), or every variable of value type 1; writes the
// number of variables. 0, or 1 after a message.
int check_document_vlist();

}  // namespace kav
