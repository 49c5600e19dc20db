/*
 * Moves a pillar one step for each call of MoveBySwitch. OnStart must come first: it records home,
 * which many targets and sound limits are measured from, and the starting velocity. Each call then
 * looks up the effects, stops early if the game is paused, restores heldVelocity, runs the one
 * motion that the level's rules select from Motions, counts returnDelay down and reads the
 * velocity back. The motions set positions directly through the easing helpers; only the piston
 * also works through velocity.
 */
#include "MyGame_PillarClass.h"

#include <cstddef>
#include <iterator>

#include "MyGame_FindObject.h"
#include "MyGame_OwnedMachine.h"
#include "MyGame_MyGame.h"
#include "MyGame_SavedFields.h"
#include "MyGame_SoundFXClass.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sound.h"

CORE_REGISTER_CLASS(PillarClass, "PillarClass")

using GameObjects::Find;

// Borrowed pointers, valid for one MoveBySwitch call. The helpers Show, PlaySound and PauseSound
// accept null, so a motion can pass a missing effect on unchecked.
struct PillarClass::Effects {
  Vantrel::ParticleSystem* sparks;
  Vantrel::ParticleSystem* smoke1;
  Vantrel::ParticleSystem* smoke2;
  Vantrel::Sound* rise;  // "pillar1FX"
  Vantrel::Sound* sink;  // "pillar2FX"
};

namespace {

// Smoke puffs only while the pillar is this far above home (both strict).
constexpr double SmokeLow = 1.5;
constexpr double SmokeHigh = 8.0;
constexpr float SmokeRateMin = 50.0f;
constexpr float SmokeRateMax = 70.0f;

// Play without restart: called every update it keeps one playback going.
void PlaySound(Vantrel::Sound* sound) {
  if (!sound) return;
  sound->Play(false);
  sound->SetLooping(false);
}

void PauseSound(Vantrel::Sound* sound) {
  if (sound) sound->Pause();
}

void Show(Vantrel::ParticleSystem* system, bool visible) {
  if (system) system->SetVisible(visible);
}

}  // namespace

PillarClass::PillarClass() : machine(BuildPillarSM(this)) {}

PillarClass::PillarClass(const AnimationList& animations)
    : Vantrel::Sprite(animations), machine(BuildPillarSM(this)) {}

PillarClass::PillarClass(const PillarClass& source)
    : Vantrel::Sprite(source), machine(GameObjects::CloneMachine(source.machine.Get(), this)) {}

PillarClass* PillarClass::PillarClassFromAnimations(const AnimationList& animations) {
  return ENGINE_NEW PillarClass(animations);
}

PillarClass* PillarClass::Clone() const { return ENGINE_NEW PillarClass(*this); }

// The tuple holds references, so one list serves both writing and reading. Its order is the
// record's layout: moving, adding or removing a field makes existing records unreadable. With a
// deduced return type, this definition must stay above Save and Load.
auto PillarClass::OwnFields() {
  return std::tie(lastStep, easeDivisor, home, finished, riseArmed, levelTag, heldVelocity, returnDelay);
}

void PillarClass::Save(Core::File& file) {
  Vantrel::Sprite::Save(file);
  if (machine) machine->Save(file);
  SavedFields::Save(file, OwnFields());
}

// Reads in exactly the order Save wrote: sprite, machine, own fields.
void PillarClass::Load(Core::File& file) {
  Vantrel::Sprite::Load(file);
  if (machine) machine->Load(file);
  SavedFields::Load(file, OwnFields());
}

// Of the pillar's saved fields only levelTag keeps its value here.
void PillarClass::OnStart() {
  lastStep = 0.0f;
  easeDivisor = EaseDivisor;
  home = GetPosition();
  finished = false;
  riseArmed = true;
  returnDelay = 0;
  GetVelocity(&heldVelocity);
  SoundFXClass().CreatePillarSounds();
  for (const char* name : {"pillar1FX", "pillar2FX"}) {
    if (auto* sound = Find<Vantrel::Sound>(name)) {
      sound->SetLooping(false);
      sound->Pause();
    }
  }
}

// Each call covers a fixed share of the distance left: from y 0 toward 110 with divisor 10, the
// steps are 11, then 9.9, reaching 20.9. The target is approached but not overshot, which is why
// callers compare against limits a few units short of it. easeDivisor is 0 until OnStart or Load
// sets it, so no easing may run before then.
void PillarClass::EaseYToward(double target) {
  const double y = GetPositionY();
  lastStep = static_cast<float>((target - y) / easeDivisor);
  SetPositionY(static_cast<float>(y + lastStep));
}

