/*
 * Plays the opening as a script of numbered phases held in sequenceStep: -1 waits, 0 to 3 slide
 * two logos through, 4 to 6 show the team logo, 7 to 16 each type one line of dialogue, and from
 * 17 the finale runs and leaves for the menu. Each step RunSequence prepares a newly reached phase
 * once through EnterPhase and then runs it through RunPhase. RunLine and TypeLine share the typing
 * counters and call Advance when a line is done. OnStart must come first, as it records the
 * pusher's home position and resets the counters.
 */
#include "MyGame_OpeningClass.h"

#include "MyGame_ContentSlots.h"
#include "MyGame_FindObject.h"
#include "MyGame_MenuControls.h"
#include "MyGame_MyGame.h"
#include "MyGame_ParticleEffects.h"
#include "MyGame_SavedFields.h"
#include "Physics_GravityForce.h"
#include "Vantrel_ParticleSystem.h"
#include "Vantrel_Sound.h"
#include "Vantrel_Sprite.h"

CORE_REGISTER_CLASS(OpeningClass, "OpeningClass")

namespace {

using GameObjects::Find;
using MenuControls::AddOpacity;
using MenuControls::SetOpacity;
using MenuControls::Show;

Vantrel::Sprite* Sprite(const char* name) { return Find<Vantrel::Sprite>(name); }
Vantrel::Text* Text(const char* name) { return Find<Vantrel::Text>(name); }
Vantrel::ParticleSystem* Particles(const char* name) { return Find<Vantrel::ParticleSystem>(name); }

void SetX(const char* name, float x) {
  if (Vantrel::GameObject* object = Find<Vantrel::GameObject>(name)) object->SetPositionX(x);
}
void Play(const char* name) {
  if (Vantrel::Sound* sound = Find<Vantrel::Sound>(name)) sound->Play(false);
}
void PauseSound(const char* name) {
  if (Vantrel::Sound* sound = Find<Vantrel::Sound>(name)) sound->Pause();
}
void SetEmission(const char* name, float rate) {
  if (Vantrel::ParticleSystem* system = Particles(name)) system->SetEmissionRate(rate, rate);
}
void ShowText(const char* name, const Core::String& text) {
  if (Vantrel::Text* object = Text(name)) object->SetText(text);
}
// "pusher" on an animation, looping or not, and playing.
void PlayPusher(std::int32_t animation, bool loop) {
  Vantrel::Sprite* pusher = Sprite("pusher");
  if (!pusher) return;
  pusher->SetCurrentAnimationIndex(animation, false);
  pusher->SetLoop(loop);
  pusher->SetPlaying(true);
}
// A missing object's opacity passes every end test.
float OpacityOr(const char* name, float missing) {
  // Callers pick the value to suit their test: 2 where they wait for more than 1, -1 where they
  // wait for less than 0, and 0 where 0 is enough.
  const Vantrel::GameObject* object = Find<Vantrel::GameObject>(name);
  return object ? object->GetOpacity() : missing;
}

struct Line {
  const char* text;
  const char* on;
  // Typing ends at the last occurrence of this character in the text; earlier ones, as in "with."
  // and "day...", do not count.
  char terminator;
  // Steps before the first character is typed.
  std::int32_t delay;
  // Steps the complete line stays before the next phase.
  std::int32_t hold;
  // Characters left untyped before the terminator's index.
  std::int32_t shortBy;
};

// Lines carry the number of the phase that types them, 7 to 16, so a line added or taken out
// shifts the phases that RunPhase and EnterPhase expect.
constexpr std::int32_t FirstLine = 7;
const Line Lines[] = {
    {"\t\tLet's just get this over with.\n\t\t\tI don't have all day...", "pusher_txt", '.', 60, 120, 0},
    {"\tNow, my little plaything. Hold on just a little longer, hmm?\n\t\t\t\tYour execution for today... Can be "
     "dissuaded.\n\t\t\t\t\t\t\t\tIF you listen to us, that is.",
     "speaker_txt", '.', 80, 0, 0},
    {"Is that the reason why you stuck\n\tyour pathetic toy on my arm?", "pusher_txt", '?', 50, 0, 0},
    {"\t\t\tOh, how clever! That is our newest project, Z.E.P.T.\n\t\t\t\t\t\t\tWe'll have you play with it soon...",
     "speaker_txt", '.', 50, 0, 0},
    {"\t\t\tMaybe, just maybe... We'll leave your family alone.\n\t\tIf you give me a jolly good show, we might even "
     "let you\n\t\t\t\t\t\t\t\t\t\t\tsee them again.",
     "speaker_txt", '.', 50, 0, 0},
    {"\t\t\t\tI guess you don't have much of a choice, do you?", "speaker_txt", '?', 60, 60, 0},
    {"WAIT! Tell me what needs to be done!", "pusher_txt", '!', 120, 60, 0},
    {"\t\t\t\t\t\t\tWhat the...", "pusher_txt", '.', 1, 0, 0},
    {"These buttons... What are they?", "pusher_txt", '?', 1, 30, 0},
    // Its full stop is never typed.
    {"This button looks... different.", "pusher_txt", '.', 30, 0, 1},
};

// There is no range check: only numbers 7 to 16 may be passed.
const Line& LineOf(std::int32_t number) { return Lines[number - FirstLine]; }

// A line's text object shows it whole, visible.
void ShowLine(std::int32_t number) {
  const Line& line = LineOf(number);
  ShowText(line.on, Core::String(line.text));
  Show(line.on, true);
}

constexpr float LogoHome = 0.0f;
constexpr float LogoAway = 800.0f;
constexpr float BlurPerStep = 0.01f;
constexpr float LogoBGPerStep = 0.01f;
constexpr float FillerRise = 5.0f;
constexpr float FillerTop = 75.0f;
constexpr float LogoFXRate = 100.0f;
constexpr float RunSpeed = 12.0f;
constexpr float RunStartMargin = 3.0f;
// Used twice, and both uses must agree: phase 15 stops the run after this distance, and the entry
// to phase 16 moves the home position by it.
constexpr float RunDistance = 120.0f;
constexpr float FinaleX = 232.0f;
constexpr float JumpSpeed = 44.0f;
constexpr float TrailRate = 75.0f;
constexpr float FinaleFadeFactor = 4.0f;
constexpr std::int32_t ShootFrame = 8;

// Pusher animations.
constexpr std::int32_t Idle = 0;
constexpr std::int32_t Look = 1;
constexpr std::int32_t Run = 2;
constexpr std::int32_t LookAtArm = 3;
constexpr std::int32_t Shoot = 6;
constexpr std::int32_t Jump = 7;
// An animation of "shell", not of the pusher; RunFinale sets it.
constexpr std::int32_t Detonate = 1;

constexpr std::int32_t FinalePhase = 17;
constexpr std::int32_t FinaleEntryPhase = 18;

const GameEffects::Recipe ForceFieldRecipe{
    "forceField", "Particle_Texture.png",
    1, 0.0f, 360.0f,                                                           // particles, emitter angles
    0.0f, 2.0f,                                                                // endless, z order
    false, true, 64.0f, 1,                                                     // spent once, rate, blend one
    Math::Color(1.0f, 1.0f, 1.0f, 1.0f), Math::Color(0.2f, 0.2f, 0.2f, 0.2f),  // colours
    0.25f, 0.25f, 16.0f, Vantrel::ParticleSystem::SpinAtDrawnSpeed,            // particle life, spin
    Math::Vector2D(0.1f, 0.1f), Math::Vector2D(8.0f, 8.0f)};                   // scales

}  // namespace

