#pragma once
// One function per picture of the catalogue, grouped by file.

#include "content/Image.h"

namespace zaz::content::art {

// Tiles (300 x 300, three world units).
Image TileBasic();
Image TileOutline();
Image TileWall();
Image TileBreakable();
Image TileDanger();

// The avatar's skins (200 x 200); 0 is the default, 13 the code skin.
Image Avatar(int skin);

// Pickups and the bomb.
Image Coin();
Image ShieldPickup();
Image ShieldBreak();
Image Bomb();
Image BombExplosion();

// Laser parts; the emitter fires along +x.
Image LaserEmitter();
Image LaserBeam();
Image LaserStart();
Image LaserEnd();
Image Particle();

// Interface pieces.
enum class Arrow { Up, Down, Left, Right };
Image ArrowButton(Arrow direction);
Image ShieldIcon();
Image Panel();
Image Button();
Image White();
Image LoadingSpinner();
/// The options panel's sound and music switches, lit when on.
enum class SwitchSign { Sound, Music };
Image SwitchIcon(SwitchSign sign, bool on);
/// The HUD's pause control.
Image PauseIcon();

// The skin shop.
Image ShopFrame();
Image ShopArm();
Image ShopBackdrop();
Image ShopBack();

// Zaz.
enum class Mood { Normal, Happy, Vicious, Money, GameOver };
Image ZazFace(Mood mood);
/// Another face of the same mood (eyes, mouth and a sign of its own).
Image ZazFaceVariant(Mood mood);
Image ZazBody();
/// The tutorial's faces, one per line; an index past the last gives the last.
Image ZazTutorialFace(int index);
int TutorialFaceCount();
/// A soft disc over the whole figure and its halo, tinted dark to dim Zaz while he is quiet.
Image ZazShadow();

}  // namespace zaz::content::art
