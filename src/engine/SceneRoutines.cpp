// The scene's timed routines (frame step 4): started, filed by what they
// wait for, resumed in start order, ended with their owner. The frame itself
// is in Scene.cpp.
#include <limits>

#include "engine/Scene.h"

namespace zaz {

namespace {
// Frame times are floats: a sum of them falls a hair short of a decimal wait.
constexpr double kWaitEpsilon = 1e-6;
}  // namespace

// A routine is filed by what its last co_await asked for: a time, a
// condition (both looked at here, at step 4), or a wake-up (parked) by a
// tween, a child or an event.
namespace {
constexpr double kParked = std::numeric_limits<double>::infinity();
}  // namespace

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
  return LaunchRoutine(owner.serial_, std::move(routine), 0);
}

RoutineId Scene::LaunchRoutine(uint64_t ownerSerial, Routine routine, RoutineId parent) {
  if (tearingDown_ || !routine.valid()) return 0;
  const Routine::Handle h = routine.release();
  const RoutineId id = nextRoutineId_++;
  h.promise().scene = this;
  h.promise().id = id;
  routines_.emplace(id, RoutineEntry{h, ownerSerial, time.time, time.frameCount, parent});
  RunRoutine(id);
  return routines_.count(id) ? id : 0;
}

// Resumes one routine up to its next wait and files it; a routine that has
// finished, or was stopped while it ran, goes.
void Scene::RunRoutine(RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end() || it->second.running || !it->second.handle) return;
  RoutineEntry& e = it->second;
  Routine::Handle h = e.handle;  // libc++ 13 resumes through a non-const handle only
  auto& promise = h.promise();
  promise.pendingWait = 0;
  promise.until = nullptr;
  promise.parked = false;
  e.running = true;
  e.lastRunFrame = time.frameCount;
  h.resume();
  e.running = false;
  if (h.done() || e.killed) {
    RetireRoutine(id, h.done() && !e.killed);
    return;
  }
  e.resumeAt = promise.parked ? kParked : time.time + promise.pendingWait;
}

bool Scene::RoutineDue(RoutineId id) {
  RoutineEntry& e = routines_.at(id);
  if (!e.handle || e.running || e.lastRunFrame == time.frameCount) return false;
  auto& promise = e.handle.promise();
  if (promise.parked) return false;
  if (!promise.until) return time.time + kWaitEpsilon >= e.resumeAt;
  // The condition may stop this very routine: it goes once the look is over.
  e.running = true;
  const bool holds = promise.until();
  e.running = false;
  if (e.killed) {
    RetireRoutine(id, false);
    return false;
  }
  return holds;
}

void Scene::WakeRoutine(RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end() || !it->second.handle || it->second.running) return;
  if (!it->second.handle.promise().parked) return;  // it waits on something else now
  RunRoutine(id);
}

void Scene::EndRoutine(RoutineId id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  if (it->second.running) {
    it->second.killed = true;  // never destroyed under its own feet
    return;
  }
  RetireRoutine(id, false);
}

bool Scene::AwaitChild(RoutineId parent, Routine child) {
  auto it = routines_.find(parent);
  if (it == routines_.end()) return false;
  RoutineEntry& p = it->second;
  const RoutineId id = LaunchRoutine(p.ownerSerial, std::move(child), parent);
  if (id == 0) return p.killed;  // it ended at once: go on, unless that ended the parent too
  p.handle.promise().parked = true;
  return true;
}

// Takes the routine out of the table before destroying it: its locals'
// destructors may start or stop routines. A finished child wakes the routine
// waiting for it; an ended one ends it; children of an ended routine end.
void Scene::RetireRoutine(RoutineId id, bool finished) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  RoutineEntry e = it->second;
  routines_.erase(it);
  if (e.handle) e.handle.destroy();
  CachedVector<RoutineId> children;
  children.swap(routineScratch_);
  children.clear();
  for (auto& [childId, c] : routines_)
    if (c.parent == id) children.push_back(childId);
  for (RoutineId c : children) EndRoutine(c);
  children.swap(routineScratch_);
  if (e.parent == 0) return;
  if (finished)
    WakeRoutine(e.parent);
  else
    EndRoutine(e.parent);
}

void Scene::KillRoutinesOf(uint64_t ownerSerial) {
  CachedVector<RoutineId> doomed;
  doomed.swap(routineScratch_);
  doomed.clear();
  for (auto& [id, r] : routines_)
    if (r.ownerSerial == ownerSerial) doomed.push_back(id);
  for (RoutineId id : doomed) EndRoutine(id);
  doomed.swap(routineScratch_);
}

void Scene::StopAllRoutines(const Component& owner) { KillRoutinesOf(owner.serial_); }

size_t Scene::routineCount(const Component* owner) const {
  size_t n = 0;
  for (auto& [id, r] : routines_)
    if (r.handle && !r.killed && (!owner || r.ownerSerial == owner->serial_)) ++n;
  return n;
}

void Scene::RunRoutines() {
  if (routines_.empty()) return;
  // Routines started during this pass wait for the next frame. By id, not by
  // iterator: a resumed routine may start, stop or end any other.
  const RoutineId last = nextRoutineId_ - 1;
  for (RoutineId next = routines_.begin()->first; next <= last;) {
    auto it = routines_.lower_bound(next);
    if (it == routines_.end() || it->first > last) break;
    const RoutineId id = it->first;
    next = id + 1;
    if (RoutineDue(id)) RunRoutine(id);
  }
}

bool ChildAwaiter::await_suspend(Routine::Handle parent) {
  Scene* scene = parent.promise().scene;
  return scene && scene->AwaitChild(parent.promise().id, std::move(child));
}

}  // namespace zaz
