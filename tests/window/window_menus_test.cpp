// The menus of the window front end on Qt's offscreen platform: a whole session runs on the
// interpreter's own thread while the test chooses menu items, marks lines, answers the save-file
// dialog and reads the clipboard.
#include "interpreter/window_menus.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "interpreter/front_end.h"
#include "platform/system.h"
#include "platform/window/window_parts.h"
#include "records/session_records.h"
#include "support/session_fixture.h"
#include "window_support.h"

// The kit's own way to try a key against the shortcuts, as a key typed at the keyboard would.
bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString& text, bool autorep, ushort count);

namespace kav {
namespace {

namespace fs = std::filesystem;

class WindowMenusTest : public WindowSessionTest {
 protected:
  // Answers the modal dialogs: a file dialog gets the next name of save_names_ (or is cancelled), a
  // message box is kept and closed with the next button of box_answers_ (its first button when there
  // is none).
  void answer(QWidget* modal) override {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      file_dialogs_.push_back({dialog->windowTitle().toStdString(),
                               dialog->nameFilters().join(";").toStdString(),
                               dialog->directory().absolutePath().toStdString()});
      if (save_names_.empty()) {
        dialog->reject();
      } else {
        dialog->selectFile(QString::fromStdString(save_names_.front()));
        save_names_.pop_front();
        static_cast<QDialog*>(dialog)->accept();
      }
    } else if (modal != nullptr && modal->objectName() == QStringLiteral("input_dialog")) {
      // The input dialog gets the next line of input_answers_, or is cancelled.
      auto* dialog = static_cast<QDialog*>(modal);
      if (input_answers_.empty()) {
        dialog->reject();
        return;
      }
      dialog->findChild<QLineEdit*>(QStringLiteral("field"))
          ->setText(QString::fromStdString(input_answers_.front()));
      input_answers_.pop_front();
      dialog->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes_.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
      QAbstractButton* button = nullptr;
      if (!box_answers_.empty()) {
        button = box->button(box_answers_.front());
        box_answers_.pop_front();
      }
      if (button == nullptr) button = box->buttons().value(0);
      button->click();
    }
  }

  bool menu_action(int number) override {
    bool ended = window_menu_action(number);
    actions_done_ += 1;
    return ended;
  }

  // Starts the program's session on its own thread and waits for its first prompt.
  void start_session() {
    start([] { main_program(); });
    ASSERT_TRUE(pump_until([this] { return waiting(); }));
  }

  static bool pump_until(const std::function<bool()>& done, int seconds = 30) {
    return kav::pump_until(done, seconds);
  }

  platform::MainWindow& window() { return front_end_->window(); }
  QPlainTextEdit* region() { return window().output_region(); }
  QString region_text() { return region()->toPlainText(); }

  bool waiting() { return waiting_for_input(); }

  // Types a line, presses Return and waits until the interpreter asks for the next one.
  void type_line(const QString& line) {
    window().prompt_label()->clear();
    WindowSessionTest::type_line(line);
    ASSERT_TRUE(pump_until([this] { return waiting(); }));
  }

  // Runs clipboard through Run Clipboard and closes the main window (answering No to the save
  // question) once the output text region holds running: the session ends before the clipboard's
  // next line, which the clipboard's later lines never reach (no "77.00", no "88.00").
  void close_during_clipboard(const std::string& clipboard, const char* running) {
    start_session();
    QGuiApplication::clipboard()->setText(QString::fromStdString(clipboard));
    box_answers_ = {QMessageBox::No};
    menu_item(36)->trigger();
    ASSERT_TRUE(pump_until([&] { return region_text().contains(QString::fromLatin1(running)); }));
    EXPECT_FALSE(window().close());
    ASSERT_TRUE(pump_until([this] { return done_.load(); }));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Confirm or cancel: Save output file?"});
    EXPECT_FALSE(region_text().contains(QStringLiteral("77.00")));
    EXPECT_FALSE(region_text().contains(QStringLiteral("88.00")));
    EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
  }

