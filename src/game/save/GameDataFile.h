#pragma once
// The save file on disk.
//
// A save never rewrites the file in place: the record goes to a temporary
// file beside it, is flushed to the disk, then renamed over the old file, so
// a crash or a full disk at any moment leaves either the old or the new
// record, never a torn one. A failed save is logged and reported; the game
// goes on with the record it holds.
//
// A load takes the file's record whole. A missing or empty file gives the
// starting record. A file that is there but not a readable GameData is
// renamed aside (<file>.corrupt-YYYYMMDD-HHMMSS) so nothing is lost, logged,
// and the starting record is used.

#include <string>

#include "engine/Log.h"
#include "game/save/GameData.h"
#include "game/save/SaveFileSystem.h"

namespace zaz {

/// The files folder with "GD" appended as it stands: no separator is added.
std::string SaveFilePath(const std::string& folder);

/// Where a save is written before it replaces the file: <path>.tmp.
std::string TemporarySavePath(const std::string& path);

/// Writes the record; logs "on a save" and returns true once it is safely on disk.
bool SaveGameDataFile(const std::string& path, const GameData& data, Log& log, const SaveFileSystem& system = {});

/// The record in the file at path, or starting when there is none to read.
GameData LoadGameDataFile(const std::string& path, const GameData& starting, Log& log);

}  // namespace zaz
