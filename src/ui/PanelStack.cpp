/*
 * Open panels sit in a vector whose last entry is the top one, and the buttons and the back key
 * are answered from that entry's state. Register ties a panel's buttons to TakesPresses once, so
 * they follow later Open, Settle and Close calls by themselves. Back finds the top panel's step by
 * comparing pointers.
 */
#include "ui/PanelStack.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/UI.h"

namespace zaz {

namespace {

void CollectButtons(Transform& root, std::vector<Button*>& out) {
  if (Button* button = root.gameObject().GetComponent<Button>()) out.push_back(button);
  for (int i = 0; i < root.childCount(); ++i)
    if (Transform* child = root.GetChild(i)) CollectButtons(*child, out);
}

}  // namespace

void PanelStack::Register(Transform* panel, Step back) {
  if (!panel) return;
  registered_.push_back({panel, std::move(back)});
  std::vector<Button*> buttons;
  CollectButtons(*panel, buttons);
  // The check captures this stack's address, so the stack must stay in place while the buttons can
  // call it.
  for (Button* button : buttons) button->acceptsPress = [this, panel] { return TakesPresses(panel); };
}

PanelStack::Open_* PanelStack::Find(const Transform* panel) {
  auto it = std::find_if(open_.begin(), open_.end(), [panel](const Open_& o) { return o.panel == panel; });
  // Points into open_: not to be kept across an Open or Close.
  return it == open_.end() ? nullptr : &*it;
}

const PanelStack::Open_* PanelStack::Find(const Transform* panel) const {
  auto it = std::find_if(open_.begin(), open_.end(), [panel](const Open_& o) { return o.panel == panel; });
  return it == open_.end() ? nullptr : &*it;
}

void PanelStack::Open(const Transform* panel) {
  if (!panel) return;
  // Dropping the old entry keeps one per panel and clears its settled and pressed flags.
  Close(panel);
  open_.push_back({panel});
}

void PanelStack::Close(const Transform* panel) {
  std::erase_if(open_, [panel](const Open_& o) { return o.panel == panel; });
}

void PanelStack::Settle(const Transform* panel) {
  if (Open_* o = Find(panel)) o->settled = true;
}

bool PanelStack::IsOpen(const Transform* panel) const { return Find(panel) != nullptr; }

bool PanelStack::TakesPresses(const Transform* panel) const {
  return !open_.empty() && open_.back().panel == panel && open_.back().settled;
}

bool PanelStack::TakeOnePress(const Transform* panel) {
  Open_* o = Find(panel);
  if (!o || o->pressed) return false;
  o->pressed = true;
  return true;
}

bool PanelStack::Back() {
  if (open_.empty()) return false;
  const Open_& top = open_.back();
  if (!top.settled) return true;  // mid-slide: the key is taken, nothing moves yet
  for (const Registered& r : registered_) {
    if (r.panel != top.panel) continue;
    Step back = r.back;  // the step may register or close panels
    if (back) back();
    // Leaves at once, as the step may have grown registered_ under the loop.
    return true;
  }
  // An open panel without a registered step still takes the key.
  return true;
}

}  // namespace zaz
