/*
 * Keeps one machine's scores in SQLite and answers the leaderboard and sign-in calls from it. A
 * board request first passes Ready, which opens the database if no handle is held, then runs its
 * SQL at once through Statement and hands the result to the main-thread queue. The requests share
 * db_, where null means closed. A database error goes through Broken, which closes a board kept in
 * a file, while a refused name or score goes through Fail and leaves the database open.
 */
#include "services/LocalBoard.h"

#include <sqlite3.h>

#include "boardapi/BoardRules.h"
#include "services/FilesWritten.h"

namespace zaz::services {

namespace {

// Run at each opening, hence the IF NOT EXISTS. The key (board, name) gives a player one row per
// board, and the upload's ON CONFLICT relies on it. `reached` is an arrival number, not a time:
// the lower one wins a tie. `own` remembers the last name uploaded on a board, which is how the
// personal entry is found.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS entries(
  board TEXT NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  PRIMARY KEY (board, name)
);
CREATE INDEX IF NOT EXISTS entries_by_rank ON entries(board, score DESC, reached ASC);
CREATE TABLE IF NOT EXISTS own(board TEXT PRIMARY KEY, name TEXT NOT NULL);
)sql";

// A prepared statement that finalizes itself.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &st_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(st_); }
  Statement& Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary may be bound. Parameters count
    // from 1, the columns read by Int and Text from 0. After one failure the later binds and steps
    // do nothing, so a caller can chain them and check ok() once at the end.
    ok_ = ok_ && sqlite3_bind_text(st_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    ok_ = ok_ && sqlite3_bind_int64(st_, i, v) == SQLITE_OK;
    return *this;
  }
  /// True on a row; false at the end or on an error (see ok()).
  bool Step() {
    if (!ok_) return false;
    const int rc = sqlite3_step(st_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) ok_ = false;
    return rc == SQLITE_ROW;
  }
  int64_t Int(int i) const { return sqlite3_column_int64(st_, i); }
  std::string Text(int i) const {
    const auto* t = sqlite3_column_text(st_, i);
    // A NULL column reads as an empty string; otherwise the length comes from SQLite, so a zero
    // byte inside the text does not cut it short.
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st_, i))) : "";
  }
  bool ok() const { return ok_; }

 private:
  sqlite3_stmt* st_ = nullptr;
  bool ok_ = false;
};

std::string Why(sqlite3* db) { return db ? sqlite3_errmsg(db) : "pas de base"; }

}  // namespace

void LocalSignIn::Authenticate(ObjectHandle requester, std::function<void(SignInStatus)> onResult) {
  Deliver(queue_, requester, [onResult] { onResult(SignInStatus::Success); });
}

// Opens nothing: the database waits for the first request that calls Ready.
LocalBoard::LocalBoard(MainThreadQueue& queue, Log& log, const std::string& path)
    : queue_(queue), log_(log), path_(path) {
  if (path.empty()) log_.Write("classement local en mémoire (pas de dossier de fichiers)");
}

LocalBoard::~LocalBoard() { Close(); }

void LocalBoard::Close() {
  // Statements still alive (those of a failed request, finalized as it
  // returns) keep the handle until the last of them goes.
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void LocalBoard::Fail(ObjectHandle requester, const ErrorCallback& onError, const std::string& why) {
  log_.Write(why);
  if (onError) Deliver(queue_, requester, [onError, why] { onError(why); });
}

void LocalBoard::Broken(ObjectHandle requester, const ErrorCallback& onError, const std::string& why) {
  // `why` was already built from the handle's message by the caller, so closing here does not lose
  // it.
  if (!path_.empty()) Close();  // a board in memory would lose its rows
  Fail(requester, onError, why);
}

bool LocalBoard::Ready(ObjectHandle requester, const ErrorCallback& onError) {
  if (db_) return true;
  const std::string file = path_.empty() ? ":memory:" : path_;
  // SQLite usually hands back a handle even when opening fails, so the failure path reads its
  // message first, then closes it. Leaving db_ set would make the next Ready take a half-opened
  // board for a good one.
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string why = "classement local illisible : " + file + " (" + Why(db_) + ")";
    Close();
    Fail(requester, onError, why);
    return false;
  }
  // When another connection holds the lock, a statement retries for up to 1000 ms before it fails
  // as busy. The wait blocks the calling thread.
  sqlite3_busy_timeout(db_, 1000);
  return true;
}

