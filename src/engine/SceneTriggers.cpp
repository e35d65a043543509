// The scene's triggers (frame step 6): this frame's overlaps of enabled
// colliders against last frame's, with their begin and end hooks. The frame
// itself is in Scene.cpp.
#include <algorithm>

#include "engine/Physics.h"
#include "engine/Scene.h"

namespace zaz {

std::vector<Collider2D*> Scene::Colliders() const {
  std::vector<Collider2D*> out;
  out.reserve(colliderBySerial_.size());
  for (auto& [serial, col] : colliderBySerial_) out.push_back(col);
  return out;
}

namespace {
bool ColliderLive(const Collider2D* c) {
  return c->enabled() && !c->pendingDestroy() && !c->gameObject().pendingDestroy() &&
         c->gameObject().activeInHierarchy();
}
void SendEnter(Collider2D& self, Collider2D& other) {
  auto& comps = self.gameObject().components();
  for (size_t i = 0; i < comps.size(); ++i) comps[i]->OnTriggerEnter2D(other);
}
void SendExit(Collider2D& self, Collider2D& other) {
  auto& comps = self.gameObject().components();
  for (size_t i = 0; i < comps.size(); ++i) comps[i]->OnTriggerExit2D(other);
}
}  // namespace

// The pair has already left contacts_.
void Scene::EndContact(std::pair<uint64_t, uint64_t> pair) {
  auto a = colliderBySerial_.find(pair.first), b = colliderBySerial_.find(pair.second);
  if (a == colliderBySerial_.end() || b == colliderBySerial_.end()) return;
  if (pair == beginning_ && !beginningCut_) {
    beginningCut_ = true;  // the second side never heard the begin
    SendExit(*a->second, *b->second);
    return;
  }
  SendExit(*a->second, *b->second);
  SendExit(*b->second, *a->second);
}

void Scene::EndContacts(Collider2D& collider) {
  if (tearingDown_) return;
  const uint64_t s = collider.serial_;
  CachedVector<std::pair<uint64_t, uint64_t>> ended;
  ended.swap(endedScratch_);
  ended.clear();
  for (const auto& pair : contacts_)
    if (pair.first == s || pair.second == s) ended.push_back(pair);
  // A hook may end another of these contacts first: each ends once.
  for (auto& pair : ended)
    if (contacts_.erase(pair)) EndContact(pair);
  ended.swap(endedScratch_);
}

void Scene::RunTriggers() {
  CachedVector<LiveCollider>& live = liveColliders_;
  live.clear();
  for (auto& [serial, col] : colliderBySerial_) {
    if (!ColliderLive(col)) continue;
    const Rect2 box = col->WorldBounds();
    if (box.HasArea()) live.push_back({col, box});
  }
  // Sort and sweep along x: only boxes whose x spans meet are compared.
  std::sort(live.begin(), live.end(),
            [](const LiveCollider& a, const LiveCollider& b) { return a.box.min.x < b.box.min.x; });
  CachedVector<std::pair<uint64_t, uint64_t>>& now = overlapsNow_;
  now.clear();
  for (size_t i = 0; i < live.size(); ++i)
    for (size_t j = i + 1; j < live.size() && live[j].box.min.x <= live[i].box.max.x; ++j)
      if (&live[i].col->gameObject() != &live[j].col->gameObject() && live[i].box.Overlaps(live[j].box)) {
        uint64_t a = live[i].col->serial_, b = live[j].col->serial_;
        now.push_back({std::min(a, b), std::max(a, b)});
      }
  // Pairs in serial order, as ever: the hooks run in the same order whatever
  // the sweep met first.
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  CachedVector<std::pair<uint64_t, uint64_t>>& ended = contactsEnded_;
  CachedVector<std::pair<uint64_t, uint64_t>>& begun = contactsBegun_;
  ended.clear();
  begun.clear();
  for (const auto& p : contacts_)
    if (!std::binary_search(now.begin(), now.end(), p)) ended.push_back(p);
  for (const auto& p : now)
    if (!contacts_.contains(p)) begun.push_back(p);
  // Hooks may start or end contacts of their own (EndContacts): work on
  // copies of the pairs, never on the lists being changed.
  for (size_t i = 0; i < ended.size(); ++i) {
    const auto p = ended[i];
    if (contacts_.erase(p)) EndContact(p);  // an earlier hook may have ended it already
  }
  for (size_t i = 0; i < begun.size(); ++i) {
    const auto p = begun[i];
    auto a = colliderBySerial_.find(p.first), b = colliderBySerial_.find(p.second);
    if (a == colliderBySerial_.end() || b == colliderBySerial_.end()) continue;
    // A hook earlier in this pass may have switched either collider off.
    if (!ColliderLive(a->second) || !ColliderLive(b->second)) continue;
    contacts_.insert(p);
    beginning_ = p;
    beginningCut_ = false;
    SendEnter(*a->second, *b->second);
    const bool cut = beginningCut_;
    beginning_ = {0, 0};
    beginningCut_ = false;
    // Both sides hear a begin, unless the first side's hooks already ended
    // it; either way each side hears as many ends as begins.
    if (!cut) SendEnter(*b->second, *a->second);
  }
}

}  // namespace zaz
