#pragma once
// Scene objects, their transforms and components.
//
// A SceneObject has a name, a tag, an active flag, a parent and an ordered list
// of children, a Transform and components. Anything that outlives a frame
// (tweens, routines, service answers) refers to an object through an
// ObjectHandle, which stops resolving once the object is gone.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/BlockCache.h"
#include "engine/Math.h"

namespace zaz {

class Scene;
class SceneObject;
class Component;
class Collider2D;
class Routine;

/// Weak reference to a scene: its place in the table of live scenes plus a
/// generation, so a reference to a scene that is gone (or to an older scene
/// built at the same address) reads as empty instead of freed memory.
class SceneRef {
 public:
  SceneRef() = default;
  SceneRef(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}
  /// The scene, or nullptr once it has gone.
  Scene* Get() const;
  bool operator==(const SceneRef& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  ///< 0: no scene
};

/// Weak reference to a scene object: its scene, slot index plus generation.
class ObjectHandle {
 public:
  ObjectHandle() = default;
  ObjectHandle(SceneRef scene, uint32_t index, uint32_t generation)
      : scene_(scene), index_(index), generation_(generation) {}

  /// The object, or nullptr once it (or its scene) has been removed.
  SceneObject* Get() const;
  bool Alive() const { return Get() != nullptr; }
  explicit operator bool() const { return Alive(); }
  bool operator==(const ObjectHandle& o) const {
    return scene_ == o.scene_ && index_ == o.index_ && generation_ == o.generation_;
  }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }
  SceneRef scene() const { return scene_; }

 private:
  SceneRef scene_;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// 3x3 matrix used for rotations and scale; row-major.
struct Matrix3 {
  float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vector3 operator*(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Matrix3 operator*(const Matrix3& o) const;
  Matrix3 Transposed() const;
  Matrix3 Inverse() const;
  /// Rotation from Euler angles in degrees, applied z first, then x, then y.
  static Matrix3 FromEuler(Vector3 eulerDegrees);
  static Matrix3 FromScale(Vector3 s);
  /// Euler angles (degrees, each in [0, 360)) of a pure rotation matrix.
  Vector3 ToEuler() const;
};

class Transform;
// An object's children and components: their room comes from the block cache,
// as objects come and go with their parts.
using ChildList = std::vector<Transform*, CachedAllocator<Transform*>>;
using ComponentList = std::vector<std::unique_ptr<Component>, CachedAllocator<std::unique_ptr<Component>>>;

/// Position, rotation (Euler degrees) and scale, local to the parent.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& gameObject() const { return *object_; }

  Vector3 localPosition;
  Vector3 localEulerAngles;
  Vector3 localScale{1, 1, 1};

  Transform* parent() const { return parent_; }
  /// Re-parents; keeps the world position (and rotation, scale) when asked.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const ChildList& children() const { return children_; }
  int GetSiblingIndex() const;

  // World values through the parent chain.
  Vector3 position() const;
  void SetPosition(Vector3 world);
  Vector3 eulerAngles() const;
  void SetEulerAngles(Vector3 worldEuler);
  Vector3 lossyScale() const;
  Matrix3 WorldLinear() const;  ///< rotation * scale of the whole chain
  /// position() and WorldLinear() in one look at the chain.
  void GetWorld(Vector3& position, Matrix3& linear) const;
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Matrix3 LocalLinear() const;

 private:
  friend class Scene;
  friend class SceneObject;
  // The world values, kept until a local value here or anything up the chain
  // changes. Controllers and tweens write the local fields directly, so the
  // cache notices a change by comparing the values it was built from (bit for
  // bit) and the parent's rebuild count, instead of being told.
  struct WorldCache {
    Vector3 fromPosition, fromEuler, fromScale;
    const Transform* fromParent = nullptr;
    uint64_t fromParentVersion = 0;
    uint64_t version = 0;  ///< rebuilds so far; children compare it
    bool valid = false;
    Matrix3 linear;
    Vector3 position;
  };
  const WorldCache& World() const;
  // FromEuler(localEulerAngles), kept while the angles stay the same bits:
  // most moves change the position only.
  struct RotationCache {
    Vector3 from;
    bool valid = false;
    Matrix3 rotation;
  };
  const Matrix3& LocalRotation() const;

