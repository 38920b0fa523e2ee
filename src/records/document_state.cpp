/*
 * Gives the document filter and the pending edit their one global storage.
 */
#include "records/document_state.h"

namespace kav {

DocLimit doc_limit;
DocumentEditState document_edit_state;

}  // namespace kav