void OpeningClass::OnStart() {
  fadeStep = 0.007f;
  sequenceStep = -1;
  // Phases before 4 have no entry work and leave this flag alone, so it is still set when phase 4
  // begins and lets EnterPhase run for it.
  stepChanged = 1;
  startDelay = 65;
  slideDivisor = 10.0f;
  SetEmission("pusherEff", 0.0f);
  SetEmission("logoFX", 0.0f);
  Show("fadeBlack", true);
  SetOpacity("marrowickBlur", 1.0f);
  Show("marrowickBlur", true);
  Show("team_logo", true);
  SetOpacity("team_logo", 0.0f);
  Show("teamStencil", true);
  typeIndex = 0;
  typeDelay = 1;
  lineHold = 0;
  lineStarted = 0;
  Show("shell", false);
  jumpStarted = 0;
  dropGravity = 100;
  if (Vantrel::Sprite* pusher = Sprite("pusher")) {
    // Taken from where the level places the pusher. ResetScene returns it to this x, and the
    // finale takes this y as the ground for the landing.
    pusherHome = pusher->GetPosition();
    pusher->RemoveAllForces();
  }
  const struct {
    const char* name;
    bool looping;
  } sounds[] = {{"pusherRunFX", true}, {"shellDetFX", false}, {"shootFX", false},
                {"speakerFX", true},   {"ambient", true},     {"prisonFX", false}};
  for (const auto& entry : sounds) {
    if (Vantrel::Sound* sound = Find<Vantrel::Sound>(entry.name)) {
      sound->Pause();
      sound->SetLooping(entry.looping);
    }
  }
}

