// The shop's script names: browsing, buying, the code skin, and the shop's
// live state in the dump (the code field shows only its length).
#include "script/Registry.h"
#include "skins/SKinManager.h"

namespace zaz {

using namespace script;

namespace {

// The switch has no default, so a compiler can warn when a new state is added without a name here.
// The "?" is reached only by a value outside the enumeration.
const char* BuyStateName(SKinManager::BuyState s) {
  switch (s) {
    case SKinManager::BuyState::Owned:
      return "owned";
    case SKinManager::BuyState::ForSale:
      return "forSale";
    case SKinManager::BuyState::Code:
      return "code";
  }
  return "?";
}

// A missing transform dumps as null, which a script can tell from one resting at [0, 0]. The depth
// is left out.
Json Position(const Transform* t) {
  if (!t) return nullptr;
  return Json::array({t->localPosition.x, t->localPosition.y});
}

// A missing label and an empty one both come out as an empty string.
std::string TextOf(const Text* t) { return t ? t->text : std::string(); }

/// An operation on the skin of that name, refused when the catalogue has none.
template <class... Extra>
auto OnSkin(void (SKinManager::*op)(SkinDataPtr, Extra...)) {
  // Extra is deduced from the method's own signature: ChangeSKin yields an operation taking a name
  // alone, LoadSkin one taking a name and an int. The name is looked up on each call, so the
  // catalogue as it stands at that moment decides.
  return [op](SKinManager& shop, const std::string& name, Extra... extra) -> Status {
    SkinDataPtr skin = shop.GetSKinData(name);
    // Turning the call down here means the method is not run with a null skin by a mistyped name.
    if (!skin) return Refuse("no skin named " + name);
    (shop.*op)(skin, extra...);
    return Ok();
  };
}

}  // namespace

void SKinManager::RegisterScript(Registry& r) {
  const AnyWord skinName{"name"};
  r.Class<SKinManager>("SKinManager")
      .Operation("ShowSKinMenu", &SKinManager::ShowSKinMenu, Bool{"_bool"})
      .Operation("OnClickChangeSkin", &SKinManager::OnClickChangeSkin, Bool{"left"})
      .Operation("OnCLickBuyButton", &SKinManager::OnCLickBuyButton)
      .Operation("OnClickValidatecode", &SKinManager::OnClickValidatecode)
      .Operation("UnlockAll", &SKinManager::UnlockAll)
      .Operation("Initialiaze", &SKinManager::Initialiaze)
      .Operation("ChangeSKin", OnSkin(&SKinManager::ChangeSKin), skinName)
      .Operation("LoadSkin", OnSkin(&SKinManager::LoadSkin), skinName, Int{"AnimationMultiplicator", -1, 1})
      .Dump("AllSkins",
            [](const SKinManager& shop) {
              Json names = Json::array();
              // Every entry of the catalogue must be a real record, since each is dereferenced
              // without a test. The order is the one actualIndex counts in.
              for (const SkinDataPtr& s : shop.AllSkins) names.push_back(s->SkinName);
              return names;
            })
      .Dump("actualIndex", &SKinManager::actualIndex)
      .Dump("actualSkinShowed",
            [](const SKinManager& shop) {
              // Null, not an empty name, stands for no skin on show.
              return shop.actualSkinShowed ? Json(shop.actualSkinShowed->SkinName) : Json(nullptr);
            })
      .Dump("buyState", [](const SKinManager& shop) { return std::string(BuyStateName(shop.buyState())); })
      .Dump("sliding", [](const SKinManager& shop) { return shop.sliding(); })
      .Dump("BuyText", [](const SKinManager& shop) { return TextOf(shop.BuyText); })
      .Dump("buyInteractable",
            [](const SKinManager& shop) {
              // The shop keeps no pointer to the button, so it is found by climbing from its
              // label. Without a label, or a button above it, the answer is false.
              const Button* buy = shop.BuyText ? shop.BuyText->gameObject().GetComponentInParent<Button>() : nullptr;
              return buy && buy->interactable;
            })
      .Dump("PriceText", [](const SKinManager& shop) { return TextOf(shop.PriceText); })
      .Dump("priceShown",
            [](const SKinManager& shop) { return shop.PriceText && shop.PriceText->gameObject().activeSelf(); })
      .Dump("TransactionButtonActive",
            [](const SKinManager& shop) { return shop.TransactionButton && shop.TransactionButton->activeSelf(); })
      .Dump("CodeButtonActive",
            [](const SKinManager& shop) { return shop.CodeButton && shop.CodeButton->activeSelf(); })
      .Dump("CodeInputLength",
            [](const SKinManager& shop) {
              size_t typed = 0;  // characters, not bytes
              // A UTF-8 continuation byte has 10 as its top bits, so only the other bytes are
              // counted. An é is 0xC3 0xA9: the first masks to 0xC0 and counts, the second to 0x80
              // and does not, giving one.
              if (shop.CodeInput)
                for (unsigned char c : shop.CodeInput->text) typed += (c & 0xC0) != 0x80;
              return typed;
            })
      .Dump("SkinNameText", [](const SKinManager& shop) { return TextOf(shop.SkinNameText); })
      .Dump("SKinDescriptionText", [](const SKinManager& shop) { return TextOf(shop.SKinDescriptionText); })
      .Dump("PurseText", [](const SKinManager& shop) { return TextOf(shop.PurseText); })
      .Dump("refusal", [](const SKinManager& shop) { return shop.refusal(); })
      .Dump("skinMenu",
            [](const SKinManager& shop) { return Position(shop.skinMenu ? &shop.skinMenu->transform() : nullptr); })
      .Dump("FirstArm", [](const SKinManager& shop) { return Position(shop.FirstArm); })
      .Dump("secondArm", [](const SKinManager& shop) { return Position(shop.secondArm); })
      .Dump("NameTextScale", [](const SKinManager& shop) { return shop.NameText ? shop.NameText->localScale.x : 0.0f; })
      .Dump("ZazFaceScale", [](const SKinManager& shop) { return shop.ZazFace ? shop.ZazFace->localScale.x : 0.0f; })
      .Dump("SkinButtonPlayer", [](const SKinManager& shop) {
        // Null covers both a missing image and an image without a sprite.
        return shop.SkinButtonPlayer && shop.SkinButtonPlayer->sprite ? Json(shop.SkinButtonPlayer->sprite->name)
                                                                      : Json(nullptr);
      });
}

}  // namespace zaz
