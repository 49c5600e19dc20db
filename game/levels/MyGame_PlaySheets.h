#pragma once

#include "MyGame_ContentRows.h"

// Sheets, bodies and particle rows that several play layers repeat exactly:
// the player's figure, the shell, the aiming marks, the photo and the trails
// that follow a carrier.
namespace Content {
namespace Play {

inline constexpr Animation Sky[] = {{"SKY", 1, 1, {One}}};
inline constexpr Animation TrackLine[] = {{"TRACKLINE", 1, 1, {One}}};
inline constexpr Animation Arm[] = {{"ARM", 1, 1, {One}}, {"ARM_SHOT", 2, 2, {{3, 0.05f}}}};
inline constexpr Animation Head[] = {{"HEAD", 1, 1, {One}}};
inline constexpr Animation MouseTarget[] = {{"MOUSETARGET", 1, 1, {One}}};
inline constexpr Animation Photo[] = {{"PHOTO", 4, 3, {{12, 1.0f}}}};
inline constexpr Animation TutorialOrb[] = {{"TOTORB", 3, 3, {{8, 0.2f}}}};
inline constexpr Animation ExitTrigger[] = {{"ExitTrigger", 1, 1, {One}}};
inline constexpr Animation BlackBorder[] = {{"BLACKBORDER", 1, 1, {One}}};
inline constexpr Animation CrushDeathEdge[] = {{"CRUSHDEATHEDGE", 1, 1, {One}}};
inline constexpr Animation Level1Text[] = {{"LEVEL1TEXT", 4, 5, {{6, 0.5f}, {6, 0.1f}, {6, 0.5f}}}};
inline constexpr Animation DoorLight[] = {
    {"Flicker", 3, 3, {{1, 1.0f}, {5, 0.07f}, {1, 0.7f}, {1, 0.1f}, {1, 1.0f}}}, {"DOORLIGHT", 1, 1, {One}}};

inline constexpr FrameRun Dying[] = {{3, 0.1f}, {1, 1.0f}};
inline constexpr Animation IdleSheet{"IDLE", 3, 2, {{6, 0.6f}}};
inline constexpr Animation RunSheet{"RUN", 3, 2, {{6, 0.1f}}};
inline constexpr Animation BackpedalSheet{"BACKPEDAL", 3, 2, {{6, 0.1f}}};
inline constexpr Animation JumpForwardSheet{"JUMPFORWARD", 1, 1, {One}};
inline constexpr Animation JumpBackSheet{"JUMPBACK", 1, 1, {One}};
inline constexpr Animation DeathSheet{"DEATH", 2, 2, {Dying[0], Dying[1]}};
inline constexpr Animation VovoSheet{"VOVO", 3, 2, {{5, 0.2f}}};
inline constexpr Animation ElectrocutedSheet{"ELECTROCUTED", 4, 3, {{11, 0.1f}, {1, 1.0f}}};
inline constexpr Animation CrushedSheet{"CRUSHED", 2, 2, {Dying[0], Dying[1]}};

// The pusher's nine animations: 7 electrocuted, 8 crushed.
inline constexpr Animation Pusher[] = {IdleSheet,  RunSheet,  BackpedalSheet,    JumpForwardSheet, JumpBackSheet,
                                       DeathSheet, VovoSheet, ElectrocutedSheet, CrushedSheet};
// The chambers without electricity: "CRUSHED" moves up to 7.
inline constexpr Animation PusherWithoutElectric[] = {IdleSheet,     RunSheet,   BackpedalSheet,
                                                      JumpForwardSheet, JumpBackSheet, DeathSheet,
                                                      VovoSheet,     CrushedSheet};
// The rooms the pusher idles in before play: 9 "idleIntro", 10 "pusherLook".
inline constexpr Animation PusherIdling[] = {IdleSheet,     RunSheet,   BackpedalSheet,    JumpForwardSheet,
                                             JumpBackSheet, DeathSheet, VovoSheet,         ElectrocutedSheet,
                                             CrushedSheet,  {"idleIntro", 3, 2, {{1, 0.6f}, {5, 0.3f}}},
                                             {"pusherLook", 3, 2, {{5, 0.5f}}}};

inline constexpr FrameRun Stuck[] = {{1, 0.5f}, {3, 0.05f}};
inline constexpr Animation Shell[] = {
    {"SHOT", 3, 2, {{5, 0.05f}}},
    {"SHELLSTUCK1", 2, 2, {Stuck[0], Stuck[1]}},
    {"DETONATE", 3, 2, {{6, 0.08f}}},
    {"SHELLSTUCK2", 2, 2, {Stuck[0], Stuck[1]}},
    {"SHELLSTUCK3", 2, 2, {Stuck[0], Stuck[1]}},
    {"SHELLSTUCK4", 2, 2, {Stuck[0], Stuck[1]}},
    {"SHELLSTUCK5", 2, 2, {Stuck[0], Stuck[1]}},
    {"DISSIPATE", 3, 3, {{7, 0.1f}}},
};

inline constexpr Animation Box[] = {{"BOX2", 1, 1, {{1, 4.5f}}}};
inline constexpr Animation Corner[] = {{"CORNER", 1, 1, {One}}};

inline constexpr Body AtOrigin{1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
// The box the shells throw: it turns, and falls at 25.8.
inline constexpr Body BoxBody{1.0f, 200.0f, 0.0f, 0.0f, 25.8f};
inline constexpr Body Falling{1.0f, 0.0f, 0.0f, 0.0f, 9.8f};
inline constexpr Body PhotoBody{1.0f, 0.0f, 4.0f, -2.0f, 0.0f};

inline constexpr TextRow Printer{"printer_1", "\n", "DefaultFont", -313.0f, 188.0f, 1.0f, 2.0f, 2.0f};
inline constexpr TextRow OrbNumber{"orbNum_txt", "", "orbFont", 68.0f, 4.0f, 5.0f};
inline constexpr TextRow PhotosText{"photos_txt", "\n\n", "PhotoTextFont", -376.0f, 249.0f, 5.0f};

constexpr SpriteRow PusherAt(const SpriteRow& row, float thickness) {
  return Physical(Idle(Geometry(row, thickness)), Falling);
}

constexpr SpriteRow PhotoAt(float x, float y, float z) {
  return Physical(Idle(Geometry(Of(SpriteClass::Collect, "photo", Photo, 27, x, y, z), 4.0f)), PhotoBody);
}

constexpr SpriteRow ShellAt(float x, float y, float z, float thickness) {
  return Physical(Idle(Geometry(Of(SpriteClass::Bullet, "vovoOrb", Shell, 38, x, y, z), thickness)), AtOrigin);
}

// A corner piece that holds still: a body without gravity.
constexpr SpriteRow CornerAt(float x, float y, float z) {
  return Physical(Idle(Geometry(Plain("corner", Corner, 48, x, y, z), 4.0f)), AtOrigin);
}

constexpr SpriteRow ExitAt(float x, float y, float z) {
  return Hidden(Idle(Plain("exit", ExitTrigger, 30, x, y, z)));
}

// Shown by the sound effects as the pusher dies crushed.
inline constexpr SpriteRow CrushedEdge =
    Faded(Hidden(Once(Stopped(Plain("crushedEdge", CrushDeathEdge, 54, 0.0f, 0.0f, 5.0f)))), 0.0f);

// The electric hazards' arc and the overlay shown as the pusher dies by it.
inline constexpr Animation ElectricVert[] = {
    {"electricVert", 3, 3, {{1, 0.5f}, {2, 0.05f}, {1, 1.75f}, {2, 0.05f}, {1, 0.5f}, {1, 0.05f}, {1, 1.5f}}}};
inline constexpr Animation ElectroEdge[] = {{"ELECTROEDGE", 2, 4, {{7, 0.08f}, {1, 5.0f}}}};
inline constexpr SpriteRow ElectricEdge =
    Hidden(Once(Stopped(Plain("electricEdge", ElectroEdge, 63, 0.0f, 0.0f, 10.0f))));

inline constexpr Rgba White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Rgba Clear{1.0f, 1.0f, 1.0f, 0.0f};
inline constexpr Pair Unit{1.0f, 1.0f};

// A fading trail the pusher's start moves onto its carrier; its particles
// turn at a rotation speed of 0 and stay where they were emitted.
constexpr ParticleRow Trail(const char* name, const char* texture, float x, float y, float z) {
  constexpr Rgba Faint{1.0f, 1.0f, 1.0f, 0.4f};
  return Particles(name, texture, 30)
      .At(x, y, z)
      .Arc(0.0f, 360.0f)
      .Rate(75.0f, 75.0f)
      .StartColours(Faint, Faint)
      .EndColours(Clear, Clear)
      .Life(0.2f, 0.4f)
      .Turning()
      .RotationSpeed(0.0f, 0.0f)
      .StartScales(Unit, Unit)
      .EndScales(Unit, Unit);
}

// A pillar's smoke, still until the pillar rises and sets its rate.
constexpr ParticleRow PillarSmoke(const char* name, float firstAngle, float secondAngle, int maximum, float x, float y,
                                  float z) {
  constexpr Rgba Smoke[] = {{0.4f, 0.4f, 0.4f, 0.7f}, {0.2f, 0.2f, 0.2f, 0.7f}};
  constexpr Rgba SmokeEnd[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.0f}};
  return Particles(name, "Particle_Texture.png", maximum)
      .At(x, y, z)
      .Arc(firstAngle, secondAngle)
      .StartColours(Smoke[0], Smoke[1])
      .EndColours(SmokeEnd[0], SmokeEnd[1])
      .Life(1.0f, 2.0f)
      .Speed(80.0f, 100.0f)
      .StartScales(Unit, Unit)
      .EndScales({0.5f, 0.5f}, {0.5f, 0.5f});
}

// Sparks spraying down and to the left above a pillar, each turning a little.
constexpr ParticleRow Sparks(const char* texture, float x, float y, float z) {
  constexpr Rgba Dim{1.0f, 1.0f, 1.0f, 0.2f};
  return Particles("sparks", texture, 20)
      .At(x, y, z)
      .Arc(210.0f, 250.0f)
      .Rate(20.0f, 20.0f)
      .StartColours(White, White)
      .EndColours(Dim, Dim)
      .Life(0.05f, 0.1f)
      .Speed(200.0f, 400.0f)
      .Turning()
      .RotationSpeed(-0.05f, 0.05f)
      .StartScales({0.2f, 0.2f}, {0.2f, 0.2f})
      .EndScales({0.7f, 0.7f}, {0.7f, 0.7f});
}

// Steam leaving a pipe between two angles, warmed for 10 s.
constexpr ParticleRow Steam(const char* name, int maximum, float firstAngle, float secondAngle, const Rgba& start,
                            const Rgba& end) {
  return Particles(name, "Particle_Texture.png", maximum)
      .Arc(firstAngle, secondAngle)
      .WarmedFor(10.0f)
      .Rate(40.0f, 80.0f)
      .StartColours(start, start)
      .EndColours(end, end)
      .Life(1.0f, 2.0f)
      .Speed(30.0f, 50.0f)
      .StartScales({0.1f, 0.1f}, {0.1f, 0.1f})
      .EndScales({0.75f, 0.75f}, {0.75f, 0.75f});
}

// White steam leaving a pipe between two angles.
constexpr ParticleRow WhiteSteam(float firstAngle, float secondAngle, float x, float y, float z) {
  return Steam("pipeSteam", 800, firstAngle, secondAngle, {0.8f, 0.8f, 0.8f, 0.7f}, {0.6f, 0.6f, 0.6f, 0.0f})
      .At(x, y, z);
}

// Grey steam leaving a pipe down and to the left.
constexpr ParticleRow GreySteam(float x, float y) {
  return Steam("pipeSteam", 800, -120.0f, -140.0f, {0.4f, 0.4f, 0.4f, 0.7f}, {0.2f, 0.2f, 0.2f, 0.0f})
      .At(x, y, 0.0f);
}

// A dark haze rising along `length` units over a chasm, warmed for 4 s.
constexpr ParticleRow ChasmHaze(float length, float x, float y) {
  return Particles("chasm", "Particle_Texture.png", 2400)
      .At(x, y, 1.1f)
      .Line(length)
      .WarmedFor(4.0f)
      .Rate(600.0f, 600.0f)
      .StartColours({0.0f, 0.0f, 0.0f, 0.1f}, {0.0f, 0.0f, 0.0f, 0.1f})
      .EndColours({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f})
      .Life(4.0f, 4.0f)
      .Speed(13.0f, 7.0f)
      .StartScales({1.0f, 1.0f}, {0.5f, 0.5f})
      .EndScales({2.0f, 2.0f}, {2.0f, 2.0f});
}

}  // namespace Play
}  // namespace Content
