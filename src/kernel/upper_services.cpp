/*
 * Gives every entry of upper_services a callable default, so a call made before the real routines
 * are installed hands a name to pending_command and returns its status instead of going through a
 * null pointer.
 */
#include "kernel/upper_services.h"

#include "kernel/pending_command.h"

namespace kav {

namespace {

int restart_not_available(std::string_view) {
  return pending_command("start_session");
}

int exit_not_available(bool) {
  return pending_command("exit_session");
}

int set_string_not_available(int&, int&) {
  return pending_command("cmd_set_string");
}

int macro_line_not_available(int, int) {
  return pending_command("get_next_macro_line");
}

int html_not_available(int, std::string&) {
  return pending_command("build_html_from_print_file");
}

int review_not_available() {
  return pending_command("start_print_review");
}

}  // namespace

// The entries are positional and must follow the member order of UpperServices.
UpperServices upper_services{restart_not_available,    exit_not_available, set_string_not_available,
                             macro_line_not_available, html_not_available, review_not_available};

}  // namespace kav
