#pragma once
// The name of the account the game runs under: its full name, or else its
// login name, cleaned to the leaderboard's name rules. May be empty. A
// browser page, which has no account, draws a name of its own.

#include <string>

namespace zaz::services {

std::string SystemAccountName();

}  // namespace zaz::services
