/*
 * Shape tables for ten actors, in which one row may serve several names: the twelve chain pieces
 * of actor 73 share a single box of 14 in each direction. Where a row has segments, they form a
 * closed outline of four edges. Each segment carries its own id, which the builder passes on with
 * the shape: the top edge of actor 75 has id 0 and its other three edges have id 1, while all four
 * edges of actor 79 have id 0.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 70 to 79.
constexpr ActorTable actors[] = {
    {70, {{"platforms", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {71, {{"decorations4", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {72, {{"fan", In::Level4}}, {{nullptr, 1}}, {{Box{19, -19, 19, -19}}}, {}, CollisionMode::Rectangle},
    {73,
     {{"chainL1", In::Level4},
      {"chainL2", In::Level4},
      {"chainL3", In::Level4},
      {"chainL4", In::Level4},
      {"chainL5", In::Level4},
      {"chainL6", In::Level4},
      {"chainR1", In::Level4},
      {"chainR2", In::Level4},
      {"chainR3", In::Level4},
      {"chainR4", In::Level4},
      {"chainR5", In::Level4},
      {"chainR6", In::Level4}},
     {{nullptr, 1}},
     {{Box{14, -14, 14, -14}}},
     {},
     CollisionMode::Rectangle},
    {74, {{"chainMain", In::Level4}}, {{nullptr, 1}}, {{Box{44, -44, 44, -44}}}, {}, CollisionMode::Rectangle},
    {75,
     {{"chainPlat", In::Level4}},
     {{nullptr, 14}},
     {{Box{23, -99, 99, -23}}},
     {
         {{{0, 0, 13}},
          {{{-76, 14}, {71, 14}, 0}, {{-76, -15}, {-76, 14}, 1}, {{71, 14}, {71, -15}, 1}, {{71, -15}, {-76, -15}, 1}},
          {}},
     },
     CollisionMode::Geometry},
    {76, {{"background", In::Opening | In::Intro}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {77, {{"moveBG", In::Intro}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {78, {{"shootBG", In::Intro}}, {{nullptr, 6}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {79,
     {{"box1", In::Intro | In::Level5 | In::Level6 | In::Level7 | In::EndCredits}},
     {{nullptr, 1}},
     {{Box{22, -22, 22, -22}}},
     {
         {{{0, 0, 0}},
          {{{-21, 22}, {22, 22}, 0}, {{-21, -22}, {-21, 22}, 0}, {{22, 22}, {22, -22}, 0}, {{22, -22}, {-21, -22}, 0}},
          {}},
     },
     CollisionMode::Geometry},
};

}  // namespace

// The count is of rows, not names, so the twelve names in actor 73 take one position. Another name
// there moves nothing, whereas another row would shift all the actors after it.
extern const UnitTable collisionActorsUnit7 = {"MyGame_CollisionActors7", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
