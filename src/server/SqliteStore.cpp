/*
 * Keeps boards, players, claimed names and replays in one SQLite file. Each public method takes a
 * Lease, which borrows a pooled Connection or opens a new one, then binds and steps statements
 * prepared on it, and the Lease's destructor resets them and gives the connection back. Methods
 * that write lock writeMutex_ before taking the Lease, so the connection goes back before the next
 * writer starts; mutex_ guards only the pool. SQLite errors surface as StoreError, which
 * ProbeWrite alone turns into text.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

namespace zaz::server {

namespace {

// Runs again for each new connection, hence IF NOT EXISTS and OR IGNORE: a later connection must
// not reset the arrival counter. A player's score and reached stay NULL until the first submitted
// score, and the ranking queries skip such players.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY,
  board TEXT NOT NULL,
  name TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  score INTEGER,
  reached INTEGER
);
CREATE INDEX IF NOT EXISTS players_by_rank ON players(board, score DESC, reached ASC);
CREATE TABLE IF NOT EXISTS arrivals(id INTEGER PRIMARY KEY CHECK (id = 1), next INTEGER NOT NULL);
INSERT OR IGNORE INTO arrivals(id, next) VALUES (1, 0);
CREATE TABLE IF NOT EXISTS skeletons(board TEXT NOT NULL, skeleton TEXT NOT NULL, name TEXT NOT NULL,
  PRIMARY KEY(board, skeleton));
CREATE TABLE IF NOT EXISTS health(board TEXT PRIMARY KEY, probes INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS replays(player INTEGER PRIMARY KEY, record BLOB NOT NULL);
)sql";

// Every statement the store runs; one prepared copy per connection.
enum Statement {
  kInsertPlayer,
  kFindPlayer,
  kPlayerScore,
  kNextArrival,
  kSetScore,
  kRename,
  kRankOf,
  kTop,
  kBegin,
  kCommit,
  kRollback,
  kProbe,
  kClaimSkeleton,
  kSkeletonName,
  kKeepReplay,
  kDropReplay,
  kReplay,
  kStatementCount
};
// Indexed by Statement, so the order here must match the enum exactly; a new statement goes at the
// same position in both.
const char* kStatements[kStatementCount] = {
    "INSERT INTO players(board, name, token_hash) VALUES (?1, ?2, ?3)",
    "SELECT id FROM players WHERE board = ?1 AND token_hash = ?2",
    "SELECT name, score, reached FROM players WHERE board = ?1 AND id = ?2",
    "UPDATE arrivals SET next = next + 1 WHERE id = 1 RETURNING next",
    "UPDATE players SET score = ?2, reached = ?3, name = ?4 WHERE id = ?1",
    "UPDATE players SET name = ?2 WHERE id = ?1",
    "SELECT 1 + COUNT(*) FROM players WHERE board = ?1 AND score IS NOT NULL AND "
    "(score > ?2 OR (score = ?2 AND reached < ?3))",
    "SELECT name, score, id, EXISTS(SELECT 1 FROM replays WHERE replays.player = players.id) FROM players "
    "WHERE board = ?1 AND score IS NOT NULL ORDER BY score DESC, reached ASC LIMIT ?2",
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "INSERT INTO health(board, probes) VALUES (?1, 1) ON CONFLICT(board) DO UPDATE SET probes = probes + 1",
    "INSERT OR IGNORE INTO skeletons(board, skeleton, name) VALUES (?1, ?2, ?3)",
    "SELECT name FROM skeletons WHERE board = ?1 AND skeleton = ?2",
    "INSERT OR REPLACE INTO replays(player, record) VALUES (?1, ?2)",
    "DELETE FROM replays WHERE player = ?1",
    "SELECT replays.record FROM replays JOIN players ON players.id = replays.player "
    "WHERE players.board = ?1 AND replays.player = ?2",
};

}  // namespace

struct SqliteStore::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* statements[kStatementCount] = {};
  // Statements are finalized first, because sqlite3_close refuses a connection that still has
  // some. After a failed Open the unprepared entries are null, which sqlite3_finalize ignores.
  ~Connection() {
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  [[noreturn]] void Fail(const char* what) const {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
  }
  // A statement reset and ready for binding.
  sqlite3_stmt* Use(Statement s) {
    // There is one copy of each statement, so using it again discards the rows of its earlier use.
    // The reset must come before binding, since SQLite rejects binds on a statement that is
    // mid-way.
    sqlite3_stmt* st = statements[s];
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return st;
  }
  void Bind(sqlite3_stmt* st, int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string need not outlive this call.
    if (sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK) Fail("bind");
  }
  void BindBytes(sqlite3_stmt* st, int i, const std::string& v) {
    if (sqlite3_bind_blob(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) != SQLITE_OK) Fail("bind");
  }
  void Bind(sqlite3_stmt* st, int i, int64_t v) {
    if (sqlite3_bind_int64(st, i, v) != SQLITE_OK) Fail("bind");
  }
  // True means a row is ready to read, false that the statement has finished. Any other result
  // throws, including a broken constraint or a lock still busy after the timeout.
  bool Row(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail("step");
  }
  // Read statements left mid-way would hold their snapshot open.
  void ResetAll() {
    for (sqlite3_stmt* s : statements) sqlite3_reset(s);
  }
  void Run(Statement s) {
    sqlite3_stmt* st = Use(s);
    while (Row(st)) {
    }
  }
};

// A connection taken from the pool for one operation, given back after.
class SqliteStore::Lease {
 public:
  explicit Lease(SqliteStore& store) : store_(store) {
    {
      std::lock_guard lock(store_.mutex_);
      if (!store_.idle_.empty()) {
        conn_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
      }
    }
    // Opened outside the lock, so other threads can use the pool while the file and schema are set
    // up. The pool thus grows to the largest number of operations that ran at once.
    if (!conn_) conn_ = store_.Open();
  }
  ~Lease() {
    // Runs after exceptions too, so a connection enters the pool with no statement mid-way.
    conn_->ResetAll();
    std::lock_guard lock(store_.mutex_);
    store_.idle_.push_back(std::move(conn_));
  }
  Connection* operator->() { return conn_.get(); }

 private:
  SqliteStore& store_;
  std::unique_ptr<Connection> conn_;
};

SqliteStore::SqliteStore(std::string path) : path_(std::move(path)) {
  Lease first(*this);  // opens the file and makes the tables now, so a bad path fails at start-up
}

// Defined here because destroying the pooled connections needs the complete Connection type, which
// the header only declares.
SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore::Connection> SqliteStore::Open() {
  auto c = std::make_unique<Connection>();
  // NOMUTEX turns off SQLite's own locking of the connection, so it must not be used by two
  // threads at once; the Lease ensures that.
  if (sqlite3_open_v2(path_.c_str(), &c->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    c->Fail("open");
  // Waits up to 5 seconds for a lock held by another process, which writeMutex_ cannot see.
  sqlite3_busy_timeout(c->db, 5000);
  char* error = nullptr;
  const std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
  if (sqlite3_exec(c->db, setup.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string why = error ? error : "schema";
    sqlite3_free(error);
    throw StoreError("schema: " + why);
  }
  // Must follow the schema, since preparing a statement fails when its tables do not exist.
  for (int i = 0; i < kStatementCount; ++i)
    if (sqlite3_prepare_v3(c->db, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &c->statements[i], nullptr) !=
        SQLITE_OK)
      c->Fail("prepare");
  return c;
}

int64_t SqliteStore::AddPlayer(const std::string& board, const std::string& name, const std::string& tokenHash) {
  std::lock_guard writing(writeMutex_);
  Lease c(*this);
  sqlite3_stmt* st = c->Use(kInsertPlayer);
  c->Bind(st, 1, board);
  c->Bind(st, 2, name);
  c->Bind(st, 3, tokenHash);
  // A token hash already in the table, on whichever board, breaks the UNIQUE rule and throws here.
  c->Row(st);
  // The row id belongs to this connection, so it must be read while the lease is held.
  return sqlite3_last_insert_rowid(c->db);
}

std::optional<int64_t> SqliteStore::FindPlayer(const std::string& board, const std::string& tokenHash) {
  Lease c(*this);
  sqlite3_stmt* st = c->Use(kFindPlayer);
  c->Bind(st, 1, board);
  c->Bind(st, 2, tokenHash);
  if (!c->Row(st)) return std::nullopt;
  return sqlite3_column_int64(st, 0);
}

namespace {
std::string ColumnText(sqlite3_stmt* st, int i) {
  const auto* t = sqlite3_column_text(st, i);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, i))) : "";
}
}  // namespace

BoardEntry SqliteStore::Submit(const std::string& board, int64_t player, const std::string& name, int64_t score,
                               const std::string& replay) {
  std::lock_guard writing(writeMutex_);
  Lease c(*this);
  // BEGIN IMMEDIATE takes the write lock before the score is read, so no other process can change
  // it between the read and the update. It stays outside the try because a failed BEGIN leaves
  // nothing to roll back.
  c->Run(kBegin);
  try {
    sqlite3_stmt* st = c->Use(kPlayerScore);
    c->Bind(st, 1, board);
    c->Bind(st, 2, player);
    // Also the check that the player belongs to this board: the updates below go by id alone.
    if (!c->Row(st)) throw StoreError("no such player");
    const bool hadScore = sqlite3_column_type(st, 1) != SQLITE_NULL;
    int64_t kept = sqlite3_column_int64(st, 1);
    int64_t reached = sqlite3_column_int64(st, 2);
    // Only a strictly higher score counts. With 900 kept, another 900 just renames the player and
    // keeps the earlier arrival. A NULL score reads as 0, so hadScore is what lets a first score
    // of 0 in.
    if (!hadScore || score > kept) {
      sqlite3_stmt* next = c->Use(kNextArrival);
      if (!c->Row(next)) throw StoreError("no arrival counter");
      reached = sqlite3_column_int64(next, 0);
      c->Row(next);  // finishes the RETURNING statement before the next write
      kept = score;
      st = c->Use(kSetScore);
      c->Bind(st, 1, player);
      c->Bind(st, 2, kept);
      c->Bind(st, 3, reached);
      c->Bind(st, 4, name);
      c->Row(st);
      // The record of the score it replaces goes with it.
      if (replay.empty()) {
        st = c->Use(kDropReplay);
        c->Bind(st, 1, player);
      } else {
        st = c->Use(kKeepReplay);
        c->Bind(st, 1, player);
        c->BindBytes(st, 2, replay);
      }
    } else {
      st = c->Use(kRename);
      c->Bind(st, 1, player);
      c->Bind(st, 2, name);
    }
    // Runs whichever statement was bound last: the replay's removal, its storing, or the rename.
    c->Row(st);
    // Inside the transaction, so the rank counts the new score. For a score of 50 reached at 3,
    // against 70 at 1, 50 at 2 and 50 at 5, two rows are ahead and the rank is 3.
    st = c->Use(kRankOf);
    c->Bind(st, 1, board);
    c->Bind(st, 2, kept);
    c->Bind(st, 3, reached);
    c->Row(st);
    const int64_t rank = sqlite3_column_int64(st, 0);
    c->ResetAll();
    c->Run(kCommit);
    return {name, kept, rank};
  } catch (...) {
    c->ResetAll();
    sqlite3_stmt* rollback = c->Use(kRollback);
    // Stepped directly rather than through Row: SQLite may already have rolled back by itself, and
    // a throw here would replace the original error.
    sqlite3_step(rollback);
    throw;
  }
}

std::optional<BoardEntry> SqliteStore::Entry(const std::string& board, int64_t player) {
  Lease c(*this);
  sqlite3_stmt* st = c->Use(kPlayerScore);
  c->Bind(st, 1, board);
  c->Bind(st, 2, player);
  if (!c->Row(st)) return std::nullopt;
  BoardEntry e{ColumnText(st, 0), 0, 0};
  // A player without a score is still returned, with score 0 and rank 0.
  if (sqlite3_column_type(st, 1) == SQLITE_NULL) return e;
  e.score = sqlite3_column_int64(st, 1);
  const int64_t reached = sqlite3_column_int64(st, 2);
  // The first query is still mid-way and holds its snapshot, so the rank is counted on the same
  // state the score came from.
  st = c->Use(kRankOf);
  c->Bind(st, 1, board);
  c->Bind(st, 2, e.score);
  c->Bind(st, 3, reached);
  c->Row(st);
  e.rank = sqlite3_column_int64(st, 0);
  return e;
}

std::vector<BoardEntry> SqliteStore::Top(const std::string& board, int limit) {
  Lease c(*this);
  sqlite3_stmt* st = c->Use(kTop);
  c->Bind(st, 1, board);
  c->Bind(st, 2, static_cast<int64_t>(limit));
  std::vector<BoardEntry> out;
  while (c->Row(st)) {
    // Rank is the position in the sorted rows: the first gets 0 + 1. The last value is the player
    // id when a replay is kept, otherwise 0.
    out.push_back({ColumnText(st, 0), sqlite3_column_int64(st, 1), static_cast<int64_t>(out.size()) + 1,
                   sqlite3_column_int64(st, 3) ? sqlite3_column_int64(st, 2) : 0});
  }
  return out;
}

std::optional<std::string> SqliteStore::Replay(const std::string& board, int64_t player) {
  Lease c(*this);
  sqlite3_stmt* st = c->Use(kReplay);
  c->Bind(st, 1, board);
  c->Bind(st, 2, player);
  if (!c->Row(st)) return std::nullopt;
  // SQLite gives a null pointer for an empty blob, which becomes an empty string, distinct from
  // nullopt for no replay.
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 0));
  return std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
}

std::string SqliteStore::ClaimName(const std::string& board, const std::string& holder, const std::string& skeleton) {
  std::lock_guard writing(writeMutex_);
  Lease c(*this);
  sqlite3_stmt* st = c->Use(kClaimSkeleton);
  c->Bind(st, 1, board);
  c->Bind(st, 2, skeleton);
  c->Bind(st, 3, holder);
  // The first claim stays: if A holds a skeleton and B claims it, the insert is ignored and the
  // read below returns A. A caller learns whether it holds the skeleton by comparing the result
  // with its own name.
  c->Row(st);
  st = c->Use(kSkeletonName);
  c->Bind(st, 1, board);
  c->Bind(st, 2, skeleton);
  if (!c->Row(st)) throw StoreError("skeleton not kept");
  return ColumnText(st, 0);
}

// Makes a real write by raising the board's probe count. An empty result means it worked;
// otherwise the result is the error text.
std::string SqliteStore::ProbeWrite(const std::string& board) {
  try {
    std::lock_guard writing(writeMutex_);
    Lease c(*this);
    sqlite3_stmt* st = c->Use(kProbe);
    c->Bind(st, 1, board);
    c->Row(st);
    return {};
  } catch (const StoreError& e) {
    return e.what();
  }
}

}  // namespace zaz::server
