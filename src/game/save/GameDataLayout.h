#pragma once
// The one layout EncodeGameData writes, written and read straight rather than
// through the object graph: a save encodes into a single buffer, and reading
// one back allocates nothing but the record's own texts. Anything else (more
// texts than the direct writer keeps track of, another writer's layout,
// damaged bytes) is left to the general reader and writer.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/save/GameData.h"

namespace zaz {

/// The record's bytes, or nothing when it holds more texts than the direct
/// writer tracks.
std::optional<std::vector<std::uint8_t>> EncodeGameDataDirect(const GameData& data);

/// The record when bytes are exactly what EncodeGameDataDirect writes for it
/// (checked by writing it again over them), or nothing.
std::optional<GameData> DecodeGameDataDirect(std::span<const std::uint8_t> bytes);

}  // namespace zaz
