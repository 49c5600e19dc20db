#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FileGame.h"
#include "GameHarness.h"
#include "HeadlessTest.h"
#include "OS_Path.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_Sprite.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t U32At(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

void PutU32(Bytes& bytes, std::uint32_t value) {
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + sizeof value);
}

// The saved game with `gone` entered first in its one unnamed layer's name
// table, each with no objects, as a saved game lists a name its layer's
// objects had once: a layer's record is its class name and id, its name,
// four floats, its index, two flags, then the names' count and the names.
// The names must sort before the layer's own, as the table is kept in order.
// Empty when the layer's record is not found.
Bytes WithGoneNames(const Bytes& saved, const std::vector<std::string>& gone, std::uint32_t liveNames) {
  const std::string className = "Vantrel::Layer";
  Bytes mark{1};
  PutU32(mark, static_cast<std::uint32_t>(className.size()));
  mark.insert(mark.end(), className.begin(), className.end());
  const std::size_t countOffset = mark.size() + 4 + 4 + 4 * 4 + 4 + 2;
  for (auto at = saved.begin(); (at = std::search(at, saved.end(), mark.begin(), mark.end())) != saved.end(); ++at) {
    const auto place = static_cast<std::size_t>(at - saved.begin());
    if (place + countOffset + 4 > saved.size()) break;
    if (U32At(saved, place + mark.size() + 4) != 0 || U32At(saved, place + countOffset) != liveNames) continue;
    Bytes spliced(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(place + countOffset));
    PutU32(spliced, liveNames + static_cast<std::uint32_t>(gone.size()));
    for (const std::string& name : gone) {
      PutU32(spliced, static_cast<std::uint32_t>(name.size()));
      spliced.insert(spliced.end(), name.begin(), name.end());
      PutU32(spliced, 0);
    }
    spliced.insert(spliced.end(), saved.begin() + static_cast<std::ptrdiff_t>(place + countOffset + 4), saved.end());
    return spliced;
  }
  return {};
}

// A game's objects that take ever new names leave none of them behind: a
// layer's name lookup, and with it every saved game, holds the names its
// objects have. The names come as a game's bullets take theirs: each a copy
// of a template, added to the layer, named by a counter and destroyed, five
// thousand a step; and as one object renamed over and over.
class ForgottenNamesTest : public HeadlessTest {
 protected:
  static constexpr int CopiesPerStep = 5000;

  void SetUp() override {
    HeadlessTest::SetUp();
    std::vector<Harness::TestLevelFactory::Entry> levels{{"Bullets", [](std::uint32_t) { return Build(); }}};
    game = &harness.Start<Testing::FileGame>(ENGINE_NEW Harness::TestLevelFactory(std::move(levels)),
                                             Harness::GameHarness::DefaultSettings(), 0);
    harness.Boot();
    harness.ClearReports();
  }
  void TearDown() override {
    std::error_code ignored;
    for (const std::string& name : saved) std::filesystem::remove(SaveFile(name), ignored);
    HeadlessTest::TearDown();
  }

  // Three live objects: the template, a hero and an exit.
  static Vantrel::Level* Build() {
    auto* level = ENGINE_NEW Vantrel::Level();
    auto* layer = ENGINE_NEW Vantrel::Layer(1.0f);
    level->AddLayer(layer);
    for (const char* name : {"template", "hero", "exit"}) {
      auto* sprite = ENGINE_NEW Vantrel::Sprite();
      sprite->SetName(name);
      layer->AddGameObject(sprite);
    }
    return level;
  }

  Vantrel::Layer& GetLayer() const { return *game->GetCurrentLevel()->GetLayer(0); }

