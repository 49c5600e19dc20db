/*
 * Holds the Level 6 tables. The mode, not the presence of shapes, decides how an actor is tested:
 * actor 150 lists three segments but is in Rectangle mode, so its box counts. Actor 152 is a low
 * ramp whose top is at 9 between x = -20 and 20 and slopes to 7 at both ends, all with the ground
 * id 0. On actor 155 the underside alone has user id 2; its top and sides have 1.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 150 to 159.
constexpr ActorTable actors[] = {
    {150,
     {{"boxgen", In::Level6}},
     {{nullptr, 1}},
     {{Box{44, -49, 49, -44}}},
     {
         {{{0, 0, 0}}, {{{-44, -5}, {-44, 44}, 1}, {{44, 44}, {44, -5}, 1}, {{44, -5}, {-44, -5}, 1}}, {}},
     },
     CollisionMode::Rectangle},
    {151, {{"doodads1", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {152,
     {{"switch", In::Level6}},
     {{nullptr, 7}},
     {{Box{9, -23, 23, -9}}},
     {
         {{{0, 0, 6}}, {{{-20, 9}, {20, 9}, 0}, {{-23, 7}, {-20, 9}, 0}, {{20, 9}, {23, 7}, 0}}, {}},
     },
     CollisionMode::Geometry},
    {153, {{"doorLightFlicker", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {154, {{"doodads2", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {155,
     {{"pillar", In::Level6}},
     {{nullptr, 4}},
     {{Box{144, -32, 32, -144}}},
     {
         {{{0, 0, 3}},
          {{{-24, 144}, {27, 144}, 1},
           {{-24, -144}, {-24, 144}, 1},
           {{27, 144}, {27, -144}, 1},
           {{27, -144}, {-24, -144}, 2}},
          {}},
     },
     CollisionMode::Geometry},
    {156, {{"doodadplatform", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {157, {{"platforms", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {158, {{"doodads4", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {159, {{"blackborders", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// Nothing here checks a row's index against its place, so rows must stay in number order: actor
// 155 has to be entry 5.
extern const UnitTable collisionActorsUnit15 = {"MyGame_CollisionActors15", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
