/*
 * Describes the ten test chambers as constant rows, each built by chaining setters on PlayRow and
 * then run by PlayLevel. The chamber's number also picks its name, at number - 1. A setter that is
 * not called leaves the field's default, so a row without BoxAtStart or LoopingSounds does nothing
 * there; nextLevel starts at 0, so each row has to name its successor. The order of the setters
 * does not matter, but the order inside Update is the order the stages run in each step. The
 * header's extern declarations give these constants external linkage, so it must stay included
 * here.
 */
#include "MyGame_PlayLevelTable.h"

namespace PlayLevels {

// The first tutorial chamber: the door-light entry sequence from the menus,
// a hidden fade after a restart, and a completion that starts from a clear
// "fadeBlack" and brings the door light back.
const PlayLevelRow level1Row =
    PlayRow(1, LevelSM::Kind::Level1)
        .NextLevel(2)
        .Title("TUTORIAL LEVEL 1 : PROPEL YOURSELF TO THE FLICKERING EXIT.", TypedToLast('.'), EndMovedBy(0))
        .MusicKind(1)
        .StartSounds({StartSoundGroup::LevelSounds})
        .Update({UpdateStage::StartSequence, UpdateStage::Machine, UpdateStage::Sounds, UpdateStage::TitleOrPause,
                 UpdateStage::PauseMenuFade})
        .Completes(Completion(CompletionEnter::ZeroFadeAndMark, FadeBlackPerStep(0.03f))
                       .ShowFlicker()
                       .FlickerPerStep(0.03f)
                       .MusicPerStep(0.03f)
                       .MusicOnlyWhileNonNegative());

// The later chambers: no start sequence, the music from OnStart, the cursor
// block shown from the start. The LevelStage of chamber 2 is its hint orb.
const PlayLevelRow level2Row =
    PlayRow(2, LevelSM::Kind::Level2)
        .NextLevel(3)
        .Title("TUTORIAL LEVEL 2 : SOMETHING CONTROLS THE PISTON...,", TypedToLast(','), EndMovedBy(-1))
        .MusicKind(2)
        .StartSounds({StartSoundGroup::BoxSounds, StartSoundGroup::LevelSounds})
        .MusicFromStart()
        .Update({UpdateStage::LevelStage, UpdateStage::FadeIn, UpdateStage::Machine, UpdateStage::PauseMenuFade,
                 UpdateStage::TitleOrPause, UpdateStage::BoxFreeze, UpdateStage::Sounds})
        .BoxAtStart(BoxStart::RecordMotion)
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.05f))
                       .FlickerPerStep(0.05f)
                       .MusicPerStep(0.01f)
                       .MusicOnlyWhileNonNegative()
                       .WaitForFlicker());

// Its hum runs on while paused: the level never touches it.
const PlayLevelRow level3Row =
    PlayRow(3, LevelSM::Kind::Level3)
        .NextLevel(4)
        .Title("TUTORIAL LEVEL 3 : JUMPING UP WALLS. BEWARE OF ELECTRICITY!", TypedToLast('!'), EndMovedBy(0))
        .MusicKind(1)
        .StartSounds({StartSoundGroup::LevelSounds, StartSoundGroup::ElectricSounds})
        .MusicFromStart()
        .LoopingSounds({"electric3FX"})
        .Update({UpdateStage::FadeIn, UpdateStage::Machine, UpdateStage::PauseMenuFade, UpdateStage::TitleOrPause,
                 UpdateStage::Sounds})
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.03f))
                       .MusicPerStep(0.01f)
                       .MusicOnlyWhileNonNegative()
                       .WaitForMusic());

// Types before it fades in, so on the first step the unarmed typewriter
// hides the cursor block and the fade shows it again.
const PlayLevelRow level4Row =
    PlayRow(4, LevelSM::Kind::Level4)
        .NextLevel(5)
        .Title("LEVEL 4 : PLATFORMS WITH A TWIST.", TypedToLast('.'), EndMovedBy(0))
        .MusicKind(2)
        .StartSounds({StartSoundGroup::LevelSounds, StartSoundGroup::ChainSound})
        .MusicFromStart()
        .Update({UpdateStage::PauseMenuFade, UpdateStage::Machine, UpdateStage::TitleOrPause, UpdateStage::FadeIn,
                 UpdateStage::Sounds})
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.03f))
                       .MusicPerStep(0.01f)
                       .WaitForMusic());

