#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "ByteImage.h"
#include "Collision_DynamicObject.h"
#include "FrameworkTestGame.h"
#include "MountLoopRecord.h"
#include "OS_Headless.h"
#include "Physics_Engine.h"
#include "Physics_RigidBody.h"
#include "SaveFolderTest.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_GameObject.h"
#include "Gui_Button.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Jukebox.h"
#include "Vantrel_Playlist.h"
#include "Vantrel_Layer.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Viewport.h"

namespace FrameworkTest {
namespace {

using Vantrel::GameObject;
using Vantrel::Layer;

// The collision and physics engines' records after each step that ran, and
// the whole game's record with its last pass's length zeroed.
struct EngineRecords {
  std::vector<Bytes> collision;
  std::vector<Bytes> physics;
  std::vector<Bytes> game;
};

EngineRecords RunAndRecord(Harness::GameHarness& harness, int steps) {
  EngineRecords records;
  Vantrel::Game& game = harness.GetGame();
  for (int k = 0; k < steps; ++k) {
    harness.RunPass();
    Core::MemoryFile collision;
    game.GetCollisionEngine()->Save(collision);
    records.collision.push_back(collision.GetBuffer().bytes);
    Core::MemoryFile physics;
    game.GetPhysicsEngine()->Save(physics);
    records.physics.push_back(physics.GetBuffer().bytes);
    Core::MemoryFile whole;
    game.Save(whole);
    records.game.push_back(whole.GetBuffer().bytes);
    MaskLastPassMs(records.game.back());
  }
  return records;
}

// Empty when both runs saved the same bytes after every step; else the
// first step and byte where they part.
std::string FirstDifference(const std::vector<Bytes>& expected, const std::vector<Bytes>& actual) {
  for (std::size_t f = 0; f < expected.size() && f < actual.size(); ++f) {
    if (expected[f] == actual[f]) continue;
    const auto apart = std::mismatch(expected[f].begin(), expected[f].end(), actual[f].begin(), actual[f].end());
    return "step " + std::to_string(f + 1) + ", byte " + std::to_string(apart.first - expected[f].begin());
  }
  return expected.size() == actual.size() ? std::string() : "step count";
}

using SavedGameTest = SaveFolderTest;

// A save of the first layer with two plain objects, A carrying B, made
// into one where each supports the other.
Bytes MountLoopSave(LoggingGame& game, Harness::GameHarness& harness, const fs::path& saves) {
  Layer* layer = game.GetCurrentLevel()->GetLayer(0);
  const Core::SmartPtr<GameObject> a(ENGINE_NEW GameObject());
  const Core::SmartPtr<GameObject> b(ENGINE_NEW GameObject());
  a->SetName("ringA");
  b->SetName("ringB");
  layer->AddGameObject(a.Get());
  layer->AddGameObject(b.Get());
  harness.RunPass();
  a->Mount(b.Get());
  game.RequestSave("loop");
  harness.RunPass();
  a->Destroy();
  b->Destroy();
  harness.RunPass();
  const Bytes loop = Records::MountLoopOf(ReadAll(saves / "loop"), "ringA", "ringB");
  EXPECT_FALSE(loop.empty());
  return loop;
}

TEST_F(SavedGameTest, ASavedGameLoadsBackIntoTheSameGameAndRunsOnAsItWouldHave) {
  LoggingGame& game = StartPile();
  game.SetTitle("before the save");
  harness->RunPasses(10);
  const auto* pacer = Vantrel::FindObjectByName<Scenes::Pacer>("pacer");
  ASSERT_NE(pacer, nullptr);
  const float pacerTime = pacer->GetMachine().timeInState;
  game.RequestSave("s1");
  harness->RunPass();
  ASSERT_TRUE(fs::exists(saves / "s1"));
  const std::uint32_t savedIds = GameObject::GetIdCounter();

  harness->RunPasses(119);
  auto* later = ENGINE_NEW GameObject();
  game.GetCurrentLevel()->GetLayer(0)->AddGameObject(later);
  game.SetTitle("after the save");
  CallLog().clear();

  game.RequestLoad("s1");
  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnStart 0"), 0);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 0"), 0);
  EXPECT_EQ(game.GetTitle(), "before the save");
  EXPECT_EQ(Vantrel::FindObjectByName<GameObject>(""), nullptr);
  // The scene as saved, one step on: the machine in the state it was in,
  // the listener, the viewport through it, the HUD's form and the music.
  pacer = Vantrel::FindObjectByName<Scenes::Pacer>("pacer");
  ASSERT_NE(pacer, nullptr);
  EXPECT_EQ(pacer->GetMachine().currentState, 0);
  EXPECT_NEAR(pacer->GetMachine().timeInState, pacerTime + 1.0f / 60.0f, 1e-4f);
  const auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->IsActiveListener());
  ASSERT_EQ(game.GetCurrentLevel()->GetViewportsCount(), 1u);
  EXPECT_EQ(game.GetCurrentLevel()->GetViewport(0)->GetCamera(), camera);
  ASSERT_EQ(game.GetHUD().GetFormCount(), 1);
  EXPECT_NE(dynamic_cast<GUI::Button*>(game.GetHUD().FindForm("menu")->FindControl("resume")), nullptr);
  const Vantrel::JukeBox* jukebox = game.GetCurrentLevel()->GetJukeBox();
  ASSERT_NE(jukebox, nullptr);
  EXPECT_EQ(jukebox->GetPlaylistCount(), 1);
  ASSERT_NE(jukebox->GetCurrentPlaylist(), nullptr);
  EXPECT_EQ(jukebox->GetCurrentPlaylist()->GetTrackCount(), 2);
  EXPECT_TRUE(jukebox->GetShuffle());
  const auto* sparks = Vantrel::FindObjectByName<Vantrel::ParticleSystem>("sparks");
  ASSERT_NE(sparks, nullptr);
  EXPECT_NE(sparks->GetEmitter(), nullptr);

  harness->RunPasses(2);

  GameObject* box = Vantrel::FindObjectByName<GameObject>("box4");
  ASSERT_NE(box, nullptr);
  const Physics2D::RigidBody* body = game.GetPhysicsEngine()->GetRigidBody(box->GetPhysicsId()).Get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->GetCallbackData(), box);
  const float y = box->GetPositionY();
  box->SetVelocity({0.0f, 30.0f});
  harness->RunPass();
  EXPECT_NE(box->GetPositionY(), y);

  game.RequestLoad("s1");
  harness->RunPass();
  auto* added = ENGINE_NEW GameObject();
  game.GetCurrentLevel()->GetLayer(0)->AddGameObject(added);
  EXPECT_EQ(added->GetID(), savedIds);

  game.RequestLoad("s1");
  harness->RunPass();
  game.RequestSave("s2");
  harness->RunPass();
  EXPECT_FALSE(ReadAll(saves / "s2").empty());
}

