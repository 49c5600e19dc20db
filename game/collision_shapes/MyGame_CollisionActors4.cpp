/*
 * Holds Level 2 scenery along with the switch, wall arrow, box and corner that other levels share.
 * Shapes vary by frame in two actors. Actor 41 has four segments in frame 0 and six in frames 1 to
 * 3, where the underside, user id 2 in both rows, widens from 44 to 55 units and two slanting
 * segments join it to the sides. Actor 47 has a closed ground outline in its first animation; its
 * crushed frames keep only low sides, up to y = -11, and an underside, with no top to stand on.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 40 to 49.
constexpr ActorTable actors[] = {
    {40, {{"background", In::Level2}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {41,
     {{"pillar", In::Level2}},
     {{nullptr, 4}},
     {{Box{252, -32, 32, -252}}},
     {
         {{{0, 0, 0}},
          {{{-24, 250}, {23, 250}, 1},
           {{-25, -250}, {-24, 250}, 1},
           {{22, 251}, {22, -250}, 1},
           {{20, -250}, {-24, -250}, 2}},
          {}},
         {{{0, 1, 3}},
          {{{-24, 250}, {23, 250}, 1},
           {{-24, -245}, {-24, 250}, 1},
           {{22, 251}, {22, -244}, 1},
           {{28, -250}, {-27, -250}, 2},
           {{-30, -251}, {-24, -245}, 0},
           {{22, -244}, {31, -250}, 0}},
          {}},
     },
     CollisionMode::Geometry},
    {42, {{"level2platforms", In::Level2}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {43,
     {{"switch", In::Level2 | In::Level5 | In::Level8 | In::Level9}},
     {{nullptr, 7}},
     {{Box{9, -23, 23, -9}}},
     {
         {{{0, 0, 6}}, {{{-20, 9}, {20, 9}, 0}, {{-23, 7}, {-20, 9}, 0}, {{20, 9}, {23, 7}, 0}}, {}},
     },
     CollisionMode::Geometry},
    {44, {{"level2deco1", In::Level2}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {45, {{"fan", In::Level2 | In::Level3}}, {{nullptr, 1}}, {{Box{17, -17, 17, -17}}}, {}, CollisionMode::Rectangle},
    {46,
     {{"wallArrow", In::Level2 | In::Level5 | In::Level6 | In::Level8 | In::Level9 | In::Level10}},
     {{nullptr, 12}},
     {{Box{29, -24, 24, -29}}},
     {},
     CollisionMode::Rectangle},
    {47,
     {{"box1", In::Level2 | In::Level8 | In::Level9 | In::Level10}},
     {{"BOX2", 1}, {"BOXCRUSH", 4}},
     {{Box{22, -22, 22, -22}}},
     {
         {{{0, 0, 0}},
          {{{-21, 22}, {22, 22}, 0}, {{-21, -22}, {-21, 22}, 0}, {{22, 22}, {22, -22}, 0}, {{22, -22}, {-21, -22}, 0}},
          {}},
         {{{1, 0, 3}}, {{{-19, -18}, {-19, -11}, 0}, {{19, -11}, {19, -18}, 0}, {{19, -18}, {-19, -18}, 0}}, {}},
     },
     CollisionMode::Geometry},
    {48,
     {{"corner",
       In::Intro | In::Level2 | In::Level5 | In::Level6 | In::Level8 | In::Level9 | In::Level10 | In::EndCredits}},
     {{nullptr, 1}},
     {{Box{32, -32, 32, -32}}},
     {
         {{{0, 0, 0}}, {{{-4, 17}, {15, -5}, 3}}, {}},
     },
     CollisionMode::Geometry},
    {49,
     {{"level2boxgenerator", In::Level2}},
     {{nullptr, 1}},
     {{DefaultBox}},
     {
         {{{0, 0, 0}}, {{{-182, 228}, {-182, 279}, 1}, {{-82, 227}, {-182, 227}, 1}, {{-81, 279}, {-81, 227}, 1}}, {}},
     },
     CollisionMode::Rectangle},
};

}  // namespace

// Box and outline are separate data: actor 47 keeps its 44 by 44 box through the crushed frames
// although the segments there are just 7 high, so a Rectangle user of it would still meet the full
// box.
extern const UnitTable collisionActorsUnit4 = {"MyGame_CollisionActors4", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
