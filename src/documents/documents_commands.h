// Documents and the text editor TED.
// Routines whose own files are not in the tree yet answer "not available yet" with status 1.
#pragma once

#include <cstdint>

namespace kav {

// The document commands by file-command code (17 TED; -1 the link-file check after GET).
int cmd_doc(int code, std::int32_t& input_mode);
// TED: chooses and loads what is edited; 0 when run_ted is to take over (or the outside editor
// has done the edit), 1 after a message.
int cmd_ted();
// TED: every line while the input mode is 3; sets it back to 1 on leaving.
int run_ted(std::int32_t& input_mode);

}  // namespace kav