// The step that saved and the step that loaded both run on from the saved
// state, so the game that went on and the loaded game save the same bytes at
// the next step and their engines stay equal, step by step, after it.
TEST_F(SavedGameTest, AGameLoadedFromItsSaveRunsTheSameStepsAsTheGameThatWentOn) {
  LoggingGame& game = StartPile();
  // The pointer is live input, outside any save: it stays where both runs
  // find it.
  harness->MoveMouse(400, 300);
  // A falling box that turns about a point off its origin: its collision
  // shapes must come back about that point.
  GameObject* box = Vantrel::FindObjectByName<GameObject>("box4");
  ASSERT_NE(box, nullptr);
  box->SetCenter({4.0f, -3.0f});
  harness->RunPasses(10);
  game.RequestSave("s1");
  harness->RunPass();
  game.RequestSave("continued");
  const EngineRecords continued = RunAndRecord(*harness, 120);

  game.RequestLoad("s1");
  harness->RunPass();
  // The pass after a load measures no time and runs no step.
  harness->RunPass();
  game.RequestSave("s2");
  const EngineRecords loaded = RunAndRecord(*harness, 120);
  Bytes s2 = ReadAll(saves / "s2");
  Bytes went = ReadAll(saves / "continued");
  ASSERT_GT(s2.size(), 1000u);
  // The harness's clock moves by a third of 50 ms, which no double holds: the
  // last pass's length it measures at other passes parts in its last bits,
  // though as a float it is the same.
  const double s2PassMs = MaskLastPassMs(s2);
  const double wentPassMs = MaskLastPassMs(went);
  EXPECT_EQ(static_cast<float>(s2PassMs), static_cast<float>(wentPassMs));
  EXPECT_TRUE(s2 == went);
  EXPECT_EQ(FirstDifference(continued.collision, loaded.collision), "");
  EXPECT_EQ(FirstDifference(continued.physics, loaded.physics), "");
  EXPECT_EQ(FirstDifference(continued.game, loaded.game), "");
}

