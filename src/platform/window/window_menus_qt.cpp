// The menus of the window front end, the output text region's lines and mark, the system
// clipboard and the save-file and open-file dialogs, on the Qt Widgets kit. Everything here runs on
// the window's thread; a chosen menu item only hands its command number on, and the interpreter's
// thread performs the action.
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <array>
#include <string>

#include "platform/window/window_dialogs.h"
#include "platform/window/window_parts.h"

namespace kav::platform {

namespace {

// A menu item: label with its accelerator mark, help text, shortcut, command number; an empty
// label is a separator.
struct MenuItem {
  const char* label;
  const char* help;
  const char* shortcut;
  int number;
};

struct MenuDescription {
  const char* title;
  const char* help;
  std::array<MenuItem, 6> items;  // unused items have no label and number 0
};

const std::array<MenuDescription, 4> MENU_BAR{{
    {"&File",
     "File menu",
     {{{"&Save Output", "Save output to file...", "", 22},
       {"Save Output as &RTF", "Save output to file as RTF File", "", 23},
       {"Save Output as &HTML", "Save output to file as HTML file.", "", 24},
       {"E&xit", "Exit the program", "", 29},
       {nullptr, nullptr, nullptr, 0},
       {nullptr, nullptr, nullptr, 0}}}},
    {"&Edit",
     "Edit menu",
     {{{"Co&py", "Copy window or region to clipboard", "CTRL+C", 30},
       {"&Cut", "Cut window or region to clipboard", "CTRL+X", 34},
       {"Copy &Last Output", "Copies last command output to the clipboard", "CTRL+L", 35},
       {"Clear Output", "Clear the output window window", "", 33},
       {"", "", "", -1},
       {"&Run Clipboard", "Run commands found in the clipboard.", "CTRL+R", 36}}}},
    {"&Options",
     "Options menu",
     {{{"Chose fonts", "Change display font temporarily (session only)", "", 40},
       {"Options...", "Change options", "", 41},
       {nullptr, nullptr, nullptr, 0},
       {nullptr, nullptr, nullptr, 0},
       {nullptr, nullptr, nullptr, 0},
       {nullptr, nullptr, nullptr, 0}}}},
    {"&Help",
     "Help menu",
     {{{"&Local Home Page", "Display local home page", "", 92},
       {"&Manual", "Browse KAV Manual", "", 91},
       {"&About", "about the program", "", 90},
       {"L&earn", "Teach/Learn information", "", 93},
       {nullptr, nullptr, nullptr, 0},
       {nullptr, nullptr, nullptr, 0}}}},
}};

const std::array<MenuItem, 3> POPUP_MENU{{
    {"Clear window", "Clear the output window", "", 33},
    {"&Copy", "Copy text to clipboard", "Ctrl+C", 30},
    {"Cut", "Cut text to clipboard", "CTRL+X", 34},
}};

void add_item(QMenu* menu, const MenuItem& item, const std::function<void(int)>& submit) {
  if (item.number < 0) {
    menu->addSeparator();
    return;
  }
  QAction* action = menu->addAction(QString::fromUtf8(item.label));
  action->setStatusTip(QString::fromUtf8(item.help));
  action->setData(item.number);
  if (*item.shortcut != '\0') action->setShortcut(QKeySequence(QString::fromUtf8(item.shortcut)));
  QObject::connect(action, &QAction::triggered, menu, [submit, number = item.number] { submit(number); });
}

// Lets Copy and Cut reach the menu's shortcuts from the input line, which keeps them for itself
// only while part of its text is marked.
class ShortcutFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!key->matches(QKeySequence::Copy) && !key->matches(QKeySequence::Cut)) return false;
    if (auto* line = qobject_cast<QLineEdit*>(watched); line != nullptr && line->hasSelectedText())
      return false;
    event->ignore();
    return true;
  }
};

QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString filter_text(std::string_view name, std::string_view pattern) {
  return qt_text(name) + QStringLiteral(" (") + qt_text(pattern) + QStringLiteral(")");
}

