#pragma once
// The shop's script operations and dumped state, kept beside each other so
// the headless runner only forwards to them.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zaz {

class SKinManager;

/// Runs one `call SKinManager.Operation ARGS` line; false with `error` set
/// when the operation is unknown or its arguments are bad.
bool CallSkinOperation(SKinManager& shop, const std::string& target, const std::vector<std::string>& args,
                       std::string& error);

/// The shop's live state. The code field shows only its length.
nlohmann::json DumpSkins(const SKinManager& shop);

}  // namespace zaz
