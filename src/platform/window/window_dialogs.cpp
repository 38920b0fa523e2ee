// The dialogs of the window front end on the Qt Widgets kit, and the help block of a question.
#include "platform/window/window_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "platform/window/window_parts.h"

namespace kav::platform {

namespace {

constexpr int INPUT_FIELD_LENGTH = 256;
constexpr std::size_t FACE_LENGTH = 40;
constexpr int LARGEST_SIZE = 999;
constexpr int DEFAULT_POINT_SIZE = 9;

QString text_of(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Centres a dialog on the window of its parent once the dialog has taken its size: the kit places
// a dialog before some dialogs (message boxes) settle their size on being shown.
class Centring final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = static_cast<QWidget*>(watched);
      // Queued, so that it runs after the show has been handled. With this as its context the call
      // is dropped if the Centring object goes first, and the dialog pointer is then not used.
      QMetaObject::invokeMethod(
          this, [dialog] { centre(dialog); }, Qt::QueuedConnection);
    }
    // False lets the event go on to the dialog; the filter only looks on.
    return false;
  }

 public:
  static void centre(QWidget* dialog) {
    QWidget* parent = dialog->parentWidget();
    if (parent == nullptr) return;
    // Both rectangles include the window frame. A parent frame of 800 by 600 at (100, 100) and a
    // dialog frame of 200 by 100 put the dialog at (400, 350).
    QRect over = parent->window()->frameGeometry();
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(over.center());
    dialog->move(frame.topLeft());
  }
};

// A dialog with a line of text, one edit field, OK and Cancel; the field's text after OK.
std::optional<std::string> run_field_dialog(QWidget* parent, const QString& name, const QString& title,
                                            const QString& text, QLineEdit* field) {
  QDialog dialog(parent);
  dialog.setObjectName(name);
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(text);
  label->setObjectName(QStringLiteral("text"));
  layout->addWidget(label);
  field->setObjectName(QStringLiteral("field"));
  // The dialog takes over the field, which the callers create without a parent, and deletes it
  // when this function ends.
  field->setParent(&dialog);
  layout->addWidget(field);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  field->setFocus();
  if (exec_centred(dialog) != QDialog::Accepted) return std::nullopt;
  // The text is copied out while the dialog still owns the field. An empty field after OK gives an
  // empty string, which differs from the nullopt of Cancel.
  return field->text().toStdString();
}

}  // namespace

int exec_centred(QDialog& dialog) {
  // The size is settled first because the centring is worked out from it. This places the dialog
  // before it shows; the filter places it again after the show, when the size may have changed.
  dialog.adjustSize();
  Centring::centre(&dialog);
  Centring centring;
  dialog.installEventFilter(&centring);
  int result = dialog.exec();
  dialog.removeEventFilter(&centring);
  return result;
}

