/*
 * Wraps the art's lookup and its painting in callables that take a picture's name.
 */
#include "content/Art.h"
#include "platform/sdl/Frontend.h"

namespace zaz::sdl {

ImageLookup DefaultImageLookup() {
  return [](std::string_view name) { return content::FindImage(name); };
}

ImagePainter DefaultImagePainter() {
  return [](std::string_view name) { return content::Art::Paint(name); };
}

}  // namespace zaz::sdl
