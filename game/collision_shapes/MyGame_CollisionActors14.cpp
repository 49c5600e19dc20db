/*
 * Supplies Level 9 scenery, the backdrops of the alternative ending and main credits, and the
 * electric hazards. Actor 141 shows how shapes can come and go within one animation: frames 1 to 5
 * carry four segments with user id 3, while frame 0 and frames 6 to 8 are named by a row with
 * empty lists. Of its nine frames, five can therefore be hit by geometry tests and four cannot.
 * Its frame ranges include both ends, so a changed frame count needs new ranges too.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 140 to 149.
constexpr ActorTable actors[] = {
    {140,
     {{"pillar", In::Level9}},
     {{nullptr, 10}},
     {{Box{29, -74, 74, -29}}},
     {
         {{{0, 0, 9}},
          {{{-55, 29}, {74, 29}, 0},
           {{74, -23}, {-55, -23}, 1},
           {{-72, -25}, {-72, 24}, 2},
           {{-55, -28}, {-72, -28}, 1},
           {{-55, -23}, {-55, -28}, 1},
           {{-72, 27}, {-55, 27}, 0}},
          {}},
     },
     CollisionMode::Geometry},
    {141,
     {{"electric1", In::Level6 | In::Level9}, {"electric2", In::Level6}, {"electric3", In::Level6}},
     {{nullptr, 9}},
     {{Box{257, -6, 6, -257}}},
     {
         {{{0, 0, 0}, {0, 6, 8}}, {}, {}},
         {{{0, 1, 5}},
          {{{-4, 256}, {6, 256}, 3}, {{-4, -256}, {-4, 256}, 3}, {{5, 256}, {5, -256}, 3}, {{6, -256}, {-4, -256}, 3}},
          {}},
     },
     CollisionMode::Geometry},
    {142, {{"light", In::Level9}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {143, {{"platforms", In::Level9}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {144, {{"fan", In::Level9}}, {{nullptr, 1}}, {{Box{18, -18, 18, -18}}}, {}, CollisionMode::Rectangle},
    {145, {{"deco2", In::Level9}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {146, {{"blackborder", In::Level9}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {147,
     {{"blackbg", In::AltEnd | In::MainCredits}},
     {{nullptr, 1}},
     {{Box{450, -600, 600, -450}}},
     {},
     CollisionMode::Rectangle},
    {148, {{"background", In::AltEnd}}, {{nullptr, 1}}, {{Box{300, -638, 638, -300}}}, {}, CollisionMode::Rectangle},
    {149, {{"background", In::Level6}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
};

}  // namespace

// The fields are filled by position: name, line, first row, count. Their order must follow the
// declaration of UnitTable.
extern const UnitTable collisionActorsUnit14 = {"MyGame_CollisionActors14", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
