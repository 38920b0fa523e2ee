// The program's entry: the front end starts, runs the interpreter until the session ends and
// settles the session output file; the session's files and scratch directory are settled on the
// way out. The exit status is 1 when the run failed (a batch or /DO= run that aborted, a start-up
// that was stopped, output that could not be written), else 0.
#include "interpreter/front_end.h"
#include "kernel/file_units.h"
#include "platform/system.h"

int main(int argc, char** argv) {
  kav::platform::set_program_arguments(argc, argv);
  kav::platform::remove_scratch_directory_on_signals();
  kav::main_program();
  kav::close_all_units();
  kav::platform::remove_scratch_directory();
  kav::platform::flush_standard_output();
  return kav::platform::exit_status();
}
