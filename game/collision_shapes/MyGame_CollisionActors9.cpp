/*
 * Ten rows of rectangle-only collision data, some with a box that depends on the animation. A box
 * entry followed by two numbers takes effect from that animation and frame on. In actor 94,
 * animation 0 uses the box with top 48, and {1, 0} switches to the one with top 52 when animation
 * 1 starts. Actors 97 and 98 list one box, which then serves both of their animations.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 90 to 99.
constexpr ActorTable actors[] = {
    {90, {{"railings", In::Level5}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {91, {{"level5deco", In::Level5}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {92, {{"blackborder", In::Level5}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {93, {{"background", In::LevelSelect}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {94,
     {{"level1", In::LevelSelect}},
     {{"Level1Bn", 1}, {"Level1BNOVER", 1}},
     {{Box{48, -64, 64, -48}}, {Box{52, -69, 70, -53}, 1, 0}},
     {},
     CollisionMode::Rectangle},
    {95,
     {{"level2", In::LevelSelect}},
     {{"Level2BN", 1}, {"Level2BNOVER", 1}},
     {{Box{48, -65, 65, -48}}, {Box{52, -69, 70, -53}, 1, 0}},
     {},
     CollisionMode::Rectangle},
    {96,
     {{"level3", In::LevelSelect}},
     {{"Level3BN", 1}, {"Level3BNOVER", 1}},
     {{Box{47, -62, 63, -47}}, {Box{52, -69, 70, -53}, 1, 0}},
     {},
     CollisionMode::Rectangle},
    {97,
     {{"level4", In::LevelSelect}},
     {{"Level4BN", 1}, {"LevelBN4OVER", 1}},
     {{Box{52, -69, 69, -52}}},
     {},
     CollisionMode::Rectangle},
    {98,
     {{"level5", In::LevelSelect}},
     {{"Level5BN", 1}, {"Level5BNOVER", 1}},
     {{Box{52, -69, 70, -53}}},
     {},
     CollisionMode::Rectangle},
    {99,
     {{"level6", In::LevelSelect}},
     {{"Level6BN", 1}, {"Level6BNOVER", 1}},
     {{Box{52, -69, 69, -52}}, {Box{52, -69, 70, -53}, 1, 0}},
     {},
     CollisionMode::Rectangle},
};

}  // namespace

// A const object at namespace scope is private to its file by default; extern makes it visible to
// the library, which takes its address.
extern const UnitTable collisionActorsUnit9 = {"MyGame_CollisionActors9", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
