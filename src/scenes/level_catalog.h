#pragma once
// The game's levels: the records found under data/levels/, turned into the
// LevelInfo objects the menus and battles share.
#include <memory>
#include <string>
#include <vector>

#include "scenes/level_data.h"

namespace ww {

class LevelInfo;

// How many levels have a record file: 1..N without a gap.
int CountLevelRecords();

struct LevelColorsTemplate;
// The colour template authored as `colors`.
std::shared_ptr<LevelColorsTemplate> MakeColorsTemplate(const LevelColorsData& colors);

// A LevelInfo with the record's design values and no progress yet.
std::shared_ptr<LevelInfo> MakeLevelInfo(const LevelRecordData& record);

// Every level's record, in play order. A record that cannot be read is
// logged and ends the list there (later levels need it to unlock anyway).
std::vector<std::shared_ptr<LevelInfo>> LoadAllLevelInfos();

// The record a battle of level `number` plays with: the one the level
// progression keeps (so results reach the saved progress), or one read from
// its file when there is no progression (a battle started on its own).
std::shared_ptr<LevelInfo> FindLevelInfo(int number, std::string* error);

// The map a battle of level `number` is played on: the file its record names
// in "map", or level_N.map.json. Empty, with `error` set, when the record
// cannot be read.
std::string FindLevelMapPath(int number, std::string* error);

}  // namespace ww
