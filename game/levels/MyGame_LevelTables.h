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

// Every layer's rows by level index (LevelNames) and layer number (the HUD
// layer, "layer1", "layer2"); null for a layer given no objects, whose walls
// and floors still come from its static-collision file. An entry's rows fill
// the slots from ContentSlots::FirstSlot of its level and layer on. The
// level table (MyGame_LevelTable.cpp) gives each level the same layers; this
// view of them is for the asset generator and the tests, which see no level
// class, and the level table checks at compile time that the two agree.
inline constexpr const LayerTable* LevelLayers[LevelCount][LayerCount] = {
    /*  0 "Menu"        */ {nullptr, &Menu::Layer1, nullptr},
    /*  1 "Level_1"     */ {&Level1::Layer0, &Level1::Layer1, nullptr},
    /*  2 "Level_2"     */ {&Level2::Layer0, &Level2::Layer1, nullptr},
    /*  3 "Level_3"     */ {&Level3::Layer0, &Level3::Layer1, nullptr},
    /*  4 "Level_4"     */ {&Level4::Layer0, &Level4::Layer1, nullptr},
    /*  5 "Intro"       */ {&Intro::Layer0, &Intro::Layer1, nullptr},
    /*  6 "Level_5"     */ {&Level5::Layer0, &Level5::Layer1, nullptr},
    /*  7 "LevelSelect" */ {nullptr, &LevelSelect::Layer1, nullptr},
    /*  8 "Opening"     */ {&Opening::Layer0, &Opening::Layer1, nullptr},
    /*  9 "Level_7"     */ {&Level7::Layer0, &Level7::Layer1, nullptr},
    /* 10 "Level_8"     */ {&Level8::Layer0, &Level8::Layer1, nullptr},
    /* 11 "End"         */ {&End::Layer0, &End::Layer1, nullptr},
    /* 12 "Level_9"     */ {&Level9::Layer0, &Level9::Layer1, nullptr},
    /* 13 "AltEnd"      */ {&AltEnd::Layer0, &AltEnd::Layer1, nullptr},
    /* 14 "Level_6"     */ {&Level6::Layer0, &Level6::Layer1, nullptr},
    /* 15 "EndCredits"  */ {&EndCredits::Layer0, &EndCredits::Layer1, nullptr},
    /* 16 "MainCredits" */ {nullptr, &MainCredits::Layer1, nullptr},
    /* 17 "Level_10"    */ {&Level10::Layer0, &Level10::Layer1, nullptr},
};

}  // namespace Content

// Rows of "Opening", "layer1" that the level's link function joins.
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
