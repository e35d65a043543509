// Work posted from other threads runs on the stepping thread, at the next frame.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SceneFixture.h"

namespace zaz::test {
namespace {

using MainThread = SceneFixture;

TEST_F(MainThread, WorkPostedFromAnotherThreadRunsOnTheNextStep) {
  std::thread::id ranOn;
  int runs = 0;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      scene().mainThread.Post([&] {
        ranOn = std::this_thread::get_id();
        ++runs;
      });
  });
  worker.join();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(scene().mainThread.size(), 100u);
  Step();
  EXPECT_EQ(runs, 100);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(MainThread, WorkPostedByWorkWaitsAFrame) {
  int runs = 0;
  scene().mainThread.Post([&] {
    ++runs;
    scene().mainThread.Post([&] { ++runs; });
  });
  Step();
  EXPECT_EQ(runs, 1);
  Step();
  EXPECT_EQ(runs, 2);
}

TEST_F(MainThread, PostingWhileTheSceneStepsIsSafe) {
  // The scene steps for as long as the worker posts, however the two
  // threads happen to be scheduled; every piece of work runs exactly once.
  constexpr int kPosts = 20000;
  std::atomic<bool> done{false};
  int runs = 0;
  std::thread worker([&] {
    for (int i = 0; i < kPosts; ++i) scene().mainThread.Post([&] { ++runs; });
    done = true;
  });
  while (!done) Step();
  worker.join();
  Step();
  EXPECT_EQ(runs, kPosts);
  EXPECT_EQ(scene().mainThread.size(), 0u);
}

}  // namespace
}  // namespace zaz::test
