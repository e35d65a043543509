#pragma once
// What the scene's builders share: the data files read as JSON with
// fallbacks, and a helper that makes sprites, clips and interface pieces
// while the objects are wired together.

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "commentator/ZazVoiceController.h"
#include "content/Art.h"
#include "content/sound/Voice.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"

namespace zaz::scene_build {

using nlohmann::json;

inline json ReadJson(const std::string& path, Log& log) {
  std::ifstream in(path);
  if (!in) {
    log.Write("fichier de données introuvable : " + path + " (valeurs par defaut)");
    return json::object();
  }
  json j = json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    log.Write("fichier de données illisible : " + path + " (valeurs par defaut)");
    return json::object();
  }
  return j;
}

template <class T>
T Get(const json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    return fallback;
  }
}

inline Color GetColor(const json& j, const char* key, Color fallback) {
  auto it = j.find(key);
  return (it != j.end() && it->is_string()) ? Color::FromHex(it->get<std::string>()) : fallback;
}

inline Vector2 GetVec2(const json& j, const char* key, Vector2 fallback) {
  auto v = Get<std::vector<float>>(j, key, {});
  return v.size() == 2 ? Vector2{v[0], v[1]} : fallback;
}

/// Everything the builder needs while it wires objects together.
struct Builder {
  Scene& scene;
  json values;
  json voice;
  json voiceLengths;  ///< the manifest: file name -> {text, seconds}
  std::map<std::string, SpritePtr> sprites;
  std::map<std::string, AudioClipPtr> clips;
  std::vector<AudioClipPtr> lines;
  std::vector<std::string> unspoken;  ///< lines with no audio file
  json credits;                       ///< data/credits.json: makers, libraries, link
  json artSizes = json::object();     ///< picture name -> [width, height, pixels per unit]

  SpritePtr SpriteOf(const std::string& name) {
    if (auto it = sprites.find(name); it != sprites.end()) return it->second;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    // The sizes measured at build time spare painting the picture; without
    // them (or for a name they lack) the picture is painted to be measured.
    if (auto known = artSizes.find(name); known != artSizes.end() && known->is_array() && known->size() == 3) {
      s->width = (*known)[0].get<int>();
      s->height = (*known)[1].get<int>();
      s->pixelsPerUnit = (*known)[2].get<float>();
    } else if (const content::Image* img = content::FindImage(name)) {
      s->width = img->width;
      s->height = img->height;
      s->pixelsPerUnit = img->pixelsPerUnit;
    }
    // Gameplay sizes come from the data, not from the art.
    const json sizes = values.value("spriteWorldSizes", json::object());
    if (auto it = sizes.find(name); it != sizes.end() && it->is_array() && it->size() == 2) {
      const float w = (*it)[0].get<float>();
      if (w > 0) s->pixelsPerUnit = static_cast<float>(s->width) / w;
    }
    sprites[name] = s;
    return s;
  }

  AudioClipPtr ClipOf(const std::string& name, float fallbackLength = 0.5f) {
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    const json lengths = values.value("sounds", json::object());
    auto c = std::make_shared<AudioClip>(AudioClip{name, Get<float>(lengths, name.c_str(), fallbackLength)});
    clips[name] = c;
    return c;
  }

  Sound SoundOf(const std::string& name, float volume = 1) { return {ClipOf(name), volume}; }

  /// A line's clip, named by its text (which is also its subtitle), as long
  /// as its audio file. One clip per text, whichever lists share it.
  AudioClipPtr LineOf(const std::string& text) {
    for (const AudioClipPtr& c : lines)
      if (c->name == text) return c;
    float length = 0;
    const auto it = voiceLengths.find(content::sound::VoiceFileName(text));
    if (it != voiceLengths.end() && it->is_object()) length = Get<float>(*it, "seconds", 0);
    if (!(length > 0)) {
      // No file: about the time a voice takes to say it.
      length = std::max(1.0f, 0.4f + 0.06f * static_cast<float>(text.size()));
      unspoken.push_back(text);
    }
    lines.push_back(std::make_shared<AudioClip>(AudioClip{text, length}));
    return lines.back();
  }

