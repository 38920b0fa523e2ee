// DED, the directory entry editor: edits one entry of the user directory record by record, or in
// one shot protects, unprotects or replaces it by the lines of the file DEDINPT. It runs inside
// the update of the directory (cmd_put with code 3), which writes the entry back only when the
// editor reports a change.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "datafiles/data_directory.h"

namespace kav {

// Most records an entry may reach through DED (inserts and DEDINPT).
constexpr int DED_RECORD_LIMIT = 39;

// Edits entry (the directory's entry of wa_name when exists, else built here as a new one) in
// place. changed := 1 when the caller must write the entry back. user is the name for a new
// closing record ("?" when blank). input_file := the DEDINPT file that an entry was read from:
// the caller deletes it once the entry is committed. Always 0.
int edit_directory_entry(bool exists, DirectoryEntryBuffer& entry, int limit, int& changed,
                         std::string_view wa_name, std::string_view user, std::string& input_file);

// The command help of DED; show_ded_help writes it to the help output (0, or 1 when stopped).
std::span<const std::string_view> ded_help_lines();
int show_ded_help();

}  // namespace kav
