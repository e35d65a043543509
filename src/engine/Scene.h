#pragma once
// The scene: owner of every object, the clock, the random source, the log,
// routines, trigger contacts and the frame loop.
//
// Frame order (Scene::Step), kept exactly:
//   1. Work queued from other threads runs; input events reach buttons and
//      the game's key handlers.
//   2. First-update hooks (Start) of components created since the last frame.
//   3. Every-frame hooks (Update).
//   4. Timed routines whose wait has run out resume, in start order.
//   5. Systems advance (the tweening library: tweens move, callbacks run).
//   6. Audio playback advances (unscaled time).
//   7. Triggers: overlaps of enabled colliders on active objects are compared
//      with last frame's; begin and end hooks run.
//   8. Objects and components destroyed during the frame are removed.
// The front end draws and mixes after Step returns (headless: nothing).

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/BlockCache.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Routine.h"

namespace zaz {

class Camera;
class Button;
class Collider2D;
class AudioSource;

struct Time {
  float deltaTime = 0;          ///< scaled seconds of this frame
  float unscaledDeltaTime = 0;  ///< real seconds of this frame
  double time = 0;              ///< scaled seconds since the scene started
  double unscaledTime = 0;
  float timeScale = 1;  ///< 0 pauses tweens and waits
  uint64_t frameCount = 0;
};

/// A per-frame system run at step 5 (the tweening library registers one).
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void Update(float scaledDelta) = 0;
  /// The object is about to be removed.
  virtual void OnObjectRemoved(SceneObject& /*object*/) {}
};

/// A template: builds a fresh object (with children) under a parent.
using Prefab = std::function<SceneObject&(Scene&, Transform* parent)>;

