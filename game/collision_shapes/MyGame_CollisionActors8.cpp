/*
 * Collision data for ten actors, with one shape row often covering several animations. The
 * "pusher" of actor 80 has eleven animations: its first shape row lists ranges for animation 0 and
 * animation 9, so "IDLE" and "idleIntro" collide alike on frames 0 to 5. Animation 10,
 * "pusherLook", has a row of its own with one smaller circle and no segments. Inserting an
 * animation in the middle of the list would shift these indexes and attach shapes to the wrong
 * animation, so new ones belong at the end. "CRUSHED" uses index 8.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 80 to 89.
constexpr ActorTable actors[] = {
    {80,
     {{"pusher", In::Intro | In::EndCredits}},
     {{"IDLE", 6},
      {"RUN", 6},
      {"BACKPEDAL", 6},
      {"JUMPFORWARD", 1},
      {"JUMPBACK", 1},
      {"DEATH", 4},
      {"VOVO", 5},
      {"ELECTROCUTED", 12},
      {"CRUSHED", 4},
      {"idleIntro", 6},
      {"pusherLook", 5}},
     {{Box{64, -64, 64, -64}}},
     {
         {{{0, 0, 5}, {9, 0, 5}}, {{{-8, 8}, {10, 8}, 3}}, {{{1, -54}, 10, 0}}},
         {{{1, 0, 5}}, {{{-5, 6}, {8, 6}, 3}}, {{{0, -54}, 10, 0}}},
         {{{2, 0, 5}}, {{{-13, 7}, {1, 7}, 3}}, {{{0, -54}, 10, 0}}},
         {{{3, 0, 0}}, {{{-5, 5}, {7, 5}, 3}}, {{{4, -54}, 10, 0}}},
         {{{4, 0, 0}}, {{{-10, 5}, {5, 5}, 3}}, {{{4, -54}, 10, 0}}},
         {{{5, 0, 3}, {7, 0, 11}, {8, 0, 3}}, {}, {{{0, -54}, 10, 0}}},
         {{{6, 0, 4}},
          {{{-14, 1}, {5, 1}, 0}, {{-14, -60}, {-14, 1}, 0}, {{5, 1}, {5, -60}, 0}, {{5, -60}, {-14, -60}, 0}},
          {}},
         {{{10, 0, 4}}, {}, {{{-1, -55}, 8, 0}}},
     },
     CollisionMode::Geometry},
    {81, {{"platform", In::Intro}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {82, {{"platformRailing", In::Intro}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {83, {{"border", In::Opening | In::Intro}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {84, {{"background", In::Level5}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {85, {{"doorLightFlicker", In::Level5}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {86,
     {{"pillar", In::Level5}, {"pillar3", In::Level8}},
     {{nullptr, 8}},
     {{Box{74, -29, 29, -74}}},
     {
         {{{0, 0, 7}},
          {{{-17, 73}, {24, 73}, 1}, {{-17, -73}, {-17, 73}, 1}, {{24, 73}, {24, -73}, 1}, {{24, -73}, {-17, -73}, 2}},
          {}},
     },
     CollisionMode::Geometry},
    {87,
     {{"pillar2", In::Level5}},
     {{nullptr, 8}},
     {{Box{74, -29, 29, -74}}},
     {
         {{{0, 0, 7}},
          {{{-22, 74}, {19, 74}, 1}, {{-22, -73}, {-22, 73}, 1}, {{18, 73}, {18, -73}, 1}, {{18, -73}, {-23, -73}, 2}},
          {}},
     },
     CollisionMode::Geometry},
    {88, {{"platforms", In::Level5}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {89, {{"fan", In::Level5}}, {{nullptr, 1}}, {{Box{25, -25, 25, -25}}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// The builder takes unit 8 for actors 80 to 89. Actor 86, for example, is row 6, where "pillar"
// and "pillar3" share one outline on frames 0 to 7.
extern const UnitTable collisionActorsUnit8 = {"MyGame_CollisionActors8", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
