// A look at a shared object's ELF headers before it is handed to the system's loader: the loader
// maps the file's segments as its headers describe them, and a file cut short then ends the
// program with SIGBUS instead of failing to load.
#pragma once

#include <string>
#include <string_view>

namespace kav::platform {

// What keeps image (a file's whole contents) from being a shared object of this program's kind
// whose headers, segments and section table all lie inside it; empty when nothing does.
std::string shared_object_problem(std::string_view image);

}  // namespace kav::platform
