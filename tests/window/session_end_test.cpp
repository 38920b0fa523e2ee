// Ending the program from the window: the window front end's run function (as the program calls it
// through the module's entry point) on Qt's offscreen platform. Each way of ending asks about the
// session output file, settles it, closes the windows and returns the program's exit status.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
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

// How the question about the session output file is answered: Yes and a file chosen in the save
// dialog, No, or Yes and the save dialog given up (Escape).
enum class Save { kept_as_file, deleted, dialog_cancelled };

class SessionEndTest : public WindowDirectoryTest {
 protected:
  // Types lines_ one by one at the command prompt, then ends the session with end_; answers the
  // question about the output file after save_ and TED's question with ted_answers_ in turn. The
  // questions are recorded in questions_ as they come.
  void answer(QWidget* modal) override {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (save_ == Save::dialog_cancelled) {
        static_cast<QDialog*>(dialog)->reject();
        return;
      }
      dialog->selectFile(QString::fromStdString(dir_ + "kept.txt"));
      static_cast<QDialog*>(dialog)->accept();
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      QString text = box->text();
      bool save_question = text.contains(QStringLiteral("Save output file?"));
      bool ted_question = text.contains(QStringLiteral("Buffer modified. Quit?"));
      if (save_question || ted_question) questions_.push_back(text.toStdString());
      if (save_question) save_asked_ += 1;
      QAbstractButton* button = box->buttons().value(0);
      if (save_question) button = box->button(save_ == Save::deleted ? QMessageBox::No : QMessageBox::Yes);
      if (ted_question) {
        bool yes = !ted_answers_.empty() && ted_answers_.front();
        if (!ted_answers_.empty()) ted_answers_.erase(ted_answers_.begin());
        button = box->button(yes ? QMessageBox::Yes : QMessageBox::No);
      }
      button->click();
      return;
    }
    if (modal != nullptr) return;
    platform::MainWindow* w = main_window();
    if (w == nullptr || !w->input_line()->isEnabled() || w->prompt_label()->text().isEmpty()) return;
    // At the command prompt: the next line, or the end; a prompt after the end means that the
    // session went on, and is ended by a plain QUIT so that the test can go on.
    w->prompt_label()->clear();
    auto type = [w](const std::string& line) {
      w->input_line()->setText(QString::fromStdString(line));
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(w->input_line(), &enter);
    };
    if (next_ < lines_.size()) {
      type(lines_[next_++]);
    } else if (end_) {
      auto end = std::move(end_);
      end_ = nullptr;
      end(*w);
    } else {
      prompts_after_end_ += 1;
      type(prompts_after_end_ == 1 ? "CALC 7+7" : "QUIT");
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
    return kav_window_module()->run("", window_menu_action, session, &platform::set_backend, nullptr);
  }

  static QAction* menu_item(platform::MainWindow& w, int number) {
    for (QAction* top : w.menuBar()->actions())
      for (QAction* a : top->menu()->actions())
        if (a->data().toInt() == number && !a->isSeparator()) return a;
    return nullptr;
  }

