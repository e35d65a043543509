#pragma once
// The board's public page: the top 100 as a plain table, no script.

#include <string>
#include <vector>

#include "boardapi/BoardEntry.h"

namespace zaz::server {

/// Text made safe for HTML element content and attribute values.
std::string HtmlEscape(const std::string& text);
std::string TopPage(const std::vector<boardapi::BoardEntry>& entries);

}  // namespace zaz::server
