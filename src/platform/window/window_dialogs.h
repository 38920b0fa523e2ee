// The dialogs of the window front end (input, value, font, program file, options), the help
// block of a question and the conversion between a window font and a ScreenFont value
// ("009,F,Terminal": size in three digits, T for a bold font and F otherwise, face name). Every
// function here runs on the window's thread.
#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

class QDialog;
class QWidget;

namespace kav::platform {

class MainWindow;

// The font a ScreenFont value names; a value that is not one gives the default fixed font. An
// unknown face falls back to a fixed-pitch one.
QFont font_from_screen_font(std::string_view value);
// The ScreenFont value of font (the face cut to 40 characters).
std::string screen_font_of(const QFont& font);

// Shows dialog modally centred on its parent's window (the main window), wherever that window
// is and whatever its size; the dialog's result.
int exec_centred(QDialog& dialog);

// The input dialog: prompt, one edit field of 256 characters, OK and Cancel.
std::optional<std::string> run_input_dialog(QWidget* parent, const QString& prompt);
// The value dialog: caption as its title and first line, the range text, one edit field that takes
// any text, OK and Cancel.
std::optional<std::string> run_value_dialog(QWidget* parent, const Backend::ValueQuestion& question);
// The font dialog titled title, opened at the ScreenFont value current.
std::optional<std::string> run_font_dialog(QWidget* parent, const QString& title, std::string_view current);
// The options dialog: the two fields with their Change buttons, the note, OK and Cancel; false
// when cancelled.
bool run_options_dialog(QWidget* parent, const QString& title, std::string& font_field,
                        std::string& browser_field, const QString& note,
                        const std::function<int(int, std::string&)>& change);

// The help block of a question: a small window of the main window titled title (one still open is
// closed first), lines written into it, closed.
void open_help_block_window(MainWindow* window, const QString& title);
bool write_help_block_line(MainWindow* window, const QString& line);
void close_help_block_window(MainWindow* window);

}  // namespace kav::platform
