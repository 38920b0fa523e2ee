// The window front end on Qt's offscreen platform: start-up to a shown main window must stay under
// 300 ms, 10,000 output lines written by a command must be shown in under 1 s and a flood of
// 1,000,000 taken at the interpreter's rate in under 100 MB, while the window keeps answering
// (max_stall_ms: the longest time the window's thread spent without serving its events).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QWindow>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench_session.h"
#include "interpreter/front_end.h"
#include "kernel/output_line.h"
#include "platform/window/window_parts.h"

namespace {

double application_ms = 0.0;  // making the kit's application object, once per program

QApplication& application() {
  static int argc = 1;
  static char name[] = "window_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QApplication* app = [] {
    QElapsedTimer t;
    t.start();
    auto* made = new QApplication(argc, argv);
    application_ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    return made;
  }();
  return *app;
}

// The windows made and shown, until the main window is exposed and its events are served.
void BM_StartupToShownMainWindow(benchmark::State& state) {
  application();
  for (auto _ : state) {
    auto front_end = std::make_unique<kav::platform::WindowFrontEnd>();
    front_end->window().show();
    while (!front_end->window().isVisible() || front_end->window().windowHandle() == nullptr ||
           !front_end->window().windowHandle()->isExposed())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    state.PauseTiming();
    front_end->window().allow_close = true;
    front_end.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["application_ms"] = application_ms;
}
BENCHMARK(BM_StartupToShownMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole session's start in the windows: from the windows made to the first prompt shown, with
// the banner, the options file and the session output file of a fresh directory.
void BM_SessionStartToFirstPrompt(benchmark::State& state) {
  application();
  bench::enter_fixture_directory("kav-window-bench-", [] {});
  setenv("HOME", std::filesystem::current_path().c_str(), 1);
  for (auto _ : state) {
    bench::start_session();
    kav::session_settings.screen[kav::SCR_INTERACTION] = 0;
    auto front_end = std::make_unique<kav::platform::WindowFrontEnd>();
    auto previous = kav::platform::set_backend(front_end->make_backend(nullptr));
    front_end->window().show();
    std::atomic<bool> ended{false};
    std::thread session([&ended] {
      kav::main_program();
      ended = true;
    });
    while (front_end->window().prompt_label()->text().isEmpty())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.PauseTiming();
    front_end->end_input();
    while (!ended.load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    session.join();
    kav::platform::set_backend(std::move(previous));
    // The input ended: the session output file stays, as after an abnormal end; the next start
    // must not find it.
    std::filesystem::remove("C_KAV_OUT.TXT");
    kav::session_output_file = kav::SessionOutputFile{};
    front_end->window().allow_close = true;
    front_end.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SessionStartToFirstPrompt)->Unit(benchmark::kMillisecond)->UseRealTime();

// The process's peak resident memory in MB since the last reset_peak_memory (VmHWM).
double peak_memory_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}
void reset_peak_memory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// A command's result lines (channel 1) on the interpreter's thread, until the output text region
// shows the last of them: 10,000 lines must be shown in under 1 s, and a flood of 1,000,000 (a
// LOOP that writes a line a pass) is taken at the interpreter's rate or faster
// (region_lines_per_s against writer_lines_per_s; lag_ms, how long after the writer's last line
// the region shows it). The window keeps answering (max_stall_ms) and the process's memory stays
// bounded (peak_mb; goal under 100 MB for the flood): the region keeps its last lines as a
// terminal keeps its scrollback.
void BM_OutputLines(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  application();
  bench::start_session();
  kav::platform::WindowFrontEnd front_end;
  auto previous = kav::platform::set_backend(front_end.make_backend(nullptr));
  front_end.window().show();
  QCoreApplication::processEvents();
  double worst_stall = 0.0;
  double writer_seconds = 0.0;
  double region_seconds = 0.0;
  double peak = 0.0;
  const QString last = QStringLiteral("  line %1 of the listing").arg(lines);
  QPlainTextEdit* region = front_end.window().output_region();
  for (auto _ : state) {
    state.PauseTiming();
    region->clear();
    QCoreApplication::processEvents();
    reset_peak_memory();
    state.ResumeTiming();
    QElapsedTimer whole;
    whole.start();
    std::atomic<bool> done{false};
    std::thread writer([&done, &writer_seconds, lines] {
      QElapsedTimer t;
      t.start();
      for (int k = 1; k <= lines; ++k) kav::put_text(1, "  line " + std::to_string(k) + " of the listing");
      writer_seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
      done = true;
    });
    QElapsedTimer turn;
    turn.start();
    while (!done.load() || region->document()->lastBlock().text() != last) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      double gap = static_cast<double>(turn.nsecsElapsed()) / 1e6;
      if (gap > worst_stall) worst_stall = gap;
      turn.restart();
    }
    region_seconds = static_cast<double>(whole.nsecsElapsed()) / 1e9;
    writer.join();
    peak = peak_memory_mb();
  }
  state.counters["writer_lines_per_s"] = lines / writer_seconds;
  state.counters["region_lines_per_s"] = lines / region_seconds;
  state.counters["lag_ms"] = (region_seconds - writer_seconds) * 1e3;
  state.counters["max_stall_ms"] = worst_stall;
  state.counters["peak_mb"] = peak;
  state.counters["region_lines"] = region->blockCount();
  kav::platform::set_backend(std::move(previous));
  front_end.end_input();
  front_end.window().allow_close = true;
}
BENCHMARK(BM_OutputLines)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OutputLines)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
