// Documents and the text editor TED.
#pragma once

#include <cstdint>
#include <string_view>

namespace kav {

// The document commands by file-command code: 11 DOC, 14 SEARCH, 15 EXTRACT, 16 RENAME, 17 TED,
// 18 DWB; -1 the link-file check after GET or APPEND.
int cmd_doc(int code, std::int32_t& input_mode);
// TED: chooses and loads what is edited; 0 when run_ted is to take over (or the outside editor
// has done the edit), 1 after a message.
int cmd_ted();
// TED: every line while the input mode is 3; sets it back to 1 on leaving.
int run_ted(std::int32_t& input_mode);
// TED's "Buffer modified. Quit?" when the buffer holds modifications: true when there are none or
// the user gives them up (Yes), false when TED is to go on.
bool ted_may_quit();
// The end of an unattended run's input while TED edits (input mode 3): TED ends and the mode is
// set back to 1. 1 when changed text was dropped unsaved (said in one line), else 0.
int end_ted_at_input_end(std::int32_t& input_mode);

// DOC EDIT (mode 1; 0 when TED is to take over) and DWB (mode 2), which commits the edit.
int edit_document(int mode);
// DOC DELETE (1), EXTRACT (2), REPLACE (3), ADD (4).
int change_document(int mode);
// DOC MANAGE VERIFY, REBUILD, CREATE, MERGE, MAKEARCHIVE.
int manage_documents();
int cmd_rename();
int cmd_search();
int cmd_extract();
// 1 when a text line passes the DOC LIMIT in force.
bool line_passes_doc_limit(std::string_view line);

}  // namespace kav
