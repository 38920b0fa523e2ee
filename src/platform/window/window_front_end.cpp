// The window front end on the Qt Widgets kit. The window's thread owns every widget; the
// interpreter's thread owns the shared records. Lines written by the interpreter are posted to the
// window in order; questions and message boxes wait for the window's answer; read_line waits for a
// typed line or a menu command, and runs a menu command's action on the interpreter's thread.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/window/window_dialogs.h"
#include "platform/window/window_module.h"
#include "platform/window/window_parts.h"

namespace kav::platform {

namespace {

constexpr int MENU_EXIT = 29;
// The lines each region keeps, as a terminal keeps its scrollback (the session output file keeps
// them all), and the most lines the window adds to a region in one turn of its events.
constexpr qsizetype REGION_LINES = 20000;
constexpr qsizetype SHOWN_PER_TURN = 2000;

QString from_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void KeptWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Don't do this!"),
                  QStringLiteral("Without this window KAV would not work."), QMessageBox::Ok, this);
  exec_centred(box);
}

void InputLine::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      QString line = text();
      if (!line.isEmpty() && (history_.isEmpty() || history_.last() != line)) history_.append(line);
      position_ = history_.size();
      clear();
      if (on_line) on_line(line);
      return;
    }
    case Qt::Key_Up:
      if (position_ > 0) setText(history_[--position_]);
      return;
    case Qt::Key_Down:
      if (position_ + 1 < history_.size()) {
        setText(history_[++position_]);
      } else {
        position_ = history_.size();
        clear();
      }
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

namespace {

// The places of the output window and the help window as parts of the main window's area: left,
// top, width, height.
constexpr double OUTPUT_PLACE[] = {0.05, 0.05, 0.90, 0.85};
constexpr double HELP_PLACE[] = {0.50, 0.05, 0.50, 0.80};

// Follows the end of region: text appended while its view is at the end (or the view was never
// moved off it) scrolls into view, also after the region changed its size; a view the user has
// scrolled up stays where it is.
void keep_following(QPlainTextEdit* region) {
  QScrollBar* bar = region->verticalScrollBar();
  region->setProperty("following", true);
  QObject::connect(bar, &QScrollBar::valueChanged, region,
                   [region, bar](int value) { region->setProperty("following", value >= bar->maximum()); });
  QObject::connect(bar, &QScrollBar::rangeChanged, region, [region, bar](int, int maximum) {
    if (region->property("following").toBool()) bar->setValue(maximum);
  });
}

void append_following(QPlainTextEdit* region, const QString& text) {
  bool following = region->property("following").toBool();
  region->appendPlainText(text);
  if (following) region->verticalScrollBar()->setValue(region->verticalScrollBar()->maximum());
}

// The height of n lines of region's font with its frame.
int lines_high(QPlainTextEdit* region, int n) {
  return n * region->fontMetrics().lineSpacing() + 2 * region->frameWidth() + 8;
}

}  // namespace

