#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MyGame_CollisionActorTable.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelTables.h"

namespace {

struct BuiltLayer {
  std::string label;
  const Content::LayerTable* table;
  int level;
  int layer;
};

// Every layer the content table gives rows.
std::vector<BuiltLayer> BuiltLayers() {
  std::vector<BuiltLayer> built;
  for (int level = 0; level < Content::LevelCount; ++level) {
    for (int layer = 0; layer < Content::LayerCount; ++layer) {
      if (const Content::LayerTable* table = Content::LevelLayers[level][layer]) {
        built.push_back({"level " + std::to_string(level) + " layer " + std::to_string(layer), table, level, layer});
      }
    }
  }
  return built;
}

bool UsesActor(const CollisionShapes::ActorTable& actor, const char* name, int level) {
  for (const CollisionShapes::User& user : actor.users) {
    if (std::strcmp(user.name, name) == 0 && (user.levels & (1u << level))) return true;
  }
  return false;
}

// Every sprite row names an actor that lists it as a user in its level, with
// the same animations frame for frame, and asks for the actor's tests.
TEST(ContentRowsTest, SpriteRowsAgreeWithTheirCollisionActors) {
  for (const BuiltLayer& built : BuiltLayers()) {
    for (int i = 0; i < built.table->count; ++i) {
      const Content::SpriteRow* row = built.table->rows[i].sprite;
      if (!row) continue;
      SCOPED_TRACE(built.label + " " + row->name);
      ASSERT_GE(row->actor, 0);
      ASSERT_LT(row->actor, CollisionShapes::ActorCount);
      const CollisionShapes::ActorTable& actor = CollisionShapes::GetActorTable(row->actor);
      EXPECT_TRUE(UsesActor(actor, row->name, built.level));
      ASSERT_EQ(static_cast<int>(actor.animations.size()), row->animationCount);
      int a = 0;
      for (const CollisionShapes::Animation& animation : actor.animations) {
        const Content::Animation& sheet = row->animations[a++];
        if (animation.name) {
          EXPECT_STREQ(animation.name, sheet.name);
        }
        EXPECT_EQ(animation.frames, sheet.FrameCount()) << sheet.name;
        EXPECT_LE(sheet.FrameCount(), sheet.columns * sheet.rows) << sheet.name;
      }
      if (actor.mode == CollisionShapes::CollisionMode::Geometry) {
        EXPECT_TRUE(row->geometry);
      }
    }
  }
}

// Each layer's rows fit the slots set aside for it, and no two names of a
// layer repeat, so a slot and a name look-up find the same object.
TEST(ContentRowsTest, LayersFillTheirSlotRanges) {
  for (const BuiltLayer& built : BuiltLayers()) {
    SCOPED_TRACE(built.label);
    EXPECT_EQ(built.table->count, ContentSlots::RowCounts[built.level][built.layer]);
    for (int i = 0; i < built.table->count; ++i) {
      ASSERT_NE(built.table->rows[i].Name(), nullptr);
      for (int j = 0; j < i; ++j) EXPECT_STRNE(built.table->rows[i].Name(), built.table->rows[j].Name());
    }
  }
  EXPECT_EQ(ContentSlots::FirstSlot(1, 1), 12 + 14);
  EXPECT_LE(ContentSlots::SlotsInUse(), ContentSlots::SlotCount);
}

// FNV-1a over what a row states (names and strings with their terminator,
// integers and floats as their four bytes), row after row: the figure a
// one-off reading of the written level tables gave per layer. A
// particle system's row counts by its name; its numbers are held by the
// built-layer tests.
class RowHash {
 public:
  std::uint32_t Layer(const Content::LayerTable& table) {
    for (int i = 0; i < table.count; ++i) Row(table.rows[i]);
    return hash;
  }

