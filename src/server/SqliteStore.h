#pragma once
// The board on one host: one SQLite file in WAL mode, so readers never wait
// for the writer. Each server thread takes a connection from a small pool;
// every statement is prepared once per connection and bound, never spliced.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/BoardStore.h"

struct sqlite3;

namespace zaz::server {

class SqliteStore : public BoardStore {
 public:
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;
  std::string Kind() const override { return "sqlite"; }

  int64_t AddPlayer(const std::string& board, const std::string& name, const std::string& tokenHash) override;
  std::optional<int64_t> FindPlayer(const std::string& board, const std::string& tokenHash) override;
  BoardEntry Submit(const std::string& board, int64_t player, const std::string& name, int64_t score,
                    const std::string& replay) override;
  std::optional<std::string> Replay(const std::string& board, int64_t player) override;
  std::optional<BoardEntry> Entry(const std::string& board, int64_t player) override;
  std::vector<BoardEntry> Top(const std::string& board, int limit) override;
  std::string ClaimName(const std::string& board, const std::string& holder, const std::string& skeleton) override;
  std::string ProbeWrite(const std::string& board) override;

  struct Connection;

 private:
  class Lease;
  std::unique_ptr<Connection> Open();

  std::string path_;
  // One writer at a time in this process: SQLite's own busy wait sleeps in
  // steps of milliseconds, which a queue on a mutex does not.
  std::mutex writeMutex_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace zaz::server
