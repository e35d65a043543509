#pragma once
// The game's pictures, drawn by code, each the first time it is asked for,
// and kept for the program's life. Names are what scene data refers to
// ("tile_basic", "avatar_default", ...). Images use straight alpha.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "content/Image.h"

namespace zaz::content {

class Art {
 public:
  /// The catalogue of names; safe to call from any thread.
  static const Art& Get();

  /// Nullptr for a name the catalogue does not hold. The picture is painted
  /// on the first ask (a screen pays only for what it shows); safe to call
  /// from any thread.
  const Image* Find(std::string_view name) const;
  /// Every name, in catalogue order.
  std::vector<std::string> Names() const;
  /// Paints every picture not painted yet, shared out over a few threads;
  /// how long that took, in milliseconds.
  double PaintAll() const;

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
    mutable std::once_flag painted;
    mutable Image image;
  };
  const Image& Painted(size_t index) const;

  std::unique_ptr<Entry[]> entries_;
  size_t count_ = 0;
};

/// The face shown with tutorial line `index` ("zaz_tuto0", ...); the
/// catalogue holds TutorialFaceNames() of them.
std::string TutorialFaceName(int index);
int TutorialFaceNames();

inline const Image* FindImage(std::string_view name) { return Art::Get().Find(name); }
inline bool HasImage(std::string_view name) { return Art::Has(name); }
inline std::vector<std::string> ImageNames() { return Art::Get().Names(); }

}  // namespace zaz::content
