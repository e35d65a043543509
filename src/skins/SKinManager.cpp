/*
 * Runs the skin shop: sliding it in and out, browsing the skins, selling them and putting the
 * chosen one on the player. Opening the shop places the worn skin directly, while the arrows slide
 * a second arm in and hand its skin over to the first arm on arrival, which is when the buy state
 * is decided. The buy button and the code field both end in one purchase step, which either
 * celebrates or refuses. Three fields hold this together: one blocks purchases during a slide, one
 * says which kind of purchase the shown skin allows, and a counter lets a waiting routine notice
 * that its message has been replaced. Initialiaze has to run first, since it fetches the game
 * manager and player that the other methods use.
 */
#include "skins/SKinManager.h"

#include <algorithm>
#include <cstdint>

#include "commentator/ZazVoiceController.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "player/Player.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"

namespace zaz {

// One pointer for each thread: code on another thread does not see the instance set on this one.
thread_local SKinManager* SKinManager::instance = nullptr;

namespace {

constexpr float kMenuSlide = 0.5f;
// Shared by both arms, so the old skin leaves in the same time as the new one comes in.
constexpr float kArmSlide = 0.2f;
constexpr float kRefusalShown = 1.6f;  // seconds the face and its line stay up
const Color kRefusalRed{1.0f, 0.25f, 0.3f, 1};

std::string Coins(int64_t n) { return std::to_string(n) + (n > 1 ? " pièces" : " pièce"); }

void StopSlidingSound() {
  if (ZazVoiceController* zaz = ZazVoiceController::instance) zaz->StopZazMoveSound();
}

// The arm's picture is the first image in its hierarchy.
Image* PictureOf(Transform& arm) { return arm.gameObject().GetComponentInChildren<Image>(); }

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3
// counts, A9 masked with C0 gives 80 and does not, so the result is 1.
size_t CharacterCount(const std::string& utf8) {
  return static_cast<size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

void SKinManager::Initialiaze() {
  GameManager = zaz::GameManager::instance;
  player = Player::instance;
  const SkinDataPtr worn = GameManager ? GameManager->ActualSkin : nullptr;
  // Stays -1 when the worn skin is not in the list. The arrows cope with that: right goes to 0,
  // left wraps to the last skin.
  actualIndex = -1;
  for (size_t i = 0; i < AllSkins.size(); ++i)
    if (AllSkins[i] == worn) actualIndex = static_cast<int>(i);
  SetOwnedBuyState();
  // The skin passed is already ActualSkin, so this only sets the pictures and writes no save.
  if (worn) ChangeSKin(worn);
  RefreshPurse();
}

// The list may hold null entries, hence the test before the name is read. Returns null for an
// unknown name.
SkinDataPtr SKinManager::GetSKinData(const std::string& name) const {
  for (const SkinDataPtr& skin : AllSkins)
    if (skin && skin->SkinName == name) return skin;
  return nullptr;
}

// Ownership is a name in the saved list, not a flag on the skin, so renaming a skin loses it for
// players who bought it. Without a game manager nothing counts as owned.
bool SKinManager::Owned(const SkinData& skin) const {
  if (!GameManager) return false;
  const auto& owned = GameManager->GD.UnlockedSkinName;
  return std::find(owned.begin(), owned.end(), skin.SkinName) != owned.end();
}

void SKinManager::ChangeSKin(SkinDataPtr skin) {
  if (!skin) return;
  if (player) player->BasicSkin = skin->SkinSPrite;
  if (SkinButtonShadow) SkinButtonShadow->sprite = skin->SkinSPrite;
  if (SkinButtonPlayer) SkinButtonPlayer->sprite = skin->SkinSPrite;
  if (!GameManager) return;
  // Compare before ActualSkin is replaced below, or the change would go unnoticed and unsaved. The
  // name goes into GD first so that the save contains it.
  if (skin != GameManager->ActualSkin) {
    GameManager->GD.ActualSkinName = skin->SkinName;
    GameManager->SaveGameData();
  }
  GameManager->ActualSkin = skin;
}

// Opening and closing share this entry point. Opening clears the menu flag at once; closing leaves
// it to SlideOut, which sets it when the menu is back.
void SKinManager::ShowSKinMenu(bool _bool) {
  UIManager* ui = UIManager::instance;
  ZazVoiceController* zaz = ZazVoiceController::instance;
  const float width = ui ? static_cast<float>(ui->ScreenWidth) : 1080.0f;
  Transform* mainMenu = ui ? ui->MainMenu : nullptr;
  // A second press inside the slide takes over from the first: the first
  // one's steps (the menu flag above all) must not land after it.
  if (mainMenu) tween::Kill(*mainMenu);
  if (skinMenu) tween::Kill(skinMenu->transform());
  if (zaz) zaz->SetZazMoveSound(false);

  if (_bool) {
    if (ui) {
      ui->onMenu = false;
      if (skinMenu) ui->panels.Open(&skinMenu->transform());
    }
    StartRoutine(SlideIn(mainMenu, width));
    // Multiplier 0 means no slide: the worn skin is put straight in the middle.
    LoadSkin(GameManager ? GameManager->ActualSkin : nullptr, 0);
    if (FirstArm)
      tween::DOShakePosition(*FirstArm, 10, Vector3{0, 5, 1}, 2, 90, false, false)
          .SetLoops(-1, tween::LoopType::Restart);
    if (ZazFace && ZazFace->localScale.x >= 0.3f) ZazFace->localScale = {0, 0, 0};
    if (NameText) NameText->localScale = {1, 1, 0};
    RefreshPurse();
    return;
  }

  if (ui && skinMenu) ui->panels.Close(&skinMenu->transform());
  StartRoutine(SlideOut(mainMenu, width));
  // A field left focused off screen would go on taking the keys from the game.
  if (CodeInput) CodeInput->focused = false;
  // Leaving the shop with an owned skin on show is what wears it and saves the choice; there is no
  // separate button for it. A skin that is not owned is simply left behind.
  if (actualSkinShowed && Owned(*actualSkinShowed) && GameManager && actualSkinShowed != GameManager->ActualSkin)
    ChangeSKin(actualSkinShowed);
  // The idle shake loops without end, so it has to be stopped by hand.
  if (FirstArm) tween::Kill(*FirstArm);
}

// The multiplier is 0 to place the skin at once, 1 for the left arrow and -1 for the right one.
// Null data or a missing arm changes nothing.
void SKinManager::LoadSkin(SkinDataPtr data, int AnimationMultiplicator) {
  if (!data || !FirstArm || !secondArm) return;
  // Set before the arm lands, so during a slide this already names the incoming skin; purchases
  // therefore test sliding_ as well.
  actualSkinShowed = data;
  // A celebration cut short by a new skin could leave the arm stretched by its scale shake.
  FirstArm->localScale = {1, 1, 0};
  const float width = skinMenu ? skinMenu->rectSize().x : 1080.0f;

  if (AnimationMultiplicator == 0) {
    // A slide cut short when the shop closed must not leave an arm astray.
    tween::Kill(*FirstArm);
    tween::Kill(*secondArm);
    sliding_ = false;
    FirstArm->localPosition = {0, FirstArm->localPosition.y, 0};
    secondArm->localPosition = {width, secondArm->localPosition.y, 0};
    SizeFrame(*FirstArm, *data);
    if (Image* picture = PictureOf(*FirstArm)) picture->sprite = data->SkinSPrite;
    for (Text* text : {SkinNameText, SKinDescriptionText})
      if (text) text->transform().localScale = {1, 1, 0};
    if (SkinNameText) SkinNameText->text = data->SkinName;
    if (SKinDescriptionText) SKinDescriptionText->text = data->SkinDescription;
    ShowBuyGroup();
    // Ownership is not checked on this path, so it suits only a skin the player already has.
    // ShowSKinMenu passes the worn one.
    SetOwnedBuyState();
    MarkWorn();
    return;
  }

  const float m = static_cast<float>(AnimationMultiplicator);
  sliding_ = true;
  // Raising the counter makes a waiting RefusalFades or CelebrationShake give up instead of
  // changing the name and face of the next skin.
  ++answer_;  // the face belongs to the skin that was on show
  refusal_.clear();
  MarkWorn(false);
  if (Button* buy = BuyButton(); buy && buy->gameObject().activeInHierarchy()) buy->interactable = false;
  tween::Kill(*secondArm);
  tween::Kill(*FirstArm);
  if (NameText) tween::DOScale(*NameText, 0.0f, kArmSlide);
  if (Image* picture = PictureOf(*secondArm)) picture->sprite = data->SkinSPrite;
  SizeFrame(*secondArm, *data);
  // The second arm is normally parked at +width. With width 1080, the left arrow (m = 1) brings it
  // in from 1080 while the first arm leaves for -1080; the right arrow (m = -1) flips it to -1080
  // and the first arm leaves for 1080.
  secondArm->localPosition = {secondArm->localPosition.x * m, secondArm->localPosition.y, 0};
  StartRoutine(SecondArmBringsIn(width));
  StartRoutine(FirstArmMakesWay(data, m * -width));
}

// The shop and the main menu trade places; the sliding sound stops when the
// menu is out of sight.
Routine SKinManager::SlideIn(Transform* mainMenu, float width) {
  // The shop's tween is created before the first wait, so both panels move together and the second
  // wait only covers what is left of it.
  tween::Tween shop;
  if (skinMenu) shop = tween::DOLocalMoveX(skinMenu->transform(), 0.0f, kMenuSlide).SetEase(tween::Ease::InOutQuad);
  if (mainMenu) co_await tween::DOLocalMoveX(*mainMenu, -width - 100, kMenuSlide).SetEase(tween::Ease::InOutQuad);
  co_await shop;
  // The instance is looked up again because the one seen before the waits may be gone by now.
  if (UIManager* ui = UIManager::instance; ui && skinMenu) ui->panels.Settle(&skinMenu->transform());
  StopSlidingSound();
}

// Back the other way: the menu takes requests again once it is back in place.
Routine SKinManager::SlideOut(Transform* mainMenu, float width) {
  tween::Tween shop, menu;
  if (skinMenu) shop = tween::DOLocalMoveX(skinMenu->transform(), width, kMenuSlide).SetEase(tween::Ease::InOutQuad);
  if (mainMenu) menu = tween::DOLocalMoveX(*mainMenu, 0.0f, kMenuSlide).SetEase(tween::Ease::InOutQuad);
  // Waiting on the menu first ties the flag below to the menu's own arrival; without a menu, the
  // shop's slide sets the moment. The flag stays off if another panel is open.
  co_await (mainMenu ? menu : shop);
  if (UIManager* ui = UIManager::instance; ui && ui->panels.Empty()) ui->onMenu = true;
  co_await shop;
  StopSlidingSound();
}

Routine SKinManager::SecondArmBringsIn(float width) {
  co_await tween::DOLocalMoveX(*secondArm, 0.0f, kArmSlide);
  secondArm->localPosition = {width, secondArm->localPosition.y, 0};  // parked to the right again
}

// The first arm leaves with the old skin, then ArmArrives puts it back in the middle with the new
// one. The second arm is only a carrier for the slide, so the rest of the shop can always work on
// FirstArm.
Routine SKinManager::FirstArmMakesWay(SkinDataPtr data, float to) {
  co_await tween::DOLocalMoveX(*FirstArm, to, kArmSlide);
  ArmArrives(data);
}

// Ends a slide and settles what the shown skin allows: nothing more to buy when owned, the code
// field for the code skin, or a price and an active button for the others.
void SKinManager::ArmArrives(SkinDataPtr data) {
  sliding_ = false;
  FirstArm->localPosition = {0, secondArm->localPosition.y, 0};
  SizeFrame(*FirstArm, *data);
  if (Image* picture = PictureOf(*FirstArm)) picture->sprite = data->SkinSPrite;
  if (SkinNameText) SkinNameText->text = data->SkinName;
  if (SKinDescriptionText) SKinDescriptionText->text = data->SkinDescription;
  // A scale of 0.3 or more counts as the face being on show; below that there is nothing to
  // shrink.
  if (ZazFace && ZazFace->localScale.x >= 0.3f) tween::DOScale(*ZazFace, 0.0f, kArmSlide);
  if (NameText) tween::DOScale(*NameText, 1.0f, kArmSlide);

  if (Owned(*data)) {
    ShowBuyGroup();
    SetOwnedBuyState();
  } else if (data->SkinName == kCodeSkinName) {
    // The code field replaces the buy group, and the Code state makes the buy button's handler
    // return early while OnClickValidatecode accepts input.
    if (CodeButton) CodeButton->SetActive(true);
    if (TransactionButton) TransactionButton->SetActive(false);
    buyState_ = BuyState::Code;
  } else {
    // The previous skin may have left the code field in place of the price.
    ShowBuyGroup();
    if (Button* buy = BuyButton()) buy->interactable = true;
    if (BuyText) BuyText->text = "DÉBLOQUER :";
    if (PriceText) {
      PriceText->gameObject().SetActive(true);
      PriceText->text = std::to_string(data->Price);
    }
    ShowAffordability(*data);
    buyState_ = BuyState::ForSale;
  }
  MarkWorn();
  tween::DOShakePosition(*FirstArm, 10, Vector3{1, 5, 1}, 2, 90, false, false).SetLoops(-1, tween::LoopType::Restart);
  RefreshPurse();
}

// The arrows wrap around. With 5 skins, left from index 0 gives 4 and right from index 4 gives 0.
// An empty list returns first, as there would be nothing to index.
void SKinManager::OnClickChangeSkin(bool left) {
  const int count = static_cast<int>(AllSkins.size());
  if (count == 0) return;
  if (left) {
    if (--actualIndex < 0) actualIndex = count - 1;
    LoadSkin(AllSkins[static_cast<size_t>(actualIndex)], 1);
  } else {
    if (++actualIndex >= count) actualIndex = 0;
    LoadSkin(AllSkins[static_cast<size_t>(actualIndex)], -1);
  }
}

void SKinManager::OnCLickBuyButton() {
  // Only a skin that has landed and is for sale can be bought with the
  // button: never one still sliding in, one owned, or the code skin.
  if (sliding_ || buyState_ != BuyState::ForSale || !actualSkinShowed || Owned(*actualSkinShowed)) return;
  BuyShownSkin();
}

// Shared by the buy button and a correct code, so the code skin still costs its price. Callers
// check beforehand that the skin has landed and is not owned; this method does not, and a second
// call would add the name and charge again.
void SKinManager::BuyShownSkin() {
  if (!GameManager || !actualSkinShowed) return;
  const SkinData& skin = *actualSkinShowed;
  // Widened to 64 bits before subtracting. Price 500 with 420 coins leaves 80 missing and is
  // refused; exactly 500 coins leaves 0 and the sale goes through.
  const int64_t missing = static_cast<int64_t>(skin.Price) - static_cast<int64_t>(GameManager->GD.MoneyCount);
  if (missing > 0) {
    // Turned down, and told so: a press that does nothing reads as a broken button.
    if (buyState_ == BuyState::Code)
      Refuse("Bon code ! Il manque " + Coins(missing) + ".", CodeInput ? &CodeInput->transform() : nullptr, nullptr);
    else
      Refuse("Il te manque " + Coins(missing) + ".", PriceText ? &PriceText->transform() : nullptr, PriceText);
    return;
  }
  // Nothing saved has been touched before this point, so a refusal leaves the purse and the owned
  // list as they were.
  GameManager->GD.UnlockedSkinName.push_back(skin.SkinName);
  GameManager->UpdateSavedMoney(-skin.Price);
  // Only the player's picture changes here. ActualSkin and its saved name follow when the shop
  // closes on this skin.
  if (player) player->BasicSkin = skin.SkinSPrite;
  Celebrate();
  // After a code purchase the buy group has to return, or the owned label set below would sit in a
  // hidden group.
  if (CodeButton && CodeButton->activeSelf()) {
    CodeButton->SetActive(false);
    if (TransactionButton) TransactionButton->SetActive(true);
  }
  SetOwnedBuyState();
  RefreshPurse();
}

// Takes over from any refusal on show: new face, a randomly drawn clip and its name as the line.
// Having no voice controller or no clips just means no sound and an empty line.
void SKinManager::Celebrate() {
  const int answer = ++answer_;
  refusal_.clear();
  if (ZazFaceImage && cheerFace) ZazFaceImage->sprite = cheerFace;
  ZazVoiceController* zaz = ZazVoiceController::instance;
  AudioClipPtr clip;
  if (zaz && !zaz->NewSkinClip.empty()) {
    const int count = static_cast<int>(zaz->NewSkinClip.size());
    clip = zaz->NewSkinClip[static_cast<size_t>(scene().random.Range(0, count))];
    zaz->Speak(nullptr, nullptr, "", clip);
  }
  // A muted Zaz says nothing, on screen either.
  if (ZazLineText) ZazLineText->text = clip && GameManager && GameManager->GD.ZazOn ? clip->name : "";
  if (NameText) tween::DOScale(*NameText, 0.0f, kArmSlide);
  if (ZazFace) ZazFace->localScale = {1.5f, 1.5f, 1};
  if (!FirstArm) return;
  // Without a clip the shake lasts one second.
  StartRoutine(CelebrationShake(clip ? clip->length : 1.0f, answer));
}

// The arm trembles with joy for as long as Zaz talks, then the name comes back.
Routine SKinManager::CelebrationShake(float length, int answer) {
  co_await tween::DOShakeScale(*FirstArm, length, Vector3{0.2f, 0.05f, 0}, 10, 90, false);
  // Another answer or another skin has come up during the shake, and the name and face now belong
  // to it.
  if (answer != answer_) co_return;
  if (NameText) tween::DOScale(*NameText, 1.0f, kArmSlide);
  if (ZazFace) tween::DOScale(*ZazFace, 0.0f, kArmSlide);
}

// A refused press: what was asked for shakes (and the price flashes red),
// and Zaz's face comes up with the reason in place of the skin's name.
void SKinManager::Refuse(const std::string& line, Transform* shaken, Text* flashed) {
  // This number is the message's ticket: RefusalFades clears the message only while it is still
  // the latest.
  const int answer = ++answer_;
  refusal_ = line;
  scene().log.Write("boutique : achat refusé (" + line + ")");
  if (shaken) {
    tween::Kill(*shaken, true);  // a shake under way ends on its rest position first
    tween::DOShakePosition(*shaken, 0.45f, Vector3{22, 0, 0}, 24, 0, false, true);
  }
  if (flashed) {
    const Color rest = flashed->color;
    tween::Kill(scene(), flashed, true);
    flashed->color = kRefusalRed;
    tween::DOColor(*flashed, rest, 0.6f).SetEase(tween::Ease::InQuad);
  }
  if (ZazFaceImage && refusalFace) ZazFaceImage->sprite = refusalFace;
  if (ZazLineText) ZazLineText->text = line;
  if (NameText) {
    tween::Kill(*NameText);
    tween::DOScale(*NameText, 0.0f, kArmSlide);
  }
  if (ZazFace) {
    tween::Kill(*ZazFace);
    ZazFace->localScale = {1.2f, 1.2f, 1};
    tween::DOScale(*ZazFace, 1.5f, kArmSlide).SetEase(tween::Ease::OutBack);
  }
  StartRoutine(RefusalFades(answer));
}

Routine SKinManager::RefusalFades(int answer) {
  co_await Wait(kRefusalShown);
  // If refusal 3 is shown and a second press at 1.0 s makes it 4, the first routine wakes at 1.6
  // s, sees 4 and leaves; the second clears the line at 2.6 s.
  if (answer != answer_) co_return;
  refusal_.clear();
  if (NameText) tween::DOScale(*NameText, 1.0f, kArmSlide);
  if (ZazFace) tween::DOScale(*ZazFace, 0.0f, kArmSlide);
}

// A price out of reach looks it before any press: grey price, grey button.
void SKinManager::ShowAffordability(const SkinData& skin) {
  if (!GameManager) return;
  // Must agree with the test in BuyShownSkin: a purse equal to the price is enough in both.
  const bool affordable = GameManager->GD.MoneyCount >= skin.Price;
  if (PriceText) PriceText->color = affordable ? GameManager->canBuyColor : GameManager->CantBuyColor;
  if (Button* buy = BuyButton())
    if (Image* plate = buy->gameObject().GetComponent<Image>()) plate->color = affordable ? buyColor : buyShortColor;
  if (BuyText) BuyText->color = affordable ? buyTextColor : buyTextShortColor;
}

// The badge is the parent of WornText, so text and plate hide together. Passing false hides it
// whatever is worn, as LoadSkin does for the length of a slide.
void SKinManager::MarkWorn(bool maybe) {
  Transform* badge = WornText ? WornText->transform().parent() : nullptr;
  if (!badge) return;
  const bool worn = maybe && GameManager && actualSkinShowed && actualSkinShowed == GameManager->ActualSkin;
  badge->gameObject().SetActive(worn);
}

// Adds only the names not yet owned, so the saved list gets no duplicates, then saves once for all
// of them. No coins are taken.
void SKinManager::UnlockAll() {
  if (!GameManager) return;
  for (const SkinDataPtr& skin : AllSkins)
    if (skin && !Owned(*skin)) GameManager->GD.UnlockedSkinName.push_back(skin->SkinName);
  SetOwnedBuyState();
  GameManager->SaveGameData();
  Celebrate();
}

void SKinManager::OnClickValidatecode() {
  if (!CodeInput) return;
  // The typed text is a secret-like value: the log only learns its length.
  scene().log.Write("code du skin essayé (" + std::to_string(CharacterCount(CodeInput->text)) + " caractères)");
  // The same guards as the buy button, but for the Code state. An attempt made during a slide or
  // on another skin is logged and goes no further.
  if (sliding_ || buyState_ != BuyState::Code || !actualSkinShowed || actualSkinShowed->SkinName != kCodeSkinName ||
      Owned(*actualSkinShowed))
    return;
  std::string typed = CodeInput->text;
  // Spaces are dropped anywhere in the text, so "AB 12" is compared as "AB12". Case still matters.
  typed.erase(std::remove(typed.begin(), typed.end(), ' '), typed.end());
  if (!unlockCode.empty() && typed == unlockCode) {
    // A right code with too few coins stays in the field, so the player need not retype it; a
    // wrong one is cleared below.
    BuyShownSkin();
  } else {
    CodeInput->text.clear();
    Refuse(typed.empty() ? "Tape d'abord le code." : "Code inconnu. Essaie encore.", &CodeInput->transform(), nullptr);
  }
}

// The button is found by climbing from its label, so the label must stay inside it. Null without a
// label, which is why callers test the result.
Button* SKinManager::BuyButton() const {
  return BuyText ? BuyText->gameObject().GetComponentInParent<Button>() : nullptr;
}

// Sets the owned look whatever the skin is; the caller must know it is owned. The colours are
// reset because ShowAffordability may have greyed them for the skin before.
void SKinManager::SetOwnedBuyState() {
  if (Button* buy = BuyButton()) {
    buy->interactable = false;
    if (Image* plate = buy->gameObject().GetComponent<Image>()) plate->color = buyColor;
  }
  if (BuyText) BuyText->color = buyTextColor;
  if (BuyText) BuyText->text = "POSSÉDER";
  if (PriceText) PriceText->gameObject().SetActive(false);
  buyState_ = BuyState::Owned;
}

// The buy group and the code field take the same role in turn, so showing one hides the other.
// Nothing is touched when the buy group is already active.
void SKinManager::ShowBuyGroup() {
  if (TransactionButton && !TransactionButton->activeSelf()) {
    TransactionButton->SetActive(true);
    if (CodeButton) CodeButton->SetActive(false);
  }
}

// The frame is the arm's first child, so the order of children matters. It takes the sprite's own
// width and height, one unit per pixel; a skin without a picture keeps the previous size.
void SKinManager::SizeFrame(Transform& arm, const SkinData& skin) const {
  Transform* frame = arm.GetChild(0);
  auto* rect = frame ? frame->gameObject().GetComponent<RectTransform>() : nullptr;
  if (rect && skin.SkinSPrite)
    rect->sizeDelta = {static_cast<float>(skin.SkinSPrite->width), static_cast<float>(skin.SkinSPrite->height)};
}

// Called on opening, on each arrival and after a purchase; the text is assigned only when the
// amount shown has changed.
void SKinManager::RefreshPurse() {
  if (!PurseText || !GameManager) return;
  const std::string text = "VOUS AVEZ : " + std::to_string(GameManager->GD.MoneyCount);
  if (PurseText->text != text) PurseText->text = text;
}

}  // namespace zaz
