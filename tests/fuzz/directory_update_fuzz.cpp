// Feeds arbitrary bytes as the user directory to GET, PUT, REPLACE and DROP (the first byte
// chooses the command): nothing may crash, and a command that stops must leave the directory file
// byte for byte as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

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

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kav;
  if (size == 0) return 0;
  platform::allow_process_starts(false);
  static std::string dir = [] {
    char pattern[] = "/tmp/kav-directory-update-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  auto backend = std::make_unique<platform::ScriptedBackend>();
  backend->askable = false;
  auto previous = platform::set_backend(std::move(backend));
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  session_settings.screen[SCR_ARCHIVE_MODE] = 2;
  reset_work_area(1, 1, 1);
  for (int c = 1; c <= 3; ++c) work_area.x(1, c) = static_cast<float>(c);
  set_var_entry(1, 3, 1, 0, 0);
  update_var_summary(1, 0);
  refresh_wa_summary();

  const std::string path = dir + "/fuzz.dir";
  std::remove((dir + "/A.KB").c_str());
  std::remove(path.c_str());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }
  std::ofstream(dir + "/profile.kav") << "DIR=FUZZ    U" << path << "\n";
  int iostat = 0;
  if (open_file_checked(file_units[UE_SESSION_PROFILE], dir + "/profile.kav", 5, 1, iostat) == 0) {
    static const char* const commands[] = {"GET A", "PUT A NODESCRIPTOR", "REPLACE A NOASK", "DROP A NOASK",
                                           "DICT A"};
    std::string before = read_file(path);
    command_line.text = commands[data[0] % 5];
    int status = interpret_command_line();
    close_all_units();
    if (status != 0 && read_file(path) != before) std::abort();
  }
  close_all_units();
  platform::set_backend(std::move(previous));
  return 0;
}