  // Chooses the menu bar's item with the command number and waits until its action is done (the
  // interpreter reads the input line again).
  void choose(int number) {
    QAction* item = menu_item(number);
    ASSERT_NE(item, nullptr);
    trigger_and_wait(item);
  }

  void trigger_and_wait(QAction* item) {
    int before = actions_done_.load();
    item->trigger();
    ASSERT_TRUE(pump_until([this, before] { return actions_done_.load() > before; }));
    // The lines the action wrote are posted to the window before the action returns.
    pump_until([] { return true; });
    QCoreApplication::processEvents();
  }

  QAction* menu_item(int number) {
    for (QAction* top : window().menuBar()->actions())
      for (QAction* a : top->menu()->actions())
        if (a->data().toInt() == number && !a->isSeparator()) return a;
    return nullptr;
  }

  struct SeenFileDialog {
    std::string title;
    std::string filters;
    std::string directory;
  };

  std::deque<std::string> save_names_;
  std::vector<SeenFileDialog> file_dialogs_;
  std::vector<std::string> boxes_;
  std::deque<QMessageBox::StandardButton> box_answers_;  // the buttons to press, in order
  std::deque<std::string> input_answers_;                // the lines for the input dialog, in order
  std::atomic<int> actions_done_{0};
};

// The menu bar and the pop-up menu: every item's label with its accelerator, help text,
// shortcut and command number, in order; a separator before Run Clipboard.
TEST_F(WindowMenusTest, TheMenusHoldTheirItems) {
  struct Item {
    const char* label;
    const char* help;
    const char* shortcut;
    int number;
  };
  const std::vector<std::pair<std::string, std::vector<Item>>> menus = {
      {"&File",
       {{"&Save Output", "Save output to file...", "", 22},
        {"Save Output as &RTF", "Save output to file as RTF File", "", 23},
        {"Save Output as &HTML", "Save output to file as HTML file.", "", 24},
        {"E&xit", "Exit the program", "", 29}}},
      {"&Edit",
       {{"Co&py", "Copy window or region to clipboard", "Ctrl+C", 30},
        {"&Cut", "Cut window or region to clipboard", "Ctrl+X", 34},
        {"Copy &Last Output", "Copies last command output to the clipboard", "Ctrl+L", 35},
        {"Clear Output", "Clear the output window window", "", 33},
        {"", "", "", 0},
        {"&Run Clipboard", "Run commands found in the clipboard.", "Ctrl+R", 36}}},
      {"&Options",
       {{"Chose fonts", "Change display font temporarily (session only)", "", 40},
        {"Options...", "Change options", "", 41}}},
      {"&Help",
       {{"&Local Home Page", "Display local home page", "", 92},
        {"&Manual", "Browse KAV Manual", "", 91},
        {"&About", "about the program", "", 90},
        {"L&earn", "Teach/Learn information", "", 93}}},
  };
  auto check = [](const QList<QAction*>& actions, const std::vector<Item>& items) {
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(items.size()));
    for (std::size_t k = 0; k < items.size(); ++k) {
      QAction* a = actions[static_cast<qsizetype>(k)];
      SCOPED_TRACE(items[k].label);
      EXPECT_EQ(a->isSeparator(), items[k].number == 0);
      if (a->isSeparator()) continue;
      EXPECT_EQ(a->text().toStdString(), items[k].label);
      EXPECT_EQ(a->statusTip().toStdString(), items[k].help);
      EXPECT_EQ(a->shortcut().toString().toStdString(), items[k].shortcut);
      EXPECT_EQ(a->data().toInt(), items[k].number);
    }
  };
  QList<QAction*> tops = window().menuBar()->actions();
  ASSERT_EQ(tops.size(), 4);
  const char* menu_help[] = {"File menu", "Edit menu", "Options menu", "Help menu"};
  for (std::size_t k = 0; k < menus.size(); ++k) {
    QAction* top = tops[static_cast<qsizetype>(k)];
    EXPECT_EQ(top->text().toStdString(), menus[k].first);
    EXPECT_EQ(top->statusTip().toStdString(), menu_help[k]);
    check(top->menu()->actions(), menus[k].second);
  }
  auto* popup = region()->findChild<QMenu*>(QStringLiteral("output_popup"));
  ASSERT_NE(popup, nullptr);
  check(popup->actions(), {{"Clear window", "Clear the output window", "", 33},
                           {"&Copy", "Copy text to clipboard", "Ctrl+C", 30},
                           {"Cut", "Cut text to clipboard", "Ctrl+X", 34}});
  // The help text of an item shows in the status bar while the item is under the pointer.
  QMenu* edit = tops[1]->menu();
  window().menuBar()->setActiveAction(tops[1]);
  pump_until([] { return true; });
  EXPECT_TRUE(edit->isVisible());
  QPoint at = edit->actionGeometry(edit->actions()[2]).center();
  QMouseEvent move(QEvent::MouseMove, at, edit->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(edit, &move);
  pump_until([] { return true; });
  EXPECT_EQ(window().statusBar()->currentMessage().toStdString(),
            "Copies last command output to the clipboard");
  edit->hide();
}

// x = 1..9 and 30: hinges 3 and 8, median 5.5, adjacent values 1 and 9, 30 far out (R:
// fivenum(c(1:9, 30)), boxplot.stats(c(1:9, 30), coef = 1)). Over 77 columns from 1 to 30 the
// column of v is int(1 + 76 (v - 1) / 29 + 0.5): 1, 6, 13, 19, 22 and 77.
const std::string BOX_LINE = "x----|      *     |--x" + std::string(54, ' ') + "@";

class BoxplotMenusTest : public WindowMenusTest {
 protected:
  // A session that reads x with *READ RAW and has run BOXPLOT 1 on it.
  void boxplot_session(const std::string& dir) {
    {
      std::ofstream out(dir + "x.txt");
      for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 30}) out << v << "\n";
    }
    start_session();
    type_line(QStringLiteral("*READ RAW \"x.txt\" VARS=1 FREEFIELD"));
    type_line(QStringLiteral("BOXPLOT 1"));
  }
};

