// Answers of the output routines that are not built yet.
#include "kernel/pending_command.h"
#include "output/output_commands.h"

namespace kav {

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

}  // namespace kav
