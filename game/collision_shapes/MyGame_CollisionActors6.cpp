/*
 * Collision tables for ten actors, nearly all of them a bare bounding rectangle. An empty shape
 * list is what gives that result: the builder finds no matching row and adds no segments or
 * circles. Actor 60 is the exception, with a single segment from (-115, 30) to (123, 30) on its
 * only frame.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 60 to 69.
constexpr ActorTable actors[] = {
    {60,
     {{"electric1", In::Level3}},
     {{nullptr, 1}},
     {{Box{50, -127, 127, -50}}},
     {
         {{{0, 0, 0}}, {{{-115, 30}, {123, 30}, 3}}, {}},
     },
     CollisionMode::Geometry},
    {61, {{"platforms", In::Level3}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {62, {{"decorations4", In::Level3}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {63,
     {{"electricEdge", In::Level3 | In::Level6 | In::Level9}},
     {{nullptr, 8}},
     {{DefaultBox}},
     {},
     CollisionMode::Rectangle},
    {64, {{"blackBorderHUD", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {65, {{"background", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {66, {{"decorations3", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {67, {{"borders", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {68, {{"decorations2", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {69, {{"decorations1", In::Level4}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// The array has the same name in the sibling files; the unnamed namespace keeps them apart, and
// this object is the only way to reach the rows.
extern const UnitTable collisionActorsUnit6 = {"MyGame_CollisionActors6", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
