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
/// valid UTF-8 made of letters, digits, space and - _ . ' only, that cannot
/// pass for another: no invisible filler, no fullwidth or mathematical
/// letters (its compatibility form is itself), and no mix of scripts that
/// are not written together (UTS #39's highly restrictive level); otherwise
/// none.
std::optional<std::string> ValidName(const std::string& raw);

/// What a name looks like (UTS #39's confusable skeleton of its case-folded
/// form): two names with one skeleton can be taken for each other. Without
/// the Unicode library (a phone or web build) the case-folded name itself.
std::string NameSkeleton(const std::string& name);

/// The fair form of any text (a sign-in's display name, an account's full
/// name): invalid bytes and refused characters are dropped, typographic
/// apostrophes become ', runs of spaces are folded, the ends trimmed and the
/// rest cut to 20 code points, never inside a character. May come out empty.
std::string CleanName(const std::string& raw);

bool ValidScore(int64_t score);
/// 64 hexadecimal characters (either case).
bool IsHexKey(const std::string& key, size_t length = kBoardKeyLength);

}  // namespace zaz::boardapi
