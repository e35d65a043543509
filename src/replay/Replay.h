#pragma once
// A game as its inputs: what it started from (data, seed, settings, screen,
// purse) and every input with the step it came at. Same start, same inputs,
// same data: the same game, so the record proves its score when played again.
//
// The file: "ZAZR", a version byte, the start, the inputs, then a checksum of
// everything before it. Numbers are little-endian; counts and steps are
// variable-length (7 bits a byte), an input most often one byte.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zaz::replay {

/// 2 added the second chance's price step at the start; 1 is still read (as step 0).
inline constexpr uint8_t kVersion = 2;
inline constexpr uint8_t kOldestVersion = 1;
/// The largest record a reader takes (a very long game stays far below it).
inline constexpr size_t kMaxBytes = 64 * 1024;

enum class InputKind : uint8_t {
  Up = 0,
  Bottom = 1,
  Left = 2,
  Right = 3,
  Pause = 4,
  Continue = 5,
  SecondChance = 6,  ///< a second chance bought with coins
  Menu = 7,          ///< back to the menu: the game's end (the offer refused, if one stood)
  Screen = 8,        ///< the screen's size changed: value = width, value2 = height
  ZazOn = 9,
  ZazOff = 10,
  MusicToggle = 11,
  SoundToggle = 12,
};

struct Input {
  uint32_t step = 0;  ///< steps since the game's start
  InputKind kind = InputKind::Up;
  uint16_t value = 0;
  uint16_t value2 = 0;
  bool operator==(const Input&) const = default;
};

using Seed = std::array<uint64_t, 4>;

struct Settings {
  bool soundOn = true;
  bool musicOn = true;
  bool zazOn = true;
  /// A game of this session has ended already (Zaz greets a replay otherwise).
  bool afterAGame = false;
  bool operator==(const Settings&) const = default;
};

struct Record {
  uint8_t version = kVersion;
  uint64_t dataHash = 0;  ///< the game data the game was played with
  /// The game's seed: the scene's random state when it began (the game goes
  /// on drawing from the session's generator, as it always has).
  Seed seed{};
  Settings settings;
  uint16_t screenWidth = 1080;
  uint16_t screenHeight = 1920;
  int32_t purse = 0;  ///< coins held at the start
  /// The second chance's price step at the start: the price rises with each
  /// one bought in a session, and a later game's first one costs that.
  uint8_t priceStep = 0;
  int32_t bestScore = 0;  ///< the best score before this game
  int32_t score = 0;      ///< the final score the game showed
  int32_t coins = 0;      ///< coins collected in the game at its end
  uint32_t steps = 0;     ///< the game's length in steps (1/60 s)
  /// The game's state at each input (its draws so far), hashed in
  /// turn: an input moved or changed without playing the game again no
  /// longer matches the game it claims.
  uint64_t trace = 0;
  std::vector<Input> inputs;
  bool operator==(const Record&) const = default;
};

std::string Encode(const Record& record);
/// Refuses (with the reason in `error`) anything that is not a whole record
/// of this version: wrong magic, other version, truncated, trailing bytes,
/// a checksum that does not match, inputs out of order or past the end.
std::optional<Record> Decode(const std::string& bytes, std::string& error);

const char* KindName(InputKind kind);
/// "Up", "Bottom", "Left", "Right" for the moves, nullopt for the rest.
std::optional<InputKind> MoveKind(const std::string& word);

/// FNV-1a 64 of a text, for the data hash.
uint64_t Hash64(const std::string& text, uint64_t h = 1469598103934665603ull);

}  // namespace zaz::replay
