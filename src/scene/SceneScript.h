#pragma once
// Every script name of the main scene, registered in one call: the engine's
// and each class's own list (declared beside the class, in its folder).

namespace zaz {

namespace script {
class Registry;
}

void RegisterMainSceneScript(script::Registry& registry);

}  // namespace zaz
