#include "engine/Scene.h"

#include <algorithm>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/UI.h"

namespace zaz {

namespace {
constexpr double kWaitEpsilon = 1e-7;  // fixed steps of 1/60 s add up a hair short
}

SceneObject* ObjectHandle::Get() const { return scene_ ? scene_->Resolve(index_, generation_) : nullptr; }

Scene::Scene(uint64_t seed) : random(seed) {}

Scene::~Scene() {
  tearingDown_ = true;
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  // Controllers clear their `instance` in OnDestroy.
  for (SceneObject* o : order_)
    for (auto& c : o->components_) c->OnDestroy();
  for (auto& s : slots_) s.object.reset();
  systems_.clear();
}

// Objects ----------------------------------------------------------------------

SceneObject& Scene::CreateObject(const std::string& name, Transform* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  slot.object = std::make_unique<SceneObject>(*this, name);
  SceneObject& o = *slot.object;
  o.handle_ = ObjectHandle(this, index, slot.generation);
  order_.push_back(&o);
  ++liveCount_;
  if (parent) o.transform_.SetParent(parent, false);
  return o;
}

SceneObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) { return prefab(*this, parent); }

SceneObject* Scene::Resolve(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  return (s.generation == generation && s.object) ? s.object.get() : nullptr;
}

void Scene::Destroy(SceneObject& object) {
  if (object.pendingDestroy_) return;
  object.pendingDestroy_ = true;
  destroyQueued_ = true;
  for (Transform* child : object.transform_.children()) Destroy(child->gameObject());
}

void Scene::Destroy(Component& component) {
  if (component.pendingDestroy_) return;
  component.pendingDestroy_ = true;
  if (auto* col = dynamic_cast<Collider2D*>(&component)) EndContacts(*col);
  componentDestroyQueue_.push_back(&component);
}

SceneObject* Scene::Find(const std::string& name) const {
  for (SceneObject* o : order_)
    if (o->name == name && o->activeInHierarchy() && !o->pendingDestroy_) return o;
  return nullptr;
}

SceneObject* Scene::FindIncludingInactive(const std::string& name) const {
  for (SceneObject* o : order_)
    if (o->name == name && !o->pendingDestroy_) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : order_)
    if (o->tag == tag && o->activeInHierarchy() && !o->pendingDestroy_) out.push_back(o);
  return out;
}

std::vector<SceneObject*> Scene::Objects() const { return order_; }

void Scene::RegisterComponent(Component& c) {
  c.serial_ = nextSerial_++;
  unstarted_.push_back(&c);
  if (auto* col = dynamic_cast<Collider2D*>(&c)) colliderBySerial_[c.serial_] = col;
}

void Scene::SetScreenSize(float w, float h) {
  screenWidth = w;
  screenHeight = h;
  for (SceneObject* o : order_)
    if (auto* canvas = o->GetComponent<Canvas>()) canvas->Fit();
}

// Frame ------------------------------------------------------------------------

void Scene::Step(float dt) {
  if (dt < 0) dt = 0;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += dt;
  ++time.frameCount;

  mainThread.Drain();                              // 1
  DispatchInput();                                 // 1
  RunStarts();                                     // 2
  RunUpdates();                                    // 3
  RunRoutines();                                   // 4
  for (size_t i = 0; i < systems_.size(); ++i)     // 5
    systems_[i]->Update(time.deltaTime);
  for (SceneObject* o : order_)                    // 6
    for (auto& c : o->components_)
      if (auto* a = dynamic_cast<AudioSource*>(c.get())) a->Advance(dt);
  RunTriggers();                                   // 7
  RunDestroys();                                   // 8
}

void Scene::Advance(double seconds, float step) {
  const auto frames = static_cast<long>(seconds / step + 0.5);
  for (long i = 0; i < frames; ++i) Step(step);
}

void Scene::RunStarts() {
  if (unstarted_.empty()) return;
  std::vector<Component*> batch;
  batch.swap(unstarted_);
  for (size_t i = 0; i < batch.size(); ++i) {
    Component* c = batch[i];
    if (c->pendingDestroy_ || c->object_->pendingDestroy_) continue;
    if (!c->enabled_ || !c->object_->activeInHierarchy()) {
      unstarted_.push_back(c);  // starts when it first becomes active
      continue;
    }
    c->started_ = true;
    c->Start();
  }
}

void Scene::RunUpdates() {
  const size_t count = order_.size();
  for (size_t i = 0; i < count && i < order_.size(); ++i) {
    SceneObject* o = order_[i];
    if (o->pendingDestroy_ || !o->activeInHierarchy()) continue;
    for (size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (c->started_ && c->enabled_ && !c->pendingDestroy_) c->Update();
    }
  }
}