void OpeningClass::Update(float) {
  RunSequence();
  // Read after the sequence has run, so RunFinale works with the velocity seen at the end of the
  // step before.
  if (Vantrel::Sprite* pusher = Sprite("pusher")) pusher->GetVelocity(&pusherVelocity);
  const Vantrel::Sprite* teamLogo = Sprite("team_logo");
  // A logo that is missing, fully faded or hidden counts as gone, and the sound stops with it.
  if (sequenceStep > 4 && (!teamLogo || teamLogo->GetOpacity() <= 0.0f || !teamLogo->GetVisible())) {
    PauseSound("prisonFX");
  }
  if (sequenceStep > 6) {
    Play("ambient");
  } else {
    PauseSound("ambient");
  }
}

void OpeningClass::RunSequence() {
  // Kept in a local so that preparing and running concern the same phase; an Advance inside
  // RunPhase takes effect in the next step.
  const std::int32_t phase = sequenceStep;
  if (stepChanged && (phase == FinaleEntryPhase || (phase >= 4 && phase < FinalePhase))) {
    stepChanged = 0;
    EnterPhase(phase);
  }
  RunPhase(phase);
}

void OpeningClass::Advance() {
  ++sequenceStep;
  stepChanged = 1;
}

void OpeningClass::ResetScene(bool resumePusher) {
  for (const char* name : {"team_logo", "logoFX", "filler", "blackback"}) Show(name, false);
  // Makes the next RunLine load its own text and counters, which also replaces the typeDelay set
  // below.
  lineStarted = 0;
  SetOpacity("fadeBlack", 0.0f);
  if (Vantrel::Sprite* pusher = Sprite("pusher")) {
    pusher->SetPositionX(pusherHome.x);
    pusher->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    if (resumePusher) pusher->SetPlaying(true);
  }
  if (resumePusher) typeDelay = -1;
}

void OpeningClass::HoldPusher(std::int32_t animation, std::int32_t frame) {
  Vantrel::Sprite* pusher = Sprite("pusher");
  if (!pusher) return;
  pusher->SetCurrentAnimationIndex(animation, false);
  pusher->SetCurrentFrameIndex(frame, false);
  pusher->Pause();
}