TEST_F(BoxplotMenusTest, BoxplotLinesGoToTheRegionAndTheSessionOutputFile) {
  boxplot_session(dir_);
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QString::fromStdString(BOX_LINE)); }));
  EXPECT_TRUE(region_text().contains(QStringLiteral("   10 cases")));
  // Without case identifiers on file the far-out case is named by its number.
  EXPECT_TRUE(region_text().contains(QStringLiteral("\nHi outliers:10 \n")));
  EXPECT_NE(read_file(dir_ + "C_KAV_OUT.TXT").find(BOX_LINE + "\n"), std::string::npos);
}

// Save Output: the dialog opens in the start directory with the text kind's filters; the chosen
// name gets the default extension and receives the region's lines; Cancel writes nothing.
TEST_F(BoxplotMenusTest, SaveOutputWritesTheRegionsLinesToTheChosenFile) {
  boxplot_session(dir_);
  save_names_ = {dir_ + "saved"};
  choose(22);
  ASSERT_EQ(file_dialogs_.size(), 1U);
  EXPECT_EQ(file_dialogs_[0].title, "Save Output");
  EXPECT_EQ(file_dialogs_[0].filters, "Text Files (*.txt);RTF Files (*.rtf)");
  EXPECT_EQ(fs::path(file_dialogs_[0].directory), fs::path(dir_).parent_path());
  std::string saved = read_file(dir_ + "saved.txt");
  EXPECT_EQ(saved, region_text().toStdString() + "\n");
  EXPECT_NE(saved.find(BOX_LINE + "\n"), std::string::npos);
  EXPECT_EQ(fs::current_path(), fs::path(dir_).parent_path());

  choose(22);  // no name: the dialog is cancelled
  EXPECT_EQ(file_dialogs_.size(), 2U);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(fs::directory_iterator(dir_) == fs::directory_iterator(), false);
  EXPECT_FALSE(fs::exists(dir_ + ".txt"));
}

