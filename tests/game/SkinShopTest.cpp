// The skin shop: browsing, the three buy states, buying, the code skin,
// wearing a skin on close, and what the save keeps of it all.
#include <algorithm>
#include <list>

#include "GameFixture.h"
#include "game/save/GameDataFile.h"

namespace zaz::testing {
namespace {

// Every test starts with a game on its own empty folder. The helpers drive the shop through the
// calls its buttons make and then wait out the animation, because a buy or a code given during a
// slide is ignored.
class SkinShop : public GameFixture {
 protected:
  void SetUp() override { Build(1, dir_.path.string()); }

  // The menu is still sliding 0.3 s after such a call and has arrived by 0.6 s, so a shorter wait
  // would leave tests looking at a half-open shop.
  void Open() {
    skins().ShowSKinMenu(true);
    Wait(0.6);
  }
  void Close() {
    skins().ShowSKinMenu(false);
    Wait(0.6);
  }
  void Browse(bool left) {
    skins().OnClickChangeSkin(left);
    Wait(0.3);
  }
  // An unknown name marks the test failed and yields 0, which keeps callers that index the
  // catalogue with the result within its bounds.
  int IndexOf(const std::string& name) {
    for (size_t i = 0; i < skins().AllSkins.size(); ++i)
      if (skins().AllSkins[i]->SkinName == name) return static_cast<int>(i);
    ADD_FAILURE() << "no skin " << name;
    return 0;
  }
  /// Brings that skin in with the right arrow, as a player would land on it.
  void ShowSkin(const std::string& name) {
    // The index is set one short of the target and the right arrow makes the last step: for skin 2
    // it is set to 1. The tests call this for skins after the first, so it never starts from -1.
    skins().actualIndex = IndexOf(name) - 1;
    Browse(false);
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // checks still run and may fail as well.
    ASSERT_EQ(Showing(), name);
  }
  std::string Showing() { return skins().actualSkinShowed ? skins().actualSkinShowed->SkinName : "(none)"; }
  // Counts log lines that are exactly "on a save". Tests compare the count before and after an
  // action, so saves made earlier do not matter.
  int Saves() {
    const auto lines = scene().log.Lines();
    return static_cast<int>(std::count(lines.begin(), lines.end(), "on a save"));
  }
  // A count rather than a yes or no: 2 reveals a skin that was added to the record twice.
  int Owned(const std::string& name) {
    const auto& owned = gm().GD.UnlockedSkinName;
    return static_cast<int>(std::count(owned.begin(), owned.end(), name));
  }
  // This is the name in the save record. The picture on the avatar, player().BasicSkin, can differ
  // from it between a purchase and the closing of the shop.
  std::string Worn() { return gm().GD.ActualSkinName.value_or("(null)"); }
  // The reference points into the current game's catalogue, so after Fresh() a test has to look
  // the skin up again.
  const SkinData& Skin(const std::string& name) { return *skins().AllSkins[static_cast<size_t>(IndexOf(name))]; }
  void TypeCode(const std::string& text) {
    skins().CodeInput->text.clear();
    skins().CodeInput->Type(text);
  }

  /// A fresh game on a fresh save folder, for each case of a table.
  void Fresh() {
    // A list never moves its elements as it grows, so the folders of earlier cases stay in place
    // and last until the fixture ends.
    cases_.emplace_back();
    Build(1, cases_.back().path.string());
  }

