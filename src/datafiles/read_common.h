// What the *READ dispatcher and the readers share: the *READ help and the overwrite question.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/file_units.h"
#include "kernel/number_format.h"

namespace kav {

// The records of a unit as the format engine asks for them; status() is the I/O status of the
// last read.
class UnitRecords final : public RecordSource {
 public:
  explicit UnitRecords(int unit) : unit_(unit) {}
  int next_record(std::string_view& record) override {
    status_ = read_record(unit_, buffer_);
    if (status_ == 0) {
      record = buffer_;
      return 0;
    }
    return status_ == -1 ? 1 : 2;
  }
  int status() const { return status_; }

 private:
  int unit_;
  std::string buffer_;
  int status_ = 0;
};

// A right-justified integer field of a fixed-column record (blanks around it; blank is 0). False
// when it holds anything else or does not fit 32 bits.
bool integer_field(std::string_view field, std::int32_t& value);

// The *READ help text on the current output unit.
void show_read_help();

// The overwrite question asked before a reader replaces data in the WA; asked only when SET SECURE
// is on. mode 1 about the whole WA, any other mode about some variables. 0 go on, 1 cancelled
// (">>> Command cancelled.").
int confirm_overwrite_wa(int mode);

}  // namespace kav
