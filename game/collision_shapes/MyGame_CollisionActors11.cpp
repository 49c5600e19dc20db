/*
 * Lists the sprites of the opening, chiefly full-screen logo pictures, and ends with the
 * background of Level 7. No row has segments or circles. Actor 111 has eight animations with 39
 * frames in total, and its single box covers them all. Actor 110 instead halves its box from 128
 * to 64 on each side when animation 1 begins.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 110 to 119.
constexpr ActorTable actors[] = {
    {110,
     {{"shell", In::Opening}},
     {{"SHELLSTUCK1", 4}, {"DETONATE", 6}},
     {{Box{128, -128, 128, -128}}, {Box{64, -64, 64, -64}, 1, 0}},
     {},
     CollisionMode::Rectangle},
    {111,
     {{"pusher", In::Opening}},
     {{"idleOPEN", 6},
      {"lookOPEN", 4},
      {"runOPEN", 6},
      {"lookAtArmOPEN", 3},
      {"lookOPENflip", 4},
      {"runOPENflip", 6},
      {"shootOPEN", 9},
      {"Jump", 1}},
     {{Box{128, -128, 128, -128}}},
     {},
     CollisionMode::Rectangle},
    {112, {{"team_logo", In::Opening}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {113, {{"teamStencil", In::Opening}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {114, {{"logoBG", In::Opening}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {115, {{"vantrelLogo", In::Opening}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {116, {{"marrowickLogo", In::Opening}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {117, {{"marrowickBlur", In::Opening}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {118, {{"vantrelBlur", In::Opening}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {119, {{"background", In::Level7}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// The array's name is repeated in every unit; the unnamed namespace keeps each one local, and this
// table is what other units can link to.
extern const UnitTable collisionActorsUnit11 = {"MyGame_CollisionActors11", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
