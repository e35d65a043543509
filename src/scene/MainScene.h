#pragma once
// Builds the main scene in code: camera, controllers, board parents, the
// avatar, the templates (tile, laser, coin, shield, bomb, pop-up text) and
// the interface, with the scene values read from data/scene.json.

#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Scene.h"

namespace zaz {

class GameManager;
class TileManager;
class GameAlgorithm;
class Player;
class UIManager;
class ZazVoiceController;
class SKinManager;
class AdsManager;

struct MainSceneOptions {
  /// Folder with scene.json and voice.json; empty: the build's data folder.
  std::string dataFolder;
  /// The application's files folder (the save goes beside it, see SaveFilePath).
  /// Empty: nothing is saved.
  std::string filesFolder;
  /// Saves written on a thread of their own, flushed when the app loses the
  /// focus or closes (the window build); otherwise each save is on disk
  /// before the game goes on, as the headless runs need.
  bool saveInBackground = false;
  /// Folder of Zaz's spoken lines and their manifest of lengths; empty: the
  /// build's assets/voice.
  std::string voiceFolder;
  /// The board server (http:// or https://); empty: the one in the files
  /// folder's settings.json, else `defaultBoardServer`, else the embedded board.
  std::string boardServer;
  /// The board when neither of those names one (a page's own server).
  std::string defaultBoardServer;
  /// A list the board server cannot give is taken from the embedded board,
  /// which keeps every score sent (a page, offline as often as not).
  bool localBoardFallback = false;
  /// The sign-in's display name; none: the system account's name.
  std::optional<std::string> playerName;
  float screenWidth = 1080;
  float screenHeight = 1920;
};

struct MainScene {
  GameManager* gameManager = nullptr;
  TileManager* tileManager = nullptr;
  GameAlgorithm* gameAlgo = nullptr;
  Player* player = nullptr;
  UIManager* ui = nullptr;
  ZazVoiceController* zaz = nullptr;
  SKinManager* skins = nullptr;
  AdsManager* ads = nullptr;
  /// Every clip the scene names: effects, music and Zaz's lines, so a front
  /// end can make their sound before the first frame.
  std::vector<AudioClipPtr> clips;
  /// The game data's hash (a replay names the data it was played with).
  uint64_t dataHash = 0;
};

/// Raised whenever the game's rules change in code in a way that changes
/// how a recorded game plays: it is part of the data hash.
inline constexpr char kSimulationVersion[] = "simulation 1";

/// Builds every object of the main scene into an empty scene. Bad or missing
/// data files are logged and the built-in values are used.
MainScene BuildMainScene(Scene& scene, const MainSceneOptions& options = {});

/// The picture sizes measured when the game was built.
std::string DefaultArtSizesFile();

/// The data folder of this build.
std::string DefaultDataFolder();
/// Where this build speaks Zaz's lines into.
std::string DefaultVoiceFolder();

}  // namespace zaz
