#pragma once
// The game's pictures, drawn by code the first time any of them is asked
// for and kept for the program's life. Names are what scene data refers to
// ("tile_basic", "avatar_default", ...). Images use straight alpha.

#include <string>
#include <string_view>
#include <vector>

#include "content/Image.h"

namespace zaz::content {

class Art {
 public:
  /// The catalogue, built once on first use; safe to call from any thread.
  static const Art& Get();

  /// Nullptr for a name the catalogue does not hold.
  const Image* Find(std::string_view name) const;
  /// Every name, in catalogue order.
  std::vector<std::string> Names() const;
  /// How long building the catalogue took, for start-up budgets.
  double buildMilliseconds() const { return buildMilliseconds_; }

  /// Whether the catalogue holds the name, without drawing anything (a run
  /// that never shows a picture never pays for painting them).
  static bool Has(std::string_view name);

  /// Draws one picture afresh, without the catalogue; empty for an unknown
  /// name. Drawing is deterministic: the same name gives the same bytes.
  static Image Paint(std::string_view name);

 private:
  Art();
  struct Entry {
    std::string name;
    Image image;
  };
  std::vector<Entry> entries_;
  double buildMilliseconds_ = 0;
};

/// The face shown with tutorial line `index` ("zaz_tuto0", ...); the
/// catalogue holds TutorialFaceNames() of them.
std::string TutorialFaceName(int index);
int TutorialFaceNames();

inline const Image* FindImage(std::string_view name) { return Art::Get().Find(name); }
inline bool HasImage(std::string_view name) { return Art::Has(name); }
inline std::vector<std::string> ImageNames() { return Art::Get().Names(); }

}  // namespace zaz::content
