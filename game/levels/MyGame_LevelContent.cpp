#include "MyGame_LevelTables.h"

// The objects of every level. An entry makes its layer's objects into the
// factory's layer of that number; the layer's walls and floors come from its
// static-collision file whether or not an entry makes objects. Until a
// level's content is written its entries make none.
namespace Content {

const LayerTable* const LevelLayers[LevelCount][LayerCount] = {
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
