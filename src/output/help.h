// The help system's services beside the command entries of output_commands.h (cmd_help,
// cmd_glossary, show_line_macro_definition): the menu choice, help documents, the explanation
// of a numbered message and the glossary look-up.
#pragma once

#include <span>
#include <string_view>

namespace kav {

// Asks prompt and matches the answer (four characters, upper-cased) against keys, four
// characters a key compared without trailing blanks: choice := the position of the first key
// that the answer begins with, 0 when none does (after "No such item. Select..." on the screen),
// -1 for an empty answer. Status 1 when the user typed the cancel signal or no answer came.
int pick_help_item(std::string_view prompt, std::span<const std::string_view> keys, int& choice);

// Shows a help document on channel, read on unit. spec is [section:][document][/item]: the
// introduction (up to ".ENDINTRO") without an item, the item (".BEGITEM name" to ".ENDITEM
// name") with one, the whole document with the keyword ALL; the named value P= picks the file
// area (default DOC), the keyword SEC the document SECTIONS. Then offers the documents its ".SEE"
// lines named. 0 when done (also for a missing document), 1 after an error.
int read_help_document(int unit, int channel, std::string_view spec);

// HELP ERROR, HELP E=n: the explanation of message n (default: the message the previous
// command ended with) from the message-explanation file. 0 when done or nothing to explain, 1
// after a read error, a malformed entry header or a bad E= value.
int explain_error();

// Shows the definition of the first term of glossary file (in subdirectory of the help area)
// that begins with term, or with whole_introduction the glossary's introduction. 0 when shown or
// "No definition found." was reported; 1 when the file is missing, unreadable or malformed, or
// the output was interrupted.
int lookup_glossary(std::string_view file, std::string_view subdirectory, std::string_view term,
                    bool whole_introduction);

}  // namespace kav
