#include "engine/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/UI.h"

namespace zaz {

namespace {
// Removal hooks may destroy more objects; those go in the same frame, up to
// this many rounds (a hook that destroys forever only delays the rest).
constexpr int kMaxRemovalRounds = 64;

bool Positive(float v) { return std::isfinite(v) && v > 0; }

// The live scenes of this thread, by index. Handles name their scene through
// it, so one that outlives its scene (or meets a newer scene built at the
// same address) finds nothing instead of freed memory. Per thread: scenes
// and their handles never cross threads, and no lock sits on the way of
// every handle's look-up.
struct SceneSlot {
  Scene* scene = nullptr;
  uint32_t generation = 0;
};
thread_local std::vector<SceneSlot> liveScenes;

// Removed objects, emptied, kept with their strings' and lists' room for the
// next object made on this thread, in whichever scene: a pure allocator cache
// (a game's scenes follow one another on one thread). Bounded, so a scene of
// many objects once does not hold their memory for good.
// Shells whose name has room past the short-string buffer are kept apart,
// for the long names.
constexpr size_t kMaxSpareObjects = 4096;
// (Read at start: libc++ 13 cannot give it as a constant.)
const size_t kShortName = std::string().capacity();
thread_local std::vector<std::unique_ptr<SceneObject>> spareObjects, roomySpareObjects;

SceneRef RegisterScene(Scene* scene) {
  for (size_t i = 0; i < liveScenes.size(); ++i)
    if (!liveScenes[i].scene) {
      SceneSlot& slot = liveScenes[i];
      slot.scene = scene;
      if (++slot.generation == 0) slot.generation = 1;
      return SceneRef(static_cast<uint32_t>(i), slot.generation);
    }
  liveScenes.push_back({scene, 1});
  return SceneRef(static_cast<uint32_t>(liveScenes.size() - 1), 1);
}

void UnregisterScene(SceneRef ref) {
  if (ref.index() < liveScenes.size() && liveScenes[ref.index()].generation == ref.generation())
    liveScenes[ref.index()].scene = nullptr;
}
}  // namespace

void Scene::KeepSpare(std::unique_ptr<SceneObject> shell) {
  auto& spares = shell->name.capacity() > kShortName ? roomySpareObjects : spareObjects;
  if (block_cache::kEnabled && spares.size() < kMaxSpareObjects) spares.push_back(std::move(shell));
}

Scene* SceneRef::Get() const {
  if (generation_ == 0 || index_ >= liveScenes.size()) return nullptr;
  const SceneSlot& slot = liveScenes[index_];
  return slot.generation == generation_ ? slot.scene : nullptr;
}

SceneObject* ObjectHandle::Get() const {
  Scene* scene = scene_.Get();
  return scene ? scene->Resolve(index_, generation_) : nullptr;
}

Scene::Scene(uint64_t seed) : random(seed), ref_(RegisterScene(this)) {}

Scene::~Scene() {
  tearingDown_ = true;
  contacts_.clear();  // a scene that goes sends no trigger ends
  // Destroying a routine runs its locals' destructors: the table is empty by
  // then, so whatever they ask of it finds nothing.
  RoutineTable routines;
  routines.swap(routines_);
  for (auto& [id, r] : routines)
    if (r.handle) r.handle.destroy();
  // Controllers clear their `instance` in OnDestroy. Hooks may still make
  // objects, so walk by index.
  for (size_t i = 0; i < order_.size(); ++i)
    for (size_t k = 0; k < order_[i]->components_.size(); ++k) order_[i]->components_[k]->OnDestroy();
  for (auto& s : slots_)
    if (s.object) {
      std::unique_ptr<SceneObject> shell = std::move(s.object);
      shell->PutAside();
      KeepSpare(std::move(shell));
    }
  systems_.clear();
  UnregisterScene(ref_);  // last: hooks above still resolve their handles
}

// Objects ----------------------------------------------------------------------

SceneObject& Scene::CreateObject(std::string_view name, Transform* parent) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  Slot& slot = slots_[index];
  auto& first = name.size() > kShortName ? roomySpareObjects : spareObjects;
  auto& spares = !first.empty() ? first : (&first == &spareObjects ? roomySpareObjects : spareObjects);
  if (block_cache::kEnabled && !spares.empty()) {
    // A fresh object built in a removed one's place, on its name's buffer.
    SceneObject* shell = spares.back().release();
    spares.pop_back();
    SceneObject::Storage room = shell->TakeStorage();
    shell->~SceneObject();
    slot.object.reset(new (shell) SceneObject(*this, name, std::move(room)));
  } else {
    std::string owned;
    if (name.size() > kShortName) owned.reserve(std::max(name.size(), SceneObject::kLongName));
    owned.assign(name);
    slot.object = std::make_unique<SceneObject>(*this, std::move(owned));
  }
  SceneObject& o = *slot.object;
  o.handle_ = ObjectHandle(ref_, index, slot.generation);
  o.creationIndex_ = nextCreationIndex_++;
  order_.push_back(&o);
  ++liveCount_;
  if (parent) o.transform_.SetParent(parent, false);
  return o;
}

