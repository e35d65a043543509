/*
 * Talks to the board server: signs the player up, fetches entries and uploads scores or game
 * records. Each public call wraps its work in an exchange given to OnlineSession::Run, which
 * starts it once the exchanges before it have ended. Inside, the exchange sends its requests,
 * checks the JSON that comes back and passes the result to the main thread through Answer. The
 * exchanges share the session's cached token, which belongs to one board address at a time. An
 * exchange must call `done` once on whichever path it ends, or those waiting behind it never
 * start.
 */
#include "services/OnlineBoard.h"

#include "boardapi/Base64.h"

#include <nlohmann/json.hpp>

#include "boardapi/BoardEntry.h"
#include "boardapi/BoardRules.h"
#include "services/TokenFile.h"

namespace zaz::services {

using nlohmann::json;

namespace {

LeaderboardEntry FromBoard(const boardapi::BoardEntry& e) {
  return {e.name, static_cast<int>(e.score), static_cast<int>(e.rank)};
}

// With exceptions turned off, a malformed body gives a discarded value, for which is_object() is
// false. Callers must test that before they look up a key.
json Parse(const std::string& body) { return json::parse(body, nullptr, false); }

void DeliverError(OnlineSession& s, ObjectHandle requester, const ErrorCallback& onError, const std::string& why) {
  if (onError) s.Answer(requester, [onError, why] { onError(why); });
}

// One upload (a score or a game's record) under the player's token: a
// missing or refused token means one new sign-up, then one more try, and
// only an answer that shows the stored entry confirms it.
struct Upload {
  // `boardUrl` selects the token and the place to sign up, `url` is where the body is posted, and
  // `name` serves the sign-up; the body already holds its own copy.
  std::string boardUrl, name, url, body;
  ObjectHandle requester;
  std::function<void()> onDone;
  ErrorCallback onError;
};

// Posts under the board's token, signing up first if there is none. `attempt` is 0 for the first
// post and 1 for the retry, so a second 401 falls through to the error below and one upload is
// posted twice at most. The shared Upload stays alive in the callbacks until the last answer has
// been handled.
void PostUpload(OnlineSession* s, std::shared_ptr<const Upload> u, int attempt, const OnlineSession::Done& done) {
  auto post = [s, u, attempt, done] {
    // The token is looked up when the post runs, not when the lambda is made, so it finds the one
    // Register has just stored. Dereferencing it relies on that: `post` is called only after Token
    // gave a value or Register reported success.
    s->Request({"POST", u->url, u->body, *s->Token(u->boardUrl)}, [s, u, attempt, done](const HttpResponse& r) {
      if (r.status == 401 && attempt == 0) {
        s->Forget();
        return PostUpload(s, u, attempt + 1, done);
      }
      if (r.status != 200) {
        DeliverError(*s, u->requester, u->onError, s->Problem("envoi refuse par", u->url, r));
        return done();
      }
      json answer = Parse(r.body);
      // A 200 alone does not confirm the upload: the answer must hold an entry that can be read.
      if (!answer.is_object() || !answer.contains("entry") || !boardapi::EntryFromJson(answer["entry"])) {
        DeliverError(*s, u->requester, u->onError, s->Problem("envoi sans confirmation de", u->url, r));
        return done();
      }
      if (u->onDone) s->Answer(u->requester, u->onDone);
      done();
    });
  };
  if (s->Token(u->boardUrl)) return post();
  s->Register(u->boardUrl, u->name, [s, u, post, done](bool ok, const std::string& why) {
    if (ok) return post();
    // Register has already logged this reason through Problem, so it is only passed on.
    DeliverError(*s, u->requester, u->onError, why);
    done();
  });
}

}  // namespace

// `c` has been moved from by the time the transport is made, so the timeouts are read from the
// member `config`, which is declared, and so initialized, before transport_.
OnlineSession::OnlineSession(MainThreadQueue& q, Log& l, OnlineConfig c)
    : queue(q), log(l), config(std::move(c)), transport_(MakeHttpTransport(config.timeouts)) {}

// The queue is touched inside the posted job, not by the caller. On the desktop that puts
// waiting_, busy_ and the token cache on the worker's side, which is why they have no lock.
void OnlineSession::Run(std::function<void(Done)> exchange) {
  transport_->Post([this, exchange = std::move(exchange)]() mutable {
    waiting_.push_back(std::move(exchange));
    Next();
  });
}

// An exchange that ends at once (the desktop's always do) lets the loop
// start the next one; one that ends in a later answer starts it from there.
void OnlineSession::Next() {
  // Reached when an exchange calls `done` before it returns. With A and B waiting, A's `done`
  // clears busy_ and this nested call returns; the loop below then sees busy_ false and takes B.
  // Without the guard, each exchange would start the next one deeper in the stack.
  if (stepping_) return;
  stepping_ = true;
  while (!busy_ && !waiting_.empty()) {
    auto exchange = std::move(waiting_.front());
    waiting_.pop_front();
    // Set before the call: an exchange that ends at once clears it from inside, and setting it
    // afterwards would block the queue for good.
    busy_ = true;
    exchange([this] {
      busy_ = false;
      Next();
    });
  }
  stepping_ = false;
}

// Status 0 stands for a request that got no HTTP answer, and then r.error gives the cause. The
// text is logged here, so callers that pass it to DeliverError need not log it, and it is logged
// even when the game gave no error callback.
std::string OnlineSession::Problem(const std::string& what, const std::string& url, const HttpResponse& r) {
  std::string why = "classement en ligne : " + what + " " + url + " : ";
  if (r.status == 0)
    why += "pas de reponse (" + r.error + ")";
  else
    why += "reponse " + std::to_string(r.status);
  log.Write(why);
  return why;
}

std::optional<std::string> OnlineSession::Token(const std::string& boardUrl) {
  if (cached_ && cached_->boardUrl == boardUrl) return cached_->token;
  std::string problem;
  std::optional<std::string> token;
  if (!config.tokenPath.empty()) token = ReadToken(config.tokenPath, boardUrl, problem);
  if (!problem.empty()) log.Write(problem);
  // The absence of a token is cached too, so a missing one does not mean reading the file at each
  // request. There is one slot: asking for another board's token replaces it.
  cached_ = Cached{boardUrl, token};
  return token;
}

void OnlineSession::Register(const std::string& boardUrl, const std::string& name,
                             std::function<void(bool ok, const std::string& why)> then) {
  const std::string url = boardUrl + "/players";
  Request({"POST", url, json{{"name", name}}.dump(), {}}, [this, boardUrl, url, then](const HttpResponse& r) {
    json answer = Parse(r.body);
    // The iterator may be dereferenced only after the comparison with end() below, so the order of
    // these tests matters. A token that is not hex of the expected length is refused before it can
    // be cached or written.
    const auto token = answer.is_object() ? answer.find("token") : answer.end();
    if (r.status != 201 || !answer.is_object() || token == answer.end() || !token->is_string() ||
        !boardapi::IsHexKey(token->get<std::string>(), boardapi::kTokenLength))
      return then(false, Problem("inscription refusee par", url, r));
    cached_ = Cached{boardUrl, token->get<std::string>()};
    std::string problem;
    // Failing to write the file is logged but does not fail the sign-up: the token is in memory
    // and serves for this run.
    if (!config.tokenPath.empty() && !WriteToken(config.tokenPath, {boardUrl, *cached_->token}, problem))
      log.Write(problem);
    then(true, {});
  });
}

// A token already held counts as success without asking the server. Otherwise the player is
// registered on the configured board, and a name with no accepted form ends in Failure with a log
// line. The local `answer` also calls `done`, so each path must go through it exactly once.
void OnlineSignIn::Authenticate(ObjectHandle requester, std::function<void(SignInStatus)> onResult) {
  OnlineSession* s = session_.get();  // the session outlives its transport's answers
  s->Run([s, requester, onResult](const OnlineSession::Done& done) {
    auto answer = [s, requester, onResult, done](bool ok) {
      s->Answer(requester, [onResult, ok] { onResult(ok ? SignInStatus::Success : SignInStatus::Failure); });
      done();
    };
    const std::string boardUrl = s->BoardUrl(s->config.boardKey);
    if (s->Token(boardUrl)) return answer(true);
    // The board takes the name's fair form; the game keeps the name as given.
    const std::string name = boardapi::CleanName(s->config.displayName);
    if (!name.empty()) return s->Register(boardUrl, name, [answer](bool ok, const std::string&) { answer(ok); });
    if (s->config.displayName.empty())
      s->log.Write("classement en ligne : pas de nom de compte pour s'inscrire");
    else
      s->log.Write("classement en ligne : le nom " + s->config.displayName +
                   " n'a pas de forme admise au classement, pas d'inscription");
    answer(false);
  });
}

void OnlineBoard::GetPersonalEntry(const Leaderboard& board, ObjectHandle requester,
                                   std::function<void(const LeaderboardEntry&)> onEntry, ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its transport's answers
  // Copied because the exchange may run after this call has returned, when `board` may no longer
  // exist.
  const std::string key = board.publicKey;
  s->Run([s, key, requester, onEntry, onError](const OnlineSession::Done& done) {
    const std::string boardUrl = s->BoardUrl(key);
    auto token = s->Token(boardUrl);
    // Without a token there is no player to ask about, so the game gets a default entry and no
    // request is sent.
    if (!token) {
      s->Answer(requester, [onEntry] { onEntry(LeaderboardEntry{}); });
      return done();
    }
    const std::string url = boardUrl + "/me";
    s->Request({"GET", url, {}, *token}, [s, url, requester, onEntry, onError, done](const HttpResponse& r) {
      json answer = Parse(r.body);
      LeaderboardEntry entry;
      // A 401 is not reported as an error: `entry` keeps its default value and is delivered below.
      // A null "entry" in a 200 answer ends the same way, while a missing one is an error.
      if (r.status == 401) {
        // The server no longer knows us: the next upload signs us up again.
        s->log.Write("classement en ligne : jeton refusé, nouvelle inscription au prochain envoi");
        s->Forget();
      } else if (r.status != 200 || !answer.is_object() || !answer.contains("entry")) {
        DeliverError(*s, requester, onError, s->Problem("entree du joueur refusee par", url, r));
        return done();
      } else if (!answer["entry"].is_null()) {
        auto e = boardapi::EntryFromJson(answer["entry"]);
        if (!e) {
          DeliverError(*s, requester, onError, s->Problem("entree illisible de", url, r));
          return done();
        }
        entry = FromBoard(*e);
      }
      s->Answer(requester, [onEntry, entry] { onEntry(entry); });
      done();
    });
  });
}

void OnlineBoard::UploadEntry(const Leaderboard& board, const std::string& userName, int score, ObjectHandle requester,
                              std::function<void()> onDone, ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its transport's answers
  const std::string key = board.publicKey;
  s->Run([s, key, userName, score, requester, onDone, onError](const OnlineSession::Done& done) {
    // Checked before the token is looked up, so a refused name or score causes neither a sign-up
    // nor a request. What is sent is the form ValidName returns, not the raw `userName`.
    const auto name = boardapi::ValidName(userName);
    if (!name || !boardapi::ValidScore(score)) {
      s->log.Write("classement en ligne : nom ou score refusé avant l'envoi");
      DeliverError(*s, requester, onError, "classement en ligne : nom ou score refuse");
      return done();
    }
    const std::string boardUrl = s->BoardUrl(key);
    PostUpload(s,
               std::make_shared<const Upload>(Upload{boardUrl, *name, boardUrl + "/scores",
                                                     json{{"name", *name}, {"score", score}}.dump(), requester, onDone,
                                                     onError}),
               0, done);
  });
}

// The record instead of the number: the board plays it again.
void OnlineBoard::UploadReplay(const Leaderboard& board, const std::string& userName, int score,
                               const std::string& record, ObjectHandle requester, std::function<void()> onDone,
                               ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its transport's answers
  const std::string key = board.publicKey;
  // The record is encoded here, on the caller's side, since JSON strings cannot carry arbitrary
  // bytes. `score` is checked below like any other, but the body holds just the name and the
  // replay.
  s->Run([s, key, userName, score, replay = boardapi::ToBase64(record), requester, onDone,
          onError](const OnlineSession::Done& done) {
    const auto name = boardapi::ValidName(userName);
    if (!name || !boardapi::ValidScore(score)) {
      s->log.Write("classement en ligne : nom ou score refuse avant l'envoi");
      DeliverError(*s, requester, onError, "classement en ligne : nom ou score refuse");
      return done();
    }
    const std::string boardUrl = s->BoardUrl(key);
    PostUpload(s,
               std::make_shared<const Upload>(Upload{boardUrl, *name, boardUrl + "/replays",
                                                     json{{"name", *name}, {"replay", replay}}.dump(), requester,
                                                     onDone, onError}),
               0, done);
  });
}

// The one request here that needs no token. The ranks are those the server sends, and an empty
// array is a valid answer that gives an empty list.
void OnlineBoard::GetEntries(const Leaderboard& board, ObjectHandle requester,
                             std::function<void(const std::vector<LeaderboardEntry>&)> onEntries,
                             ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its transport's answers
  const std::string key = board.publicKey;
  s->Run([s, key, requester, onEntries, onError](const OnlineSession::Done& done) {
    const std::string url = s->BoardUrl(key) + "/top?limit=" + std::to_string(boardapi::kTopLimit);
    s->Request({"GET", url, {}, {}}, [s, url, requester, onEntries, onError, done](const HttpResponse& r) {
      json answer = Parse(r.body);
      if (r.status != 200 || !answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array()) {
        DeliverError(*s, requester, onError, s->Problem("liste refusee par", url, r));
        return done();
      }
      std::vector<LeaderboardEntry> list;
      for (const json& j : answer["entries"]) {
        auto e = boardapi::EntryFromJson(j);
        // One unreadable entry fails the whole list, so the game never gets a ranking with a gap
        // in it.
        if (!e) {
          DeliverError(*s, requester, onError, s->Problem("liste illisible de", url, r));
          return done();
        }
        list.push_back(FromBoard(*e));
        // The limit in the address is only a request; this keeps the list within kTopLimit even if
        // the server sends more. Entries past it are not read, so a bad one there does no harm.
        if (list.size() == static_cast<size_t>(boardapi::kTopLimit)) break;
      }
      s->Answer(requester, [onEntries, list] { onEntries(list); });
      done();
    });
  });
}

}  // namespace zaz::services