// The title holds an earlier '!', but only the last '.' is searched for, so the whole text is
// typed. Upright zeroes the rotation and spin of "box1" at the start. In the completion the black
// fade needs about 20 steps from clear (1 / 0.05), while music at its top of 0.7 needs about 70
// (0.7 / 0.01). With WaitForMusic the music therefore decides when the level ends, after a little
// over a second.
const PlayLevelRow level5Row =
    PlayRow(5, LevelSM::Kind::Level5)
        .NextLevel(6)
        .Title("LEVEL 5 : THE SEQUENCE IS IMPORTANT! RESTART IF YOU GET STUCK.", TypedToLast('.'), EndMovedBy(0))
        .MusicKind(1)
        .StartSounds({StartSoundGroup::BoxSounds, StartSoundGroup::LevelSounds})
        .MusicFromStart()
        .Update({UpdateStage::FadeIn, UpdateStage::Machine, UpdateStage::PauseMenuFade, UpdateStage::TitleOrPause,
                 UpdateStage::BoxFreeze, UpdateStage::Sounds})
        .BoxAtStart(BoxStart::Upright)
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.05f))
                       .FlickerPerStep(0.05f)
                       .MusicPerStep(0.01f)
                       .WaitForFlicker()
                       .WaitForMusic());

// The title's last '.' is moved by -1, so typing stops at the '!' and the full stop never shows.
// "electric2FX" ties three settings together: it starts looping here, the Electric stage holds it
// during a pause, and AlsoElectric makes it follow the music's volume in both fades. A change of
// hum has to keep them in step. The three sprite names fill electricSprites completely, leaving no
// null at the end, so the array's size is what ends this list.
const PlayLevelRow level6Row =
    PlayRow(6, LevelSM::Kind::Level6)
        .NextLevel(7)
        .Title("LEVEL 6 : AS QUICK AS LIGHTNING!.", TypedToLast('.'), EndMovedBy(-1))
        .MusicKind(2)
        .StartSounds({StartSoundGroup::BoxSounds, StartSoundGroup::LevelSounds, StartSoundGroup::ElectricSounds})
        .MusicFromStart()
        .LoopingSounds({"electric2FX"})
        .Update({UpdateStage::PauseMenuFade, UpdateStage::Machine, UpdateStage::FadeIn, UpdateStage::TitleOrPause,
                 UpdateStage::BoxFreeze, UpdateStage::Electric, UpdateStage::Sounds})
        .ElectricSprites({"electric1", "electric2", "electric3"})
        .BoxAtStart(BoxStart::RecordMotion)
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.03f))
                       .FlickerPerStep(0.03f)
                       .MusicPerStep(0.01f)
                       .AlsoElectric()
                       .WaitForFlicker()
                       .WaitForMusic());

// The title ends in two full stops; the offset -1 from the last one types only the first. With no
// BoxAtStart, boxStart stays None and OnStart leaves "box1" alone, though the BoxFreeze stage
// still holds it during a pause. The machine runs before FadeIn here, so in each step it sees the
// black opacity that the step before left.
const PlayLevelRow level7Row =
    PlayRow(7, LevelSM::Kind::Level7)
        .NextLevel(8)
        .Title("LEVEL 7 :DON'T WEIGHT TOO LONG..", TypedToLast('.'), EndMovedBy(-1))
        .MusicKind(1)
        .StartSounds({StartSoundGroup::BoxSounds, StartSoundGroup::LevelSounds, StartSoundGroup::WeightPlatformSound})
        .MusicFromStart()
        .Update({UpdateStage::PauseMenuFade, UpdateStage::Machine, UpdateStage::FadeIn, UpdateStage::TitleOrPause,
                 UpdateStage::BoxFreeze, UpdateStage::Sounds})
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.03f))
                       .FlickerPerStep(0.03f)
                       .MusicPerStep(0.01f)
                       .WaitForFlicker()
                       .WaitForMusic());

