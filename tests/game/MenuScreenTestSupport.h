#pragma once

// The menu screens on the game harness: the game's own "Menu", or a level
// with rows of the test's own, driven by pointer, buttons and keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Core_String.h"
#include "MyGameTestSupport.h"
#include "MyGame_ContentRecipe.h"
#include "MyGame_ContentRows.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_MyLevelFactory.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"

namespace MyGameTest {

class MenuScreenTest : public MyGameTestBase {
 protected:
  // Boots the game with the game's own level content (plus whatever
  // `content` adds) and enters `level`.
  void Enter(const char* level, FixtureFactory::Content content = nullptr) {
    Start(std::move(content));
    factory->gameContent = true;
    EnterFromRunningGame(level);
  }
  // From a game whose first pass has run: a few passes so that the last one
  // ran a whole step, then the change. The level is then built and started
  // and has run its first step (the change's own), and the next pass runs
  // its second.
  void EnterFromRunningGame(const char* level) {
    harness->RunPasses(6);
    GoTo(level);
  }

  // The game gone, and a new harness for the next case of a table.
  void FreshHarness() {
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    OS::Headless::SetDocumentsDirectory(documents.string());
  }

  // A table of the test's own rows into a layer; they fill no slot.
  static void BuildRows(MyLevelFactory& factory, int layer, const ::Content::LayerTable& table) {
    ContentRecipe::BuildLayer(factory, *LayerOf(factory, layer), table, ContentSlots::SlotCount);
  }

  static Vantrel::Sprite& Sprite(const char* name) {
    Vantrel::Sprite* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(Core::String(name));
    EXPECT_NE(sprite, nullptr) << name;
    return *sprite;
  }
  static bool Exists(const char* name) {
    return Vantrel::FindObjectByName<Vantrel::GameObject>(Core::String(name)) != nullptr;
  }
  static int Look(const char* name) { return Sprite(name).GetCurrentAnimationIndex(); }
  static float Cover() { return Sprite("fadeBlack").GetOpacity(); }
  static Vantrel::Sound& Sound(const char* name) {
    Vantrel::Sound* sound = Vantrel::FindObjectByName<Vantrel::Sound>(Core::String(name));
    EXPECT_NE(sound, nullptr) << name;
    return *sound;
  }

  // `count` passes of 1/60 s, one step each.
  void Steps(int count) { harness->RunPasses(count); }
  // The pointer over the world point (x, y), as the cursor maps it.
  void PointAt(float x, float y) { harness->MoveMouse(static_cast<int>(x + 400.0f), static_cast<int>(y + 300.0f)); }
  // Points, and waits the step the cursor moves in, the step whose
  // results still hold what its sweep crossed, and one at rest.
  void HoverAt(float x, float y) {
    PointAt(x, y);
    Steps(3);
  }
  // The left button down for one step; released for the next.
  void Click() {
    harness->PressMouseButton(0);
    harness->RunPass();
    harness->ReleaseMouseButton(0);
  }
  // The click animation over: while it plays, the cursor's collision frames
  // stand off its resting one, away from the pointer.
  void SettleCursor() { Steps(30); }
  void Press(int key) {
    harness->PressKey(key);
    harness->RunPass();
    harness->ReleaseKey(key);
  }

  // The level asked for the next step; empty when none is.
  Core::String Requested() const {
    if (!game->IsLevelChangePending()) return Core::String();
    const char* name = MyLevelFactory::LevelName(static_cast<std::uint32_t>(game->GetRequestedLevelIndex()));
    return name ? Core::String(name) : Core::String();
  }
  // Steps until a level is asked for, the asking step counted; -1 when
  // none is within `limit`.
  int StepsUntilRequest(int limit) {
    for (int step = 1; step <= limit; ++step) {
      harness->RunPass();
      if (!Requested().empty()) return step;
    }
    return -1;
  }
  // Steps until the cover is clear.
  int FadeInSteps(int limit = 200) {
    int steps = 0;
    while (Cover() > 0.0f && steps < limit) {
      harness->RunPass();
      ++steps;
    }
    return steps;
  }

  std::filesystem::path PhotosFile() const { return SaveFolder() / "spi.txt"; }
  std::filesystem::path LevelsFile() const { return SaveFolder() / "spl.txt"; }
  static std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Ten little-endian int32.
  static std::vector<std::uint8_t> ProgressBytes(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t value : values) {
      const auto bits = static_cast<std::uint32_t>(value);
      for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
    }
    return bytes;
  }
};

}  // namespace MyGameTest
