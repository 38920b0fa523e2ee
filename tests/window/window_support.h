// What the window tests share: the one application object of the test program on Qt's offscreen
// platform (or the one KAV_TEST_QT_PLATFORM names), reading a file whole, serving the window's
// events while waiting, and the fixture that runs a session on its own thread beside the shown
// window.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interpreter/front_end.h"
#include "interpreter/front_end_menus.h"
#include "interpreter/window_menus.h"
#include "platform/system.h"
#include "platform/window/window_parts.h"
#include "support/session_fixture.h"

namespace kav {

// Made by the first test that needs it and kept to the end of the program: the kit's objects must
// not be torn down among the statics.
inline QApplication& application() {
  static int argc = 1;
  static char name[] = "kav_window_tests";
  static char* argv[] = {name, nullptr};
  // Qt's offscreen platform, unless KAV_TEST_QT_PLATFORM names another (xcb under a virtual X
  // server, where the kit places windows as a window system does).
  const char* platform = std::getenv("KAV_TEST_QT_PLATFORM");
  setenv("QT_QPA_PLATFORM", platform != nullptr && *platform != '\0' ? platform : "offscreen", 1);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// True when the last line of region lies wholly inside its visible area.
inline bool last_line_visible(QPlainTextEdit* region) {
  QTextCursor end(region->document());
  end.movePosition(QTextCursor::End);
  QRect r = region->cursorRect(end);
  return r.top() >= 0 && r.bottom() <= region->viewport()->height();
}

// True when w is the window on top of the main window's area.
inline bool on_top(platform::MainWindow& main, QMdiSubWindow* w) {
  QList<QMdiSubWindow*> order = main.area()->subWindowList(QMdiArea::StackingOrder);
  return !order.isEmpty() && order.last() == w;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Serves the window's events until done() holds; false after the given seconds.
inline bool pump_until(const std::function<bool()>& done, int seconds = 20) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A fresh session in a temporary directory (also HOME). Every 5 ms the modal dialog on top (or
// null) goes to answer(), also while a window's own event loop runs.
class WindowDirectoryTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    application();
    saved_cwd_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "kav-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    std::filesystem::current_path(dir_);
    saved_home_ = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", dir_.c_str(), 1);
    session_output_file = SessionOutputFile{};
    front_end_options = FrontEndOptions{};
    platform::set_program_arguments(std::vector<std::string>{});
    answerer_.setInterval(5);
    QObject::connect(&answerer_, &QTimer::timeout, [this] { answer(QApplication::activeModalWidget()); });
    answerer_.start();
  }

  void TearDown() override {
    answerer_.stop();
    close_session_output(false);
    session_output_file = SessionOutputFile{};
    setenv("HOME", saved_home_.c_str(), 1);
    std::filesystem::current_path(saved_cwd_);
    std::filesystem::remove_all(dir_);
    SessionTest::TearDown();
  }

  // Deals with the modal dialog on top (null when there is none).
  virtual void answer(QWidget* modal) = 0;

  std::string dir_;

 private:
  QTimer answerer_;
  std::filesystem::path saved_cwd_;
  std::string saved_home_;
};

// The window front end as the back end and its window shown; menu items go to menu_action(). The
// work started with start() runs on a thread of its own, as the interpreter runs.
class WindowSessionTest : public WindowDirectoryTest {
 protected:
  void SetUp() override {
    WindowDirectoryTest::SetUp();
    front_end_ = std::make_unique<platform::WindowFrontEnd>();
    previous_ =
        platform::set_backend(front_end_->make_backend([this](int number) { return menu_action(number); }));
    front_end_->window().show();
  }

  void TearDown() override {
    front_end_->end_input();
    if (worker_.joinable()) {
      pump_until([this] { return done_.load(); });
      worker_.join();
    }
    front_end_->window().allow_close = true;
    front_end_.reset();
    platform::set_backend(std::move(previous_));
    WindowDirectoryTest::TearDown();
  }

  virtual bool menu_action(int number) { return window_menu_action(number); }

  void start(const std::function<void()>& work) {
    done_ = false;
    worker_ = std::thread([this, work] {
      work();
      done_ = true;
    });
  }

  platform::MainWindow& window() { return front_end_->window(); }

  bool waiting_for_input() {
    return window().input_line()->isEnabled() && !window().prompt_label()->text().isEmpty();
  }

  // Types line into the input line and presses Return.
  void type_line(const QString& line) {
    window().input_line()->setText(line);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(window().input_line(), &enter);
  }

  static bool holds(QPlainTextEdit* region, const QString& text) {
    return region->toPlainText().contains(text);
  }

  std::unique_ptr<platform::WindowFrontEnd> front_end_;
  std::thread worker_;
  std::atomic<bool> done_{false};

 private:
  std::unique_ptr<platform::Backend> previous_;
};

}  // namespace kav