  ClipList Lines(const std::string& list) {
    ClipList out;
    auto it = voice.find(list);
    if (it != voice.end() && it->is_array()) {
      for (const json& line : *it) {
        // A line is its text; [text, seconds] from older data is read too.
        const json& text = line.is_array() && !line.empty() ? line[0] : line;
        if (text.is_string() && !text.get<std::string>().empty()) out.push_back(LineOf(text.get<std::string>()));
      }
    }
    if (out.empty()) out.push_back(LineOf("…"));
    return out;
  }

  /// Says once which lines have no audio, however many there are.
  void ReportUnspoken() {
    if (unspoken.empty()) return;
    scene.log.Write("voix : " + std::to_string(unspoken.size()) +
                    " ligne(s) sans fichier audio, durée estimée (ex. \"" + unspoken.front() + "\")");
  }

  // Interface helpers ----------------------------------------------------
  SceneObject& UiObject(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    SceneObject& o = scene.CreateObject(name, parent);
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    r.SetAnchoredPosition(pos);
    return o;
  }
  SceneObject& FullScreen(const std::string& name, Transform* parent) {
    SceneObject& o = scene.CreateObject(name, parent);
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {0, 0};
    return o;
  }
  Text& Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
              const std::string& text, int fontSize, Color color = Color::white()) {
    SceneObject& o = UiObject(name, parent, anchor, pos, size);
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.minFontSize = fontSize / 2;  // a value longer than its place shrinks rather than spill over
    t.color = color;
    return t;
  }
  Image& Picture(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                 const std::string& sprite, Color color = Color::white()) {
    SceneObject& o = UiObject(name, parent, anchor, pos, size);
    auto& i = o.AddComponent<Image>();
    i.sprite = sprite.empty() ? nullptr : SpriteOf(sprite);
    i.color = color;
    return i;
  }
  /// A panel's frame over an opaque plate inset from its rounded corners: the
  /// frame's glass alone lets what lies behind read through between its rows.
  Image& PanelFrame(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                    Color tint = Color::white()) {
    constexpr float kCornerInset = 24;  // inside the frame's rounding
    Picture(name + "Backing", parent, {0.5f, 0.5f}, pos, {size.x - 2 * kCornerInset, size.y - 2 * kCornerInset}, "",
            {0.03f, 0.045f, 0.1f, 1});
    return Picture(name, parent, {0.5f, 0.5f}, pos, size, "panel", tint);
  }
};

}  // namespace zaz::scene_build

namespace zaz {
class GameManager;
class UIManager;
class GameAlgorithm;
class SKinManager;
}  // namespace zaz

namespace zaz::scene_build {

/// The whole interface, bottom to top: HUD panels, main menu, Zaz's in-game
/// figure, intro layer, panel veil, game-over panel, menu panels, overlays.
void BuildInterface(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui, ZazVoiceController& zaz,
                    GameAlgorithm& algo, SKinManager& skins);
/// The main menu: title, Zaz with the tap-to-play prompt, and the block with
/// the purse, the best score and the shop, leaderboard and options buttons.
void BuildMainMenu(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui, SKinManager& skins);
/// The intro layer (figures, canvas, mask), laid out for the intro.
void BuildIntroLayer(Builder& b, Transform* canvas, UIManager& ui);
/// The leaderboard panel and the options panel, parked above the screen.
void BuildMenuPanels(Builder& b, Transform* canvas, GameManager& gm, UIManager& ui);
/// The options panel (settings, pause and credits pages) parked above the
/// screen, and the HUD's pause control.
void BuildOptionsPanel(Builder& b, Transform* canvas, UIManager& ui);
/// The mask under the loading spinner (above every panel, below the spinner).
void BuildLoadingMask(Builder& b, Transform* canvas, UIManager& ui);
/// On top of everything: the error message.
void BuildErrorMessage(Builder& b, Transform* canvas, UIManager& ui);
/// The veil and bar over a watched best game, above everything else.
void BuildWatchBar(Builder& b, Transform* canvas, UIManager& ui);

}  // namespace zaz::scene_build
