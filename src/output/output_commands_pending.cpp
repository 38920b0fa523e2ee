// Answers of the output routines that are not built yet.
#include "kernel/pending_command.h"
#include "output/output_commands.h"

namespace kav {

int cmd_glossary() {
  return pending_command("cmd_glossary");
}

int cmd_help(int code) {
  return pending_command("cmd_help", code);
}

int cmd_man(int code) {
  return pending_command("cmd_man", code);
}

int cmd_view() {
  return pending_command("cmd_view");
}

int print_group_dispatch(int code, int) {
  return pending_command("print_group_dispatch", code);
}

int copy_image_to_print_file(int mode) {
  return pending_command("copy_image_to_print_file", mode);
}

int show_line_macro_definition(int code) {
  return pending_command("show_line_macro_definition", code);
}

}  // namespace kav
