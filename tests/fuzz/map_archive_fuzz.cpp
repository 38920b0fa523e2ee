// Feeds arbitrary bytes as a map archive to the archive loader, then writes what it loaded back
// and loads that again: framing, short records, counts and closing records. Nothing may crash or
// read out of bounds, and a loaded archive must survive its own rewrite.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_session.h"
#include "kernel/file_units.h"
#include "kernel/map_archive.h"
#include "records/session_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kav::fuzzing::take_fuzz_input(data, size);
  using namespace kav;
  static const std::string dir = fuzzing::scratch_directory("kav-map-archive-fuzz");
  auto previous = fuzzing::start_batch_session();
  const std::string path = dir + "/fuzz.arc";
  const std::string copy = dir + "/copy.arc";
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const int unit = file_units[UE_GENERAL_INPUT];
  int iostat = 0;
  if (open_file_checked(unit, path, 5, 2, iostat) == 0) {
    std::string header;
    std::vector<MapArchiveItem> items;
    std::int32_t bad = 0;
    int status = 0;
    MapArchiveLoad result = load_map_archive(unit, header, items, bad, status);
    close_unit(unit);
    if (result == MapArchiveLoad::done && open_file_checked(unit, copy, 3, 2, iostat) == 0) {
      std::vector<const MapArchiveItem*> all;
      for (const MapArchiveItem& item : items) all.push_back(&item);
      write_map_archive(unit, header, all);
      close_unit(unit);
      if (open_file_checked(unit, copy, 5, 2, iostat) == 0) {
        std::string again;
        std::vector<MapArchiveItem> reloaded;
        // An id of "//" makes its map lines look like closing records: such archives do not
        // read back the same.
        bool closing_id = false;
        for (const MapArchiveItem& item : items)
          closing_id = closing_id || item.entry.id.compare(0, 2, "//") == 0;
        if (!closing_id && (load_map_archive(unit, again, reloaded, bad, status) != MapArchiveLoad::done ||
                            reloaded.size() != items.size()))
          std::abort();
        close_unit(unit);
      }
    }
  }
  platform::set_backend(std::move(previous));
  return 0;
}