void OpeningClass::EnterPhase(std::int32_t phase) {
  // The cases set up again what the earlier phases should have left, such as positions, hidden
  // objects and the previous line in full, so a phase does not depend on how the one before it
  // ended.
  switch (phase) {
    case 4:
      SetOpacity("logoBG", 0.0f);
      SetX("vantrelLogo", LogoAway);
      SetX("vantrelBlur", LogoAway);
      SetOpacity("fadeBlack", 1.0f);
      Play("prisonFX");
      break;
    case 5:
      SetOpacity("fadeBlack", 0.0f);
      if (Vantrel::Sprite* filler = Sprite("filler")) {
        filler->SetPositionY(FillerTop);
        filler->SetVelocity(Math::Vector2D(0.0f, 0.0f));
      }
      // Phase 4 ends with sequenceStep already at 5 and "team_logo" still at opacity 0, so Update
      // has just paused this sound. It has to be started again here.
      Play("prisonFX");
      break;
    case 6:
      for (const char* name : {"logoFX", "filler", "blackback"}) Show(name, false);
      Play("prisonFX");
      SetOpacity("fadeBlack", 0.0f);
      SetOpacity("team_logo", 1.0f);
      break;
    case 7:
      for (const char* name : {"team_logo", "teamStencil", "fadeBlack", "logoFX", "filler", "blackback"}) {
        Show(name, false);
      }
      SetOpacity("fadeBlack", 0.0f);
      break;
    case 8:
      ResetScene(false);
      // The line of the phase before, shown whole; the phase's own line is typed afterwards by
      // RunLine.
      ShowLine(7);
      if (Vantrel::Sprite* pusher = Sprite("pusher")) pusher->SetCurrentAnimationIndex(Idle, false);
      break;
    case 9:
      ResetScene(true);
      Show("pusher_txt", false);
      ShowLine(8);
      Play("speakerFX");
      break;
    case 10:
      ResetScene(true);
      ShowLine(9);
      PauseSound("speakerFX");
      break;
    case 11:
    case 12:
      ResetScene(true);
      Show("pusher_txt", false);
      ShowLine(phase - 1);
      Play("speakerFX");
      break;
    case 13:
      ResetScene(true);
      Show("pusher_txt", false);
      Show("speaker_txt", false);
      Play("speakerFX");
      break;
    case 14:
      ResetScene(true);
      Show("pusher_txt", false);
      break;
    case 15:
      ResetScene(true);
      Show("speaker_txt", false);
      Show("pusher_txt", false);
      HoldPusher(Shoot, ShootFrame);
      Show("shell", true);
      break;
    case 16:
      ResetScene(true);
      Show("speaker_txt", false);
      Show("pusher_txt", false);
      // ResetScene has just put the pusher back at the old home, so the home moves first and the
      // pusher follows it. It then stands exactly where the run was to end, without the overshoot
      // of the last step.
      pusherHome.x += RunDistance;
      SetX("pusher", pusherHome.x);
      HoldPusher(LookAtArm, 4);
      break;
    case FinaleEntryPhase:
      for (const char* name : {"team_logo", "logoFX", "filler", "blackback", "speaker_txt"}) Show(name, false);
      lineStarted = 0;
      SetOpacity("fadeBlack", 0.0f);
      if (Vantrel::Sprite* pusher = Sprite("pusher")) {
        pusher->SetPlaying(true);
        pusher->SetVelocity(Math::Vector2D(0.0f, 0.0f));
      }
      Show("pusher_txt", true);
      pusherHome.x = FinaleX;
      SetX("pusher", FinaleX);
      HoldPusher(LookAtArm, 4);
      typeDelay = -1;
      break;
    default:
      break;
  }
}

float OpeningClass::Slide(const char* logo, const char* blur, float target) {
  Vantrel::Sprite* sprite = Sprite(logo);
  if (!sprite) return target;
  // Covers a tenth of the distance left: from 0 to 800 the first steps are 80, 72 and 64.8. The
  // target is approached but not met, so the phases test for a value close to it and then set the
  // exact one.
  slideStep = (target - sprite->GetPositionX()) / slideDivisor;
  sprite->SetPositionX(sprite->GetPositionX() + slideStep);
  // The blurred copy moves by the logo's step, not by its own distance, so the offset between the
  // two stays the same.
  if (Vantrel::Sprite* copy = Sprite(blur)) copy->SetPositionX(copy->GetPositionX() + slideStep);
  return sprite->GetPositionX();
}

