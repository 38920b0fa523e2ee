// The window front end on Qt's offscreen platform: a whole session runs on the interpreter's own
// thread while the test types into the input line, closes windows and answers the dialogs.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "interpreter/front_end.h"
#include "interpreter/window_menus.h"
#include "platform/window/window_parts.h"
#include "window_support.h"

// The font library keeps a cache for the whole run that the leak checker would report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace kav {
namespace {

namespace fs = std::filesystem;

// A dialog that was shown, and how it was answered.
struct SeenDialog {
  std::string title;
  std::string text;
};

class WindowTest : public WindowSessionTest {
 protected:
  // Answers every message box that comes up with the next answer of the queue (OK when the box has
  // no such button), and keeps its title and text.
  void answer(QWidget* modal) override {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    dialogs_.push_back({box->windowTitle().toStdString(), box->text().toStdString()});
    QMessageBox::StandardButton wanted = QMessageBox::Ok;
    if (!answers_.empty()) {
      wanted = answers_.front();
      answers_.pop_front();
    }
    QAbstractButton* button = box->button(wanted);
    if (button == nullptr) button = box->buttons().value(0);
    button->click();
  }

  bool menu_action(int number) override {
    menus_seen_.push_back(number);
    return window_menu_action(number);
  }

  // Runs the whole program's session on a thread of its own.
  void start_session() {
    start([] { main_program(); });
  }

  bool dialog_seen(const std::string& title, const std::string& text) const {
    for (const SeenDialog& d : dialogs_)
      if (d.title == title && d.text == text) return true;
    return false;
  }