  // Steps of bullets until `total` names were given.
  void FireUntil(int total) {
    Vantrel::Layer& layer = GetLayer();
    const Vantrel::GameObject* source = layer.FindObjectByName<Vantrel::GameObject>("template");
    ASSERT_NE(source, nullptr);
    while (fired < total) {
      for (int i = 0; i < CopiesPerStep; ++i) {
        const Core::SmartPtr<Vantrel::GameObject> copy(source->Clone());
        layer.AddGameObject(copy.Get());
        copy->SetName(("bullet" + std::to_string(++fired)).c_str());
        copy->Destroy();
      }
      harness.RunPass();
    }
  }

  // The size of a save of the game as it stands.
  std::uintmax_t SaveSize() {
    saved.push_back("names_" + std::to_string(::getpid()) + "_" + std::to_string(saved.size()));
    EXPECT_TRUE(game->SaveNow(saved.back()));
    return std::filesystem::file_size(SaveFile(saved.back()));
  }
  static std::filesystem::path SaveFile(const std::string& name) {
    return OS::NativePath(Vantrel::Game::GetDirectory().ToStdString() + "\\Saves\\" + name);
  }

  static Bytes Read(const std::string& name) {
    std::ifstream in(SaveFile(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string Write(const Bytes& bytes) {
    saved.push_back("names_" + std::to_string(::getpid()) + "_" + std::to_string(saved.size()));
    std::ofstream(SaveFile(saved.back()), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return saved.back();
  }

  Harness::GameHarness harness;
  Testing::FileGame* game = nullptr;
  std::vector<std::string> saved;
  int fired = 0;
};

TEST_F(ForgottenNamesTest, NamesGivenAndLeftLeaveTheLookupAndTheSaveAsTheirLiveObjects) {
  harness.RunPass();
  const std::uintmax_t live = SaveSize();
  EXPECT_EQ(GetLayer().GetNamesCount(), 3u);

  for (const int total : {CopiesPerStep, 100000, 200000}) {
    SCOPED_TRACE(std::to_string(total) + " names given");
    FireUntil(total);
    EXPECT_EQ(GetLayer().GetNamesCount(), 3u);
    EXPECT_EQ(GetLayer().GetGameObjectsCount(), 3);
    EXPECT_EQ(SaveSize(), live);
  }

  Vantrel::GameObject* hero = GetLayer().FindObjectByName<Vantrel::GameObject>("hero");
  ASSERT_NE(hero, nullptr);
  for (int i = 0; i < 200000; ++i) hero->SetName(("hero" + std::to_string(i)).c_str());
  hero->SetName("hero");
  harness.RunPass();
  EXPECT_EQ(GetLayer().GetNamesCount(), 3u);
  EXPECT_EQ(SaveSize(), live);

  ASSERT_TRUE(game->LoadNow(saved.back()));
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports()[0];
  EXPECT_EQ(GetLayer().GetNamesCount(), 3u);
  for (const char* name : {"template", "hero", "exit"}) {
    EXPECT_NE(GetLayer().FindObjectByName<Vantrel::GameObject>(name), nullptr) << name;
  }
}

// A saved game whose layer lists names no object has any longer loads with
// no line, as the game it holds, without them.
TEST_F(ForgottenNamesTest, ASaveListingNamesNoObjectHasLoadsWithoutThem) {
  harness.RunPass();
  const std::uintmax_t live = SaveSize();
  const Bytes earlier = WithGoneNames(Read(saved.back()), {"bullet1", "bullet2", "bullet3"}, 3);
  ASSERT_FALSE(earlier.empty());
  ASSERT_TRUE(game->LoadNow(Write(earlier)));
  EXPECT_TRUE(harness.GetReports().empty()) << harness.GetReports()[0];
  EXPECT_EQ(GetLayer().GetNamesCount(), 3u);
  EXPECT_EQ(GetLayer().FindObjectByName<Vantrel::GameObject>("bullet1"), nullptr);
  EXPECT_NE(GetLayer().FindObjectByName<Vantrel::GameObject>("hero"), nullptr);
  EXPECT_EQ(SaveSize(), live);
}

}  // namespace