MainWindow::MainWindow() {
  setWindowTitle(QStringLiteral("KAV"));
  resize(1000, 720);
  area_ = new QMdiArea(this);
  setCentralWidget(area_);
  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  // Status texts are shown dimmed, as the terminal shows them.
  QPalette dim = status_->palette();
  dim.setColor(QPalette::WindowText, dim.color(QPalette::Disabled, QPalette::WindowText));
  status_->setPalette(dim);

  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(2, 2, 2, 2);
  output_ = new QPlainTextEdit;
  output_->setReadOnly(true);
  output_->setLineWrapMode(QPlainTextEdit::NoWrap);
  output_->setObjectName(QStringLiteral("output"));
  messages_ = new QPlainTextEdit;
  messages_->setReadOnly(true);
  messages_->setObjectName(QStringLiteral("messages"));
  QFont bold = messages_->font();
  bold.setBold(true);
  messages_->setFont(bold);
  auto* input_row = new QWidget;
  auto* input_layout = new QHBoxLayout(input_row);
  input_layout->setContentsMargins(0, 0, 0, 0);
  prompt_ = new QLabel;
  input_ = new InputLine;
  input_->setObjectName(QStringLiteral("input"));
  input_->setMaxLength(256);
  input_layout->addWidget(prompt_);
  input_layout->addWidget(input_, 1);
  // The output text region takes most of the height, the message region a few lines below it,
  // and the input line keeps its own height: in a small window the regions shrink down to a few
  // lines each, and the input line stays in sight.
  layout->addWidget(output_, 85);
  layout->addWidget(messages_, 12);
  layout->addWidget(input_row, 0);

  help_ = new QPlainTextEdit;
  help_->setReadOnly(true);
  help_->setLineWrapMode(QPlainTextEdit::NoWrap);
  help_->setObjectName(QStringLiteral("help"));
  // The screen font (fixed pitch, so that tables line up) until the options file sets another.
  set_screen_font(font_from_screen_font(""));
  messages_->setMinimumHeight(lines_high(messages_, 1));
  for (QPlainTextEdit* region : {output_, messages_, help_}) {
    region->setMaximumBlockCount(static_cast<int>(REGION_LINES));
    keep_following(region);
  }

  output_window_ = new KeptWindow;
  output_window_->setWidget(body);
  output_window_->setWindowTitle(QStringLiteral("KAV Output window"));
  area_->addSubWindow(output_window_);

  help_window_ = new KeptWindow;
  help_window_->setWidget(help_);
  help_window_->setWindowTitle(QStringLiteral("KAV Help window"));
  area_->addSubWindow(help_window_);
  place_windows();
  area_->setActiveSubWindow(output_window_);
  // The two windows keep their parts of the area when the main window changes its size.
  area_->viewport()->installEventFilter(this);
}

void MainWindow::set_screen_font(const QFont& font) {
  output_->setFont(font);
  help_->setFont(font);
  input_->setFont(font);
  output_->setMinimumHeight(lines_high(output_, 2));
}

void MainWindow::place_windows() {
  QSize size = area_->viewport()->size();
  auto part_of = [size](const double(&part)[4]) {
    return QRect(static_cast<int>(size.width() * part[0]), static_cast<int>(size.height() * part[1]),
                 static_cast<int>(size.width() * part[2]), static_cast<int>(size.height() * part[3]));
  };
  QRect output = part_of(OUTPUT_PLACE);
  QRect help = part_of(HELP_PLACE);
  // The help window ends above the output window's input line, which keeps its height in a small
  // main window.
  int input_top = output.bottom() - input_->sizeHint().height() -
                  2 * output_window_->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) - 8;
  if (help.bottom() > input_top) help.setBottom(std::max(help.top() + 1, input_top));
  if (!output_window_->isMaximized() && !output_window_->isMinimized()) output_window_->setGeometry(output);
  if (!help_window_->isMaximized() && !help_window_->isMinimized()) help_window_->setGeometry(help);
}

void MainWindow::bring_to_front(QMdiSubWindow* w) {
  // A minimised window is shown again: what comes to it must be seen.
  if (w->isMinimized()) w->showNormal();
  QList<QMdiSubWindow*> order = area_->subWindowList(QMdiArea::StackingOrder);
  if (!order.isEmpty() && order.last() != w) w->raise();
}

void MainWindow::restore_output_window() {
  if (output_window_->isMinimized()) output_window_->showNormal();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == area_->viewport() && event->type() == QEvent::Resize) place_windows();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (allow_close) {
    event->accept();
    return;
  }
  event->ignore();
  if (on_close) on_close();
}

void MainWindow::append_output(const QString& text) {
  bring_to_front(output_window_);
  append_following(output_, text);
}

void MainWindow::append_message(const QString& text) {
  restore_output_window();
  append_following(messages_, text);
}

void MainWindow::append_help(const QString& text) {
  // Help comes because it was asked for: the help window comes to the front with its end in view.
  bring_to_front(help_window_);
  help_->setProperty("following", true);
  append_following(help_, text);
}

struct WindowFrontEnd::Shared {
  std::mutex mutex;
  std::condition_variable ready;
  // Typed lines and chosen menu commands, in the order the user gave them: a line typed ahead and
  // a menu item chosen after it are served in that order.
  struct Input {
    int menu = 0;  // the command number of a menu item; 0 for a typed line
    std::string line;
  };
  std::deque<Input> inputs;
  bool ended = false;
  // The display is gone (set under the mutex): the interpreter's next call into the window holds
  // its thread there for good, so that nothing it does races the end of the program.
  std::atomic<bool> display_lost{false};
  // Greater than 0 while the interpreter's thread is stopped in the window: waiting for a line or
  // an answer, or held after the display went.
  std::atomic<int> stopped{0};
};