 private:
  void Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash ^= bytes[i];
      hash *= 0x01000193u;
    }
  }
  void Text(const char* text) { Bytes(text, std::strlen(text) + 1); }
  void Int(std::int32_t value) { Bytes(&value, sizeof value); }
  void Float(float value) { Bytes(&value, sizeof value); }
  void Flag(bool value) {
    const unsigned char byte = value ? 1 : 0;
    Bytes(&byte, 1);
  }
  void Row(const Content::LayerRow& row) {
    Text(row.Name());
    if (const Content::SpriteRow* sprite = row.sprite) {
      Int(sprite->actor);
      Float(sprite->x);
      Float(sprite->y);
      Float(sprite->z);
      Flag(sprite->visible);
      Flag(sprite->playing);
      Flag(sprite->testedWhenIdle);
      Float(sprite->scaleX);
      Float(sprite->scaleY);
      Float(sprite->opacity);
      Flag(sprite->geometry);
      Float(sprite->thickness);
      for (int a = 0; a < sprite->animationCount; ++a) {
        const Content::Animation& animation = sprite->animations[a];
        Text(animation.name);
        Int(animation.columns);
        Int(animation.rows);
        for (const Content::FrameRun& run : animation.runs)
          for (int f = 0; f < run.count; ++f) Float(run.seconds);
      }
    } else if (const Content::TextRow* text = row.text) {
      Text(text->text);
      Text(text->font);
      Float(text->x);
      Float(text->y);
      Float(text->z);
      Float(text->scaleX);
      Float(text->scaleY);
    } else if (const Content::SoundRow* sound = row.sound) {
      Text(sound->file);
      Float(sound->x);
      Float(sound->y);
      Flag(sound->looping);
      Flag(sound->soundClass == Content::SoundClass::SoundFX);
    }
  }

  std::uint32_t hash = 0x811c9dc5u;
};

struct Figures {
  int level;
  int layer;
  int count;
  std::uint32_t checksum;
  const char* names;
};

