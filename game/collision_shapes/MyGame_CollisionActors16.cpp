/*
 * Covers the two credits levels and the first part of Level 10. Actor 166 repeats the frames, box
 * and segments of actors 43 and 152 for another level, so a change to that outline must be made in
 * all three to keep them alike. Actor 169 has segments on its top, left and underside but none on
 * its right end, and its outline stops at x = 128 while its box reaches 158.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 160 to 169.
constexpr ActorTable actors[] = {
    {160, {{"background", In::EndCredits}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {161, {{"platform", In::EndCredits}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {162, {{"border", In::EndCredits}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {163,
     {{"bg1", In::MainCredits}, {"bg2", In::MainCredits}},
     {{nullptr, 9}},
     {{DefaultBox}},
     {},
     CollisionMode::Rectangle},
    {164, {{"creditsForeground", In::MainCredits}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {165, {{"background", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {166,
     {{"switch", In::Level10}},
     {{nullptr, 7}},
     {{Box{9, -23, 23, -9}}},
     {
         {{{0, 0, 6}}, {{{-20, 9}, {20, 9}, 0}, {{-23, 7}, {-20, 9}, 0}, {{20, 9}, {23, 7}, 0}}, {}},
     },
     CollisionMode::Geometry},
    {167, {{"level10deco1", In::Level10}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {168,
     {{"doorLightFlicker", In::Level10}},
     {{nullptr, 1}},
     {{Box{141, -58, 58, -141}}},
     {},
     CollisionMode::Rectangle},
    {169,
     {{"pillar", In::Level10}},
     {{nullptr, 14}},
     {{Box{40, -158, 158, -40}}},
     {
         {{{0, 0, 13}}, {{{-130, 20}, {128, 20}, 0}, {{-130, -8}, {-130, 20}, 1}, {{128, -8}, {-130, -8}, 1}}, {}},
     },
     CollisionMode::Geometry},
};

}  // namespace

// The lists inside a row refer to constant arrays that live as long as the row, so passing this
// pointer on copies no shapes.
extern const UnitTable collisionActorsUnit16 = {"MyGame_CollisionActors16", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
