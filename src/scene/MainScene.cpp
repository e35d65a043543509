/*
 * Builds the whole playable scene in one pass and returns pointers to its controllers. Data files
 * are read first, from an installed tree or the folders fixed at build time, and a local Builder
 * turns them into sprites, clips and values. Camera and canvas come next, then the controllers,
 * their templates and settings, the interface, and last the avatar and the input handlers. The
 * templates are closures that copy what they need, since they are called after the Builder is
 * gone. The order of the steps matters: measuring needs the camera, and templates need colours
 * already read.
 */
#include "scene/MainScene.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "board/TileKind.h"
#include "board/TileManager.h"
#include "commentator/ZazVoiceController.h"
#include "content/Art.h"
#include "director/GameAlgorithm.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "game/GameManager.h"
#include "game/save/SaveWriter.h"
#include "hazards/BombTrigger.h"
#include "hazards/Laser.h"
#include "hazards/LaserTrigger.h"
#include "hazards/ShieldTrigger.h"
#include "player/Player.h"
#include "replay/Replay.h"
#include "scene/LeaderboardScene.h"
#include "scene/SceneBuilder.h"
#include "scene/ShopScene.h"
#include "services/ServiceSetup.h"
#include "services/SystemAccount.h"
#include "skins/SKinManager.h"
#include "ui/SwipeInput.h"
#include "ui/UIManager.h"

namespace zaz {

using nlohmann::json;

// The folder is found from the running program's own path, so it does not depend on the working
// directory.
std::string DefaultDataFolder() {
  // An installed game keeps its data in <prefix>/share/zaz/data beside
  // <prefix>/bin/zaz; a game run from its build reads the source tree's.
  std::error_code ec;
  // The error_code form does not throw. If the link cannot be read, the installed layout is
  // skipped and the build's folder is used.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two steps up from the program give the prefix: /usr/bin/zaz becomes /usr/bin, then /usr, so
    // the folder tried is /usr/share/zaz/data.
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "zaz" / "data";
    // One known file stands for the whole folder. A program in some other bin folder without this
    // data beside it falls through to the build's path.
    if (std::filesystem::is_regular_file(installed / "scene.json", ec)) return installed.string();
  }
  // Returned without a check, so a missing folder shows up only when its files are read.
  return ZAZ_DATA_DIR;
}

// Same search as for the data, with manifest.json as the sign, the very file BuildMainScene reads
// from this folder.
std::string DefaultVoiceFolder() {
  // Installed: <prefix>/share/zaz/assets/voice, as the mixer finds it.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "zaz" / "assets" / "voice";
    if (std::filesystem::is_regular_file(installed / "manifest.json", ec)) return installed.string();
  }
  return ZAZ_VOICE_DIR;
}

// Unlike the two above this gives the path of a file, not of a folder, so the file itself is what
// gets tested.
std::string DefaultArtSizesFile() {
  // Installed: <prefix>/share/zaz/assets/art-sizes.json beside the voice.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path installed =
        exe.parent_path().parent_path() / "share" / "zaz" / "assets" / "art-sizes.json";
    if (std::filesystem::is_regular_file(installed, ec)) return installed.string();
  }
  return ZAZ_ART_SIZES;
}