// Save Output as HTML: an HTML parser reads the page back with the region's lines; the command
// lines shown in brackets come back as headings without them.
TEST_F(BoxplotMenusTest, HtmlSaveReadsBackWithTheRegionsLines) {
  boxplot_session(dir_);
  save_names_ = {dir_ + "page"};
  choose(24);
  ASSERT_EQ(file_dialogs_.size(), 1U);
  EXPECT_EQ(file_dialogs_[0].filters, "Html files (*.htm*)");
  QTextDocument page;
  page.setHtml(QString::fromStdString(read_file(dir_ + "page.html")));
  QStringList read_back = page.toPlainText().split(QLatin1Char('\n'));
  QStringList expected;
  for (const QString& line : region_text().split(QLatin1Char('\n'))) {
    QString l = line;
    if (l.startsWith(QLatin1Char('[')) && l.endsWith(QLatin1Char(']'))) l = l.mid(1, l.size() - 2);
    expected << l;
  }
  // Blanks at the end of a line are the page's own.
  for (QString& l : read_back) l = l.trimmed();
  for (QString& l : expected) l = l.trimmed();
  read_back.removeAll(QString());
  expected.removeAll(QString());
  // The page ends with its own footer after the region's lines.
  ASSERT_GE(read_back.size(), expected.size());
  EXPECT_EQ(read_back.mid(0, expected.size()).join('\n').toStdString(), expected.join('\n').toStdString());
  EXPECT_TRUE(read_back.contains(QString::fromStdString(BOX_LINE).trimmed()));
}

// Copy Last Output: the lines that BOXPLOT 1 wrote, and none of the command before it.
TEST_F(BoxplotMenusTest, CopyLastOutputPutsTheLastCommandsOutputOnTheClipboard) {
  boxplot_session(dir_);
  QGuiApplication::clipboard()->clear();
  choose(35);
  std::string copied = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(copied.rfind("[BOXPLOT 1]\n   10 cases\n", 0), 0U) << copied;
  EXPECT_NE(copied.find(BOX_LINE + "\n"), std::string::npos);
  EXPECT_EQ(copied.find("READ RAW"), std::string::npos);
  // It is the end of the region.
  std::string all = region_text().toStdString() + "\n";
  EXPECT_EQ(all.substr(all.size() - copied.size()), copied);
}

// Copy takes the marked lines (the whole region without a mark), Cut deletes them too, Clear
// empties the region; the session output file keeps every line.
TEST_F(WindowMenusTest, CopyCutAndClearWorkOnTheMarkOrTheWholeRegion) {
  start_session();
  type_line(QStringLiteral("CALC 1+2"));
  type_line(QStringLiteral("CALC 2+5"));
  QStringList lines = region_text().split(QLatin1Char('\n'));
  int three = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral(".*3\\.00.*"))));
  int seven = static_cast<int>(lines.indexOf(QRegularExpression(QStringLiteral(".*7\\.00.*"))));
  ASSERT_GE(three, 0);
  ASSERT_GT(seven, three);

  // A mark from inside the line of 3.00 to inside the line of 7.00 takes both whole lines.
  QTextDocument* doc = region()->document();
  QTextCursor cursor(doc);
  cursor.setPosition(doc->findBlockByNumber(three).position() + 1);
  cursor.setPosition(doc->findBlockByNumber(seven).position() + 2, QTextCursor::KeepAnchor);
  region()->setTextCursor(cursor);
  choose(30);
  QString marked = lines.mid(three, seven - three + 1).join('\n') + '\n';
  EXPECT_EQ(QGuiApplication::clipboard()->text(), marked);
  EXPECT_FALSE(region()->textCursor().hasSelection());

  // Nothing marked: the whole region.
  choose(30);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), region_text() + '\n');

  // Cut from the pop-up menu: the marked lines go to the clipboard and out of the region.
  cursor.setPosition(doc->findBlockByNumber(three).position());
  cursor.setPosition(doc->findBlockByNumber(three).position() + 3, QTextCursor::KeepAnchor);
  region()->setTextCursor(cursor);
  auto* popup = region()->findChild<QMenu*>(QStringLiteral("output_popup"));
  ASSERT_NE(popup, nullptr);
  trigger_and_wait(popup->actions()[2]);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), lines[three] + '\n');
  QStringList left = lines;
  left.removeAt(three);
  EXPECT_EQ(region_text(), left.join('\n'));

  std::string kept = read_file(dir_ + "C_KAV_OUT.TXT");
  trigger_and_wait(popup->actions()[0]);  // Clear window
  EXPECT_EQ(region_text(), QString());
  EXPECT_EQ(read_file(dir_ + "C_KAV_OUT.TXT"), kept);
  // The region goes on after a Clear.
  type_line(QStringLiteral("CALC 4+4"));
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("8.00")); }));
  EXPECT_FALSE(region_text().contains(QStringLiteral("3.00")));
}

