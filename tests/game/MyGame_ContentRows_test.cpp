/*
 * Holds the game's built-in content rows against the tables that have to agree with them:
 * collision actors, object slots, recorded checksums and the rows that links and joints name by
 * number. The tests that sweep the whole game get their layers from one walk over
 * Content::LevelLayers, which skips empty entries and labels each layer for failure messages. One
 * test instead starts from a hand-kept list of figures, rebuilds each layer's names and hash and
 * compares them. Another also runs the joint check on a tiny table made here, where the expected
 * answer is known case by case. No game is started; everything is read straight from the tables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MyGame_CollisionActorTable.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelTables.h"

namespace {

// One non-empty entry of Content::LevelLayers together with the indices it was found at. The
// indices stay with the table because the slot counts, the level masks and the list of repeated
// names are all looked up by them. The table is only pointed to, not owned.
struct BuiltLayer {
  std::string label;
  const Content::LayerTable* table;
  int level;
  int layer;
};

// Every layer the content table gives rows.
std::vector<BuiltLayer> BuiltLayers() {
  // Filled level by level and, within a level, layer by layer, so failures come out in index
  // order. A null entry means the layer has no rows and is left out, which makes the result's size
  // the number of layers with rows.
  std::vector<BuiltLayer> built;
  for (int level = 0; level < Content::LevelCount; ++level) {
    for (int layer = 0; layer < Content::LayerCount; ++layer) {
      if (const Content::LayerTable* table = Content::LevelLayers[level][layer]) {
        built.push_back(
            {std::string(LevelNames::ByIndex[level]) + " layer " + std::to_string(layer), table, level, layer});
      }
    }
  }
  return built;
}

// The actor's entry for the row's name in its level; null where it lists none.
const CollisionShapes::User* UserOf(const CollisionShapes::ActorTable& actor, const char* name, int level) {
  for (const CollisionShapes::User& user : actor.users) {
    // The levels field is a bit mask with one bit per level index: level 3 is tested with 1u << 3,
    // which is 8. Name and bit must both match in the same entry, so an actor that lists the name
    // for other levels only is passed over and the search goes on. The index has to stay below the
    // width of unsigned for the shift to be defined.
    if (std::strcmp(user.name, name) == 0 && (user.levels & (1u << level))) return &user;
  }
  return nullptr;
}

// Every sprite row names an actor that lists it as a user in its level, with
// the same animations frame for frame, and asks for the actor's tests.
TEST(ContentRowsTest, SpriteRowsAgreeWithTheirCollisionActors) {
  // The checks run from what later lines depend on to what they merely compare. An ASSERT that
  // fails leaves the test body at once, so the remaining rows and layers are not examined in that
  // run, while a failed EXPECT lets the loop go on and report more.
  for (const BuiltLayer& built : BuiltLayers()) {
    for (int i = 0; i < built.table->count; ++i) {
      const Content::SpriteRow* row = built.table->rows[i].sprite;
      // Text, sound and particle rows carry no sprite, and so no actor to compare.
      if (!row) continue;
      SCOPED_TRACE(built.label + " " + row->name);
      // Both bounds are fatal because the number is handed to GetActorTable next.
      ASSERT_GE(row->actor, 0);
      ASSERT_LT(row->actor, CollisionShapes::ActorCount);
      const CollisionShapes::ActorTable& actor = CollisionShapes::GetActorTable(row->actor);
      const CollisionShapes::User* user = UserOf(actor, row->name, built.level);
      // Not fatal: a missing user is reported, and the mode check below then falls back to the
      // actor's own mode.
      EXPECT_NE(user, nullptr);
      // Fatal, because the loop below walks the actor's animations and steps through the row's
      // array beside them with a++. Equal counts keep that index inside the array.
      ASSERT_EQ(static_cast<int>(actor.animations.size()), row->animationCount);
      int a = 0;
      for (const CollisionShapes::Animation& animation : actor.animations) {
        const Content::Animation& sheet = row->animations[a++];
        // An actor's animation may have no name; then only its frame count is compared.
        if (animation.name) {
          EXPECT_STREQ(animation.name, sheet.name);
        }
        EXPECT_EQ(animation.frames, sheet.FrameCount()) << sheet.name;
        // A sheet may leave cells unused but cannot have more frames than cells: 2 columns by 5
        // rows allow nine frames or ten, and eleven would fail.
        EXPECT_LE(sheet.FrameCount(), sheet.columns * sheet.rows) << sheet.name;
      }
      // A user may test by its own mode where the actor's differs.
      const CollisionShapes::CollisionMode mode =
          user && user->mode != CollisionShapes::CollisionMode::AsActor ? user->mode : actor.mode;
      // Geometry and Rectangle each fix what the row's flag must be. Any other mode puts no demand
      // on the flag.
      if (mode == CollisionShapes::CollisionMode::Geometry) {
        EXPECT_TRUE(row->geometry);
      } else if (mode == CollisionShapes::CollisionMode::Rectangle) {
        EXPECT_FALSE(row->geometry);
      }
    }
  }
}

// The names a layer gives more than one row on purpose: a look-up finds the
// first of them only.
struct Repeated {
  // The rows field is the total number of rows with that name, not the number of extra ones: the
  // play layer of "Intro" has four rows called "corner", so its entry says 4.
  const char* level;
  const char* name;
  int rows;
};
const Repeated repeatedNames[] = {
    {"Level_2", "doorLightFlicker", 2},
    {"Intro", "corner", 4},
    {"Level_8", "corner", 3},
    {"Level_9", "corner", 4},
    {"Level_6", "corner", 2},
    {"Level_10", "corner", 2},
    {"EndCredits", "corner", 2},
};

int RepeatsOf(int level, int layer, const char* name) {
  for (const Repeated& repeated : repeatedNames) {
    // The list speaks of layer 1 only. In other layers, and for names not listed, the answer is 1,
    // so a name has to be unique unless an entry says otherwise.
    if (layer == 1 && LevelNames::ByIndex[level] == repeated.level && std::strcmp(repeated.name, name) == 0) {
      return repeated.rows;
    }
  }
  return 1;
}

// Each layer's rows fit the slots set aside for it, and no two names of a
// layer repeat but those listed, so a slot and a name look-up find the same
// object.
TEST(ContentRowsTest, LayersFillTheirSlotRanges) {
  for (const BuiltLayer& built : BuiltLayers()) {
    SCOPED_TRACE(built.label);
    // Slots are handed out in one continuous run, so a row count that differs from the reserved
    // one would shift every slot after this layer.
    EXPECT_EQ(built.table->count, ContentSlots::RowCounts[built.level][built.layer]);
    for (int i = 0; i < built.table->count; ++i) {
      const char* name = built.table->rows[i].Name();
      ASSERT_NE(name, nullptr);
      int rows = 0;
      // The inner loop meets row i itself as well, so a unique name counts 1 and not 0. For a
      // repeated name each of its rows arrives at the same total, and a wrong total is therefore
      // reported once per such row.
      for (int j = 0; j < built.table->count; ++j) rows += std::strcmp(name, built.table->rows[j].Name()) == 0;
      EXPECT_EQ(rows, RepeatsOf(built.level, built.layer, name)) << name;
    }
  }
  // Slots run level by level and layer by layer. Ahead of the play layer of "Level_1" come the 12
  // rows of "Menu" and the 14 rows of the level's own layer 0, so its first slot is 26.
  EXPECT_EQ(ContentSlots::FirstSlot(LevelNames::IndexOf("Level_1"), 1), 12 + 14);
  EXPECT_LE(ContentSlots::SlotsInUse(), ContentSlots::SlotCount);
}

// FNV-1a over what a row states (names and strings with their terminator,
// integers and floats as their four bytes), row after row: one figure per
// layer, so that any change to a row shows here and is made knowingly. A
// particle system's row counts by its name; its numbers are held by the
// built-layer tests.
class RowHash {
 public:
  // The hash carries on from wherever it stands, so one object serves one layer; a second call
  // would mix the first layer's rows into the second's figure.
  std::uint32_t Layer(const Content::LayerTable& table) {
    for (int i = 0; i < table.count; ++i) Row(table.rows[i]);
    return hash;
  }

 private:
  // Each byte is mixed in before the multiplication, which is what makes this FNV-1a and not
  // FNV-1. The unsigned product wraps modulo 2 to the 32nd, as the algorithm expects.
  void Bytes(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
      hash ^= bytes[i];
      hash *= 0x01000193u;
    }
  }
  // The terminator marks where a string ends: without it "ab" followed by "c" would hash like "a"
  // followed by "bc". The pointer must not be null, since strlen reads it.
  void Text(const char* text) { Bytes(text, std::strlen(text) + 1); }
  // Takes the bytes as they lie in memory, so the recorded figures hold for machines of the same
  // byte order.
  void Int(std::int32_t value) { Bytes(&value, sizeof value); }
  // Hashes the bit pattern and not the numeric value: 0.0f and -0.0f compare equal but give
  // different figures.
  void Float(float value) { Bytes(&value, sizeof value); }
  // Writes a definite 0 or 1, so the result does not hang on how bool is stored.
  void Flag(bool value) {
    const unsigned char byte = value ? 1 : 0;
    Bytes(&byte, 1);
  }
  // The order of these calls is part of the checksum. Moving one, or adding a field
  // unconditionally, changes the figure of every layer with a row of that kind. A field that most
  // rows leave at its default can be added under a condition, as the rotation at the end of the
  // sprite branch is, and then only rows that set it change. A row that is neither sprite, text
  // nor sound adds its name alone.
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
        // Each frame's duration is hashed singly, so how frames are grouped does not matter: one
        // run of three frames hashes like a run of two and a run of one with the same seconds.
        for (const Content::FrameRun& run : animation.runs)
          for (int f = 0; f < run.count; ++f) Float(run.seconds);
      }
      // A turn counts only where a row gives one.
      if (sprite->rotation != 0.0f) Float(sprite->rotation);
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
      // Records only whether the class is SoundFX; a change between two other classes would leave
      // the figure as it is.
      Flag(sound->soundClass == Content::SoundClass::SoundFX);
    }
  }

  // The usual 32-bit FNV starting value; the multiplier in Bytes is the matching FNV prime.
  std::uint32_t hash = 0x811c9dc5u;
};

// What is recorded for one layer. The names are joined by commas without spaces, in row order, so
// swapping two rows shows even though the count stays. Long lists are split into adjacent
// literals, which the language joins, so every piece but the last has to end with its comma.
struct Figures {
  const char* level;
  int layer;
  int count;
  std::uint32_t checksum;
  const char* names;
};

// Every layer built from rows, as the game builds it: its row count, its
// rows' names in order and the checksum of what they state. A deliberate
// change to a row changes its layer's line here; the failure prints the new
// line whole, to paste in its place.
const Figures layerFigures[] = {
    {"Menu", 1, 12, 0xcd1ac72fu,
     "printer_1,background,start,creditsMain,levelSelect,exit,fadeBlack,quitprompt,yesBN,noBN,"
     "mouseCursor,loadScreen"},
    {"Level_1", 1, 30, 0x18679a5cu,
     "orbNum_txt,photos_txt,printer_1,sky,background,doodads1,trackLine,arm,head,pusher,photo,"
     "tutOrb1,tutOrb2,collplats,exit,doodads2,doodads3,fan,plats,doorLight,goldborder,"
     "mouseTarget,vovoOrb,blackborder,level1Text,pusherEff,acSteam,pipeSteam,shellPS,"
     "forceField"},
    {"Opening", 0, 8, 0x5a5da9e5u,
     "spaceToSkip,prisonFX,ambient,speakerFX,shootFX,shellDetFX,pusherRunFX,gaspFX"},
    {"Opening", 1, 22, 0xb39de6e0u,
     "speaker_txt,pusher_txt,skip,background,border,blackback,filler,shell,pusher,team_logo,"
     "teamStencil,fadeBlack,logoBG,vantrelLogo,marrowickLogo,marrowickBlur,vantrelBlur,"
     "loadScreen,particleSystem0,pusherEff,logoFX,forceField"},
    {"Level_1", 0, 14, 0xee7aecc7u,
     "gameLevel_txt,lightFlickerSound,fadeBlack,escToPause,doorLightFlicker,blackBorderHUD,"
     "levelTextSquare,menu,restart,levelSelect,returnToMain,creditsToggle,mouseCursor,"
     "loadScreen"},
    {"Level_2", 0, 11, 0x8af9e04bu,
     "levelTextSound,fadeBlack,escToPause,levelTextSquare,menu,restart,levelSelect,"
     "returnToMain,creditsToggle,mouseCursor,loadScreen"},
    {"Level_3", 0, 12, 0xeeeac5c3u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,restart,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {"Level_4", 0, 13, 0xcadb7611u,
     "gameLevel_txt,fadeBlack,escToPause,blackBorderHUD,level1Text,levelTextSquare,menu,"
     "restart,returnToMain,levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {"Intro", 0, 12, 0x93c12d0fu,
     "enterToSkip,escToPause,fadeBlack,levelTextSquare,menu,restart,returnToMain,levelSelect,"
     "creditsToggle,mouseCursor,level1Text,loadScreen"},
    {"Level_5", 0, 12, 0x52218e89u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,restart,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {"Level_7", 0, 12, 0x27291090u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,restart,returnToMain,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {"Level_8", 0, 12, 0xca44ad8du,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,restart,returnToMain,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {"Level_2", 1, 39, 0xe863a77fu,
     "printer_1,gameLevel_txt,orbNum_txt,photos_txt,sky,background,pillar,photo,level2platforms,switch,"
     "level2deco1,fan,wallArrow,exit,box1,trackLine,corner,arm,tutOrb1,level2boxgenerator,head,pusher,"
     "level2railings,level2deco2,doorLightFlicker,doorLightFlicker,blackBorderHUD,blackBorder,level1Text,"
     "mouseTarget,vovoOrb,crushedEdge,pusherEff,pillarSmoke2,pillarSmoke1,sparks,acSteam,pipeSteam,boxEff"},
    {"Level_3", 1, 28, 0x1f1ad49au,
     "printer_1,orbNum_txt,photos_txt,sky,extratrash,background,exit,fan,photo,decorations1,decorations2,"
     "decorations3,electric1,platforms,doorLightFlicker,trackLine,head,arm,pusher,tutOrb2,decorations4,"
     "tutOrb3,tutOrb1,vovoOrb,mouseTarget,border,electricEdge,pusherEff"},
    {"Level_4", 1, 40, 0xa66a29f4u,
     "printer_1,photos_txt,orbNum_txt,sky,background,doorLightFlicker,decorations3,exit,borders,"
     "decorations2,decorations1,photo,trackLine,arm,head,platforms,pusher,decorations4,fan,chainL5,"
     "chainR1,chainR2,chainR3,chainR4,chainL6,chainR5,chainR6,chainMain,chainL1,chainL2,chainL3,chainL4,"
     "chainPlat,mouseTarget,vovoOrb,crushedEdge,pusherEff,chainPlatEff,pipeSteam,chasm"},
    {"Intro", 1, 24, 0x52e8557fu,
     "gameLevel_txt,juggleText,juggles,photos_txt,background,moveBG,shootBG,box1,trackLine,arm,head,"
     "pusher,corner,photo,platform,platformRailing,corner,corner,mouseTarget,corner,vovoOrb,border,"
     "pusherEff,boxEff"},
    {"Level_5", 1, 30, 0xe4c02d78u,
     "printer_1,orbNum_txt,photos_txt,sky,background,photo,wallArrow,doorLightFlicker,pillar,pillar2,"
     "switch,corner,box1,platforms,exit,fan,trackLine,arm,head,pusher,railings,level5deco,vovoOrb,"
     "mouseTarget,blackborder,crushedEdge,pusherEff,pipeSteam,boxEff,chasm"},
    {"LevelSelect", 1, 20, 0xdcae0361u,
     "background,level1,level2,level3,level4,level5,level6,btnRG,btnBack,level7,level8,level9,tutorial,"
     "level10,tick,photo,numbers,mouseCursor,fadeBlack,loadScreen"},
    {"Level_7", 1, 27, 0xd782e2a4u,
     "printer_1,orbNum_txt,photos_txt,sky,background,decorations1,weightPlat1,weightPlat2,exit,"
     "doorLightFlicker,trackLine,corner,arm,box1,platforms,head,pusher,decorations2,photo,mouseTarget,"
     "blackborders,vovoOrb,crushedEdge,pusherEff,boxEff,pipeSteam,chasm"},
    {"Level_8", 1, 30, 0x09780a79u,
     "printer_1,photos_txt,orbNum_txt,sky,background,photo,wallArrow,doorLightFlicker,pillar2,pillar3,"
     "pillar,switch,box1,corner,platforms,corner,exit,aircon_plat,corner,trackLine,arm,head,pusher,deco,"
     "mouseTarget,blackborder,vovoOrb,crushedEdge,pusherEff,boxEff"},
    {"End", 0, 3, 0x2d76404cu, "gameLevel_txt,fadeBlack,frame"},
    {"End", 1, 1, 0x1e624571u, "ending"},
    {"Level_9", 0, 12, 0xfa3713b2u,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,"
     "levelSelect,restart,creditsToggle,mouseCursor,loadScreen"},
    {"Level_6", 0, 12, 0x2ada1a1au,
     "gameLevel_txt,fadeBlack,escToPause,level1Text,levelTextSquare,menu,returnToMain,restart,"
     "levelSelect,creditsToggle,mouseCursor,loadScreen"},
    {"Level_9", 1, 39, 0x836bd9cau,
     "printer_1,photos_txt,orbNum_txt,sky,background,deco1,hingeTemp,hinge,photo,wallArrow,switch,corner,corner,"
     "corner,pillar,exit,corner,doorLightFlicker,trackLine,electric1,arm,head,pusher,light,box1,platforms,fan,"
     "deco2,blackborder,vovoOrb,mouseTarget,crushedEdge,electricEdge,pipeSteam2,hingeEff,pusherEff,boxEff,"
     "pipeSteam,chasm"},
    {"Level_6", 1, 38, 0x999e7f68u,
     "printer_1,orbNum_txt,photos_txt,sky,background,boxgen,wallArrow,doodads1,exit,electric1,switch,"
     "doorLightFlicker,electric3,electric2,doodads2,trackLine,pillar,corner,photo,doodadplatform,arm,corner,"
     "platforms,box1,head,doodads4,pusher,blackborders,vovoOrb,mouseTarget,crushedEdge,electricEdge,pusherEff,"
     "boxEff,pillarSmoke1,pillarSmoke2,sparks,chasm"},
    {"Level_10", 0, 10, 0xf4895cf3u,
     "levelTextSound,fadeBlack,escToPause,menu,restart,levelSelect,returnToMain,creditsToggle,mouseCursor,"
     "loadScreen"},
    {"Level_10", 1, 36, 0xbc830a76u,
     "printer_1,orbNum_txt,photos_txt,gameLevel_txt,levelTextSquare,sky,background,photo,switch,level10deco1,"
     "wallArrow,exit,"
     "doorLightFlicker,pillar,corner,corner,level10deco4,box1,mouseTarget,lights,level10platforms,fan,trackLine,"
     "arm,head,pusher,level10deco3,level2deco2,vovoOrb,level1Text,blackBorder,crushedEdge,pusherEff,pipeSteam,"
     "boxEff,chasm"},
    {"AltEnd", 0, 4, 0xa9242accu, "gameLevel_txt,fadeBlack,frame,loadScreen"},
    {"AltEnd", 1, 2, 0x805a67eau, "blackbg,background"},
    {"EndCredits", 0, 10, 0x6076bbcfu,
     "fadeBlack,levelTextSquare,menu,restart,returnToMain,levelSelect,creditsToggle,mouseCursor,level1Text,"
     "loadScreen"},
    {"EndCredits", 1, 20, 0xddd3dab5u,
     "juggleText,juggles,gameLevel_txt,photos_txt,sky,background,exit,trackLine,box1,arm,head,pusher,corner,"
     "corner,platform,border,mouseTarget,vovoOrb,pusherEff,boxEff"},
    {"MainCredits", 1, 9, 0x3e5486a8u, "credits_txt,printer_1,blackbg,bg2,bg1,creditsForeground,fadeBlack,mouseCursor,loadScreen"},
};

// Goes from the recorded lines to the tables, so the order of the lines is free. The closing
// comparison covers the other direction, a layer with rows but no line. It compares sizes only, so
// each layer should have exactly one line.
TEST(ContentRowsTest, LayersMatchTheirRecordedFigures) {
  for (const Figures& figures : layerFigures) {
    const Content::LayerTable* table = Content::LevelLayers[LevelNames::IndexOf(figures.level)][figures.layer];
    ASSERT_NE(table, nullptr) << figures.level << " layer " << figures.layer;
    std::string names;
    // The separator goes before every name but the first, giving the same form as the recorded
    // lists.
    for (int i = 0; i < table->count; ++i) names += std::string(i ? "," : "") + table->rows[i].Name();
    // A fresh RowHash for each layer, since the hash keeps its state between calls.
    const std::uint32_t checksum = RowHash().Layer(*table);
    // Count, names and checksum must all match. A difference in any of them is reported without
    // ending the test, so one run prints the new line for every layer that changed.
    if (table->count == figures.count && names == figures.names && checksum == figures.checksum) continue;
    // Holds "0x", eight digits, "u" and the terminator, 12 characters in all.
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08xu", static_cast<unsigned>(checksum));
    ADD_FAILURE() << figures.level << " layer " << figures.layer
                  << ": its rows changed; if that is meant, its line is now\n    {\"" << figures.level << "\", "
                  << figures.layer << ", " << table->count << ", " << hex << ",\n     \"" << names << "\"},";
  }
  // Every layer with rows has its figures.
  EXPECT_EQ(BuiltLayers().size(), std::size(layerFigures));
}

// Pins a few slot numbers outright. The counts in layerFigures add up to the same 604, so a row
// added or removed anywhere changes the total here too. With 424 as the first slot of the play
// layer of "Level_9", its 35th row lies 34 further on, at 458.
TEST(ContentRowsTest, EverySlotBelongsToOneRowOfALayer) {
  EXPECT_EQ(ContentSlots::SlotsInUse(), 604);
  EXPECT_EQ(ContentSlots::FirstSlot(LevelNames::IndexOf("Menu"), 0), 0);
  EXPECT_EQ(ContentSlots::FirstSlot(LevelNames::IndexOf("Level_9"), 1), 424);
  // Level_9's blur is the 35th row of its play layer.
  EXPECT_EQ(ContentSlots::HingeEff, 458);
}

// A level link reads two slots by row number: each must be the row of the
// name and kind the link means.
TEST(ContentRowsTest, LevelLinksNameTheirRows) {
  // Counted from 0 in the recorded names, "pusher_txt" stands at 1 and "pusher" at 8 in the
  // Opening, and "chainPlat" at 32 in "Level_4". A row inserted ahead of one of them moves it, and
  // the reference has to follow.
  EXPECT_TRUE(Content::NamesEarlierRow(Content::Opening::Layer1, OpeningRows::Pusher, Content::Opening::Layer1.count));
  EXPECT_TRUE(Content::NamesEarlierRow(Content::Opening::Layer1, OpeningRows::PusherText, Content::Opening::Layer1.count));
  EXPECT_TRUE(Content::NamesEarlierRow(Content::Level4::Layer1, Level4Rows::ChainPlat, Content::Level4::Layer1.count));
}

// The table test that holds every joint to the rows it names, run on every
// layer of the game and on small layers that break it one way each.
namespace joints {

constexpr Content::Animation Sheet[] = {{"CHAIN", 1, 1, {Content::One}}};
constexpr Content::SpriteRow Link = Content::Of(Content::SpriteClass::ChainPlatform, "chainR1", Sheet, 73, 0, 0, 0);
constexpr Content::SpriteRow Anchor = Content::Of(Content::SpriteClass::ChainPlatform, "chainMain", Sheet, 74, 0, 0, 0);
// Bears the same name as Anchor, so a reference to it by that name can be turned down only for its
// kind.
constexpr Content::TextRow Caption{"chainMain", "", "GameLevelFont0", 0, 0, 0};
// The order fixes the places that the cases use: 0 is "chainR1", 1 is the sprite "chainMain", 2 is
// the text "chainMain", and 3 is already past the end.
constexpr Content::LayerRow Rows[] = {Content::Row(Link), Content::Row(Anchor), Content::Row(Caption)};

// The reference that is right in place, name and class; the cases depart from it in one respect at
// a time.
constexpr Content::RowRef MainAt1 = Content::SpriteAt(1, "chainMain", Content::SpriteClass::ChainPlatform);

// Keeps the numbers of the joint constant, so cases built with it differ only in the rows they
// name. The 0.0f is the angle limit, which a nail must leave at zero.
constexpr Content::JointRow Nail(Content::RowRef body, Content::RowRef second = Content::StaticBody) {
  return Content::JointRow{Content::JointKind::Nail, body, second, -109.0f, 155.0f, 0.0f, 1.0f};
}

// The holds field is the answer expected from the check, not a property of the joint itself.
struct Case {
  const char* label;
  Content::JointRow joint;
  bool holds;
};

// The accepted cases show that a refusal comes from the one thing changed. The last two share
// every number, including the limit of 45, and differ only in kind: the hinge may have the limit,
// the nail may not.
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
    // A table of the three small rows with this single joint, so the answer can depend on nothing
    // but the case at hand.
    const Content::JointRow one[] = {c.joint};
    EXPECT_EQ(Content::JointsNameTheirRows(Content::Table(joints::Rows, one)), c.holds) << c.label;
  }
  // The same check on the real layers, each of which must pass. The hud flag is tied to the index:
  // set on layer 0 and clear on the others.
  for (const BuiltLayer& built : BuiltLayers()) {
    EXPECT_TRUE(Content::JointsNameTheirRows(*built.table)) << built.label;
    EXPECT_EQ(built.table->hud, built.layer == 0) << built.label;
  }
}

}  // namespace
