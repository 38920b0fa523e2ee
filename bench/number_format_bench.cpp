// The number-format engine. Every number the system prints goes through format_value, so one
// "(F8.2)" field must cost well under a microsecond; a raw data file of 3000 records of 100 F8.2
// fields (2.4 MB) must read in a few tens of milliseconds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/number_format.h"

namespace {

void BM_FormatValueF82(benchmark::State& state) {
  std::string field;
  field.reserve(40);
  float value = 1234.5678f;
  for (auto _ : state) {
    kav::format_value("(F8.2)", static_cast<double>(value), false, field);
    benchmark::DoNotOptimize(field.data());
    value += 0.01f;
  }
}
BENCHMARK(BM_FormatValueF82);

void BM_FormatValueG154(benchmark::State& state) {
  std::string field;
  field.reserve(40);
  float value = 0.00123f;
  for (auto _ : state) {
    kav::format_value("(G15.4)", static_cast<double>(value), false, field);
    benchmark::DoNotOptimize(field.data());
    value *= 1.5f;
    if (value > 1e30f) value = 0.00123f;
  }
}
BENCHMARK(BM_FormatValueG154);

constexpr int RECORDS = 3000;
constexpr int FIELDS = 100;

// 3000 records of 100 values written with Fw.d (some without the point, some blank).
std::vector<std::string> raw_file(int w, int d) {
  std::mt19937 gen(2026);
  std::uniform_real_distribution<double> dist(-9999.0, 9999.0);
  std::vector<std::string> lines;
  for (int r = 0; r < RECORDS; ++r) {
    std::string line;
    for (int f = 0; f < FIELDS; ++f) {
      char buf[32];
      int kind = f % 10;
      if (kind == 9)
        std::snprintf(buf, sizeof buf, "%*s", w, "");
      else if (kind == 8)
        std::snprintf(buf, sizeof buf, "%*d", w, static_cast<int>(dist(gen)));
      else
        std::snprintf(buf, sizeof buf, "%*.*f", w, d, dist(gen));
      line += buf;
    }
    lines.push_back(line);
  }
  return lines;
}

void read_raw_file(benchmark::State& state, int w, int d) {
  const std::vector<std::string> lines = raw_file(w, d);
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  const std::string text = "(100F" + std::to_string(w) + "." + std::to_string(d) + ")";
  auto format = kav::Format::parse(text, kav::FormatDirection::input);
  std::vector<float> values(FIELDS);
  std::vector<kav::FormatTarget> targets;
  for (float& v : values) targets.push_back(kav::FormatTarget::of_real(v));
  for (auto _ : state) {
    kav::LineRecords source(views);
    for (int r = 0; r < RECORDS; ++r) {
      kav::ReadResult result = kav::read_values(*format, source, targets);
      benchmark::DoNotOptimize(result);
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * RECORDS * FIELDS * w);
}

void BM_ReadRawFile100F82(benchmark::State& state) {
  read_raw_file(state, 8, 2);
}
BENCHMARK(BM_ReadRawFile100F82)->Unit(benchmark::kMillisecond);

// Fields of two words.
void BM_ReadRawFile100F124(benchmark::State& state) {
  read_raw_file(state, 12, 4);
}
BENCHMARK(BM_ReadRawFile100F124)->Unit(benchmark::kMillisecond);

}  // namespace
