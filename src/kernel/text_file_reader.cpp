// Reading a text file record by record.
#include "kernel/text_file_reader.h"

#include "kernel/file_units.h"
#include "kernel/messages.h"

namespace kav {

int read_text_records(int unit, std::string_view name, std::string_view what, bool with_status,
                      const std::function<RecordStep(std::string&)>& step) {
  int iostat = 0;
  if (open_file_checked(unit, name, 5, 1, iostat) != 0) {
    // A name that is no file to read is said for what it is, whether the reader names statuses or not.
    write_file_error(with_status || is_not_a_file_status(iostat) ? iostat : 0, what);
    close_unit(unit);
    return 1;
  }
  for (;;) {
    std::string record;
    const int status = read_record(unit, record);
    if (status < 0) break;
    if (status > 0) {
      close_unit(unit);
      write_file_error(with_status ? status : 0, what);
      return 1;
    }
    const RecordStep taken = step(record);
    if (taken == RecordStep::stop) break;
    if (taken == RecordStep::fail) {
      close_unit(unit);
      return 1;
    }
  }
  close_unit(unit);
  return 0;
}

}  // namespace kav
