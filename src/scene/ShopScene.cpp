/*
 * Turns the skin entries of the scene values into a catalogue, and lays out the shop panel that
 * sells them. The layout step creates the objects, hands the manager pointers to the pieces it
 * will change later, and binds the buttons to the manager's methods. The button callbacks keep a
 * raw pointer to that manager, so it has to outlive the panel. The catalogue comes first: the
 * layout looks up the code skin's price in the manager's AllSkins, which must already be filled by
 * then.
 */
#include "scene/ShopScene.h"

#include <set>

#include "game/GameManager.h"
#include "skins/SKinManager.h"

namespace zaz::scene_build {

namespace {

const Color kAccent{0.35f, 0.95f, 1.0f, 1};
const Color kGoldText{1.0f, 0.87f, 0.3f, 1};
const Color kSoftText{0.78f, 0.84f, 1.0f, 0.85f};

constexpr int kCodeLength = 32;        // longer than any code, short enough for the field
constexpr float kPictureScale = 1.8f;  // the 200-pixel skins shown 360 pixels wide

// An arm: child 0 is the frame (sized to the skin's picture by the shop), the
// picture inside it, the frame's glow over the picture, then the arm itself.
Transform& BuildArm(Builder& b, const char* name, Transform* holder, float x) {
  SceneObject& arm = b.UiObject(name, holder, {0.5f, 0.5f}, {x, 0}, {360, 360});
  SceneObject& frame = b.UiObject("SkinFrame", &arm.transform(), {0.5f, 0.5f}, {0, 0}, {200, 200});
  // Enlarging by scale leaves the frame's size in picture pixels, so the shop can set a skin's own
  // size and the children follow. A 200-pixel skin shows at 200 x 1.8 = 360, the width of the arm.
  frame.transform().localScale = {kPictureScale, kPictureScale, 1};
  SceneObject& picture = b.FullScreen("SkinPicture", &frame.transform());
  picture.AddComponent<Image>().sprite = b.SpriteOf("avatar_default");
  SceneObject& glow = b.FullScreen("SkinFrameGlow", &frame.transform());
  // On a stretched rect this is added to the parent's size: a 200 frame gets a 256 glow, 28 past
  // each side before the scale.
  glow.GetComponent<RectTransform>()->sizeDelta = {56, 56};
  glow.AddComponent<Image>().sprite = b.SpriteOf("shop_frame");
  // The reach hangs from the arm, outside the scaled frame, so its numbers are multiplied by the
  // scale here. Its centre falls at -352.8 and its height is 432, so its top is at -136.8,
  // overlapping the frame's lower edge at -180.
  b.Picture("ArmReach", &arm.transform(), {0.5f, 0.5f}, {0, -196 * kPictureScale},
            {180 * kPictureScale, 240 * kPictureScale}, "shop_arm");
  return arm.transform();
}

Button& MakeButton(Image& image, std::function<void()> onClick) {
  auto& button = image.gameObject().AddComponent<Button>();
  button.AddListener(std::move(onClick));
  return button;
}

}  // namespace

// Keeps the order of the data and skips bad entries one by one, so one mistake doesn't cost the
// rest of the list. The result is never empty: with no usable entry it holds the base skin alone.
std::vector<SkinDataPtr> LoadSkinCatalogue(Builder& b) {
  std::vector<SkinDataPtr> skins;
  std::set<std::string> names;
  const json list = b.values.value("skins", json::array());
  // The key may hold something other than a list, since value() returns whatever is there. That is
  // read as an empty list and ends in the base skin.
  for (const json& entry : list.is_array() ? list : json::array()) {
    const std::string name = entry.is_object() ? Get<std::string>(entry, "SkinName", "") : "";
    // The insert both records the name and detects a repeat, so the first entry with a given name
    // wins. An entry that is not an object arrives here with an empty name.
    if (name.empty() || !names.insert(name).second) {
      b.scene.log.Write("skin ignoré dans le catalogue : nom vide ou en double");
      continue;
    }
    SkinData skin;
    skin.SkinName = name;
    // A missing or unreadable price becomes 0, and so does a negative one.
    skin.Price = std::max(0, Get<int>(entry, "Price", 0));
    skin.SkinDescription = Get<std::string>(entry, "SkinDescription", "");
    std::string sprite = Get<std::string>(entry, "SkinSPrite", "");
    // Checked before SpriteOf, which returns a sprite even for a name it finds no picture or size
    // for.
    if (!content::HasImage(sprite)) {
      b.scene.log.Write("skin " + name + " : image inconnue, image de base");
      sprite = "avatar_default";
    }
    skin.SkinSPrite = b.SpriteOf(sprite);
    skins.push_back(std::make_shared<const SkinData>(std::move(skin)));
  }
  if (skins.empty()) {
    b.scene.log.Write("catalogue de skins vide : skin de base seul");
    skins.push_back(std::make_shared<const SkinData>(SkinData{0, "Classique", "", b.SpriteOf("avatar_default")}));
  }
  return skins;
}

void BuildShop(Builder& b, Transform* canvas, SKinManager& skins) {
  SKinManager* shop = &skins;
  SceneObject& panel = b.FullScreen("SkinMenu", canvas);
  skins.skinMenu = panel.GetComponent<RectTransform>();
  b.Picture("SkinMenuBackground", &panel.transform(), {0.5f, 0.5f}, {0, 0}, {1080, 1920}, "shop_backdrop");

  b.Label("SkinMenuTitle", &panel.transform(), {0.5f, 1}, {0, -150}, {700, 130}, "BOUTIQUE", 96, kAccent);
  Image& back = b.Picture("SkinMenuBack", &panel.transform(), {0, 1}, {120, -150}, {150, 150}, "shop_back");
  MakeButton(back, [shop] { shop->ShowSKinMenu(false); });

  // The name panel, and Zaz's face that pops up in its place while he talks.
  SceneObject& name = b.UiObject("NameText", &panel.transform(), {0.5f, 0.5f}, {0, 560}, {920, 280});
  skins.NameText = &name.transform();
  b.Picture("NamePanel", &name.transform(), {0.5f, 0.5f}, {0, 0}, {920, 280}, "panel", {0.55f, 0.75f, 1.0f, 1});
  skins.SkinNameText = &b.Label("SkinNameText", &name.transform(), {0.5f, 0.5f}, {0, 52}, {860, 120}, "", 88, kAccent);
  skins.SKinDescriptionText =
      &b.Label("SKinDescriptionText", &name.transform(), {0.5f, 0.5f}, {0, -62}, {840, 110}, "", 40, kSoftText);
  // The worn skin's mark, on the panel's top edge.
  Image& worn =
      b.Picture("WornMark", &name.transform(), {0.5f, 0.5f}, {300, 140}, {250, 70}, "button", {1.0f, 0.8f, 0.3f, 1});
  skins.WornText =
      &b.Label("WornText", &worn.transform(), {0.5f, 0.5f}, {0, 0}, {230, 56}, "PORTÉ", 36, {0.08f, 0.06f, 0.02f, 1});
  // Only the plate is switched off. Its text stays active in itself, so turning the plate on is
  // enough to show both.
  worn.gameObject().SetActive(false);
  skins.WornText->gameObject().SetActive(true);

  SceneObject& zaz = b.UiObject("ShopZazFace", &panel.transform(), {0.5f, 0.5f}, {0, 560}, {260, 260});
  skins.ZazFace = &zaz.transform();
  skins.ZazFaceImage = &b.Picture("ShopZazFaceImage", &zaz.transform(), {0.5f, 0.5f}, {0, 0}, {238, 238}, "zaz_happy");
  skins.cheerFace = b.SpriteOf("zaz_happy");
  skins.refusalFace = b.SpriteOf("zaz_gameover");
  b.Picture("ShopZazFrame", &zaz.transform(), {0.5f, 0.5f}, {0, 0}, {260, 260}, "zaz_body");
  // His line written under his face: the game's subtitle sits behind the shop.
  skins.ZazLineText = &b.Label("ShopZazLine", &zaz.transform(), {0.5f, 0.5f}, {0, -150}, {600, 60}, "", 30, kGoldText);
  // At zero scale the face, its frame and his line are all invisible while their objects stay
  // active.
  zaz.transform().localScale = {0, 0, 0};

  // The arms slide by the panel's width; their frames show the pictures
  // larger than their pixels.
  SceneObject& holder = b.UiObject("SkinArms", &panel.transform(), {0.5f, 0.5f}, {0, 40}, {360, 360});
  // Read from the stretched panel, so it follows the canvas. At 1080 wide, the second arm's centre
  // is at 1080, well past the panel's right edge at 540.
  const float width = skins.skinMenu->rectSize().x;
  skins.FirstArm = &BuildArm(b, "FirstArm", &holder.transform(), 0);
  skins.secondArm = &BuildArm(b, "secondArm", &holder.transform(), width);

  Image& left = b.Picture("SkinLeftArrow", &panel.transform(), {0.5f, 0.5f}, {-420, 40}, {170, 170}, "arrow_left");
  // The flag tells the arrows apart: true from the left one, false from the right.
  MakeButton(left, [shop] { shop->OnClickChangeSkin(true); });
  Image& right = b.Picture("SkinRightArrow", &panel.transform(), {0.5f, 0.5f}, {420, 40}, {170, 170}, "arrow_right");
  MakeButton(right, [shop] { shop->OnClickChangeSkin(false); });

  // The buy group: the button with its label, the price beside it.
  SceneObject& buyGroup = b.UiObject("TransactionButton", &panel.transform(), {0.5f, 0.5f}, {0, -560}, {900, 190});
  // The manager gets the whole group, so hiding it takes the price and coin along with the button.
  skins.TransactionButton = &buyGroup;
  Image& buy =
      b.Picture("SkinBuyButton", &buyGroup.transform(), {0.5f, 0.5f}, {-110, 0}, {560, 170}, "button", skins.buyColor);
  MakeButton(buy, [shop] { shop->OnCLickBuyButton(); });
  skins.BuyText = &b.Label("BuyText", &buy.transform(), {0.5f, 0.5f}, {0, 0}, {520, 120}, "POSSÉDER", 62);
  skins.PriceText =
      &b.Label("PriceText", &buyGroup.transform(), {0.5f, 0.5f}, {270, 0}, {170, 120}, "0", 72, kGoldText);
  // Placed from the price's centre: the text's box ends at 85, and the 90-wide coin starts at 130
  // - 45 = 85.
  b.Picture("PriceCoin", &skins.PriceText->transform(), {0.5f, 0.5f}, {130, 0}, {90, 90}, "coin");

  // The code group, shown instead for the skin that only a code unlocks.
  SceneObject& codeGroup = b.UiObject("CodeButton", &panel.transform(), {0.5f, 0.5f}, {0, -560}, {900, 190});
  skins.CodeButton = &codeGroup;
  // Stays 0 when no skin in the list bears the code skin's name. The caption below is composed
  // once, from the price found now.
  int codePrice = 0;
  for (const SkinDataPtr& s : skins.AllSkins)
    if (s->SkinName == SKinManager::kCodeSkinName) codePrice = s->Price;
  b.Label("CodeCaption", &codeGroup.transform(), {0.5f, 0.5f}, {0, 140}, {860, 70},
          "CODE SECRET, PUIS " + std::to_string(codePrice) + " PIÈCES", 38, kSoftText);
  Image& field = b.Picture("CodeInput", &codeGroup.transform(), {0.5f, 0.5f}, {-120, 0}, {560, 150}, "panel",
                           {0.55f, 0.75f, 1.0f, 1});
  auto& input = field.gameObject().AddComponent<InputField>();
  input.placeholder = "CODE";
  input.characterLimit = kCodeLength;
  auto& inputLook = field.gameObject().AddComponent<Text>();
  inputLook.fontSize = 58;
  inputLook.color = Color::white();
  // Finishing the entry does the same as the OK button; the text handed to the callback is
  // ignored.
  input.onEndEdit.push_back([shop](const std::string&) { shop->OnClickValidatecode(); });
  skins.CodeInput = &input;
  Image& validate = b.Picture("CodeValidateButton", &codeGroup.transform(), {0.5f, 0.5f}, {290, 0}, {240, 150},
                              "button", {0.55f, 0.45f, 1.0f, 1});
  MakeButton(validate, [shop] { shop->OnClickValidatecode(); });
  b.Label("CodeValidateLabel", &validate.transform(), {0.5f, 0.5f}, {0, 0}, {220, 110}, "OK", 64);
  // Both groups occupy the same place, so only one should be active at a time; the buy group is
  // the one shown at first.
  codeGroup.SetActive(false);

  // The purse ends before its coin, however many digits it has.
  skins.PurseText = &b.Label("SkinPurseText", &panel.transform(), {0.5f, 0.5f}, {-90, -780}, {640, 80}, "VOUS AVEZ : 0",
                             48, kGoldText);
  skins.PurseText->alignment = TextAnchor::MiddleRight;
  // The purse's box reaches 320 right of its centre and the coin starts at 370 - 35 = 335, which
  // leaves a gap of 15.
  b.Picture("SkinPurseCoin", &skins.PurseText->transform(), {0.5f, 0.5f}, {370, 0}, {70, 70}, "coin");

  skins.unlockCode = Get<std::string>(b.values, "skinCode", "");
  if (skins.unlockCode.empty())
    b.scene.log.Write("pas de code de skin dans les données : le skin à code reste à gagner autrement");

  // The panel stays active, so this offset alone keeps it out of view. One full width puts its
  // left edge on the screen's right edge.
  panel.transform().localPosition.x = width;  // parked to the right until opened
}

}  // namespace zaz::scene_build
