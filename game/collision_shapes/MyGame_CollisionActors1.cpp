/*
 * Describes, as constant data, the loading screen, the pause hint, a door light, black borders and
 * the buttons of the in-level menu. Every row is in Rectangle mode and has no segments or circles.
 * One actor can serve several sprite names: actor 13 has four, spelled differently from level to
 * level, and the names must match in case as well. The menu rows combine level bits, so TestLevels
 * with Intro and EndCredits makes a set of 10 + 2 = 12 levels.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 10 to 19.
constexpr ActorTable actors[] = {
    {10, {{"loadScreen", In::EveryLevelBut(In::End)}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {11, {{"escToPause", In::TestLevels}}, {{nullptr, 1}}, {{Box{13, -68, 68, -13}}}, {}, CollisionMode::Rectangle},
    {12, {{"doorLightFlicker", In::Level1}}, {{nullptr, 9}}, {{Box{141, -58, 58, -141}}}, {}, CollisionMode::Rectangle},
    {13,
     {{"blackBorderHUD", In::Level1 | In::Level2},
      {"blackborder", In::Level1},
      {"blackBorder", In::Level2},
      {"border", In::Level3}},
     {{nullptr, 1}},
     {{DefaultBox}},
     {},
     CollisionMode::Rectangle},
    {14,
     {{"levelTextSquare", In::TestLevels | In::Intro | In::EndCredits}},
     {{nullptr, 2}},
     {{Box{16, -16, 16, -16}}},
     {},
     CollisionMode::Rectangle},
    {15,
     {{"menu", In::TestLevels | In::Intro | In::EndCredits}},
     {{nullptr, 2}},
     {{DefaultBox}},
     {},
     CollisionMode::Rectangle},
    {16,
     {{"restart", In::TestLevels | In::Intro | In::EndCredits}},
     {{"RESTART", 1}, {"RESTARTOVER", 1}},
     {{Box{35, -30, 30, -35}}},
     {},
     CollisionMode::Rectangle},
    {17,
     {{"levelSelect", In::TestLevels | In::Intro | In::EndCredits}},
     {{"LS", 1}, {"LSOVER", 1}},
     {{Box{26, -26, 26, -26}}},
     {},
     CollisionMode::Rectangle},
    {18,
     {{"returnToMain", In::TestLevels | In::Intro | In::EndCredits}},
     {{"returnToMain", 1}, {"returnToMainOVER", 1}},
     {{Box{21, -45, 45, -21}}},
     {},
     CollisionMode::Rectangle},
    {19,
     {{"creditsToggle", In::TestLevels | In::Intro | In::EndCredits}},
     {{"toggleCredits", 1}, {"toggleCreditsOver", 1}},
     {{Box{20, -52, 45, -20}}},
     {},
     CollisionMode::Rectangle},
};

}  // namespace

// __LINE__ expands to the number of this very line, so adding or removing lines above it changes
// the number that goes with the unit's allocations.
extern const UnitTable collisionActorsUnit1 = {"MyGame_CollisionActors1", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
