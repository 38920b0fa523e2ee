// Ending the program from the window: the window front end's run function (as the program calls it
// through the module's entry point) on Qt's offscreen platform. Each way of ending asks about the
// session output file, settles it, closes the windows and returns the program's exit status.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "interpreter/front_end.h"
#include "interpreter/window_menus.h"
#include "platform/system.h"
#include "platform/window/window_module.h"
#include "platform/window/window_parts.h"
#include "window_support.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

platform::MainWindow* main_window() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = dynamic_cast<platform::MainWindow*>(w); m != nullptr && m->isVisible()) return m;
  return nullptr;
}

class SessionEndTest : public WindowDirectoryTest {
 protected:
  // Types lines_ one by one at the command prompt, then ends the session with end_; answers the
  // question about the output file with save_answer_ and the save dialog with kept.txt.
  void answer(QWidget* modal) override {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      dialog->selectFile(QString::fromStdString(dir_ + "kept.txt"));
      static_cast<QDialog*>(dialog)->accept();
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      bool save_question = box->text().contains(QStringLiteral("Save output file?"));
      if (save_question) save_asked_ += 1;
      QAbstractButton* button = save_question ? box->button(save_answer_) : box->buttons().value(0);
      button->click();
      return;
    }
    if (modal != nullptr) return;
    platform::MainWindow* w = main_window();
    if (w == nullptr || !w->input_line()->isEnabled() || w->prompt_label()->text().isEmpty()) return;
    // At the command prompt: the next line, or the end.
    w->prompt_label()->clear();
    if (next_ < lines_.size()) {
      w->input_line()->setText(QString::fromStdString(lines_[next_++]));
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(w->input_line(), &enter);
    } else if (end_) {
      auto end = std::move(end_);
      end_ = nullptr;
      end(*w);
    }
  }

  // Runs the whole program's session in the window as the program does; its exit status.
  int run_program() {
    // A run that never ends fails the test instead of hanging it.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      std::fputs("the window's run did not return\n", stderr);
      std::abort();
    });
    watchdog.start(30000);
    auto session = [] {
      main_program();
      return platform::exit_status();
    };
    return kav_window_module()->run("", window_menu_action, session, &platform::set_backend);
  }

  static QAction* exit_item(platform::MainWindow& w) {
    for (QAction* top : w.menuBar()->actions())
      for (QAction* a : top->menu()->actions())
        if (a->data().toInt() == 29 && !a->isSeparator()) return a;
    return nullptr;
  }

  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::function<void(platform::MainWindow&)> end_;
  QMessageBox::StandardButton save_answer_ = QMessageBox::No;
  int save_asked_ = 0;
};

TEST_F(SessionEndTest, EveryWayOfEndingEndsTheRunAfterTheQuestion) {
  struct Way {
    const char* name;
    std::function<void(platform::MainWindow&)> end;
  };
  auto typed = [](const char* line) {
    return [line](platform::MainWindow& w) {
      w.input_line()->setText(QString::fromLatin1(line));
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(w.input_line(), &enter);
    };
  };
  const std::vector<Way> ways = {
      {"QUIT", typed("QUIT")},
      {"STOP", typed("STOP")},
      {"File > Exit", [](platform::MainWindow& w) { exit_item(w)->trigger(); }},
      {"the main window's close button", [](platform::MainWindow& w) { w.close(); }},
  };
  for (const Way& way : ways) {
    for (QMessageBox::StandardButton save : {QMessageBox::Yes, QMessageBox::No}) {
      SCOPED_TRACE(std::string(way.name) + (save == QMessageBox::Yes ? ", saved" : ", not saved"));
      fs::remove(dir_ + "kept.txt");
      session_output_file = SessionOutputFile{};
      lines_ = {"CALC 1+2"};
      next_ = 0;
      end_ = way.end;
      save_answer_ = save;
      save_asked_ = 0;
      EXPECT_EQ(run_program(), 0);
      EXPECT_EQ(save_asked_, 1);
      EXPECT_EQ(main_window(), nullptr);  // the windows are closed
      EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
      // Yes saved the session's output (1+2 = 3) before the file was removed.
      EXPECT_EQ(fs::exists(dir_ + "kept.txt"), save == QMessageBox::Yes);
      if (save == QMessageBox::Yes) {
        EXPECT_NE(read_file(dir_ + "kept.txt").find("3.00"), std::string::npos);
      }
    }
  }
}

// A command file run at start-up ends the program at its end, with the status of the batch run
// (1 after an unknown command aborted it), and nobody is asked about the output file.
TEST_F(SessionEndTest, TheEndOfACommandFileRunAtStartUpEndsTheRun) {
  struct Job {
    const char* name;
    std::vector<std::string> lines;
    int status;
  };
  const std::vector<Job> jobs = {
      {"good", {"CALC 1+2"}, 0},
      {"bad", {"ZZZZ", "CALC 1+2"}, 1},
  };
  for (const Job& job : jobs) {
    SCOPED_TRACE(job.name);
    std::string file = std::string(job.name) + ".cmd";
    testing::write_lines(dir_ + file, job.lines);
    session_output_file = SessionOutputFile{};
    platform::set_program_arguments(std::vector<std::string>{"/WINDOW", file});
    save_asked_ = 0;
    EXPECT_EQ(run_program(), job.status);
    EXPECT_EQ(save_asked_, 0);
    EXPECT_EQ(main_window(), nullptr);
    EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
    EXPECT_TRUE(fs::exists(dir_ + job.name + ".LIS"));
  }
}

}  // namespace
}  // namespace kav
