#pragma once

#include "MyGame_ContentRows.h"
#include "MyGame_LevelNames.h"

// The rows of each level's layers, one file per level and layer, both named
// by the level (MyGame_Level6_Layer1.cpp holds Level6::Layer1, the rows of
// "Level_6", "layer1"). Only the rows: these files include nothing
// of the engine, so the asset generator can read the same tables.
namespace Content {

constexpr int LevelCount = LevelNames::Count;
constexpr int LayerCount = 3;

namespace Menu { extern const LayerTable Layer1; }                                          // "Menu"
namespace Level1 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_1"
namespace Level2 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_2"
namespace Level3 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_3"
namespace Level4 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_4"
namespace Intro { extern const LayerTable Layer0; extern const LayerTable Layer1; }         // "Intro"
namespace Level5 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_5"
namespace LevelSelect { extern const LayerTable Layer1; }                                   // "LevelSelect"
namespace Opening { extern const LayerTable Layer0; extern const LayerTable Layer1; }       // "Opening"
namespace Level7 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_7"
namespace Level8 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_8"
namespace End { extern const LayerTable Layer0; extern const LayerTable Layer1; }           // "End"
namespace Level9 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_9"
namespace AltEnd { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "AltEnd"
namespace Level6 { extern const LayerTable Layer0; extern const LayerTable Layer1; }        // "Level_6"
namespace EndCredits { extern const LayerTable Layer0; extern const LayerTable Layer1; }    // "EndCredits"
namespace MainCredits { extern const LayerTable Layer1; }                                   // "MainCredits"
namespace Level10 { extern const LayerTable Layer0; extern const LayerTable Layer1; }       // "Level_10"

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
