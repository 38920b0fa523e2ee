// Replays a fuzz corpus without libFuzzer: `fuzz_replay TARGET PATH...` feeds every regular file
// of the directories (or the files) named once through the named target's entry point, in name
// order. Built with the sanitizers of the test build, so that an input that once crashed a
// target stops the run again. Exit status 0 when every input ran, 1 on a usage error, an unknown
// target or when no input was found. The session's scratch directory goes at the end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system.h"
#include "replay_targets.h"

namespace {

std::vector<std::filesystem::path> inputs_of(const std::filesystem::path& given) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (std::filesystem::is_directory(given, ec)) {
    for (const auto& entry : std::filesystem::directory_iterator(given, ec)) {
      if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
  } else if (std::filesystem::is_regular_file(given, ec)) {
    files.push_back(given);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s target corpus-directory-or-file...\n", argv[0]);
    return 1;
  }
  const std::string wanted = argv[1];
  const auto target = std::find_if(kav::fuzzing::replay_targets.begin(), kav::fuzzing::replay_targets.end(),
                                   [&](const kav::fuzzing::ReplayTarget& t) { return wanted == t.name; });
  if (target == kav::fuzzing::replay_targets.end()) {
    std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
    return 1;
  }
  std::size_t replayed = 0;
  for (int a = 2; a < argc; ++a) {
    for (const std::filesystem::path& file : inputs_of(argv[a])) {
      std::ifstream in(file, std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::printf("%s (%zu bytes)\n", file.filename().c_str(), bytes.size());
      std::fflush(stdout);
      target->run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  kav::platform::remove_scratch_directory();
  std::printf("%zu inputs replayed\n", replayed);
  if (replayed == 0) {
    std::fprintf(stderr, "no inputs found\n");
    return 1;
  }
  return 0;
}
