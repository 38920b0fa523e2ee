// What the file-reading fuzz targets share: a scratch directory made once per process, and a
// fresh batch session on the scripted back end (nobody to ask: every question takes its batch
// answer).
#pragma once

#include <stdlib.h>

#include <memory>
#include <string>

#include "interpreter/session_start.h"
#include "kernel/work_area_reset.h"
#include "platform/scripted.h"
#include "records/session_records.h"

namespace kav::fuzzing {

// A directory /tmp/PREFIX-XXXXXX made on the first call; /tmp when it cannot be made.
inline std::string scratch_directory(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  return made != nullptr ? std::string(made) : std::string("/tmp");
}

// Start values, batch mode and an empty work area on a new scripted back end; returns the back
// end it replaced.
inline std::unique_ptr<platform::Backend> start_batch_session() {
  auto previous = platform::set_backend(std::make_unique<platform::ScriptedBackend>());
  init_character_tables(character_tables);
  apply_start_values();
  session_settings.screen[SCR_INTERACTION] = 2;
  reset_work_area(1, 1, 1);
  return previous;
}

}  // namespace kav::fuzzing
