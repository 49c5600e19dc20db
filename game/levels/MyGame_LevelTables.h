#pragma once

#include "MyGame_ContentRows.h"

// The rows of each level's layers, one file per level index N and layer M
// (MyGame_MyLevelFactory_N_M.cpp). Only the rows: these files include nothing
// of the engine, so the asset generator can read the same tables.
namespace Content {

constexpr int LevelCount = 18;
constexpr int LayerCount = 3;

extern const LayerTable Level0Layer1;
extern const LayerTable Level1Layer0;
extern const LayerTable Level1Layer1;
extern const LayerTable Level2Layer0;
extern const LayerTable Level2Layer1;
extern const LayerTable Level3Layer0;
extern const LayerTable Level3Layer1;
extern const LayerTable Level4Layer0;
extern const LayerTable Level4Layer1;
extern const LayerTable Level5Layer0;
extern const LayerTable Level5Layer1;
extern const LayerTable Level6Layer0;
extern const LayerTable Level6Layer1;
extern const LayerTable Level7Layer1;
extern const LayerTable Level8Layer0;
extern const LayerTable Level8Layer1;
extern const LayerTable Level9Layer0;
extern const LayerTable Level9Layer1;
extern const LayerTable Level10Layer0;
extern const LayerTable Level10Layer1;
extern const LayerTable Level11Layer0;
extern const LayerTable Level11Layer1;
extern const LayerTable Level12Layer0;
extern const LayerTable Level12Layer1;
extern const LayerTable Level13Layer0;
extern const LayerTable Level13Layer1;
extern const LayerTable Level14Layer0;
extern const LayerTable Level14Layer1;
extern const LayerTable Level15Layer0;
extern const LayerTable Level15Layer1;
extern const LayerTable Level16Layer1;
extern const LayerTable Level17Layer0;
extern const LayerTable Level17Layer1;

// Every layer's rows by level index (the level table's order) and layer
// number (the HUD layer, "layer1", "layer2"); null for a layer given no
// objects. An entry's rows fill the slots from ContentSlots::FirstSlot of
// its level and layer on.
extern const LayerTable* const LevelLayers[LevelCount][LayerCount];

}  // namespace Content

// Rows of "Opening", "layer1" that the level's link step joins.
namespace OpeningRows {
constexpr Content::RowRef PusherText = Content::TextAt(1, "pusher_txt");
constexpr Content::RowRef Pusher = Content::SpriteAt(8, "pusher", Content::SpriteClass::Sprite);
}  // namespace OpeningRows

// Rows of "Level_4", "layer1" that its nails name.
namespace Level4Rows {
constexpr Content::RowRef ChainR1 = Content::SpriteAt(20, "chainR1", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef ChainR2 = Content::SpriteAt(21, "chainR2", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef ChainR3 = Content::SpriteAt(22, "chainR3", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef ChainR4 = Content::SpriteAt(23, "chainR4", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef ChainR6 = Content::SpriteAt(26, "chainR6", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef ChainMain = Content::SpriteAt(27, "chainMain", Content::SpriteClass::ChainPlatform);
constexpr Content::RowRef ChainPlat = Content::SpriteAt(32, "chainPlat", Content::SpriteClass::ChainPlatform);
}  // namespace Level4Rows

// Rows of "Level_9", "layer1" that its hinges pin.
namespace Level9Rows {
constexpr Content::RowRef HingeTemp = Content::SpriteAt(6, "hingeTemp", Content::SpriteClass::Sprite);
constexpr Content::RowRef Hinge = Content::SpriteAt(7, "hinge", Content::SpriteClass::Hinge);
}  // namespace Level9Rows