// The display objects of the floor and the circle come back with the layer's
// flag, once: switched off they all go, switched on again one set shows.
TEST_F(SavedGameTest, TheStaticCollisionDisplayComesBackOnceAfterALoad) {
  LoggingGame& game = StartPile();
  // Objects added to a layer join it at the next step.
  harness->RunPass();
  const std::int32_t plain = game.GetCurrentLevel()->GetLayer(0)->GetGameObjectsCount();
  game.GetCurrentLevel()->GetLayer(0)->SetVisibleCollisionData(true);
  harness->RunPass();
  const std::int32_t shown = game.GetCurrentLevel()->GetLayer(0)->GetGameObjectsCount();
  ASSERT_EQ(shown, plain + 2);
  game.RequestSave("display");
  harness->RunPass();
  game.RequestLoad("display");
  harness->RunPasses(2);
  Layer& layer = *game.GetCurrentLevel()->GetLayer(0);
  EXPECT_TRUE(layer.GetVisibleCollisionData());
  EXPECT_EQ(layer.GetGameObjectsCount(), shown);
  EXPECT_EQ(layer.GetSegmentDisplay().size(), 1u);
  layer.SetVisibleCollisionData(false);
  harness->RunPasses(2);
  EXPECT_EQ(layer.GetGameObjectsCount(), plain);
  layer.SetVisibleCollisionData(true);
  harness->RunPasses(2);
  EXPECT_EQ(layer.GetGameObjectsCount(), shown);
}

TEST_F(SavedGameTest, ASaveThenALoadOfTheSameStepOnlyLoads) {
  LoggingGame& game = StartPile();
  game.RequestSave("s");
  harness->RunPass();
  const Bytes saved = ReadAll(saves / "s");
  harness->RunPasses(5);
  game.RequestSave("s");
  game.RequestLoad("s");
  harness->RunPass();
  EXPECT_EQ(ReadAll(saves / "s"), saved);
}