// Routines ----------------------------------------------------------------------

void Scene::StartRoutine(Component& owner, Routine routine) {
  if (tearingDown_ || !routine.valid()) return;
  Routine::Handle h = routine.release();
  const uint64_t prevOwner = runningOwner_;
  const bool prevKilled = runningKilled_;
  runningOwner_ = owner.serial_;
  runningKilled_ = false;
  h.resume();
  const bool killed = runningKilled_;
  runningOwner_ = prevOwner;
  runningKilled_ = prevKilled;
  if (h.done() || killed) {
    h.destroy();
    return;
  }
  auto& p = h.promise();
  routines_.push_back({h, owner.serial_, time.time + p.pendingWait, time.frameCount});
}

void Scene::KillRoutinesOf(uint64_t ownerSerial) {
  // The routine running right now (if it is one of these) is destroyed by the
  // runner once it suspends, never under its own feet.
  if (runningOwner_ == ownerSerial) runningKilled_ = true;
  for (auto& r : routines_) {
    if (r.ownerSerial != ownerSerial || !r.handle) continue;
    r.handle.destroy();
    r.handle = {};
  }
}

void Scene::StopAllRoutines(const Component& owner) { KillRoutinesOf(owner.serial_); }

size_t Scene::routineCount(const Component* owner) const {
  size_t n = 0;
  for (auto& r : routines_)
    if (r.handle && (!owner || r.ownerSerial == owner->serial_)) ++n;
  return n;
}

void Scene::RunRoutines() {
  const size_t count = routines_.size();
  for (size_t i = 0; i < count; ++i) {
    if (!routines_[i].handle) continue;
    if (routines_[i].startedFrame == time.frameCount) continue;  // started this frame: waits a frame at least
    if (time.time + kWaitEpsilon < routines_[i].resumeAt) continue;
    Routine::Handle h = routines_[i].handle;
    routines_[i].handle = {};
    runningOwner_ = routines_[i].ownerSerial;
    runningKilled_ = false;
    h.resume();
    runningOwner_ = 0;
    if (h.done() || runningKilled_) {
      h.destroy();
      continue;
    }
    routines_[i].handle = h;
    routines_[i].resumeAt = time.time + h.promise().pendingWait;
  }
  runningKilled_ = false;
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                  routines_.end());
}

// Physics -------------------------------------------------------------------------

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

void Scene::EndContacts(Collider2D& collider) {
  const uint64_t s = collider.serial_;
  std::vector<std::pair<uint64_t, uint64_t>> ended;
  for (auto& pair : contacts_)
    if (pair.first == s || pair.second == s) ended.push_back(pair);
  for (auto& pair : ended) {
    contacts_.erase(pair);
    auto a = colliderBySerial_.find(pair.first), b = colliderBySerial_.find(pair.second);
    if (a == colliderBySerial_.end() || b == colliderBySerial_.end()) continue;
    SendExit(*a->second, *b->second);
    SendExit(*b->second, *a->second);
  }
}

void Scene::RunTriggers() {
  struct Live {
    Collider2D* col;
    Rect2 box;
  };
  std::vector<Live> live;
  live.reserve(colliderBySerial_.size());
  for (auto& [serial, col] : colliderBySerial_) {
    if (!ColliderLive(col)) continue;
    const Rect2 box = col->WorldBounds();
    if (box.HasArea()) live.push_back({col, box});
  }
  std::set<std::pair<uint64_t, uint64_t>> now;
  for (size_t i = 0; i < live.size(); ++i)
    for (size_t j = i + 1; j < live.size(); ++j)
      if (&live[i].col->gameObject() != &live[j].col->gameObject() && live[i].box.Overlaps(live[j].box)) {
        uint64_t a = live[i].col->serial_, b = live[j].col->serial_;
        now.insert({std::min(a, b), std::max(a, b)});
      }
  std::vector<std::pair<uint64_t, uint64_t>> ended, begun;
  for (auto& p : contacts_)
    if (!now.count(p)) ended.push_back(p);
  for (auto& p : now)
    if (!contacts_.count(p)) begun.push_back(p);
  for (auto& p : ended) {
    contacts_.erase(p);
    auto a = colliderBySerial_.find(p.first), b = colliderBySerial_.find(p.second);
    if (a == colliderBySerial_.end() || b == colliderBySerial_.end()) continue;
    SendExit(*a->second, *b->second);
    SendExit(*b->second, *a->second);
  }
  for (auto& p : begun) {
    auto a = colliderBySerial_.find(p.first), b = colliderBySerial_.find(p.second);
    if (a == colliderBySerial_.end() || b == colliderBySerial_.end()) continue;
    // A hook earlier in this pass may have switched either collider off.
    if (!ColliderLive(a->second) || !ColliderLive(b->second)) continue;
    contacts_.insert(p);
    SendEnter(*a->second, *b->second);
    if (!ColliderLive(a->second) || !ColliderLive(b->second)) continue;
    SendEnter(*b->second, *a->second);
  }
}