// Run Clipboard with "CALC 1" and "ZZZZ" runs both; the session goes on at the prompt.
TEST_F(WindowMenusTest, RunClipboardRunsItsLines) {
  start_session();
  QGuiApplication::clipboard()->setText(QStringLiteral("CALC 1\nZZZZ"));
  choose(36);
  ASSERT_TRUE(pump_until([this] {
    return window().message_region()->toPlainText().contains(QStringLiteral("<1> Unknown command ZZZZ"));
  }));
  // The command file's lines, each shown before its output.
  EXPECT_TRUE(region_text().contains(QStringLiteral("->CALC 1\n1.00\n \n->ZZZZ\n")))
      << region_text().toStdString();
  // The file is the session's own, in its scratch directory, not in the start directory.
  EXPECT_EQ(read_file(platform::scratch_directory() + "kavclip"), "CALC 1\nZZZZ\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ + "kavclip"));
  type_line(QStringLiteral("CALC 1+2"));
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("3.00")); }));
}

// A line of the clipboard that is refused on reading (past column 80) ends only that line, as in a
// command file: the lines after it run at once, the file ends, and the next typed command and the
// next clipboard run their own lines.
TEST_F(WindowMenusTest, RunClipboardGoesOnPastARefusedLine) {
  start_session();
  // "CALC " and 44 ones joined by "+": 92 columns.
  std::string sum = "CALC 1";
  for (int k = 1; k < 44; ++k) sum += "+1";
  ASSERT_EQ(sum.size(), 92U);
  QGuiApplication::clipboard()->setText(QString::fromStdString("CALC 11\n" + sum + "\nCALC 12\n"));
  choose(36);
  ASSERT_TRUE(
      pump_until([this] { return region_text().contains(QStringLiteral(">>> End of command file.")); }));
  EXPECT_TRUE(window().message_region()->toPlainText().contains(QStringLiteral("<26>")));
  QString text = region_text();
  EXPECT_TRUE(text.contains(QStringLiteral("11.00")));
  EXPECT_TRUE(text.indexOf(QStringLiteral("12.00")) <
              text.indexOf(QStringLiteral(">>> End of command file.")));
  EXPECT_FALSE(text.contains(QStringLiteral("44.00")));
  type_line(QStringLiteral("CALC 13"));
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("13.00")); }));
  EXPECT_FALSE(region_text().contains(QStringLiteral("->CALC 13")));
  QGuiApplication::clipboard()->setText(QStringLiteral("CALC 21\n"));
  choose(36);
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("21.00")); }));
}

// Exit (the close box, answered No) while the clipboard's first line runs takes effect before the
// clipboard's next line: before the next pass of a LOOP that would take minutes here, and before
// the next of 100,000 lines. The save question comes once, and no later line runs.
TEST_F(WindowMenusTest, RunClipboardEndsAtTheCloseBoxBeforeItsNextLine) {
  const std::string loop = "LOOP FOR J END=1000000 \"LET A=J\"\n";
  close_during_clipboard(loop + "CALC 77\n" + loop + "CALC 88\n", "->LOOP FOR J");
}