TEST_F(SavedGameTest, RequestsThatFindNoFileOrFolderChangeNothing) {
  LoggingGame& game = StartPile();
  Vantrel::Level* level = game.GetCurrentLevel();
  game.RequestLoad("missing");
  harness->RunPass();
  EXPECT_EQ(game.GetCurrentLevel(), level);
  EXPECT_TRUE(harness->GetReports().empty());

  // A write that cannot land (here the name is taken by a folder) leaves
  // what was there and no temporary file.
  fs::create_directories(saves / "taken" / "inside");
  game.RequestSave("taken");
  harness->RunPass();
  EXPECT_EQ(harness->GetReports().size(), 1u);
  EXPECT_TRUE(fs::exists(saves / "taken" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);

  // Without the folder beside the executable saves go to the data home,
  // made on the first save; with neither a save does nothing.
  harness->ClearReports();
  OS::Headless::SetExecutableSaveFolder((saves / "missing").string());
  game.RequestSave("elsewhere");
  harness->RunPass();
  EXPECT_TRUE(fs::exists(data / "zept" / "Saves" / "elsewhere"));
  EXPECT_EQ(game.GetSavedGameNames(), std::vector<Core::String>{"elsewhere"});
  EXPECT_TRUE(harness->GetReports().empty());
  OS::Headless::SetDataHomeDirectory("");
  game.RequestSave("nowhere");
  harness->RunPass();
  EXPECT_EQ(harness->GetReports().size(), 1u);
  EXPECT_EQ(game.GetCurrentLevel(), level);
}

// A save folder this user may only read (an installed copy's): saves go to
// the data home while there is one, and with none a save reports once and
// writes nothing; the old file stays as it was and the game goes on. The
// superuser writes into such a folder anyway, so there is nothing to see then.
TEST_F(SavedGameTest, AReadOnlySaveFolderKeepsItsFileAndTheGameGoesOn) {
  LoggingGame& game = StartPile();
  game.RequestSave("kept");
  harness->RunPass();
  const Bytes kept = ReadAll(saves / "kept");
  ASSERT_FALSE(kept.empty());
  fs::permissions(saves, fs::perms::owner_read | fs::perms::owner_exec);
  struct Writable {
    fs::path folder;
    ~Writable() { fs::permissions(folder, fs::perms::owner_all); }
  } restore{saves};
  if (std::ofstream(saves / "probe")) {
    fs::remove(saves / "probe");
    GTEST_SKIP() << "this user writes into folders without write permission (the superuser)";
  }
  harness->RunPasses(5);
  game.RequestSave("kept");
  harness->RunPass();
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_EQ(ReadAll(saves / "kept"), kept);
  EXPECT_TRUE(fs::exists(data / "zept" / "Saves" / "kept"));

  OS::Headless::SetDataHomeDirectory("");
  Vantrel::Level* level = game.GetCurrentLevel();
  game.RequestSave("nothing");
  harness->RunPass();
  EXPECT_EQ(harness->GetReports().size(), 1u);
  EXPECT_EQ(ReadAll(saves / "kept"), kept);
  EXPECT_EQ(std::distance(fs::directory_iterator(saves), fs::directory_iterator()), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(data / "zept" / "Saves"), fs::directory_iterator()), 1);
  const GameObject* pacer = Vantrel::FindObjectByName<GameObject>("pacer");
  ASSERT_NE(pacer, nullptr);
  const float x = pacer->GetPositionX();
  EXPECT_EQ(harness->RunPasses(3), 3);
  EXPECT_EQ(game.GetCurrentLevel(), level);
  EXPECT_NE(pacer->GetPositionX(), x);
}

TEST_F(SavedGameTest, TheSaveFolderListsSavedGamesAndReplaysByTheirSuffixes) {
  LoggingGame& game = StartPile();
  // ".test.writing" is what a save cut short by a crash leaves behind.
  for (const char* name : {"test", "test_gameSaved", "test_replayData", "Other_REPLAYDATA", "a_replaydata_replayData",
                           ".test.writing", ".x_replayData.writing"}) {
    WriteAll(saves / name, {0});
  }
  fs::create_directories(saves / "folder");
  EXPECT_EQ(game.GetSavedGameNames(), std::vector<Core::String>{"test"});
  EXPECT_EQ(game.GetReplayNames(), (std::vector<Core::String>{"Other", "a_replaydata", "test"}));
}

// A file larger than any saved game, though whole and sound at its start (a
// good save with a long tail, a hole on the disk), is refused by its size
// before the running level goes, with the report a damaged file gets; the
// next load works. Reports name the file where the system has it: here in
// the data home, where saves go while the folder beside the executable is
// missing.
TEST_F(SavedGameTest, AFileLargerThanAnySavedGameIsRefusedUnreadAndTheNextLoadWorks) {
  LoggingGame& game = StartPile();
  OS::Headless::SetExecutableSaveFolder((saves / "missing").string());
  game.RequestSave("good");
  harness->RunPass();
  const fs::path used = data / "zept" / "Saves";
  ASSERT_TRUE(fs::exists(used / "good"));
  fs::copy_file(used / "good", used / "huge");
  fs::resize_file(used / "huge", Vantrel::Game::MaxSavedGameBytes + 1);
  Vantrel::Level* level = game.GetCurrentLevel();
  harness->ClearReports();
  CallLog().clear();
  game.RequestLoad("huge");
  harness->RunPasses(2);
  EXPECT_EQ(game.GetCurrentLevel(), level);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "OnEnd 0"), 0);
  EXPECT_EQ(harness->GetReports(),
            std::vector<std::string>{"Load refused, the saved game is damaged: " + (used / "huge").string()});

  harness->ClearReports();
  game.RequestLoad("good");
  harness->RunPasses(2);
  EXPECT_TRUE(harness->GetReports().empty());
  EXPECT_NE(game.GetCurrentLevel(), level);
  ASSERT_NE(Vantrel::FindObjectByName<GameObject>("box0"), nullptr);
}

