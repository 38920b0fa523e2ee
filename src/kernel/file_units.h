// File units: numbered handles of the session's record files (Fortran-style sequential files).
// The screen unit (file_units entry 2, unless a batch run points it at the listing) writes into
// the help/output window of the platform.
#pragma once

#include <string>
#include <string_view>

namespace kav {

enum class OpenMode { read, write_new, replace, append, scratch };

// Opens path on unit; 0 or an I/O status > 0.
int open_unit(int unit, const std::string& path, OpenMode mode);
// Writes one record; 0 or an I/O status > 0.
int write_record(int unit, std::string_view record);
// Reads one record (a trailing CR dropped); 0, -1 at the end of the file, or an I/O status > 0.
int read_record(int unit, std::string& record);
// Closes unit, keeping or deleting its file; 0 or an I/O status.
int close_unit(int unit, bool keep = true);
bool unit_is_open(int unit);
// Name of the file connected to unit (empty when none).
std::string unit_file_name(int unit);
// True when unit writes to the screen (the help/output window).
bool is_screen_unit(int unit);

}  // namespace kav

namespace kav {
// True when a file (not a directory) of that name exists.
bool file_exists(const std::string& path);
}  // namespace kav