namespace {

// Lines written to a region (the output text region, the message region, the help window) but
// not yet shown. Each region keeps its last REGION_LINES lines, so no more than those are kept
// waiting either: a flood of lines costs the window a bounded amount of memory and work. The window
// takes at most SHOWN_PER_TURN lines of a region a turn and serves its other events (keys, menus,
// painting) between turns.
struct PendingLines {
  explicit PendingLines(void (MainWindow::*append)(const QString&)) : append(append) {}

  void (MainWindow::*append)(const QString&);  // shows lines joined by newlines in the region
  std::mutex mutex;
  QStringList lines;
  bool posted = false;  // a turn to show lines is on its way to the window

  // Adds a line; true when a turn must be posted to show it.
  bool add(QString line) {
    std::lock_guard lock(mutex);
    lines.append(std::move(line));
    if (lines.size() > REGION_LINES) lines.removeFirst();
    return !std::exchange(posted, true);
  }
  // Shows up to most waiting lines; true when more are waiting (posted stays set for them).
  bool show(MainWindow* w, qsizetype most) {
    QStringList taken;
    bool more = false;
    {
      std::lock_guard lock(mutex);
      if (lines.size() <= most) {
        taken.swap(lines);
      } else {
        taken = lines.mid(0, most);
        lines.remove(0, most);
      }
      more = !lines.isEmpty();
      posted = more;
    }
    if (!taken.isEmpty()) (w->*append)(taken.join(QLatin1Char('\n')));
    return more;
  }
  // Shows every waiting line at once: before a question, a dialog or a look at the region.
  void show_all(MainWindow* w) { show(w, REGION_LINES); }
};

// The waiting lines of the three regions.
struct PendingRegions {
  std::shared_ptr<PendingLines> output = std::make_shared<PendingLines>(&MainWindow::append_output);
  std::shared_ptr<PendingLines> messages = std::make_shared<PendingLines>(&MainWindow::append_message);
  std::shared_ptr<PendingLines> help = std::make_shared<PendingLines>(&MainWindow::append_help);
  void show_all(MainWindow* w) {
    for (const auto& region : {output, messages, help}) region->show_all(w);
  }
};

// Shows a turn's worth of waiting lines and posts the next turn while more are waiting.
void show_turn(const std::shared_ptr<PendingLines>& pending, MainWindow* w) {
  if (!pending->show(w, SHOWN_PER_TURN)) return;
  QMetaObject::invokeMethod(
      w, [pending, w] { show_turn(pending, w); }, Qt::QueuedConnection);
}

class WindowBackend final : public Backend {
 public:
  WindowBackend(MainWindow* window, std::shared_ptr<WindowFrontEnd::Shared> shared,
                std::function<bool(int)> on_menu)
      : window_(window),
        window_thread_(window->thread()),
        shared_(std::move(shared)),
        on_menu_(std::move(on_menu)) {}