// Each file is the round-trip save cut or altered; each load is refused with
// one report, leaving the game running as it was before the load and both
// engines whole. A marker no factory makes, moved before each load to where
// no file has it, tells the game put back from the file and the factory's.
TEST_F(SavedGameTest, DamagedSavesLeaveTheGameAsItWasWithOneReport) {
  LoggingGame& game = StartPile();
  game.GoToNextLevel();
  // The pass after a level change starts the clock again and runs nothing.
  harness->RunPasses(2);
  {
    const Core::SmartPtr<GameObject> marker(ENGINE_NEW GameObject());
    marker->SetName("marker");
    game.GetCurrentLevel()->GetLayer(0)->AddGameObject(marker.Get());
  }
  game.RequestSave("good");
  harness->RunPass();
  const Bytes good = ReadAll(saves / "good");
  ASSERT_GT(good.size(), 200u);
  const std::int32_t objects = game.GetCurrentLevel()->GetLayer(0)->GetGameObjectsCount();

  struct Damage {
    const char* what;
    Bytes bytes;
  };
  std::vector<Damage> damages;
  for (std::size_t cut : {std::size_t{2}, std::size_t{40}, good.size() / 3, good.size() / 2, good.size() - 1}) {
    damages.push_back({"cut", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  // The record starts with its version, negated, then the asset count; the
  // collision engine's record starts with its layer count, after the
  // assets' records. Each of those words at 2^31, and a version no load knows.
  const std::size_t assetCount = 4;
  std::size_t layerCount = assetCount + 4;
  for (const Collision2D::CollisionActor* actor : game.GetCollisionAssets()) {
    Core::MemoryFile record;
    actor->Save(record);
    layerCount += record.GetBuffer().bytes.size();
  }
  const std::pair<const char*, std::size_t> words[] = {
      {"version 2^31", 0}, {"asset count 2^31", assetCount}, {"layer count 2^31", layerCount}};
  for (const auto& [what, at] : words) {
    Bytes huge = good;
    std::fill_n(huge.begin() + static_cast<std::ptrdiff_t>(at), 4, std::uint8_t{0});
    huge[at + 3] = 0x80;
    damages.push_back({what, huge});
  }
  {
    ASSERT_EQ(std::vector<std::uint8_t>(good.begin(), good.begin() + 4), Testing::ByteImage().I32(-2).bytes);
    Bytes later = good;
    later[0] = 0xFD;  // -3
    damages.push_back({"a later version", later});
  }
  // A name the file holds written over, its length kept: the hum's sound
  // file led out of Resources, the level's class name ("Vantrel::Level" as
  // the file holds it) changed.
  const std::pair<std::string, const char*> renamings[] = {{"AmbientFX1loop.wav", "..\\ientFX1loop.wav"},
                                                           {"AmbientFX1loop.wav", "/tmp/ntFX1loop.wav"},
                                                           {"Vantrel::Level", "Vantrel::Lovel"},
                                                           {"Vantrel::Level", "Vantrel::Layer"}};
  for (const auto& [name, replacement] : renamings) {
    Bytes renamed = good;
    auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
    ASSERT_NE(at, renamed.end());
    std::copy(replacement, replacement + name.size(), at);
    damages.push_back({replacement, renamed});
  }
  {
    // An object the file reaches only as a box's mount: no layer owns it.
    GameObject* box = Vantrel::FindObjectByName<GameObject>("box0");
    const Core::SmartPtr<GameObject> stray(ENGINE_NEW GameObject());
    stray->SetName("stray");
    box->Mount(stray.Get());
    game.RequestSave("stray");
    harness->RunPass();
    box->UnMount(stray.Get());
    damages.push_back({"dangling mount", ReadAll(saves / "stray")});
  }
  damages.push_back({"mount loop", MountLoopSave(game, *harness, saves)});
  {
    // A listening camera that no layer holds: the file carries it whole.
    Vantrel::Camera* const camera = Vantrel::Camera::GetActiveListener();
    ASSERT_NE(camera, nullptr);
    const Core::SmartPtr<Vantrel::Camera> stray(ENGINE_NEW Vantrel::Camera(45.0f));
    stray->MakeActiveListener();
    game.RequestSave("strayListener");
    harness->RunPass();
    camera->MakeActiveListener();
    damages.push_back({"listener in no layer", ReadAll(saves / "strayListener")});
  }
  {
    // Engine settings of another game, read before the fault at the end.
    Physics2D::PhysicsEngine& physics = *game.GetPhysicsEngine();
    const std::uint32_t accuracy = physics.GetAccuracy();
    const float scale = physics.GetScale();
    physics.SetAccuracy(accuracy * 2);
    physics.SetScale(scale * 3.0f);
    ASSERT_TRUE(Collision2D::DynamicObject::SetMaximumInterpolationValue(35));
    game.RequestSave("settings");
    harness->RunPass();
    physics.SetAccuracy(accuracy);
    physics.SetScale(scale);
    ASSERT_TRUE(Collision2D::DynamicObject::SetMaximumInterpolationValue(20));
    const Bytes settings = ReadAll(saves / "settings");
    damages.push_back({"other settings, cut", Bytes(settings.begin(), settings.end() - 1)});
    // Cut inside the collision engine's record where the second object with
    // the other sub-step maximum starts: the check of the file's start reads
    // the first whole.
    const std::int32_t other = 35;
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + 4 <= settings.size(); ++at) {
      if (std::memcmp(&settings[at], &other, 4) == 0) found.push_back(at);
    }
    ASSERT_GE(found.size(), 2u);
    const auto secondObject = settings.begin() + static_cast<std::ptrdiff_t>(found[1]);
    damages.push_back({"other settings, start cut", Bytes(settings.begin(), secondObject)});
  }
  const std::uint32_t accuracy = game.GetPhysicsEngine()->GetAccuracy();
  const float scale = game.GetPhysicsEngine()->GetScale();
  const std::string bad = (saves / "bad").string();
  float markerX = 0.0f;
  for (const Damage& damage : damages) {
    WriteAll(saves / "bad", damage.bytes);
    markerX += 10.0f;
    GameObject* marker = Vantrel::FindObjectByName<GameObject>("marker");
    ASSERT_NE(marker, nullptr) << damage.what;
    marker->SetPosition(markerX, -3.0f);
    harness->ClearReports();
    CallLog().clear();
    game.RequestLoad("bad");
    harness->RunPasses(2);
    EXPECT_EQ(harness->GetReports().size(), 1u) << damage.what << ": " << ::testing::PrintToString(harness->GetReports());
    for (const std::string& line : harness->GetReports()) {
      EXPECT_TRUE(line == "Load refused, the saved game is damaged: " + bad ||
                  line == "Load failed, the saved game is damaged and the game stays as it was: " + bad)
          << damage.what << ": " << line;
    }
    EXPECT_EQ(game.GetCurrentLevelIndex(), 1) << damage.what;
    ASSERT_NE(game.GetCurrentLevel(), nullptr) << damage.what;
    marker = Vantrel::FindObjectByName<GameObject>("marker");
    ASSERT_NE(marker, nullptr) << damage.what;
    EXPECT_EQ(marker->GetPositionX(), markerX) << damage.what;
    EXPECT_EQ(marker->GetPositionY(), -3.0f) << damage.what;
    std::string reason;
    EXPECT_TRUE(game.GetPhysicsEngine()->Validate(&reason)) << damage.what << ": " << reason;
    EXPECT_EQ(game.GetCurrentLevel()->GetLayer(0)->GetGameObjectsCount(), objects) << damage.what;
    EXPECT_EQ(Vantrel::Camera::GetActiveListener(), Vantrel::FindObjectByName<Vantrel::Camera>("camera0"))
        << damage.what;
    EXPECT_EQ(game.GetPhysicsEngine()->GetAccuracy(), accuracy) << damage.what;
    EXPECT_EQ(game.GetPhysicsEngine()->GetScale(), scale) << damage.what;
    EXPECT_EQ(Collision2D::DynamicObject::GetMaximumInterpolationValue(), 20) << damage.what;
  }
}

// A save whose current, starting or requested level index names a level
// the game does not have is refused at its load in one line, the game as it
// was: the load would leave the game without a level at its next build, or
// a restart that does nothing. The save is made with a level change to
// level 1 waiting; the same file with its indices those of the game's
// levels loads whole, and builds that level.
TEST_F(SavedGameTest, ALevelIndexTheGameDoesNotHaveIsRefusedAtLoad) {
  LoggingGame& game = StartPile();
  game.SetTitle("marker-saved");
  game.GoToLevel(1.0);
  game.RequestSave("good");
  harness->RunPasses(2);
  ASSERT_EQ(game.GetCurrentLevelIndex(), 1);
  ASSERT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
  const Bytes good = ReadAll(saves / "good");
  // The window's size, then the current, starting and requested indices
  // and the waiting change, at their last place: a viewport's record in the
  // level before them holds the size too.
  const Bytes indices = Testing::ByteImage().I32(800).I32(600).I32(0).I32(0).I32(1).U8(1).bytes;
  const auto found = std::find_end(good.begin(), good.end(), indices.begin(), indices.end());
  ASSERT_NE(found, good.end());
  const std::size_t current = static_cast<std::size_t>(found - good.begin()) + 8;
  const std::size_t starting = current + 4;
  const std::size_t requested = current + 8;
  struct Case {
    const char* what;
    std::size_t at;
    std::int32_t index;
  };
  const Case cases[] = {
      {"requested 2", requested, 2},         {"requested -5", requested, -5},
      {"requested 2^31-1", requested, INT32_MAX}, {"current -1", current, -1},
      {"current 2^31-1", current, INT32_MAX}, {"current 2", current, 2},
      {"starting 2", starting, 2},           {"starting -1", starting, -1},
  };
  game.SetTitle("marker-kept");
  const std::string bad = (saves / "bad").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes patched = good;
    std::memcpy(&patched[c.at], &c.index, sizeof c.index);
    WriteAll(saves / "bad", patched);
    harness->ClearReports();
    game.RequestLoad("bad");
    harness->RunPasses(3);
    EXPECT_EQ(harness->GetReports(),
              std::vector<std::string>{"Load failed, the saved game is damaged and the game stays as it was: " + bad});
    EXPECT_EQ(game.GetCurrentLevelIndex(), 1);
    EXPECT_NE(game.GetCurrentLevel(), nullptr);
    EXPECT_EQ(game.GetTitle().ToStdString(), "marker-kept");
    EXPECT_FALSE(game.IsLevelChangePending());
  }
  Bytes other = good;
  const std::int32_t level0 = 0;
  std::memcpy(&other[requested], &level0, sizeof level0);
  WriteAll(saves / "other", other);
  harness->ClearReports();
  CallLog().clear();
  game.RequestLoad("other");
  harness->RunPasses(3);
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
  EXPECT_EQ(game.GetCurrentLevelIndex(), 0);
  EXPECT_EQ(std::count(CallLog().begin(), CallLog().end(), "CreateLevel 0"), 1);
  EXPECT_EQ(game.GetTitle().ToStdString(), "marker-saved");
}

}  // namespace
}  // namespace FrameworkTest
