#pragma once
// The game's services as the game uses them, with a scene whose main-thread
// queue the test drains while it waits for an answer.

#include <chrono>
#include <functional>
#include <thread>

#include "engine/Scene.h"
#include "services/ServiceSetup.h"

struct ClientHarness {
  zaz::Scene scene;
  zaz::ObjectHandle requester = scene.CreateObject("Requester").handle();

  /// Drains the queue until `done` holds (true) or `seconds` pass (false).
  bool PumpUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      scene.mainThread.Drain();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