Backend::FileChoice run_file_dialog(QFileDialog& dialog) {
  if (exec_centred(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return {Backend::FileChoice::Kind::cancelled, {}};
  return {Backend::FileChoice::Kind::chosen, dialog.selectedFiles().constFirst().toStdString()};
}

}  // namespace

void build_menus(MainWindow& window, const std::function<void(int)>& submit) {
  for (const MenuDescription& m : MENU_BAR) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(m.title));
    menu->menuAction()->setStatusTip(QString::fromUtf8(m.help));
    for (const MenuItem& item : m.items)
      if (item.label != nullptr) add_item(menu, item, submit);
  }
  QPlainTextEdit* region = window.output_region();
  auto* popup = new QMenu(region);
  popup->setObjectName(QStringLiteral("output_popup"));
  for (const MenuItem& item : POPUP_MENU) add_item(popup, item, submit);
  region->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(region, &QWidget::customContextMenuRequested, popup,
                   [region, popup](const QPoint& at) { popup->popup(region->viewport()->mapToGlobal(at)); });
  InputLine* input = window.input_line();
  input->installEventFilter(new ShortcutFilter(&window));
  // The input line holds one line: text pasted with line breaks keeps its first line, and the
  // status bar says how to run them all.
  QObject::connect(input, &QLineEdit::textChanged, input, [input, &window](const QString& text) {
    qsizetype cut = text.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (cut < 0) return;
    input->setText(text.left(cut));
    window.statusBar()->showMessage(
        QStringLiteral("Only the first line was pasted: Run Clipboard runs them all."), 10000);
  });
}

int region_line_count(MainWindow& window) {
  // An empty line alone does not show: the region then holds none.
  QTextDocument* doc = window.output_region()->document();
  return doc->isEmpty() ? 0 : doc->blockCount();
}

std::string region_lines(MainWindow& window, int first, int last) {
  first = std::max(first, 1);
  last = std::min(last, region_line_count(window));
  QString text;
  QTextDocument* doc = window.output_region()->document();
  for (QTextBlock b = doc->findBlockByNumber(first - 1); b.isValid() && b.blockNumber() < last; b = b.next())
    text += b.text() + QLatin1Char('\n');
  return text.toStdString();
}

std::optional<std::pair<int, int>> region_mark(MainWindow& window) {
  QTextCursor cursor = window.output_region()->textCursor();
  if (!cursor.hasSelection() || region_line_count(window) == 0) return std::nullopt;
  QTextDocument* doc = window.output_region()->document();
  QTextBlock first = doc->findBlock(cursor.selectionStart());
  QTextBlock last = doc->findBlock(cursor.selectionEnd());
  // A mark that ends at the start of a line does not take that line.
  if (last.blockNumber() > first.blockNumber() && cursor.selectionEnd() == last.position())
    last = last.previous();
  return std::pair{first.blockNumber() + 1, last.blockNumber() + 1};
}

void cancel_region_mark(MainWindow& window) {
  QPlainTextEdit* region = window.output_region();
  QTextCursor cursor = region->textCursor();
  cursor.clearSelection();
  region->setTextCursor(cursor);
}

void delete_region_lines(MainWindow& window, int first, int last) {
  int count = region_line_count(window);
  first = std::max(first, 1);
  last = std::min(last, count);
  if (first > last) return;
  if (first == 1 && last == count) {
    clear_region(window);
    return;
  }
  QTextDocument* doc = window.output_region()->document();
  QTextCursor cursor(doc);
  if (last < count) {
    // The lines and the line feed after each of them.
    cursor.setPosition(doc->findBlockByNumber(first - 1).position());
    cursor.setPosition(doc->findBlockByNumber(last).position(), QTextCursor::KeepAnchor);
  } else {
    // The last lines: the line feed before them goes with them.
    QTextBlock before = doc->findBlockByNumber(first - 2);
    cursor.setPosition(before.position() + before.length() - 1);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  }
  cursor.removeSelectedText();
}

void clear_region(MainWindow& window) {
  QPlainTextEdit* region = window.output_region();
  region->clear();
}

std::optional<std::string> read_clipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return std::nullopt;
  return clipboard->text().toStdString();
}

bool write_clipboard(std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(qt_text(text));
  return true;
}

Backend::FileChoice save_file_dialog(MainWindow& window, std::string_view title,
                                     const std::vector<Backend::FileFilter>& filters,
                                     std::string_view default_extension, std::string_view directory) {
  QFileDialog dialog(&window, qt_text(title), qt_text(directory));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList names;
  for (const Backend::FileFilter& f : filters) names << filter_text(f.name, f.pattern);
  dialog.setNameFilters(names);
  dialog.setDefaultSuffix(qt_text(default_extension));
  return run_file_dialog(dialog);
}

Backend::FileChoice open_file_dialog(MainWindow& window, std::string_view title, std::string_view filter_name,
                                     std::string_view pattern, std::string_view start) {
  // It opens in the folder of start or in the current directory, not wherever the last file dialog
  // was left.
  QString folder = start.empty() ? QDir::currentPath() : QFileInfo(qt_text(start)).absolutePath();
  QFileDialog dialog(&window, qt_text(title), folder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({filter_text(filter_name, pattern), QStringLiteral("All files (*)")});
  return run_file_dialog(dialog);
}

}  // namespace kav::platform
