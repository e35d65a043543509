// The yardstick for the window's own costs: a bare SDL window and renderer
// of the same size that clears and presents every frame, nothing else. With
// --picture it also draws one tinted, blended picture each frame: the least
// any game that shows a sprite asks of the renderer (a software GL compiles
// its texturing code then, which the clear alone never needs).
//   sdlbare [--frames N] [--picture]   (N 0 or none: until closed)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  long frames = 0;
  bool picture = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::strtol(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--picture") == 0) {
      picture = true;
    } else {
      std::fprintf(stderr, "usage: sdlbare [--frames N] [--picture]\n");
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdlbare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("sdlbare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "sdlbare: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Texture* texture = nullptr;
  if (picture) {
    const int size = 256;
    std::vector<Uint32> pixels(static_cast<size_t>(size) * size, 0xC04080FFu);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (texture) {
      SDL_UpdateTexture(texture, nullptr, pixels.data(), size * 4);
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(texture, 220, 200, 255);
      SDL_SetTextureAlphaMod(texture, 200);
    }
  }
  bool quit = false;
  for (long frame = 0; !quit && (frames == 0 || frame < frames); ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    SDL_SetRenderDrawColor(renderer, 5, 8, 15, 255);
    SDL_RenderClear(renderer);
    if (texture) {
      const SDL_FRect where{120.5f, 300.25f, 300, 300};
      SDL_RenderCopyF(renderer, texture, nullptr, &where);
    }
    SDL_RenderPresent(renderer);
  }
  if (texture) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
