#include "MyGame_LevelTable.h"

#include "MyGame_AltEndClass.h"
#include "MyGame_CameraAltEndLvlClass.h"
#include "MyGame_CameraEndLvlClass.h"
#include "MyGame_ContentSlots.h"
#include "MyGame_EndClass.h"
#include "MyGame_EndCreditsClass.h"
#include "MyGame_IntroClass.h"
#include "MyGame_Level10Class.h"
#include "MyGame_Level1Class.h"
#include "MyGame_Level2Class.h"
#include "MyGame_Level3Class.h"
#include "MyGame_Level4Class.h"
#include "MyGame_Level5Class.h"
#include "MyGame_Level6Class.h"
#include "MyGame_Level7Class.h"
#include "MyGame_Level8Class.h"
#include "MyGame_Level9Class.h"
#include "MyGame_LevelNames.h"
#include "MyGame_LevelSelect.h"
#include "MyGame_LevelTables.h"
#include "MyGame_MainCredits.h"
#include "MyGame_Menu.h"
#include "MyGame_MyLevelFactory.h"
#include "MyGame_OpeningClass.h"
#include "Vantrel_Camera.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Sprite.h"

namespace LevelTable {
namespace {

template <typename LevelClass>
Vantrel::Level* Make() {
  return ENGINE_NEW LevelClass();
}

template <typename CameraClass>
Vantrel::Camera* MakeCamera(float fieldOfView) {
  return ENGINE_NEW CameraClass(fieldOfView);
}

// The opening's caption rides on its pusher: both through the slots of their
// rows, so the link is to the objects this build made.
void MountPusherText(MyLevelFactory&) {
  constexpr int first = ContentSlots::FirstSlot(LevelNames::IndexOf("Opening"), 1);
  Vantrel::GameObject* pusher = ContentSlots::Read(first + OpeningRows::Pusher.index);
  Vantrel::GameObject* caption = ContentSlots::Read(first + OpeningRows::PusherText.index);
  if (pusher && caption) pusher->Mount(caption);
}

// The ending's camera rides on its HUD frame.
void MountCameraOnFrame(MyLevelFactory& factory) {
  auto* frame = factory.hudLayer->FindObjectByName<Vantrel::Sprite>("frame");
  Vantrel::Camera* camera = factory.levelCameras[LevelNames::IndexOf("End")];
  if (frame && camera) frame->Mount(camera);
}

using namespace LevelRules;

// Where a box that fell out of its chamber counts as lost.
constexpr float LostBoxY = -450.0f;

// 152/255, 72/255, 1: the opening's violet.
constexpr Colour OpeningViolet{0.5960785f, 0.2823529f, 1.0f, 1.0f};

// The game's levels, the place to start reading them. A level's row leads to
// everything it is made of: its class (game/play, with its script's row),
// the objects of its layers (MyGame_<Level>_Layer<N>.cpp), its contact rules
// (MyGame_ContactRules.cpp) and the static-collision files of its walls and
// floors (resources/Layers Collisions/). The rows stand in index order: the
// number the game's current level, the saved games and the static-collision
// files count by (LevelNames), which is not the order of play.
constexpr LevelRow Rows[LevelNames::Count] = {
    /*  0 */ Level("Menu", &Make<Menu>)
        .Layers(nullptr, &Content::Menu::Layer1)
        .StaticCollision("level0")
        .Layer1Grid(Origin(-401, -307), Size(1474, 610))
        .Behaves(Plain().NoRestartKey().KeepsPlayerLocked().EscapeIgnored().ShowsCursor(Cursor::Always)),
    /*  1 */ Level("Level_1", &Make<Level1Class>)
        .Plays(PlayLevels::level1Row)
        .Layers(&Content::Level1::Layer0, &Content::Level1::Layer1)
        .Rules(ContactRules::Level1)
        .StaticCollision("level1")
        .Layer1Grid(Origin(-1100, -1509), Size(1900, 2109))
        .HudGrid(Origin(-400, -438), Size(800, 738))
        .Behaves(Plain().Photo(1)),
    /*  2 */ Level("Level_2", &Make<Level2Class>)
        .Plays(PlayLevels::level2Row)
        .Layers(&Content::Level2::Layer0, &Content::Level2::Layer1)
        .Rules(ContactRules::Level2)
        .StaticCollision("level2")
        .Layer1Grid(Origin(-1100, -790), Size(1672, 1200))
        .Behaves(Plain()
                     .Photo(2)
                     .PusherFloor(LiftTo(-178.0f).WhereX(Above(-40.0f)).WhereY(Below(-185.0f)))
                     .BoxFloor(LiftTo(-220.0f).WhereX(Above(-40.0f)).WhereY(Below(-226.0f)))
                     .CrushesPusher(PusherCrush::WhileSwitchUp)
                     .BoxFlattened(WithinXOfPillar(31.0f), HeldAtY(-217.0f))
                     .BoxReturnPoint(-130.0f, 255.0f)
                     .Pillars(PillarMotion::SparkingLift)),
    /*  3 */ Level("Level_3", &Make<Level3Class>)
        .Plays(PlayLevels::level3Row)
        .Layers(&Content::Level3::Layer0, &Content::Level3::Layer1)
        .Rules(ContactRules::Level3)
        .StaticCollision("level3")
        .Layer1Grid(Origin(-1132, -828), Size(1865, 1394))
        .HudGrid(Origin(-400, -318), Size(800, 618))
        .Behaves(Plain().Photo(3)),
    /*  4 */ Level("Level_4", &Make<Level4Class>)
        .Plays(PlayLevels::level4Row)
        .Layers(&Content::Level4::Layer0, &Content::Level4::Layer1)
        .Rules(ContactRules::Level4)
        .StaticCollision("level4")
        .Layer1Grid(Origin(-938, -806), Size(1612, 1293))
        .Behaves(Plain().Photo(4)),
    /*  5 */ Level("Intro", &Make<IntroClass>)
        .Layers(&Content::Intro::Layer0, &Content::Intro::Layer1)
        .Rules(ContactRules::Intro)
        .StaticCollision("level5")
        .Layer1Grid(Origin(-572, -421), Size(1938, 721))
        .Behaves(Plain().KeepsPlayerLocked().CountsJuggles().PracticePhoto()),
    /*  6 */ Level("Level_5", &Make<Level5Class>)
        .Plays(PlayLevels::level5Row)
        .Layers(&Content::Level5::Layer0, &Content::Level5::Layer1)
        .Rules(ContactRules::Level5)
        .StaticCollision("level6")
        .Layer1Grid(Origin(-1100, -790), Size(2132, 1200))
        .Behaves(Plain()
                     .Photo(5)
                     .CrushesPusher(PusherCrush::WhenStanding)
                     .BoxPutBackWhenCrushed()
                     .BoxReturnPoint(-245.0f, 308.0f)
                     .BoxLostBelow(LostBoxY)
                     .Pillars(PillarMotion::OpposedLifts)),
    /*  7 */ Level("LevelSelect", &Make<LevelSelect>)
        .Layers(nullptr, &Content::LevelSelect::Layer1)
        .StaticCollision("level7")
        .Layer1Grid(Origin(-604, -300), Size(1144, 600))
        .Behaves(Plain().NoRestartKey().EscapeLeavesFor("Menu")),
    /*  8 */ Level("Opening", &Make<OpeningClass>)
        .Layers(&Content::Opening::Layer0, &Content::Opening::Layer1)
        .StaticCollision("level8")
        .Layer1Grid(Origin(-1493, -767), Size(2033, 1086))
        .Clears(OpeningViolet)
        .Links(&MountPusherText)
        .Behaves(Plain().EscapeLeavesFor("Menu").SpaceAdvancesCutscene()),
    /*  9 */ Level("Level_7", &Make<Level7Class>)
        .Plays(PlayLevels::level7Row)
        .Layers(&Content::Level7::Layer0, &Content::Level7::Layer1)
        .Rules(ContactRules::Level7)
        .StaticCollision("level9")
        .Layer1Grid(Origin(-1100, -798), Size(1641, 1392))
        .Behaves(Plain().Photo(7).BoxReturnPoint(272.0f, 262.0f).BoxLostBelow(LostBoxY)),
    /* 10 */ Level("Level_8", &Make<Level8Class>)
        .Plays(PlayLevels::level8Row)
        .Layers(&Content::Level8::Layer0, &Content::Level8::Layer1)
        .Rules(ContactRules::Level8)
        .StaticCollision("level10")
        .Layer1Grid(Origin(-1100, -790), Size(1709, 1200))
        .Behaves(Plain()
                     .Photo(8)
                     .PusherFloor(LiftTo(-205.0f).WhereY(Below(-225.0f)))
                     .BoxFloor(LiftTo(-246.0f).WhereY(Below(-270.0f)))
                     .CrushesPusher(PusherCrush::InPillarTravel)
                     .BoxCrushedUnderPillar()
                     .BoxReturnPoint(393.0f, -171.0f)
                     .BoxThrownBackFrom(385.0f)
                     .Pillars(PillarMotion::SlidingWalls)
                     .PillarReturnDelay(10)),
    /* 11 */ Level("End", &Make<EndClass>)
        .Layers(&Content::End::Layer0, &Content::End::Layer1)
        .StaticCollision("level11")
        .Layer1Grid(Origin(-638, -300), Size(1276, 600))
        .Camera(&MakeCamera<CameraEndLvlClass>, AtX(-238.0f))
        .Links(&MountCameraOnFrame)
        .Behaves(Plain().NoRestartKey().EscapeLeavesFor("Menu").IsEnding(Ending::Ordinary)),
    /* 12 */ Level("Level_9", &Make<Level9Class>)
        .Plays(PlayLevels::level9Row)
        .Layers(&Content::Level9::Layer0, &Content::Level9::Layer1)
        .Rules(ContactRules::Level9)
        .StaticCollision("level12")
        .Layer1Grid(Origin(-720, -790), Size(1600, 1200))
        .Behaves(Plain()
                     .Photo(9)
                     .BoxPutBackWhenCrushed()
                     .BoxReturnPoint(90.0f, 270.0f)
                     .BoxLostBelow(LostBoxY)
                     .BoxBlastHeight(40.0f)
                     .BoxNotPushedUpPusher()
                     .Pillars(PillarMotion::SlidingBridge)),
    /* 13 */ Level("AltEnd", &Make<AltEndClass>)
        .Layers(&Content::AltEnd::Layer0, &Content::AltEnd::Layer1)
        .StaticCollision("level13")
        .Layer1Grid(Origin(-638, -450), Size(1352, 900))
        .Camera(&MakeCamera<CameraAltEndLvlClass>, AtX(238.0f))
        .Behaves(Plain().EscapeLeavesFor("EndCredits").IsEnding(Ending::ForEveryPhoto)),
    /* 14 */ Level("Level_6", &Make<Level6Class>)
        .Plays(PlayLevels::level6Row)
        .Layers(&Content::Level6::Layer0, &Content::Level6::Layer1)
        .Rules(ContactRules::Level6)
        .StaticCollision("level14")
        .Layer1Grid(Origin(-1100, -790), Size(1652, 1317))
        .Behaves(Plain().Photo(6).CrushesPusher(PusherCrush::WhenStanding).Pillars(PillarMotion::Piston)),
    /* 15 */ Level("EndCredits", &Make<EndCreditsClass>)
        .Layers(&Content::EndCredits::Layer0, &Content::EndCredits::Layer1)
        .Rules(ContactRules::EndCredits)
        .StaticCollision("level15")
        .Layer1Grid(Origin(-1100, -790), Size(1843, 1200))
        .Behaves(Plain()
                     .NoRestartKey()
                     .EscapeLeavesFor("Menu")
                     .CountsJuggles()
                     .BoxReturnPoint(-6.0f, 278.0f)
                     .BoxLostRightOf(408.0f)
                     .LostBoxClearsJuggles()),
    /* 16 */ Level("MainCredits", &Make<MainCredits>)
        .Layers(nullptr, &Content::MainCredits::Layer1)
        .StaticCollision("level16")
        .Layer1Grid(Origin(-600, -450), Size(1200, 900))
        .Behaves(Plain().EscapeIgnored().ShowsCursor(Cursor::Never)),
    /* 17 */ Level("Level_10", &Make<Level10Class>)
        .Plays(PlayLevels::level10Row)
        .Layers(&Content::Level10::Layer0, &Content::Level10::Layer1)
        .Rules(ContactRules::Level10)
        .StaticCollision("level17")
        .Layer1Grid(Origin(-1100, -790), Size(1777, 1200))
        .Behaves(Plain()
                     .Photo(10)
                     .PusherFloor(LiftTo(-72.0f).WhereX(Below(-120.0f)).WhereY(Between(-135.0f, -85.0f)))
                     .BoxFloor(LiftTo(-113.0f)
                                   .WhereX(Below(-143.0f))
                                   .WhereY(Below(-175.0f))
                                   .WherePusherX(Below(-157.0f)))
                     .PillarAddsItsVelocityTimes(5.0f)
                     .BoxReturnPoint(-40.0f, 327.0f)
                     .BoxLostBelow(LostBoxY)
                     .BoxLostRightOf(405.0f)
                     .LostBoxSound()
                     .BoxBlastHeight(40.0f)
                     .Pillars(PillarMotion::Drawbridge)
                     .PillarReturnDelay(10)),
};

// "level<index>", the name the game loads the files by.
constexpr bool NamesItsIndex(const char* stem, int index) {
  for (const char c : {'l', 'e', 'v', 'e', 'l'}) {
    if (*stem++ != c) return false;
  }
  int digits = 1;
  for (int rest = index / 10; rest > 0; rest /= 10) digits *= 10;
  for (; digits > 0; digits /= 10) {
    if (*stem++ != static_cast<char>('0' + index / digits % 10)) return false;
  }
  return *stem == '\0';
}

// Row k is level k of LevelNames, its layers are the ones the asset
// generator reads, and its files are the ones the game loads for index k;
// Escape leads to a level there is, and the play levels, and they alone,
// have a photo. (A play row is held by its class; a test holds the two
// together, and the photo's number with the play row's.)
constexpr bool RowsAgreeWithTheIndex() {
  for (int i = 0; i < LevelNames::Count; ++i) {
    const LevelRow& row = Rows[i];
    if (LevelNames::ByIndex[i] != row.name) return false;
    const Content::LayerTable* const* layers = Content::LevelLayers[i];
    if (layers[0] != row.hudRows || layers[1] != row.layer1Rows || layers[2]) return false;
    if (!row.staticCollision || !NamesItsIndex(row.staticCollision, i)) return false;
    const LevelRules::Rules& rules = row.behaviour;
    if (rules.escapeTo && LevelNames::Find(rules.escapeTo) < 0) return false;
    if ((rules.photo != 0) != (row.playRow != nullptr)) return false;
  }
  return true;
}
// Under its undefined-behaviour sanitizer gcc does not fold whether the
// address of an object defined in another file is null. The sanitizers come
// together here, and gcc marks that build by the address sanitizer's macro;
// every other build checks the table here.
#if defined(__clang__) || !defined(__SANITIZE_ADDRESS__)
static_assert(RowsAgreeWithTheIndex(), "the level table, LevelNames, the layer index and the resource files agree");
#endif

}  // namespace

Vantrel::Camera* PlainCamera(float fieldOfView) { return ENGINE_NEW Vantrel::Camera(fieldOfView); }

const LevelRow& Row(std::uint32_t index) { return Rows[index]; }

}  // namespace LevelTable
