#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MyGame_CollisionActorTable.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_LevelTables.h"

namespace {

struct BuiltLayer {
  const char* label;
  const Content::LayerTable* table;
  int level;
  int layer;
};

const BuiltLayer builtLayers[] = {
    {"Menu layer1", &Content::Level0Layer1, 0, 1},
    {"Level_1 HUD", &Content::Level1Layer0, 1, 0},
    {"Level_1 layer1", &Content::Level1Layer1, 1, 1},
    {"Opening HUD", &Content::Level8Layer0, 8, 0},
    {"Opening layer1", &Content::Level8Layer1, 8, 1},
};

bool UsesActor(const CollisionShapes::ActorTable& actor, const char* name, int level) {
  for (const CollisionShapes::User& user : actor.users) {
    if (std::strcmp(user.name, name) == 0 && (user.levels & (1u << level))) return true;
  }
  return false;
}

// Every sprite row names an actor that lists it as a user in its level, with
// the same animations frame for frame, and asks for the actor's tests.
TEST(ContentRowsTest, SpriteRowsAgreeWithTheirCollisionActors) {
  for (const BuiltLayer& built : builtLayers) {
    for (int i = 0; i < built.table->count; ++i) {
      const Content::SpriteRow* row = built.table->rows[i].sprite;
      if (!row) continue;
      SCOPED_TRACE(std::string(built.label) + " " + row->name);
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
  for (const BuiltLayer& built : builtLayers) {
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

// A level link reads two slots by row number: each must be the row of the
// name and kind the link means.
TEST(ContentRowsTest, OpeningLinkNamesItsRows) {
  const Content::LayerRow& pusher = Content::Level8Layer1.rows[OpeningRows::Pusher];
  const Content::LayerRow& caption = Content::Level8Layer1.rows[OpeningRows::PusherText];
  ASSERT_NE(pusher.sprite, nullptr);
  EXPECT_STREQ(pusher.sprite->name, "pusher");
  ASSERT_NE(caption.text, nullptr);
  EXPECT_STREQ(caption.text->name, "pusher_txt");
}

}  // namespace