namespace {

using namespace scene_build;

// Templates ------------------------------------------------------------------

// A child object showing a sprite at a sorting order.
SpriteRenderer& SpriteChild(Scene& scene, const char* name, Transform& parent, SpritePtr sprite, int order) {
  // The component is returned rather than the object, so a caller can go on to its transform or
  // its gameObject in the same expression.
  SceneObject& o = scene.CreateObject(name, &parent);
  auto& r = o.AddComponent<SpriteRenderer>();
  r.sprite = std::move(sprite);
  r.sortingOrder = order;
  return r;
}

// Filled by position at each use: {18, 6, 0.6f, colour} means 18 sparks, speed 6, lifetime 0.6.
// Swapping two numeric fields would still compile, so keep this order.
struct BurstLook {
  int count;
  float speed, lifetime;
  Color color;
};

// A child object holding a burst of sparks.
ParticleSystem& BurstChild(Scene& scene, const char* name, Transform& parent, const BurstLook& look, SpritePtr spark) {
  // Only the five looks below are set. Size and looping keep their defaults unless the caller
  // changes them on the returned reference.
  SceneObject& o = scene.CreateObject(name, &parent);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.burstCount = look.count;
  ps.speed = look.speed;
  ps.lifetime = look.lifetime;
  ps.color = look.color;
  ps.sprite = std::move(spark);
  return ps;
}

// Sprites are fetched once here and copied into the closure. Capturing the Builder by reference
// would leave it dangling, because tiles are still made after BuildMainScene has returned. The
// face colour is frozen too: changing it on the manager later does not alter this template.
Prefab TileTemplate(Builder& b, Color faceColour) {
  SpritePtr face = b.SpriteOf("tile_basic"), outline = b.SpriteOf("tile_outline"), danger = b.SpriteOf("tile_danger");
  SpritePtr spark = b.SpriteOf("particle");
  return [face, outline, danger, spark, faceColour](Scene& scene, Transform* parent) -> SceneObject& {
    SceneObject& tile = scene.CreateObject("Tile", parent);
    tile.tag = "Tile";
    auto& r = tile.AddComponent<SpriteRenderer>();
    r.sprite = face;
    r.color = faceColour;
    tile.AddComponent<TileKind>();
    SpriteChild(scene, "Outline", tile.transform(), outline, 1);
    // The danger mark is active from the start but scaled to nothing, so showing it is a matter of
    // scale and not of SetActive.
    SpriteChild(scene, "Danger", tile.transform(), danger, 8).transform().localScale = {0, 0, 0};
    BurstChild(scene, "BreakParticle", tile.transform(), {18, 6, 0.6f, {1.0f, 0.75f, 0.35f, 1}}, spark).size = 0.5f;
    return tile;
  };
}

// Speed, damage and beam height are read once, when the template is made. Each call of the closure
// then builds a separate laser with its own children and sound source.
Prefab LaserTemplate(Builder& b) {
  SpritePtr emitter = b.SpriteOf("laser_emitter"), start = b.SpriteOf("laser_start"), end = b.SpriteOf("laser_end");
  SpritePtr spark = b.SpriteOf("particle");
  const int speed = Get<int>(b.values, "ConstantSpeed", 36);
  const int damage = Get<int>(b.values, "damage", 1);
  const float beam = Get<float>(b.values, "beamHeight", 0.8f);
  AudioClipPtr charge = b.ClipOf("laser_charge", 1.0f);
  Sound shot = b.SoundOf("laser_shot", 0.7f);
  const std::vector<Sound, CachedAllocator<Sound>> breaks{b.SoundOf("wall_break1", 0.8f),
                                                          b.SoundOf("wall_break2", 0.8f)};
  return [=](Scene& scene, Transform* parent) -> SceneObject& {
    SceneObject& root = scene.CreateObject("Laser", parent);
    root.tag = "Laser";
    auto& body = root.AddComponent<SpriteRenderer>();
    body.sprite = emitter;
    body.sortingOrder = 22;
    auto& line = root.AddComponent<LineRenderer>();
    // The same height sets the drawn line here and the hit box below, so what is seen and what
    // hits agree. Change both together.
    line.startWidth = line.endWidth = beam;
    line.startColor = {1.0f, 0.25f, 0.45f, 1};
    line.endColor = {1.0f, 0.55f, 0.75f, 1};
    line.sortingOrder = 19;
    auto& chargeSource = root.AddComponent<AudioSource>();
    chargeSource.clip = charge;

    SceneObject& startBeam = SpriteChild(scene, "StartBeam", root.transform(), start, 21).gameObject();
    SceneObject& point = SpriteChild(scene, "Point", root.transform(), end, 21).gameObject();
    SceneObject& hit = scene.CreateObject("Trigger", &root.transform());
    auto& box = hit.AddComponent<BoxCollider2D>();
    // The box starts with no width, so a new laser covers no ground until its beam is given a
    // length.
    box.size = {0, beam};
    auto& lt = hit.AddComponent<LaserTrigger>();
    // This is the object at the beam's end, not the trigger's parent in the hierarchy, which is
    // the root.
    lt.parent = &point;
    auto& wp =
        BurstChild(scene, "WallEncounterParticle", root.transform(), {14, 5, 0.4f, {1.0f, 0.4f, 0.6f, 1}}, spark);
    // Sparks at the wall go on for as long as their object is active, so switching that object on
    // and off is what starts and ends them. It begins switched off.
    wp.loop = true;
    SceneObject& wallFx = wp.gameObject();
    wallFx.SetActive(false);
    auto& tp = BurstChild(scene, "ThrowParticle", root.transform(), {16, 7, 0.35f, {1.0f, 0.5f, 0.7f, 1}}, spark);

    // The pointers below lead to parts of this same laser, so they must be taken inside the
    // closure. They also rely on components keeping their address when further ones are added to
    // the object.
    auto& laser = root.AddComponent<Laser>();
    laser.laserLine = &line;
    laser.ConstantSpeed = speed;
    laser.damage = damage;
    laser.StartBeam = &startBeam.transform();
    laser.WallEncounterParticle = &wallFx.transform();
    laser.ThrowParticle = &tp;
    laser.ShotSound = shot;
    laser.BreakWallSounds = breaks;
    laser.ChargeAudioSource = &chargeSource;
    return root;
  };
}

// All three pickups share the sprite, box and scale, and the kind only adds parts: a coin gets
// nothing more, a shield its trigger, a bomb its trigger and two hidden effects. The tag also
// serves as the object's name.
Prefab PickupTemplate(Builder& b, const std::string& tag, const std::string& spriteName, Vector2 collider,
                      int kind /*0 coin, 1 shield, 2 bomb*/) {
  SpritePtr sprite = b.SpriteOf(spriteName), burst = b.SpriteOf("bomb_explosion"), spark = b.SpriteOf("particle");
  return [=](Scene& scene, Transform* parent) -> SceneObject& {
    SceneObject& o = scene.CreateObject(tag, parent);
    o.tag = tag;
    auto& r = o.AddComponent<SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = 10;
    o.transform().localScale = {0.2f, 0.2f, 1};
    auto& box = o.AddComponent<BoxCollider2D>();
    box.size = collider;
    if (kind == 1) o.AddComponent<ShieldTrigger>();
    if (kind == 2) {
      SceneObject& blast = SpriteChild(scene, "ExplosionParticle", o.transform(), burst, 23).gameObject();
      blast.SetActive(false);
      SceneObject& frag =
          BurstChild(scene, "FragmentParticle", o.transform(), {24, 9, 0.8f, {1.0f, 0.6f, 0.2f, 1}}, spark)
              .gameObject();
      frag.SetActive(false);
      auto& bomb = o.AddComponent<BombTrigger>();
      // Both effects are handed over as objects, not components, because they start inactive and
      // have to be switched on.
      bomb.ExplosionParticle = &blast;
      bomb.fragmetnParticle = &frag;
    }
    return o;
  };
}

// Needs no Builder because it uses no sprite or clip. The text is left unset, so whoever makes a
// popup fills it in.
Prefab PopupTemplate() {
  return [](Scene& scene, Transform* parent) -> SceneObject& {
    SceneObject& o = scene.CreateObject("Commentary", parent);
    auto& r = o.AddComponent<RectTransform>();
    r.sizeDelta = {300, 120};
    auto& t = o.AddComponent<Text>();
    t.fontSize = 80;
    t.color = {1.0f, 0.87f, 0.3f, 1};
    o.transform().localScale = {0.2f, 0.2f, 1};
    return o;
  };
}

}  // namespace

