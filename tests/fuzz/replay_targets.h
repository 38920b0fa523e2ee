// The fuzz targets built into the replay program: each target's entry point under its own name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kav::fuzzing {

struct ReplayTarget {
  const char* name;
  int (*run)(const std::uint8_t* data, std::size_t size);
};

// Made by the build from the targets under tests/fuzz/.
extern const std::vector<ReplayTarget> replay_targets;

}  // namespace kav::fuzzing
