#include "MyGame_LevelTables.h"
#include "MyGame_MyLevelFactory.h"

// The objects of every level, by level index (rows, in the level table's
// order) and layer number (columns: the HUD layer, "layer1", "layer2"). An
// entry makes its layer's objects into the factory's layer of that number;
// the layer's walls and floors come from its static-collision file whether
// or not an entry makes objects. Until a level's content is written its
// entries make none. An entry's rows fill the slots from
// ContentSlots::FirstSlot of its level and layer on.
const Content::LayerTable* const MyLevelFactory::levelContent[LevelCount][LayerCount] = {
    /*  0 "Menu"        */ {nullptr, &Content::Level0Layer1, nullptr},
    /*  1 "Level_1"     */ {&Content::Level1Layer0, &Content::Level1Layer1, nullptr},
    /*  2 "Level_2"     */ {nullptr, nullptr, nullptr},
    /*  3 "Level_3"     */ {nullptr, nullptr, nullptr},
    /*  4 "Level_4"     */ {nullptr, nullptr, nullptr},
    /*  5 "Intro"       */ {nullptr, nullptr, nullptr},
    /*  6 "Level_5"     */ {nullptr, nullptr, nullptr},
    /*  7 "LevelSelect" */ {nullptr, nullptr, nullptr},
    /*  8 "Opening"     */ {&Content::Level8Layer0, &Content::Level8Layer1, nullptr},
    /*  9 "Level_7"     */ {nullptr, nullptr, nullptr},
    /* 10 "Level_8"     */ {nullptr, nullptr, nullptr},
    /* 11 "End"         */ {nullptr, nullptr, nullptr},
    /* 12 "Level_9"     */ {nullptr, nullptr, nullptr},
    /* 13 "AltEnd"      */ {nullptr, nullptr, nullptr},
    /* 14 "Level_6"     */ {nullptr, nullptr, nullptr},
    /* 15 "EndCredits"  */ {nullptr, nullptr, nullptr},
    /* 16 "MainCredits" */ {nullptr, nullptr, nullptr},
    /* 17 "Level_10"    */ {nullptr, nullptr, nullptr},
};
