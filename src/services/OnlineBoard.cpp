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

json Parse(const std::string& body) { return json::parse(body, nullptr, false); }

void DeliverError(OnlineSession& s, ObjectHandle requester, const ErrorCallback& onError, const std::string& why) {
  if (onError) s.Answer(requester, [onError, why] { onError(why); });
}

// One upload (a score or a game's record) under the player's token: a
// missing or refused token means one new sign-up, then one more try, and
// only an answer that shows the stored entry confirms it.
void PostUpload(OnlineSession& s, const std::string& boardUrl, const std::string& name, const std::string& path,
                const std::string& body, ObjectHandle requester, const std::function<void()>& onDone,
                const ErrorCallback& onError) {
  const std::string url = boardUrl + path;
  HttpResponse r;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::string why;
    if (!s.Token(boardUrl) && !s.Register(boardUrl, name, why)) return DeliverError(s, requester, onError, why);
    r = s.Request("POST", url, body, *s.Token(boardUrl));
    if (r.status != 401) break;
    s.Forget();
  }
  if (r.status != 200) return DeliverError(s, requester, onError, s.Problem("envoi refuse par", url, r));
  json answer = Parse(r.body);
  if (!answer.is_object() || !answer.contains("entry") || !boardapi::EntryFromJson(answer["entry"]))
    return DeliverError(s, requester, onError, s.Problem("envoi sans confirmation de", url, r));
  if (onDone) s.Answer(requester, onDone);
}

}  // namespace

OnlineSession::OnlineSession(MainThreadQueue& q, Log& l, OnlineConfig c)
    : queue(q), log(l), config(std::move(c)), worker_(config.timeouts) {}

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
  cached_ = Cached{boardUrl, token};
  return token;
}

bool OnlineSession::Register(const std::string& boardUrl, const std::string& name, std::string& why) {
  const std::string url = boardUrl + "/players";
  HttpResponse r = Request("POST", url, json{{"name", name}}.dump());
  json answer = Parse(r.body);
  const auto token = answer.is_object() ? answer.find("token") : answer.end();
  if (r.status != 201 || !answer.is_object() || token == answer.end() || !token->is_string() ||
      !boardapi::IsHexKey(token->get<std::string>(), boardapi::kTokenLength)) {
    why = Problem("inscription refusee par", url, r);
    return false;
  }
  cached_ = Cached{boardUrl, token->get<std::string>()};
  std::string problem;
  if (!config.tokenPath.empty() && !WriteToken(config.tokenPath, {boardUrl, *cached_->token}, problem))
    log.Write(problem);
  return true;
}

void OnlineSignIn::Authenticate(ObjectHandle requester, std::function<void(SignInStatus)> onResult) {
  OnlineSession* s = session_.get();  // the session outlives its worker's jobs
  s->Post([s, requester, onResult] {
    const std::string boardUrl = s->BoardUrl(s->config.boardKey);
    bool ok = s->Token(boardUrl).has_value();
    // The board takes the name's fair form; the game keeps the name as given.
    const std::string name = boardapi::CleanName(s->config.displayName);
    if (!ok && !name.empty()) {
      std::string why;
      ok = s->Register(boardUrl, name, why);
    } else if (!ok && s->config.displayName.empty()) {
      s->log.Write("classement en ligne : pas de nom de compte pour s'inscrire");
    } else if (!ok) {
      s->log.Write("classement en ligne : le nom " + s->config.displayName +
                   " n'a pas de forme admise au classement, pas d'inscription");
    }
    s->Answer(requester, [onResult, ok] { onResult(ok ? SignInStatus::Success : SignInStatus::Failure); });
  });
}

