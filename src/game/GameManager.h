#pragma once
// The game controller: state of the run and of the current game, start-up
// wiring, moves, score and coins, the saved record, and the end of a game.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/GameRecorder.h"
#include "game/save/GameData.h"
#include "services/GameServices.h"
#include "skins/SkinData.h"

namespace zaz {

namespace script {
class Registry;
}

class Player;
class TileManager;
class GameAlgorithm;
class UIManager;
class ZazVoiceController;
class SaveFolderLock;
class SaveWriter;
class SKinManager;

class GameManager : public Component {
 public:
  /// Its names for the headless scripts (GameManagerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  /// The leaderboard's names (LeaderboardScript.cpp).
  static void RegisterLeaderboardScript(script::Registry& registry);
  /// One per thread, as the controllers' others: a board playing uploaded
  /// records runs a scene on each of its workers at once.
  static thread_local GameManager* instance;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  Player* player = nullptr;
  TileManager* tileManager = nullptr;
  GameAlgorithm* gameAlgo = nullptr;
  UIManager* UI = nullptr;
  Camera* Cam = nullptr;
  ZazVoiceController* ZAZ = nullptr;
  int tutoMoveCount = 0;
  int CurrentGameMoveCount = 0;
  bool isLaserPlaying = false;
  bool isGamePlaying = false;
  bool BrokenRecord = false;
  int Score = 0;
  int actualRespawnMoenyIndex = 0;
  int gameMoney = 0;
  int gameCount = 0;
  ParticleSystem* NewBestScoreParticle = nullptr;
  std::string perstitentDataPath;
  /// Why progress is not being kept (the folder cannot be written, another
  /// copy of the game holds it...), in the player's words; empty while it is.
  /// Said once to the player; the interface may show it.
  std::string saveProblem;
  GameData GD;
  SkinDataPtr ActualSkin;  ///< the worn skin, a record of the catalogue
  Text* MainMoneyText = nullptr;
  Text* newRecordText = nullptr;
  bool isLoading = false;
  bool StopLoadingLeaderBoard = false;
  Prefab CommentaryPrefrab;
  SceneObject* retryButton = nullptr;
  SceneObject* statInfo = nullptr;
  Transform* GameUI = nullptr;
  Transform* leaderboardMenu = nullptr;
  Transform* LoadingScreen = nullptr;
  Text* ScoreText = nullptr;
  Text* InGameMoneyText = nullptr;
  Text* FinalScoreText = nullptr;
  Text* FinalMoneyText = nullptr;
  Text* TotalGOMoney = nullptr;
  Text* RespawnMoneyText = nullptr;
  std::vector<Transform*> _entryTextObjects;
  Color CantBuyColor{0.55f, 0.55f, 0.6f, 1};
  Color canBuyColor{0.35f, 1.0f, 0.55f, 1};
  float BasicCamSize = 16.25f;
  bool firstGame = false;
  std::vector<int> RespawnMoneyList{10};
  Text* InfoText = nullptr;

  /// The platform's application files folder (an absolute path).
  std::function<std::string()> filesFolder;

  // Start of a game.
  void PlayGame();
  void ResetCam();

  // Moves.
  void MoveCharacter(const std::string& direction);
  Vector3 GetPos(const std::string& dir) const;
  std::string GetOppositeDir(const std::string& dir) const;
  Vector3 GetOppositRotation(const std::string& dir) const;

  // Score and coins.
  void UpdateScore(int count);
  void NewBestScore();
  void UpdateGameMoney(int money);
  void UpdateSavedMoney(int money);

  // Saved record.
  void SaveGameData();
  /// Where saves go when they are written in the background (the window
  /// build); none: each save is on disk before SaveGameData returns.
  std::shared_ptr<SaveWriter> saveWriter;
  /// Told each time a save has reached the disk (a browser page copies its
  /// files folder to the browser's storage then).
  std::function<void()> onSaved;
  /// Waits for a background save to reach the disk (the app closing or
  /// losing the focus) and logs how it went.
  void FlushSave();
  void LoadGameData();
  /// The first call readies the files folder and takes its lock; true while
  /// this copy of the game may write the save.
  bool ReadySaveFolder();
  void ReportSaveProblem(const std::string& why, const std::string& shortWhy);
  /// What the background writes finished since the last frame logged.
  void CollectSaveReports();
  std::shared_ptr<SaveFolderLock> saveLock;
  std::string unreadableSave;  ///< the file is there but could not be read: never saved over
  bool saveProblemSaid = false;
  /// Finds the worn skin from the saved name (the first skin when the name is unknown).
  void WearSavedSkin(const SKinManager& skins);

  // Sign-in and leaderboard (Leaderboard.cpp).
  std::shared_ptr<services::SignInService> signInService;
  std::shared_ptr<services::LeaderboardService> leaderboardService;
  services::Leaderboard leaderboard{ZAZ_LEADERBOARD_KEY};
  Transform* leaderboardContainer = nullptr;  ///< scene: the rows' parent
  Text* leaderboardEmptyText = nullptr;       ///< scene: shown over an empty board
  void LoginGameServices();
  void CheckLeaderBoardUpdate();
  void UploadEntry(const services::Leaderboard& board, int score);
  void OpenLeaderBoard();
  void LoadEntries(const services::Leaderboard& leaderBoard);
  void HideLeaderboard();
  void ShowLoadingPanel(const std::string& toDO);
  Routine LoadingTime(std::string ToDO);
  void CloseLoadingScreen(bool intentionaly);
  int leaderboardChecks = 0;

  // Pop-up texts.
  void NewCommentary(const std::string& message, const std::vector<std::string>& array);

  // End of a game.
  void GameOver(bool quit);
  void ResetGame();
  void OnClickMoneyToRespawn();
  void RespawnPlayer();
  /// Whether the game-over panel is in its "Continuer ?" or "Perdu !" state.
  bool gameOverShown = false;

  // Replays (GameRecord.cpp): the game under way as its inputs, the last
  // finished one and the best, kept beside the save.
  GameRecorder recorder;
  std::string lastReplay;  ///< the encoded record of the last finished game
  std::string bestReplay;  ///< the best game's (read back at start-up)
  /// Closes the record of the game under way and keeps it (the return to the menu).
  void FinishRecord();
  /// A recorded game is being watched in this scene (UIManager's watch):
  /// nothing of it is kept: no save, no record file, no leaderboard check
  /// or upload, no advertisement.
  bool watchingBest = false;
  /// A leaderboard check came up during a watch: it runs once the watch ends.
  bool leaderboardCheckAfterWatch = false;
  void LoadBestReplay();

 private:
  InstanceClaim<GameManager> instanceClaim_;
  void OnSignIn(services::SignInStatus status);
  /// The stored name in the form a board takes (see boardapi::CleanName);
  /// empty when there is none or it has no fair form.
  std::string BoardName() const;
  void SetInfoText(const std::string& text);
  void ShowEntries(const std::vector<services::LeaderboardEntry>& entries);
  // Each list request has a number; an answer to an older one is dropped.
  uint64_t leaderboardRequest_ = 0;

  /// From a game's start (or a second chance) to its game over or reset.
  bool inPlay_ = false;
  /// The play of a game still going when it is reset ends as at a game over.
  void EndPlayAtReset();

  /// The game's music fades out and the menu's comes back in.
  Routine MenuMusicBack(AudioSource& game);
  void EndLastGame();
};

}  // namespace zaz
