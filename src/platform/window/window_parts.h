// The windows of the window front end, for the front end itself and for its tests.
#pragma once

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace kav::platform {

// The output window and the help window: closing either of them alone is refused.
class KeptWindow final : public QMdiSubWindow {
 public:
  using QMdiSubWindow::QMdiSubWindow;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// The input line: Return hands the line on, Up and Down walk the history of typed lines.
class InputLine final : public QLineEdit {
 public:
  std::function<void(const QString&)> on_line;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QStringList history_;
  qsizetype position_ = 0;
};

class MainWindow final : public QMainWindow {
 public:
  MainWindow();
  // Closing the main window is the Exit menu command.
  std::function<void()> on_close;
  bool allow_close = false;  // set when the session has ended

  QPlainTextEdit* output_region() const { return output_; }
  QPlainTextEdit* message_region() const { return messages_; }
  InputLine* input_line() const { return input_; }
  QLabel* prompt_label() const { return prompt_; }
  QPlainTextEdit* help_region() const { return help_; }
  KeptWindow* output_window() const { return output_window_; }
  KeptWindow* help_window() const { return help_window_; }
  QLabel* status_label() const { return status_; }
  QMdiArea* area() const { return area_; }
  // Lines into the output text region (its window comes to the front, shown again when it was
  // minimised), the message region and the help window (which comes to the front with its end in
  // view, likewise); each follows its end unless the user scrolled up.
  void append_output(const QString& text);
  void append_message(const QString& text);
  void append_help(const QString& text);
  // A minimised output window is shown again (for a message, or a question that is answered in
  // it or beside it); its place in the order of windows stays.
  void restore_output_window();
  // The screen font: the font of the output text region, the input line and the help window.
  void set_screen_font(const QFont& font);
  // Places the output and help windows in their parts of the area.
  void place_windows();
  // The help block of the question being asked, while it is open.
  QPointer<QMdiSubWindow> help_block;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bring_to_front(QMdiSubWindow* w);

  QMdiArea* area_;
  KeptWindow* output_window_;
  KeptWindow* help_window_;
  QPlainTextEdit* output_;
  QPlainTextEdit* messages_;
  QPlainTextEdit* help_;
  InputLine* input_;
  QLabel* prompt_;
  QLabel* status_;
};

// Builds the windows and serves the platform's calls that the interpreter's thread makes.
class WindowFrontEnd {
 public:
  WindowFrontEnd();
  ~WindowFrontEnd();
  MainWindow& window() { return *window_; }
  // The back end to install on the interpreter's side; its calls block until the window answers.
  std::unique_ptr<Backend> make_backend(std::function<bool(int)> on_menu);
  // Called on the window's thread: a typed line, or a menu command for the interpreter's thread.
  void submit_line(const QString& line);
  void submit_menu(int number);
  // Ends any wait of the interpreter's thread: read_line answers that input has ended.
  void end_input();
  // The display is gone (called on the window's thread): the interpreter's thread stops for good at
  // its next call into the window, or where it waits for the window now. Returns once it has
  // stopped, once the session is over, or after a few seconds (a computation that calls nothing).
  void stop_for_lost_display();

  struct Shared;

 private:
  std::unique_ptr<MainWindow> window_;
  std::shared_ptr<Shared> shared_;
};

// Output region, clipboard and file dialogs (window_menus_qt.cpp). Each runs on the window's
// thread; lines are counted from 1.
// The menu bar of the main window and the output text region's pop-up menu; submit takes the
// command number of a chosen item.
void build_menus(MainWindow& window, const std::function<void(int)>& submit);
int region_line_count(MainWindow& window);
std::string region_lines(MainWindow& window, int first, int last);
std::optional<std::pair<int, int>> region_mark(MainWindow& window);
void cancel_region_mark(MainWindow& window);
void delete_region_lines(MainWindow& window, int first, int last);
void clear_region(MainWindow& window);
std::optional<std::string> read_clipboard();
bool write_clipboard(std::string_view text);
Backend::FileChoice save_file_dialog(MainWindow& window, std::string_view title,
                                     const std::vector<Backend::FileFilter>& filters,
                                     std::string_view default_extension, std::string_view directory);
Backend::FileChoice open_file_dialog(MainWindow& window, std::string_view title, std::string_view filter_name,
                                     std::string_view pattern, std::string_view start);

}  // namespace kav::platform
