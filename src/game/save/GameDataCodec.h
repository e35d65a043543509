#pragma once
// GameData <-> MS-NRBF bytes. Encoding gives the exact bytes a .NET
// BinaryFormatter writes for the same record (class GameData in our own
// assembly, the skins as a List<string>). Decoding accepts any library name,
// the list under either core library's name, and members in any order.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/save/GameData.h"

namespace zaz {

/// The assembly name written in the library record.
inline constexpr const char* kGameDataLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kGameDataClass = "GameData";
/// The class name .NET Framework and Mono give List<string>.
inline constexpr const char* kStringListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

/// What the record's texts (names, skins, one byte more for each) may add up
/// to once read. A real record holds a few hundred bytes; a file whose
/// references would expand past this is refused, however small it is.
inline constexpr std::size_t kLargestRecordText = 64 * 1024;

struct GameDataDecodeResult {
  std::optional<GameData> data;  ///< empty when the bytes are not a readable GameData
  std::string error;
  /// Oddities that were mended while reading (null list items...).
  std::vector<std::string> notes;
  /// Every field was read but the stream's end marker is missing.
  bool endMarkerMissing = false;

  bool ok() const { return data.has_value(); }
};

/// Both walk the record's field table (game/save/GameData.h) through the
/// object graph; a save's time is its fsync, not its couple of microseconds
/// of encoding.
std::vector<std::uint8_t> EncodeGameData(const GameData& data);
GameDataDecodeResult DecodeGameData(std::span<const std::uint8_t> bytes);

/// Items slots a List<string> grown by Add holds for count items: 0, 4, 8, 16...
std::size_t StringListCapacity(std::size_t count);

}  // namespace zaz
