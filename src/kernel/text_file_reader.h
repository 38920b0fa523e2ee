// Reading a text file record by record: the file opened read-only on a unit, each record handed
// to the reader's own step, the failures to open or to read reported, the unit closed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kav {

// What a reader's step made of a record: read the next one, stop reading (all is well), or fail
// (the step has given its own message).
enum class RecordStep { next, stop, fail };

// Opens the text file name read-only on unit and hands its records in turn to step, then closes
// the unit. A failure to open or to read the file is reported by write_file_error(status, what),
// status the I/O status when with_status and 0 otherwise. 0, or 1 after such a failure or a step
// that failed.
int read_text_records(int unit, std::string_view name, std::string_view what, bool with_status,
                      const std::function<RecordStep(std::string&)>& step);

}  // namespace kav
