// Feeds arbitrary bytes as the contents of the window module to the look at its ELF headers: it
// must never read outside the bytes, whatever the headers claim.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "platform/window/shared_object_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  // A copy of exactly size bytes, so that a read past the end is caught.
  std::string image(reinterpret_cast<const char*>(data), size);
  std::string problem = kav::platform::shared_object_problem(std::string_view(image.data(), image.size()));
  (void)problem;
  return 0;
}
