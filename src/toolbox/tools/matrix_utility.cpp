// MU: the MATRIX computed in one pass over a raw data file of any length, read with a format:
// Minkowski distances between the variables, Pearson correlations or covariances. Only running
// sums are kept, so memory does not grow with the cases. The co-moments are updated centred, in
// double precision, so that values of large size and small spread do not cancel.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "records/limits.h"
#include "records/matrix_area.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 9> MU_HELP{
    "",
    "  MU matrix utility",
    "",
    "  Syntax:   MU",
    "  Purpose:  produce a MATRIX from a rawdata file containing",
    "            any number of cases",
    "  Choices:  Variance/Covariance, Pearsonian correlation, city-",
    "            block, euclid. or any Minkowski=metric distance",
    "",
};

constexpr std::string_view INPUT_NAME = "matrix input file";

// The records of the open unit for the format reader.
class UnitRecords : public RecordSource {
 public:
  explicit UnitRecords(int unit) : unit_(unit) {}
  int next_record(std::string_view& record) override {
    int status = read_tool_line(unit_, line_);
    if (status < 0) return 1;
    if (status > 0) return 2;
    record = line_;
    return 0;
  }

 private:
  int unit_;
  std::string line_;
};

// 1 distances, 2 Pearson correlations, 3 covariances; 0 when cancelled.
int choose_kind() {
  for (;;) {
    put_text(2, "Select:");
    put_text(2, " D   euclidean distances");
    put_text(2, " P   Pearsonian correlation");
    put_text(2, " C   covariance matrix");
    std::string answer;
    if (prompt_input("*Your choice?", answer, 1) != 0) return 0;
    char c = answer.empty() ? ' ' : upper_char(answer[0]);
    if (c == '?') {
      put_text(2, "D means that you wish to compute distances");
      put_text(2, "C (default) correlations or covariances");
    }
    if (c == 'D') return 1;
    if (c == 'P') return 2;
    if (c == 'C') return 3;
    if (c != '?' && !may_ask_again()) return 0;
  }
}

// The metric p (1 cityblock, 2 euclidean, other 1..100); 0 when cancelled.
int choose_metric() {
  put_text(2, "Select");
  put_text(2, "   C for cityblock");
  put_text(2, "   E for euclidean metric");
  put_text(2, "   O for other metric");
  for (;;) {
    std::string answer;
    if (prompt_input("*Your choice?", answer, 1) != 0) return 0;
    char c = answer.empty() ? ' ' : upper_char(answer[0]);
    if (c == '?') put_text(2, "MU needs to know what distance you wish to compute");
    if (c == 'C') return 1;
    if (c == 'E') return 2;
    if (c == 'O') {
      int p = 0;
      if (get_int_option(0, OPTION_REQUIRED, 1, 0, 1, 100, "Metric:?", p) != 0) return 0;
      return p;
    }
    if (c != '?' && !may_ask_again()) return 0;
  }
}

struct Sums {
  int m = 0;
  std::int64_t n = 0;
  std::vector<double> mean;      // [0..m-1]
  std::vector<double> comoment;  // (i, j) at i * m + j, j >= i: sum of centred products
  double& at(int i, int j) { return comoment[static_cast<std::size_t>(i * m + j)]; }
};

// Adds a case: the co-moments are updated with the deviations from the old and the new means.
void add_case(Sums& s, const std::vector<float>& x) {
  s.n += 1;
  auto n = static_cast<double>(s.n);
  std::vector<double> before(static_cast<std::size_t>(s.m));
  for (int i = 0; i < s.m; ++i) {
    auto k = static_cast<std::size_t>(i);
    before[k] = x[k] - s.mean[k];
    s.mean[k] += before[k] / n;
  }
  for (int i = 0; i < s.m; ++i) {
    double after_i = x[static_cast<std::size_t>(i)] - s.mean[static_cast<std::size_t>(i)];
    for (int j = i; j < s.m; ++j) s.at(i, j) += before[static_cast<std::size_t>(j)] * after_i;
  }
}

void add_distances(std::vector<double>& d, int m, int p, const std::vector<float>& x) {
  for (int i = 0; i < m; ++i) {
    for (int j = i + 1; j < m; ++j) {
      double diff =
          std::fabs(static_cast<double>(x[static_cast<std::size_t>(i)]) - x[static_cast<std::size_t>(j)]);
      double term = p == 1 ? diff : p == 2 ? diff * diff : std::pow(diff, p);
      d[static_cast<std::size_t>(i * m + j)] += term;
    }
  }
}

// Reads the labels and the cases; 0, or 1 after the report (the unit stays open).
int read_file(int unit, int m, int kind, int p, bool labels, const Format& format, Sums& s,
              std::vector<double>& distances, std::vector<std::string>& names) {
  names.assign(static_cast<std::size_t>(m), std::string());
  for (int i = 0; i < m; ++i) {
    if (!labels) {
      std::string number = std::to_string(i + 1);
      names[static_cast<std::size_t>(i)] =
          "V" + std::string(4 - std::min<std::size_t>(4, number.size()), '0') + number;
      continue;
    }
    std::string line;
    int status = read_tool_line(unit, line);
    if (status != 0) {
      write_file_error(status < 0 ? 0 : status, INPUT_NAME);
      return 1;
    }
    names[static_cast<std::size_t>(i)] = utf8_prefix(line, 8);
  }
  UnitRecords source(unit);
  std::vector<float> x(static_cast<std::size_t>(m), 0.0f);
  std::vector<FormatTarget> targets;
  for (float& v : x) targets.push_back(FormatTarget::of_real(v));
  for (;;) {
    std::fill(x.begin(), x.end(), 0.0f);
    ReadResult r = read_values(format, source, targets);
    if (r.status == ReadResult::Status::end_of_file) return 0;
    if (r.status == ReadResult::Status::error) {
      write_file_error(0, INPUT_NAME);
      return 1;
    }
    if (kind == 1) {
      s.n += 1;
      add_distances(distances, m, p, x);
    } else {
      add_case(s, x);
    }
  }
}

}  // namespace

