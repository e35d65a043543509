#pragma once
// The engine's own script names: the clock's time scale, the main camera and
// the count of running tweens.

namespace zaz::script {

class Registry;

void RegisterEngineScript(Registry& registry);

}  // namespace zaz::script