void OnlineBoard::GetPersonalEntry(const Leaderboard& board, ObjectHandle requester,
                                   std::function<void(const LeaderboardEntry&)> onEntry, ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its worker's jobs
  const std::string key = board.publicKey;
  s->Post([s, key, requester, onEntry, onError] {
    const std::string boardUrl = s->BoardUrl(key);
    auto token = s->Token(boardUrl);
    LeaderboardEntry entry;
    if (token) {
      const std::string url = boardUrl + "/me";
      HttpResponse r = s->Request("GET", url, {}, *token);
      json answer = Parse(r.body);
      if (r.status == 401) {
        // The server no longer knows us: the next upload signs us up again.
        s->log.Write("classement en ligne : jeton refusé, nouvelle inscription au prochain envoi");
        s->Forget();
      } else if (r.status != 200 || !answer.is_object() || !answer.contains("entry")) {
        return DeliverError(*s, requester, onError, s->Problem("entree du joueur refusee par", url, r));
      } else if (!answer["entry"].is_null()) {
        auto e = boardapi::EntryFromJson(answer["entry"]);
        if (!e) return DeliverError(*s, requester, onError, s->Problem("entree illisible de", url, r));
        entry = FromBoard(*e);
      }
    }
    s->Answer(requester, [onEntry, entry] { onEntry(entry); });
  });
}

void OnlineBoard::UploadEntry(const Leaderboard& board, const std::string& userName, int score, ObjectHandle requester,
                              std::function<void()> onDone, ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its worker's jobs
  const std::string key = board.publicKey;
  s->Post([s, key, userName, score, requester, onDone, onError] {
    const auto name = boardapi::ValidName(userName);
    if (!name || !boardapi::ValidScore(score)) {
      s->log.Write("classement en ligne : nom ou score refusé avant l'envoi");
      return DeliverError(*s, requester, onError, "classement en ligne : nom ou score refuse");
    }
    PostUpload(*s, s->BoardUrl(key), *name, "/scores", json{{"name", *name}, {"score", score}}.dump(), requester,
               onDone, onError);
  });
}

// The record instead of the number: the board plays it again.
void OnlineBoard::UploadReplay(const Leaderboard& board, const std::string& userName, int score,
                               const std::string& record, ObjectHandle requester, std::function<void()> onDone,
                               ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its worker's jobs
  const std::string key = board.publicKey;
  s->Post([s, key, userName, score, replay = boardapi::ToBase64(record), requester, onDone, onError] {
    const auto name = boardapi::ValidName(userName);
    if (!name || !boardapi::ValidScore(score)) {
      s->log.Write("classement en ligne : nom ou score refuse avant l'envoi");
      return DeliverError(*s, requester, onError, "classement en ligne : nom ou score refuse");
    }
    PostUpload(*s, s->BoardUrl(key), *name, "/replays", json{{"name", *name}, {"replay", replay}}.dump(), requester,
               onDone, onError);
  });
}

void OnlineBoard::GetEntries(const Leaderboard& board, ObjectHandle requester,
                             std::function<void(const std::vector<LeaderboardEntry>&)> onEntries,
                             ErrorCallback onError) {
  OnlineSession* s = session_.get();  // the session outlives its worker's jobs
  const std::string key = board.publicKey;
  s->Post([s, key, requester, onEntries, onError] {
    const std::string url = s->BoardUrl(key) + "/top?limit=" + std::to_string(boardapi::kTopLimit);
    HttpResponse r = s->Request("GET", url);
    json answer = Parse(r.body);
    if (r.status != 200 || !answer.is_object() || !answer.contains("entries") || !answer["entries"].is_array())
      return DeliverError(*s, requester, onError, s->Problem("liste refusee par", url, r));
    std::vector<LeaderboardEntry> list;
    for (const json& j : answer["entries"]) {
      auto e = boardapi::EntryFromJson(j);
      if (!e) return DeliverError(*s, requester, onError, s->Problem("liste illisible de", url, r));
      list.push_back(FromBoard(*e));
      if (list.size() == static_cast<size_t>(boardapi::kTopLimit)) break;
    }
    s->Answer(requester, [onEntries, list] { onEntries(list); });
  });
}

}  // namespace zaz::services
