/*
 * Holds the constant tables of the menu's background, buttons and quit prompt, the black fade and
 * the mouse cursor. All ten are in Rectangle mode with empty shape lists, so boxes alone describe
 * them. A box stays in force across animations until the next change: actor 2 gives one box for
 * both of its animations, while actor 1 changes at animation 1, where right goes from 53 to 52 and
 * bottom from -8 to -9.
 */
#include "MyGame_CollisionActorTable.h"

namespace CollisionShapes {

namespace {

// Actors 0 to 9.
constexpr ActorTable actors[] = {
    {0, {{"background", In::Menu}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {1,
     {{"start", In::Menu}},
     {{"STARTbn", 1}, {"STARTbnOVER", 1}},
     {{Box{20, -52, 53, -8}}, {Box{20, -52, 52, -9}, 1, 0}},
     {},
     CollisionMode::Rectangle},
    {2,
     {{"creditsMain", In::Menu}},
     {{"creditsMain", 1}, {"creditsMainover", 1}},
     {{Box{20, -69, 69, -14}}},
     {},
     CollisionMode::Rectangle},
    {3,
     {{"levelSelect", In::Menu}},
     {{"btnLS", 1}, {"btnLSover", 1}},
     {{Box{9, -121, 121, -8}}},
     {},
     CollisionMode::Rectangle},
    {4,
     {{"exit", In::Menu}},
     {{"EXITBN", 1}, {"EXITbnOVER", 1}},
     {{Box{17, -36, 37, -17}}},
     {},
     CollisionMode::Rectangle},
    {5,
     {{"fadeBlack", In::EveryLevel}, {"blackback", In::Opening}},
     {{nullptr, 1}},
     {{DefaultBox}},
     {},
     CollisionMode::Rectangle},
    {6, {{"quitprompt", In::Menu}}, {{nullptr, 1}}, {{DefaultBox}}, {}, CollisionMode::Rectangle},
    {7,
     {{"yesBN", In::Menu}},
     {{"YES BUTTON", 1}, {"YES MOUSEOVER", 1}},
     {{Box{22, -35, 35, -16}}},
     {},
     CollisionMode::Rectangle},
    {8, {{"noBN", In::Menu}}, {{"NOBN", 1}, {"NOBNOVER", 1}}, {{Box{22, -23, 23, -16}}}, {}, CollisionMode::Rectangle},
    {9,
     {{"mouseCursor", In::EveryLevelBut(In::Opening | In::End | In::AltEnd)}},
     {{nullptr, 5}},
     {{Box{6, -6, 6, -6}}, {Box{-54, 54, 138, -138}, 0, 2}},
     {},
     CollisionMode::Rectangle},
};

}  // namespace

// The count comes from the array itself, so it follows when rows are added or removed; the array
// has static storage, so the pointer stays valid.
extern const UnitTable collisionActorsUnit0 = {"MyGame_CollisionActors0", __LINE__, actors, std::size(actors)};

}  // namespace CollisionShapes