// Call it once per scene: it appends input handlers and replaces the main camera, so a second call
// would make each key act twice. The result and the handlers hold plain pointers into the scene,
// which must outlive their use. The options are needed only during the call.
MainScene BuildMainScene(Scene& scene, const MainSceneOptions& options) {
  using namespace scene_build;
  // An empty folder option means the default search. Data and voice are chosen separately, so one
  // can be overridden alone.
  const std::string folder = options.dataFolder.empty() ? DefaultDataFolder() : options.dataFolder;
  const std::string voiceFolder = options.voiceFolder.empty() ? DefaultVoiceFolder() : options.voiceFolder;
  // The braces fill the Builder by position, so the order of the three files counts.
  Builder b{scene,
            ReadJson(folder + "/scene.json", scene.log),
            ReadJson(folder + "/voice.json", scene.log),
            ReadJson(voiceFolder + "/manifest.json", scene.log),
            {},
            {},
            {},
            {}};
  // Read from the default place even when the options name another data folder. It has to be
  // loaded before the hash below takes it in.
  b.artSizes = ReadJson(DefaultArtSizesFile(), scene.log);
  const json& v = b.values;
  b.credits = ReadJson(folder + "/credits.json", scene.log);
  // The size must be set before the canvas is fitted and the board measured, as both follow it.
  scene.SetScreenSize(options.screenWidth, options.screenHeight);

  // Camera first: the board measures the screen through it when created.
  SceneObject& camObj = scene.CreateObject("Main Camera");
  auto& cam = camObj.AddComponent<Camera>();
  cam.orthographicSize = Get<float>(v, "BasicCamSize", 16.25f);
  camObj.transform().localPosition = {0, Get<float>(v, "cameraY", -3), Get<float>(v, "cameraZ", -10)};
  scene.mainCamera = &cam;

  SceneObject& canvasObj = scene.CreateObject("Canvas");
  auto& canvas = canvasObj.AddComponent<Canvas>();
  canvas.Fit();

  MainScene out;
  // Controllers register in this order; the avatar, created last, fetches them.
  auto& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
  out.gameManager = &gm;
  // What a game's outcome may depend on besides its seed and inputs: a
  // record from other data is not this game's to replay.
  out.dataHash = replay::Hash64(b.values.dump());
  // Each hash seeds the next, so the order of the parts matters as much as their content.
  // Reordering them would make existing records look foreign. The credits are left out: editing
  // them does not invalidate a record.
  for (const json* part : {&b.voice, &b.voiceLengths, &b.artSizes})
    out.dataHash = replay::Hash64(part->dump(), out.dataHash);
  // Mixed in last, so that a new simulation version changes the result even when every data file
  // is the same.
  out.dataHash = replay::Hash64(kSimulationVersion, out.dataHash);
  // The recorder must get the finished value, the same one the caller receives, so this stays
  // below the last mixing step.
  gm.recorder.dataHash = out.dataHash;
  const float tileSize = Get<float>(v, "tileSize", 3);
  SceneObject& tmObj = scene.CreateObject("TileManager");
  auto& tm = tmObj.AddComponent<TileManager>();
  // Stored before the measuring call, or the board's limits would still be those of the previous
  // tile size.
  tm.tileSize = tileSize;
  tm.Awake();  // measures the screen again with the scene's tile size
  out.tileManager = &tm;
  auto& algo = scene.CreateObject("GameAlgorithm").AddComponent<GameAlgorithm>();
  out.gameAlgo = &algo;
  SceneObject& uiObj = b.FullScreen("UIManager", &canvasObj.transform());
  auto& ui = uiObj.AddComponent<UIManager>();
  out.ui = &ui;
  SceneObject& zazObj = scene.CreateObject("ZazVoiceController");
  auto& zaz = zazObj.AddComponent<ZazVoiceController>();
  out.zaz = &zaz;
  auto& skins = scene.CreateObject("SKinManager").AddComponent<SKinManager>();
  out.skins = &skins;
  out.ads = &scene.CreateObject("AdsManager").AddComponent<AdsManager>();

  // Scene values of the controllers.
  tm.TileColor1 = GetColor(v, "TileColor1", tm.TileColor1);
  tm.TileColor2 = GetColor(v, "TileColor2", tm.TileColor2);
  tm.TilePrefab = TileTemplate(b, tm.TileColor1);
  tm.MainTileParent = &scene.CreateObject("MainTileParent").transform();
  algo.LaserParent = &scene.CreateObject("LaserParent").transform();
  algo.NextGrid = Get<std::vector<int>>(v, "NextGrid", {8, 20, 34});
  // Needs NextGrid to be filled already. The default {8, 20, 34} gives room for 3 growths.
  tm.MeasureOffscreen(static_cast<int>(algo.NextGrid.size()));  // one growth per listed stage
  algo.LaserPrefab = LaserTemplate(b);
  algo.BasicTileSprite = b.SpriteOf("tile_basic");
  algo.BasicOutlineSprite = b.SpriteOf("tile_outline");
  algo.WallTileSprite = b.SpriteOf("tile_wall");
  algo.BreakableTileSprite = b.SpriteOf("tile_breakable");
  algo.moneyPrefab = PickupTemplate(b, "Money", "coin", GetVec2(v, "coinCollider", {1.2f, 1.2f}), 0);
  algo.shieldPrefab = PickupTemplate(b, "Shield", "shield", GetVec2(v, "shieldCollider", {1.4f, 1.4f}), 1);
  algo.BombPrefab = PickupTemplate(b, "Bomb", "bomb", GetVec2(v, "bombCollider", {2, 2}), 2);
  algo.BombFromSimulation = Get<int>(v, "BombFromSimulation", algo.BombFromSimulation);
  algo.BombChancePerHazard = Get<float>(v, "BombChancePerHazard", algo.BombChancePerHazard);
  auto& simSound = algo.gameObject().AddComponent<AudioSource>();
  simSound.clip = b.ClipOf("simulation_change", 0.7f);
  algo.SimulationChangeSound = &simSound;

  gm.RespawnMoneyList = Get<std::vector<int>>(v, "RespawnMoneyList", {10, 25, 50, 100});
  // An empty list in the data is replaced too, so the list has at least one entry once the scene
  // is built.
  if (gm.RespawnMoneyList.empty()) gm.RespawnMoneyList = {10};
  gm.canBuyColor = GetColor(v, "canBuyColor", gm.canBuyColor);
  gm.CantBuyColor = GetColor(v, "CantBuyColor", gm.CantBuyColor);
  gm.CommentaryPrefrab = PopupTemplate();
  const std::string files = options.filesFolder;
  // The closure owns a copy of the path, so it stays valid after the options are gone.
  gm.filesFolder = [files] { return files; };
  // With no files folder there is no writer, whatever the option says.
  if (options.saveInBackground && !files.empty()) gm.saveWriter = std::make_shared<SaveWriter>();
  {
    services::ServiceOptions so;
    so.filesFolder = files;
    // The board server is taken from the first source that is not empty: the explicit option, then
    // the settings in the files folder, then the default option. A player's setting thus beats the
    // default but not an explicit choice.
    so.boardServer =
        options.boardServer.empty() ? services::SettingsBoardServer(files, scene.log) : options.boardServer;
    if (so.boardServer.empty()) so.boardServer = options.defaultBoardServer;
    so.localFallback = options.localBoardFallback;
    // Only an absent name falls back to the system account. A name given as empty text is kept as
    // it is.
    so.displayName = options.playerName ? *options.playerName : services::SystemAccountName();
    services::GameServices svc = services::MakeGameServices(so, scene.mainThread, scene.log);
    gm.signInService = svc.signIn;
    gm.leaderboardService = svc.leaderboard;
  }
  {
    // Without a starting record, an empty object makes each field below take its own default:
    // sound, music and voice on, no money, no best score, and the skin "Classique" both unlocked
    // and worn.
    const json rec = v.value("startingRecord", json::object());
    GameData& gd = gm.GD;
    gd.soundOn = Get<bool>(rec, "soundOn", true);
    gd.musicOn = Get<bool>(rec, "musicOn", true);
    gd.ZazOn = Get<bool>(rec, "ZazOn", true);
    gd.AlreadyPlayed = Get<bool>(rec, "AlreadyPlayed", false);
    gd.PlayerName = Get<std::string>(rec, "PlayerName", "");
    gd.UnlockedSkinName = Get<std::vector<std::string>>(rec, "UnlockedSkinName", {"Classique"});
    gd.MoneyCount = Get<int>(rec, "MoneyCount", 0);
    gd.BestScore = Get<int>(rec, "BestScore", 0);
    gd.ActualSkinName = Get<std::string>(rec, "ActualSkinName", "Classique");
  }
  skins.AllSkins = LoadSkinCatalogue(b);

  // The commentator's lines, faces and audio.
  zaz.MoneyClip = b.Lines("MoneyClip");
  zaz.TimeClip = b.Lines("TimeClip");
  zaz.NewSimulationClip = b.Lines("NewSimulationClip");
  zaz.NewGridClip = b.Lines("NewGridClip");
  zaz.ShieldClip = b.Lines("ShieldClip");
  zaz.LaserDeathClip = b.Lines("LaserDeathClip");
  zaz.VoidDeathClip = b.Lines("VoidDeathClip");
  zaz.PlayClip = b.Lines("PlayClip");
  zaz.ReplayClip = b.Lines("ReplayClip");
  zaz.NewSkinClip = b.Lines("NewSkinClip");
  zaz.SequenceClip = b.Lines("SequenceClip");
  zaz.MoreLaserClip = b.Lines("MoreLaserClip");
  zaz.RecordClip = b.Lines("RecordClip");
  // Must be filled before the face loop further down, which adds one face for each of these lines,
  // at the same index.
  zaz.TutoClip = b.Lines("TutoClip");
  // Pairs the address of each list with its data name. The addresses point into this controller,
  // so it must not be moved or copied with the table. A new list needs an entry here as well as
  // its loading line above.
  zaz.listNames = {{&zaz.MoneyClip, "MoneyClip"},
                   {&zaz.TimeClip, "TimeClip"},
                   {&zaz.NewSimulationClip, "NewSimulationClip"},
                   {&zaz.NewGridClip, "NewGridClip"},
                   {&zaz.ShieldClip, "ShieldClip"},
                   {&zaz.LaserDeathClip, "LaserDeathClip"},
                   {&zaz.VoidDeathClip, "VoidDeathClip"},
                   {&zaz.PlayClip, "PlayClip"},
                   {&zaz.ReplayClip, "ReplayClip"},
                   {&zaz.NewSkinClip, "NewSkinClip"},
                   {&zaz.SequenceClip, "SequenceClip"},
                   {&zaz.MoreLaserClip, "MoreLaserClip"},
                   {&zaz.RecordClip, "RecordClip"},
                   {&zaz.TutoClip, "TutoClip"}};
  // Only the first line of each list is used, so the data must hold at least one for both.
  ui.ZazOnSound = {b.Lines("ZazOnSound").front(), 1};
  ui.ZazOffSOund = {b.Lines("ZazOffSOund").front(), 1};
  // Placed after the line lists above have been requested, so that the report can take them into
  // account.
  b.ReportUnspoken();
  zaz.HappyExpression = {b.SpriteOf("zaz_happy"), b.SpriteOf("zaz_happy2")};
  zaz.MoneyExpression = {b.SpriteOf("zaz_money"), b.SpriteOf("zaz_money2")};
  zaz.ViciousExpression = {b.SpriteOf("zaz_vicious"), b.SpriteOf("zaz_vicious2")};
  zaz.GameOverExpression = {b.SpriteOf("zaz_gameover"), b.SpriteOf("zaz_gameover2")};
  // A face for every tutorial line, however many the data holds.
  for (size_t i = 0; i < zaz.TutoClip.size(); ++i)
    zaz.IntroExpression.push_back(b.SpriteOf(content::TutorialFaceName(static_cast<int>(i))));
  zaz.PausedVolume = Get<float>(v, "PausedVolume", 0.1f);
  zaz.inGameVolume = Get<float>(v, "inGameVolume", 0.35f);
  // Gives each sound its own child object, so that several can play at once with separate
  // settings. An empty clip name leaves the source without a clip, to be given one later.
  auto source = [&](const std::string& name, const std::string& clip, bool loop) {
    auto& s = scene.CreateObject(name, &zazObj.transform()).AddComponent<AudioSource>();
    if (!clip.empty()) s.clip = b.ClipOf(clip);
    s.loop = loop;
    return &s;
  };
  zaz.soundSource = source("SoundSource", "", false);
  zaz.GameSource = source("GameSource", "music_game", true);
  // Of the three pieces of music this one alone does not loop.
  zaz.IntroSource = source("IntroSource", "music_intro", false);
  zaz.MenuSource = source("MenuSource", "music_menu", true);
  zaz.ZazMoveSource = source("ZazMoveSource", "zaz_move", true);
  zaz.ZazAudioSource = source("ZazAudioSource", "", false);
  zaz.GlitchSound = b.ClipOf("glitch");
  zaz.PlayerMovementSound = {b.SoundOf("move", 0.5f)};
  zaz.ZazActivatedSOund = b.SoundOf("zaz_activated", 0.8f);
  zaz.recordSound = b.SoundOf("record");

  ui.NoShieldCOlor = GetColor(v, "NoShieldCOlor", ui.NoShieldCOlor);
  // The order of these calls is also the stacking order on the canvas: later parts lie over
  // earlier ones. BuildLeaderboard reuses the panel in gm.leaderboardMenu if one is set and makes
  // its own otherwise, so whatever sets it has to run first.
  BuildInterface(b, &canvasObj.transform(), gm, ui, zaz, algo, skins);
  BuildShop(b, &canvasObj.transform(), skins);
  BuildLoadingMask(b, &canvasObj.transform(), ui);
  BuildLeaderboard(b, &canvasObj.transform(), gm, ui);  // its spinner goes over the mask
  BuildErrorMessage(b, &canvasObj.transform(), ui);
  BuildWatchBar(b, &canvasObj.transform(), ui);

  // Only set up and handed to the game manager here; nothing in this function starts it.
  SceneObject& record = scene.CreateObject("NewBestScoreParticle");
  auto& confetti = record.AddComponent<ParticleSystem>();
  confetti.burstCount = 40;
  confetti.speed = 12;
  confetti.lifetime = 1.2f;
  confetti.color = {1.0f, 0.87f, 0.3f, 1};
  confetti.sprite = b.SpriteOf("particle");
  gm.NewBestScoreParticle = &confetti;

  // The avatar, created last so that every controller is registered.
  SceneObject& avatar = scene.CreateObject("Player");
  avatar.tag = "Player";
  auto& look = avatar.AddComponent<SpriteRenderer>();
  look.sprite = b.SpriteOf("avatar_default");
  look.sortingOrder = 15;
  auto& detection = avatar.AddComponent<BoxCollider2D>();
  detection.size = GetVec2(v, "avatarCollider", {1.6f, 1.6f});
  // A child of the avatar, so it follows every move, and one sorting step above it. It stays
  // hidden until a shield breaks.
  SceneObject& crack = scene.CreateObject("BreakShield", &avatar.transform());
  auto& crackLook = crack.AddComponent<SpriteRenderer>();
  crackLook.sprite = b.SpriteOf("shield_break");
  crackLook.sortingOrder = 16;
  crack.SetActive(false);
  auto& player = avatar.AddComponent<Player>();
  player.DetectionCollider = &detection;
  player.BreakShield = &crack.transform();
  // Copied from the renderer, so it must come after the default sprite has been assigned there.
  player.BasicSkin = look.sprite;
  player.FallSound = b.SoundOf("fall");
  player.MoneySound = b.SoundOf("money");
  player.AcquiredShieldSound = b.SoundOf("shield_get");
  player.BrokeShieldSound = b.SoundOf("shield_break");
  player.LaserDeathSound = b.SoundOf("laser_death");
  // MaxX is meaningful only once the board has been measured, which the Awake call above has done.
  avatar.transform().localPosition = {tm.MaxX, 0, 0};
  tm.playerTransform = &avatar.transform();
  out.player = &player;
  gm.player = &player;

  // A swipe on the game area (one that does not start on a button) moves
  // as the arrow of its direction does.
  auto swipe = std::make_shared<SwipeInput>();
  // The handler outlives this function, so it keeps plain pointers to the scene and controllers,
  // and a shared pointer that keeps the swipe state alive between events.
  Scene* sc = &scene;
  scene.pointerHandlers.push_back([g = &gm, u = &ui, swipe, sc](const InputEvent& e) {
    if (u->watching()) return;  // a watched game moves by its record alone
    if (e.type == InputEvent::Type::PointerDown && sc->ButtonAt(e.position)) {
      // Returning alone would not be enough: an earlier start could remain and pair with this
      // press's release.
      swipe->Feed({InputEvent::Type::FocusLost}, sc->screenHeight);  // forget any start
      return;
    }
    // Feed may give no word, and then nothing moves. The height is read at each event, so a
    // changed screen size is followed.
    if (auto word = swipe->Feed(e, sc->screenHeight)) g->MoveCharacter(*word);
  });
  // Keys move exactly as the on-screen arrows do; Enter and Space are the
  // menu's play request (ignored anywhere but on the idle menu).
  GameManager* g = &gm;
  UIManager* u = &ui;
  scene.keyHandlers.push_back([g, u](const InputEvent& e) {
    if (e.type == InputEvent::Type::FocusLost) {
      u->OnFocusLost();
      // Comes after OnFocusLost, so anything that call changes in the saved data is included. Both
      // also run during a watched game, since the watching test is further down.
      g->FlushSave();  // the app may be killed from here on without a word
    }
    if (e.type != InputEvent::Type::Key) return;
    // A watched game takes only the back key, which ends the watch.
    if (u->watching() && e.key != Key::Escape) return;
    switch (e.key) {
      case Key::Enter:
      case Key::Space:
        u->OnClickPlay();
        break;
      case Key::Escape:
        u->OnBackKey();
        break;
      case Key::Pause:
        u->OnPauseKey();
        break;
      case Key::Up:
        g->MoveCharacter("Up");
        break;
      case Key::Down:
        // The word for down is "Bottom", not "Down". The keys must use the same words as the
        // arrows.
        g->MoveCharacter("Bottom");
        break;
      case Key::Left:
        g->MoveCharacter("Left");
        break;
      case Key::Right:
        g->MoveCharacter("Right");
        break;
      default:
        break;
    }
  });
  // Done last, so that clips requested by any of the steps above are included: first the named
  // ones, then the spoken lines. The Builder that gathered them ends with this function.
  for (const auto& [name, clip] : b.clips) out.clips.push_back(clip);
  out.clips.insert(out.clips.end(), b.lines.begin(), b.lines.end());
  return out;
}

}  // namespace zaz
