#pragma once
// Where the boards live. One interface, two stores: SQLite for one host,
// Redis for many stateless server instances. Every operation is safe to call
// from many threads at once; a store that cannot answer throws StoreError.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "boardapi/BoardEntry.h"

namespace zaz::server {

using boardapi::BoardEntry;

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// The write was made but may not outlive a failover (no replica took it in
/// time): the caller answers "send it again" and does not confirm it. Every
/// write a client retries keeps the board as one write would.
struct StoreNotYetSafe : StoreError {
  using StoreError::StoreError;
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;
  virtual std::string Kind() const = 0;

  /// A new player on the board, known from now on by its token's hash.
  virtual int64_t AddPlayer(const std::string& board, const std::string& name, const std::string& tokenHash) = 0;
  virtual std::optional<int64_t> FindPlayer(const std::string& board, const std::string& tokenHash) = 0;
  /// Keeps the higher of the stored and the new score (a tie keeps the
  /// earlier one, which ranks first) and the new name; returns the entry.
  /// The game's record goes with the score it proved: kept when the score
  /// is, and a score taken without one drops the record of the one it beat.
  virtual BoardEntry Submit(const std::string& board, int64_t player, const std::string& name, int64_t score,
                            const std::string& replay) = 0;
  /// The record of the player's best game on the board, when one is kept.
  virtual std::optional<std::string> Replay(const std::string& board, int64_t player) = 0;
  /// The player's entry; rank 0 and score 0 before its first upload.
  virtual std::optional<BoardEntry> Entry(const std::string& board, int64_t player) = 0;
  /// Best first; equal scores by who reached them first. An entry whose
  /// record is kept names it (`replay`, the player's number).
  virtual std::vector<BoardEntry> Top(const std::string& board, int limit) = 0;
  /// Claims the look of a name on the board: the first holder (the server's
  /// text naming a player and its name) of a skeleton keeps it. Returns the
  /// holder (the given one once claimed), so a look-alike can be refused.
  virtual std::string ClaimName(const std::string& board, const std::string& holder, const std::string& skeleton) = 0;
  /// Writes a mark under the board's keys: empty when the store took it,
  /// otherwise why not (a full disk, a read-only replica, nobody there).
  virtual std::string ProbeWrite(const std::string& board) = 0;
};

/// "sqlite:PATH" or "redis://HOST:PORT"; throws StoreError when it cannot open.
std::unique_ptr<BoardStore> OpenStore(const std::string& address);

}  // namespace zaz::server
