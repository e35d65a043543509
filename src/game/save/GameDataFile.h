#pragma once
// The save file on disk.
//
// A save never rewrites the file in place: the record goes to a temporary
// file of its own beside it (<file>.tmp-XXXXXX, a fresh name for every write,
// so two writers never share one), is flushed to the disk, then renamed over
// the old file, so a crash or a full disk at any moment leaves either the old
// or the new record, never a torn one. A record the game's own reader would
// refuse is not written. A failed save is logged and reported; the game goes
// on with the record it holds.
//
// A load takes the file's record whole. A missing file gives the starting
// record, and so does an empty one, unless a temporary file lies beside it:
// then a save was cut short, the empty file is kept aside as damaged and the
// newest readable temporary record, if any, is taken. A file that is there
// but not a readable GameData is renamed aside (<file>.corrupt-YYYYMMDD-HHMMSS)
// so nothing is lost, logged, and the starting record is used. A record read
// whole but mended (a number outside its field's range, such as a negative
// purse, set to the nearest end; a missing end marker) is copied aside first, then written back mended.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/save/GameData.h"
#include "game/save/SaveFileSystem.h"

namespace zaz {

/// The files folder with "GD" appended as it stands: no separator is added.
std::string SaveFilePath(const std::string& folder);

/// Every temporary file of a save at path starts with this: <path>.tmp.
std::string TemporarySavePrefix(const std::string& path);

/// What the game's own loader would refuse in these bytes, or empty.
std::string SaveFileRefusal(std::span<const std::uint8_t> bytes);

/// Writes the record; logs "on a save" and returns true once it is safely on
/// disk. On failure, the reason goes to `failure` when given.
bool SaveGameDataFile(const std::string& path, const GameData& data, Log& log, const SaveFileSystem& system = {},
                      std::string* failure = nullptr);

/// Whether a load may change the folder: only the copy of the game that holds
/// the folder's lock keeps files aside, mends them and clears leftovers.
enum class LoadAccess { Owner, ReadOnly };

/// The record in the file at path, or starting when there is none to read.
/// When the file is there but could not be read at all (not a file, no
/// permission), saving over it would lose it: `unsafeToSave` gets the reason.
GameData LoadGameDataFile(const std::string& path, const GameData& starting, Log& log,
                          LoadAccess access = LoadAccess::Owner, std::string* unsafeToSave = nullptr);

/// The bytes of a save file, as the loader reads them.
struct SaveFileBytes {
  enum class Status { Read, Missing, NotAFile, TooLarge, Failed };
  Status status = Status::Failed;
  std::vector<std::uint8_t> bytes;
  std::string error;  ///< for every status but Read
};
SaveFileBytes ReadSaveFile(const std::string& path);

}  // namespace zaz
