/*
 * Mixes full-screen pictures of Levels 7 and 8 with three actors tested by geometry. In an outline
 * the direction of a segment tells where the solid is: the top of actor 121 runs from x = -87 to
 * 87, so the solid lies below it. That top has user id 0, the ground id, while its sides and
 * underside have 1. Its box reaches 546 up and down although the outline is just 29 - 10 = 19
 * high, so switching it to Rectangle mode would greatly enlarge what it hits.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 120 to 129.
constexpr ActorTable actors[] = {
    {120, {{"decorations1", In::Level7}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {121,
     {{"weightPlat1", In::Level7}, {"weightPlat2", In::Level7}},
     {{nullptr, 11}},
     {{Box{546, -87, 87, -546}}},
     {
         {{{0, 0, 10}},
          {{{-87, 29}, {87, 29}, 0}, {{-87, 10}, {-87, 29}, 1}, {{87, 29}, {87, 10}, 1}, {{87, 10}, {-87, 10}, 1}},
          {}},
     },
     CollisionMode::Geometry},
    {122,
     {{"doorLightFlicker", In::Level7 | In::Level9}},
     {{nullptr, 1}},
     {{Box{100, -100, 100, -100}}},
     {},
     CollisionMode::Rectangle},
    {123,
     {{"corner", In::Level6 | In::Level7 | In::Level8 | In::Level9 | In::Level10}},
     {{nullptr, 1}},
     {{Box{32, -32, 32, -32}}},
     {
         {{{0, 0, 0}}, {{{-17, -3}, {-1, 17}, 0}}, {}},
     },
     CollisionMode::Geometry},
    {124, {{"platforms", In::Level7}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {125, {{"decorations2", In::Level7}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {126, {{"blackborders", In::Level7}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {127, {{"background", In::Level8}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {128, {{"doorLightFlicker", In::Level8}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {129,
     {{"pillar2", In::Level8}},
     {{nullptr, 8}},
     {{Box{27, -207, 207, -27}}},
     {
         {{{0, 0, 7}},
          {{{-188, 19}, {207, 19}, 0},
           {{-207, -19}, {-207, 19}, 2},
           {{207, 21}, {207, -21}, 1},
           {{207, -18}, {-188, -18}, 1},
           {{-188, 23}, {-188, 19}, 1},
           {{-207, 23}, {-188, 23}, 0},
           {{-188, -18}, {-188, -23}, 1},
           {{-188, -23}, {-207, -23}, 1}},
          {}},
     },
     CollisionMode::Geometry},
};

}  // namespace

// The initializer is a constant expression, so the table is ready before any start-up code runs
// and can be read from other units' initializers.
extern const UnitTable collisionActorsUnit12 = {"MyGame_CollisionActors12", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
