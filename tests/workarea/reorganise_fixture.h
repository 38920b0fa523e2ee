// The fixture of the reorganising commands' tests: every command runs as typed after some other
// command (a repeated command keeps the options of the one before), with short readers of the
// directory, labels, descriptors, casids and the result variables.
#pragma once

#include <cstddef>
#include <string>

#include "kernel/option_queries.h"
#include "kernel/work_area.h"
#include "workarea/wa_fixture.h"

namespace kav::testing {

class ReorganiseFixture : public WaTest {
 protected:
  int go(const std::string& line) {
    reset_command_options();
    return WaTest::go(line);
  }
  static bool exists(int v) {
    int length = 0;
    return var_exists_with_length(v, length);
  }
  static std::string casid(int c) {
    return std::string(work_area.casids[static_cast<std::size_t>(c)].trimmed());
  }
  static std::string label(int v) {
    return std::string(work_area.labels[static_cast<std::size_t>(v)].trimmed());
  }
  static std::string descriptor(int v) {
    return std::string(work_area.descriptors[static_cast<std::size_t>(v)].view());
  }
  // $k.
  static int result(int k) { return work_area.result_ints[static_cast<std::size_t>(k + 1)]; }
};

}  // namespace kav::testing
