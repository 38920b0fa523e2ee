#include "kernel/file_units.h"

#include <cerrno>
#include <cstdio>
#include <map>

#include "interpreter/session_records.h"
#include "platform/platform.h"

namespace kav {
namespace {

struct OpenUnit {
  std::FILE* file = nullptr;
  std::string path;
  bool scratch = false;
};

std::map<int, OpenUnit>& open_units() {
  static std::map<int, OpenUnit> units;
  return units;
}

constexpr int CONSOLE_UNIT = 5;
constexpr int SCREEN_UNIT = 6;

}  // namespace

bool is_screen_unit(int unit) {
  return unit == SCREEN_UNIT && open_units().count(unit) == 0;
}

int open_unit(int unit, const std::string& path, OpenMode mode) {
  close_unit(unit);
  const char* how = "r";
  switch (mode) {
    case OpenMode::read:
      how = "r";
      break;
    case OpenMode::write_new:
    case OpenMode::replace:
      how = "w";
      break;
    case OpenMode::append:
      how = "a";
      break;
    case OpenMode::scratch:
      how = "w+";
      break;
  }
  std::FILE* f = std::fopen(path.c_str(), how);
  if (f == nullptr) return errno != 0 ? errno : 5;
  open_units()[unit] = OpenUnit{f, path, mode == OpenMode::scratch};
  return 0;
}

int write_record(int unit, std::string_view record) {
  if (is_screen_unit(unit)) {
    platform::backend().write_output(record);
    return 0;
  }
  auto it = open_units().find(unit);
  if (it == open_units().end()) return EBADF;
  std::FILE* f = it->second.file;
  if (std::fwrite(record.data(), 1, record.size(), f) != record.size() || std::fputc('\n', f) == EOF ||
      std::fflush(f) != 0)
    return errno != 0 ? errno : EIO;
  return 0;
}

int read_record(int unit, std::string& record) {
  record.clear();
  if (unit == CONSOLE_UNIT && open_units().count(unit) == 0) {
    auto line = platform::backend().read_line("");
    if (!line) return -1;
    record = std::move(*line);
    return 0;
  }
  auto it = open_units().find(unit);
  if (it == open_units().end()) return EBADF;
  std::FILE* f = it->second.file;
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    record.push_back(static_cast<char>(c));
  }
  if (!any) return std::ferror(f) ? EIO : -1;
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return 0;
}

int close_unit(int unit, bool keep) {
  auto it = open_units().find(unit);
  if (it == open_units().end()) return 0;
  int status = std::fclose(it->second.file) == 0 ? 0 : EIO;
  if (!keep || it->second.scratch) std::remove(it->second.path.c_str());
  open_units().erase(it);
  return status;
}

bool unit_is_open(int unit) {
  return is_screen_unit(unit) || open_units().count(unit) != 0;
}

std::string unit_file_name(int unit) {
  auto it = open_units().find(unit);
  return it == open_units().end() ? std::string() : it->second.path;
}

}  // namespace kav

#include <filesystem>

namespace kav {

bool file_exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace kav
