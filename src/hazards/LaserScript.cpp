// Each laser on the board is one entry of the dump's "lasers".
#include "hazards/Laser.h"
#include "hazards/LaserTrigger.h"
#include "script/Registry.h"

namespace zaz {

namespace {

// With no default case, a compiler that warns about unhandled enumerators can point out a State
// added without a name here.
const char* StateName(Laser::State s) {
  switch (s) {
    case Laser::State::Charging:
      return "Charging";
    case Laser::State::Held:
      return "Held";
    case Laser::State::Firing:
      return "Firing";
    case Laser::State::Finished:
      return "Finished";
    case Laser::State::Retiring:
      return "Retiring";
  }
  return "?";
}

}  // namespace

void Laser::RegisterScript(script::Registry& r) {
  // beamLength is the local x of point, which Life moves towards pos.x while firing, so it grows
  // during the shot; it reads 0 when there is no point. walls stays 0 until MeasurePath, run after
  // the charge, records a wall that stops the beam.
  r.Each<Laser>("lasers", [](const Laser& laser) {
    return script::Json{{"slot", laser._index},
                        {"state", StateName(laser.state)},
                        {"beamLength", laser.point ? laser.point->localPosition.x : 0.0f},
                        {"LaserThrowFinished", laser.LaserThrowFinished},
                        {"KilledPlayer", laser.trigger && laser.trigger->KilledPlayer},
                        {"isMain", laser._isMain},
                        {"nextStage", laser._nextStage},
                        {"walls", laser.wallEncountered.size()}};
  });
}

}  // namespace zaz
