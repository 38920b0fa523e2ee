// The program's entry: the front end starts, runs the interpreter until the session ends and
// settles the session output file; the session's files and scratch directory are settled on the
// way out.
#include "interpreter/front_end.h"
#include "kernel/file_units.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  kav::platform::set_program_arguments(argc, argv);
  kav::main_program();
  kav::close_all_units();
  kav::platform::remove_scratch_directory();
  return 0;
}
