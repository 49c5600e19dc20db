// A saved game larger than a load reads is refused: its record stops where
// it passes the bound, the objects after it neither written nor their Save
// hooks run, nothing reaches the save folder, and the save says so in one
// line. A game of a few particle systems of 20,000 particles, each some
// 2.6 MB of record, passes the bound with two more of them than it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "GameHarness.h"
#include "Lua_ScriptEngine.h"
#include "NextScripts.h"
#include "OneLayerGame.h"
#include "PAL_FileSystem.h"
#include "SavedGameFile.h"
#include "ScriptLinesTest.h"
#include "ScriptLimits.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sprite.h"

namespace {

// The game keeps the size of the last record it made.
class RecordSizeGame : public Vantrel::Game {
 public:
  using Vantrel::Game::Game;
  void Save(Core::File& file) override {
    Vantrel::Game::Save(file);
    if (const auto* record = dynamic_cast<const Core::BoundedMemoryFile*>(&file)) {
      recordBytes = static_cast<std::int64_t>(record->GetSize());
    }
  }
  std::int64_t recordBytes = -1;
};

// The sprite after the systems counts its saves.
constexpr const char* CountingSaves = "function Save() saves = (saves or 0) + 1 end";
constexpr int SystemPool = 20000;

struct LimitCase {
  const char* name;
  int systems;
  bool written;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class SavedGameLimitTest : public ScriptLinesTest, public ::testing::WithParamInterface<LimitCase> {
 protected:
  // Every limit of the scripts out of reach: the record's bound alone ends
  // the save.
  void SetUp() override {
    ScriptLinesTest::SetUp();
    Lua::CloseState();
    ASSERT_TRUE(Lua::OpenState(ScriptTest::LimitsOutOfReach()));
    file.emplace("zept_saved_game_limit");
    const Core::String script(Write("counting.lua", CountingSaves).c_str());
    game = &ScriptTest::StartOneLevelGame<RecordSizeGame>(
        harness, "Systems", [script, systems = GetParam().systems](std::uint32_t) {
          auto* level = ENGINE_NEW Vantrel::Level();
          auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
          level->AddLayer(layer);
          for (int i = 0; i < systems; ++i) {
            layer->AddGameObject(Vantrel::ParticleSystem::ParticleSystemFromTexture(
                Core::String(PAL::GetExecutableDirectory()) + Vantrel::ParticleSystem::TextureFolder +
                    "Particle_Texture.png",
                SystemPool, 64.0f, Math::Vector2D()));
          }
          auto* last = ENGINE_NEW Vantrel::Sprite();
          last->SetName("last");
          layer->AddGameObject(last);
          last->SetScript(script);
          last->SetScripted(true);
          last->RunScript(false);
          return level;
        });
  }
  void TearDown() override {
    harness.Shutdown();
    file.reset();
    ScriptLinesTest::TearDown();
  }

  std::string SavesOfTheLast() const {
    Vantrel::Layer::GameObjectList found;
    game->GetCurrentLevel()->GetLayer(0)->GetGameObjectsByName(Core::String("last"), found);
    return found.size() == 1 ? ScriptTest::GlobalText(found[0]->GetScript(), "saves") : "no last sprite";
  }

  std::optional<SavedGameFile> file;
  Harness::GameHarness harness;
  RecordSizeGame* game = nullptr;
};

// A record within the bound is written whole. One past it stops less than a
// value short of the bound (a particle's fields are written one float at a
// time), the sprite after the systems is not saved, and the save folder
// holds no file.
TEST_P(SavedGameLimitTest, ARecordPastTheLargestSavedGameStopsThereAndWritesNothing) {
  const LimitCase& c = GetParam();
  game->RequestSave(Core::String(file->name));
  ASSERT_TRUE(harness.RunPass());
  ASSERT_TRUE(game->GetPendingStep().save.empty()) << "the save did not run";
  const auto limit = static_cast<std::int64_t>(Vantrel::Game::MaxSavedGameBytes);
  const std::int64_t record = game->recordBytes;
  EXPECT_LE(record, limit);
  EXPECT_EQ(std::filesystem::exists(file->path), c.written);
  if (c.written) {
    EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports().front();
    EXPECT_EQ(static_cast<std::int64_t>(std::filesystem::file_size(file->path)), record);
    EXPECT_EQ(SavesOfTheLast(), "1");
  } else {
    ASSERT_EQ(harness.GetReports().size(), 1u);
    EXPECT_EQ(harness.GetReports()[0],
              "Save failed, the saved game is larger than a load reads: " + file->path.string());
    EXPECT_GT(record, limit - static_cast<std::int64_t>(sizeof(float)));
    EXPECT_EQ(SavesOfTheLast(), "nil");
  }
  EXPECT_TRUE(lines.empty()) << Lines();
  // The game goes on.
  const std::uint64_t steps = game->GetStepsRun();
  ASSERT_TRUE(harness.RunPass());
  EXPECT_EQ(game->GetStepsRun(), steps + 1);
}

// Three systems' records, some 7.8 MB, are within the 8 MiB a load reads;
// five, some 12.9 MB, are not.
INSTANTIATE_TEST_SUITE_P(Records, SavedGameLimitTest,
                         ::testing::Values(LimitCase{"WithinTheBound", 3, true}, LimitCase{"PastTheBound", 5, false}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
