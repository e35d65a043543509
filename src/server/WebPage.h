#pragma once
// The board's public page: the top 100 as a plain table, no script, each
// entry's game to download.

#include <string>
#include <vector>

#include "boardapi/BoardEntry.h"

namespace zaz::server {

/// Text made safe for HTML element content and attribute values.
std::string HtmlEscape(const std::string& text);
/// The board's top list; an entry whose game the board keeps links its
/// record for download (under /v1/boards/BOARD/replays/N).
std::string TopPage(const std::vector<boardapi::BoardEntry>& entries, const std::string& board);

}  // namespace zaz::server
