#pragma once
// The skin shop: the catalogue, the panel that slides in beside the main
// menu, the two arms that carry the skins in and out, buying with the purse
// and the code-only skin.

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"
#include "skins/SkinData.h"

namespace zaz {

class GameManager;
class Player;

namespace script {
class Registry;
}

class SKinManager : public Component {
 public:
  /// Its names for the headless scripts (SKinManagerScript.cpp).
  static void RegisterScript(script::Registry& registry);
  void Awake() override { instanceClaim_.Take(instance, this); }
  void OnDestroy() override { instanceClaim_.Release(instance, this); }

  RectTransform* skinMenu = nullptr;  ///< scene: the shop panel; its width is the arms' slide
  SkinDataPtr actualSkinShowed;
  Text* SkinNameText = nullptr;
  Text* SKinDescriptionText = nullptr;
  Text* BuyText = nullptr;  ///< scene: the buy button is the button that holds it
  Text* PriceText = nullptr;
  static thread_local SKinManager* instance;
  Image* SkinButtonPlayer = nullptr;  ///< scene: the worn skin on the main menu's button
  Image* SkinButtonShadow = nullptr;
  class GameManager* GameManager = nullptr;
  Player* player = nullptr;
  Transform* FirstArm = nullptr;  ///< scene: child 0 is the frame; the first image below it the picture
  Transform* secondArm = nullptr;
  Transform* ZazFace = nullptr;
  Transform* NameText = nullptr;
  std::vector<SkinDataPtr> AllSkins;  ///< scene: the catalogue in browsing order
  int actualIndex = 0;
  SceneObject* CodeButton = nullptr;
  SceneObject* TransactionButton = nullptr;
  InputField* CodeInput = nullptr;

  /// scene: the shop's own purse line, refreshed whenever the purse can have changed.
  Text* PurseText = nullptr;
  /// scene: Zaz's line under his face in the shop while he comments.
  Text* ZazLineText = nullptr;
  /// scene (data): the code that unlocks the code-only skin; empty: no code works.
  std::string unlockCode;
  /// scene: Zaz's picture inside ZazFace, and the looks it takes to cheer a
  /// purchase and to turn a press down.
  Image* ZazFaceImage = nullptr;
  SpritePtr cheerFace, refusalFace;
  /// scene: the buy button's tint and label colour, and what they take while the purse is short.
  Color buyColor{0.25f, 0.9f, 0.6f, 1};
  Color buyShortColor{0.3f, 0.3f, 0.34f, 1};
  Color buyTextColor{1, 1, 1, 1};
  Color buyTextShortColor{0.62f, 0.64f, 0.7f, 1};
  /// scene: the mark on the skin the avatar wears; its parent is the badge shown and hidden.
  Text* WornText = nullptr;

  void Initialiaze();
  /// The first skin named `name` (ordinal), or none.
  SkinDataPtr GetSKinData(const std::string& name) const;
  void ShowSKinMenu(bool _bool);
  void LoadSkin(SkinDataPtr data, int AnimationMultiplicator);
  void OnClickChangeSkin(bool left);
  void OnCLickBuyButton();
  void ChangeSKin(SkinDataPtr skin);
  void UnlockAll();
  void OnClickValidatecode();

  /// The only skin the shop's code knows by name: it is bought with the code.
  static constexpr const char* kCodeSkinName = "QUIRL";

  enum class BuyState { Owned, ForSale, Code };
  /// What the buy area shows at this moment.
  BuyState buyState() const { return buyState_; }
  /// The arms are carrying a skin in: no purchase goes ahead until it lands.
  bool sliding() const { return sliding_; }
  bool Owned(const SkinData& skin) const;
  /// The line of the last press the shop turned down (empty once it is gone).
  const std::string& refusal() const { return refusal_; }

 private:
  InstanceClaim<SKinManager> instanceClaim_;
  Button* BuyButton() const;
  void SetOwnedBuyState();
  void ShowBuyGroup();
  void SizeFrame(Transform& arm, const SkinData& skin) const;
  void ArmArrives(SkinDataPtr data);
  void BuyShownSkin();
  void Celebrate();
  void RefreshPurse();
  Routine SlideIn(Transform* mainMenu, float width);
  Routine SlideOut(Transform* mainMenu, float width);
  Routine SecondArmBringsIn(float width);
  Routine FirstArmMakesWay(SkinDataPtr data, float to);
  Routine CelebrationShake(float length, int answer);
  void Refuse(const std::string& line, Transform* shaken, Text* flashed);
  Routine RefusalFades(int answer);
  void ShowAffordability(const SkinData& skin);
  /// Shows the worn mark when the skin on show is the worn one (never while one slides in).
  void MarkWorn(bool maybe = true);

  BuyState buyState_ = BuyState::Owned;
  bool sliding_ = false;
  // Each answer (a cheer, a refusal, a new skin sliding in) takes the face
  // over; an older one's ending leaves it alone.
  int answer_ = 0;
  std::string refusal_;
};

}  // namespace zaz
