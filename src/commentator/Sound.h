#pragma once
// One sound effect as the scene describes it: a clip and its volume.

#include "engine/Audio.h"

namespace zaz {

struct Sound {
  AudioClipPtr clip;
  float Volume = 1;
};

}  // namespace zaz
