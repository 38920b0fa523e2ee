// The program's entry: the terminal front end runs the interpreter until the session ends; the
// session's files and scratch directory are settled on the way out.
#include "interpreter/command_loop.h"
#include "kernel/file_units.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  kav::platform::set_program_arguments(argc, argv);
  kav::start_interpreter();
  kav::close_all_units();
  kav::platform::remove_scratch_directory();
  return 0;
}
