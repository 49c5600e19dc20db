#pragma once

// The game's own content built by its factory on the game harness, as a
// level change builds it, with the network question answered by the test.

#include <cstdint>

#include "Collision_Engine.h"
#include "MyGameTestSupport.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelNames.h"
#include "Physics_Engine.h"

namespace MyGameTest {

// Answers the recipe's network question for as long as it lives.
class NetworkAnswers : public ContentRecipe::NetworkQuestions {
 public:
  NetworkAnswers(bool networkGame, bool server) : networkGame(networkGame), server(server) {
    ContentRecipe::SetNetworkQuestions(this);
  }
  ~NetworkAnswers() override { ContentRecipe::SetNetworkQuestions(nullptr); }
  NetworkAnswers(const NetworkAnswers&) = delete;
  NetworkAnswers& operator=(const NetworkAnswers&) = delete;
  bool IsNetworkGame() override { return networkGame; }
  bool IsServer() override { return server; }

 private:
  bool networkGame;
  bool server;
};

class ContentBuildTestBase : public MyGameTestBase {
 protected:
  void SetUp() override {
    MyGameTestBase::SetUp();
    Start(nullptr);
    factory->gameContent = true;
    harness->RunPasses(4);
  }
  // What a level change clears, then the build, before the level's first
  // update.
  Core::SmartPtr<Vantrel::Level> Build(std::uint32_t index) {
    game->GetCollisionEngine()->Clear();
    game->GetPhysicsEngine()->Reset();
    game->ClearCollisionAssets();
    return Core::SmartPtr<Vantrel::Level>(factory->CreateLevel(index));
  }
  Core::SmartPtr<Vantrel::Level> Build(const char* level) { return Build(LevelNames::IndexOf(level)); }
  static Vantrel::GameObject* Slot(std::uint32_t level, int layer, int row) {
    return ContentSlots::Read(ContentSlots::FirstSlot(static_cast<int>(level), layer) + row);
  }
  static Vantrel::GameObject* Slot(const char* level, int layer, int row) {
    return Slot(LevelNames::IndexOf(level), layer, row);
  }
};

}  // namespace MyGameTest