  // Lines of the output text region are gathered and shown together at the window's next turn,
  // so that a command writing thousands of lines costs the window one update, not thousands.
  void write_output(std::string_view line) override { add_line(pending_->output, line); }
  void write_message(std::string_view line) override { add_line(pending_->messages, line); }
  void set_status(std::string_view text) override {
    post([t = from_text(text)](MainWindow* w) { w->status_label()->setText(t); });
  }
  std::optional<std::string> read_line(std::string_view prompt) override {
    hold_if_display_lost();
    post([p = from_text(prompt), pending = pending_](MainWindow* w) {
      // What the command that ended wrote comes before the prompt for the next one.
      pending->show_all(w);
      w->restore_output_window();
      w->prompt_label()->setText(p);
      w->input_line()->setEnabled(true);
      w->input_line()->setFocus();
    });
    std::unique_lock lock(shared_->mutex);
    for (;;) {
      shared_->stopped += 1;
      shared_->ready.wait(
          lock, [&] { return shared_->ended || shared_->display_lost || !shared_->inputs.empty(); });
      shared_->stopped -= 1;
      if (shared_->display_lost) {
        lock.unlock();
        hold_if_display_lost();
      }
      if (shared_->inputs.empty()) return std::nullopt;
      WindowFrontEnd::Shared::Input next = std::move(shared_->inputs.front());
      shared_->inputs.pop_front();
      if (next.menu != 0) {
        int number = next.menu;
        lock.unlock();
        bool finished = on_menu_ && on_menu_(number);
        lock.lock();
        if (finished) return std::nullopt;
        continue;
      }
      return std::move(next.line);
    }
  }
  // Escape and the close box ask for the help, as the Help button does: only Yes and No answer.
  // A title of several lines is text to show before the question (as the terminal shows it).
  Answer ask_yes_no(std::string_view title, std::string_view question) override {
    Answer answer = Answer::cancel;  // when the window is gone
    wait([&](MainWindow* w) {
      w->restore_output_window();
      QString heading = from_text(title);
      QString text = from_text(question);
      if (heading.contains(QLatin1Char('\n'))) {
        text = heading + QStringLiteral("\n\n") + text;
        heading.clear();
      }
      if (heading.isEmpty()) heading = QStringLiteral("Confirm or cancel");
      QMessageBox box(QMessageBox::Question, heading, text, QMessageBox::NoButton, w);
      QAbstractButton* yes = box.addButton(QMessageBox::Yes);
      QAbstractButton* no = box.addButton(QMessageBox::No);
      QAbstractButton* help = box.addButton(QMessageBox::Help);
      box.setEscapeButton(help);
      exec_centred(box);
      QAbstractButton* chosen = box.clickedButton();
      answer = chosen == yes ? Answer::yes : chosen == no ? Answer::no : Answer::help;
    });
    return answer;
  }
  void message_box(std::string_view title, std::string_view text) override {
    wait([t = from_text(title), x = from_text(text)](MainWindow* w) {
      QMessageBox box(QMessageBox::Information, t, x, QMessageBox::Ok, w);
      exec_centred(box);
    });
  }
  // Output region, clipboard and file dialogs
  std::optional<std::string> clipboard_text() override {
    std::optional<std::string> text;
    wait([&](MainWindow*) { text = read_clipboard(); });
    return text;
  }
  bool set_clipboard_text(std::string_view text) override {
    bool done = false;
    wait([&](MainWindow*) { done = write_clipboard(text); });
    return done;
  }
  int output_line_count() override {
    int count = 0;
    wait([&](MainWindow* w) { count = region_line_count(*w); });
    return count;
  }
  std::string output_lines(int first, int last) override {
    std::string text;
    wait([&](MainWindow* w) { text = region_lines(*w, first, last); });
    return text;
  }
  std::optional<std::pair<int, int>> marked_output_lines() override {
    std::optional<std::pair<int, int>> mark;
    wait([&](MainWindow* w) { mark = region_mark(*w); });
    return mark;
  }
  void cancel_output_mark() override {
    wait([](MainWindow* w) { cancel_region_mark(*w); });
  }
  void delete_output_lines(int first, int last) override {
    wait([&](MainWindow* w) { delete_region_lines(*w, first, last); });
  }
  void clear_output() override {
    wait([](MainWindow* w) { clear_region(*w); });
  }
  FileChoice choose_save_file(std::string_view title, const std::vector<FileFilter>& filters,
                              std::string_view default_extension, std::string_view directory) override {
    FileChoice choice{FileChoice::Kind::cancelled, {}};
    wait([&](MainWindow* w) { choice = save_file_dialog(*w, title, filters, default_extension, directory); });
    return choice;
  }
  FileChoice choose_open_file(std::string_view title, std::string_view filter_name, std::string_view pattern,
                              std::string_view start) override {
    FileChoice choice{FileChoice::Kind::cancelled, {}};
    wait([&](MainWindow* w) { choice = open_file_dialog(*w, title, filter_name, pattern, start); });
    return choice;
  }
  // Exit (the menu item or the close box) chosen while a command runs: taken from the waiting menu
  // commands, so that it takes effect before the next line.
  bool take_exit_request() override {
    std::lock_guard lock(shared_->mutex);
    auto& inputs = shared_->inputs;
    auto exit = std::find_if(inputs.begin(), inputs.end(), [](const auto& i) { return i.menu == MENU_EXIT; });
    if (exit == inputs.end()) return false;
    inputs.erase(exit);
    return true;
  }
  bool can_ask() const override { return true; }
  bool input_typed() const override { return true; }
  void beep() override {
    post([](MainWindow*) { QApplication::beep(); });
  }
  // Dialogs, font and help window.
  std::optional<std::string> ask_input(std::string_view prompt) override {
    std::optional<std::string> answer;
    wait([&](MainWindow* w) {
      w->restore_output_window();
      answer = run_input_dialog(w, from_text(prompt));
    });
    return answer;
  }
  std::optional<std::string> ask_value(const ValueQuestion& q) override {
    std::optional<std::string> answer;
    wait([&](MainWindow* w) {
      w->restore_output_window();
      answer = run_value_dialog(w, q);
    });
    return answer;
  }
  bool open_help_block(std::string_view title) override {
    post([t = from_text(title)](MainWindow* w) { open_help_block_window(w, t); });
    help_block_open_ = true;
    return true;
  }
  bool write_help_block(std::string_view line) override {
    if (!help_block_open_) return false;
    post([t = from_text(line)](MainWindow* w) { write_help_block_line(w, t); });
    return true;
  }
  void close_help_block() override {
    if (!help_block_open_) return;
    help_block_open_ = false;
    post([](MainWindow* w) { close_help_block_window(w); });
  }
  bool write_screen_record(std::string_view line) override {
    add_line(pending_->help, line);
    return true;
  }
  std::optional<std::string> choose_font(std::string_view title, std::string_view current) override {
    std::optional<std::string> answer;
    wait([&](MainWindow* w) { answer = run_font_dialog(w, from_text(title), current); });
    return answer;
  }
  void set_output_font(std::string_view font) override {
    post([f = std::string(font)](MainWindow* w) { w->set_screen_font(font_from_screen_font(f)); });
  }
  // The Change buttons run while this thread waits for the dialog: they call back into the
  // platform from the window's thread, where wait runs its action at once.
  bool options_dialog(std::string_view title, std::string& font_field, std::string& browser_field,
                      std::string_view note, const std::function<int(int, std::string&)>& change) override {
    bool kept = false;
    wait([&](MainWindow* w) {
      kept = run_options_dialog(w, from_text(title), font_field, browser_field, from_text(note), change);
    });
    return kept;
  }

