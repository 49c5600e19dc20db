#include "MyGame_LevelTables.h"

// The objects of every level. An entry makes its layer's objects into the
// factory's layer of that number; the layer's walls and floors come from its
// static-collision file whether or not an entry makes objects. Until a
// level's content is written its entries make none.
namespace Content {

const LayerTable* const LevelLayers[LevelCount][LayerCount] = {
    /*  0 "Menu"        */ {nullptr, &Level0Layer1, nullptr},
    /*  1 "Level_1"     */ {&Level1Layer0, &Level1Layer1, nullptr},
    /*  2 "Level_2"     */ {&Level2Layer0, &Level2Layer1, nullptr},
    /*  3 "Level_3"     */ {&Level3Layer0, &Level3Layer1, nullptr},
    /*  4 "Level_4"     */ {&Level4Layer0, &Level4Layer1, nullptr},
    /*  5 "Intro"       */ {&Level5Layer0, &Level5Layer1, nullptr},
    /*  6 "Level_5"     */ {&Level6Layer0, &Level6Layer1, nullptr},
    /*  7 "LevelSelect" */ {nullptr, &Level7Layer1, nullptr},
    /*  8 "Opening"     */ {&Level8Layer0, &Level8Layer1, nullptr},
    /*  9 "Level_7"     */ {&Level9Layer0, &Level9Layer1, nullptr},
    /* 10 "Level_8"     */ {&Level10Layer0, &Level10Layer1, nullptr},
    /* 11 "End"         */ {&Level11Layer0, &Level11Layer1, nullptr},
    /* 12 "Level_9"     */ {&Level12Layer0, &Level12Layer1, nullptr},
    /* 13 "AltEnd"      */ {&Level13Layer0, &Level13Layer1, nullptr},
    /* 14 "Level_6"     */ {&Level14Layer0, &Level14Layer1, nullptr},
    /* 15 "EndCredits"  */ {&Level15Layer0, &Level15Layer1, nullptr},
    /* 16 "MainCredits" */ {nullptr, &Level16Layer1, nullptr},
    /* 17 "Level_10"    */ {&Level17Layer0, &Level17Layer1, nullptr},
};

}  // namespace Content