void PillarClass::EaseXToward(double target) {
  const double x = GetPositionX();
  lastStep = static_cast<float>((target - x) / easeDivisor);
  SetPositionX(static_cast<float>(x + lastStep));
}

// By LevelRules::PillarMotion; None moves nothing.
const PillarClass::Motion PillarClass::Motions[] = {
    nullptr,
    &PillarClass::MoveSparkingLift,
    &PillarClass::MoveOpposedLifts,
    &PillarClass::MovePiston,
    &PillarClass::MoveSlidingWalls,
    &PillarClass::MoveSlidingBridge,
    &PillarClass::MoveDrawbridge,
};

void PillarClass::MoveBySwitch(bool pressed) {
  const Effects effects{Find<Vantrel::ParticleSystem>("sparks"), Find<Vantrel::ParticleSystem>("pillarSmoke1"),
                        Find<Vantrel::ParticleSystem>("pillarSmoke2"), Find<Vantrel::Sound>("pillar1FX"),
                        Find<Vantrel::Sound>("pillar2FX")};
  // Hidden at the start of every update, paused or not; a motion that wants sparks must show them
  // again in the same call.
  Show(effects.sparks, false);
  if (effects.smoke1 && effects.smoke2) {
    // The pillar processed last decides for both systems.
    const double y = GetPositionY();
    // With home at y -30, the smoke puffs between -28.5 and -22.
    const bool puffing = home.y + SmokeLow < y && y < home.y + SmokeHigh;
    const float low = puffing ? SmokeRateMin : 0.0f;
    const float high = puffing ? SmokeRateMax : 0.0f;
    effects.smoke1->SetEmissionRate(low, high);
    effects.smoke2->SetEmissionRate(low, high);
  }
  const MyGame* game = MyGame::GetInstance();
  if (game && game->paused) {
    // heldVelocity keeps the motion from before the pause.
    RemoveAllForces();
    // Returning here skips the read-back at the end. If this zero were stored in heldVelocity, a
    // sinking piston would hang in the air after the pause. The return delay stands still as well.
    SetVelocity(Math::Vector2D(0.0f, 0.0f));
    return;
  }
  SetVelocity(heldVelocity);

  const LevelRules::Rules& rules = MyGame::CurrentLevelRules();
  const std::int32_t delay = rules.pillarReturnDelay;
  // This checks only the number of entries. They must also stand in the enum's order, since its
  // value is the index.
  static_assert(std::size(Motions) == static_cast<std::size_t>(LevelRules::PillarMotion::Drawbridge) + 1,
                "a motion for every PillarMotion");
  const Motion motion = Motions[static_cast<std::size_t>(rules.pillarMotion)];
  if (motion) (this->*motion)(pressed, effects, delay);
  // A pressed update refills the delay and this line takes one off at once. With a delay of 3, the
  // press leaves 2, two released updates wait, and the third moves the pillar.
  if (delay > 0 && returnDelay > 0) returnDelay -= 1;
  GetVelocity(&heldVelocity);
}

void PillarClass::MoveSparkingLift(bool pressed, const Effects& effects, std::int32_t) {
  bool busy = false;
  if (pressed) {
    EaseYToward(home.y + 110.0);
    // Tested after the step. Starting at home with divisor 10, the lift passes the 105 mark on the
    // thirtieth update, and the sparks and sound stop there.
    busy = GetPositionY() < home.y + 105.0;
  } else {
    EaseYToward(home.y);
    busy = GetPositionY() > home.y + 5.0;
  }
  // Without sparks the level has no pillar effects, and the sound is left alone.
  if (!effects.sparks) return;
  if (busy) {
    Show(effects.sparks, true);
    PlaySound(effects.rise);
  } else {
    PauseSound(effects.rise);
  }
}

// Both pillars start at y -30: "pillar" rises as soon as the level runs.
void PillarClass::MoveOpposedLifts(bool pressed, const Effects& effects, std::int32_t) {
  const Core::String& name = GetNameRef();
  if (name == "pillar") {
    if (pressed) {
      EaseYToward(-30.0);
      if (GetPositionY() > home.y + 5.0) PlaySound(effects.rise);
    } else {
      EaseYToward(62.0);
      // Only the beginning of the climb asks for the sound: from -30 the first two updates reach
      // -20.8 and -12.52, and the third, at about -5.07, is past the limit of -10.
      if (GetPositionY() < home.y + 20.0) PlaySound(effects.rise);
    }
  } else if (name == "pillar2") {
    // The targets are swapped against "pillar", so one sinks while the other rises; this one makes
    // no sound.
    EaseYToward(pressed ? 62.0 : -30.0);
  }
}

