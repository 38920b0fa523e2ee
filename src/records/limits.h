// The system's fixed limits, as messages and STATUS LIMITS show them.
#pragma once

#include <cstddef>

namespace kav {

constexpr int NVAR = 100;                   // variables of the work area
constexpr int MCAS = 3000;                  // cases of the work area
constexpr int MXFAC = 8;                    // dimensions of a configuration
constexpr int MXCLUS = 8;                   // clusters
constexpr int NLMAC = 10;                   // line macros
constexpr int NDIR = 102;                   // directory entries: NVAR, the totals entry 101, defaults 102
constexpr std::size_t LINE_LENGTH = 80;     // command lines, profile and file records
constexpr std::size_t OUTPUT_LENGTH = 130;  // the composed output line
constexpr std::size_t LABEL_LENGTH = 8;
constexpr std::size_t DESCRIPTOR_LENGTH = 48;
constexpr std::size_t CASID_LENGTH = 4;
constexpr int LARGEST_INT = 2147483647;

}  // namespace kav
