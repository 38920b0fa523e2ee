// MAP (cmd_map in workarea_commands.h): text maps whose case references "[id]" are replaced by
// a 4-character symbol per case; the map file reader of MAP CREATE and the map drawer.
#pragma once

#include <string>
#include <vector>

#include "records/text.h"

namespace kav {

// MAP CREATE: reads the map file (the quoted string, else the casid kind followed by "MAP") on
// map_unit and stores it as the map work file through work_unit; casids[1..maximum] are the WA
// casids a file without "$C=" takes. The old map work file stays until the new one is complete.
// 0 "Map stored", 1 after its message.
int map_read(const Text<4>* casids, int maximum, int map_unit, int work_unit);

// Draws the map lines read from unit (positioned at the first line record) up to the end
// record: each reference [id] becomes the symbol of the first lookup entry equal to id, shown in
// 4 columns (a symbol is up to 4 characters, whatever their bytes). 0 drawn (unit left open), 1
// after its message (unit closed).
int map_draw(const std::vector<std::string>& symbols, const std::vector<Text<4>>& lookup, int unit);

}  // namespace kav
