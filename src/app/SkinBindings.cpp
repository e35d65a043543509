/*
 * Lets text commands drive the shop and reports its state as JSON. CallSkinOperation matches the
 * operation's name, checks and converts the arguments, and only then calls the shop, so a refused
 * line changes nothing. DumpSkins only reads, and widgets that are not wired up become null, empty
 * text, zero or false instead of stopping the dump.
 */
#include "app/SkinBindings.h"

#include "skins/SKinManager.h"

namespace zaz {

namespace {

const char* BuyStateName(SKinManager::BuyState s) {
  switch (s) {
    case SKinManager::BuyState::Owned:
      return "owned";
    case SKinManager::BuyState::ForSale:
      return "forSale";
    case SKinManager::BuyState::Code:
      return "code";
  }
  // Reached only by a value outside the enum; the switch has no default, so compilers can warn
  // about a state left out.
  return "?";
}

nlohmann::json Position(const Transform* t) {
  if (!t) return nullptr;
  return nlohmann::json::array({t->localPosition.x, t->localPosition.y});
}

std::string TextOf(const Text* t) { return t ? t->text : std::string(); }

bool Flag(const std::string& s, bool& v) {
  // The comma operator stores the value in v and then returns true for "parsed", so "false" also
  // returns true. On other text v is left alone.
  if (s == "true" || s == "1") return v = true, true;
  if (s == "false" || s == "0") return v = false, true;
  return false;
}

}  // namespace

bool CallSkinOperation(SKinManager& shop, const std::string& target, const std::vector<std::string>& a,
                       std::string& error) {
  // "SKinManager.LoadSkin" gives "LoadSkin". Without a dot, find returns npos, adding 1 wraps to
  // 0, and the whole target is the name.
  const std::string op = target.substr(target.find('.') + 1);
  auto need = [&](size_t n) {
    if (a.size() == n) return true;
    error = target + " takes " + std::to_string(n) + " argument(s)";
    return false;
  };
  // Sets error itself on a miss, so callers only need to test the pointer.
  auto skinNamed = [&](const std::string& name) {
    SkinDataPtr skin = shop.GetSKinData(name);
    if (!skin) error = "no skin named " + name;
    return skin;
  };
  bool b = false;
  if (op == "ShowSKinMenu" || op == "OnClickChangeSkin") {
    if (!need(1)) return false;
    if (!Flag(a[0], b)) return error = "not a boolean (true/false)", false;
    if (op == "ShowSKinMenu")
      shop.ShowSKinMenu(b);
    else
      shop.OnClickChangeSkin(b);
    return true;
  }
  // The && runs the operation only when the argument count is right, and the comma turns the call
  // into true. The operations below use the same form.
  if (op == "OnCLickBuyButton") return need(0) && (shop.OnCLickBuyButton(), true);
  if (op == "OnClickValidatecode") return need(0) && (shop.OnClickValidatecode(), true);
  if (op == "UnlockAll") return need(0) && (shop.UnlockAll(), true);
  if (op == "Initialiaze") return need(0) && (shop.Initialiaze(), true);
  if (op == "ChangeSKin") {
    if (!need(1)) return false;
    SkinDataPtr skin = skinNamed(a[0]);
    return skin && (shop.ChangeSKin(skin), true);
  }
  if (op == "LoadSkin") {
    if (!need(2)) return false;
    SkinDataPtr skin = skinNamed(a[0]);
    if (!skin) return false;
    int m = 0;
    try {
      // stoi throws on text with no leading number and on one too large for int; both become the
      // usage error.
      m = std::stoi(a[1]);
    } catch (...) {
      return error = "LoadSkin NAME 0|1|-1", false;
    }
    shop.LoadSkin(skin, m);
    return true;
  }
  error = "unknown operation: " + target;
  return false;
}

nlohmann::json DumpSkins(const SKinManager& shop) {
  nlohmann::json names = nlohmann::json::array();
  for (const SkinDataPtr& s : shop.AllSkins) names.push_back(s->SkinName);
  // The button is found by walking up from its label, so without a label buyInteractable is false.
  const Button* buy = shop.BuyText ? shop.BuyText->gameObject().GetComponentInParent<Button>() : nullptr;
  size_t typed = 0;
  if (shop.CodeInput)
    for (unsigned char c : shop.CodeInput->text) typed += (c & 0xC0) != 0x80;
  auto scaleX = [](const Transform* t) { return t ? t->localScale.x : 0.0f; };
  auto active = [](const SceneObject* o) { return o && o->activeSelf(); };
  return {{"AllSkins", names},
          {"actualIndex", shop.actualIndex},
          {"actualSkinShowed", shop.actualSkinShowed ? nlohmann::json(shop.actualSkinShowed->SkinName) : nullptr},
          {"buyState", BuyStateName(shop.buyState())},
          {"sliding", shop.sliding()},
          {"BuyText", TextOf(shop.BuyText)},
          {"buyInteractable", buy && buy->interactable},
          {"PriceText", TextOf(shop.PriceText)},
          {"priceShown", shop.PriceText && shop.PriceText->gameObject().activeSelf()},
          {"TransactionButtonActive", active(shop.TransactionButton)},
          {"CodeButtonActive", active(shop.CodeButton)},
          {"CodeInputLength", typed},
          {"SkinNameText", TextOf(shop.SkinNameText)},
          {"SKinDescriptionText", TextOf(shop.SKinDescriptionText)},
          {"PurseText", TextOf(shop.PurseText)},
          {"skinMenu", Position(shop.skinMenu ? &shop.skinMenu->transform() : nullptr)},
          {"FirstArm", Position(shop.FirstArm)},
          {"secondArm", Position(shop.secondArm)},
          {"NameTextScale", scaleX(shop.NameText)},
          {"ZazFaceScale", scaleX(shop.ZazFace)},
          {"SkinButtonPlayer", shop.SkinButtonPlayer && shop.SkinButtonPlayer->sprite
                                   ? nlohmann::json(shop.SkinButtonPlayer->sprite->name)
                                   : nullptr}};
}

}  // namespace zaz