SceneObject& Scene::Instantiate(const Prefab& prefab, Transform* parent) { return prefab(*this, parent); }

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
    if (o->name == name && o->activeInHierarchy()) return o;
  return nullptr;
}

SceneObject* Scene::FindIncludingInactive(const std::string& name) const {
  for (SceneObject* o : order_)
    if (o->name == name) return o;
  return nullptr;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (SceneObject* o : order_)
    if (o->tag == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

std::vector<SceneObject*> Scene::Objects() const { return order_; }

void Scene::RegisterComponent(Component& c) {
  c.serial_ = nextSerial_++;
  if (c.hasUpdate_) AddUpdater(c);
  if (c.hasStart_ || c.hasUpdate_)
    unstarted_.push_back(&c);
  else
    c.started_ = true;  // nothing to start, nothing to update: it never waits in the list
  if (auto* col = dynamic_cast<Collider2D*>(&c)) colliderBySerial_[c.serial_] = col;
  if (auto* audio = dynamic_cast<AudioSource*>(&c)) audioBySerial_[c.serial_] = audio;
}

void Scene::SetScreenSize(float w, float h) {
  if (!Positive(w) || !Positive(h)) {  // a minimised window reports 0 x 0
    log.Warning("ignored screen size " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  screenWidth = w;
  screenHeight = h;
  for (SceneObject* o : order_)
    if (auto* canvas = o->GetComponent<Canvas>()) canvas->Fit();
}

// Frame ------------------------------------------------------------------------

void Scene::Step(float dt) {
  if (beforeStep) beforeStep();
  if (!std::isfinite(dt) || dt < 0) {
    if (dt != 0) log.Warning("ignored frame time " + std::to_string(dt));
    dt = 0;
  }
  if (!std::isfinite(time.timeScale) || time.timeScale < 0) {
    log.Warning("bad time scale " + std::to_string(time.timeScale) + ", paused instead");
    time.timeScale = 0;
  }
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += dt;
  ++time.frameCount;
  stepping_ = true;

  mainThread.Drain();                           // 1
  DispatchInput();                              // 1
  RunStarts();                                  // 2
  RunUpdates();                                 // 3
  RunRoutines();                                // 4
  for (size_t i = 0; i < systems_.size(); ++i)  // 5
    systems_[i]->Update(time.deltaTime);
  for (auto& [serial, audio] : audioBySerial_)  // 6
    audio->Advance(dt);                         // no hooks: plain loops are safe
  RunTriggers();                                // 7
  RunDestroys();                                // 8
  stepping_ = false;
}

void Scene::Advance(double seconds, float step) {
  if (!Positive(step) || !std::isfinite(seconds)) {
    log.Warning("Advance needs a positive step and a finite time");
    return;
  }
  if (seconds <= 0) return;
  const long frames = std::lround(seconds / step);
  for (long i = 0; i < frames; ++i) Step(step);
}

void Scene::RunStarts() {
  if (unstarted_.empty()) return;
  // Components that cannot start yet go back to the list; the two vectors
  // trade places each frame and keep their room.
  CachedVector<Component*>& batch = startBatch_;
  batch.clear();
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

bool Scene::UpdateOrder(const Component* a, const Component* b) {
  const uint64_t oa = a->object_->creationIndex_, ob = b->object_->creationIndex_;
  return oa != ob ? oa < ob : a->serial_ < b->serial_;
}

void Scene::AddUpdater(Component& c) {
  if (updating_) {
    updatersJoining_.push_back(&c);
    return;
  }
  updaters_.insert(std::upper_bound(updaters_.begin(), updaters_.end(), &c, UpdateOrder), &c);
}

void Scene::RemoveUpdater(Component& c) {
  if (!c.hasUpdate_) return;
  auto it = std::lower_bound(updaters_.begin(), updaters_.end(), &c, UpdateOrder);
  if (it != updaters_.end() && *it == &c) updaters_.erase(it);
  updatersJoining_.erase(std::remove(updatersJoining_.begin(), updatersJoining_.end(), &c), updatersJoining_.end());
}

// Objects in creation order, each one's components in order: the order of
// updaters_. An object's place in the hierarchy is looked at once, before its
// first Update; destroyed ones still run out their frame.
void Scene::RunUpdates() {
  updating_ = true;
  const SceneObject* object = nullptr;
  bool active = false;
  for (size_t i = 0; i < updaters_.size(); ++i) {
    Component* c = updaters_[i];
    if (!c->started_ || !c->enabled_ || c->pendingDestroy_) continue;
    if (c->object_ != object) {
      object = c->object_;
      active = object->activeInHierarchy();
    }
    if (active) c->Update();
  }
  updating_ = false;
  for (Component* c : updatersJoining_) AddUpdater(*c);
  updatersJoining_.clear();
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
    const bool target = (img && img->raycastTarget && img->enabled()) || (own && own->enabled());
    if (!target || !rect->ContainsScreenPoint(screenPoint)) continue;
    // The topmost graphic decides: it belongs to the nearest enabled button
    // at or above it, which takes the press only when interactable.
    for (Transform* t = &o->transform(); t; t = t->parent())
      for (Button* b : t->gameObject().GetComponents<Button>())
        if (b->enabled()) return b->interactable ? b : nullptr;
    return nullptr;
  }
  return nullptr;
}

void Scene::DispatchInput() {
  if (inputQueue_.empty()) return;
  CachedVector<InputEvent>& events = inputBatch_;
  events.clear();
  events.swap(inputQueue_);
  for (const InputEvent& e : events) {
    if (e.type != InputEvent::Type::Key) {
      const auto pointers = pointerHandlers;  // a handler may add handlers
      for (auto& handler : pointers) handler(e);
    }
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
      default: {
        // On a copy: a handler may add handlers.
        CachedVector<std::function<void(const InputEvent&)>> handlers;
        handlers.swap(handlerScratch_);
        handlers.assign(keyHandlers.begin(), keyHandlers.end());
        for (auto& handler : handlers) handler(e);
        handlers.clear();
        handlers.swap(handlerScratch_);
        break;
      }
    }
  }
}

// Removal ---------------------------------------------------------------------------

void Scene::CollectForRemoval(SceneObject& o, CachedVector<SceneObject*>& out) {
  for (Transform* c : o.transform_.children()) CollectForRemoval(c->gameObject(), out);
  out.push_back(&o);
}

void Scene::RunDestroys() {
  for (int round = 0; round < kMaxRemovalRounds; ++round)
    if (!RemovePending()) break;
}

// One round of removals; false when there was nothing to remove.
bool Scene::RemovePending() {
  bool any = false;
  if (!componentDestroyQueue_.empty()) {
    RemoveComponents();
    any = true;
  }
  if (destroyQueued_) {
    destroyQueued_ = false;
    // Handles, not pointers: one tree's removal may take another root with it.
    CachedVector<ObjectHandle> roots;
    roots.swap(rootsScratch_);
    roots.clear();
    for (SceneObject* o : order_)
      if (o->pendingDestroy_ && !(o->transform_.parent() && o->transform_.parent()->gameObject().pendingDestroy_))
        roots.push_back(o->handle_);
    for (const ObjectHandle& h : roots)
      if (SceneObject* root = h.Get()) RemoveTree(*root);
    any = any || !roots.empty();
    roots.swap(rootsScratch_);
  }
  return any;
}

void Scene::RemoveComponents() {
  CachedVector<Component*>& batch = componentBatch_;  // a hook may queue more: they wait for the next round
  batch.clear();
  batch.swap(componentDestroyQueue_);
  for (Component* c : batch) {
    if (c->object_->pendingDestroy_) continue;  // goes with its object
    c->OnDestroy();
    KillRoutinesOf(c->serial_);
    colliderBySerial_.erase(c->serial_);
    audioBySerial_.erase(c->serial_);
    unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), c), unstarted_.end());
    RemoveUpdater(*c);
    auto& comps = c->object_->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; }), comps.end());
  }
}

