// Feeds arbitrary bytes as the user directory to GET, PUT, REPLACE, DROP, DED and DIR (the first
// byte chooses the command): nothing may crash, and a command that stops must leave the directory file
// byte for byte as it was; a PUT leaves its WA file exactly when it succeeds. A first byte from 0xF0 runs DED
// or DIR: the second byte is the length of a script that follows, whose lines are typed at DED's prompts (or,
// for DED FILE, are the lines of DEDINPT); the rest is the directory. After a DED that changed the directory
// every entry of the table must still begin with its "$" record and end with its one closing record.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/data_directory.h"
#include "fuzz_input.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace {

std::string& dir_profile() {
  static std::string path;
  return path;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the directory on the profile's first DIR= record reads as a whole table.
bool table_reads(kav::platform::ScriptedBackend& io) {
  using namespace kav;
  int iostat = 0;
  if (open_file_checked(file_units[UE_SESSION_PROFILE], dir_profile(), 5, 1, iostat) != 0) return true;
  DirectorySearch search;
  read_directory_file(0, search);
  if (search.unit == 0) return false;
  io.messages.clear();
  for (int status = 0;;) {
    if (read_directory_entry(search.unit, status) != 0) return false;
    if (status == 1) return true;
    const DirectoryEntryBuffer& e = directory_entry;
    if (e.records[1][0] != '$' || e.records[static_cast<std::size_t>(e.count())][0] != 'O') return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  if (size == 0) return 0;
  platform::allow_process_starts(false);
  static std::string dir = [] {
    char pattern[] = "/tmp/kav-directory-update-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  const bool ded = data[0] >= 0xF0;
  std::size_t script_size = 0;
  if (ded) {
    if (size < 2) return 0;
    script_size = std::min<std::size_t>(data[1], size - 2);
  }
  const std::uint8_t* table = ded ? data + 2 + script_size : data + 1;
  const std::size_t table_size = ded ? size - 2 - script_size : size - 1;
  std::vector<std::string> script;
  if (ded) {
    std::string text(reinterpret_cast<const char*>(data + 2), script_size);
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      script.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  auto backend = std::make_unique<platform::ScriptedBackend>();
  platform::ScriptedBackend& io = *backend;
  backend->askable = ded;
  auto previous = platform::set_backend(std::move(backend));
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = ded ? 0 : 2;
  session_settings.screen[SCR_ARCHIVE_MODE] = 2;
  reset_work_area(1, 1, 1);
  for (int c = 1; c <= 3; ++c) writable_work_area().x(1, c) = static_cast<float>(c);
  set_var_entry(1, 3, 1, 0, 0);
  update_var_summary(1, 0);
  refresh_wa_summary();

  const std::string path = dir + "/fuzz.dir";
  std::remove((dir + "/A.KB").c_str());
  std::remove(path.c_str());
  std::remove("DEDINPT");
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(table, 1, table_size, f);
    std::fclose(f);
  }
  dir_profile() = dir + "/profile.kav";
  std::ofstream(dir_profile()) << "DIR=FUZZ    U" << path << "\n";
  int ded_mode = (data[0] - 0xF0) % 8;
  if (ded && ded_mode == 1) {
    std::ofstream input("DEDINPT", std::ios::binary);
    for (const std::string& line : script) input << line << "\n";
  } else if (ded) {
    for (const std::string& line : script) io.input.push_back(line);
    io.answers.push_back(platform::Answer::yes);
  }
  int iostat = 0;
  if (open_file_checked(file_units[UE_SESSION_PROFILE], dir + "/profile.kav", 5, 1, iostat) == 0) {
    static const char* const commands[] = {"GET A", "PUT A NODESCRIPTOR", "REPLACE A NOASK", "DROP A NOASK",
                                           "DICT A"};
    static const char* const editing[] = {
        "DED A",          "DED A FILE WA",       "DED N",          "DED A FORCE SILENT",
        "DIR FULL CHECK", "DIR \"A*\" FULL ALL", "DIR \"A\" DICT", "DIR \"x\" SEARCH SHORT"};
    std::string before = read_file(path);
    command_line.text = ded ? editing[ded_mode] : commands[data[0] % 5];
    int status = interpret_command_line();
    close_all_units();
    std::string after = read_file(path);
    if (status != 0 && after != before) std::abort();
    // PUT writes its WA file and the directory with the entry as one set: both or neither.
    const bool put = !ded && data[0] % 5 == 1;
    if (put && (status == 0) != std::filesystem::exists(dir + "/A.KB")) std::abort();
    if (ded && after != before && !table_reads(io)) std::abort();
  }
  close_all_units();
  platform::set_backend(std::move(previous));
  return 0;
}
