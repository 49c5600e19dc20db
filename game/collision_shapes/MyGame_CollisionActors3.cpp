/*
 * Holds more Level 1 scenery together with the exit, the mouse target, the orb and the level text.
 * Actor 38 changes its box by animation: 64 to each side for animation 0, 128 for 1, 64 again for
 * 2, then 128 from 3 through 7. Its circle of radius 1 exists just in the five frames of animation
 * 0, so geometry tests find nothing in the later ones. Actor 35 serves both door light names, with
 * the flicker as animation 0 and the steady picture as animation 1.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 30 to 39.
constexpr ActorTable actors[] = {
    {30,
     {{"exit", In::TestLevels | In::EndCredits}},
     {{nullptr, 1}},
     {{Box{124, -4, 2, -125}}},
     {
         {{{0, 0, 0}}, {{{-4, -123}, {-4, 123}, 0}, {{2, 124}, {2, -125}, 0}}, {}},
     },
     CollisionMode::Rectangle},
    {31, {{"doodads2", In::Level1}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {32, {{"doodads3", In::Level1}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {33, {{"fan", In::Level1}}, {{nullptr, 1}}, {{Box{13, -13, 13, -13}}}, {}, CollisionMode::Rectangle},
    {34, {{"plats", In::Level1}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {35,
     {{"doorLight", In::Level1}, {"doorLightFlicker", In::Level2 | In::Level3 | In::Level4}},
     {{"Flicker", 9}, {"DOORLIGHT", 1}},
     {{Box{141, -58, 58, -141}}},
     {},
     CollisionMode::Rectangle},
    {36, {{"goldborder", In::Level1}}, {{nullptr, 1}}, {{Box{349, -463, 463, -349}}}, {}, CollisionMode::Rectangle},
    {37,
     {{"mouseTarget", In::TestLevels | In::Intro | In::EndCredits}},
     {{nullptr, 1}},
     {{Box{32, -32, 32, -32}}},
     {},
     CollisionMode::Rectangle},
    {38,
     {{"vovoOrb", In::TestLevels | In::Intro | In::EndCredits}},
     {{"SHOT", 5},
      {"SHELLSTUCK1", 4},
      {"DETONATE", 6},
      {"SHELLSTUCK2", 4},
      {"SHELLSTUCK3", 4},
      {"SHELLSTUCK4", 4},
      {"SHELLSTUCK5", 4},
      {"DISSIPATE", 7}},
     {{Box{64, -64, 64, -64}},
      {Box{128, -128, 128, -128}, 1, 0},
      {Box{64, -64, 64, -64}, 2, 0},
      {Box{128, -128, 128, -128}, 3, 0}},
     {
         {{{0, 0, 4}}, {}, {{{0, 0}, 1, 0}}},
         {{{1, 0, 3}, {2, 0, 5}, {3, 0, 3}, {4, 0, 3}, {5, 0, 3}, {6, 0, 3}, {7, 0, 6}}, {}, {}},
     },
     CollisionMode::Geometry},
    {39,
     {{"level1Text", In::TestLevels | In::Intro | In::EndCredits}},
     {{nullptr, 18}},
     {{Box{32, -250, 250, -32}}},
     {},
     CollisionMode::Rectangle},
};

}  // namespace

// Box changes must be listed in frame order, since each lasts until the next; the animation 3
// entry of actor 38 also covers animations 4 to 7.
extern const UnitTable collisionActorsUnit3 = {"MyGame_CollisionActors3", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
