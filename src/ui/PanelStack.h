#pragma once
// Every panel over the menu or the game (the options panel with its pages,
// the pause page, the shop, the leaderboard, the game-over panel, the loading
// panel) opens and closes here, so one place knows which is on top:
// - the back key takes the top panel one step back (its registered step);
// - the menu is idle only when no panel is open;
// - a panel's buttons act only while it is on top and settled (its slide in
//   has finished), and the game-over panel's take one press per opening.
// A new panel is one Register call with its root and its back step; its
// controller's open and close operations call Open and Close.

#include <functional>
#include <vector>

namespace zaz {

class Transform;
class Button;

class PanelStack {
 public:
  using Step = std::function<void()>;

  /// The panel's root and what the back key does on it. The buttons under
  /// the root at this point are kept to the top, settled panel.
  void Register(Transform* panel, Step back);

  /// On top of the others (brought up when it was open already), unsettled
  /// until Settle, with its one press to take.
  void Open(const Transform* panel);
  void Close(const Transform* panel);
  /// Its slide in has finished.
  void Settle(const Transform* panel);

  bool Empty() const { return open_.empty(); }
  bool IsOpen(const Transform* panel) const;
  const Transform* Top() const { return open_.empty() ? nullptr : open_.back().panel; }
  /// On top and settled.
  bool TakesPresses(const Transform* panel) const;
  /// The first press of an opening, once: true for it, false for any other
  /// and for a panel that is not open.
  bool TakeOnePress(const Transform* panel);

  /// The back key: the top panel's back step, when it is settled. False when
  /// no panel is open (the key then means something else, a pause).
  bool Back();

 private:
  struct Registered {
    const Transform* panel;
    Step back;
  };
  struct Open_ {
    const Transform* panel;
    bool settled = false;
    bool pressed = false;
  };
  Open_* Find(const Transform* panel);
  const Open_* Find(const Transform* panel) const;

  std::vector<Registered> registered_;
  std::vector<Open_> open_;  ///< bottom first
};

}  // namespace zaz
