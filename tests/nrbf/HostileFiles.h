#pragma once
// Hostile save files made from a real one: a skin list whose every item
// refers to one long string, so a file of a few hundred KB would expand to
// gigabytes once read.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/save/GameDataCodec.h"
#include "nrbf/ByteWriter.h"

/// A save whose skin list holds `references` items that all name one string
/// of `textSize` bytes (the writer shares equal strings, so each is a reference).
inline std::vector<std::uint8_t> AmplifiedSave(std::size_t textSize, int references) {
  const std::string marker = "AMPLIFIED-SKIN";
  zaz::GameData data;
  data.UnlockedSkinName.assign(static_cast<std::size_t>(references), marker);
  std::vector<std::uint8_t> bytes = zaz::EncodeGameData(data);
  // The one string record: its length byte, then its text.
  const std::string lengthAndText = std::string(1, static_cast<char>(marker.size())) + marker;
  const std::vector<std::uint8_t> inline_text(lengthAndText.begin(), lengthAndText.end());
  auto at = std::search(bytes.begin(), bytes.end(), inline_text.begin(), inline_text.end());
  zaz::nrbf::ByteWriter longer;
  longer.String(std::string(textSize, 'A'));
  std::vector<std::uint8_t> replacement = longer.Take();
  at = bytes.erase(at, at + static_cast<std::ptrdiff_t>(inline_text.size()));
  bytes.insert(at, replacement.begin(), replacement.end());
  return bytes;
}
