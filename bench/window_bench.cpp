// The window front end on Qt's offscreen platform: start-up to a shown main window must stay under
// 300 ms, and 10,000 output lines written by a command must be shown in under 1 s while the window
// keeps answering (max_stall_ms: the longest time the window's thread spent without serving its
// events).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench_session.h"
#include "interpreter/front_end.h"
#include "kernel/output_line.h"
#include "platform/window/window_parts.h"

namespace {

constexpr int LINES = 10000;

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

// A command's 10,000 result lines (channel 1) on the interpreter's thread, until the output text
// region holds them all.
void BM_TenThousandOutputLines(benchmark::State& state) {
  application();
  bench::start_session();
  kav::platform::WindowFrontEnd front_end;
  auto previous = kav::platform::set_backend(front_end.make_backend(nullptr));
  front_end.window().show();
  QCoreApplication::processEvents();
  double worst_stall = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    front_end.window().output_region()->clear();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    std::atomic<bool> done{false};
    std::thread writer([&done] {
      for (int k = 1; k <= LINES; ++k) kav::put_text(1, "  line " + std::to_string(k) + " of the listing");
      done = true;
    });
    QElapsedTimer turn;
    turn.start();
    while (!done.load() || front_end.window().output_region()->blockCount() < LINES) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      double gap = static_cast<double>(turn.nsecsElapsed()) / 1e6;
      if (gap > worst_stall) worst_stall = gap;
      turn.restart();
    }
    writer.join();
  }
  state.counters["max_stall_ms"] = worst_stall;
  kav::platform::set_backend(std::move(previous));
  front_end.end_input();
  front_end.window().allow_close = true;
}
BENCHMARK(BM_TenThousandOutputLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