class Scene {
 public:
  explicit Scene(uint64_t seed = 1);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // Objects -------------------------------------------------------------
  SceneObject& CreateObject(std::string_view name, Transform* parent = nullptr);
  /// Copies a template under parent (Unity's Instantiate).
  SceneObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  /// Removes the object (and its children) at the end of the frame.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  /// First active object with that name, in creation order.
  SceneObject* Find(const std::string& name) const;
  /// First object with that name, active or not.
  SceneObject* FindIncludingInactive(const std::string& name) const;
  std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag) const;
  /// Inline: the tweens check their owners with it every frame.
  SceneObject* Resolve(uint32_t index, uint32_t generation) const;
  /// Every live object in creation order.
  std::vector<SceneObject*> Objects() const;
  size_t objectCount() const { return liveCount_; }
  template <class T>
  T* FindComponent() const {
    for (SceneObject* o : Objects())
      if (auto* c = o->GetComponent<T>()) return c;
    return nullptr;
  }

  // Frame ---------------------------------------------------------------
  /// One frame of dt real seconds (see the frame order above).
  void Step(float dt);
  /// True inside Step: an input handled now belongs to this frame, one
  /// handled between frames to the next (a replay counts them so).
  bool stepping() const { return stepping_; }
  /// Runs at the start of every Step, before its time moves: what it does
  /// happens as between two frames (a recorded game's inputs fed in).
  std::function<void()> beforeStep;
  /// Steps fixed frames until `seconds` of real time have passed.
  void Advance(double seconds, float step = 1.0f / 60.0f);
  Time time;

  // Input ---------------------------------------------------------------
  void PushInput(const InputEvent& e) { inputQueue_.push_back(e); }
  /// Key handlers see every key event (the game binds moves, pause, ...).
  std::vector<std::function<void(const InputEvent&)>> keyHandlers;
  /// Pointer handlers see every press and release (just before the buttons
  /// do) and focus losses: the game reads swipes there.
  std::vector<std::function<void(const InputEvent&)>> pointerHandlers;
  /// Topmost interactable button under a screen point, or nullptr.
  class Button* ButtonAt(Vector2 screenPoint) const;

  // Services of the scene -------------------------------------------------
  Random random;
  Log log;
  MainThreadQueue mainThread;
  float screenWidth = 1080;
  float screenHeight = 1920;
  void SetScreenSize(float w, float h);
  Camera* mainCamera = nullptr;

  // Systems -------------------------------------------------------------
  template <class T>
  T& GetSystem() {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return *t;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    systems_.push_back(std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Routines (used by Component and the awaiters) ---------------------------
  /// Runs the routine up to its first wait; its id, or 0 when it ended at once.
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopAllRoutines(const Component& owner);
  size_t routineCount(const Component* owner = nullptr) const;
  /// Resumes a routine parked on a tween, a child or an event, now.
  void WakeRoutine(RoutineId id);
  /// Ends a routine without resuming it (what it waited on was dropped).
  void EndRoutine(RoutineId id);
  /// Starts `child` for the parked parent; false when the parent can go
  /// straight on (the child ended at once).
  bool AwaitChild(RoutineId parent, Routine child);

  /// This scene as handles name it.
  SceneRef ref() const { return ref_; }

  // Audio (read by the front end's mixer) ----------------------------------
  /// A table by component serial whose nodes come from the block cache.
  template <class T>
  using SerialMap = std::map<uint64_t, T*, std::less<uint64_t>, CachedAllocator<std::pair<const uint64_t, T*>>>;
  /// Every audio source by component serial, in creation order.
  const SerialMap<AudioSource>& audioSources() const { return audioBySerial_; }

  // Physics (used by colliders) ---------------------------------------------
  /// Ends every contact of the collider now, running end hooks.
  void EndContacts(Collider2D& collider);
  std::vector<Collider2D*> Colliders() const;
  /// The same colliders, by serial, without a copy (for loops that run no hooks).
  const SerialMap<Collider2D>& collidersBySerial() const { return colliderBySerial_; }

 private:
  bool stepping_ = false;
  friend class SceneObject;
  friend class Component;
  void Register(SceneObject& o);
  void RegisterComponent(Component& c);
  void RunStarts();
  void RunUpdates();
  void RunRoutines();
  void RunTriggers();
  void RunDestroys();
  void DispatchInput();
  bool RemovePending();
  void RemoveComponents();
  void RemoveTree(SceneObject& root);
  void RunRemovalHooks(SceneObject& o);
  void RemoveObject(SceneObject& o);
  void CollectForRemoval(SceneObject& o, CachedVector<SceneObject*>& out);
  void KillRoutinesOf(uint64_t ownerSerial);
  RoutineId LaunchRoutine(uint64_t ownerSerial, Routine routine, RoutineId parent);
  void RunRoutine(RoutineId id);
  bool RoutineDue(RoutineId id);
  void RetireRoutine(RoutineId id, bool finished);
  void EndContact(std::pair<uint64_t, uint64_t> pair);

  struct Slot {
    std::unique_ptr<SceneObject> object;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  CachedVector<uint32_t> freeSlots_;
  // A removed object's shell goes to the thread's spares (Scene.cpp).
  static void KeepSpare(std::unique_ptr<SceneObject> shell);
  std::vector<SceneObject*> order_;  // creation order, compacted at removal
  size_t liveCount_ = 0;
  bool destroyQueued_ = false;
  CachedVector<Component*> componentDestroyQueue_;
  CachedVector<Component*> componentBatch_;  // the queue's other half (RemoveComponents)
  CachedVector<Component*> unstarted_;
  // Every component whose type has an Update, in the order the frame calls
  // them (its object's creation, then its own): a few dozen, where the
  // objects number hundreds. Ones added while the frame calls them join
  // after the pass (they have not started: none would run in it).
  CachedVector<Component*> updaters_, updatersJoining_;
  bool updating_ = false;
  uint64_t nextCreationIndex_ = 1;
  void AddUpdater(Component& c);
  void RemoveUpdater(Component& c);
  static bool UpdateOrder(const Component* a, const Component* b);

  struct RoutineEntry {
    Routine::Handle handle;
    uint64_t ownerSerial;
    double resumeAt;        ///< scaled time of a Wait's end
    uint64_t lastRunFrame;  ///< a routine resumes at most once a frame at step 4
    RoutineId parent;       ///< the routine waiting for this one to end, or 0
    bool running = false;   ///< stopped while running: destroyed once it suspends
    bool killed = false;
  };
  // By id, which is start order. Entries keep their address while others
  // come and go, so a running routine's entry stays put under its feet.
  using RoutineTable = std::map<RoutineId, RoutineEntry, std::less<RoutineId>,
                                CachedAllocator<std::pair<const RoutineId, RoutineEntry>>>;
  RoutineTable routines_;
  RoutineId nextRoutineId_ = 1;
  SceneRef ref_;
  ComponentHandle<Button> pressedButton_;

  // A small sorted set of collider pairs in a vector: contacts come and go
  // every few frames, and a node per contact would be an allocation each.
  class PairSet {
   public:
    using Pair = std::pair<uint64_t, uint64_t>;
    bool contains(const Pair& p) const { return std::binary_search(items_.begin(), items_.end(), p); }
    void insert(const Pair& p) {
      auto it = std::lower_bound(items_.begin(), items_.end(), p);
      if (it == items_.end() || *it != p) items_.insert(it, p);
    }
    bool erase(const Pair& p) {
      auto it = std::lower_bound(items_.begin(), items_.end(), p);
      if (it == items_.end() || *it != p) return false;
      items_.erase(it);
      return true;
    }
    void clear() { items_.clear(); }
    CachedVector<Pair>::const_iterator begin() const { return items_.begin(); }
    CachedVector<Pair>::const_iterator end() const { return items_.end(); }

   private:
    CachedVector<Pair> items_;
  };
  PairSet contacts_;
  // The trigger pass's working lists, kept so their room is reused.
  struct LiveCollider {
    Collider2D* col;
    Rect2 box;
  };
  CachedVector<LiveCollider> liveColliders_;
  CachedVector<std::pair<uint64_t, uint64_t>> overlapsNow_, contactsEnded_, contactsBegun_;
  CachedVector<Component*> startBatch_;
  CachedVector<InputEvent> inputBatch_;
  // The contact whose begin hooks are being sent: its first side has heard
  // it, the second not yet. Ending it then tells the first side only.
  std::pair<uint64_t, uint64_t> beginning_{0, 0};
  bool beginningCut_ = false;
  SerialMap<Collider2D> colliderBySerial_;
  // Every audio source, advanced at step 6 without a look at every component.
  SerialMap<AudioSource> audioBySerial_;
  // Working lists of removals, routine ends and input, kept for their room;
  // taken (swapped out) while in use, so a nested call starts a list of its own.
  CachedVector<SceneObject*> doomedScratch_;
  CachedVector<ObjectHandle> rootsScratch_;
  CachedVector<RoutineId> routineScratch_;
  CachedVector<std::pair<uint64_t, uint64_t>> endedScratch_;
  CachedVector<std::function<void(const InputEvent&)>> handlerScratch_;

  CachedVector<InputEvent> inputQueue_;
  std::vector<std::unique_ptr<SceneSystem>> systems_;
  uint64_t nextSerial_ = 1;
  bool tearingDown_ = false;
};

inline SceneObject* Scene::Resolve(uint32_t index, uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  const Slot& s = slots_[index];
  return (s.generation == generation && s.object) ? s.object.get() : nullptr;
}

}  // namespace zaz