  SceneObject* object_;
  Transform* parent_ = nullptr;
  ChildList children_;
  mutable WorldCache world_;
  mutable RotationCache rotation_;
};

/// Base of every behaviour attached to an object. Hooks run in the frame order
/// documented on Scene::Step.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;
  // Components come and go with lasers, bombs and tiles: their memory is
  // kept for the next of the same size.
  static void* operator new(std::size_t size) { return block_cache::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { block_cache::Free(p, size); }

  /// Runs when the component is added (controllers register `instance` here).
  virtual void Awake() {}
  /// Runs once, on the first frame the component is active and enabled.
  virtual void Start() {}
  /// Runs every frame while active and enabled.
  virtual void Update() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  /// Runs when the component or its object is removed.
  virtual void OnDestroy() {}

  SceneObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;
  bool enabled() const { return enabled_; }
  virtual void SetEnabled(bool e) { enabled_ = e; }
  bool pendingDestroy() const { return pendingDestroy_; }
  /// Unique for the life of the process; identifies a component in routines.
  uint64_t serial() const { return serial_; }

  /// Starts a timed routine owned by this component: it runs at once up to its
  /// first wait, and ends when stopped or when the component goes.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  // Whether the type has a Start or an Update of its own (AddComponent knows):
  // the frame skips the hooks that would do nothing.
  bool hasStart_ = true;
  bool hasUpdate_ = true;
  bool pendingDestroy_ = false;
  uint64_t serial_ = 0;
};

class SceneObject {
 public:
  SceneObject(Scene& scene, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  std::string name;
  std::string tag;

  Scene& scene() const { return *scene_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  ObjectHandle handle() const { return handle_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool pendingDestroy() const { return pendingDestroy_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "the block cache aligns for ordinary types");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    // &T::Start names Component's own when T (and every class between) has none.
    owned->hasStart_ = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    owned->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    Attach(std::move(owned));
    return ref;
  }
  /// First live component of type T (components pending removal are skipped).
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Searches this object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = true) {
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      SceneObject& o = child->gameObject();
      if (!includeInactive && !o.activeSelf()) continue;
      if (auto* t = o.GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren() {
    std::vector<T*> out = GetComponents<T>();
    for (Transform* child : transform_.children()) {
      auto sub = child->gameObject().GetComponentsInChildren<T>();
      out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
  }
  /// The same, appended to a list the caller gives (one from the block cache
  /// costs no allocation).
  template <class T, class List>
  void GetComponentsInChildren(List& out) {
    for (auto& c : components_)
      if (!c->pendingDestroy_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.children()) child->gameObject().GetComponentsInChildren<T>(out);
  }
  /// Searches this object, then its ancestors.
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const ComponentList& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  // The room a removed object leaves to the next one made: its strings'
  // buffers (its lists' go back to the block cache when it is put aside).
  struct Storage {
    std::string name, tag;
  };
  SceneObject(Scene& scene, std::string_view name, Storage&& reuse);
  static constexpr size_t kLongName = 31;  ///< the room a long name is given
  Storage TakeStorage();
  /// Emptied for the spares: components gone, lists' room given back.
  void PutAside();

  Scene* scene_;
  Transform transform_;
  ObjectHandle handle_;
  uint64_t creationIndex_ = 0;  ///< its place in the scene's creation order
  bool active_ = true;
  bool pendingDestroy_ = false;
  ComponentList components_;
};

/// True while the object is in its scene and still holds the component of
/// that serial: up to the component's removal at the end of a frame, as with
/// the routines it owns.
bool ComponentAlive(const ObjectHandle& object, uint64_t serial);

/// Weak reference to a component of type T.
template <class T>
class ComponentHandle {
 public:
  ComponentHandle() = default;
  explicit ComponentHandle(T* c)
      : object_(c ? c->gameObject().handle() : ObjectHandle{}), serial_(c ? c->serial() : 0) {}
  T* Get() const {
    SceneObject* o = object_.Get();
    if (!o) return nullptr;
    for (auto& c : o->components())
      if (c->serial() == serial_ && !c->pendingDestroy()) return static_cast<T*>(c.get());
    return nullptr;
  }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  ObjectHandle object_;
  uint64_t serial_ = 0;
};

/// A scene's one component of a kind as the thread's `T::instance`. A scene
/// built while another lives on the same thread (a record played again
/// between two games) takes the pointer for its life; when it goes, the
/// pointer goes back to the component it replaced, not to nobody.
template <class T>
class InstanceClaim {
 public:
  void Take(T*& instance, T* self) {
    if (instance == self) return;
    replaced_ = ComponentHandle<T>(instance);
    instance = self;
  }
  void Release(T*& instance, const T* self) const {
    if (instance == self) instance = replaced_.Get();
  }

 private:
  ComponentHandle<T> replaced_;
};

}  // namespace zaz
