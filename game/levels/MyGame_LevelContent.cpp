#include "MyGame_LevelTables.h"

// The objects of every level. An entry makes its layer's objects into the
// factory's layer of that number; the layer's walls and floors come from its
// static-collision file whether or not an entry makes objects. Until a
// level's content is written its entries make none.
namespace Content {

const LayerTable* const LevelLayers[LevelCount][LayerCount] = {
    /*  0 "Menu"        */ {nullptr, &Level0Layer1, nullptr},
    /*  1 "Level_1"     */ {&Level1Layer0, &Level1Layer1, nullptr},
    /*  2 "Level_2"     */ {&Level2Layer0, nullptr, nullptr},
    /*  3 "Level_3"     */ {&Level3Layer0, nullptr, nullptr},
    /*  4 "Level_4"     */ {&Level4Layer0, nullptr, nullptr},
    /*  5 "Intro"       */ {&Level5Layer0, nullptr, nullptr},
    /*  6 "Level_5"     */ {&Level6Layer0, nullptr, nullptr},
    /*  7 "LevelSelect" */ {nullptr, nullptr, nullptr},
    /*  8 "Opening"     */ {&Level8Layer0, &Level8Layer1, nullptr},
    /*  9 "Level_7"     */ {&Level9Layer0, nullptr, nullptr},
    /* 10 "Level_8"     */ {&Level10Layer0, nullptr, nullptr},
    /* 11 "End"         */ {nullptr, nullptr, nullptr},
    /* 12 "Level_9"     */ {&Level12Layer0, nullptr, nullptr},
    /* 13 "AltEnd"      */ {nullptr, nullptr, nullptr},
    /* 14 "Level_6"     */ {&Level14Layer0, nullptr, nullptr},
    /* 15 "EndCredits"  */ {nullptr, nullptr, nullptr},
    /* 16 "MainCredits" */ {nullptr, nullptr, nullptr},
    /* 17 "Level_10"    */ {nullptr, nullptr, nullptr},
};

}  // namespace Content
