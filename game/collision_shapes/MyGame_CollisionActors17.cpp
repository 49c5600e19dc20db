/*
 * Closes the set with the remaining Level 10 scenery, rectangles without outlines, mostly of
 * screen size.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 170 to 176.
constexpr ActorTable actors[] = {
    {170, {{"level10deco4", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {171, {{"lights", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {172, {{"level10platforms", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {173, {{"fan", In::Level10}}, {{nullptr, 1}}, {{Box{27, -27, 27, -27}}}, {}, CollisionMode::Rectangle},
    {174, {{"level10deco3", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {175, {{"level2deco2", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {176, {{"blackBorder", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// The count is 7 here, not ActorsPerUnit, so loops over a unit must use it. With 17 full units it
// gives 17 * 10 + 7 = 177, which is ActorCount.
extern const UnitTable collisionActorsUnit17 = {"MyGame_CollisionActors17", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
