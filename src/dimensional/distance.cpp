// DISTANCE: Minkowski distances (sum |a - b|^p)^(1/r) between the listed variables over the
// selected cases, or between the selected cases (CASEWISE), stored as the new MATRIX of
// dissimilarities. Also run before MDS, TSCALE and VHIERARCHY. Reads option_table, the POWER
// setting and the work area; writes matrix_area.
#include <array>
#include <string>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "dimensional/proximity_objects.h"
#include "kernel/help_display.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 5> DISTANCE_HELP{
    " Compute a distance matrix and store it in MATRIX",
    "",
    " DISTANCE [vlist] [R=metric] [CASEWISE]",
    "",
    " Command is ALLVARS sensitive",
};

constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr std::int32_t KIND_DISTANCES = 120;
constexpr int METRIC_MAX = 99;

// "Distance p=" p " r=" r, each in two columns.
std::string distance_title(int p, int r) {
  auto two = [](int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? " " + s : s;
  };
  return "Distance p=" + two(p) + " r=" + two(r);
}

}  // namespace

int cmd_distance() {
  if (session_switches.help_request() != 0) return answer_help_request(DISTANCE_HELP);
  const int power = session_settings.distance_power;
  int p = (power % 10000) / 100;
  int r = power % 100;
  if (named_value_given(letter_slot('R')) != 0) {
    int metric = 0;
    if (check_int_range(metric, named_value(letter_slot('R')), 1, METRIC_MAX, "R=  ") != 0) return 1;
    p = metric;
    r = metric;
  }
  ProximityObjects objects;
  if (gather_proximity_objects(keyword_given("CAS", 3) == 1, objects) != 0) return 1;
  const int n = objects.count;
  const int m = objects.attributes;
  for (int i = 1; i <= n; ++i) {
    const float* x = proximity_row(i, m).data();
    for (int j = i; j <= n; ++j) {
      const float d = minkowski_distance(x, proximity_row(j, m).data(), m, p, r);
      set_new_proximity(i, j, d);
      set_new_proximity(j, i, d);
    }
  }
  store_proximity_matrix(objects, KIND_DISTANCES, distance_title(p, r), 'D');
  if (put_int(APPEND, 1, n, 1, " ") != 0 || put_int(APPEND, 1, n, 1, "x") != 0 ||
      put_int(APPEND, 1, m, 1, "  distance MATRIX stored(N=") != 0)
    return 1;
  return put_text(OUT, ")");
}

}  // namespace kav