void OpeningClass::RunPhase(std::int32_t phase) {
  switch (phase) {
    case -1:
      CountDownStartDelay();
      break;
    case 0:
      Play("prisonFX");
      AddOpacity("marrowickBlur", -BlurPerStep);
      // Expects the logo to come in from the left, with a negative x; one that starts to the right
      // of home would pass at once.
      if (Slide("marrowickLogo", "marrowickBlur", LogoHome) >= -0.007f) {
        sequenceStep = 1;
        SetX("marrowickLogo", LogoHome);
        SetX("marrowickBlur", LogoHome);
        SetOpacity("marrowickBlur", 0.0f);
      }
      break;
    case 1:
      SetOpacity("marrowickBlur", 1.0f);
      // Sliding out from 0, the logo passes 799 in its 64th step.
      if (Slide("marrowickLogo", "marrowickBlur", LogoAway) >= 799.0f) {
        sequenceStep = 2;
        SetX("marrowickLogo", LogoAway);
      }
      break;
    case 2:
      SetX("marrowickLogo", LogoAway);
      SetX("marrowickBlur", LogoAway);
      AddOpacity("vantrelBlur", -BlurPerStep);
      if (Slide("vantrelLogo", "vantrelBlur", LogoHome) >= -0.001f) {
        sequenceStep = 3;
        SetX("vantrelLogo", LogoHome);
        SetX("vantrelBlur", LogoHome);
        SetOpacity("vantrelBlur", 0.0f);
      }
      break;
    case 3:
      SetOpacity("vantrelBlur", 1.0f);
      if (Slide("vantrelLogo", "vantrelBlur", LogoAway) >= 799.0f) {
        SetX("vantrelLogo", LogoAway);
        AddOpacity("logoBG", -LogoBGPerStep);
      }
      // Only the background's opacity ends this phase. With "logoBG" missing it ends in the first
      // step, and the entry to phase 4 moves the logo and its blur away in any case.
      if (OpacityOr("logoBG", 0.0f) <= 0.0f) sequenceStep = 4;
      break;
    case 4: {
      FadeOutSprite("fadeBlack");
      SetEmission("logoFX", LogoFXRate);
      Vantrel::Sprite* filler = Sprite("filler");
      // The filler starts to rise only once the cover has gone below 0, not at 0: steps of 0.007
      // from 1 leave about 0.006 after 142 steps and -0.001 after 143.
      if (filler && OpacityOr("fadeBlack", -1.0f) < 0.0f) filler->SetVelocity(Math::Vector2D(0.0f, FillerRise));
      if (!filler || filler->GetPositionY() >= FillerTop) {
        Advance();
        if (filler) filler->SetVelocity(Math::Vector2D(0.0f, 0.0f));
      }
      break;
    }
    case 5:
      FadeInSprite("team_logo");
      // Relies on the opacity going beyond 1, as the fade-out of phase 6 relies on it going below
      // 0.
      if (OpacityOr("team_logo", 2.0f) > 1.0f) {
        Advance();
        for (const char* name : {"logoFX", "filler", "blackback"}) Show(name, false);
      }
      break;
    case 6:
      FadeOutSprite("team_logo");
      FadeOutSprite("teamStencil");
      if (OpacityOr("team_logo", -1.0f) < 0.0f) Advance();
      break;
    case 7:
      RunLine(7, [] {
        if (Vantrel::Sprite* pusher = Sprite("pusher")) pusher->SetCurrentAnimationIndex(Idle, false);
      });
      break;
    case 8:
      RunLine(8, [] {
        Play("speakerFX");
        Show("pusher_txt", false);
        HoldPusher(Look, 1);
      });
      break;
    case 9:
      PlayPusher(LookAtArm, false);
      // The entry to this phase starts the speaker sound; pausing it here, in the same step and in
      // each later one, keeps it quiet while the pusher talks.
      PauseSound("speakerFX");
      RunLine(9);
      break;
    case 10:
      RunLine(10, [] {
        Play("speakerFX");
        HoldPusher(Look, 1);
      });
      break;
    case 11:
    case 12:
      RunLine(phase, [] {
        Show("pusher_txt", false);
        HoldPusher(Look, 1);
      });
      break;
    case 13:
      PlayPusher(Idle, true);
      PauseSound("speakerFX");
      RunLine(13);
      break;
    case 14: {
      // Until the line has started, the shooting animation plays and the phase waits for its frame
      // 8. RunLine then sets lineStarted, so the pose is struck and the shot sounds only once.
      // Without a pusher there is no waiting.
      if (!lineStarted) {
        PlayPusher(Shoot, false);
        const Vantrel::Sprite* pusher = Sprite("pusher");
        if (pusher && pusher->GetCurrentFrameIndex() != ShootFrame) break;
        HoldPusher(Shoot, ShootFrame);
        Play("shootFX");
      }
      RunLine(14, [] {
        if (Vantrel::Sprite* pusher = Sprite("pusher")) {
          pusher->SetCurrentAnimationIndex(Shoot, false);
          pusher->SetLoop(false);
        }
        Show("shell", true);
        Show("speaker_txt", false);
      });
      break;
    }
    case 15: {
      Vantrel::Sprite* pusher = Sprite("pusher");
      // Within the first 3 units the run is started anew each step. Beyond that the pusher keeps
      // its velocity until it has covered 120 units, where it stops and the line begins. Without a
      // pusher the line begins at once.
      if (pusher && pusher->GetPositionX() <= pusherHome.x + RunStartMargin) {
        PlayPusher(Run, true);
        pusher->SetVelocity(Math::Vector2D(RunSpeed, 0.0f));
        Play("pusherRunFX");
      }
      if (!pusher || pusher->GetPositionX() >= pusherHome.x + RunDistance) {
        HoldPusher(LookAtArm, 4);
        if (pusher) pusher->SetVelocity(Math::Vector2D(0.0f, 0.0f));
        PauseSound("pusherRunFX");
        RunLine(15);
      }
      break;
    }
    case 16:
      RunLine(16);
      break;
    default:
      if (phase >= FinalePhase) RunFinale();
      break;
  }
}