TEST_F(WindowMenusTest, RunClipboardOfManyLinesEndsAtTheCloseBoxBeforeItsNextLine) {
  std::string many = "CALC 11\n";
  for (int k = 0; k < 100000; ++k) many += "LET A=" + std::to_string(k) + "\n";
  close_during_clipboard(many + "CALC 88\n", "11.00");
}

// The close box during a typed LOOP: the loop ends at its next pass (it would take minutes here),
// the save question comes once, and the line typed ahead never runs, since the session has ended.
TEST_F(WindowMenusTest, TypedLoopEndsAtTheCloseBoxAtItsNextPass) {
  start_session();
  box_answers_ = {QMessageBox::No};
  WindowSessionTest::type_line(QStringLiteral("LOOP FOR J END=1000000 \"LET A=J\""));
  WindowSessionTest::type_line(QStringLiteral("CALC 55"));
  pump_until([] { return false; }, 1);
  EXPECT_FALSE(window().close());
  ASSERT_TRUE(pump_until([this] { return done_.load(); }));
  EXPECT_EQ(boxes_, std::vector<std::string>{"Confirm or cancel: Save output file?"});
  EXPECT_FALSE(region_text().contains(QStringLiteral("55.00")));
  EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
}

// Run Clipboard in TED, EDIT's or the toolbox's mode would hand the clipboard's lines to that
// mode: it is refused with the mode's way back, as under a question, and runs once at the
// command prompt again.
TEST_F(WindowMenusTest, RunClipboardIsRefusedOutsideTheCommandMode) {
  start_session();
  QGuiApplication::clipboard()->setText(QStringLiteral("CALC 5\n"));
  struct Case {
    const char* enter;
    std::deque<std::string> inputs;  // TED's input mode asks in the input dialog
    const char* leave;
    std::deque<QMessageBox::StandardButton> boxes;
    const char* note;
  };
  // TED asks whether to create the file (Yes), the refusal is acknowledged (OK), and TED asks
  // whether to leave the new buffer (Yes).
  const Case cases[] = {
      {"TED \"t.txt\"",
       {"//"},
       "QUIT",
       {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes},
       "Still in TED mode: QUIT returns to KAV."},
      {"TOOLBOX", {}, "Q", {QMessageBox::Ok}, "Still in toolbox mode: Q returns to KAV."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enter);
    boxes_.clear();
    box_answers_ = c.boxes;
    input_answers_ = c.inputs;
    // The menu item is served when the mode reads its next line.
    WindowSessionTest::type_line(QString::fromLatin1(c.enter));
    choose(36);
    ASSERT_FALSE(boxes_.empty());
    EXPECT_EQ(boxes_.back(),
              std::string("Run Clipboard: The clipboard runs at the command prompt. ") + c.note);
    EXPECT_FALSE(region_text().contains(QStringLiteral("5.00")));
    WindowSessionTest::type_line(QString::fromLatin1(c.leave));
    choose(36);
    ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("5.00")); }));
    region()->clear();
  }
}

// Bad input: 10,000 pasted lines and binary bytes, in the input line and through Run Clipboard.
// Each gives the system's answer, and the session goes on.
TEST_F(WindowMenusTest, PastedFloodsAndBinaryBytesLeaveTheSessionGoingOn) {
  start_session();
  std::string flood = "CALC 2+3\n";
  for (int k = 0; k < 10000; ++k) flood += "! line " + std::to_string(k) + "\n";
  flood += "CALC 4+5\n";
  auto to_clipboard = [](const std::string& text) {
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };

  // The input line takes the first line of the 10,000 and says so; the clipboard keeps them all.
  to_clipboard(flood);
  window().input_line()->clear();
  window().input_line()->paste();
  EXPECT_EQ(window().input_line()->text().toStdString(), "CALC 2+3");
  EXPECT_EQ(window().statusBar()->currentMessage().toStdString(),
            "Only the first line was pasted: Run Clipboard runs them all.");
  type_line(window().input_line()->text());
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("5.00")); }));
  // Through Run Clipboard all of them run as a command file, to the CALC at its end (4+5 = 9).
  choose(36);
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("9.00")); }));

  // Binary bytes are no command: the message region says so, in the input line and in the
  // clipboard's commands.
  const std::string binary("\x01\x02\xff\xfe\x00\x1b[2J\x7f\xc3", 12);
  to_clipboard(binary);
  window().input_line()->clear();
  window().input_line()->paste();
  type_line(window().input_line()->text());
  ASSERT_TRUE(pump_until([this] {
    return window().message_region()->toPlainText().contains(QStringLiteral("<1> Unknown command"));
  }));
  window().message_region()->clear();
  choose(36);
  ASSERT_TRUE(pump_until([this] {
    return window().message_region()->toPlainText().contains(QStringLiteral("<1> Unknown command"));
  }));
  type_line(QStringLiteral("CALC 1+2"));
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("3.00")); }));
}

