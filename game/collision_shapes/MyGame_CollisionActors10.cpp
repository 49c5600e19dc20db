/*
 * Holds the tables of the level-select buttons, tick and numbers, and of one sprite of the
 * opening. They are tested as rectangles and have no outlines. The five level buttons, actors 102
 * to 106, repeat the same box, 138 wide and 104 high, in separate rows, so a new button size has
 * to be entered in each. Each button has two one-frame animations under a single box, which keeps
 * the clickable area the same in both.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 100 to 109.
constexpr ActorTable actors[] = {
    {100,
     {{"btnRG", In::LevelSelect}},
     {{"btnRG", 1}, {"btnRGover", 1}},
     {{Box{30, -39, 33, -24}}},
     {},
     CollisionMode::Rectangle},
    {101,
     {{"btnBack", In::LevelSelect}},
     {{"btnLSback", 1}, {"btnLSbackOver", 1}},
     {{Box{15, -32, 26, -12}}},
     {},
     CollisionMode::Rectangle},
    {102,
     {{"level7", In::LevelSelect}},
     {{"Level7BN", 1}, {"Level7BNOVER", 1}},
     {{Box{52, -69, 69, -52}}},
     {},
     CollisionMode::Rectangle},
    {103,
     {{"level8", In::LevelSelect}},
     {{"Level8BN", 1}, {"Level8BNOVER", 1}},
     {{Box{52, -69, 69, -52}}},
     {},
     CollisionMode::Rectangle},
    {104,
     {{"level9", In::LevelSelect}},
     {{"Level9BN", 1}, {"Level9BNOVER", 1}},
     {{Box{52, -69, 69, -52}}},
     {},
     CollisionMode::Rectangle},
    {105,
     {{"tutorial", In::LevelSelect}},
     {{"LevelINTROBN", 1}, {"LevelINTROBNOVER", 1}},
     {{Box{52, -69, 69, -52}}},
     {},
     CollisionMode::Rectangle},
    {106,
     {{"level10", In::LevelSelect}},
     {{"level10BN", 1}, {"level10BNOver", 1}},
     {{Box{52, -69, 69, -52}}},
     {},
     CollisionMode::Rectangle},
    {107, {{"tick", In::LevelSelect}}, {{nullptr, 1}}, {{Box{17, -33, 34, -18}}}, {}, CollisionMode::Rectangle},
    {108, {{"numbers", In::LevelSelect}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {109, {{"filler", In::Opening}}, {{nullptr, 1}}, {{Box{180, -268, 268, -180}}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// A row's place must agree with its number: actor 107 is found in unit 107 / 10 = 10 at entry 107
// % 10 = 7.
extern const UnitTable collisionActorsUnit10 = {"MyGame_CollisionActors10", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
