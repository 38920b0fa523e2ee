// Numbered messages: "<nn> text" lines in the message region (channel 8); the last number is kept
// in the interpreter state. File errors are message 799 (the I/O status) then "<37> Error on name".
#pragma once

#include <string_view>

namespace kav {

// Writes "<nn> text" ("<error> text" for nn = 0, recorded as 9999).
void write_message(int nn, std::string_view text);
// Records nn and emits on channel 8 the line the caller composed on channel -8.
void finish_message(int nn);
// Records nn as the last message number without writing anything.
void record_message_number(int nn);
void write_file_error(int status, std::string_view name);
void write_unit_error(int status, int unit);
void report_io_status(int status);
// Text of at most 64 characters describing an I/O status.
std::string_view io_status_text(int status);

}  // namespace kav

namespace kav {
// The answer of a command or service that is not built yet: one message line, status 1.
int not_available_yet(std::string_view what);
}  // namespace kav