// An unwritable target (nobody, not even root, creates files at the top of /sys, which holds only
// directories that the dialog can list without reading a file): "Save failed.", the
// session output file stays and the session goes on.
TEST_F(WindowMenusTest, AnUnwritableSaveTargetIsReported) {
  start_session();
  type_line(QStringLiteral("CALC 1+2"));
  std::string kept = read_file(dir_ + "C_KAV_OUT.TXT");
  save_names_ = {"/sys/kav-save-target.txt"};
  choose(22);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Error: Save failed."});
  EXPECT_EQ(read_file(dir_ + "C_KAV_OUT.TXT"), kept);
  type_line(QStringLiteral("CALC 2+2"));
  ASSERT_TRUE(pump_until([this] { return region_text().contains(QStringLiteral("4.00")); }));
}

// Exit answered Yes: the save-file dialog comes first and saves the output; then the session
// output file is deleted and the session ends.
TEST_F(BoxplotMenusTest, ExitWithYesSavesThroughTheDialogBeforeDeleting) {
  boxplot_session(dir_);
  std::string before = read_file(dir_ + "C_KAV_OUT.TXT");
  box_answers_ = {QMessageBox::Yes};
  save_names_ = {dir_ + "kept"};
  EXPECT_FALSE(window().close());
  ASSERT_TRUE(pump_until([this] { return done_.load(); }));
  ASSERT_EQ(file_dialogs_.size(), 1U);
  EXPECT_EQ(file_dialogs_[0].title, "Save Output");
  EXPECT_EQ(read_file(dir_ + "kept.txt"), before);
  EXPECT_NE(before.find(BOX_LINE + "\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
}

// The shortcuts reach the menu items with the input line in focus: Ctrl+L copies the last
// command's output, Ctrl+C the region while nothing in the input line is marked; so does Ctrl+C
// in the output text region.
TEST_F(WindowMenusTest, ShortcutsReachTheMenuFromTheInputLine) {
  start_session();
  type_line(QStringLiteral("CALC 1+2"));
  window().activateWindow();
  window().input_line()->setFocus();
  pump_until([] { return true; });
  auto shortcut = [this](int key) {
    int before = actions_done_.load();
    bool taken =
        qt_sendShortcutOverrideEvent(window().input_line(), 0, key, Qt::ControlModifier, QString(), false, 1);
    EXPECT_TRUE(taken) << key;
    if (taken) pump_until([this, before] { return actions_done_.load() > before; });
  };
  shortcut(Qt::Key_L);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "3.00\n \n");
  shortcut(Qt::Key_C);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), region_text() + '\n');
  // In the output text region Ctrl+C is the menu's Copy too: the marked line, whole.
  region()->setFocus();
  QTextCursor cursor(region()->document());
  cursor.setPosition(region()->document()->lastBlock().previous().position() + 1);
  cursor.setPosition(region()->document()->lastBlock().previous().position() + 2, QTextCursor::KeepAnchor);
  region()->setTextCursor(cursor);
  int before = actions_done_.load();
  EXPECT_TRUE(qt_sendShortcutOverrideEvent(region(), 0, Qt::Key_C, Qt::ControlModifier, QString(), false, 1));
  pump_until([this, before] { return actions_done_.load() > before; });
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "3.00\n");
  window().input_line()->setFocus();
  // With part of the input line marked, Ctrl+C is the input line's own.
  window().input_line()->setText(QStringLiteral("typed"));
  window().input_line()->selectAll();
  EXPECT_FALSE(qt_sendShortcutOverrideEvent(window().input_line(), 0, Qt::Key_C, Qt::ControlModifier,
                                            QString(), false, 1));
}