// Input ---------------------------------------------------------------------------

namespace {
void CollectUi(SceneObject& o, std::vector<SceneObject*>& out) {
  if (!o.activeSelf() || o.pendingDestroy()) return;
  out.push_back(&o);
  for (Transform* c : o.transform().children()) CollectUi(c->gameObject(), out);
}
}  // namespace

Button* Scene::ButtonAt(Vector2 screenPoint) const {
  std::vector<SceneObject*> drawOrder;
  for (SceneObject* o : order_)
    if (!o->transform().parent() && o->GetComponent<Canvas>()) CollectUi(*o, drawOrder);
  for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
    SceneObject* o = *it;
    auto* rect = o->GetComponent<RectTransform>();
    if (!rect) continue;
    auto* img = o->GetComponent<Image>();
    auto* own = o->GetComponent<Button>();
    const bool target = (img && img->raycastTarget && img->enabled()) || own;
    if (!target || !rect->ContainsScreenPoint(screenPoint)) continue;
    Button* b = o->GetComponentInParent<Button>();
    return (b && b->interactable && b->enabled()) ? b : nullptr;  // the topmost graphic decides
  }
  return nullptr;
}

void Scene::DispatchInput() {
  if (inputQueue_.empty()) return;
  std::vector<InputEvent> events;
  events.swap(inputQueue_);
  for (const InputEvent& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        if (Button* b = ButtonAt(e.position)) {
          b->lastPressedAt = time.unscaledTime;
          pressedButton_ = ComponentHandle<Button>(b);
        } else {
          pressedButton_ = {};
        }
        break;
      case InputEvent::Type::PointerUp: {
        Button* pressed = pressedButton_.Get();
        pressedButton_ = {};
        if (pressed && ButtonAt(e.position) == pressed) pressed->Click();
        break;
      }
      default:
        for (size_t i = 0; i < keyHandlers.size(); ++i) keyHandlers[i](e);
        break;
    }
  }
}

// Removal ---------------------------------------------------------------------------

void Scene::CollectForRemoval(SceneObject& o, std::vector<SceneObject*>& out) {
  for (Transform* c : o.transform_.children()) CollectForRemoval(c->gameObject(), out);
  out.push_back(&o);
}

void Scene::RunDestroys() {
  if (!componentDestroyQueue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(componentDestroyQueue_);
    for (Component* c : batch) {
      if (c->object_->pendingDestroy_) continue;  // goes with its object below
      c->OnDestroy();
      KillRoutinesOf(c->serial_);
      colliderBySerial_.erase(c->serial_);
      unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), c), unstarted_.end());
      auto& comps = c->object_->components_;
      comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
    }
  }
  if (!destroyQueued_) return;
  destroyQueued_ = false;
  std::vector<SceneObject*> roots;
  for (SceneObject* o : order_)
    if (o->pendingDestroy_ && !(o->transform_.parent() && o->transform_.parent()->gameObject().pendingDestroy_))
      roots.push_back(o);
  for (SceneObject* root : roots) {
    std::vector<SceneObject*> doomed;
    CollectForRemoval(*root, doomed);
    for (SceneObject* o : doomed)
      for (auto& c : o->components_)
        if (auto* col = dynamic_cast<Collider2D*>(c.get())) EndContacts(*col);
    for (SceneObject* o : doomed) {
      for (auto& c : o->components_) {
        c->OnDestroy();
        KillRoutinesOf(c->serial_);
        colliderBySerial_.erase(c->serial_);
      }
      for (auto& s : systems_) s->OnObjectRemoved(*o);
    }
    root->transform_.SetParent(nullptr, false);
    for (SceneObject* o : doomed) RemoveObject(*o);
  }
  order_.erase(std::remove(order_.begin(), order_.end(), nullptr), order_.end());
}

void Scene::RemoveObject(SceneObject& o) {
  for (auto& c : o.components_)
    unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), c.get()), unstarted_.end());
  if (mainCamera && &mainCamera->gameObject() == &o) mainCamera = nullptr;
  const uint32_t index = o.handle_.index();
  std::replace(order_.begin(), order_.end(), &o, static_cast<SceneObject*>(nullptr));
  Slot& slot = slots_[index];
  ++slot.generation;
  freeSlots_.push_back(index);
  --liveCount_;
  slot.object.reset();
}

}  // namespace zaz
