#pragma once

// The real game on the headless back end: MyGame over the real level factory,
// with a test's own objects added to the levels it builds, run by the
// harness with a documents folder of the test's own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GameHarness.h"
#include "HeadlessTest.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"
#include "OS_Headless.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"

namespace MyGameTest {

// The level factory of the game, plus a test's objects in each layer after
// the level's own content.
class FixtureFactory : public MyLevelFactory {
 public:
  using Content = std::function<void(MyLevelFactory& factory, std::uint32_t index, int layer)>;

  explicit FixtureFactory(Content content = nullptr) : content(std::move(content)) {}

  // Where it answers an object, that object is the level in place of one of
  // the game's level classes.
  using LevelObject = std::function<Vantrel::Level*(std::uint32_t index)>;

  // Levels of the framework's plain class, for tests of objects that a
  // level's own script would disturb.
  static Vantrel::Level* PlainLevel(std::uint32_t) { return ENGINE_NEW Vantrel::Level(); }

  Content content;
  LevelObject levelObject;
  // Off: the levels hold only the test's objects (and their static
  // collision), so a test of one class meets no object of the game's own.
  bool gameContent = false;
  // Where it answers rows, a layer is built from them in place of the game's.
  using Rows = std::function<const ::Content::LayerTable*(std::uint32_t index, int layer)>;
  Rows rows;
  // Where set, is shown each static-collision file a layer's build reads,
  // before it is read into that layer.
  using CollisionRead = std::function<void(Vantrel::Layer& layer, const Core::String& path)>;
  CollisionRead collisionRead;

 protected:
  void ReadStaticCollision(Vantrel::Layer& layer, const Core::String& path) override {
    if (collisionRead) collisionRead(layer, path);
    MyLevelFactory::ReadStaticCollision(layer, path);
  }
  const ::Content::LayerTable* LayerContent(std::uint32_t index, int layer) const override {
    if (rows) {
      if (const ::Content::LayerTable* table = rows(index, layer)) return table;
    }
    return gameContent ? MyLevelFactory::LayerContent(index, layer) : nullptr;
  }
  void BuildContent(std::uint32_t index, int layer) override {
    MyLevelFactory::BuildContent(index, layer);
    if (content) content(*this, index, layer);
  }
  Vantrel::Level* CreateLevelObject(std::uint32_t index) override {
    if (levelObject) {
      if (Vantrel::Level* level = levelObject(index)) return level;
    }
    return MyLevelFactory::CreateLevelObject(index);
  }
};

// The layer a content call fills.
inline Vantrel::Layer* LayerOf(MyLevelFactory& factory, int layer) {
  Vantrel::Layer* const layers[] = {factory.hudLayer, factory.layer1, factory.layer2};
  return layers[layer];
}

template <typename SpriteClass = Vantrel::Sprite>
SpriteClass* AddSprite(Vantrel::Layer& layer, const char* name, bool visible) {
  auto* sprite = ENGINE_NEW SpriteClass();
  sprite->SetName(name);
  sprite->SetVisible(visible);
  layer.AddGameObject(sprite);
  return sprite;
}

// Every level gets a hidden "loadScreen" in its HUD layer, as the game's own
// levels (but "End") have one.
inline void LoadScreenEverywhere(MyLevelFactory& factory, std::uint32_t, int layer) {
  if (layer == 0) AddSprite(*factory.hudLayer, "loadScreen", false);
}

class MyGameTestBase : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    documents = std::filesystem::path(::testing::TempDir()) /
                ("zept documents " + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(documents);
    // The harness starts from a reset headless machine: the folder comes after it.
    harness = std::make_unique<Harness::GameHarness>();
    OS::Headless::SetDocumentsDirectory(documents.string());
  }
  void TearDown() override {
    harness.reset();
    std::filesystem::remove_all(documents);
    HeadlessTest::TearDown();
  }

  // MyGame over a fixture factory; the harness runs the first pass only.
  MyGame& Start(FixtureFactory::Content content = &LoadScreenEverywhere) {
    factory = ENGINE_NEW FixtureFactory(std::move(content));
    game = &harness->Start<MyGame>(factory);
    return *game;
  }
  // Start, then the passes up to the first step of "Opening", after which
  // every pass runs a whole step.
  MyGame& Boot(FixtureFactory::Content content = &LoadScreenEverywhere) {
    Start(std::move(content));
    harness->RunPasses(4);
    return *game;
  }
  // The change and the quiet pass after it: the next pass runs a step.
  void GoTo(const char* level) {
    game->GoToLevel(Core::String(level));
    harness->RunPasses(2);
  }
  // Down for one step, up for the next.
  void Tap(int key) {
    harness->PressKey(key);
    harness->RunPass();
    harness->ReleaseKey(key);
    harness->RunPass();
  }
  Core::String LevelName() const {
    const Vantrel::Level* level = game->GetCurrentLevel();
    return level ? level->GetName() : Core::String("(none)");
  }
  std::filesystem::path SaveFolder() const { return documents / "ZEPT_Saves"; }

  std::filesystem::path documents;
  std::unique_ptr<Harness::GameHarness> harness;
  FixtureFactory* factory = nullptr;
  MyGame* game = nullptr;
};

// Particles a system holds alive now; dead ones stay in its pool.
inline int LiveParticles(const Vantrel::ParticleSystem& system) {
  int live = 0;
  for (const auto& particle : system.GetParticles()) live += particle.alive != 0;
  return live;
}

}  // namespace MyGameTest
