/*
 * Checks a level's defaults, its binary record and its unloading. The record tests compare saved
 * bytes with an image built by hand, read an older layout back, and feed in truncated data. The
 * unload test needs a booted game, because it watches the scene graph and the reference counts of
 * objects the level manages.
 */
#include "ByteImage.h"
#include "Core_File.h"
#include "FrameworkTestGame.h"

namespace FrameworkTest {
namespace {

using ::testing::ElementsAre;

TEST(Level, StartsEmptyAndIsRegisteredByItsName) {
  // Creating the level by its registered name goes through the same kind of lookup by string that
  // a reader of stored class names needs.
  Core::SmartPtr<Core::Object> object = Core::CreateObjectByName("Vantrel::Level");
  auto* level = dynamic_cast<Vantrel::Level*>(object.Get());
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level->GetClassName(), "Vantrel::Level");
  EXPECT_EQ(level->GetClearColor(), Math::Color(0, 0, 0, 1));
  EXPECT_EQ(level->GetName(), "");
  EXPECT_FALSE(level->GetClearBackBuffer());
  EXPECT_FALSE(level->IsUnloaded());
  EXPECT_EQ(level->GetScript(), nullptr);
}

// The record of a level of no layers and no viewports, named "Menu", with
// a script name but no script running; the first version ended it before
// the list of managed objects.
std::vector<std::uint8_t> MenuImage(bool listed) {
  Testing::ByteImage image;
  image.U32(0)  // layers
      .U32(0)   // viewports
      .F32(0.25f).F32(0.5f).F32(0.75f).F32(1.0f)
      .I32(4).Raw("Menu", 4)
      .U8(0)   // no jukebox
      .U8(0)   // not unloaded
      .U8(1)   // clear the back buffer
      .I32(0);  // no script object, no script name
  // The two layouts differ only by this trailing count, so one helper serves both versions.
  if (listed) image.I32(0);  // no managed objects
  return image.bytes;
}

TEST(Level, TheRecordHasItsFieldsInOrder) {
  Core::SmartPtr<Vantrel::Level> level(ENGINE_NEW Vantrel::Level());
  level->SetClearColor(Math::Color(0.25f, 0.5f, 0.75f, 1.0f));
  level->SetName("Menu");
  level->SetClearBackBuffer(true);
  // With no script object running, the name leaves no trace in the record: the image holds a
  // single zero for the script.
  level->SetScriptName("menu.lua");
  Core::MemoryFile file;
  level->Save(file);
  EXPECT_EQ(file.GetBuffer().bytes, MenuImage(true));
}

TEST(Level, ARecordOfTheFirstVersionReadsWhole) {
  const std::vector<std::uint8_t> first = MenuImage(false);
  Core::MemoryFile file(first.data(), static_cast<int>(first.size()));
  // Without the older version number, Load would go on to expect the managed object count, which
  // these bytes lack.
  file.SetRecordVersion(Core::FirstRecordVersion);
  Core::SmartPtr<Vantrel::Level> level(ENGINE_NEW Vantrel::Level());
  level->Load(file);
  EXPECT_FALSE(file.HasFailed());
  EXPECT_EQ(file.GetRemaining(), 0);
  EXPECT_EQ(level->GetName(), "Menu");
  Core::MemoryFile again;
  level->Save(again);
  // Saving uses the current layout whatever was read, so the zero count appears at the end.
  EXPECT_EQ(again.GetBuffer().bytes, MenuImage(true));
}

TEST(Level, ARecordRoundTrips) {
  Core::SmartPtr<Vantrel::Level> level(ENGINE_NEW Vantrel::Level());
  level->SetClearColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
  level->SetName("Level_3");
  level->SetClearBackBuffer(true);
  Core::MemoryFile first;
  level->Save(first);

  Core::MemoryFile reader(first.GetBuffer().GetData(), first.GetBuffer().GetSize());
  Core::SmartPtr<Vantrel::Level> loaded(ENGINE_NEW Vantrel::Level());
  loaded->Load(reader);
  EXPECT_FALSE(reader.HasFailed());
  EXPECT_EQ(reader.GetRemaining(), 0);
  EXPECT_EQ(loaded->GetClearColor(), level->GetClearColor());
  EXPECT_EQ(loaded->GetName(), "Level_3");
  EXPECT_TRUE(loaded->GetClearBackBuffer());
  Core::MemoryFile second;
  loaded->Save(second);
  // Comparing bytes also covers fields that the getters above do not check.
  EXPECT_EQ(second.GetBuffer().bytes, first.GetBuffer().bytes);
}

TEST(Level, ARecordCutOffInsideItsLayerOrViewportListFails) {
  // The first record promises one layer and ends; the second has no layers, promises two viewports
  // and ends. Load reports this through the file's failed state.
  const std::vector<std::vector<std::uint8_t>> records = {
      Testing::ByteImage().U32(1).bytes,
      Testing::ByteImage().U32(0).U32(2).bytes,
  };
  for (const auto& bytes : records) {
    Core::MemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Core::SmartPtr<Vantrel::Level> level(ENGINE_NEW Vantrel::Level());
    level->Load(file);
    EXPECT_TRUE(file.HasFailed());
  }
}

TEST_F(FrameworkTest, UnloadReleasesManagedObjectsAndEmptiesTheSceneOnce) {
  LoggingGame& game = StartLogging(LoggingFactory(1));
  harness->Boot();
  Vantrel::Level* level = game.GetCurrentLevel();
  // This probe has two holders, the test and the level, while "own" below is held by the level
  // alone. Unload must therefore destroy only "own" and bring the shared count back to 1.
  Core::SmartPtr<ReleaseProbe> shared(ENGINE_NEW ReleaseProbe("shared"));
  level->AddManagedObject(shared.Get(), "shared");
  level->AddManagedObject(ENGINE_NEW ReleaseProbe("own"), "own");
  // A null object is not stored, so the count stays at 2.
  level->AddManagedObject(nullptr, "none");
  EXPECT_EQ(level->GetManagedObjectsCount(), 2u);
  game.GetSceneGraph()->AddChild(ENGINE_NEW Engine::Group());
  CallLog().clear();
  level->Unload();
  EXPECT_THAT(CallLog(), ElementsAre("released own"));
  EXPECT_EQ(shared->GetReferenceCount(), 1);
  EXPECT_EQ(game.GetSceneGraph()->GetChildCount(), 0);
  EXPECT_TRUE(level->IsUnloaded());
  // A group added after the first unload must survive the second call, which proves that repeating
  // Unload does not empty the scene again.
  game.GetSceneGraph()->AddChild(ENGINE_NEW Engine::Group());
  level->Unload();
  EXPECT_EQ(game.GetSceneGraph()->GetChildCount(), 1);
}

}  // namespace
}  // namespace FrameworkTest
