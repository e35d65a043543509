/*
 * Turns a scene object into the JSON record used by the dump.
 */
#include "script/DumpJson.h"

#include "engine/Physics.h"
#include "engine/Render.h"

namespace zaz::script {

Json ObjectJson(SceneObject& o) {
  auto* r = o.GetComponent<SpriteRenderer>();
  // Position is the world one, while rotation and scale are local to the parent. Sprite is null
  // without a renderer or a picture.
  return {{"name", o.name},
          {"tag", o.tag},
          {"position", ToJson(o.transform().position())},
          {"rotation", ToJson(o.transform().localEulerAngles)},
          {"scale", ToJson(o.transform().localScale)},
          {"active", o.activeInHierarchy()},
          {"sprite", r && r->sprite ? Json(r->sprite->name) : Json(nullptr)},
          {"collider", o.GetComponent<Collider2D>() != nullptr}};
}

}  // namespace zaz::script