// The search is for '!' here, not '.', and the offset -1 then stops typing at the full stop just
// before it. FadeIn comes before Machine, the reverse of level 7, so the machine sees the opacity
// already changed in the same step. At 0.03 a step the black fade takes 34 steps from clear (33
// reach only 0.99), still fewer than the 70 or so of music at 0.7.
const PlayLevelRow level8Row =
    PlayRow(8, LevelSM::Kind::Level8)
        .NextLevel(9)
        .Title("LEVEL 8 : FOCUS ON THE EXIT. ANYTHING ELSE IS IMPOSSIBLE.!", TypedToLast('!'), EndMovedBy(-1))
        .MusicKind(2)
        .StartSounds({StartSoundGroup::BoxSounds, StartSoundGroup::LevelSounds})
        .MusicFromStart()
        .Update({UpdateStage::FadeIn, UpdateStage::Machine, UpdateStage::PauseMenuFade, UpdateStage::TitleOrPause,
                 UpdateStage::BoxFreeze, UpdateStage::Sounds})
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.03f))
                       .FlickerPerStep(0.03f)
                       .MusicPerStep(0.01f)
                       .WaitForFlicker()
                       .WaitForMusic());

// The four sound groups fill startSounds to its size, so no None ends the list, and a fifth group
// would need a larger array. Only one electric sprite is named; the null after it ends that list.
// As in level 6, the looping hum must be "electric2FX", because the Electric stage and
// AlsoElectric act on that name.
const PlayLevelRow level9Row =
    PlayRow(9, LevelSM::Kind::Level9)
        .NextLevel(10)
        .Title("LEVEL 9 : DON'T LEAVE THE HOUSE WITHOUT A KEY.", TypedToLast('.'), EndMovedBy(0))
        .MusicKind(1)
        .StartSounds({StartSoundGroup::BoxSounds, StartSoundGroup::LevelSounds, StartSoundGroup::HingeSounds, StartSoundGroup::ElectricSounds})
        .MusicFromStart()
        .LoopingSounds({"electric2FX"})
        .Update({UpdateStage::FadeIn, UpdateStage::Machine, UpdateStage::PauseMenuFade, UpdateStage::TitleOrPause,
                 UpdateStage::BoxFreeze, UpdateStage::Electric, UpdateStage::Sounds})
        .ElectricSprites({"electric1"})
        .BoxAtStart(BoxStart::RecordMotion)
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.03f))
                       .FlickerPerStep(0.03f)
                       .MusicPerStep(0.01f)
                       .AlsoElectric()
                       .WaitForFlicker()
                       .WaitForMusic());

// The last chamber leads to the level select.
const PlayLevelRow level10Row =
    PlayRow(10, LevelSM::Kind::Level10)
        .NextLevel(LevelSelectNumber)
        .Title("LEVEL 10 : A TRUE MARKSMAN CAN LAND HIS SHOT ANYWHERE.", TypedToLast('.'), EndMovedBy(0))
        .MusicKind(2)
        .StartSounds({StartSoundGroup::BoxSounds, StartSoundGroup::LevelSounds})
        .MusicFromStart()
        .Update({UpdateStage::FadeIn, UpdateStage::Machine, UpdateStage::PauseMenuFade, UpdateStage::TitleOrPause,
                 UpdateStage::BoxFreeze, UpdateStage::Sounds})
        .PauseMouseFirst()
        .BoxAtStart(BoxStart::RecordMotion)
        .Completes(Completion(CompletionEnter::Mark, FadeBlackPerStep(0.05f))
                       .FlickerPerStep(0.05f)
                       .MusicPerStep(0.01f)
                       .MusicOnlyWhileNonNegative()
                       .WaitForFlicker());

}  // namespace PlayLevels
