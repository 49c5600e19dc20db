#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "Input_Mouse.h"
#include "Vantrel_Game.h"
#include "Vantrel_Level.h"

namespace FrameworkTest {

// What the game and its levels did, in order, shared by the classes below.
inline std::vector<std::string>& CallLog() {
  static std::vector<std::string> log;
  return log;
}
inline void Log(const std::string& entry) { CallLog().push_back(entry); }

// When set, a level's OnEnd logs what it answers after the level's index.
inline std::function<std::string()> onEnd;

// A level that logs its hooks under its index and runs an optional action
// when it starts.
class LoggingLevel : public Vantrel::Level {
 public:
  explicit LoggingLevel(std::uint32_t index, std::function<void()> onStart = {})
      : index(index), onStart(std::move(onStart)) {}
  void OnStart() override {
    Log("OnStart " + std::to_string(index));
    if (onStart) onStart();
  }
  void OnEnd() override { Log("OnEnd " + std::to_string(index) + (onEnd ? " " + onEnd() : std::string())); }
  void Update(float) override { Log("Level::Update " + std::to_string(index)); }

 private:
  std::uint32_t index;
  std::function<void()> onStart;
};

// Logs when its last reference goes.
class ReleaseProbe : public Core::Object {
 public:
  explicit ReleaseProbe(std::string name) : name(std::move(name)) {}
  ~ReleaseProbe() override { Log("released " + name); }

 private:
  std::string name;
};

// A game that logs its hooks and keeps every dt its steps saw.
class LoggingGame : public Vantrel::Game {
 public:
  LoggingGame(Vantrel::LevelFactory* factory, std::int32_t startingLevel = 0)
      : Vantrel::Game(factory, Harness::GameHarness::DefaultSettings(), startingLevel) {}
  void OnInitialize() override { Log("OnInitialize"); }
  void OnShutdown() override {
    Log("OnShutdown");
    if (onShutdown) onShutdown();
  }
  void OnUpdate(float dt) override {
    Log("OnUpdate");
    dts.push_back(dt);
    if (onUpdate) onUpdate();
  }
  void OnPostCollision(float) override { Log("OnPostCollision"); }

  std::vector<float> dts;
  std::function<void()> onUpdate;
  std::function<void()> onShutdown;
};

// A factory of `count` logging levels; `onStart[i]` (when given) runs in
// level i's OnStart.
inline Harness::TestLevelFactory* LoggingFactory(std::uint32_t count,
                                                 std::vector<std::function<void()>> onStart = {}) {
  std::vector<Harness::TestLevelFactory::Entry> levels;
  onStart.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    auto action = onStart[i];
    levels.push_back({"Level" + std::to_string(i), [action](std::uint32_t index) {
                        Log("CreateLevel " + std::to_string(index));
                        return static_cast<Vantrel::Level*>(ENGINE_NEW LoggingLevel(index, action));
                      }});
  }
  return ENGINE_NEW Harness::TestLevelFactory(std::move(levels));
}

class FrameworkTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    CallLog().clear();
    harness = std::make_unique<Harness::GameHarness>();
  }
  void TearDown() override {
    harness.reset();
    CallLog().clear();
    HeadlessTest::TearDown();
  }

  LoggingGame& StartLogging(Vantrel::LevelFactory* factory, std::int32_t startingLevel = 0) {
    return harness->Start<LoggingGame>(factory, startingLevel);
  }
  // The log with the entries whose names begin with one of `dropped` left out
  // (the hooks that run every step, so that the rest reads alone).
  static std::vector<std::string> LogWithout(const std::vector<std::string>& dropped) {
    std::vector<std::string> kept;
    for (const std::string& entry : CallLog()) {
      bool drop = false;
      for (const std::string& prefix : dropped) drop = drop || entry.rfind(prefix, 0) == 0;
      if (!drop) kept.push_back(entry);
    }
    return kept;
  }

  std::unique_ptr<Harness::GameHarness> harness;
};

}  // namespace FrameworkTest
