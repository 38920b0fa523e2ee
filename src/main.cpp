// The program's entry: the terminal front end runs the interpreter until the session ends.
#include "interpreter/command_loop.h"

int main() {
  kav::start_interpreter();
  return 0;
}
