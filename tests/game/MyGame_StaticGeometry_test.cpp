#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MyGame_AnimationSheets.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"
#include "MyGame_MyLevelFactory.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "StaticGeometry.h"

namespace {

using StaticGeometry::Facts;
using StaticGeometry::File;

// The layers whose statics the game's objects stand on: "layer1" of every
// level with a pusher or a box.
bool HasGeometry(std::uint32_t index, int layer) {
  static constexpr const char* Levels[] = {"Level_1", "Level_2", "Level_3", "Level_4", "Intro",    "Level_5",
                                           "Level_7", "Level_8", "Level_9", "Level_6", "EndCredits", "Level_10"};
  if (layer != 1) return false;
  for (const char* level : Levels) {
    if (LevelNames::IndexOf(level) == static_cast<int>(index)) return true;
  }
  return false;
}

// What the level's content rows place in the layer.
Facts FactsOf(std::uint32_t index, int layer) {
  Facts facts;
  const MyLevelFactory::Area area = MyLevelFactory::CollisionArea(index, layer);
  facts.area = {area.x, area.y, area.width, area.height};
  // "Level_5" drops its pusher onto a switch.
  facts.startOnFloor = std::string(MyLevelFactory::LevelName(index)) != "Level_5";
  const Content::LayerTable* table = Content::LevelLayers[index][layer];
  if (!table) return facts;
  for (int i = 0; i < table->count; ++i) {
    const Content::SpriteRow* sprite = table->rows[i].sprite;
    if (!sprite) continue;
    const std::string name = sprite->name;
    if (name == "pusher" && sprite->spriteClass == Content::SpriteClass::Pusher) facts.start = {{sprite->x, sprite->y}};
    if (name == "exit") facts.exits.push_back({sprite->x, sprite->y});
  }
  return facts;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "\n  " + line;
  return text;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file of the 54 is beside the executable as it was authored, parses
// strictly, and keeps the rules of its level. A play layer whose level has a
// pusher but whose geometry has not been authored yet holds no shape; it is
// named, and its route (which cannot pass without it) is what demands it.
TEST(StaticGeometryFiles, EveryLayerFileParsesAndKeepsTheRulesOfItsLevel) {
  std::vector<std::string> waiting;
  int checked = 0;
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    for (int layer = 0; layer < MyLevelFactory::LayerCount; ++layer) {
      const std::string path = StaticGeometry::LayerPath(index, layer);
      SCOPED_TRACE(path);
      const std::string name = "level" + std::to_string(index) + "_layer" + std::to_string(layer) + ".txt";
      const std::string authored = Contents(std::string(ZEPT_AUTHORED_RESOURCES_DIR) + "/Layers Collisions/" + name);
      EXPECT_FALSE(authored.empty()) << "no authored " << name;
      EXPECT_EQ(Contents(path), authored) << "the copy beside the executable is not the authored file";
      std::string error;
      const std::optional<File> file = StaticGeometry::Read(path, &error);
      ASSERT_TRUE(file) << error;
      const bool empty = file->segments.empty() && file->circles.empty();
      if (!HasGeometry(index, layer)) {
        EXPECT_TRUE(empty) << "only the play layers hold statics";
        continue;
      }
      const Facts facts = FactsOf(index, layer);
      // A level whose content is not in yet has nothing to stand on, and no statics either.
      if (!facts.start) {
        EXPECT_TRUE(empty) << "statics without a pusher to check them by";
        continue;
      }
      if (empty) {
        waiting.push_back(MyLevelFactory::LevelName(index));
        continue;
      }
      EXPECT_FALSE(file->segments.empty());
      const std::vector<std::string> faults = StaticGeometry::Check(*file, facts);
      EXPECT_TRUE(faults.empty()) << Joined(faults);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
  if (!waiting.empty()) std::printf("geometry still to come for:%s\n", Joined(waiting).c_str());
}

// A level's floor art: a one-cell sheet with "plat" in its name that
// covers the whole view, and the row that places it.
struct FloorArt {
  const Content::SpriteRow* row;
  std::string sheet;
  OS::Bitmap image;
};

std::vector<FloorArt> FloorArtOf(std::uint32_t index) {
  std::vector<FloorArt> art;
  for (const Content::LayerTable* table : Content::LevelLayers[index]) {
    if (!table) continue;
    for (int i = 0; i < table->count; ++i) {
      const Content::SpriteRow* row = table->rows[i].sprite;
      if (!row || row->animationCount != 1 || row->animations[0].columns * row->animations[0].rows != 1) continue;
      std::string lower = row->animations[0].name;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (lower.find("plat") == std::string::npos) continue;
      FloorArt found{row, row->animations[0].name, {}};
      const std::string path = OS::NativePath(OS::ExecutableFolder() + GameAssets::AnimationFolder + found.sheet + ".png");
      if (!OS::DecodeImage(path, found.image)) {
        ADD_FAILURE() << "cannot read " << path;
        continue;
      }
      const StaticGeometry::Rect& view = StaticGeometry::View;
      if (found.image.width * row->scaleX >= view.width && found.image.height * row->scaleY >= view.height) {
        art.push_back(std::move(found));
      }
    }
  }
  return art;
}

// The alpha of the sheet's pixel under the level point (x, y): the engine
// draws the sheet's one frame as a quad of its size in level units about the
// sprite's position, scaled and turned as the row says. -1 off the sheet.
int AlphaAt(const FloorArt& art, float x, float y) {
  const float radians = -art.row->rotation * 3.14159265f / 180.0f;
  const float dx = x - art.row->x, dy = y - art.row->y;
  const float localX = (dx * std::cos(radians) - dy * std::sin(radians)) / art.row->scaleX;
  const float localY = (dx * std::sin(radians) + dy * std::cos(radians)) / art.row->scaleY;
  const int column = static_cast<int>(std::floor(art.image.width * 0.5f + localX));
  const int line = static_cast<int>(std::floor(art.image.height * 0.5f - localY));
  if (column < 0 || line < 0 || column >= art.image.width || line >= art.image.height) return -1;
  return art.image.pixels[(static_cast<std::size_t>(line) * art.image.width + column) * 4 + 3];
}

// What the player sees is what stands: the floor art of each level with
// geometry is solid 4 units below the middle of every floor and clear 4
// units above it. The art covers the view; a floor whose middle lies beyond
// the sheet (the runs out to the exits) is never seen.
TEST(StaticGeometryFiles, TheFloorArtIsSolidUnderEveryFloorAndClearAboveIt) {
  int checked = 0;
  for (std::uint32_t index = 0; index < MyLevelFactory::LevelCount; ++index) {
    if (!HasGeometry(index, 1) || !StaticGeometry::HasShapes(index, 1)) continue;
    SCOPED_TRACE(MyLevelFactory::LevelName(index));
    std::string error;
    const std::optional<File> file = StaticGeometry::Read(StaticGeometry::LayerPath(index, 1), &error);
    ASSERT_TRUE(file) << error;
    const std::vector<FloorArt> sheets = FloorArtOf(index);
    EXPECT_FALSE(sheets.empty()) << "no floor art";
    for (const FloorArt& art : sheets) {
      for (const StaticGeometry::Segment& floor : file->segments) {
        if (floor.userId != 0) continue;
        const float x = (floor.x1 + floor.x2) * 0.5f, y = (floor.y1 + floor.y2) * 0.5f;
        const int below = AlphaAt(art, x, y - 4.0f), above = AlphaAt(art, x, y + 4.0f);
        if (below < 0 || above < 0) continue;
        EXPECT_EQ(below, 255) << art.sheet << ": under the floor from (" << floor.x1 << ", " << floor.y1 << ") to ("
                              << floor.x2 << ", " << floor.y2 << ")";
        EXPECT_EQ(above, 0) << art.sheet << ": over the floor from (" << floor.x1 << ", " << floor.y1 << ") to ("
                            << floor.x2 << ", " << floor.y2 << ")";
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// "Level_9"'s striped slab is a floor piece over an opening: straight down
// from the middle of its top the statics open onto the low floor under the
// start floor, and the floor art is clear there, so at home only the slab
// holds the pusher up and once it slides off the player sees the way down.
TEST(StaticGeometryFiles, Level9sSlabCoversAWayDownThroughTheStartFloorAndItsArt) {
  const std::uint32_t index = LevelNames::IndexOf("Level_9");
  std::string error;
  const std::optional<File> file = StaticGeometry::Read(StaticGeometry::LayerPath(index, 1), &error);
  ASSERT_TRUE(file) << error;
  const Facts facts = FactsOf(index, 1);
  ASSERT_TRUE(facts.start);
  const float floorY = facts.start->y - StaticGeometry::PusherRest;
  const Content::LayerTable* table = Content::LevelLayers[index][1];
  ASSERT_NE(table, nullptr);
  const Content::SpriteRow* slab = nullptr;
  for (int i = 0; i < table->count && !slab; ++i) {
    const Content::SpriteRow* row = table->rows[i].sprite;
    if (row && std::string(row->name) == "pillar") slab = row;
  }
  ASSERT_NE(slab, nullptr);
  // The first static straight down from just above the slab's top.
  const float x = slab->x;
  float firstBelow = -1e9f;
  for (const StaticGeometry::Segment& s : file->segments) {
    if (s.x1 == s.x2 || x < std::fmin(s.x1, s.x2) || x > std::fmax(s.x1, s.x2)) continue;
    const float y = s.y1 + (s.y2 - s.y1) * (x - s.x1) / (s.x2 - s.x1);
    if (y < floorY + 1.0f) firstBelow = std::fmax(firstBelow, y);
  }
  // The low floor, which runs from the pit under the start floor to the exit.
  ASSERT_LT(firstBelow, floorY - 150.0f) << "the statics are shut at y " << firstBelow << " under the slab";
  const std::vector<FloorArt> sheets = FloorArtOf(index);
  ASSERT_FALSE(sheets.empty());
  for (const FloorArt& art : sheets) {
    for (const float depth : {4.0f, 40.0f}) {
      ASSERT_EQ(AlphaAt(art, x, floorY - depth), 0) << art.sheet << " is drawn solid " << depth << " under the slab's top";
    }
  }
}

// A room around a pusher at (0, -205): its floor 64 below, the outline
// counter-clockwise, an exit beyond the right of the view.
constexpr const char* GoodRoom =
    "LineSegments 4\n"
    "-390,-269,600,-269,0,0\n"
    "600,-269,600,290,0,1\n"
    "600,290,-390,290,0,1\n"
    "-390,290,-390,-269,0,1\n"
    "Circles 0\n";

Facts RoomFacts() {
  Facts facts;
  facts.area = {-1100.0f, -790.0f, 1900.0f, 1200.0f};
  facts.start = {{0.0f, -205.0f}};
  facts.exits = {{455.0f, -208.0f}};
  return facts;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(StaticGeometryRules, AWellFormedRoomKeepsEveryRule) {
  std::string error;
  const std::optional<File> file = StaticGeometry::Parse(GoodRoom, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_EQ(file->segments.size(), 4u);
  EXPECT_TRUE(StaticGeometry::Check(*file, RoomFacts()).empty()) << Joined(StaticGeometry::Check(*file, RoomFacts()));
}

TEST(StaticGeometryRules, EachBrokenRuleIsFound) {
  struct Case {
    const char* name;
    std::string text;
    const char* fault;  // a piece of the expected fault line
  };
  const std::string room = GoodRoom;
  const Case cases[] = {
      {"depth 1", Replace(room, "-390,-269,600,-269,0,0", "-390,-269,600,-269,1,0"), "Z is not 0"},
      {"crushing id", Replace(room, "600,-269,600,290,0,1", "600,-269,600,290,0,2"), "user id"},
      {"reversed floor", Replace(room, "-390,-269,600,-269,0,0", "600,-269,-390,-269,0,0"), "left to right"},
      {"10 degree floor",
       Replace(Replace(room, "LineSegments 4", "LineSegments 5"), "Circles",
               "-300,-100,-200,-82.367,0,0\nCircles"),
       "within 5 degrees"},
      {"open side", Replace(Replace(room, "LineSegments 4", "LineSegments 3"), "-390,290,-390,-269,0,1\n", ""),
       "view is open"},
      {"outside the area", Replace(room, "600,-269,600,290,0,1", "600,-269,600,420,0,1"), "outside the collision area"},
      {"clockwise outline",
       "LineSegments 4\n-390,-269,-390,290,0,1\n-390,290,600,290,0,1\n600,290,600,-269,0,1\n"
       "600,-269,-390,-269,0,0\nCircles 0\n",
       "clockwise"},
      {"zero length", Replace(Replace(room, "LineSegments 4", "LineSegments 5"), "Circles", "10,10,10,10,0,1\nCircles"),
       "zero length"},
      {"ceiling facing away",
       Replace(Replace(room, "LineSegments 4", "LineSegments 5"), "Circles", "-100,100,100,100,0,1\nCircles"),
       "facing away"},
      {"no floor under the start", Replace(room, "-390,-269,600,-269,0,0", "-390,-300,600,-300,0,0"),
       "no floor 64 below"},
      {"circle where the pusher stands", Replace(room, "Circles 0", "Circles 1\n200,-250,20,0,1"),
       "where objects stand"},
      {"ground out of the shells' reach",
       Replace(Replace(room, "LineSegments 4", "LineSegments 5"), "Circles", "450,-100,550,-100,0,0\nCircles"),
       "outside the region shells reach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::optional<File> file = StaticGeometry::Parse(c.text, &error);
    ASSERT_TRUE(file) << error;
    const std::vector<std::string> faults = StaticGeometry::Check(*file, RoomFacts());
    bool found = false;
    for (const std::string& fault : faults) found = found || fault.find(c.fault) != std::string::npos;
    EXPECT_TRUE(found) << "expected '" << c.fault << "' among:" << Joined(faults);
  }
}

TEST(StaticGeometryRules, AnExitInsideTheViewIsFound) {
  std::string error;
  const std::optional<File> file = StaticGeometry::Parse(GoodRoom, &error);
  ASSERT_TRUE(file) << error;
  Facts facts = RoomFacts();
  facts.exits = {{300.0f, -208.0f}};
  const std::vector<std::string> faults = StaticGeometry::Check(*file, facts);
  ASSERT_EQ(faults.size(), 1u) << Joined(faults);
  EXPECT_NE(faults[0].find("inside the view"), std::string::npos);
}

TEST(StaticGeometryRules, TheReaderRefusesWhatTheFormDoesNotAllow) {
  const char* broken[] = {
      "",
      "LineSegments",
      "LineSegments x\nCircles 0\n",
      "LineSegments 1\nCircles 0\n",
      "LineSegments 1\n1,2,3,4,0\nCircles 0\n",
      "LineSegments 1\n1,2,3,4,0,0,9\nCircles 0\n",
      "LineSegments 1\n1;2,3,4,0,0\nCircles 0\n",
      "LineSegments 1\n1,2,3,4,0,-1\nCircles 0\n",
      "LineSegments 1\n1,2,3,4,0,1.5\nCircles 0\n",
      "LineSegments 1\n1,2,3,4x,0,0\nCircles 0\n",
      "LineSegments 0\nCircles 1\n1,2,3,0\n",
      "LineSegments 0\nCircles 0\nextra",
      "LineSegments -1\nCircles 0\n",
  };
  for (const char* text : broken) {
    std::string error;
    EXPECT_FALSE(StaticGeometry::Parse(text, &error)) << "'" << text << "'";
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  const std::optional<File> file = StaticGeometry::Parse("Segs 1 -4.5e1,2,3,4,0,7 Circs 1 1,2,3.5,0,1", &error);
  ASSERT_TRUE(file) << error;
  ASSERT_EQ(file->segments.size(), 1u);
  EXPECT_EQ(file->segments[0].x1, -45.0f);
  EXPECT_EQ(file->segments[0].userId, 7u);
  ASSERT_EQ(file->circles.size(), 1u);
  EXPECT_EQ(file->circles[0].radius, 3.5f);
}

}  // namespace