// Finds the player's name in `own`, then counts the rows ahead to get the rank. With A at 500
// (reached 1), B at 500 (reached 2) and C at 300, B has one row ahead and ranks 2, C has two and
// ranks 3. With no name recorded for the board, the answer is a default entry, not an error.
void LocalBoard::GetPersonalEntry(const Leaderboard& board, ObjectHandle requester,
                                  std::function<void(const LeaderboardEntry&)> onEntry, ErrorCallback onError) {
  if (!Ready(requester, onError)) return;
  LeaderboardEntry e;
  Statement own(db_, "SELECT name FROM own WHERE board = ?1");
  own.Bind(1, board.publicKey);
  if (own.Step()) {
    e.userName = own.Text(0);
    Statement row(db_,
                  "SELECT e.score, 1 + (SELECT COUNT(*) FROM entries o WHERE o.board = e.board AND "
                  "(o.score > e.score OR (o.score = e.score AND o.reached < e.reached))) "
                  "FROM entries e WHERE e.board = ?1 AND e.name = ?2");
    row.Bind(1, board.publicKey).Bind(2, e.userName);
    if (row.Step()) {
      e.score = static_cast<int>(row.Int(0));
      e.rank = static_cast<int>(row.Int(1));
    }
    if (!row.ok()) return Broken(requester, onError, "classement local : " + Why(db_));
  }
  if (!own.ok()) return Broken(requester, onError, "classement local : " + Why(db_));
  Deliver(queue_, requester, [onEntry, e] { onEntry(e); });
}

void LocalBoard::UploadEntry(const Leaderboard& board, const std::string& userName, int score, ObjectHandle requester,
                             std::function<void()> onDone, ErrorCallback onError) {
  if (!Ready(requester, onError)) return;
  const auto name = boardapi::ValidName(userName);
  if (!name) return Fail(requester, onError, "classement local : nom refuse");
  if (!boardapi::ValidScore(score)) return Fail(requester, onError, "classement local : score refuse");
  // The arrival order breaks ties: the first to reach a score ranks first.
  Statement put(db_,
                "INSERT INTO entries(board, name, score, reached) VALUES (?1, ?2, ?3, "
                "(SELECT COALESCE(MAX(reached), 0) + 1 FROM entries)) "
                "ON CONFLICT(board, name) DO UPDATE SET score = excluded.score, reached = excluded.reached "
                "WHERE excluded.score > entries.score");
  // A stored score is replaced only by a higher one: with 500 stored, 400 or another 500 changes
  // nothing, keeps the old arrival number and still counts as done.
  put.Bind(1, board.publicKey).Bind(2, *name).Bind(3, score);
  put.Step();
  Statement own(db_,
                "INSERT INTO own(board, name) VALUES (?1, ?2) ON CONFLICT(board) DO UPDATE SET name = excluded.name");
  own.Bind(1, board.publicKey).Bind(2, *name);
  own.Step();
  if (!put.ok() || !own.ok()) return Broken(requester, onError, "classement local : " + Why(db_));
  FilesWritten();
  if (onDone) Deliver(queue_, requester, onDone);
}

void LocalBoard::GetEntries(const Leaderboard& board, ObjectHandle requester,
                            std::function<void(const std::vector<LeaderboardEntry>&)> onEntries,
                            ErrorCallback onError) {
  if (!Ready(requester, onError)) return;
  Statement top(db_, "SELECT name, score FROM entries WHERE board = ?1 ORDER BY score DESC, reached ASC LIMIT ?2");
  top.Bind(1, board.publicKey).Bind(2, static_cast<int64_t>(boardapi::kTopLimit));
  // The rank is the row's place in the sorted list: the list is still empty when the first row is
  // read, so it gets 0 + 1 = 1.
  std::vector<LeaderboardEntry> list;
  while (top.Step()) list.push_back({top.Text(0), static_cast<int>(top.Int(1)), static_cast<int>(list.size()) + 1});
  if (!top.ok()) return Broken(requester, onError, "classement local : " + Why(db_));
  Deliver(queue_, requester, [onEntries, list] { onEntries(list); });
}

}  // namespace zaz::services