  std::deque<QMessageBox::StandardButton> answers_;
  std::vector<SeenDialog> dialogs_;
  std::vector<int> menus_seen_;
};

TEST_F(WindowTest, TheMainWindowHoldsTheOutputAndHelpWindows) {
  EXPECT_EQ(window().windowTitle().toStdString(), "KAV");
  EXPECT_EQ(window().output_window()->windowTitle().toStdString(), "KAV Output window");
  EXPECT_EQ(window().help_window()->windowTitle().toStdString(), "KAV Help window");
  // The output text region takes most of the output window's height, the input line the least.
  pump_until([] { return true; });
  EXPECT_GT(window().output_region()->height(), window().message_region()->height());
  EXPECT_GT(window().message_region()->height(), window().input_line()->height() / 2);
}

TEST_F(WindowTest, TypedCommandsRunAndTheirLinesGoToTheirRegions) {
  start_session();
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  type_line("ZZZZ");
  ASSERT_TRUE(pump_until([this] { return holds(window().message_region(), "<1> Unknown command ZZZZ"); }));
  EXPECT_FALSE(holds(window().output_region(), "Unknown command"));
  // A result goes to the output text region and into the session output file (1+2 = 3).
  type_line("CALC 1+2");
  ASSERT_TRUE(pump_until([this] { return holds(window().output_region(), "3.00"); }));
  EXPECT_NE(read_file(dir_ + "C_KAV_OUT.TXT").find("3.00"), std::string::npos);
}

TEST_F(WindowTest, ClosingTheOutputOrHelpWindowIsRefused) {
  for (platform::KeptWindow* w : {window().output_window(), window().help_window()}) {
    dialogs_.clear();
    EXPECT_FALSE(w->close());
    pump_until([this] { return !dialogs_.empty(); });
    EXPECT_TRUE(dialog_seen("Don't do this!", "Without this window KAV would not work."));
    EXPECT_TRUE(w->isVisible());
  }
}

TEST_F(WindowTest, ClosingTheMainWindowIsExitAndAsksToSaveTheOutput) {
  answers_.push_back(QMessageBox::No);
  start_session();
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  ASSERT_TRUE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
  EXPECT_FALSE(window().close());
  ASSERT_TRUE(pump_until([this] { return done_.load(); }));
  EXPECT_EQ(menus_seen_, std::vector<int>{29});
  bool asked = false;
  for (const SeenDialog& d : dialogs_)
    if (d.text.find("Save output file?") != std::string::npos) asked = true;
  EXPECT_TRUE(asked);
  // No: the session output file is deleted and the session ends.
  EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
}

TEST_F(WindowTest, TheInputLineKeepsAHistoryOfTypedLines) {
  type_line("FIRST");
  type_line("SECOND");
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QCoreApplication::sendEvent(window().input_line(), &up);
  EXPECT_EQ(window().input_line()->text().toStdString(), "SECOND");
  QCoreApplication::sendEvent(window().input_line(), &up);
  EXPECT_EQ(window().input_line()->text().toStdString(), "FIRST");
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(window().input_line(), &down);
  QCoreApplication::sendEvent(window().input_line(), &down);
  EXPECT_EQ(window().input_line()->text().toStdString(), "");
}

TEST_F(WindowTest, ALeftoverOutputFileGivesTheQuestionAndNoKeepsItsLines) {
  { std::ofstream(dir_ + "C_KAV_OUT.TXT") << "old line\n"; }
  answers_.push_back(QMessageBox::No);
  start_session();
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  bool asked = false;
  for (const SeenDialog& d : dialogs_)
    if (d.text.find("Previous session aborted. Delete old output file?") != std::string::npos) asked = true;
  EXPECT_TRUE(asked);
  EXPECT_EQ(read_file(dir_ + "C_KAV_OUT.TXT").rfind("old line\n", 0), 0U);
}

TEST_F(WindowTest, NewOutputScrollsIntoViewUnlessTheUserScrolledUp) {
  QPlainTextEdit* out = window().output_region();
  auto write = [this](const std::string& line) {
    platform::backend().write_output(line);
    pump_until([] { return true; });
    QCoreApplication::processEvents();
  };
  for (int k = 1; k <= 200; ++k) write("line " + std::to_string(k));
  EXPECT_TRUE(last_line_visible(out));
  // Maximized and restored, the region still follows its end.
  window().output_window()->showMaximized();
  QCoreApplication::processEvents();
  window().output_window()->showNormal();
  QCoreApplication::processEvents();
  write("after restore");
  EXPECT_TRUE(last_line_visible(out));
  // Scrolled up to read, the view stays where the user put it.
  out->verticalScrollBar()->setValue(10);
  write("while reading");
  EXPECT_EQ(out->verticalScrollBar()->value(), 10);
  EXPECT_FALSE(last_line_visible(out));
  // Back at the end, it follows again.
  out->verticalScrollBar()->setValue(out->verticalScrollBar()->maximum());
  write("at the end again");
  EXPECT_TRUE(last_line_visible(out));
}

// A flood of lines from the interpreter's thread into each region (the output text region, the
// message region, the help window): the region keeps its last 20,000 lines, in order and none lost
// among them, as a terminal keeps its scrollback.
TEST_F(WindowTest, EveryRegionKeepsTheLastLinesOfAFlood) {
  constexpr int FLOOD = 50000;
  constexpr int KEPT = 20000;
  struct Region {
    const char* name;
    void (*write)(const std::string&);
    QPlainTextEdit* (platform::MainWindow::*region)() const;
  };
  const std::vector<Region> regions = {
      {"output", [](const std::string& l) { platform::backend().write_output(l); },
       &platform::MainWindow::output_region},
      {"messages", [](const std::string& l) { platform::backend().write_message(l); },
       &platform::MainWindow::message_region},
      {"help", [](const std::string& l) { platform::backend().write_screen_record(l); },
       &platform::MainWindow::help_region},
  };
  for (const Region& r : regions) {
    SCOPED_TRACE(r.name);
    std::thread writer([&r] {
      for (int k = 1; k <= FLOOD; ++k) r.write("line " + std::to_string(k));
    });
    QPlainTextEdit* region = (window().*r.region)();
    const QString last = QStringLiteral("line %1").arg(FLOOD);
    ASSERT_TRUE(pump_until([&] { return region->document()->lastBlock().text() == last; }));
    writer.join();
    QCoreApplication::processEvents();
    ASSERT_EQ(region->document()->blockCount(), KEPT);
    int k = FLOOD - KEPT;
    for (QTextBlock b = region->document()->firstBlock(); b.isValid(); b = b.next())
      ASSERT_EQ(b.text().toStdString(), "line " + std::to_string(++k));
  }
  EXPECT_EQ(platform::backend().output_line_count(), KEPT);
}

// Every region of the output window and the input line lie inside the main window's area, and the
// help window leaves the input line free.
TEST_F(WindowTest, ASmallMainWindowLeavesEveryRegionAndTheInputLineInSight) {
  for (QSize size : {QSize(1000, 720), QSize(480, 320)}) {
    SCOPED_TRACE(size.width());
    window().resize(size);
    pump_until([] { return true; });
    QCoreApplication::processEvents();
    QWidget* area = window().area()->viewport();
    QWidget* parts[] = {window().output_region(), window().message_region(), window().input_line(),
                        window().prompt_label(), window().help_region()};
    for (QWidget* part : parts) {
      SCOPED_TRACE(part->objectName().toStdString());
      QRect r(part->mapTo(area, QPoint(0, 0)), part->size());
      EXPECT_GT(r.height(), 0);
      EXPECT_TRUE(area->rect().contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
    QRect input(window().input_line()->mapTo(area, QPoint(0, 0)), window().input_line()->size());
    EXPECT_FALSE(window().help_window()->geometry().intersects(input));
    // The output text region keeps the larger part of the output window.
    EXPECT_GT(window().output_region()->height(), window().message_region()->height());
  }
}

}  // namespace
}  // namespace kav