// Called every step of a phase until the line is done. The callback is a plain function pointer,
// so the lambdas passed in cannot capture the object and reach only static members and free
// functions.
void OpeningClass::RunLine(std::int32_t number, void (*whileTyping)()) {
  const Line& line = LineOf(number);
  if (!lineStarted) {
    lineText = Core::String(line.text);
    const std::size_t end = lineText.rfind(line.terminator);
    lineEnd = (end == Core::String::npos ? static_cast<std::int32_t>(lineText.size()) - 1
                                         : static_cast<std::int32_t>(end)) -
              line.shortBy;
    typedText = Core::String();
    typeIndex = 0;
    typeDelay = line.delay;
    lineHold = line.hold;
    lineStarted = 1;
  }
  // -1 marks a finished line: nothing more is typed, and the next call would load the line from
  // its beginning.
  if (typeDelay == -1) {
    lineStarted = 0;
    return;
  }
  Vantrel::Text* text = Text(line.on);
  TypeLine(text);
  // A line without its text object still ends, after its delay and hold.
  if (!text) {
    if (typeDelay > 0) {
      --typeDelay;
    } else if (lineHold > 0) {
      --lineHold;
    } else {
      typeDelay = -1;
      Advance();
    }
  }
  // Comes after TypeLine, so a pose held here wins over the resumed animation in the line's last
  // step. The next phase's ResetScene sets the pusher playing again.
  if (whileTyping) whileTyping();
}

void OpeningClass::TypeLine(Vantrel::Text* text) {
  if (!text) return;
  if (typeDelay > 0) {
    --typeDelay;
    return;
  }
  if (typeDelay != -1 && typeIndex <= lineEnd) {
    text->SetVisible(true);
    // Tabs and line breaks are typed like letters, so an indented line begins with a pause: seven
    // tabs take 21 steps.
    typedText += lineText[static_cast<std::size_t>(typeIndex)];
    text->SetText(typedText);
    ++typeIndex;
    // Two steps of waiting follow each character, which makes one character every third step.
    typeDelay = 2;
    return;
  }
  if (lineHold > 0) {
    --lineHold;
    return;
  }
  typeDelay = -1;
  if (Vantrel::Sprite* pusher = Sprite("pusher")) pusher->SetPlaying(true);
  Advance();
}

void OpeningClass::CountDownStartDelay() {
  --startDelay;
  if (startDelay <= 0) sequenceStep = 0;
}

void OpeningClass::FadeOutSprite(const Core::String& name) {
  if (Vantrel::Sprite* sprite = Find<Vantrel::Sprite>(name.c_str())) sprite->SetOpacity(sprite->GetOpacity() - fadeStep);
}

void OpeningClass::FadeInSprite(const Core::String& name) {
  if (Vantrel::Sprite* sprite = Find<Vantrel::Sprite>(name.c_str())) sprite->SetOpacity(sprite->GetOpacity() + fadeStep);
}

