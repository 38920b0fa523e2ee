// Writes the expected merge tables of hierarchy_tables.h on standard output. Built by hand
// against the library of the build whose tables are to be kept, e.g. from the folder of that
// build's sources:
//   g++ -std=c++20 -O2 -ffp-contract=off -I src -I <tests folder> make_tables.cpp build/libkav_core.a \
//       -ledit -ldl -pthread -o make_tables && ./make_tables > expected.txt
#include <cinttypes>
#include <cstdio>

#include "cluster/hierarchy_tables.h"

int main() {
  using namespace kav::hierarchy_tables;
  for (const DataSet& d : data_sets()) {
    for (int method = 1; method <= 7; ++method) {
      kav::HierarchyWork w;
      load(d, method, w);
      kav::agglomerate_hierarchy(w);
      const std::string text = table_text(d.n);
      std::printf("== %s: %s %016" PRIx64 "\n", d.name, METHOD_NAMES[method], checksum(text));
      if (d.n <= WHOLE_TABLE_OBJECTS) std::fputs(text.c_str(), stdout);
    }
  }
  return 0;
}