  // Each run starts as the program does, with every record at its stored value (a run that ended
  // inside a command file leaves the command input switched to it).
  void reset(std::vector<std::string> lines, std::function<void(platform::MainWindow&)> end, Save save) {
    close_all_units();
    testing::reset_session_records();
    begin_session();
    install_upper_services();
    init_character_tables(character_tables);
    apply_start_values();
    reset_work_area(1, 1, 1);
    fs::remove(dir_ + "kept.txt");
    fs::remove(dir_ + "C_KAV_OUT.TXT");
    session_output_file = SessionOutputFile{};
    lines_ = std::move(lines);
    next_ = 0;
    end_ = std::move(end);
    save_ = save;
    save_asked_ = 0;
    prompts_after_end_ = 0;
    questions_.clear();
  }

  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::function<void(platform::MainWindow&)> end_;
  Save save_ = Save::deleted;
  int save_asked_ = 0;
  int prompts_after_end_ = 0;
  std::vector<bool> ted_answers_;
  std::vector<std::string> questions_;
};

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every way of ending the session ends the program once, with exit status 0, whatever the answer
// about the session output file: the lines after the end never run, no prompt comes back, and the
// output file is kept only when its save was given up.
TEST_F(SessionEndTest, EveryWayOfEndingEndsTheRunOnce) {
  struct Way {
    const char* name;
    std::function<void(platform::MainWindow&)> end;
    bool says_terminated;  // QUIT and STOP write "KAV terminated"; the Exit menu does not
  };
  auto typed = [](const char* line) {
    return [line](platform::MainWindow& w) {
      w.input_line()->setText(QString::fromLatin1(line));
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(w.input_line(), &enter);
    };
  };
  auto clipboard = [](const char* text) {
    return [text](platform::MainWindow& w) {
      QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
      menu_item(w, 36)->trigger();
    };
  };
  testing::write_lines(dir_ + "q.cmd", {"CALC 2+3", "QUIT KAV", "CALC 3+3"});
  testing::write_lines(dir_ + "qm.kav", {"CALC 2+3", "QUIT KAV", "CALC 3+3"});
  const std::vector<Way> ways = {
      {"QUIT", typed("QUIT"), true},
      {"STOP", typed("STOP"), true},
      {"File > Exit", [](platform::MainWindow& w) { menu_item(w, 29)->trigger(); }, false},
      {"the main window's close button", [](platform::MainWindow& w) { w.close(); }, false},
      {"Run Clipboard with STOP KAV", clipboard("CALC 2+3\nSTOP KAV\nCALC 3+3\n"), true},
      {"Run Clipboard with QUIT KAV", clipboard("CALC 2+3\nQUIT KAV\nCALC 3+3\n"), true},
      {"a command file's QUIT KAV", typed("\"q.cmd\""), true},
      {"a macro's QUIT KAV", typed("EXECUTE"), true},
  };
  for (const Way& way : ways) {
    for (Save save : {Save::kept_as_file, Save::deleted, Save::dialog_cancelled}) {
      const char* how = save == Save::kept_as_file ? ", saved"
                        : save == Save::deleted    ? ", not saved"
                                                   : ", save given up";
      SCOPED_TRACE(std::string(way.name) + how);
      reset({"CALC 1+2", "MACRO \"qm.kav\""}, way.end, save);
      EXPECT_EQ(run_program(), 0);
      EXPECT_EQ(save_asked_, 1);
      EXPECT_EQ(prompts_after_end_, 0);
      EXPECT_EQ(main_window(), nullptr);  // the windows are closed
      EXPECT_EQ(fs::exists(dir_ + "C_KAV_OUT.TXT"), save == Save::dialog_cancelled);
      EXPECT_EQ(fs::exists(dir_ + "kept.txt"), save == Save::kept_as_file);
      std::string output = read_file(dir_ + (save == Save::kept_as_file ? "kept.txt" : "C_KAV_OUT.TXT"));
      if (save == Save::deleted) continue;
      // The session's output up to its end (1+2 = 3, 2+3 = 5), and nothing after it.
      EXPECT_NE(output.find("3.00"), std::string::npos);
      EXPECT_EQ(output.find("6.00"), std::string::npos);
      EXPECT_EQ(output.find("14.00"), std::string::npos);
      // A save given up keeps the file whole, its closing line included.
      if (save == Save::dialog_cancelled) {
        EXPECT_EQ(count_of(output, "KAV terminated"), way.says_terminated ? 1U : 0U) << output;
      }
    }
  }
}

// Closing the main window or choosing Exit while TED holds a modified buffer asks TED's question
// first: No goes on editing (nothing else is asked), Yes gives the modifications up and goes on to
// the question about the session output file.
TEST_F(SessionEndTest, LeavingWithAModifiedTedBufferAsksTedsQuestionFirst) {
  struct Way {
    const char* name;
    std::function<void(platform::MainWindow&)> end;
  };
  const std::vector<Way> ways = {
      {"File > Exit", [](platform::MainWindow& w) { menu_item(w, 29)->trigger(); }},
      {"the main window's close button", [](platform::MainWindow& w) { w.close(); }},
  };
  testing::write_lines(dir_ + "t.txt", {"first line"});
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // Two tries one after the other: after No the session is still in TED, and the second try is
    // answered Yes.
    auto end_twice = [way](platform::MainWindow& w) {
      way.end(w);
      way.end(w);
    };
    reset({"TED \"t.txt\"", "10 changed line"}, end_twice, Save::deleted);
    ted_answers_ = {false, true};
    EXPECT_EQ(run_program(), 0);
    ASSERT_EQ(questions_.size(), 3U);
    EXPECT_NE(questions_[0].find("Buffer modified. Quit?"), std::string::npos);
    EXPECT_NE(questions_[1].find("Buffer modified. Quit?"), std::string::npos);
    EXPECT_NE(questions_[2].find("Save output file?"), std::string::npos);
    EXPECT_EQ(prompts_after_end_, 0);
    EXPECT_EQ(main_window(), nullptr);
    // The buffer was given up: the file is as it was.
    EXPECT_EQ(read_file(dir_ + "t.txt"), "first line\n");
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
