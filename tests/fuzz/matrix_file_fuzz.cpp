// Feeds arbitrary bytes as a MATRIX file through *READ MATRIX (the first byte chooses
// NOSYMMETRIZE), and checks that a refused file leaves MATRIX as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  kav::platform::allow_process_starts(false);
  using namespace kav;
  if (size == 0) return 0;
  static const std::string dir = fuzzing::scratch_directory("kav-matrix-fuzz");
  auto previous = fuzzing::start_batch_session();
  const std::string path = dir + "/m.txt";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  matrix_area.order = 7;
  matrix_area.values[0] = 42.0f;
  command_line.text = "*READ MATRIX \"" + path + "\"" + ((data[0] & 1) != 0 ? " NOSYMMETRIZE" : "");
  int status = interpret_command_line();
  if (status != 0 && (matrix_area.order != 7 || matrix_area.values[0] != 42.0f)) std::abort();
  if (matrix_area.order < 0 || matrix_area.order > MATRIX_ORDER) std::abort();
  platform::set_backend(std::move(previous));
  return 0;
}