QFont font_from_screen_font(std::string_view value) {
  QFont font(QStringLiteral("Monospace"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(DEFAULT_POINT_SIZE);
  // Seven is three digits, a comma, the letter, a comma and at least one character of the face.
  // The length is tested first, so that the indexing here and below stays inside value.
  bool digits = value.size() >= 7 &&
                std::all_of(value.begin(), value.begin() + 3, [](char c) { return c >= '0' && c <= '9'; });
  if (!digits || value[3] != ',' || (value[4] != 'T' && value[4] != 'F') || value[5] != ',') return font;
  // "012,T,Courier" gives 0 + 10 + 2 = 12 points, bold, face Courier. A size of "000" leaves the
  // default size in place.
  int size = (value[0] - '0') * 100 + (value[1] - '0') * 10 + (value[2] - '0');
  if (size > 0) font.setPointSize(size);
  font.setBold(value[4] == 'T');
  font.setFamily(text_of(value.substr(6)).trimmed());
  return font;
}

std::string screen_font_of(const QFont& font) {
  int size = font.pointSize();
  // A font whose size was set in pixels has no point size and gives -1; the size it resolved to is
  // taken instead.
  if (size <= 0) size = QFontInfo(font).pointSize();
  // The upper bound keeps the size within three digits, the width that font_from_screen_font reads
  // back and that head has room for.
  size = std::clamp(size, 1, LARGEST_SIZE);
  QString face = font.family().trimmed();
  std::string name = face.toStdString();
  // The limit counts UTF-8 bytes while the cut is made in the QString, so name is made anew each
  // round: 21 letters of two bytes are 42 bytes and lose one letter to give 40.
  while (name.size() > FACE_LENGTH && !face.isEmpty()) {
    face.chop(1);
    name = face.toStdString();
  }
  if (name.empty()) name = "Monospace";
  char head[8];
  std::snprintf(head, sizeof head, "%03d,%c,", size, font.bold() ? 'T' : 'F');
  return head + name;
}

std::optional<std::string> run_input_dialog(QWidget* parent, const QString& prompt) {
  auto* field = new QLineEdit;
  field->setMaxLength(INPUT_FIELD_LENGTH);
  return run_field_dialog(parent, QStringLiteral("input_dialog"), QStringLiteral("KAV"), prompt, field);
}

std::optional<std::string> run_value_dialog(QWidget* parent, const Backend::ValueQuestion& question) {
  // The field takes any text: the caller checks it and asks again when it refuses it.
  auto* field = new QLineEdit;
  QString caption = text_of(question.caption);
  QString range = text_of(question.range).trimmed();
  // Without a range the caption stands alone, with no blank after it.
  return run_field_dialog(parent, QStringLiteral("value_dialog"), caption,
                          range.isEmpty() ? caption : caption + QLatin1Char(' ') + range, field);
}

std::optional<std::string> run_font_dialog(QWidget* parent, const QString& title, std::string_view current) {
  // The dialog opens on the font the regions show: the face that the value's face resolved to.
  QFontInfo in_use(font_from_screen_font(current));
  QFont shown(in_use.family(), in_use.pointSize());
  shown.setBold(in_use.bold());
  QFontDialog dialog(shown, parent);
  dialog.setObjectName(QStringLiteral("font_dialog"));
  dialog.setWindowTitle(title);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (exec_centred(dialog) != QDialog::Accepted) return std::nullopt;
  // Only size, bold and face survive the conversion; an italic choice, for one, is not kept.
  return screen_font_of(dialog.selectedFont());
}

// The change routine works directly on the caller's two strings, so they may hold new values even
// when the result is false.
bool run_options_dialog(QWidget* parent, const QString& title, std::string& font_field,
                        std::string& browser_field, const QString& note,
                        const std::function<int(int, std::string&)>& change) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("options_dialog"));
  dialog.setWindowTitle(title);
  auto* grid = new QGridLayout(&dialog);
  struct Row {
    const char* label;
    std::string* field;
    int item;
    const char* name;
  };
  // The number is handed to change to say which item is meant; the name gives the object names,
  // such as "font" and "font_change".
  const Row rows[] = {{"Screen Font ", &font_field, 3, "font"},
                      {"Web Browser", &browser_field, 6, "browser"}};
  int r = 0;
  for (const Row& row : rows) {
    grid->addWidget(new QLabel(QString::fromLatin1(row.label)), r, 0);
    auto* value = new QLabel(text_of(*row.field));
    value->setObjectName(QString::fromLatin1(row.name));
    grid->addWidget(value, r, 1);
    auto* button = new QPushButton(QStringLiteral("Change"));
    button->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("_change"));
    // The row is copied because the loop variable is gone when the button is clicked; change can
    // be held by reference since the dialog ends before this function returns.
    QObject::connect(button, &QPushButton::clicked, &dialog, [&change, row, value] {
      change(row.item, *row.field);
      // The label is read back from the field whatever change returned, so it shows the field as
      // it now stands.
      value->setText(text_of(*row.field));
    });
    grid->addWidget(button, r, 2);
    ++r;
  }
  grid->addWidget(new QLabel(note), r++, 0, 1, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  grid->addWidget(buttons, r, 0, 1, 3);
  return exec_centred(dialog) == QDialog::Accepted;
}

void open_help_block_window(MainWindow* window, const QString& title) {
  // This must come before help_block is set below: an older block would otherwise stay open with
  // nothing left to close it by.
  close_help_block_window(window);
  auto* lines = new QPlainTextEdit;
  lines->setReadOnly(true);
  lines->setObjectName(QStringLiteral("help_block"));
  auto* block = new QMdiSubWindow;
  // Closing the block, by the user too, also deletes it. The routines below therefore ask
  // help_block for null before they use it.
  block->setAttribute(Qt::WA_DeleteOnClose);
  block->setWidget(lines);
  block->setWindowTitle(title);
  window->area()->addSubWindow(block);
  block->resize(420, 180);
  block->move(40, 40);
  block->show();
  window->help_block = block;
}

// False tells the caller that the line was not shown; a block that has been closed is not opened
// again.
bool write_help_block_line(MainWindow* window, const QString& line) {
  if (window->help_block.isNull()) return false;
  auto* lines = qobject_cast<QPlainTextEdit*>(window->help_block->widget());
  if (lines == nullptr) return false;
  lines->appendPlainText(line);
  return true;
}

void close_help_block_window(MainWindow* window) {
  if (!window->help_block.isNull()) window->help_block->close();
  // The deletion on close waits for the event loop, so the pointer is cleared here and a line
  // written straight after finds no block.
  window->help_block = nullptr;
}

}  // namespace kav::platform
