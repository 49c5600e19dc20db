/*
 * Covers the rest of Level 8, the two endings and the start of Level 9. Two actors use geometry,
 * and their single rows name all their frames, 0 to 7 for actor 130 and 0 to 13 for 139, so the
 * outline doesn't change as they animate. Actor 130 has its user id 2 edge on the right, at x =
 * 207, whereas actor 129 has it on the left. A user entry may override its actor's mode: hingeTemp
 * shares the data of actor 139 but carries no collision object.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 130 to 139.
constexpr ActorTable actors[] = {
    {130,
     {{"pillar", In::Level8}},
     {{nullptr, 8}},
     {{Box{27, -207, 207, -27}}},
     {
         {{{0, 0, 7}},
          {{{-206, 18}, {188, 18}, 0},
           {{-206, -21}, {-206, 21}, 1},
           {{207, 19}, {207, -19}, 2},
           {{188, -17}, {-206, -17}, 1},
           {{188, 18}, {188, 23}, 1},
           {{188, 24}, {206, 24}, 0},
           {{188, -23}, {188, -17}, 1},
           {{205, -23}, {188, -23}, 1}},
          {}},
     },
     CollisionMode::Geometry},
    {131, {{"platforms", In::Level8}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {132, {{"aircon_plat", In::Level8}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {133, {{"deco", In::Level8}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {134, {{"blackborder", In::Level8}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {135, {{"frame", In::End | In::AltEnd}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {136, {{"ending", In::End}}, {{nullptr, 1}}, {{Box{300, -638, 638, -300}}}, {}, CollisionMode::Rectangle},
    {137, {{"background", In::Level9}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {138, {{"deco1", In::Level9}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {139,
     {{"hinge", In::Level9}, {"hingeTemp", In::Level9, CollisionMode::NoCollisionObject}},
     {{nullptr, 14}},
     {{Box{117, -28, 28, -117}}},
     {
         {{{0, 0, 13}},
          {{{-14, 87}, {18, 87}, 0},
           {{-14, -84}, {-14, 88}, 1},
           {{22, 84}, {22, -84}, 0},
           {{22, -84}, {-14, -84}, 1},
           {{18, 87}, {21, 84}, 0}},
          {}},
     },
     CollisionMode::Geometry},
};

}  // namespace

// The unit's name is typed by hand, unlike the line number beside it, so it has to be changed
// together with the file's name.
extern const UnitTable collisionActorsUnit13 = {"MyGame_CollisionActors13", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
