/*
 * Registers the engine's time, camera and tween count with the script registry, each looked up
 * from the scene it is given.
 */
#include "script/EngineScript.h"

#include "engine/Camera.h"
#include "script/Registry.h"
#include "tween/Tween.h"

namespace zaz::script {

void RegisterEngineScript(Registry& r) {
  r.Class<Time>("Time", [](Scene& scene) {
     return &scene.time;
   }).Field("timeScale", &Time::timeScale, Float{"", 0, 100});
  r.Class<Camera>("camera", [](Scene& scene) { return scene.mainCamera; })
      .Dump("position", [](const Camera& cam) { return ToJson(cam.transform().position()); })
      .Dump("rotation", [](const Camera& cam) { return ToJson(cam.transform().localEulerAngles); })
      .Dump("orthographicSize", &Camera::orthographicSize);
  r.Value("tweens", [](Scene& scene) { return Json(tween::ActiveCount(scene)); });
}

}  // namespace zaz::script
