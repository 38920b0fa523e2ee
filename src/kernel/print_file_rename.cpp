/*
 * Closes a unit and then tries to give its file a new name, taken from the command's quoted text
 * or typed at a prompt. Each candidate passes the check for an existing file before the rename,
 * and a refusal or failure leads back to the prompt. The loop ends on success, on an empty or
 * unchanged name, or when nobody can be asked.
 */
#include "kernel/print_file_rename.h"

#include <string_view>

#include "kernel/file_units.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "platform/system.h"
#include "records/option_table.h"

namespace kav {
namespace {

// The name the user types for the file; empty keeps the current name.
std::string ask_new_name(const std::string& current) {
  for (;;) {
    std::string answer;
    if (prompt_input("*Name for print file [" + current + "]* ?:", answer, 60) != 0) return std::string();
    std::string typed(trimmed(answer));
    // An answer of blanks only becomes empty and so keeps the name.
    std::size_t lead = typed.find_first_not_of(' ');
    typed = lead == std::string::npos ? std::string() : typed.substr(lead);
    if (typed != "?") return typed;
    for (std::string_view line :
         {" Enter a new name for the print file.", " Hit <return> to accept the default name shown.", " ",
          " Beware: On some systems you cannot change devices.",
          " On a PC the new file MUST BE on the same drive."})
      put_text(16, line);
  }
}

}  // namespace

void rename_print_file(int unit, std::string& name, std::string& message) {
  name = unit_file_name(unit);
  // Closed before the rename, since some systems refuse to rename an open file.
  close_unit(unit);
  std::string wanted(option_table.quoted_count > 0 ? option_table.quoted_text.trimmed() : std::string_view());
  bool asked = wanted.empty();
  if (asked) wanted = is_interactive() ? ask_new_name(name) : std::string();
  while (!wanted.empty() && wanted != name) {
    std::string to = system_file_path(wanted);
    // Stays true for a free name; false skips the rename and goes on to the next prompt.
    bool replace = true;
    if (file_exists(wanted) || platform::is_directory(to)) {
      put_text(2, "File already exists.");
      if (!is_interactive()) break;
      int answer = CONFIRM_NO;
      confirm_dialog(answer, "Ok to delete file " + wanted, 1, "The file already exists.?",
                     "Yes to delete the file.", "No to type-in a different name.");
      replace = answer != CONFIRM_NO;
      if (replace && !platform::delete_file(to)) {
        put_text(2, "Could not delete. Try another.");
        replace = false;
      }
    }
    if (replace) {
      if (platform::rename_file(system_file_path(name), to)) {
        // Set only after the rename succeeded, so prompts and the message show the name the file
        // really has.
        name = wanted;
        break;
      }
      put_text(2, "Cannot rename. Type ? for help.");
    }
    // Without this exit a failing quoted name would lead to a prompt nobody can answer.
    if (!is_interactive()) break;
    wanted = ask_new_name(name);
  }
  message = "Print file kept as file " + name;
}

}  // namespace kav
