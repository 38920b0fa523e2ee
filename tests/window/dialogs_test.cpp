// The dialogs of the window front end on Qt's offscreen platform: input and value dialogs, the
// help block of a question, the help window bound to the screen unit, the font and options
// dialogs with the options file, and windows closed while a command runs.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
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
#include "interpreter/front_end_menus.h"
#include "interpreter/window_menus.h"
#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "platform/system.h"
#include "platform/window/window_dialogs.h"
#include "platform/window/window_parts.h"
#include "records/session_records.h"
#include "support/session_fixture.h"
#include "window_support.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// A modal dialog as the test saw it: its object name (or "message" for a message box), title and
// text.
struct Seen {
  std::string kind;
  std::string title;
  std::string text;
};

// What the test does with the next modal dialog: true when it dealt with it.
using Reply = std::function<void(QWidget*)>;

// Types text into the field of an input or value dialog key by key, as at the keyboard, and
// presses OK.
Reply type_into(const QString& text) {
  return [text](QWidget* d) {
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("field"));
    field->clear();
    field->setFocus();
    for (QChar c : text) {
      QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(field, &key);
    }
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  };
}
Reply cancel() {
  return [](QWidget* d) { static_cast<QDialog*>(d)->reject(); };
}
Reply press(QMessageBox::StandardButton button) {
  return [button](QWidget* d) { static_cast<QMessageBox*>(d)->button(button)->click(); };
}
// Picks font in the font dialog (or the nearest the dialog offers) and notes what it took.
Reply pick_font(const QFont& font, QFont* taken) {
  return [font, taken](QWidget* d) {
    auto* dialog = static_cast<QFontDialog*>(d);
    dialog->setCurrentFont(font);
    *taken = dialog->currentFont();
    dialog->accept();
  };
}

class DialogsTest : public WindowSessionTest {
 protected:
  // Every modal dialog that comes up is noted and handed to the next reply (a message box without
  // one gets its first button).
  void answer(QWidget* modal) override {
    if (modal == nullptr) return;
    for (const QPointer<QWidget>& h : handled_)
      if (h == modal) return;
    handled_.emplace_back(modal);
    auto* box = qobject_cast<QMessageBox*>(modal);
    auto* label = modal->findChild<QLabel*>(QStringLiteral("text"));
    seen_.push_back({box != nullptr ? "message" : modal->objectName().toStdString(),
                     modal->windowTitle().toStdString(),
                     box != nullptr ? box->text().toStdString()
                     : label        ? label->text().toStdString()
                                    : ""});
    if (on_seen_) on_seen_(modal);
    if (!replies_.empty()) {
      Reply reply = std::move(replies_.front());
      replies_.pop_front();
      // Handled at the next turn: the dialog's own event loop is running by then.
      QTimer::singleShot(0, modal, [reply, modal] { reply(modal); });
    } else if (box != nullptr) {
      QTimer::singleShot(0, box, [box] { box->buttons().value(0)->click(); });
    }
  }

  // Runs work on a thread of its own, as the interpreter runs, and serves the window until it ends.
  bool run(const std::function<void()>& work) {
    start(work);
    bool ended = pump_until([this] { return done_.load(); });
    if (ended) worker_.join();
    // What the thread posted last is shown too.
    pump_until([] { return true; });
    QCoreApplication::processEvents();
    return ended;
  }

  bool seen(const std::string& kind, const std::string& title, const std::string& text) const {
    for (const Seen& s : seen_)
      if (s.kind == kind && s.title == title && s.text == text) return true;
    return false;
  }

  std::deque<Reply> replies_;
  std::vector<Seen> seen_;
  std::function<void(QWidget*)> on_seen_;

 private:
  std::vector<QPointer<QWidget>> handled_;  // dialogs seen (null once they are gone)
};