// Removes root and everything under it. Hooks run first, on the whole tree,
// while every object of it still exists.
void Scene::RemoveTree(SceneObject& root) {
  CachedVector<SceneObject*> doomed;
  doomed.swap(doomedScratch_);
  doomed.clear();
  CollectForRemoval(root, doomed);  // children before their parent
  for (SceneObject* o : doomed)
    for (size_t k = 0; k < o->components_.size(); ++k)
      if (auto* col = dynamic_cast<Collider2D*>(o->components_[k].get())) EndContacts(*col);
  for (SceneObject* o : doomed) RunRemovalHooks(*o);
  for (SceneObject* o : doomed) RemoveObject(*o);
  doomed.swap(doomedScratch_);
}

void Scene::RunRemovalHooks(SceneObject& o) {
  for (size_t k = 0; k < o.components_.size(); ++k) o.components_[k]->OnDestroy();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnObjectRemoved(o);
}

void Scene::RemoveObject(SceneObject& o) {
  // Children that hooks made or moved under it go in the next round.
  Transform& t = o.transform_;
  while (!t.children_.empty()) {
    Transform* late = t.children_.back();
    t.children_.pop_back();
    late->parent_ = nullptr;
    Destroy(late->gameObject());
    destroyQueued_ = true;
  }
  if (Transform* p = t.parent_) {
    p->children_.erase(std::remove(p->children_.begin(), p->children_.end(), &t), p->children_.end());
    t.parent_ = nullptr;
  }
  // Last of all, so no hook can leave a routine behind on a freed component.
  for (size_t k = 0; k < o.components_.size(); ++k) {
    Component* c = o.components_[k].get();
    KillRoutinesOf(c->serial_);
    colliderBySerial_.erase(c->serial_);
    audioBySerial_.erase(c->serial_);
    unstarted_.erase(std::remove(unstarted_.begin(), unstarted_.end(), c), unstarted_.end());
    RemoveUpdater(*c);
  }
  componentDestroyQueue_.erase(std::remove_if(componentDestroyQueue_.begin(), componentDestroyQueue_.end(),
                                              [&o](Component* c) { return c->object_ == &o; }),
                               componentDestroyQueue_.end());
  if (mainCamera && &mainCamera->gameObject() == &o) mainCamera = nullptr;
  order_.erase(std::find(order_.begin(), order_.end(), &o));
  const uint32_t index = o.handle_.index();
  Slot& slot = slots_[index];
  ++slot.generation;
  freeSlots_.push_back(index);
  --liveCount_;
  // The components go now, as with the object; the rest is kept for its room.
  std::unique_ptr<SceneObject> shell = std::move(slot.object);
  shell->PutAside();
  KeepSpare(std::move(shell));
}

}  // namespace zaz
