// A header-only wrapper around a guarded call: inlined or not, the object that uses it names the
// call's symbol.
#pragma once

#include <cstdio>

namespace kav::probe {

inline std::FILE* open_quietly(const char* path) {
  return std::fopen(path, "r");  // names: fopen(64)?
}

}  // namespace kav::probe