// The range texts: " ( lo to hi)" and " (lo or greater)" with the numbers in their automatic
// format, INTEGER with its digits and REAL with the two display decimals. The field takes any
// text; a refused answer gives the range message and the dialog again. The message has one form,
// "<5> name value not in range lo to hi"; an answer that is no number names no value (never its
// text where the number belongs); one bound or none gives the bounds the option services give such
// a range (2147483647 for an INTEGER, 1.0E10 for a REAL).
TEST_F(DialogsTest, AValueOutsideItsBoundsIsRefusedAndAskedAgain) {
  struct Case {
    const char* name;
    bool integer;
    int kind;
    double lo, hi;
    std::vector<const char*> typed;  // one answer per dialog; nullptr cancels
    int status;
    double value;
    const char* text;                   // the first dialog's text
    std::vector<const char*> messages;  // the range messages of the refused answers
  };
  const std::vector<Case> cases = {
      {"above and below the range, then inside",
       true,
       1,
       1,
       10,
       {"11", "0", "5"},
       0,
       5,
       "N ( 1 to 10)",
       {"<5> N 11 not in range 1 to 10", "<5> N 0 not in range 1 to 10"}},
      {"two digits for 0 to 9",
       true,
       1,
       0,
       9,
       {"15", "7"},
       0,
       7,
       "N ( 0 to 9)",
       {"<5> N 15 not in range 0 to 9"}},
      {"an empty field", true, 1, 0, 9, {"", "3"}, 0, 3, "N ( 0 to 9)", {"<5> N not in range 0 to 9"}},
      {"1e1 is no INTEGER", true, 1, 0, 9, {"1e1", "9"}, 0, 9, "N ( 0 to 9)", {"<5> N not in range 0 to 9"}},
      {"1e1 is a REAL", false, 1, 0, 20, {"1e1"}, 0, 10, "N ( 0.00 to 20.00)", {}},
      {"not a number", true, 1, 1, 10, {"abc", "10"}, 0, 10, "N ( 1 to 10)", {"<5> N not in range 1 to 10"}},
      {"lower bound only",
       false,
       2,
       0.5,
       0,
       {"0.25", "7.5"},
       0,
       7.5,
       "N (0.50 or greater)",
       {"<5> N 0.25 not in range 0.50 to 10000000000.00"}},
      {"an INTEGER lower bound only",
       true,
       2,
       5,
       0,
       {"3", "x", "6"},
       0,
       6,
       "N (5 or greater)",
       {"<5> N 3 not in range 5 to 2147483647", "<5> N not in range 5 to 2147483647"}},
      {"no number, no range",
       true,
       0,
       0,
       0,
       {"abc", "-4"},
       0,
       -4,
       "N",
       {"<5> N not in range -2147483648 to 2147483647"}},
      {"no REAL, no range",
       false,
       0,
       0,
       0,
       {"abc", "2"},
       0,
       2,
       "N",
       {"<5> N not in range -10000000000.00 to 10000000000.00"}},
      {"a REAL above its range",
       false,
       1,
       -1,
       1,
       {"2.5", "-0.5"},
       0,
       -0.5,
       "N ( -1.00 to 1.00)",
       {"<5> N 2.50 not in range -1.00 to 1.00"}},
      {"no range", false, 0, 0, 0, {"1e6"}, 0, 1e6, "N", {}},
      {"cancelled", true, 1, 1, 10, {nullptr}, 1, -7, "N ( 1 to 10)", {}},
      {"refused, then cancelled",
       true,
       1,
       1,
       10,
       {"12", nullptr},
       1,
       -7,
       "N ( 1 to 10)",
       {"<5> N 12 not in range 1 to 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    window().message_region()->clear();
    for (const char* t : c.typed) replies_.push_back(t ? type_into(QString::fromLatin1(t)) : cancel());
    int status = -1;
    double got = -7;
    ASSERT_TRUE(run([&] {
      int flag = 3;
      if (c.integer) {
        int v = -7;
        status = ask_int_value(c.kind, "N", static_cast<int>(c.lo), static_cast<int>(c.hi), v, flag);
        got = v;
      } else {
        float v = -7;
        status = ask_real_value(c.kind, "N", static_cast<float>(c.lo), static_cast<float>(c.hi), v, flag);
        got = v;
      }
      if (status == 0) {
        EXPECT_EQ(flag, 0);
      }
    }));
    EXPECT_EQ(status, c.status);
    EXPECT_DOUBLE_EQ(got, c.value);
    ASSERT_EQ(seen_.size(), c.typed.size());
    EXPECT_EQ(seen_[0].kind, "value_dialog");
    EXPECT_EQ(seen_[0].title, "N");
    EXPECT_EQ(seen_[0].text, c.text);
    QStringList shown = window().message_region()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<std::string> messages;
    for (const QString& m : shown) messages.push_back(m.toStdString());
    EXPECT_EQ(messages, std::vector<std::string>(c.messages.begin(), c.messages.end()));
  }
}

TEST_F(DialogsTest, AnOptionOutOfRangeAsksThroughTheBadValueDialog) {
  replies_.push_back(type_into(QStringLiteral("20")));
  replies_.push_back(type_into(QStringLiteral("4")));
  int result = 0;
  int status = -1;
  ASSERT_TRUE(run([&] { status = check_int_range(result, 12.0F, 1, 10, "N="); }));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(result, 4);
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(seen_[0].title, "Bad value. Please correct (or cancel)");
  EXPECT_TRUE(holds(window().message_region(), QStringLiteral("<5> N= 12 not in range 1 to 10")));
  // The refused answer is reported under the option's name, not the dialog's caption.
  EXPECT_TRUE(holds(window().message_region(), QStringLiteral("<5> N= 20 not in range 1 to 10")));
}

TEST_F(DialogsTest, ThePromptShowsInTheInputDialogWithoutItsStar) {
  replies_.push_back(type_into(QStringLiteral("an answer")));
  replies_.push_back(cancel());
  std::string answer;
  int first = -1;
  int second = -1;
  ASSERT_TRUE(run([&] {
    first = prompt_input("*Press <return> to continue:", answer, 80);
    std::string other;
    second = prompt_input("*Macro name?:", other, 8);
  }));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(answer, "an answer");
  EXPECT_EQ(second, 1);
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(seen_[0].kind, "input_dialog");
  EXPECT_EQ(seen_[0].text, "Press <return> to continue:");
  EXPECT_EQ(seen_[1].text, "Macro name?:");
}

TEST_F(DialogsTest, TheInputDialogTakesAtMost256Characters) {
  QString typed(300, QLatin1Char('x'));
  replies_.push_back([typed](QWidget* d) {
    auto* field = d->findChild<QLineEdit*>(QStringLiteral("field"));
    field->setFocus();
    field->insert(typed);  // as typed: the field's length holds
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  std::string answer;
  ASSERT_TRUE(run([&] { EXPECT_EQ(ask_input_line("Text:", answer), 0); }));
  EXPECT_EQ(answer, std::string(256, 'x'));
}

TEST_F(DialogsTest, HelpOpensTheHelpBlockAndTheQuestionIsAskedAgain) {
  replies_.push_back(press(QMessageBox::Help));
  replies_.push_back(press(QMessageBox::Yes));
  // What the help block holds while the question is asked the second time.
  QString block_title;
  QString block_lines;
  on_seen_ = [&](QWidget*) {
    if (seen_.size() != 2 || window().help_block.isNull()) return;
    block_title = window().help_block->windowTitle();
    block_lines = static_cast<QPlainTextEdit*>(window().help_block->widget())->toPlainText();
  };
  int answer = -1;
  ASSERT_TRUE(run([&] {
    confirm_dialog(answer, "File exists. Overwrite it?", 1, "The file specified already exists.  ",
                   "Yes overwrites it (deleting current contents).", "No cancels the current operation.");
  }));
  EXPECT_EQ(answer, CONFIRM_YES);
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(seen_[1].text, "File exists. Overwrite it?");
  EXPECT_EQ(block_title.toStdString(), "Help");
  EXPECT_EQ(block_lines.toStdString(),
            "The file specified already exists.\n\nYes overwrites it (deleting current contents).\n"
            "No cancels the current operation.");
  // Yes closed the help block; nothing went to the output text region.
  EXPECT_TRUE(window().help_block.isNull());
  EXPECT_TRUE(window().output_region()->toPlainText().isEmpty());
}

Reply press_escape() {
  return [](QWidget* d) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d, &escape);
  };
}
Reply close_box() {
  return [](QWidget* d) { d->close(); };
}

// Escape and the close box of a question give its help, as the Help button does, and the question
// is asked again: only Yes and No answer it. Every question is titled "Confirm or cancel"; its
// help block has a blank line after the first line. The kernel's question, the front end's own
// (Exit, the leftover output file) and one whose help lines come with it are alike.
TEST_F(DialogsTest, EscapeAndTheCloseBoxOfAQuestionGiveItsHelp) {
  struct Case {
    const char* what;
    std::function<int()> ask;  // 2 Yes, 1 No, another value for anything else
    std::string text;          // the question as the dialog shows it
    std::string help;          // the help block after the first Help ("" when it has none)
  };
  auto front_end = [](platform::Answer a) {
    return a == platform::Answer::yes ? 2 : a == platform::Answer::no ? 1 : 9;
  };
  const std::vector<Case> cases = {
      {"the kernel's question",
       [] {
         int answer = -1;
         confirm_dialog(answer, "File exists. Overwrite it?", 1, "The file specified already exists.",
                        "Yes overwrites it (deleting current contents).",
                        "No cancels the current operation.");
         return answer;
       },
       "File exists. Overwrite it?",
       "The file specified already exists.\n\nYes overwrites it (deleting current contents).\n"
       "No cancels the current operation."},
      {"Exit",
       [front_end] {
         return front_end(ask_front_end_question(
             "Save output file?", "Confirm what to do with the current session output",
             "Yes to keep it (a dialog box will come up)", "No, delete the current session file"));
       },
       "Save output file?",
       "Confirm what to do with the current session output\n\nYes to keep it (a dialog box will come up)\n"
       "No, delete the current session file"},
      {"help lines shown with the question",
       [front_end] {
         platform::Answer a = platform::Answer::help;
         while (a == platform::Answer::help)
           a = platform::ask_yes_no_question(
               platform::backend(), "There is an active log file.\nYes to keep it.", "Keep the log file?");
         return front_end(a);
       },
       "There is an active log file.\nYes to keep it.\n\nKeep the log file?", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen_.clear();
    replies_.push_back(press_escape());
    replies_.push_back(close_box());
    replies_.push_back(press(QMessageBox::No));
    QString block;
    on_seen_ = [&](QWidget*) {
      if (seen_.size() == 2 && !window().help_block.isNull())
        block = static_cast<QPlainTextEdit*>(window().help_block->widget())->toPlainText();
    };
    int answer = -1;
    ASSERT_TRUE(run([&] { answer = c.ask(); }));
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(seen_.size(), 3U);
    for (const Seen& q : seen_) {
      EXPECT_EQ(q.title, "Confirm or cancel");
      EXPECT_EQ(q.text, c.text);
    }
    EXPECT_EQ(block.toStdString(), c.help);
    EXPECT_TRUE(window().help_block.isNull());
    on_seen_ = nullptr;
  }
}

// Escape on "Save output file?" at QUIT is help, not No: the session output file stays until a
// button answers.
TEST_F(DialogsTest, EscapeAtTheExitQuestionKeepsTheSessionOutput) {
  start([] { main_program(); });
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  bool kept_at_escape = false;
  on_seen_ = [&](QWidget*) {
    if (seen_.size() == 2) kept_at_escape = fs::exists(dir_ + "C_KAV_OUT.TXT");
  };
  replies_.push_back(press_escape());
  replies_.push_back(press(QMessageBox::No));
  type_line(QStringLiteral("QUIT"));
  ASSERT_TRUE(pump_until([this] { return done_.load(); }));
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(seen_[0].text, "Save output file?");
  EXPECT_EQ(seen_[1].text, "Save output file?");
  EXPECT_TRUE(kept_at_escape);
  EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
}

// Dialogs show centred on the main window wherever it is and whatever its size: a question, a
// message box and the input dialog (the pause).
TEST_F(DialogsTest, DialogsAreCentredOnTheMainWindow) {
  window().setGeometry(260, 170, 700, 500);
  QCoreApplication::processEvents();
  std::vector<QPoint> centres;
  auto note_and = [&](Reply then) {
    return [&centres, then](QWidget* d) {
      centres.push_back(d->frameGeometry().center());
      then(d);
    };
  };
  replies_.push_back(note_and(press(QMessageBox::Yes)));
  replies_.push_back(note_and(press(QMessageBox::Ok)));
  replies_.push_back(note_and(type_into(QString())));
  ASSERT_TRUE(run([] {
    int answer = -1;
    confirm_dialog(answer, "Go on?", 1, "", "", "");
    platform::backend().message_box("Nothing!", "Currently not set up.");
    std::string typed;
    prompt_input("*Press <return> to continue:", typed, 2);
  }));
  ASSERT_EQ(centres.size(), 3U);
  QPoint middle = window().frameGeometry().center();
  for (const QPoint& c : centres) {
    EXPECT_LE(std::abs(c.x() - middle.x()), 2)
        << c.x() << "," << c.y() << " against " << middle.x() << "," << middle.y();
    EXPECT_LE(std::abs(c.y() - middle.y()), 2)
        << c.x() << "," << c.y() << " against " << middle.x() << "," << middle.y();
  }
}

// A minimised output window comes back for new output, for a message and for a question.
TEST_F(DialogsTest, AMinimisedOutputWindowComesBackForOutputOrAQuestion) {
  auto minimise = [this] {
    window().output_window()->showMinimized();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window().output_window()->isMinimized());
  };
  minimise();
  ASSERT_TRUE(run([] { put_text(2, "a line"); }));
  EXPECT_FALSE(window().output_window()->isMinimized());
  minimise();
  ASSERT_TRUE(run([] { write_message(3, "a message"); }));
  EXPECT_FALSE(window().output_window()->isMinimized());
  minimise();
  bool shown_at_question = false;
  on_seen_ = [&](QWidget*) { shown_at_question = !window().output_window()->isMinimized(); };
  replies_.push_back(press(QMessageBox::No));
  ASSERT_TRUE(run([] {
    int answer = -1;
    confirm_dialog(answer, "Go on?", 1, "", "", "");
  }));
  EXPECT_TRUE(shown_at_question);
}

TEST_F(DialogsTest, AQuestionWhoseHelpStartsWithAQueryReturnsAtOnce) {
  replies_.push_back(press(QMessageBox::Help));
  int answer = -1;
  ASSERT_TRUE(run([&] { confirm_dialog(answer, "Go on?", 1, "?", "", ""); }));
  EXPECT_EQ(answer, CONFIRM_HELP);
  EXPECT_EQ(seen_.size(), 1U);
  EXPECT_TRUE(window().help_block.isNull());
}

TEST_F(DialogsTest, ScreenUnitRecordsAreLinesOfTheHelpWindow) {
  session_switches.current_output_unit = file_units[UE_SCREEN];
  ASSERT_TRUE(run([] {
    write_record(file_units[UE_SCREEN], "a record of the screen unit");
    put_text(20, "a help text line");
    put_text(2, "a screen-only line");
  }));
  EXPECT_TRUE(holds(window().help_region(), QStringLiteral("a record of the screen unit")));
  EXPECT_TRUE(holds(window().help_region(), QStringLiteral("a help text line")));
  EXPECT_FALSE(holds(window().output_region(), QStringLiteral("a record")));
  EXPECT_FALSE(holds(window().output_region(), QStringLiteral("a help text")));
  // Lines for the window itself stay in the output text region.
  EXPECT_TRUE(holds(window().output_region(), QStringLiteral("a screen-only line")));
}

// Output lines are gathered and shown together: none lost, none out of order, also when the
// window takes its turn while they are written.
// Help comes to the front with its last line in sight: the help of a command asked with "?", the
// topic list of HELP while it asks for a topic, and the lines that a pause holds back while it
// asks. Output brings the output window back.
TEST_F(DialogsTest, HelpTextComesToTheFrontWithItsLastLineInSight) {
  start([] { main_program(); });
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  EXPECT_TRUE(on_top(window(), window().output_window()));
  window().prompt_label()->clear();
  type_line(QStringLiteral("?BOXPLOT"));
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  EXPECT_TRUE(holds(window().help_region(), QStringLiteral("REEXPRESS (reexpression of variables)")));
  EXPECT_TRUE(on_top(window(), window().help_window()));
  EXPECT_TRUE(last_line_visible(window().help_region()));
  window().prompt_label()->clear();
  type_line(QStringLiteral("CALC 1+2"));
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  EXPECT_TRUE(on_top(window(), window().output_window()));
  // HELP's topic list is in sight while the topic is asked.
  bool list_in_sight = false;
  on_seen_ = [&](QWidget*) {
    list_in_sight = on_top(window(), window().help_window()) && last_line_visible(window().help_region()) &&
                    holds(window().help_region(), QStringLiteral("DataEntry"));
  };
  replies_.push_back(cancel());
  window().prompt_label()->clear();
  type_line(QStringLiteral("HELP"));
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  ASSERT_EQ(seen_.size(), 1U);
  EXPECT_EQ(seen_[0].text, "Help for?:");
  EXPECT_TRUE(list_in_sight);
  replies_.push_back(press(QMessageBox::No));  // Save output file?
  type_line(QStringLiteral("QUIT"));
  ASSERT_TRUE(pump_until([this] { return done_.load(); }));
}

TEST_F(DialogsTest, APauseShowsOverTheLinesItHoldsBack) {
  session_switches.current_output_unit = file_units[UE_SCREEN];
  bool lines_in_sight = false;
  on_seen_ = [&](QWidget*) {
    lines_in_sight = on_top(window(), window().help_window()) && last_line_visible(window().help_region()) &&
                     holds(window().help_region(), QStringLiteral("help line 60"));
  };
  replies_.push_back(type_into(QString()));
  ASSERT_TRUE(run([] {
    for (int k = 1; k <= 60; ++k) put_text(20, "help line " + std::to_string(k));
    EXPECT_EQ(page_pause(0), 0);
  }));
  ASSERT_EQ(seen_.size(), 1U);
  EXPECT_EQ(seen_[0].text, "Press <return> to continue:");
  EXPECT_TRUE(lines_in_sight);
}

TEST_F(DialogsTest, ManyOutputLinesArriveWholeAndInOrder) {
  constexpr int LINES = 5000;
  QString expected;
  for (int k = 1; k <= LINES; ++k) expected += QStringLiteral("line %1\n").arg(k);
  expected.chop(1);
  ASSERT_TRUE(run([] {
    for (int k = 1; k <= LINES; ++k) {
      put_text(1, "line " + std::to_string(k));
      if (k % 700 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }));
  // The window takes the lines in turns: the last turn may still be on its way.
  QPlainTextEdit* region = window().output_region();
  EXPECT_TRUE(pump_until([region] { return region->blockCount() == LINES; }));
  EXPECT_TRUE(region->toPlainText() == expected);
}

// A whole session starts in a directory with the options file as given; it shows what it must and
// goes on to run a command (1+2 = 3).
TEST_F(DialogsTest, AMissingOrDamagedOptionsFileLeavesTheDefaultsAndTheSessionGoesOn) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // makes the options file
    const char* box;                               // the message box's text, or "" for none
    int size;                                      // point size of the output text region
    bool bold;
    const char* face;
  };
  const std::vector<Case> cases = {
      {"missing", [](const std::string&) {}, "", 9, false, "Terminal"},
      {"a directory", [](const std::string& p) { fs::create_directory(p); },
       "Problem with options file! Probably readonly", 9, false, "Terminal"},
      {"binary bytes",
       [](const std::string& p) { std::ofstream(p, std::ios::binary) << std::string("\0\xff\x01=\n", 5); },
       "", 9, false, "Terminal"},
      {"a damaged font entry", [](const std::string& p) { std::ofstream(p) << "ScreenFont=12,X,Big\n"; }, "",
       9, false, "Terminal"},
      {"an overlong record",
       [](const std::string& p) {
         std::ofstream(p) << "ScreenFont=" << std::string(100, 'a') << "\nScreenFont=014,T,Courier\n";
       },
       "kav_win.opt: records longer than 80 characters are ignored.", 14, true, "Courier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seen_.clear();
    fs::remove_all(dir_ + "kav_win.opt");
    fs::remove(dir_ + "C_KAV_OUT.TXT");
    c.make(dir_ + "kav_win.opt");
    front_end_options = FrontEndOptions{};
    start([] { main_program(); });
    ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
    if (*c.box != '\0')
      EXPECT_TRUE(seen("message", "!oh-oh!", c.box));
    else
      EXPECT_TRUE(seen_.empty());
    type_line(QStringLiteral("CALC 1+2"));
    ASSERT_TRUE(pump_until([this] { return holds(window().output_region(), QStringLiteral("3.00")); }));
    QFont font = window().output_region()->font();
    EXPECT_EQ(font.pointSize(), c.size);
    EXPECT_EQ(font.bold(), c.bold);
    EXPECT_EQ(font.family().toStdString(), c.face);
    replies_.push_back(press(QMessageBox::No));  // Save output file?
    type_line(QStringLiteral("QUIT"));
    ASSERT_TRUE(pump_until([this] { return done_.load(); }));
    worker_.join();
    window().output_region()->clear();
    window().prompt_label()->clear();
    // Only the options dialog writes the file.
    if (std::string(c.name) == "missing") {
      EXPECT_FALSE(fs::exists(dir_ + "kav_win.opt"));
    }
  }
}

TEST_F(DialogsTest, ChoseFontsSetsTheOutputFontForTheSessionOnly) {
  QFont taken;
  replies_.push_back(pick_font(QFont(QStringLiteral("Monospace"), 14), &taken));
  replies_.push_back(cancel());
  ASSERT_TRUE(run([] { EXPECT_EQ(handle_menu_command(MENU_FONTS), 0); }));
  ASSERT_FALSE(seen_.empty());
  EXPECT_EQ(seen_[0].kind, "font_dialog");
  EXPECT_EQ(seen_[0].title, "Screen font");
  std::string chosen = platform::screen_font_of(taken);
  EXPECT_EQ(chosen.substr(0, 4), "014,");
  EXPECT_EQ(front_end_options.screen_font, chosen);
  EXPECT_EQ(platform::screen_font_of(window().output_region()->font()), chosen);
  EXPECT_FALSE(fs::exists(dir_ + "kav_win.opt"));
  // A cancelled choice keeps the font.
  ASSERT_TRUE(run([] { EXPECT_EQ(handle_menu_command(MENU_FONTS), 1); }));
  EXPECT_EQ(front_end_options.screen_font, chosen);
}

// The ScreenFont form: size in three digits, T for bold, the face cut to 40 characters.
// The font dialog opens on the face that the screen font resolved to, which the output text region
// and the help window show.
TEST_F(DialogsTest, TheFontDialogOpensOnTheFontInUse) {
  QFont opened;
  replies_.push_back([&opened](QWidget* d) {
    opened = static_cast<QFontDialog*>(d)->currentFont();
    static_cast<QDialog*>(d)->reject();
  });
  ASSERT_TRUE(run([] {
    manage_options_file(1);
    EXPECT_EQ(handle_menu_command(MENU_FONTS), 1);
  }));
  QFontInfo in_use(window().output_region()->font());
  EXPECT_TRUE(in_use.fixedPitch());
  EXPECT_EQ(opened.family().toStdString(), in_use.family().toStdString());
  EXPECT_EQ(opened.pointSize(), 9);
  EXPECT_EQ(window().help_region()->font(), window().output_region()->font());
}

// Cancel in the options dialog keeps the font and the browser and writes no file, also after a
// Change button chose a font.
TEST_F(DialogsTest, TheOptionsDialogsCancelKeepsEverything) {
  replies_.push_back([](QWidget* d) {
    d->findChild<QPushButton*>(QStringLiteral("font_change"))->click();
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  QFont taken;
  replies_.push_back(pick_font(QFont(QStringLiteral("Monospace"), 15), &taken));
  std::string before;
  ASSERT_TRUE(run([&before] {
    manage_options_file(1);
    before = front_end_options.screen_font;
    EXPECT_EQ(handle_menu_command(MENU_OPTIONS), 1);
  }));
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(before, "009,F,Terminal");
  EXPECT_EQ(front_end_options.screen_font, before);
  EXPECT_EQ(window().output_region()->font().pointSize(), 9);
  EXPECT_FALSE(fs::exists(dir_ + "kav_win.opt"));
}

TEST_F(DialogsTest, FontsAreWrittenInTheScreenFontForm) {
  struct Case {
    const char* value;
    int size;
    bool bold;
    const char* face;
    const char* written;
  };
  const std::string long_face(45, 'F');
  const std::vector<Case> cases = {
      {"009,F,Terminal", 9, false, "Terminal", "009,F,Terminal"},
      {"120,T,Courier New", 120, true, "Courier New", "120,T,Courier New"},
      {"000,F,Courier", 9, false, "Courier", "009,F,Courier"},    // no size: the default one
      {"9,F,Courier", 9, false, "Monospace", "009,F,Monospace"},  // not a ScreenFont value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    QFont f = platform::font_from_screen_font(c.value);
    EXPECT_EQ(f.pointSize(), c.size);
    EXPECT_EQ(f.bold(), c.bold);
    EXPECT_EQ(f.family().toStdString(), c.face);
    EXPECT_EQ(platform::screen_font_of(f), c.written);
  }
  QFont wide(QString::fromStdString(long_face), 10);
  EXPECT_EQ(platform::screen_font_of(wide), "010,F," + std::string(40, 'F'));
}

TEST_F(DialogsTest, TheOptionsDialogChangesFontAndBrowserAndWritesTheFile) {
  const std::string browser = dir_ + "mybrowser";
  { std::ofstream(browser) << "#!/bin/sh\n"; }
  QString font_label, browser_label, note;
  // The options dialog: both Change buttons pressed in turn, then OK.
  replies_.push_back([&](QWidget* d) {
    font_label = d->findChild<QLabel*>(QStringLiteral("font"))->text();
    browser_label = d->findChild<QLabel*>(QStringLiteral("browser"))->text();
    for (QLabel* l : d->findChildren<QLabel*>())
      if (l->text().startsWith(QStringLiteral("These"))) note = l->text();
    d->findChild<QPushButton*>(QStringLiteral("font_change"))->click();
    d->findChild<QPushButton*>(QStringLiteral("browser_change"))->click();
    d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  QFont taken;
  replies_.push_back(pick_font(QFont(QStringLiteral("Monospace"), 11), &taken));
  replies_.push_back([browser](QWidget* d) {
    auto* files = static_cast<QFileDialog*>(d);
    files->setDirectory(QString::fromStdString(fs::path(browser).parent_path().string()));
    files->selectFile(QString::fromStdString(browser));
    files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(browser));
    files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
  });
  ASSERT_TRUE(run([] {
    manage_options_file(1);
    EXPECT_EQ(handle_menu_command(MENU_OPTIONS), 0);
  }));
  ASSERT_EQ(seen_.size(), 3U);
  EXPECT_EQ(seen_[0].kind, "options_dialog");
  EXPECT_EQ(seen_[0].title, "Options");
  EXPECT_EQ(font_label.toStdString(), "009,F,Terminal");
  EXPECT_EQ(browser_label.toStdString(), "<none>");
  EXPECT_EQ(note.toStdString(), "These settings will be saved to kav_win.opt");
  EXPECT_EQ(seen_[1].title, "Screen font");
  EXPECT_EQ(seen_[2].title, "Web Browser to use...");
  std::string font = platform::screen_font_of(taken);
  EXPECT_EQ(font.substr(0, 4), "011,");
  EXPECT_EQ(front_end_options.screen_font, font);
  EXPECT_EQ(read_file(dir_ + "kav_win.opt"), "ScreenFont=" + font + "\nBrowser=" + browser + "\n");
  EXPECT_EQ(platform::screen_font_of(window().output_region()->font()), font);
}

TEST_F(DialogsTest, WindowsClosedWhileACommandAsksWaitForTheCommand) {
  start([] { main_program(); });
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  // DEFMAC without a name asks for one: while its dialog is up, the output window and then the main
  // window are closed.
  bool closed_output = true;
  bool closed_main = true;
  on_seen_ = [&](QWidget* d) {
    if (d->objectName() != QStringLiteral("input_dialog")) return;
    // Outside the answerer's turn, which must answer the refusal meanwhile.
    QTimer::singleShot(0, d, [&, d] {
      closed_output = window().output_window()->close();
      closed_main = window().close();
      static_cast<QDialog*>(d)->reject();  // then the macro's name is cancelled
    });
  };
  replies_.push_back([](QWidget*) {});         // the macro's name: left to the closing above
  replies_.push_back(press(QMessageBox::Ok));  // the refusal
  replies_.push_back(press(QMessageBox::No));  // Save output file?
  type_line(QStringLiteral("DEFMAC"));
  ASSERT_TRUE(pump_until([this] { return done_.load(); }));
  worker_.join();
  EXPECT_FALSE(closed_output);
  EXPECT_FALSE(closed_main);
  EXPECT_TRUE(window().output_window()->isVisible());
  ASSERT_GE(seen_.size(), 3U);
  EXPECT_EQ(seen_[0].text, "Macro name?:");
  // The Exit that closing the main window asked for came after the command.
  EXPECT_TRUE(seen("message", "Don't do this!", "Without this window KAV would not work."));
  bool asked = false;
  for (const Seen& s : seen_)
    if (s.text.find("Save output file?") != std::string::npos) asked = true;
  EXPECT_TRUE(asked);
  EXPECT_FALSE(fs::exists(dir_ + "C_KAV_OUT.TXT"));
}

TEST_F(DialogsTest, ADefinitionTypedIntoTheInputDialogIsUsed) {
  start([] { main_program(); });
  ASSERT_TRUE(pump_until([this] { return waiting_for_input(); }));
  replies_.push_back(type_into(QStringLiteral("CALC 2*3")));
  type_line(QStringLiteral("DEFMAC SQ"));
  ASSERT_TRUE(pump_until([this] { return !seen_.empty() && waiting_for_input(); }));
  type_line(QStringLiteral("SQ"));
  ASSERT_TRUE(pump_until([this] { return holds(window().output_region(), QStringLiteral("6.00")); }));
  EXPECT_EQ(seen_[0].text, "Definition?:");
}

}  // namespace
}  // namespace kav
