// Feeds arbitrary bytes to the number-format engine: the first line is a format text, the other
// lines are records. The format is parsed for output and input; valid formats write a few numbers
// and texts and read the records; every record also goes through free-field reading, list-directed
// and as delimited fields.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "kernel/number_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t end = bytes.find('\n');
  std::string_view text = bytes.substr(0, end);
  std::vector<std::string_view> records;
  while (end != std::string_view::npos) {
    std::size_t next = bytes.find('\n', end + 1);
    records.push_back(bytes.substr(end + 1, next == std::string_view::npos ? next : next - end - 1));
    end = next;
  }

  const double reals[] = {0.0,
                          -0.0,
                          0.125,
                          -2.5,
                          1e-310,
                          3.4028234663852886e38,
                          1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          -std::numeric_limits<double>::infinity()};
  std::string field;
  for (double v : reals) format_value(text, v, false, field);
  format_value(text, -9.2e18, true, field);
  format_value(text, 12345, true, field);

  if (auto format = Format::parse(text, FormatDirection::output)) {
    std::vector<FormatValue> values = {FormatValue::of_integer(-7), FormatValue::of_real(1.5),
                                       FormatValue::of_text("abc"), FormatValue::of_real(-1e-5),
                                       FormatValue::of_integer(0)};
    std::vector<std::string> out;
    write_records(*format, values, out);
  }

  float reals_read[6] = {};
  char casid[4];
  FormatTarget targets[] = {FormatTarget::of_text(casid, 4),      FormatTarget::of_real(reals_read[0]),
                            FormatTarget::of_real(reals_read[1]), FormatTarget::of_real(reals_read[2]),
                            FormatTarget::of_real(reals_read[3]), FormatTarget::of_real(reals_read[4]),
                            FormatTarget::of_real(reals_read[5])};
  if (auto format = Format::parse(text, FormatDirection::input)) {
    LineRecords source(records);
    while (read_values(*format, source, targets).status == ReadResult::Status::done) {
    }
  }
  // List-directed, then as lines of delimited fields.
  for (bool record_fields : {false, true}) {
    FreeFieldState state;
    state.record_fields = record_fields;
    for (std::string_view record : records) {
      if (read_free_field(record, state, targets) != FreeFieldStatus::need_more) {
        state = {};
        state.record_fields = record_fields;
      }
    }
  }
  return 0;
}