  TempDir dir_;
  std::list<TempDir> cases_;
};

TEST_F(SkinShop, TheCatalogueHoldsTwelveSkinsAndMoreWithTheCodeSkinAndPricesRisingFromAFreeFirstSkin) {
  const auto& all = skins().AllSkins;
  // Twelve skins plus the code skin make 13. Stopping here also protects the front() calls below
  // from an empty catalogue.
  ASSERT_GE(all.size(), 13u);
  EXPECT_EQ(all.front()->Price, 0);
  EXPECT_EQ(gm().ActualSkin, all.front());
  EXPECT_EQ(Owned(all.front()->SkinName), 1);
  int codeSkins = 0;
  for (size_t i = 1; i < all.size(); ++i) {
    EXPECT_GT(all[i]->Price, 0) << all[i]->SkinName;
    EXPECT_FALSE(all[i]->SkinDescription.empty()) << all[i]->SkinName;
    codeSkins += all[i]->SkinName == SKinManager::kCodeSkinName;
    // Each skin is compared with those before it, so every pair is checked once and no two skins
    // may share a picture name.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(all[i]->SkinSPrite->name, all[j]->SkinSPrite->name) << all[i]->SkinName;
  }
  EXPECT_EQ(codeSkins, 1);
  EXPECT_EQ(scene().log.Contains("image inconnue"), false);
}

TEST_F(SkinShop, OpeningShowsTheWornSkinOwnedAndClosingSlidesBackAndGivesTheMenuBack) {
  // The flag is set by hand so that the test need not wait for the menu to arrive, and the shop
  // has something to take away.
  ui().onMenu = true;
  skins().ShowSKinMenu(true);
  EXPECT_FALSE(ui().onMenu);
  Wait(0.6);
  EXPECT_FLOAT_EQ(skins().skinMenu->transform().localPosition.x, 0);
  EXPECT_EQ(Showing(), "Classique");
  EXPECT_EQ(skins().BuyText->text, "POSSÉDER");
  EXPECT_FALSE(skins().PriceText->gameObject().activeSelf());
  EXPECT_TRUE(tween::IsTweening(*skins().FirstArm)) << "the arm shakes while the shop is open";
  skins().ShowSKinMenu(false);
  // The wait is split to look at both sides of the slide's end: after 0.3 s the menu must still be
  // withheld, after 0.6 s it must be back.
  Wait(0.3);
  EXPECT_FALSE(ui().onMenu) << "the menu comes back only when the slide is over";
  Wait(0.3);
  EXPECT_TRUE(ui().onMenu);
  EXPECT_FLOAT_EQ(skins().skinMenu->transform().localPosition.x, static_cast<float>(ui().ScreenWidth));
  EXPECT_FALSE(tween::IsTweening(*skins().FirstArm));
}

TEST_F(SkinShop, TheMenusSkinButtonOpensTheShopOverTheIdleMenuAndShowsTheWornSkin) {
  ASSERT_TRUE(RunUntil([&] { return ui().onMenu; }, 3)) << "the menu arrives";
  EXPECT_EQ(skins().SkinButtonPlayer->sprite, gm().ActualSkin->SkinSPrite);
  EXPECT_EQ(skins().SkinButtonShadow->sprite, gm().ActualSkin->SkinSPrite);
  Run("press SkinButton\n");
  EXPECT_FALSE(ui().onMenu);
  Wait(0.6);
  EXPECT_FLOAT_EQ(skins().skinMenu->transform().localPosition.x, 0);
  // The main menu is pushed out to the left by the screen width and 100 more: a width of 1000
  // would put it at -1100.
  EXPECT_FLOAT_EQ(ui().MainMenu->localPosition.x, -static_cast<float>(ui().ScreenWidth) - 100);
  // The skin is put straight into the record, so closing can wear it without a purchase. One step
  // right from the first skin lands on it.
  gm().GD.UnlockedSkinName.push_back("Minou");
  Browse(false);
  Run("press SkinMenuBack\n");
  Wait(0.6);
  EXPECT_TRUE(ui().onMenu);
  EXPECT_FLOAT_EQ(ui().MainMenu->localPosition.x, 0);
  EXPECT_EQ(Worn(), "Minou");
  EXPECT_EQ(skins().SkinButtonPlayer->sprite, Skin("Minou").SkinSPrite);
  EXPECT_EQ(skins().SkinButtonShadow->sprite, Skin("Minou").SkinSPrite);
}

TEST_F(SkinShop, BrowsingWrapsBothWaysAndShowsEachSkinsBuyState) {
  const int last = static_cast<int>(skins().AllSkins.size()) - 1;
  gm().GD.MoneyCount = 30;
  Open();
  struct Step {
    bool left;
    int index;
    SKinManager::BuyState state;
  } steps[] = {{true, last, SKinManager::BuyState::Code},  // left from the first: the last, the code skin
               {false, 0, SKinManager::BuyState::Owned},   // right from the last: the first
               {false, 1, SKinManager::BuyState::ForSale},
               {true, 0, SKinManager::BuyState::Owned}};
  // From index 0 the steps visit last, 0, 1 and 0 again, which crosses the end of the catalogue in
  // both directions.
  for (const Step& s : steps) {
    Browse(s.left);
    EXPECT_EQ(skins().actualIndex, s.index);
    EXPECT_EQ(skins().actualSkinShowed, skins().AllSkins[static_cast<size_t>(s.index)]);
    EXPECT_EQ(skins().buyState(), s.state) << s.index;
    EXPECT_EQ(skins().CodeButton->activeSelf(), s.state == SKinManager::BuyState::Code) << s.index;
    EXPECT_EQ(skins().TransactionButton->activeSelf(), s.state != SKinManager::BuyState::Code) << s.index;
    // The arm keeps shaking while the shop is open, so its position is only near 0 and an exact
    // comparison would depend on the moment it is read. The second arm does not shake and is
    // compared exactly.
    EXPECT_NEAR(skins().FirstArm->localPosition.x, 0, 1.5f) << "shaking about the centre";
    EXPECT_FLOAT_EQ(skins().secondArm->localPosition.x, skins().skinMenu->rectSize().x) << "parked to the right";
  }
  Browse(false);
  EXPECT_EQ(skins().BuyText->text, "DÉBLOQUER :");
  EXPECT_TRUE(skins().PriceText->gameObject().activeSelf());
  EXPECT_EQ(skins().PriceText->text, std::to_string(skins().AllSkins[1]->Price));
  EXPECT_TRUE(skins().BuyText->gameObject().GetComponentInParent<Button>()->interactable);
  EXPECT_EQ(skins().SkinNameText->text, skins().AllSkins[1]->SkinName);
  EXPECT_EQ(skins().SKinDescriptionText->text, skins().AllSkins[1]->SkinDescription);
}

// The index moves at each press, not when a skin lands: right, right, left, right gives 1, 2, 1,
// 2. Each wait between presses is shorter than the 0.3 s a slide is given, so each new press
// interrupts the one before.
TEST_F(SkinShop, AnArrowPressedAgainMidSlideEndsOnTheLastChosenSkinWithTheArmsAtRest) {
  Open();
  skins().OnClickChangeSkin(false);
  Wait(0.1);
  skins().OnClickChangeSkin(false);
  Wait(0.05);
  skins().OnClickChangeSkin(true);
  Wait(0.1);
  skins().OnClickChangeSkin(false);
  Wait(0.4);
  EXPECT_EQ(skins().actualIndex, 2);
  EXPECT_EQ(Showing(), skins().AllSkins[2]->SkinName);
  EXPECT_EQ(skins().SkinNameText->text, skins().AllSkins[2]->SkinName);
  EXPECT_FALSE(skins().sliding());
  EXPECT_NEAR(skins().FirstArm->localPosition.x, 0, 1.5f);
  EXPECT_FLOAT_EQ(skins().secondArm->localPosition.x, skins().skinMenu->rectSize().x);
  EXPECT_NEAR(skins().NameText->localScale.x, 1, 1e-4);
}

TEST_F(SkinShop, BuyingPaysOnceShowsTheNewPictureAtOnceAndWearsItOnlyWhenTheShopCloses) {
  const SkinData& minou = *skins().AllSkins[1];
  // The 7 extra coins make the payment visible: exactly 7 must remain after the purchase, and
  // still 7 after the second press.
  gm().GD.MoneyCount = minou.Price + 7;
  Open();
  Browse(false);
  const int savesBefore = Saves();
  const size_t linesBefore = zaz().linesSaid;
  skins().OnCLickBuyButton();
  EXPECT_EQ(gm().GD.MoneyCount, 7);
  EXPECT_EQ(Owned(minou.SkinName), 1);
  EXPECT_EQ(player().BasicSkin, minou.SkinSPrite);
  EXPECT_EQ(Worn(), "Classique") << "the worn skin changes at close";
  EXPECT_EQ(Saves(), savesBefore + 1) << "the purse change is saved";
  EXPECT_EQ(skins().buyState(), SKinManager::BuyState::Owned);
  EXPECT_EQ(skins().BuyText->text, "POSSÉDER");
  ASSERT_EQ(zaz().linesSaid, linesBefore + 1);
  // The line may be any clip of the new-skin set, so the test checks that the spoken one belongs
  // to it rather than naming one.
  EXPECT_NE(std::find_if(zaz().NewSkinClip.begin(), zaz().NewSkinClip.end(),
                         [&](const AudioClipPtr& c) { return c->name == zaz().spokenLines.back(); }),
            zaz().NewSkinClip.end());
  EXPECT_NEAR(skins().ZazFace->localScale.x, 1.5f, 1e-4) << "Zaz pops up while he comments";
  EXPECT_EQ(skins().ZazLineText->text, zaz().spokenLines.back()) << "his line written under his face";
  skins().OnCLickBuyButton();  // pressed again: it is owned now
  EXPECT_EQ(gm().GD.MoneyCount, 7);
  EXPECT_EQ(Owned(minou.SkinName), 1);
  // The face stays up for as long as the clip plays, so the wait is taken from the clip's own
  // length and not from a fixed time.
  Wait(zaz().ZazAudioSource->clip->length + 0.6);  // the line, then the face's way out
  EXPECT_NEAR(skins().ZazFace->localScale.x, 0, 1e-4);
  EXPECT_NEAR(skins().NameText->localScale.x, 1, 1e-4);
  Close();
  EXPECT_EQ(Worn(), minou.SkinName);
  EXPECT_EQ(gm().ActualSkin, skins().AllSkins[1]);
  // Two saves in all: one for the purchase, one for the change of worn skin at close. The file is
  // then read back to show that the second one reached the disk.
  EXPECT_EQ(Saves(), savesBefore + 2);
  EXPECT_EQ(LoadGameDataFile(SaveFilePath(gm().perstitentDataPath), {}, scene().log).ActualSkinName, minou.SkinName);
}

TEST_F(SkinShop, ClosingWearsAnOwnedSkinOnceAndKeepsTheWornOneOtherwise) {
  struct Case {
    const char* name;
    bool owned;
    const char* worn;
    int saves;
  } cases[] = {{"Minou", true, "Minou", 1}, {"Minou", false, "Classique", 0}, {"Classique", true, "Classique", 0}};
  for (const Case& c : cases) {
    Fresh();
    // The first skin is already owned in a fresh game, so the check avoids entering it twice.
    if (c.owned && Owned(c.name) == 0) gm().GD.UnlockedSkinName.push_back(c.name);
    Open();
    if (Showing() != c.name) ShowSkin(c.name);
    // Counted after browsing, so the difference holds only the saves made by closing: one when the
    // worn skin changes, none when it stays.
    const int before = Saves();
    Close();
    EXPECT_EQ(Worn(), c.worn) << c.name << (c.owned ? " owned" : " for sale");
    EXPECT_EQ(Saves() - before, c.saves) << c.name;
    EXPECT_EQ(player().BasicSkin, Skin(c.worn).SkinSPrite);
  }
}

// A press the shop turns down used to do nothing at all: every refusal now
// buys nothing, saves nothing, and is answered at once (Zaz's face and the
// reason, the price or the field shaking), then the skin's name comes back.
TEST_F(SkinShop, EveryRefusedPressBuysNothingAndIsAnsweredAtOnce) {
  // The purse is one coin short in every case, hence the "1 pièce" in two answers. The wrong code
  // and the empty field are also short of coins but get their own answers, which shows that the
  // code is judged before the price.
  struct Case {
    const char* name;
    bool code;
    std::string typed;
    std::string answer;
  } cases[] = {{"too few coins", false, "", "Il te manque 1 pièce."},
               {"a wrong code", true, "ZEVU", "Code inconnu. Essaie encore."},
               {"an empty field", true, "", "Tape d'abord le code."},
               {"the right code, too few coins", true, skins().unlockCode, "Bon code ! Il manque 1 pièce."}};
  for (const Case& c : cases) {
    Fresh();
    const SkinData& skin = c.code ? Skin(SKinManager::kCodeSkinName) : *skins().AllSkins[1];
    gm().GD.MoneyCount = skin.Price - 1;
    Open();
    ShowSkin(skin.SkinName);
    const int saves = Saves();
    const size_t lines = zaz().linesSaid;
    Transform& shaken = c.code ? skins().CodeInput->transform() : skins().PriceText->transform();
    // A copy, not a reference: it is compared at the end to show that the shaken element returned
    // exactly to its place.
    const Vector3 rest = shaken.localPosition;
    if (c.code) {
      TypeCode(c.typed);
      skins().OnClickValidatecode();
    } else {
      skins().OnCLickBuyButton();
    }
    // Read before any time passes, so the answer has to be set by the press itself and not by a
    // later frame.
    EXPECT_EQ(skins().refusal(), c.answer) << c.name;
    Wait(0.1);
    EXPECT_GT(skins().ZazFace->localScale.x, 1) << c.name << ": Zaz's face comes up";
    EXPECT_EQ(skins().ZazLineText->text, c.answer) << c.name;
    EXPECT_TRUE(tween::IsTweening(shaken)) << c.name << ": what was asked for shakes";
    Wait(2);
    EXPECT_EQ(skins().refusal(), "") << c.name;
    EXPECT_NEAR(skins().ZazFace->localScale.x, 0, 1e-4) << c.name;
    EXPECT_NEAR(skins().NameText->localScale.x, 1, 1e-4) << c.name;
    EXPECT_EQ(shaken.localPosition, rest) << c.name;
    EXPECT_EQ(gm().GD.MoneyCount, skin.Price - 1) << c.name;
    EXPECT_EQ(Owned(skin.SkinName), 0) << c.name;
    EXPECT_EQ(Saves(), saves) << c.name;
    // A refusal is only written under the face: no voice line is counted, unlike after a purchase.
    EXPECT_EQ(zaz().linesSaid, lines) << c.name;
  }
}

// Before any press the buy area tells a price in reach from one out of it,
// and the skin the avatar wears carries its mark.
TEST_F(SkinShop, APriceOutOfReachLooksItAndTheWornSkinIsMarked) {
  const SkinData& minou = *skins().AllSkins[1];
  // A purse equal to the price must count as enough, and one coin less, further down, as too
  // little.
  gm().GD.MoneyCount = minou.Price;
  Open();
  Transform* badge = skins().WornText->transform().parent();
  EXPECT_TRUE(badge->gameObject().activeSelf()) << "the worn skin on opening";
  ShowSkin(minou.SkinName);
  EXPECT_FALSE(badge->gameObject().activeSelf());
  Image& plate = *skins().BuyText->gameObject().GetComponentInParent<Button>()->gameObject().GetComponent<Image>();
  EXPECT_EQ(plate.color, skins().buyColor);
  EXPECT_EQ(skins().PriceText->color, gm().canBuyColor);
  // The purse is changed directly while the skin is on show, so the test browses away and back to
  // have it shown again with the new amount.
  gm().GD.MoneyCount = minou.Price - 1;
  Browse(true);
  EXPECT_TRUE(badge->gameObject().activeSelf()) << "back on the worn skin";
  Browse(false);
  EXPECT_EQ(plate.color, skins().buyShortColor);
  EXPECT_EQ(skins().BuyText->color, skins().buyTextShortColor);
  EXPECT_EQ(skins().PriceText->color, gm().CantBuyColor);
}

TEST_F(SkinShop, TheCodeMatchesWithSpacesAnywhereButNotInAnotherCase) {
  const std::string code = skins().unlockCode;
  // The rows below take the first and last characters, so the code must not be empty. It also
  // needs at least 7 characters, or substr(7) would throw.
  ASSERT_FALSE(code.empty());
  struct Case {
    std::string typed;
    bool buys;
  } cases[] = {{code, true},
               {"   " + code, true},
               {code.substr(0, 4) + " " + code.substr(4, 3) + "  " + code.substr(7), true},
               {code + "  ", true},
               {std::string(1, static_cast<char>(std::tolower(code[0]))) + code.substr(1), false},
               {code.substr(0, code.size() - 1) + static_cast<char>(std::toupper(code.back())), false},
               {code + "x", false},
               {"", false}};
  // The two case rows only test something if the code starts with an upper-case letter and ends
  // with a lower-case one; otherwise the changed text would equal the code and buy the skin.
  for (const Case& c : cases) {
    Fresh();
    const SkinData& quirl = Skin(SKinManager::kCodeSkinName);
    // With 3 coins above the price, a purchase leaves 3 and a refusal leaves the full sum, so the
    // purse alone tells which happened.
    gm().GD.MoneyCount = quirl.Price + 3;
    Open();
    ShowSkin(quirl.SkinName);
    ASSERT_EQ(skins().buyState(), SKinManager::BuyState::Code);
    TypeCode(c.typed);
    skins().OnClickValidatecode();
    EXPECT_EQ(Owned(quirl.SkinName), c.buys ? 1 : 0) << "'" << c.typed << "'";
    EXPECT_EQ(gm().GD.MoneyCount, c.buys ? 3 : quirl.Price + 3) << "'" << c.typed << "'";
    if (c.buys) {
      EXPECT_FALSE(skins().CodeButton->activeSelf());
      EXPECT_TRUE(skins().TransactionButton->activeSelf());
      EXPECT_EQ(skins().BuyText->text, "POSSÉDER");
      EXPECT_EQ(player().BasicSkin, quirl.SkinSPrite);
    } else {
      EXPECT_EQ(skins().CodeInput->text, "") << "a wrong code empties the field";
      EXPECT_TRUE(skins().CodeButton->activeSelf());
    }
    for (const std::string& line : scene().log.Lines()) {
      // An empty text is skipped because find("") succeeds on every line and would report a leak
      // that did not happen.
      if (!c.typed.empty()) {
        EXPECT_EQ(line.find(c.typed), std::string::npos) << "the typed code reached the log";
      }
    }
    // The log gives the length as typed, spaces included: the row with three leading spaces
    // reports three characters more than the code has.
    EXPECT_TRUE(scene().log.Contains("code du skin essayé (" + std::to_string(c.typed.size()) + " caractères)"));
  }
}

TEST_F(SkinShop, ARightCodeWithoutEnoughCoinsLeavesTheTextAndBuysNothing) {
  const SkinData& quirl = Skin(SKinManager::kCodeSkinName);
  gm().GD.MoneyCount = quirl.Price - 1;
  Open();
  ShowSkin(quirl.SkinName);
  // The leading space shows that the field keeps the text exactly as typed, not a version with its
  // spaces removed. The player can earn the coin and try again.
  TypeCode(" " + skins().unlockCode);
  const int saves = Saves();
  skins().OnClickValidatecode();
  EXPECT_EQ(skins().CodeInput->text, " " + skins().unlockCode);
  EXPECT_EQ(Owned(quirl.SkinName), 0);
  EXPECT_EQ(gm().GD.MoneyCount, quirl.Price - 1);
  EXPECT_EQ(Saves(), saves);
  skins().CodeInput->focused = true;
  Close();
  EXPECT_FALSE(skins().CodeInput->focused) << "the keys go back to the game";
}

TEST_F(SkinShop, TheOwnedCodeSkinShowsOwnedAndNoCodeFieldAndTheButtonNeverBuysTheCodeSkin) {
  const SkinData& quirl = Skin(SKinManager::kCodeSkinName);
  // With far more coins than the price, only the missing code can be the reason that the buy
  // button does nothing.
  gm().GD.MoneyCount = 10000;
  Open();
  ShowSkin(quirl.SkinName);
  skins().OnCLickBuyButton();  // the buy group is hidden; a stray call must not skip the code
  EXPECT_EQ(Owned(quirl.SkinName), 0);
  gm().GD.UnlockedSkinName.push_back(quirl.SkinName);
  // Ownership was added behind the shop's back, so the test leaves the skin and returns to have
  // its buy state shown afresh.
  Browse(true);
  Browse(false);
  EXPECT_EQ(Showing(), quirl.SkinName);
  EXPECT_EQ(skins().buyState(), SKinManager::BuyState::Owned);
  EXPECT_EQ(skins().BuyText->text, "POSSÉDER");
  EXPECT_FALSE(skins().CodeButton->activeSelf());
  EXPECT_TRUE(skins().TransactionButton->activeSelf());
  TypeCode(skins().unlockCode);
  skins().OnClickValidatecode();
  EXPECT_EQ(Owned(quirl.SkinName), 1);
  EXPECT_EQ(gm().GD.MoneyCount, 10000);
}

// A press that lands while the arms carry the next skin in used to act on
// that skin whatever its state: an owned skin was paid for again.
TEST_F(SkinShop, ABuyOrACodeDuringTheSlideActsOnNothing) {
  gm().GD.MoneyCount = 10000;
  // Both skins around this slide are worth testing: skin 1, which is leaving, is for sale, and
  // skin 2, which is arriving, is owned. The press must neither buy the first nor pay again for
  // the second.
  gm().GD.UnlockedSkinName.push_back(skins().AllSkins[2]->SkinName);
  Open();
  Browse(false);                     // Minou, for sale, has landed
  skins().OnClickChangeSkin(false);  // the owned skin 2 slides in
  Wait(0.05);
  skins().OnCLickBuyButton();
  // The index is moved in mid-slide to just before the code skin, so the next arrow brings that
  // one in while the arms are still moving.
  skins().actualIndex = IndexOf(SKinManager::kCodeSkinName) - 1;
  skins().OnClickChangeSkin(false);  // and now the code skin, mid-slide
  Wait(0.05);
  TypeCode(skins().unlockCode);
  skins().OnClickValidatecode();
  Wait(0.4);
  EXPECT_EQ(gm().GD.MoneyCount, 10000);
  EXPECT_EQ(Owned(skins().AllSkins[1]->SkinName), 0);
  EXPECT_EQ(Owned(skins().AllSkins[2]->SkinName), 1);
  EXPECT_EQ(Owned(SKinManager::kCodeSkinName), 0);
  EXPECT_EQ(skins().buyState(), SKinManager::BuyState::Code);
}

TEST_F(SkinShop, ClosingMidSlideAndReopeningShowsTheWornSkinWithTheArmsInPlace) {
  Open();
  skins().OnClickChangeSkin(false);
  Wait(0.1);
  skins().ShowSKinMenu(false);
  // After 0.2 s the closing slide is still under way, so the two slides overlap. The later 0.7 s
  // is long enough for both to have ended.
  Wait(0.2);
  skins().ShowSKinMenu(true);  // within the closing slide
  Wait(0.7);
  EXPECT_FALSE(ui().onMenu) << "the closing slide's end must not give the menu back under the open shop";
  EXPECT_FLOAT_EQ(skins().skinMenu->transform().localPosition.x, 0);
  EXPECT_EQ(Showing(), "Classique");
  EXPECT_EQ(skins().SkinNameText->text, "Classique");
  EXPECT_NEAR(skins().FirstArm->localPosition.x, 0, 1.5f) << "shaking about the centre";
  EXPECT_FLOAT_EQ(skins().secondArm->localPosition.x, skins().skinMenu->rectSize().x);
  EXPECT_FALSE(skins().sliding());
}

TEST_F(SkinShop, UnlockAllOwnsEverySkinOnceAndSavesOnce) {
  // One skin is owned beforehand, so adding the whole catalogue without looking would leave it in
  // the record twice.
  gm().GD.UnlockedSkinName.push_back("Minou");
  const int before = Saves();
  skins().UnlockAll();
  for (const SkinDataPtr& s : skins().AllSkins) EXPECT_EQ(Owned(s->SkinName), 1) << s->SkinName;
  EXPECT_EQ(Saves(), before + 1);
  EXPECT_EQ(gm().GD.MoneyCount, 0);
}

TEST_F(SkinShop, UnknownSavedSkinNamesWearTheFirstSkinAndStayInTheRecord) {
  GameData saved;
  saved.UnlockedSkinName = {"Classique", "Disparu", "Minou"};
  saved.ActualSkinName = "Disparu";
  saved.MoneyCount = 500;
  ASSERT_TRUE(SaveGameDataFile(SaveFilePath(dir_.path.string() + "/"), saved, scene().log));
  // The game made in SetUp started before this file existed. Building again on the same folder is
  // what loads the record.
  Build(1, dir_.path.string());
  EXPECT_EQ(gm().ActualSkin, skins().AllSkins.front());
  EXPECT_EQ(player().BasicSkin, skins().AllSkins.front()->SkinSPrite);
  EXPECT_EQ(skins().actualIndex, 0);
  EXPECT_TRUE(scene().log.Contains("skin porte inconnu du catalogue"));
  // Of the three saved names only "Disparu" is missing from the catalogue, hence the count of 1.
  EXPECT_TRUE(scene().log.Contains("skins possedes inconnus du catalogue : 1"));
  EXPECT_EQ(Worn(), "Disparu") << "nothing of the file is changed by loading it";
  // Buying and wearing another skin writes the record back with the unknown name kept.
  Open();
  ShowSkin("Unité-7");
  skins().OnCLickBuyButton();
  Close();
  const GameData reread = LoadGameDataFile(SaveFilePath(gm().perstitentDataPath), {}, scene().log);
  // The order of the names counts too: the saved ones keep their places, the unknown one included,
  // and the new purchase is added at the end.
  EXPECT_EQ(reread.UnlockedSkinName, (std::vector<std::string>{"Classique", "Disparu", "Minou", "Unité-7"}));
  EXPECT_EQ(reread.ActualSkinName, "Unité-7");
}

}  // namespace
}  // namespace zaz::testing