 private:
  // Once the display is gone, the interpreter's thread stops at its next call into the window and
  // stays there until the program ends (the window's own thread never stops here).
  void hold_if_display_lost() {
    if (!shared_->display_lost || QThread::currentThread() == window_thread_) return;
    shared_->stopped += 1;
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }

  template <class F>
  void post(F&& action) {
    hold_if_display_lost();
    MainWindow* w = window_;
    QMetaObject::invokeMethod(
        w, [w, a = std::forward<F>(action)]() { a(w); }, Qt::QueuedConnection);
  }
  // Runs action on the window's thread and waits for it; nothing is run when the window is gone.
  // What was written before is shown first, so that a question comes after the output that leads
  // to it and a look at the region finds every line written.
  template <class F>
  void wait(F&& action) {
    hold_if_display_lost();
    MainWindow* w = window_;
    if (w == nullptr) return;
    if (QThread::currentThread() == w->thread()) {
      pending_->show_all(w);
      action(w);
      return;
    }
    shared_->stopped += 1;
    QMetaObject::invokeMethod(
        w,
        [w, &action, pending = pending_]() {
          pending->show_all(w);
          action(w);
        },
        Qt::BlockingQueuedConnection);
    shared_->stopped -= 1;
    hold_if_display_lost();
  }

  void add_line(const std::shared_ptr<PendingLines>& pending, std::string_view line) {
    hold_if_display_lost();
    if (pending->add(from_text(line))) post([pending](MainWindow* w) { show_turn(pending, w); });
  }

  QPointer<MainWindow> window_;
  QThread* window_thread_;
  std::shared_ptr<WindowFrontEnd::Shared> shared_;
  std::function<bool(int)> on_menu_;
  std::shared_ptr<PendingRegions> pending_ = std::make_shared<PendingRegions>();
  bool help_block_open_ = false;  // a question's help block was opened and not closed since
};

}  // namespace