// Every layer built from rows, as the written level tables give it.
const Figures layerFigures[] = {
    {0, 1, 12, 0xcd1ac72fu,
     "printer_1,background,start,creditsMain,levelSelect,exit,fadeBlack,quitprompt,yesBN,noBN,"
     "mouseCursor,loadScreen"},
    {1, 1, 30, 0x18679a5cu,
     "orbNum_txt,photos_txt,printer_1,sky,background,doodads1,trackLine,arm,head,pusher,photo,"
     "tutOrb1,tutOrb2,collplats,exit,doodads2,doodads3,fan,plats,doorLight,goldborder,"
     "mouseTarget,vovoOrb,blackborder,level1Text,pusherEff,acSteam,pipeSteam,shellPS,"
     "forceField"},
    {8, 0, 8, 0x8ebed644u,
     "spaceToSkip,prisonFX,ambient,speakerFX,shootFX,shellDetFX,pusherRunFX,gaspFX"},
    {8, 1, 22, 0x728b3f83u,
     "speaker_txt,pusher_txt,skip,background,border,blackback,filler,shell,pusher,team_logo,"
     "teamStencil,fadeBlack,logoBG,vantrelLogo,marrowickLogo,marrowickBlur,vantrelBlur,"
     "loadScreen,particleSystem0,pusherEff,logoFX,forceField"},
    {1, 0, 14, 0x6abbe5fdu,
     "gameLevel_txt,lightFlickerSound,fadeBlack,escToPause,doorLightFlicker,blackBorderHUD,"
     "levelTextSquare,menu,restart,levelSelect,returnToMain,creditsToggle,mouseCursor,"
     "loadScreen"},
    {2, 0, 11, 0x434c8519u,
     "levelTextSound,fadeBlack,escToPause,levelTextSquare,menu,restart,levelSelect,"
     "returnToMain,creditsToggle,mouseCursor,loadScreen"},
    {3, 0, 12, 0x9881b8a1u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,restart,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {4, 0, 13, 0xb999dd75u,
     "gameLevel_txt,fadeBlack,escToPause,blackBorderHUD,level1Text,levelTextSquare,menu,"
     "restart,returnToMain,levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {5, 0, 12, 0x93c12d0fu,
     "enterToSkip,escToPause,fadeBlack,levelTextSquare,menu,restart,returnToMain,levelSelect,"
     "creditsToggle,mouseCursor,level1Text,loadScreen"},
    {6, 0, 12, 0x3c382673u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,restart,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {9, 0, 12, 0xe545050eu,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,restart,returnToMain,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {10, 0, 12, 0x10a594cfu,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,restart,returnToMain,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {12, 0, 12, 0x395d14d8u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,"
     "levelSelect,restart,creditsToggle,mouseCursor,loadScreen"},
    {14, 0, 12, 0x0879b604u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,restart,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
};

TEST(ContentRowsTest, LayersMatchTheirExtractedFigures) {
  for (const Figures& figures : layerFigures) {
    SCOPED_TRACE("level " + std::to_string(figures.level) + " layer " + std::to_string(figures.layer));
    const Content::LayerTable* table = Content::LevelLayers[figures.level][figures.layer];
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, figures.count);
    std::string names;
    for (int i = 0; i < table->count; ++i) names += std::string(i ? "," : "") + table->rows[i].Name();
    EXPECT_EQ(names, figures.names);
    EXPECT_EQ(RowHash().Layer(*table), figures.checksum);
  }
  // Every layer with rows has its figures.
  EXPECT_EQ(BuiltLayers().size(), std::size(layerFigures));
}

TEST(ContentRowsTest, EverySlotBelongsToOneRowOfALayer) {
  EXPECT_EQ(ContentSlots::SlotsInUse(), 604);
  EXPECT_EQ(ContentSlots::FirstSlot(0, 0), 0);
  EXPECT_EQ(ContentSlots::FirstSlot(12, 1), 424);
  // Level_9's blur is the 35th row of its play layer.
  EXPECT_EQ(ContentSlots::HingeEff, 458);
}

// A level link reads two slots by row number: each must be the row of the
// name and kind the link means.
TEST(ContentRowsTest, OpeningLinkNamesItsRows) {
  EXPECT_TRUE(Content::NamesEarlierRow(Content::Level8Layer1, OpeningRows::Pusher, Content::Level8Layer1.count));
  EXPECT_TRUE(Content::NamesEarlierRow(Content::Level8Layer1, OpeningRows::PusherText, Content::Level8Layer1.count));
}

// The table test that holds every joint to the rows it names, run on every
// layer of the game and on small layers that break it one way each.
namespace joints {

constexpr Content::Animation Sheet[] = {{"CHAIN", 1, 1, {Content::One}}};
constexpr Content::SpriteRow Link = Content::Of(Content::SpriteClass::ChainPlatform, "chainR1", Sheet, 73, 0, 0, 0);
constexpr Content::SpriteRow Anchor = Content::Of(Content::SpriteClass::ChainPlatform, "chainMain", Sheet, 74, 0, 0, 0);
constexpr Content::TextRow Caption{"chainMain", "", "GameLevelFont0", 0, 0, 0};
constexpr Content::LayerRow Rows[] = {Content::Row(Link), Content::Row(Anchor), Content::Row(Caption)};

constexpr Content::RowRef MainAt1 = Content::SpriteAt(1, "chainMain", Content::SpriteClass::ChainPlatform);

constexpr Content::JointRow Nail(Content::RowRef body, Content::RowRef second = Content::StaticBody) {
  return Content::JointRow{Content::JointKind::Nail, body, second, -109.0f, 155.0f, 0.0f, 1.0f};
}

struct Case {
  const char* label;
  Content::JointRow joint;
  bool holds;
};

const Case cases[] = {
    {"nail on the static body", Nail(MainAt1), true},
    {"nail on two rows", Nail(MainAt1, Content::SpriteAt(0, "chainR1", Content::SpriteClass::ChainPlatform)), true},
    {"wrong name at the place", Nail(Content::SpriteAt(0, "chainMain", Content::SpriteClass::ChainPlatform)), false},
    {"wrong class", Nail(Content::SpriteAt(1, "chainMain", Content::SpriteClass::Hinge)), false},
    {"a text row", Nail(Content::TextAt(2, "chainMain")), false},
    {"past the last row", Nail(Content::SpriteAt(3, "chainMain", Content::SpriteClass::ChainPlatform)), false},
    {"second body misnamed", Nail(MainAt1, Content::SpriteAt(0, "chainR2", Content::SpriteClass::ChainPlatform)),
     false},
    {"a nail with an angle limit",
     Content::JointRow{Content::JointKind::Nail, MainAt1, Content::StaticBody, 0.0f, 0.0f, 45.0f, 1.0f}, false},
    {"a hinge with one", Content::JointRow{Content::JointKind::Hinge, MainAt1, Content::StaticBody, 0.0f, 0.0f, 45.0f, 1.0f},
     true},
};

}  // namespace joints

TEST(ContentRowsTest, JointsNameEarlierRowsOfTheirNameAndClass) {
  for (const joints::Case& c : joints::cases) {
    const Content::JointRow one[] = {c.joint};
    EXPECT_EQ(Content::JointsNameTheirRows(Content::Table(joints::Rows, one)), c.holds) << c.label;
  }
  for (const BuiltLayer& built : BuiltLayers()) {
    EXPECT_TRUE(Content::JointsNameTheirRows(*built.table)) << built.label;
    EXPECT_EQ(built.table->hud, built.layer == 0) << built.label;
  }
}

}  // namespace
