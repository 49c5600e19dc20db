/*
 * Holds Level 1 scenery and the parts shared by many levels, above all the pusher. Actor 26 has a
 * row for each of animations 0 to 4, pairing a short segment of user id 3 with a ground circle;
 * animations 5 and 7 share a row with the circle alone, and animation 6 has a closed outline
 * instead. The circle's lowest point is -54 - 10 = -64, the bottom of the box, so moving one
 * without the other would part them. Actor 27 is tested by geometry in play but by rectangle in
 * LevelSelect, through its second user entry.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 20 to 29.
constexpr ActorTable actors[] = {
    {20,
     {{"sky", In::TestLevels | In::EndCredits}},
     {{nullptr, 1}},
     {{Box{600, -800, 800, -600}}},
     {},
     CollisionMode::Rectangle},
    {21, {{"background", In::Level1}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {22, {{"doodads1", In::Level1}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {23,
     {{"trackLine", In::TestLevels | In::Intro | In::EndCredits}},
     {{nullptr, 1}},
     {{Box{32, -32, 32, -32}}},
     {},
     CollisionMode::Rectangle},
    {24,
     {{"arm", In::TestLevels | In::Intro | In::EndCredits}},
     {{"ARM", 1}, {"ARM_SHOT", 3}},
     {{Box{64, -64, 64, -64}}},
     {},
     CollisionMode::Rectangle},
    {25,
     {{"head", In::TestLevels | In::Intro | In::EndCredits}},
     {{nullptr, 1}},
     {{Box{64, -64, 64, -64}}},
     {},
     CollisionMode::Rectangle},
    {26,
     {{"pusher", In::Level1 | In::Level4}},
     {{"IDLE", 6},
      {"RUN", 6},
      {"BACKPEDAL", 6},
      {"JUMPFORWARD", 1},
      {"JUMPBACK", 1},
      {"DEATH", 4},
      {"VOVO", 5},
      {"CRUSHED", 4}},
     {{Box{64, -64, 64, -64}}},
     {
         {{{0, 0, 5}}, {{{-8, 8}, {10, 8}, 3}}, {{{1, -54}, 10, 0}}},
         {{{1, 0, 5}}, {{{-5, 6}, {8, 6}, 3}}, {{{0, -54}, 10, 0}}},
         {{{2, 0, 5}}, {{{-13, 7}, {1, 7}, 3}}, {{{0, -54}, 10, 0}}},
         {{{3, 0, 0}}, {{{-5, 5}, {7, 5}, 3}}, {{{4, -54}, 10, 0}}},
         {{{4, 0, 0}}, {{{-10, 5}, {5, 5}, 3}}, {{{4, -54}, 10, 0}}},
         {{{5, 0, 3}, {7, 0, 3}}, {}, {{{0, -54}, 10, 0}}},
         {{{6, 0, 4}},
          {{{-14, 1}, {5, 1}, 0}, {{-14, -60}, {-14, 1}, 0}, {{5, 1}, {5, -60}, 0}, {{5, -60}, {-14, -60}, 0}},
          {}},
     },
     CollisionMode::Geometry},
    {27,
     {{"photo", In::TestLevels | In::Intro}, {"photo", In::LevelSelect, CollisionMode::Rectangle}},
     {{nullptr, 12}},
     {{Box{64, -64, 64, -64}}},
     {
         {{{0, 0, 11}},
          {{{-16, 16}, {14, 16}, 3}, {{-16, -15}, {-16, 16}, 3}, {{14, 16}, {14, -15}, 3}, {{14, -15}, {-16, -15}, 3}},
          {}},
     },
     CollisionMode::Geometry},
    {28,
     {{"tutOrb1", In::Level1 | In::Level2 | In::Level3}, {"tutOrb2", In::Level1 | In::Level3}, {"tutOrb3", In::Level3}},
     {{nullptr, 8}},
     {{Box{128, -128, 128, -128}}},
     {},
     CollisionMode::Rectangle},
    {29, {{"collplats", In::Level1}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// Frame ranges in the rows above index the animation list by place, so inserting an animation in
// the middle shifts the meaning of every later range and box change.
extern const UnitTable collisionActorsUnit2 = {"MyGame_CollisionActors2", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
