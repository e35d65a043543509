/*
 * Implements the matrix maths, the transform tree, a component's way to its scene, and how an
 * object gains and gives up its parts. Callers write a transform's local fields directly. A world
 * read climbs to the root first, then rebuilds stale caches on the way back down, so even const
 * reads may write caches. World writes go the other way: they are turned into local values under
 * the current parent.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Physics.h"
#include "engine/PortableMath.h"
#include "engine/Scene.h"

namespace zaz {

// Matrix3 ------------------------------------------------------------------

Matrix3 Matrix3::operator*(const Matrix3& o) const {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
  return r;
}

Matrix3 Matrix3::Transposed() const {
  Matrix3 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
  return r;
}

// The first row's cofactors A, B and C give the determinant; the remaining entries are the
// transposed cofactors over it. For a scale of (2, 4, 1) the determinant is 8 and the diagonal
// becomes 0.5, 0.25, 1. The limit is on the determinant, so very small scales also count as
// singular.
Matrix3 Matrix3::Inverse() const {
  const float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0], h = m[2][1],
              i = m[2][2];
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  Matrix3 r;
  if (std::fabs(det) < 1e-12f) return r;  // singular: identity is the least surprising answer
  const float inv = 1.0f / det;
  r.m[0][0] = A * inv;
  r.m[0][1] = -(b * i - c * h) * inv;
  r.m[0][2] = (b * f - c * e) * inv;
  r.m[1][0] = B * inv;
  r.m[1][1] = (a * i - c * g) * inv;
  r.m[1][2] = -(a * f - c * d) * inv;
  r.m[2][0] = C * inv;
  r.m[2][1] = -(a * h - b * g) * inv;
  r.m[2][2] = (a * e - b * d) * inv;
  return r;
}

Matrix3 Matrix3::FromEuler(Vector3 e) {
  const float x = e.x * Mathf::Deg2Rad, y = e.y * Mathf::Deg2Rad, z = e.z * Mathf::Deg2Rad;
  const float cx = pmath::Cos(x), sx = pmath::Sin(x), cy = pmath::Cos(y), sy = pmath::Sin(y), cz = pmath::Cos(z),
              sz = pmath::Sin(z);
  Matrix3 rx, ry, rz;
  rx.m[1][1] = cx;
  rx.m[1][2] = -sx;
  rx.m[2][1] = sx;
  rx.m[2][2] = cx;
  ry.m[0][0] = cy;
  ry.m[0][2] = sy;
  ry.m[2][0] = -sy;
  ry.m[2][2] = cy;
  rz.m[0][0] = cz;
  rz.m[0][1] = -sz;
  rz.m[1][0] = sz;
  rz.m[1][1] = cz;
  return ry * rx * rz;  // z first, then x, then y
}

Matrix3 Matrix3::FromScale(Vector3 s) {
  Matrix3 r;
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

Vector3 Matrix3::ToEuler() const {
  // fmod keeps the sign, so -90 becomes 270. A tiny negative angle would land just under 360, so
  // it is snapped to 0.
  auto wrap = [](float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
  };
  // In FromEuler's product this entry is -sin(x). Rounding can carry it slightly past 1, outside
  // the arcsine's domain.
  const float sx = Mathf::Clamp(-m[1][2], -1.0f, 1.0f);
  const float x = pmath::Asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    // Both arguments carry the same factor cos(x), positive here, so it cancels out of the
    // quotient and leaves y; z works the same way.
    y = pmath::Atan2(m[0][2], m[2][2]);
    z = pmath::Atan2(m[1][0], m[1][1]);
  } else {
    // With x at 90 or -90, y and z turn about the same axis and only their combination can be
    // recovered. All of it goes into y: (90, 50, 20) comes back as (90, 30, 0).
    y = pmath::Atan2(-m[2][0], m[0][0]);
    z = 0;
  }
  return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

// Transform ------------------------------------------------------------------

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

namespace {
// Unlike ==, this tells 0 from -0 and finds a NaN equal to itself, so a NaN in a field does not
// force a rebuild at every read.
inline bool SameBits(const Vector3& a, const Vector3& b) {
  // The builtin rather than std::bit_cast, which the browser build's libc++ lacks.
  auto bits = [](float f) { return __builtin_bit_cast(uint32_t, f); };
  return ((bits(a.x) ^ bits(b.x)) | (bits(a.y) ^ bits(b.y)) | (bits(a.z) ^ bits(b.z))) == 0;
}
}  // namespace

const Matrix3& Transform::LocalRotation() const {
  RotationCache& c = rotation_;
  if (!c.valid || !SameBits(c.from, localEulerAngles)) {
    c.rotation = Matrix3::FromEuler(localEulerAngles);
    c.from = localEulerAngles;
    c.valid = true;
  }
  return c.rotation;
}

Matrix3 Transform::LocalLinear() const { return LocalRotation() * Matrix3::FromScale(localScale); }

// The same arithmetic, in the same order, as walking the chain on every read:
// the cached floats are the ones a fresh computation would give.
const Transform::WorldCache& Transform::World() const {
  // The parent is brought up to date first, so its version below already reflects changes higher
  // up.
  const WorldCache* up = parent_ ? &parent_->World() : nullptr;
  const uint64_t upVersion = up ? up->version : 0;
  WorldCache& c = world_;
  if (c.valid && c.fromParent == parent_ && c.fromParentVersion == upVersion &&
      SameBits(c.fromPosition, localPosition) && SameBits(c.fromEuler, localEulerAngles) &&
      SameBits(c.fromScale, localScale))
    return c;
  c.linear = up ? up->linear * LocalLinear() : LocalLinear();
  c.position = up ? up->position + up->linear * localPosition : localPosition;
  c.fromPosition = localPosition;
  c.fromEuler = localEulerAngles;
  c.fromScale = localScale;
  c.fromParent = parent_;
  c.fromParentVersion = upVersion;
  // Tells the children to rebuild: one that recorded version 3 finds 4 at its next read, rebuilds
  // and raises its own, which carries the change down the tree.
  ++c.version;
  c.valid = true;
  return c;
}

Matrix3 Transform::WorldLinear() const { return World().linear; }

Vector3 Transform::position() const { return World().position; }

Vector3 Transform::TransformPoint(Vector3 local) const {
  const WorldCache& w = World();
  return w.position + w.linear * local;
}

void Transform::GetWorld(Vector3& position, Matrix3& linear) const {
  const WorldCache& w = World();
  position = w.position;
  linear = w.linear;
}

// Walks down the chain undoing each level; a zero scale on an axis leaves that
// axis at 0 instead of dividing by zero (objects are often flattened in z).
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  // The transpose undoes a pure rotation. With position (10, 0, 0), z at 90 and scale 2, the point
  // (10, 4, 0) becomes (0, 4, 0), then (4, 0, 0), then (2, 0, 0).
  p = LocalRotation().Transposed() * (p - localPosition);
  auto safeDiv = [](float v, float s) { return std::fabs(s) < 1e-12f ? 0.0f : v / s; };
  return {safeDiv(p.x, localScale.x), safeDiv(p.y, localScale.y), safeDiv(p.z, localScale.z)};
}

void Transform::SetPosition(Vector3 world) { localPosition = parent_ ? parent_->InverseTransformPoint(world) : world; }

namespace {
bool ChainHasRotation(const Transform* t) {
  for (; t; t = t->parent())
    if (t->localEulerAngles != Vector3{}) return true;
  return false;
}
// Leaves scale out, so the result stays a pure rotation, as ToEuler and the transpose in
// SetEulerAngles require.
Matrix3 WorldRotation(const Transform* t) {
  Matrix3 r;
  for (; t; t = t->parent()) r = Matrix3::FromEuler(t->localEulerAngles) * r;
  return r;
}
}  // namespace

Vector3 Transform::eulerAngles() const {
  // With no rotation above us the stored angles are the world angles; keeping
  // them as written avoids turning (180, 0, 0) into (0, 180, 180).
  if (!ChainHasRotation(parent_)) return localEulerAngles;
  return WorldRotation(this).ToEuler();
}

void Transform::SetEulerAngles(Vector3 worldEuler) {
  if (!ChainHasRotation(parent_)) {
    localEulerAngles = worldEuler;
    return;
  }
  // Takes the parents' rotation off the wanted one: under a parent turned 90 about z, a world z of
  // 120 is stored as 30.
  localEulerAngles = (WorldRotation(parent_).Transposed() * Matrix3::FromEuler(worldEuler)).ToEuler();
}

// Multiplies axis by axis and ignores rotation, so it is exact only while the axes line up. A
// child turned 90 about z under a scale of (2, 1, 1) reports x as 2, though its x axis runs along
// the parent's unstretched y.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale;
  for (const Transform* t = parent_; t; t = t->parent()) s = Vector3::Scale(s, t->localScale);
  return s;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read before parent_ changes, since all three are computed through the old chain.
  const Vector3 worldPos = position();
  const Vector3 worldEuler = eulerAngles();
  const Vector3 worldScale = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = newParent;
  // The object becomes the last sibling under its new parent.
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetEulerAngles(worldEuler);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    // A world scale of 3 under a parent scale of 2 is stored as 1.5; under a flattened parent axis
    // the world value is stored undivided.
    auto safeDiv = [](float v, float s) { return std::fabs(s) < 1e-12f ? v : v / s; };
    localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
  }
}

// Component ------------------------------------------------------------------

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
// Serial 0 is what a component holds before it is given one, so it never matches.
bool ComponentAlive(const ObjectHandle& object, uint64_t serial) {
  const SceneObject* o = object.Get();
  if (!o || serial == 0) return false;
  for (const auto& c : o->components())
    if (c->serial() == serial) return true;
  return false;
}

void Component::StartRoutine(Routine routine) { scene().StartRoutine(*this, std::move(routine)); }
void Component::StopAllRoutines() { scene().StopAllRoutines(*this); }

// SceneObject ------------------------------------------------------------------

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene), transform_(*this) {}

SceneObject::SceneObject(Scene& scene, std::string_view n, Storage&& reuse)
    : name(std::move(reuse.name)), tag(std::move(reuse.tag)), scene_(&scene), transform_(*this) {
  // A 20-character name that does not fit gets room for 31, so later reuse of the buffer rarely
  // has to grow it.
  if (n.size() > name.capacity()) name.reserve(std::max<size_t>(n.size(), kLongName));  // fits the long names to come
  name.assign(n);
  tag.clear();
}

SceneObject::Storage SceneObject::TakeStorage() { return Storage{std::move(name), std::move(tag)}; }

void SceneObject::PutAside() {
  components_.clear();  // the components go now, in order, as with the object
  // clear() alone would keep the capacity; swapping with an empty temporary releases it.
  ComponentList().swap(components_);
  ChildList().swap(transform_.children_);
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject().active_) return false;
  return true;
}

// Sets only this object's flag and calls no hooks; descendants keep theirs and see the change
// through activeInHierarchy.
void SceneObject::SetActive(bool active) { active_ = active; }

void SceneObject::Attach(std::unique_ptr<Component> c) {
  // Awake comes last because it may use gameObject(), scene() or GetComponent, which need the
  // owner set and the component listed. None of these work in a component's constructor.
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->RegisterComponent(ref);
  ref.Awake();
}

}  // namespace zaz