// The open-file dialog: an existing file chosen, or Cancel; asked from the interpreter's side. It
// opens in the folder of the start path, or in the current directory without one.
TEST_F(WindowMenusTest, TheOpenFileDialogGivesAnExistingFileOrCancel) {
  fs::create_directory(dir_ + "bin");
  { std::ofstream(dir_ + "browser") << "x"; }
  using Choice = platform::Backend::FileChoice;
  struct Case {
    bool cancel;
    std::string start;
    std::string folder;
  };
  const std::string here = fs::path(dir_).parent_path().string();  // dir_ without its last slash
  const std::vector<Case> cases = {
      {false, "", here},
      {true, "", here},
      {false, dir_ + "bin/old-browser", dir_ + "bin"},
      {true, dir_ + "bin/old-browser", dir_ + "bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancel);
    SCOPED_TRACE(c.start);
    file_dialogs_.clear();
    if (!c.cancel) save_names_ = {dir_ + "browser"};
    Choice got;
    std::atomic<bool> answered{false};
    std::thread asker([&] {
      got = platform::backend().choose_open_file("Web Browser to use...", "Program", "*", c.start);
      answered = true;
    });
    ASSERT_TRUE(pump_until([&] { return answered.load(); }));
    asker.join();
    ASSERT_EQ(file_dialogs_.size(), 1U);
    EXPECT_EQ(file_dialogs_[0].title, "Web Browser to use...");
    EXPECT_EQ(file_dialogs_[0].filters.rfind("Program (*)", 0), 0U);
    EXPECT_EQ(fs::path(file_dialogs_[0].directory), fs::path(c.folder));
    EXPECT_EQ(got.kind, c.cancel ? Choice::Kind::cancelled : Choice::Kind::chosen);
    if (!c.cancel) {
      EXPECT_EQ(fs::path(got.path), fs::path(dir_ + "browser"));
    }
  }
}

// Help > Manual and Local Home Page: a page that is not installed is named in a message box and no
// browser starts; an installed page goes to the browser.
TEST_F(WindowMenusTest, ALocalPageThatIsNotInstalledIsNamed) {
  struct Page {
    int item;
    const char* title;
    const char* file;  // below the KAV file area
  };
  const Page pages[] = {
      {MENU_MANUAL, "Manual", "HTML/MAN/MANUAL.HTM"},
      {MENU_HOME_PAGE, "Local Home Page", "HTML/KAV.HTM"},
  };
  const std::string opened = dir_ + "opened";
  testing::write_lines(dir_ + "browser.sh", {"#!/bin/sh", "printf '%s' \"$1\" > '" + opened + "'"});
  fs::permissions(dir_ + "browser.sh", fs::perms::owner_all);
  start_session();
  // The interpreter waits for a line: the records may be set from here.
  environment_paths.paths[AREA_KAV] = dir_ + "area/";
  viewer_programs.browser = dir_ + "browser.sh";
  for (const Page& p : pages) {
    SCOPED_TRACE(p.title);
    const std::string page = dir_ + "area/" + p.file;
    boxes_.clear();
    fs::remove(opened);
    choose(p.item);
    EXPECT_EQ(boxes_,
              std::vector<std::string>{std::string(p.title) + ": The page " + page + " is not installed."});
    EXPECT_FALSE(fs::exists(opened));
    testing::write_lines(page, {"<html></html>"});
    boxes_.clear();
    choose(p.item);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_TRUE(pump_until([&] { return fs::exists(opened) && !read_file(opened).empty(); }));
    EXPECT_EQ(read_file(opened), page);
  }
}

}  // namespace
}  // namespace kav
