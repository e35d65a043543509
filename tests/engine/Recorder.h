#pragma once
// Test components and systems that write every hook they see into a journal.

#include <functional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Physics.h"
#include "engine/Scene.h"

namespace zaz::test {

using Journal = std::vector<std::string>;

class Recorder : public Component {
 public:
  Recorder(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}

  void Awake() override { Note("awake"); }
  void Start() override {
    Note("start");
    if (onStart) onStart();
  }
  void Update() override {
    Note("update");
    if (onUpdate) onUpdate();
    if (onceUpdate) {
      auto once = std::move(onceUpdate);  // may set a new one while it runs
      onceUpdate = nullptr;
      once();
    }
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    Note("enter " + other.gameObject().name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D& other) override {
    Note("exit " + other.gameObject().name);
    if (onExit) onExit(other);
  }
  void OnDestroy() override {
    Note("destroy");
    if (onDestroy) onDestroy();
  }

  void Note(const std::string& what) { journal_->push_back(label_ + " " + what); }

  std::function<void()> onStart, onUpdate, onDestroy;
  /// Runs at the next Update only.
  std::function<void()> onceUpdate;
  std::function<void(Collider2D&)> onEnter, onExit;

 private:
  Journal* journal_;
  std::string label_;
};

/// A per-frame system that runs a callback (stands in for the tweening library).
class CallbackSystem : public SceneSystem {
 public:
  explicit CallbackSystem(Scene& /*scene*/) {}
  void Update(float scaledDelta) override {
    if (onUpdate) onUpdate(scaledDelta);
  }
  void OnObjectRemoved(SceneObject& object) override {
    if (onRemoved) onRemoved(object);
  }
  std::function<void(float)> onUpdate;
  std::function<void(SceneObject&)> onRemoved;
};

/// The journal outlives the scene, which goes in TearDown after the test body.
class JournalFixture : public SceneFixture {
 protected:
  Journal j;
};

/// Counts how many times each journal line appears.
inline int Count(const Journal& journal, const std::string& line) {
  int n = 0;
  for (auto& l : journal)
    if (l == line) ++n;
  return n;
}

/// A trigger box of the given size on a new object at (x, y).
inline BoxCollider2D& AddBox(Scene& scene, const std::string& name, float x, float y, float w = 1, float h = 1) {
  SceneObject& o = scene.CreateObject(name);
  o.transform().localPosition = {x, y, 0};
  auto& box = o.AddComponent<BoxCollider2D>();
  box.size = {w, h};
  return box;
}

}  // namespace zaz::test