// The released targets are where the pillars start.
void PillarClass::MoveSlidingWalls(bool pressed, const Effects& effects, std::int32_t delay) {
  const Core::String& name = GetNameRef();
  const bool waiting = returnDelay >= 1;
  if (name == "pillar" || name == "pillar2") {
    const double side = name == "pillar" ? -1.0 : 1.0;
    if (pressed) {
      EaseXToward(side * 598.0);
      // Refilled on every pressed update, so the wait is counted from the release. Each pillar
      // keeps its own count.
      returnDelay = delay;
    } else if (!waiting) {
      EaseXToward(side * 207.5);
    }
  } else if (name == "pillar3") {
    if (pressed) {
      EaseYToward(320.0);
      returnDelay = delay;
      if (GetPositionY() < home.y + 112.0) PlaySound(effects.rise);
    } else if (!waiting) {
      EaseYToward(203.0);
      if (GetPositionY() > home.y + 5.0) PlaySound(effects.rise);
    }
  }
}

void PillarClass::MoveSlidingBridge(bool pressed, const Effects& effects, std::int32_t) {
  if (GetNameRef() != "pillar") return;
  // Height and angle are set again on every update, which undoes any sinking or tilting by
  // contacts.
  SetPositionY(-81.0f);
  SetRotationAngle(0.0f);
  if (pressed) {
    EaseXToward(465.0);
    if (GetPositionX() < home.x + 113.0) PlaySound(effects.rise);
  } else {
    EaseXToward(home.x);
    if (GetPositionX() > home.x + 5.0) PlaySound(effects.rise);
  }
}

// The bridge starts at x 303 and returns to 309, not to where it started.
void PillarClass::MoveDrawbridge(bool pressed, const Effects& effects, std::int32_t delay) {
  if (pressed) {
    EaseXToward(130.0);
    returnDelay = delay;
    if (GetPositionX() > 135.0) {
      PlaySound(effects.rise);
    } else {
      PauseSound(effects.rise);
    }
    return;
  }
  if (returnDelay >= 1) return;
  EaseXToward(309.0);
  // From a start at x 303 the sound stops at 298, though the bridge eases on toward 309.
  if (GetPositionX() < home.x - 5.0) {
    PlaySound(effects.rise);
  } else {
    PauseSound(effects.rise);
  }
}

// One stroke per press: a fast rise past y 315, then a sink under the held
// velocity (0, -2) until below home, where the piston waits for the release.
void PillarClass::MovePiston(bool pressed, const Effects& effects, std::int32_t) {
  if (pressed && !finished) {
    if (riseArmed) {
      const double y = GetPositionY();
      // The rise aims at home plus 168 but must pass y 315 to end, so home has to lie above 147.
      // From a home of 160, the y values run 216, 253.3, 278.2 and so on, passing 315 on the
      // seventh update.
      lastStep = static_cast<float>((home.y + 168.0 - y) / PistonRiseDivisor);
      SetPositionY(static_cast<float>(y + lastStep));
      PlaySound(effects.rise);
    }
    // Between 315 and home neither branch applies, and the sink goes on because MoveBySwitch
    // restores the velocity set here.
    if (GetPositionY() > 315.0f) {
      riseArmed = false;
      SetVelocity(Math::Vector2D(0.0f, -2.0f));
      PlaySound(effects.sink);
    } else if (GetPositionY() < home.y) {
      SetVelocity(Math::Vector2D(0.0f, 0.0f));
      finished = true;
    }
  } else if (!pressed) {
    // A release during the sink lets the piston run on until it is below home. The stroke is
    // re-armed at once, so a new press rises from wherever the piston stands.
    if (GetPositionY() < home.y) SetVelocity(Math::Vector2D(0.0f, 0.0f));
    finished = false;
    riseArmed = true;
  }
  if (effects.sparks && GetPositionY() > home.y + 4.0) Show(effects.sparks, true);
}

// The time step is ignored: each call is one easing step, however long the update took.
void PillarClass::UpUpdate(float) { EaseYToward(home.y + 154.0); }

void PillarClass::DownUpdate(float) { EaseYToward(home.y); }
