// The records' view of the watch over whole UTF-8 characters (platform/text_watch.h): the stored
// texts are checked where they are assigned and swept after each command.
#pragma once

#include "platform/text_watch.h"

namespace kav {

using platform::check_whole_text;
using platform::input_was_whole;
using platform::note_input_text;
using platform::reset_text_watch;
using platform::whole_utf8;

}  // namespace kav
