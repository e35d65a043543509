#pragma once
// What a leaderboard accepts, checked the same way by the game and by the
// board server: player names, scores, board keys and player tokens.

#include <cstdint>
#include <optional>
#include <string>

namespace zaz::boardapi {

inline constexpr int kMaxNameLength = 20;  ///< code points, after trimming
inline constexpr int64_t kMaxScore = 1'000'000;
inline constexpr int kBoardKeyLength = 64;  ///< hexadecimal characters
inline constexpr int kTokenLength = 64;     ///< hexadecimal characters (32 bytes)
inline constexpr int kTopLimit = 100;       ///< longest list a request may ask for

/// The name trimmed of spaces at both ends when it is 1 to 20 code points of
/// valid UTF-8 made of letters, digits, space and - _ . ' only; otherwise none.
std::optional<std::string> ValidName(const std::string& raw);

/// The fair form of any text (a sign-in's display name, an account's full
/// name): invalid bytes and refused characters are dropped, typographic
/// apostrophes become ', runs of spaces are folded, the ends trimmed and the
/// rest cut to 20 code points, never inside a character. May come out empty.
std::string CleanName(const std::string& raw);

bool ValidScore(int64_t score);
/// 64 hexadecimal characters (either case).
bool IsHexKey(const std::string& key, size_t length = kBoardKeyLength);

}  // namespace zaz::boardapi