int tool_mu(int& help) {
  if (help != 0) {
    for (std::string_view line : MU_HELP) put_text(20, line.empty() ? std::string_view(" ") : line);
    return 1;
  }
  put_text(5, "Matrix utility");
  put_text(2, "Matrix utility");
  put_text(2, "Computes a distance or correlation MATRIX from an external");
  put_text(2, "file for any number of cases");
  int kind = choose_kind();
  if (kind == 0) return 1;
  int p = 1;
  if (kind == 1 && (p = choose_metric()) == 0) return 1;
  std::string name;
  if (prompt_input("*Input file name?", name, 50) != 0) return 1;
  int slot = 0;
  int unit = 0;
  if (allocate_file_slot(slot, unit) != 0) return 1;
  int iostat = 0;
  if (open_file_checked(unit, trimmed(name), 5, 1, iostat) != 0) {
    write_file_error(iostat, INPUT_NAME);
    close_file_slot(slot);
    return 1;
  }
  // The unit is the tool's own: closing the slot closes it, on every way out.
  auto stop = [&]() {
    close_file_slot(slot);
    return 1;
  };
  int m = 0;
  if (get_int_option(0, OPTION_REQUIRED, 3, 0, 1, NVAR, "Number of variables:", m) != 0) return stop();
  int answer = CONFIRM_YES;
  confirm_dialog(answer, "Are there labels on the file", 1,
                 "YES (default) if there a labels stored in front of the data", "", "");
  std::string format_text;
  if (prompt_input("enter data format", format_text, 80) != 0) return stop();
  std::optional<Format> format = Format::parse(trimmed(format_text), FormatDirection::input);
  if (!format) {
    write_file_error(0, INPUT_NAME);
    return stop();
  }
  Sums s;
  s.m = m;
  s.mean.assign(static_cast<std::size_t>(m), 0.0);
  s.comoment.assign(static_cast<std::size_t>(m * m), 0.0);
  std::vector<double> distances(static_cast<std::size_t>(m * m), 0.0);
  std::vector<std::string> names;
  if (read_file(unit, m, kind, p, answer == CONFIRM_YES, *format, s, distances, names) != 0) return stop();
  close_file_slot(slot);
  if (s.n == 0) {
    write_message(83, "MATRIX not computed: no cases");
    return 1;
  }
  // The new MATRIX is built aside and replaces the stored one only when it is complete.
  std::vector<float> values(static_cast<std::size_t>(m * m), 0.0f);
  auto cell = [&](int i, int j) -> float& { return values[static_cast<std::size_t>(i * m + j)]; };
  auto n = static_cast<double>(s.n);
  for (int i = 0; i < m; ++i) {
    if (kind == 2 && !(s.at(i, i) > 0.0)) {
      write_message(83, "MATRIX not computed: no variance in variable " + std::to_string(i + 1));
      return 1;
    }
  }
  for (int i = 0; i < m; ++i) {
    for (int j = i; j < m; ++j) {
      double v = 0.0;
      if (kind == 1) {
        double sum = distances[static_cast<std::size_t>(i * m + j)];
        v = i == j ? 0.0 : p == 1 ? sum : p == 2 ? std::sqrt(sum) : std::pow(sum, 1.0 / p);
      } else if (kind == 3) {
        v = s.at(i, j) / n;
      } else {
        v = i == j ? 1.0 : s.at(i, j) / std::sqrt(s.at(i, i) * s.at(j, j));
        v = std::clamp(v, -1.0, 1.0);
      }
      cell(i, j) = static_cast<float>(v);
      cell(j, i) = static_cast<float>(v);
    }
  }
  std::string descriptor;
  if (prompt_input("*enter matrix descriptor", descriptor, 50) != 0) return 1;
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) matrix_area.at(i, j) = cell(i - 1, j - 1);
    matrix_area.row_labels[static_cast<std::size_t>(i)] = names[static_cast<std::size_t>(i - 1)];
  }
  matrix_area.order = m;
  matrix_area.cases = static_cast<std::int32_t>(std::min<std::int64_t>(s.n, 2147483647));
  matrix_area.kind = kind == 1 ? 120 : kind == 2 ? 101 : 202;
  matrix_area.title = utf8_prefix(descriptor, 23);
  matrix_area.type = kind == 1 ? 'D' : 'S';
  renew_matrix_stamp();
  put_int(0, 1, m, 1, " ");
  put_int(0, 1, m, 1, "x");
  // A count too wide for the usual field is shown whole.
  put_int(2, s.n < 10000 ? 1 : 8, s.n, 1, " MATRIX computed. Cases=");
  return 0;
}

}  // namespace kav
