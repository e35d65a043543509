#pragma once
// The synthesiser's recipes, one function a sound; Sound.cpp keeps the table
// of names.

#include "content/sound/Sound.h"

namespace zaz::content::sound::recipes {

Pcm Move(float seconds);
Pcm Money(float seconds);
Pcm ShieldGet(float seconds);
Pcm ShieldBreak(float seconds);
Pcm Fall(float seconds);
Pcm LaserDeath(float seconds);
Pcm LaserCharge(float seconds);
Pcm LaserShot(float seconds);
Pcm WallBreak(float seconds, int variant);
Pcm Glitch(float seconds);
Pcm Record(float seconds);
Pcm ZazActivated(float seconds);
Pcm SimulationChange(float seconds);
Pcm ZazMove(float seconds);
Pcm ButtonClick(float seconds, int variant);

Pcm MusicGame(float seconds);
Pcm MusicMenu(float seconds);
Pcm MusicIntro(float seconds);

}  // namespace zaz::content::sound::recipes
