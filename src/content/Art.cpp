/*
 * Maps picture names to painter functions and hands out the results. Recipes() is the one fixed
 * list, and the catalogue copies its names in the same order, so an index means the same picture
 * in both. Find turns a name into an index and goes through Painted, which draws under the entry's
 * once_flag; PaintAll reaches the same function from several threads. Has and Paint read the
 * recipes directly and leave the cached entries alone.
 */
#include "content/Art.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>

#include "content/art/Painters.h"

namespace zaz::content {

namespace {

struct Recipe {
  std::string name;
  std::function<Image()> paint;
  float pixelsPerUnit = 100;
  // Only "panel" and "button" set this, to 48; the other recipes keep 0 and stretch whole.
  int border = 0;
};

std::vector<Recipe> TutorialFaces() {
  std::vector<Recipe> out;
  // Each lambda copies i, because it runs long after this loop has ended.
  for (int i = 0; i < art::TutorialFaceCount(); ++i)
    out.push_back({TutorialFaceName(i), [i] { return art::ZazTutorialFace(i); }});
  return out;
}

const std::vector<Recipe>& Recipes() {
  using namespace art;
  // Built once, on the first call, even if threads race to it, and constant afterwards. That is
  // why it can be read without a lock and indexed afresh on each use.
  static const std::vector<Recipe> recipes = [] {
    std::vector<Recipe> all{
        {"tile_basic", TileBasic},
        {"tile_outline", TileOutline},
        {"tile_wall", TileWall},
        {"tile_breakable", TileBreakable},
        {"tile_danger", TileDanger},
        {"avatar_default", [] { return Avatar(0); }},
        {"avatar_skin1", [] { return Avatar(1); }},
        {"avatar_skin2", [] { return Avatar(2); }},
        {"avatar_skin3", [] { return Avatar(3); }},
        {"avatar_skin4", [] { return Avatar(4); }},
        {"avatar_skin5", [] { return Avatar(5); }},
        {"avatar_skin6", [] { return Avatar(6); }},
        {"avatar_skin7", [] { return Avatar(7); }},
        {"avatar_skin8", [] { return Avatar(8); }},
        {"avatar_skin9", [] { return Avatar(9); }},
        {"avatar_skin10", [] { return Avatar(10); }},
        {"avatar_skin11", [] { return Avatar(11); }},
        {"avatar_skin12", [] { return Avatar(12); }},
        {"avatar_skin13", [] { return Avatar(13); }},
        {"coin", Coin},
        {"shield", ShieldPickup},
        {"shield_break", ShieldBreak},
        {"bomb", Bomb},
        {"bomb_explosion", BombExplosion},
        {"laser_emitter", LaserEmitter},
        {"laser_beam", LaserBeam},
        {"laser_start", LaserStart},
        {"laser_end", LaserEnd},
        {"particle", Particle},
        {"arrow_up", [] { return ArrowButton(Arrow::Up); }},
        {"arrow_down", [] { return ArrowButton(Arrow::Down); }},
        {"arrow_left", [] { return ArrowButton(Arrow::Left); }},
        {"arrow_right", [] { return ArrowButton(Arrow::Right); }},
        {"zaz_normal", [] { return ZazFace(Mood::Normal); }},
        {"zaz_happy", [] { return ZazFace(Mood::Happy); }},
        {"zaz_vicious", [] { return ZazFace(Mood::Vicious); }},
        {"zaz_money", [] { return ZazFace(Mood::Money); }},
        {"zaz_gameover", [] { return ZazFace(Mood::GameOver); }},
        {"zaz_happy2", [] { return ZazFaceVariant(Mood::Happy); }},
        {"zaz_vicious2", [] { return ZazFaceVariant(Mood::Vicious); }},
        {"zaz_money2", [] { return ZazFaceVariant(Mood::Money); }},
        {"zaz_gameover2", [] { return ZazFaceVariant(Mood::GameOver); }},
        {"zaz_body", ZazBody},
        {"zaz_shadow", ZazShadow},
        {"shield_icon", ShieldIcon},
        {"panel", Panel, 100, 48},
        {"button", Button, 100, 48},
        {"white", White},
        {"loading_spinner", LoadingSpinner},
        {"icon_sound_on", [] { return SwitchIcon(SwitchSign::Sound, true); }},
        {"icon_sound_off", [] { return SwitchIcon(SwitchSign::Sound, false); }},
        {"icon_music_on", [] { return SwitchIcon(SwitchSign::Music, true); }},
        {"icon_music_off", [] { return SwitchIcon(SwitchSign::Music, false); }},
        {"icon_pause", PauseIcon},
        {"shop_frame", ShopFrame},
        {"shop_arm", ShopArm},
        {"shop_backdrop", ShopBackdrop},
        {"shop_back", ShopBack},
    };
    // The temporary vector lives until the loop ends, so its elements can be moved out. Tutorial
    // faces come after the fixed names in catalogue order.
    for (Recipe& r : TutorialFaces()) all.push_back(std::move(r));
    return all;
  }();
  return recipes;
}

// The recipe has the last word on scale and border: whatever the painter set in these two fields
// is overwritten.
Image Cook(const Recipe& recipe) {
  Image image = recipe.paint();
  image.pixelsPerUnit = recipe.pixelsPerUnit;
  image.border = recipe.border;
  return image;
}

}  // namespace

std::string TutorialFaceName(int index) { return "zaz_tuto" + std::to_string(index); }
int TutorialFaceNames() { return art::TutorialFaceCount(); }

const Art& Art::Get() {
  static const Art art;
  return art;
}

// A once_flag can be neither copied nor moved, so the entries sit in an array allocated once at
// full size. They never relocate, which keeps the pointers given out by Find valid.
Art::Art() : entries_(std::make_unique<Entry[]>(Recipes().size())), count_(Recipes().size()) {
  for (size_t i = 0; i < count_; ++i) entries_[i].name = Recipes()[i].name;
}

// The index must be below count_; it is not checked. Threads asking for the same picture wait here
// until the first has painted it. If the painter throws, the flag stays unset and the next call
// tries again.
const Image& Art::Painted(size_t index) const {
  Entry& e = entries_[index];
  std::call_once(e.painted, [&] { e.image = Cook(Recipes()[index]); });
  return e.image;
}

const Image* Art::Find(std::string_view name) const {
  for (size_t i = 0; i < count_; ++i)
    if (entries_[i].name == name) return &Painted(i);
  return nullptr;
}

std::vector<std::string> Art::Names() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < count_; ++i) names.push_back(entries_[i].name);
  return names;
}

