/*
 * Checks the sound effects table against its files, and the sound objects that SoundFXClass makes
 * from it. A creator call adds a group's rows as objects to layer 0 of the current level; a pass
 * is run, and the tests then find them by name or by walking the layer. On each step these sounds
 * take their volume from the game's pause and mute flags, the black fade's opacity and the
 * pusher's state, so the tests change those, run passes and read the volumes. The last tests cover
 * the saved bytes and creation by class name.
 */
#include "MyGame_SoundFXClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "MyGameTestSupport.h"
#include "MyGame_ChainPlatformClass.h"
#include "MyGame_PusherClass.h"
#include "MyGame_SoundEffects.h"
#include "OS_Path.h"
#include "PusherScene.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"

namespace MyGameTest {
namespace {

using GameAssets::SoundEffect;
using GameAssets::SoundGroup;

// Builds the full path from the game's directory, the effects folder and the row's own part. The
// file test opens this path and the creator test expects it as the sound's file name, so both
// depend on the same spelling.
Core::String EffectPath(const SoundEffect& effect) {
  return Vantrel::Game::GetDirectory() + GameAssets::SoundEffectFolder + effect.subPath;
}

// Collects the rows group by group, in table order within a group, because the caller compares
// them by index with the sounds made. For {OddLevelMusic, Typing} the music rows come first
// wherever the table has them. The pointers refer to the table's own entries.
std::vector<const SoundEffect*> Rows(const std::vector<SoundGroup>& groups) {
  std::vector<const SoundEffect*> rows;
  for (const SoundGroup group : groups) {
    for (const SoundEffect& effect : GameAssets::SoundEffects) {
      if (effect.group == group) rows.push_back(&effect);
    }
  }
  return rows;
}

// Keeps the order of the layer and passes over objects that are not sounds, so the result can be
// compared index by index with Rows.
std::vector<SoundFXClass*> SoundsIn(const Vantrel::Layer& layer) {
  Vantrel::Layer::GameObjectList objects;
  layer.GetGameObjects(objects);
  std::vector<SoundFXClass*> sounds;
  for (Vantrel::GameObject* object : objects) {
    if (auto* sound = dynamic_cast<SoundFXClass*>(object)) sounds.push_back(sound);
  }
  return sounds;
}

// ---- the files ----

// Every row's file is there as the table spells it, a plain WAV, and no two
// sound alike.
TEST(SoundEffectFiles, EveryRowHasItsOwnFile) {
  std::set<std::string> contents;
  for (const SoundEffect& effect : GameAssets::SoundEffects) {
    SCOPED_TRACE(effect.subPath);
    std::ifstream in(OS::NativePath(EffectPath(effect).ToStdString()), std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A plain WAV header takes 44 bytes, so a longer file has something after it.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // Bytes 4 to 7 between the two marks hold a size that differs from file to file and are not
    // compared.
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    // The set refuses contents it already holds, so a file copied under a second name fails here,
    // with its path in the trace.
    EXPECT_TRUE(contents.insert(bytes).second);
  }
  // Also fixes the number of rows: with no duplicates, the set has one entry for each row of the
  // table.
  EXPECT_EQ(contents.size(), 33u);
}

// ---- the creators ----

struct CreatorCase {
  const char* name;
  // Takes a member function as well as a lambda; the lambdas are there for CreateLevelSounds,
  // which needs a level number besides the object.
  std::function<void(SoundFXClass&)> create;
  // In the order in which the creator makes them, since the sounds are compared by index.
  std::vector<SoundGroup> groups;
};

// The number given to CreateLevelSounds is a selector and not the level's parity: 1 picks the odd
// music and 2 the even, while 0 and 7 both get the menu music. The typing sounds come with each of
// them.
const CreatorCase CreatorCases[] = {
    {"Shell", &SoundFXClass::CreateShellSounds, {SoundGroup::ShellAndGun}},
    {"Pusher", &SoundFXClass::CreatePusherSounds, {SoundGroup::Pusher}},
    {"Box", &SoundFXClass::CreateBoxSounds, {SoundGroup::Box}},
    {"OddLevel", [](SoundFXClass& s) { s.CreateLevelSounds(1); }, {SoundGroup::OddLevelMusic, SoundGroup::Typing}},
    {"EvenLevel", [](SoundFXClass& s) { s.CreateLevelSounds(2); }, {SoundGroup::EvenLevelMusic, SoundGroup::Typing}},
    {"MenuLevel", [](SoundFXClass& s) { s.CreateLevelSounds(0); }, {SoundGroup::MenuMusic, SoundGroup::Typing}},
    {"OtherLevel", [](SoundFXClass& s) { s.CreateLevelSounds(7); }, {SoundGroup::MenuMusic, SoundGroup::Typing}},
    {"Pillar", &SoundFXClass::CreatePillarSounds, {SoundGroup::Pillar}},
    {"Menu", &SoundFXClass::CreateMenuSounds, {SoundGroup::Menu}},
    {"Hinge", &SoundFXClass::CreateHingeSounds, {SoundGroup::Hinge}},
    {"Electric", &SoundFXClass::CreateElectricSounds, {SoundGroup::Electric}},
    {"WeightPlatform", &SoundFXClass::CreateWeightPlatformSound, {SoundGroup::WeightPlatform}},
    {"EndingBomb", &SoundFXClass::CreateEndingBombSound, {SoundGroup::EndingBomb}},
    {"Chain", &SoundFXClass::CreateChainSound, {SoundGroup::Chain}},
};

class SoundFXTest : public MyGameTestBase {
 protected:
  // "Level_2" has no black fade: the table's volumes hold there. The levels
  // are plain, so no level script makes sounds of its own.
  void PlainLevel() {
    Boot();
    // Set before GoTo, so that the level entered there is already a plain one.
    factory->levelObject = &FixtureFactory::PlainLevel;
    GoTo("Level_2");
  }
  // The pusher's level, its fade clear.
  void PusherLevel(std::function<void(MyLevelFactory&, std::uint32_t, int)> more = nullptr) {
    // The extra content is captured by copy and runs last, after the load screen and the pusher's
    // scene. It may be empty, hence the check before the call.
    Boot([more](MyLevelFactory& factory, std::uint32_t index, int layer) {
      LoadScreenEverywhere(factory, index, layer);
      PusherScene::AddContent(factory, index, layer);
      if (more) more(factory, index, layer);
    });
    factory->levelObject = &FixtureFactory::PlainLevel;
    GoTo(PusherScene::LevelName);
  }
  // Gives null if the current level has no such sound, and the first one if there are several.
  SoundFXClass* Sound(const char* name) const { return Vantrel::FindObjectByName<SoundFXClass>(name); }
  Vantrel::Layer& Hud() const { return *game->GetCurrentLevel()->GetLayer(0); }
  // Has to be asked again after a restart, because the level is then built with a new pusher.
  PusherClass& Pusher() const { return *Vantrel::FindObjectByName<PusherClass>("pusher"); }
};

TEST_F(SoundFXTest, EachCreatorMakesItsRowsInTheHudLayer) {
  PlainLevel();
  for (const CreatorCase& c : CreatorCases) {
    SCOPED_TRACE(c.name);
    // Enters the level afresh for each creator, so that the layer holds the sounds of this one
    // alone.
    GoTo("Level_2");
    SoundFXClass caller;
    c.create(caller);
    harness->RunPass();
    const std::vector<SoundFXClass*> made = SoundsIn(Hud());
    const std::vector<const SoundEffect*> rows = Rows(c.groups);
    // Stops on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(made.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i]->name);
      EXPECT_EQ(made[i]->GetNameRef(), rows[i]->name);
      EXPECT_EQ(made[i]->GetFileName(), EffectPath(*rows[i]));
      // The pass above has already let the sounds update once, so this also shows that the table's
      // volume is kept where no fade, pause or mute applies.
      EXPECT_EQ(made[i]->GetVolume(), rows[i]->volume);
      EXPECT_EQ(made[i]->GetPitch(), 1.0f);
      EXPECT_EQ(made[i]->GetIntensity(), 10.0f);
      EXPECT_EQ(made[i]->GetMode(), Vantrel::Sound::ListenerRelative);
      EXPECT_FALSE(made[i]->GetLooping());
      EXPECT_EQ(made[i]->GetPosition().x, 0.0f);
      EXPECT_EQ(made[i]->GetLifeTime(), 0.0f);
      EXPECT_TRUE(made[i]->GetBuffer());
      EXPECT_EQ(made[i]->fadeVolume, 1.0f);
    }
  }
  EXPECT_TRUE(harness->GetReports().empty()) << harness->GetReports().front();
}

// A creator called twice makes the names twice; a lookup finds the first.
TEST_F(SoundFXTest, ACreatorCalledTwiceMakesDuplicatesAndTheFirstIsFound) {
  PlainLevel();
  SoundFXClass caller;
  caller.CreatePillarSounds();
  harness->RunPass();
  // Kept from before the second call, to tell the older object from its namesake afterwards.
  SoundFXClass* first = Sound("pillar1FX");
  caller.CreatePillarSounds();
  harness->RunPass();
  // The pillar group has two rows, so two calls make four objects.
  EXPECT_EQ(SoundsIn(Hud()).size(), 4u);
  EXPECT_EQ(Sound("pillar1FX"), first);
}

TEST_F(SoundFXTest, CreatorsMakeNothingWithoutALevel) {
  // The first two creators are called before the game is started, the third after Start but with
  // no current level yet.
  SoundFXClass caller;
  caller.CreatePusherSounds();
  caller.CreateLevelSounds(1);
  Start();
  caller.CreateMenuSounds();
  EXPECT_EQ(game->GetCurrentLevel(), nullptr);
  harness->RunPasses(3);
  // Still nothing after three passes: the request was dropped, not put off.
  EXPECT_EQ(Sound("clickFX"), nullptr);
}

// ---- volumes ----

struct VolumeCase {
  const char* name;
  // Opacity given to "fadeBlack"; above 0 counts as still showing.
  float fadeOpacity;
  bool paused;
  bool muted;
  float clickVolume;
};

// The rows give the precedence: mute yields 0 whatever else holds, then a fade still showing
// yields 3.0 even when paused, then pause yields 0.1, and 0.7 is left for plain play.
const VolumeCase VolumeCases[] = {
    {"screen clear", 0.0f, false, false, 0.7f},
    {"clear and paused", 0.0f, true, false, 0.1f},
    {"clear and muted", 0.0f, false, true, 0.0f},
    {"muted and paused", 0.0f, true, true, 0.0f},
    {"fade still showing", 0.5f, false, false, 3.0f},
    {"fade showing, paused", 0.5f, true, false, 3.0f},
    {"fade showing, muted", 0.5f, false, true, 0.0f},
};

TEST_F(SoundFXTest, VolumesFollowPlayPauseAndMute) {
  PusherLevel();
  SoundFXClass().CreateMenuSounds();
  auto* fade = Vantrel::FindObjectByName<Vantrel::Sprite>("fadeBlack");
  for (const VolumeCase& c : VolumeCases) {
    SCOPED_TRACE(c.name);
    GoTo(PusherScene::LevelName);
    // The level has just been entered anew, so the sprite found before belongs to the old one. The
    // last one found here is used again after the loop.
    fade = Vantrel::FindObjectByName<Vantrel::Sprite>("fadeBlack");
    fade->SetOpacity(c.fadeOpacity);
    SoundFXClass().CreateMenuSounds();
    game->paused = c.paused ? 1 : 0;
    game->muted = c.muted ? 1 : 0;
    harness->RunPasses(2);
    EXPECT_FLOAT_EQ(Sound("clickFX")->GetVolume(), c.clickVolume);
    // The flags belong to the game and not to the level, so they would otherwise carry over into
    // the next case.
    game->paused = 0;
    game->muted = 0;
  }
  // Unmuting gives 0.7 back at the next step.
  game->muted = 1;
  // The last case left the fade at 0.5, where an unmuted sound would get 3.0 and not 0.7.
  fade->SetOpacity(0.0f);
  harness->RunPass();
  EXPECT_EQ(Sound("overFX")->GetVolume(), 0.0f);
  game->muted = 0;
  harness->RunPass();
  EXPECT_FLOAT_EQ(Sound("overFX")->GetVolume(), 0.7f);
}

// The fade falls 0.01 a call, two calls a step, from 1.0: the float steps
// leave a residue above 0 after 50 steps, and the 51st takes it below.
TEST_F(SoundFXTest, AFallenPusherFadesTheMusicOutInFiftyOneSteps) {
  PusherLevel();
  SoundFXClass().CreateLevelSounds(1);
  harness->RunPass();
  SoundFXClass* music = Sound("lvlFX");
  ASSERT_NE(music, nullptr);
  EXPECT_FLOAT_EQ(music->GetVolume(), 0.7f);
  // Lowering the stored old position is enough to count as fallen; the pusher itself is not moved.
  Pusher().SetOldPosition(Math::Point2D(0.0f, -400.0f));
  harness->RunPasses(50);
  EXPECT_GT(music->fadeVolume, 0.0f);
  EXPECT_NEAR(music->fadeVolume, 0.0f, 1e-4f);
  // While the fade runs, the music's volume is the fade value itself and no longer the 0.7 of
  // normal play.
  EXPECT_EQ(music->GetVolume(), music->fadeVolume);
  harness->RunPass();
  EXPECT_LE(music->fadeVolume, 0.0f);
  // A negative volume is not taken: the music stays at its last step.
  EXPECT_GE(music->GetVolume(), 0.0f);
  // Each sound has a fade of its own, and they fall together, so the typing sound has reached the
  // same value.
  EXPECT_FLOAT_EQ(Sound("typeFX")->fadeVolume, music->fadeVolume);
}

// The death end waits for the music and then for the animation's next end;
// the restart is asked again every step until the next step builds anew.
TEST_F(SoundFXTest, TheDeathEndsInARestartOnceTheMusicHasFaded) {
  struct Case {
    const char* name;
    bool music;
    // With music the 51 steps of its fade must pass first; without it the next end of the
    // animation will do.
    int earliestStep;
  };
  const Case cases[] = {{"with the music", true, 51}, {"without the music", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PusherLevel();
    if (c.music) SoundFXClass().CreateLevelSounds(2);
    harness->RunPass();
    PusherClass* dying = &Pusher();
    dying->SetCurrentAnimationIndex(PusherClass::DeathAnimation, true);
    int step = 0;
    // The limit keeps a restart that never comes from hanging the test; the assertion after the
    // loop then reports it.
    while (!game->IsLevelChangePending() && step < 200) {
      harness->RunPass();
      ++step;
    }
    ASSERT_TRUE(game->IsLevelChangePending());
    // Four frames of 0.1 s: the animation ends about every half second.
    EXPECT_GE(step, c.earliestStep);
    // The 30 steps leave room for the wait for the animation's end: steps 51 to 81 with the music,
    // 1 to 31 without.
    EXPECT_LE(step, c.earliestStep + 30);
    EXPECT_TRUE(Vantrel::FindObjectByName<Vantrel::Sprite>("loadScreen")->GetVisible());
    // The next step builds the level anew: a new pusher, standing.
    dying->jumpCount = 99;
    harness->RunPass();
    EXPECT_FALSE(game->IsLevelChangePending());
    // The old pusher was marked with 99, so 0 shows a different object. Comparing addresses would
    // not prove that, since memory can be used again.
    EXPECT_EQ(Pusher().jumpCount, 0);
    EXPECT_EQ(Pusher().GetCurrentAnimationIndex(), PusherClass::IdleAnimation);
    // Destroys the old harness before the new one is made. The assignment alone would construct
    // the new one while the old still existed.
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
  }
}

// Without "lvlFX" every sound object's own fade still falls; nothing else
// is touched.
TEST_F(SoundFXTest, WithoutTheMusicTheFadeStillFalls) {
  PusherLevel();
  SoundFXClass().CreateMenuSounds();
  harness->RunPass();
  Pusher().SetCurrentAnimationIndex(PusherClass::CrushedAnimation, true);
  harness->RunPasses(10);
  // Ten steps of two calls at 0.01 each take 0.2 off the starting 1.0.
  EXPECT_NEAR(Sound("clickFX")->fadeVolume, 0.8f, 1e-5f);
  // The fade value is not applied to the volume here, as that takes the music.
  EXPECT_FLOAT_EQ(Sound("clickFX")->GetVolume(), 0.7f);
}

TEST_F(SoundFXTest, TheDeathOverlaysFollowTheDeathAnimation) {
  PusherLevel([](MyLevelFactory& factory, std::uint32_t index, int layer) {
    // The callback runs for other levels and layers too; the overlays belong in the HUD layer of
    // the pusher's level.
    if (index != PusherScene::LevelIndex || layer != 0) return;
    // Starts at 0, so that the opacity read later is exactly the sum of what the sounds added.
    AddSprite(*factory.hudLayer, "crushedEdge", false)->SetOpacity(0.0f);
    AddSprite(*factory.hudLayer, "electricEdge", false);
  });
  SoundFXClass().CreateMenuSounds();
  harness->RunPass();
  auto* crushed = Vantrel::FindObjectByName<Vantrel::Sprite>("crushedEdge");
  auto* electric = Vantrel::FindObjectByName<Vantrel::Sprite>("electricEdge");
  EXPECT_FALSE(crushed->GetVisible());
  Pusher().SetCurrentAnimationIndex(PusherClass::CrushedAnimation, true);
  harness->RunPass();
  // Every sound object, the menu's two and those the arm makes at its
  // start, raises it by 0.006 twice a step.
  const std::size_t sounds = SoundsIn(*game->GetCurrentLevel()->GetLayer(0)).size();
  ASSERT_GE(sounds, 2u);
  float raised = 0.0f;
  // Adds up call by call as the sounds do. Two sounds, for example, make four calls and 4 * 0.006
  // = 0.024.
  for (std::size_t call = 0; call < 2 * sounds; ++call) raised += SoundFXClass::CrushedEdgePerStep;
  EXPECT_TRUE(crushed->GetVisible());
  EXPECT_NEAR(crushed->GetOpacity(), raised, 1e-6f);
  EXPECT_FALSE(electric->GetVisible());
  Pusher().SetCurrentAnimationIndex(PusherClass::ElectrocutedAnimation, true);
  harness->RunPass();
  EXPECT_TRUE(electric->GetVisible());
  EXPECT_FALSE(electric->GetLoop());
  // Under the other death animation the crushed overlay stops rising and stays at the value it
  // had.
  EXPECT_NEAR(crushed->GetOpacity(), raised, 1e-6f);
}

// ---- the record ----

// The sound's own record after the game object's, then the class's fade
// volume; the file is stored by its place below "\Resources\", where a
// reload finds it again (a saved game's load of the level shows that).
TEST_F(SoundFXTest, SavesTheSoundsRecord) {
  PlainLevel();
  SoundFXClass().CreatePusherSounds();
  harness->RunPass();
  SoundFXClass& jump = *Sound("jumpFX");
  Core::MemoryFile object;
  // The qualified call writes just the game object's part, which gives the expected bytes their
  // beginning without spelling it out.
  jump.GameObject::Save(object);
  Core::MemoryFile whole;
  jump.Save(whole);
  Testing::ByteImage expected;
  expected.Append(object.GetBuffer().bytes) << "FX\\PusherFX\\Jump FX.wav";
  // The order and width of these values are the saved format, so a field added or moved changes
  // the record. The 10.0 is the intensity, and the last float is the class's own fade volume,
  // still at 1.
  expected.I32(0)
      .F32(0.0f)
      .U8(0)
      .F32(1.0f)
      .F32(1.0f)
      .F32(10.0f)
      .U8(0)
      .U8(0)
      .F32(1.0f);
  EXPECT_EQ(whole.GetBuffer().bytes, expected.bytes);
  EXPECT_STREQ(jump.GetClassName(), "SoundFXClass");
}

TEST(GameObjectClasses, ThePlayersClassesAreMadeByName) {
  const Core::SmartPtr<Core::Object> pusher(Core::CreateObjectByName("PusherClass"));
  ASSERT_NE(dynamic_cast<PusherClass*>(pusher.Get()), nullptr);
  // An object made from its name alone must come with its platform state machine already tied to
  // itself.
  EXPECT_EQ(static_cast<PusherClass*>(pusher.Get())->GetPlatformSM()->GetOwner(), pusher.Get());
  // The temporary pointer owns the object until the end of the whole statement, so the cast result
  // may be compared here but not kept. A name that gives no object and one that gives another
  // class both end as null.
  EXPECT_NE(dynamic_cast<SoundFXClass*>(Core::SmartPtr<Core::Object>(Core::CreateObjectByName("SoundFXClass")).Get()),
            nullptr);
  EXPECT_NE(dynamic_cast<ChainPlatformClass*>(
                Core::SmartPtr<Core::Object>(Core::CreateObjectByName("ChainPlatformClass")).Get()),
            nullptr);
}

}  // namespace
}  // namespace MyGameTest
