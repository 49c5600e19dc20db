#include "MyGame_PlayLevelTable.h"

namespace PlayLevels {

// The first tutorial chamber: the door-light entry sequence from the menus,
// a hidden fade after a restart, and a completion that starts from a clear
// "fadeBlack" and brings the door light back.
const PlayLevelRow level1Row = {
    "Level_1",
    1,
    2,
    LevelSM::Kind::Level1,
    "TUTORIAL LEVEL 1 : PROPEL YOURSELF TO THE FLICKERING EXIT.",
    '.',
    0,
    9.18f,
    1,
    {SoundStep::LevelSounds},
    false,
    {UpdateStep::StartSequence, UpdateStep::Machine, UpdateStep::Sounds, UpdateStep::TitleOrPause,
     UpdateStep::PauseMenuFade},
    BoxStart::None,
    {CompletionEnter::ZeroFadeAndMark, 0.03f, true, 0.03f, 0.03f, true, false, false, false},
};

}  // namespace PlayLevels