double Art::PaintAll() const {
  const auto start = std::chrono::steady_clock::now();
  // Pictures are independent, so a few threads share them out; each one is
  // drawn whole by one thread, which keeps the bytes the same on any machine.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  // Hands out indices: each next++ claims a different one, so the workers of this call never take
  // the same picture. A worker stops at its first index of count_ or more.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < count_; i = next++) (void)Painted(i);
  };
  std::vector<std::thread> pool;
  try {
    // Counts from 1 because the calling thread is a worker too: with threads at 4, three are
    // started. An unknown core count of 0 was clamped to 1, which starts none.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::system_error& e) {
    // No more threads to be had: this one simply draws a larger share.
    std::fprintf(stderr, "art: drawing on fewer threads (%s)\n", e.what());
  }
  work();
  // The workers use next and work by reference, so they must finish before this function returns.
  // Destroying an unjoined thread would also end the program.
  for (auto& thread : pool) thread.join();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Art::Has(std::string_view name) {
  for (const auto& recipe : Recipes())
    if (recipe.name == name) return true;
  return false;
}

Image Art::Paint(std::string_view name) {
  for (const auto& recipe : Recipes()) {
    if (recipe.name == name) return Cook(recipe);
  }
  // A default Image has zero width and height, so the caller can test for an unknown name with
  // empty().
  return {};
}

}  // namespace zaz::content
