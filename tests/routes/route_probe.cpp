// The probe of the route check: every way a call can go around a rule, each on a guarded symbol of
// its own, compiled into an object of its own with the build's flags. The check run on this object
// must name each symbol marked "names:" (tests/routes/probe.sh), and every symbol row of the table
// must be matched by some symbol here: a check that fails no probe proves nothing.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "kernel/file_units.h"
#include "kernel/work_area.h"
#include "platform/file_open.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/work_area.h"
#include "route_probe_wrapper.hpp"

namespace kav::probe {

// A call through a macro.
#define PROBE_REMOVE(path) ::unlink(path)
int through_a_macro(const char* path) {
  return PROBE_REMOVE(path);  // names: unlink
}

// A call through a function pointer.
int through_a_pointer(const char* path) {
  int (*volatile remove_it)(const char*) = &::rmdir;  // names: rmdir
  return remove_it(path);
}

// A using-declaration.
bool through_a_using_declaration(const std::filesystem::path& p) {
  using std::filesystem::remove;
  return remove(p);  // names: std::filesystem::remove\(
}

// A namespace alias.
void through_a_namespace_alias(const std::filesystem::path& from, const std::filesystem::path& to) {
  namespace files = std::filesystem;
  files::rename(from, to);  // names: std::filesystem::rename\(
}

// A call split over lines, and one whose result is cast away.
// clang-format off
int split_over_lines(const char* from, const char* to) {
  return ::rename
      (from,
       to);  // names: rename
}
// clang-format on
void cast_to_void(const char* path, int flags) {
  (void)::open(path, flags);  // names: (__)?open(64)?(_2)?
}

// The header-only wrapper.
std::FILE* through_a_header_wrapper(const char* path) {
  return open_quietly(path);
}

// Each class once more, by its other members.
int files_and_folders(const char* path, char* name) {
  int n = 0;
  n += ::mkdir(path, 0700);                        // names: mkdir
  n += ::mkstemp(name);                            // names: mkstemp(64)?
  n += ::mkdtemp(name) != nullptr;                 // names: mkdtemp
  n += ::openat(AT_FDCWD, path, O_RDONLY);         // names: (__)?openat(64)?(_2)?
  n += ::unlinkat(AT_FDCWD, path, 0);              // names: unlinkat
  n += ::chmod(path, 0600);                        // names: chmod
  n += ::chown(path, 0, 0);                        // names: chown
  n += ::truncate(path, 0);                        // names: truncate(64)?
  n += ::link(path, name);                         // names: link
  n += std::tmpfile() != nullptr;                  // names: tmpfile(64)?
  n += ::opendir(path) != nullptr;                 // names: opendir
  n += ::fdopendir(n) != nullptr;                  // names: fdopendir
  n += ::fdopen(n, "r") != nullptr;                // names: fdopen
  n += std::freopen(path, "r", stdin) != nullptr;  // names: freopen(64)?
  n += ::dlopen(path, RTLD_NOW) != nullptr;        // names: dlopen
  std::wofstream wide(path);                       // names: std::basic_ofstream<wchar_t
  std::basic_filebuf<char> buffer;                 // names: std::basic_filebuf<char
  n += buffer.open(path, std::ios::in) != nullptr;
  for (const auto& entry :
       std::filesystem::directory_iterator(path))  // names: std::filesystem::__cxx11::directory_iterator
    n += entry.is_regular_file();
  return n;
}

int processes(const char* command, char* const* arguments) {
  int n = std::system(command);           // names: system
  n += ::popen(command, "r") != nullptr;  // names: popen
  n += ::fork();                          // names: fork
  n += ::execvp(command, arguments);      // names: execvp
  pid_t child = 0;
  n += ::posix_spawnp(&child, command, nullptr, nullptr, arguments, nullptr);  // names: posix_spawnp
  return n;
}

int line_input(char* buffer, int size) {
  int n = static_cast<int>(::read(0, buffer, static_cast<std::size_t>(size)));  // names: (__)?read(_chk)?
  n += std::fgets(buffer, size, stdin) != nullptr;                              // names: (__)?fgets(_chk)?
  n += std::getchar();  // names: getchar|getc|_IO_getc
  char* line = nullptr;
  std::size_t length = 0;
  n += static_cast<int>(::getline(&line, &length, stdin));  // names: getline
  std::free(line);
  std::string text;
  std::getline(std::cin, text);  // names: std::cin
  std::istringstream in(text);
  std::getline(in, text);  // names: std::getline<
  n += static_cast<int>(
      in.getline(buffer, size).gcount());  // names: std::istream::getline\(|basic_istream<char,
                                           // std::char_traits<char> >::getline\(
  return n + static_cast<int>(text.size());
}

// The back end's reads, past the prompt routines.
int backend_reads() {
  auto line = platform::read_input_line(platform::backend(),
                                        "");  // names: kav::platform::read_input_line(\[abi:cxx11\])?\(
  auto answer = platform::ask_yes_no_question(platform::backend(), "",
                                              "?");  // names: kav::platform::ask_yes_no_question\(
  return line.has_value() + (answer == platform::Answer::yes);
}

// A back end of its own, read directly past the platform's read routines.
class ProbeBackend final : public platform::Backend {
 public:
  void write_output(std::string_view) override {}
  void write_message(std::string_view) override {}
  void set_status(std::string_view) override {}
  platform::Answer ask_yes_no(std::string_view, std::string_view) override {
    return platform::Answer::cancel;
  }
  void message_box(std::string_view, std::string_view) override {}
  bool can_ask() const override { return false; }
  std::optional<std::string> read_line(std::string_view prompt) override;
};
std::optional<std::string> ProbeBackend::read_line(std::string_view prompt) {
  return std::string(prompt);
}
bool read_directly(ProbeBackend& io) {
  return io.ProbeBackend::read_line("").has_value();  // names: ProbeBackend::read_line
}

// Numbers turned into text past the number engine.
std::string numbers(double x, float f, long double l, const char* format) {
  char digits[64];
  std::snprintf(digits, sizeof digits, format, x);  // names: (__)?snprintf(_chk)?
  std::string text = digits;
  text += std::to_string(x);  // names: vsnprintf|std::__cxx11::to_string\(double\)
  std::string (*volatile as_text)(long double) =
      &std::to_string;  // names: std::__cxx11::to_string\(long double\)
  text += as_text(l);
  auto r = std::to_chars(digits, digits + sizeof digits, f);  // names: std::to_chars\(char\*, char\*, float\)
  text.append(digits, r.ptr);
  std::ostringstream out;
  out << x << f << l;  // names: std::ostream::operator<<\(double\)|_M_insert<double>
  return text + out.str();
}

// The kernel's and the platform's file routines, past the file layer.
int file_routines(const std::string& path) {
  int n = remove_file(path);         // names: kav::remove_file\(
  n += platform::delete_file(path);  // names: kav::platform::delete_file\(
  int error = 0;
  n += platform::open_file(path, O_RDONLY, 0, error);  // names: kav::platform::open_file\(
  return n;
}

// The work area written beside its writers: the writable handle through a pointer and kept in a
// wrapper, and a directory entry set through the kernel's writer routine.
void work_area_through_a_pointer() {
  WorkArea& (*volatile handle)() = &writable_work_area;  // names: kav::writable_work_area\(\)
  handle().x(1, 1) = 0.0f;
}
struct TieWriter {
  Text<48>& text = writable_tie_description();  // names: kav::writable_tie_description\(\)
};
void ties_through_a_wrapper() {
  TieWriter writer;
  writer.text = "";
}
void directory_entry(int v) {
  set_var_entry(v, 0, 0, 0, 2);  // names: kav::set_var_entry\(
}

}  // namespace kav::probe