void OpeningClass::DropPusher() {
  Vantrel::Sprite* pusher = Sprite("pusher");
  Vantrel::ParticleSystem* trail = Particles("pusherEff");
  // RunFinale calls this in every step of the rise. Taking the old force away first keeps a single
  // gravity on each object instead of a growing pile; the last one added stays on and pulls the
  // pusher down again.
  if (trail) trail->RemoveAllForces();
  if (pusher) pusher->RemoveAllForces();
  const auto gravity = static_cast<float>(dropGravity);
  // Held counted here: an object without a body refuses the force, and the
  // refused force then goes with this reference.
  for (Vantrel::GameObject* object : {static_cast<Vantrel::GameObject*>(pusher), static_cast<Vantrel::GameObject*>(trail)}) {
    if (!object) continue;
    const Core::SmartPtr<Physics2D::GravityForce> force(
        ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), gravity));
    object->AddForce(force.Get());
  }
}

void OpeningClass::CreateForceField() {
  const Vantrel::Sprite* shell = Sprite("shell");
  if (!shell) return;
  GameEffects::Spawn(ForceFieldRecipe, shell->GetPosition(), ContentSlots::ForceField);
}

void OpeningClass::RunFinale() {
  if (Vantrel::Sprite* shell = Sprite("shell")) {
    shell->SetCurrentAnimationIndex(Detonate, false);
    shell->SetLoop(false);
  }
  if (Vantrel::Sound* gasp = Find<Vantrel::Sound>("gaspFX")) {
    gasp->Play(false);
    gasp->SetLooping(false);
  }
  ShowText("pusher_txt", Core::String("\t\t\t\t\t\tARGH!!!"));
  Vantrel::Sprite* pusher = Sprite("pusher");
  // The jump has three stages: the first step launches it, steps with an upward velocity renew the
  // gravity, and after the peak the pusher is stopped as soon as it is back at its home height.
  // The flag keeps the launch and the force field to one time.
  if (!jumpStarted) {
    CreateForceField();
    Vantrel::ParticleSystem* trail = Particles("pusherEff");
    if (pusher) {
      pusher->SetCurrentAnimationIndex(Jump, false);
      pusher->SetVelocity(Math::Vector2D(0.0f, JumpSpeed));
      if (trail) pusher->Mount(trail);
    }
    if (trail) {
      trail->SetEmissionRate(TrailRate, TrailRate);
      // The trail gets the pusher's own speed, and DropPusher gives it the same gravity, so the
      // two move alike.
      trail->SetVelocity(Math::Vector2D(0.0f, JumpSpeed));
    }
    jumpStarted = 1;
    Play("shellDetFX");
  } else if (pusherVelocity.y > 0.0f) {
    DropPusher();
  } else if (pusher && pusher->GetPositionY() <= pusherHome.y) {
    pusher->RemoveAllForces();
    pusher->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    pusher->SetCurrentAnimationIndex(Look, false);
  }
  Vantrel::Sprite* cover = Sprite("fadeBlack");
  if (cover) {
    // The entry to phase 7 hid the cover, so raising its opacity alone would show nothing.
    cover->SetVisible(true);
    // Adds 4 times 0.007, or 0.028, a step: from clear the screen is black in the 36th step, which
    // is all the time the jump has.
    cover->SetOpacity(cover->GetOpacity() + FinaleFadeFactor * fadeStep);
  }
  // Without a cover the menu is asked for in the finale's first step.
  if (!cover || cover->GetOpacity() >= 1.0f) {
    if (Vantrel::Game* game = MyGame::GetInstance()) game->GoToLevel(Core::String(LevelNames::Menu));
  }
}

auto OpeningClass::OwnFields() {
  // The tuple holds references to the members, not copies, so writing through it changes the
  // object. The return type is deduced, so this body must stand before any code that calls it.
  return std::tie(sequenceStep, stepChanged, fadeStep, typedText, lineText, lineEnd, typeIndex, typeDelay, lineHold,
                  lineStarted, pusherVelocity, pusherHome, jumpStarted, dropGravity, slideStep, slideDivisor,
                  startDelay);
}

MYGAME_SAVED_FIELDS(OpeningClass, Vantrel::Level)
