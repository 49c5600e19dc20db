#pragma once

// The play levels on the game harness: "Level_1" with its scene, or a level
// of the test's own class in place of one of the game's.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Level1Scene.h"
#include "MyGameTestSupport.h"
#include "MyGame_PlayLevel.h"
#include "MyGame_PusherClass.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace MyGameTest {

class PlayLevelTestBase : public MyGameTestBase {
 protected:
  // "Level_1" with its scene, entered with level1TitlePending as given; the
  // next pass runs its first step.
  void EnterLevel1(bool titlePending, Level1Scene::Options options = {}) {
    Boot(Level1Content(options));
    game->level1TitlePending = titlePending ? 1 : 0;
    GoTo(Level1Scene::LevelName);
  }
  static FixtureFactory::Content Level1Content(Level1Scene::Options options) {
    return [options](MyLevelFactory& factory, std::uint32_t index, int layer) {
      if (index == options.levelIndex) {
        Level1Scene::AddContent(factory, index, layer, options);
      } else {
        LoadScreenEverywhere(factory, index, layer);
      }
    };
  }

  PlayLevel& Level() const { return *dynamic_cast<PlayLevel*>(game->GetCurrentLevel()); }
  Vantrel::StateMachine<PlayLevel>& Machine() const { return *Level().GetLevelSM(); }
  static Vantrel::Sprite& Sprite(const char* name) {
    Vantrel::Sprite* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(name);
    EXPECT_NE(sprite, nullptr) << name;
    return *sprite;
  }
  static Vantrel::Sound* Sound(const char* name) { return Vantrel::FindObjectByName<Vantrel::Sound>(name); }
  static Core::String TypedTitle() {
    const Vantrel::Text* text = Vantrel::FindObjectByName<Vantrel::Text>("gameLevel_txt");
    return text ? text->GetText() : Core::String();
  }
  static PusherClass* Pusher() { return Vantrel::FindObjectByName<PusherClass>("pusher"); }
  // `count` passes of 1/60 s, one step each.
  void Steps(int count) { harness->RunPasses(count); }
  // "exit" stands on the pusher from the next collision stage on.
  static void PutExitOnPusher() {
    const PusherClass* pusher = Pusher();
    ASSERT_NE(pusher, nullptr);
    Sprite("exit").SetPosition(pusher->GetPosition());
  }
  // The step after the pusher first touches the exit: the completion's first.
  void ReachExit() {
    PutExitOnPusher();
    harness->RunPasses(2);
  }
  // The pointer over the point (x, y) of the world, as the cursor maps it.
  void PointAt(float x, float y) { harness->MoveMouse(static_cast<int>(x + 400.0f), static_cast<int>(y + 300.0f)); }
  void Click() {
    harness->PressMouseButton(0);
    harness->RunPass();
    harness->ReleaseMouseButton(0);
  }

  std::vector<std::uint8_t> LevelsFileBytes() const {
    std::ifstream in(SaveFolder() / "spl.txt", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

}  // namespace MyGameTest
