/*
 * Constant shape data for ten consecutive actors, read by the builders in the shape library. A row
 * is found by its position and not by its leading number: actor 57 is row 7 of unit 5, so rows
 * must stay in ascending order without gaps. Shape rows refer to animations by their index in the
 * row's own list. In actor 50, {7, 0, 11} means all twelve frames of "ELECTROCUTED", which share
 * one circle of radius 10 at (0, -54) with frames 0 to 3 of "DEATH" and "CRUSHED".
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 50 to 59.
constexpr ActorTable actors[] = {
    {50,
     {{"pusher",
       In::Level2 | In::Level3 | In::Level5 | In::Level6 | In::Level7 | In::Level8 | In::Level9 | In::Level10}},
     {{"IDLE", 6},
      {"RUN", 6},
      {"BACKPEDAL", 6},
      {"JUMPFORWARD", 1},
      {"JUMPBACK", 1},
      {"DEATH", 4},
      {"VOVO", 5},
      {"ELECTROCUTED", 12},
      {"CRUSHED", 4}},
     {{Box{64, -64, 64, -64}}},
     {
         {{{0, 0, 5}}, {{{-8, 8}, {10, 8}, 3}}, {{{1, -54}, 10, 0}}},
         {{{1, 0, 5}}, {{{-5, 6}, {8, 6}, 3}}, {{{0, -54}, 10, 0}}},
         {{{2, 0, 5}}, {{{-13, 7}, {1, 7}, 3}}, {{{0, -54}, 10, 0}}},
         {{{3, 0, 0}}, {{{-5, 5}, {7, 5}, 3}}, {{{4, -54}, 10, 0}}},
         {{{4, 0, 0}}, {{{-10, 5}, {5, 5}, 3}}, {{{4, -54}, 10, 0}}},
         {{{5, 0, 3}, {7, 0, 11}, {8, 0, 3}}, {}, {{{0, -54}, 10, 0}}},
         {{{6, 0, 4}},
          {{{-14, 1}, {5, 1}, 0}, {{-14, -60}, {-14, 1}, 0}, {{5, 1}, {5, -60}, 0}, {{5, -60}, {-14, -60}, 0}},
          {}},
     },
     CollisionMode::Geometry},
    {51, {{"level2railings", In::Level2}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {52, {{"level2deco2", In::Level2}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {53, {{"doorLightFlicker", In::Level2}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {54,
     {{"crushedEdge",
       In::Level2 | In::Level4 | In::Level5 | In::Level6 | In::Level7 | In::Level8 | In::Level9 | In::Level10}},
     {{nullptr, 1}},
     {{DefaultBox}},
     {},
     CollisionMode::Rectangle},
    {55, {{"extratrash", In::Level3}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {56, {{"background", In::Level3}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {57, {{"decorations1", In::Level3}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {58, {{"decorations2", In::Level3}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {59, {{"decorations3", In::Level3}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// The file name and __LINE__ go into each allocation made for these actors, so the engine sees
// this definition as their source. std::size keeps the count in step with the rows.
extern const UnitTable collisionActorsUnit5 = {"MyGame_CollisionActors5", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