WindowFrontEnd::WindowFrontEnd()
    : window_(std::make_unique<MainWindow>()), shared_(std::make_shared<Shared>()) {
  window_->input_line()->on_line = [this](const QString& line) { submit_line(line); };
  window_->on_close = [this] { submit_menu(MENU_EXIT); };
  build_menus(*window_, [this](int number) { submit_menu(number); });
}

WindowFrontEnd::~WindowFrontEnd() {
  end_input();
}

std::unique_ptr<Backend> WindowFrontEnd::make_backend(std::function<bool(int)> on_menu) {
  return std::make_unique<WindowBackend>(window_.get(), shared_, std::move(on_menu));
}

void WindowFrontEnd::submit_line(const QString& line) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->inputs.push_back({0, line.toStdString()});
  }
  shared_->ready.notify_all();
}

void WindowFrontEnd::submit_menu(int number) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->inputs.push_back({number, {}});
  }
  shared_->ready.notify_all();
}

void WindowFrontEnd::end_input() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ended = true;
  }
  shared_->ready.notify_all();
}

void WindowFrontEnd::stop_for_lost_display() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->display_lost = true;
  }
  shared_->ready.notify_all();
  constexpr auto MOST_WAITED = std::chrono::seconds(3);
  auto until = std::chrono::steady_clock::now() + MOST_WAITED;
  auto over = [this] {
    std::lock_guard lock(shared_->mutex);
    return shared_->ended;
  };
  while (shared_->stopped == 0 && !over() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

namespace {

// While a run is on, the kit's messages are looked at first: the kit ends the process (exit, which
// tears down what the interpreter's thread is using) right after it says that the connection to
// its display broke. The program ends in its own way instead.
struct DisplayWatch {
  WindowFrontEnd* front_end = nullptr;
  DisplayLostHandler display_lost = nullptr;
  QtMessageHandler previous = nullptr;
};
DisplayWatch display_watch;
std::atomic<bool> display_watched{false};

// True when the kit's connection to its X server has broken; false on any other platform. The
// connection's state is asked of the X library the kit's platform has loaded.
bool display_connection_broken() {
  if (qGuiApp == nullptr) return false;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  using HasError = int (*)(xcb_connection_t*);
  static const HasError has_error = []() -> HasError {
    void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    return library == nullptr ? nullptr
                              : reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
  }();
  return has_error != nullptr && has_error(x11->connection()) != 0;
}

void watch_kit_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (display_watched && display_connection_broken()) {
    // Only one thread ends the program; any other that gets here waits for the end.
    static std::atomic<bool> ending{false};
    if (ending.exchange(true)) {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (QThread::currentThread() == display_watch.front_end->window().thread())
      display_watch.front_end->stop_for_lost_display();
    display_watch.display_lost();
    _exit(1);
  }
  if (display_watch.previous != nullptr) {
    display_watch.previous(type, context, text);
  } else {
    std::fputs(qPrintable(qFormatLogMessage(type, context, text) + QLatin1Char('\n')), stderr);
  }
}

int run_window(const std::string& style, const MenuHandler& on_menu, const std::function<int()>& session,
               BackendInstaller install, DisplayLostHandler display_lost) {
  // A write to the display's connection after the display went away must fail (EPIPE), so that
  // the kit reports the broken connection and the lost display ends the program as such, rather
  // than SIGPIPE ending it first. Only this thread and the kit's threads started from it block the
  // signal; the interpreter's thread takes it as before (a closed output pipe).
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t before_window;
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before_window);
  static char program[] = "kav";
  static char* kit_argv[] = {program, nullptr};
  int kit_argc = 1;
  std::optional<QApplication> own_app;
  if (QCoreApplication::instance() == nullptr) own_app.emplace(kit_argc, kit_argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // The style letters pick the first window style whose name begins with them (FU: Fusion).
  if (!style.empty()) {
    const QString letters = QString::fromStdString(style);
    for (const QString& name : QStyleFactory::keys()) {
      if (!name.startsWith(letters, Qt::CaseInsensitive)) continue;
      if (QStyle* chosen = QStyleFactory::create(name)) QApplication::setStyle(chosen);
      break;
    }
  }
  WindowFrontEnd front_end;
  if (display_lost != nullptr) {
    display_watch.front_end = &front_end;
    display_watch.display_lost = display_lost;
    display_watch.previous = qInstallMessageHandler(watch_kit_message);
    display_watched = true;
  }
  std::unique_ptr<Backend> previous = install(front_end.make_backend(on_menu));
  front_end.window().show();
  int status = 0;
  std::thread interpreter([&] {
    pthread_sigmask(SIG_SETMASK, &before_window, nullptr);
    status = session();
    front_end.end_input();
    // The session is over: the main window may close now, and the event loop ends without asking
    // the windows (a window that refused to close would keep it running).
    MainWindow* w = &front_end.window();
    QMetaObject::invokeMethod(
        w,
        [w] {
          w->allow_close = true;
          QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
  });
  QApplication::exec();
  front_end.end_input();
  interpreter.join();
  install(std::move(previous));
  front_end.window().allow_close = true;
  front_end.window().close();
  if (display_watched.exchange(false)) qInstallMessageHandler(display_watch.previous);
  // A SIGPIPE of this thread's writes to the connection is spent here, not taken on the unblock.
  const timespec no_wait{};
  while (sigtimedwait(&pipe_signal, nullptr, &no_wait) > 0) {
  }
  pthread_sigmask(SIG_SETMASK, &before_window, nullptr);
  return status;
}

// The kit's account of why it could not start, in one line: its first line that names a platform
// matter ("qt.qpa.xcb: could not connect to display :93"), without the category, or else its
// first line.
std::string kit_reason(const std::string& said) {
  std::string first;
  std::size_t from = 0;
  while (from < said.size()) {
    std::size_t end = said.find('\n', from);
    if (end == std::string::npos) end = said.size();
    std::string line = said.substr(from, end - from);
    from = end + 1;
    if (line.empty()) continue;
    if (line.compare(0, 7, "qt.qpa.") == 0) {
      std::size_t colon = line.find(": ");
      return colon == std::string::npos ? line : line.substr(colon + 2);
    }
    if (first.empty()) first = line;
  }
  return first;
}

// The kit ends the process when it cannot reach its display, so it is tried in a child first:
// the child makes the kit's application object and ends. What the child says on its standard
// error gives the reason. A display that does not answer in time counts as unreachable.
bool display_reachable(std::string& reason) {
  if (QCoreApplication::instance() != nullptr) return true;
  constexpr int SECONDS = 10;
  constexpr std::size_t MOST_SAID = 8192;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return true;  // no way to try: the window is tried itself
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return true;
  }
  if (child == 0) {
    dup2(fds[1], STDERR_FILENO);
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    static char program[] = "kav";
    static char* kit_argv[] = {program, nullptr};
    int kit_argc = 1;
    QGuiApplication kit(kit_argc, kit_argv);
    _exit(0);
  }
  close(fds[1]);
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  // The child's end is awaited, not the end of the pipe: a helper the kit starts may keep it.
  std::string said;
  auto take_said = [&] {
    char block[512];
    ssize_t n = 0;
    while ((n = read(fds[0], block, sizeof block)) > 0)
      if (said.size() < MOST_SAID) said.append(block, static_cast<std::size_t>(n));
  };
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(SECONDS);
  bool answered = false;
  int status = 0;
  while (!answered && std::chrono::steady_clock::now() < until) {
    pollfd p{fds[0], POLLIN, 0};
    poll(&p, 1, 10);
    take_said();
    pid_t ended = waitpid(child, &status, WNOHANG);
    answered = ended == child || (ended < 0 && errno != EINTR);
  }
  take_said();
  close(fds[0]);
  if (!answered) {
    kill(child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (answered && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  reason =
      answered ? kit_reason(said) : "no answer from the display in " + std::to_string(SECONDS) + " seconds";
  if (reason.empty()) reason = "the windowing kit could not start";
  return false;
}

const WindowModule window_module = {WINDOW_MODULE_VERSION, &run_window, &display_reachable};

}  // namespace

}  // namespace kav::platform

const kav::platform::WindowModule* kav_window_module() {
  return &kav::platform::window_module;
}
