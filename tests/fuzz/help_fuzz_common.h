// What the help-file fuzz targets share: a session with no one to ask and nothing allowed to
// start, a scratch directory of their own for the files they write, and the file writer.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "platform/scripted.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav::fuzzing {

// The directory of this process's files, made once.
inline const std::string& help_scratch_directory() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/kav-help-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp") + "/";
  }();
  return dir;
}

// A fresh session: start values, a scripted back end without answers, no options, an empty
// replay queue; files documents carry may neither run nor ask.
inline void start_help_session() {
  platform::allow_process_starts(false);
  static bool ready = [] {
    auto backend = std::make_unique<platform::ScriptedBackend>();
    backend->askable = false;
    platform::set_backend(std::move(backend));
    return true;
  }();
  (void)ready;
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  option_table = OptionTable{};
  command_history.queued_count = 0;
}

inline void write_bytes(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// The first line of text (without its newline) and the rest.
inline void split_first_line(std::string_view text, std::string& first, std::string& rest) {
  std::size_t nl = text.find('\n');
  first = std::string(text.substr(0, nl));
  rest = nl == std::string_view::npos ? std::string() : std::string(text.substr(nl + 1));
}

}  // namespace kav::fuzzing
