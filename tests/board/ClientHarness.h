#pragma once
// The game's services as the game uses them, with a scene whose main-thread
// queue the test drains while it waits for an answer.

#include <functional>

#include "engine/Scene.h"
#include "services/ServiceSetup.h"

struct ClientHarness {
  zaz::Scene scene;
  zaz::ObjectHandle requester = scene.CreateObject("Requester").handle();

  /// Runs what the services hand back until `done` holds, sleeping while
  /// nothing is waiting: every answer, failure or drop comes through the queue.
  void PumpUntil(const std::function<bool()>& done) {
    for (scene.mainThread.Drain(); !done(); scene.mainThread.Drain()) scene.mainThread.WaitForWork();
  }
};

/// One request's answer, filled on the main thread.
template <class T>
struct Answer {
  bool came = false;
  bool failed = false;
  T value{};
  std::string error;
  std::function<void(const T&)> ok() {
    return [this](const T& v) { came = true, value = v; };
  }
  zaz::services::ErrorCallback fail() {
    return [this](const std::string& e) { came = true, failed = true, error = e; };
  }
};
