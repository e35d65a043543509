// Writes the size of every picture of the art catalogue (pixels and pixels
// per unit) as JSON, at build time: the scene needs sprite sizes, and a run
// that shows no picture (headless, tests, the bot) then never paints one.
//   artsizes OUT.json
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "content/Art.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: artsizes OUT.json\n");
    return 2;
  }
  nlohmann::json sizes = nlohmann::json::object();
  for (const std::string& name : zaz::content::ImageNames()) {
    const zaz::content::Image* image = zaz::content::FindImage(name);
    sizes[name] = {image->width, image->height, image->pixelsPerUnit};
  }
  std::ofstream out(argv[1]);
  out << sizes.dump(1) << "\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "artsizes: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
