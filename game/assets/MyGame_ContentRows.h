#pragma once

#include <cstddef>

#include "MyGame_RowSetters.h"

// The objects of every level as data: one row per object, in creation order,
// which is also the order in which its layer updates them. The game builds
// each kind by one recipe from these rows; tools/assetgen reads the same rows
// to know which sheets, fonts and sounds to make, so nothing here names an
// engine type.
namespace Content {

// Frames of one duration in a row: "5 x 0.07" is {5, 0.07f}.
struct FrameRun {
  int count;
  float seconds;
};

// The electric arc's nine frames take seven runs.
constexpr int MaxRuns = 7;

// A sheet "\Resources\Animations\<name>.png" cut into columns x rows cells, of
// which the first as many as the runs give frames are used, row by row.
struct Animation {
  const char* name;
  int columns;
  int rows;
  FrameRun runs[MaxRuns];

  constexpr int FrameCount() const {
    int frames = 0;
    for (const FrameRun& run : runs) frames += run.count;
    return frames;
  }
};

// The class a sprite row constructs, each through its FromAnimations maker.
enum class SpriteClass {
  Sprite,
  Arm,
  Pusher,
  Bullet,
  Collect,
  Tracker,
  Pillar,
  Switch,
  ChainPlatform,
  Hinge,
  WeightPlatform,
  MouseMenu,
};

// Mass properties and the optional gravity force of a physical object.
struct Body {
  float mass;
  float inertia;
  float centerX;
  float centerY;
  // 0: no gravity force; otherwise its strength along (0, -1).
  float gravity;
};

struct SpriteRow {
  const char* name;
  SpriteClass spriteClass;
  const Animation* animations;
  int animationCount;
  // The collision shape library's actor; a row without a collision object
  // still names it.
  int actor;
  float x;
  float y;
  float z;
  bool collides = true;
  // Collision type 1 (geometry tests) in place of bounding rectangles.
  bool geometry = false;
  float thickness = 4.0f;
  bool testedWhenIdle = false;
  float opacity = 1.0f;
  bool playing = true;
  bool loop = true;
  bool visible = true;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  // Degrees, counter-clockwise; a body starts turned by as much.
  float rotation = 0.0f;
  // Null for an object without a rigid body.
  const Body* body = nullptr;
  // The animation the object starts in, at its first frame.
  int animationIndex = 0;
};

struct TextRow {
  const char* name;
  const char* text;
  // The font's folder and base name below "\Resources\Fonts\".
  const char* font;
  float x;
  float y;
  float z;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
};

enum class SoundClass { Sound, SoundFX };

struct SoundRow {
  const char* name;
  SoundClass soundClass;
  // A file of "\Resources\Sounds\".
  const char* file;
  float x;
  float y;
  int mode = 0;
  float intensity = 10.0f;
  bool looping = false;
  float split = 0.0f;
  bool forceStatic = false;
  float volume = 1.0f;
  float pitch = 1.0f;
};

struct Rgba {
  float r;
  float g;
  float b;
  float a;
};

struct Pair {
  float x;
  float y;
};

// A particle system; every range keeps its bounds in the row's order, also
// where the first is the larger. A row is written as Particles(name,
// texture, most) and the named setters below, each of which returns the row
// with its values set; what no setter sets keeps the value given here.
struct ParticleRow {
  const char* name;
  // A file of "\Resources\ParticleSystems\".
  const char* texture;
  // A line emitter runs from the system to lineLength units to its right;
  // 0 makes a point emitter over [firstAngle, secondAngle] degrees.
  float lineLength = 0.0f;
  float firstAngle = 0.0f;
  float secondAngle = 0.0f;
  int maxParticles = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  // Seconds the system runs as it is made, before the first step.
  float warmUp = 0.0f;
  // Particles a second.
  float emissionRate[2] = {0.0f, 0.0f};
  Rgba startingColor[2] = {};
  Rgba endingColor[2] = {};
  // Seconds.
  float lifeTime[2] = {0.0f, 0.0f};
  // Units a second.
  float speed[2] = {0.0f, 0.0f};
  // 0: each particle faces where it moves; 1: it turns at its rotation speed.
  int direction = 0;
  Pair startingScale[2] = {};
  Pair endingScale[2] = {};
  // Written only where a row gives one.
  bool hasRotationSpeed = false;
  float rotationSpeed[2] = {0.0f, 0.0f};
  // Off: the system emits as many particles as it has records, then goes.
  bool recycle = true;
  int destinationBlend = 7;
  // World units per second squared.
  Pair gravity = {0.0f, 0.0f};

  constexpr ParticleRow At(float atX, float atY, float atZ) const {
    ParticleRow row = *this;
    row.x = atX;
    row.y = atY;
    row.z = atZ;
    return row;
  }
  // A point emitter over [first, second] degrees.
  constexpr ParticleRow Arc(float first, float second) const {
    ParticleRow row = *this;
    row.firstAngle = first;
    row.secondAngle = second;
    return row;
  }
  // A line emitter `length` units long, to the system's right.
  constexpr ParticleRow Line(float length) const { return RowSetters::With(*this, &ParticleRow::lineLength, length); }
  constexpr ParticleRow WarmedFor(float seconds) const { return RowSetters::With(*this, &ParticleRow::warmUp, seconds); }
  constexpr ParticleRow Rate(float low, float high) const {
    return RowSetters::WithRange(*this, &ParticleRow::emissionRate, low, high);
  }
  constexpr ParticleRow StartColours(const Rgba& first, const Rgba& second) const {
    return RowSetters::WithRange(*this, &ParticleRow::startingColor, first, second);
  }
  constexpr ParticleRow EndColours(const Rgba& first, const Rgba& second) const {
    return RowSetters::WithRange(*this, &ParticleRow::endingColor, first, second);
  }
  constexpr ParticleRow Life(float low, float high) const {
    return RowSetters::WithRange(*this, &ParticleRow::lifeTime, low, high);
  }
  constexpr ParticleRow Speed(float low, float high) const {
    return RowSetters::WithRange(*this, &ParticleRow::speed, low, high);
  }
  constexpr ParticleRow StartScales(const Pair& first, const Pair& second) const {
    return RowSetters::WithRange(*this, &ParticleRow::startingScale, first, second);
  }
  constexpr ParticleRow EndScales(const Pair& first, const Pair& second) const {
    return RowSetters::WithRange(*this, &ParticleRow::endingScale, first, second);
  }
  // Each particle turns at its rotation speed instead of facing its motion.
  constexpr ParticleRow Turning() const { return RowSetters::With(*this, &ParticleRow::direction, 1); }
  constexpr ParticleRow RotationSpeed(float low, float high) const {
    const ParticleRow row = RowSetters::With(*this, &ParticleRow::hasRotationSpeed, true);
    return RowSetters::WithRange(row, &ParticleRow::rotationSpeed, low, high);
  }
  // The system emits once as many particles as it has records, then goes.
  constexpr ParticleRow Once() const { return RowSetters::With(*this, &ParticleRow::recycle, false); }
  constexpr ParticleRow DestinationBlend(int factor) const {
    return RowSetters::With(*this, &ParticleRow::destinationBlend, factor);
  }
  constexpr ParticleRow Gravity(float gx, float gy) const {
    return RowSetters::With(*this, &ParticleRow::gravity, Pair{gx, gy});
  }
};

// A system of at most `most` particles drawn from `texture`.
constexpr ParticleRow Particles(const char* name, const char* texture, int most) {
  ParticleRow row{name, texture};
  row.maxParticles = most;
  return row;
}

// One entry of a layer's build: exactly one of the row pointers is set.
struct LayerRow {
  const SpriteRow* sprite = nullptr;
  const TextRow* text = nullptr;
  const SoundRow* sound = nullptr;
  const ParticleRow* particle = nullptr;

  constexpr const char* Name() const {
    return sprite ? sprite->name : text ? text->name : sound ? sound->name : particle ? particle->name : nullptr;
  }
};

constexpr LayerRow Row(const SpriteRow& row) { return LayerRow{&row, nullptr, nullptr, nullptr}; }
constexpr LayerRow Row(const TextRow& row) { return LayerRow{nullptr, &row, nullptr, nullptr}; }
constexpr LayerRow Row(const SoundRow& row) { return LayerRow{nullptr, nullptr, &row, nullptr}; }
constexpr LayerRow Row(const ParticleRow& row) { return LayerRow{nullptr, nullptr, nullptr, &row}; }

enum class RowKind { Sprite, Text, Sound, Particle };

// A row of the same layer that a joint or a level's link function reads through
// its slot: its place in the table, with the name, kind and (for a sprite)
// class it must have there, which the table tests hold the place to.
struct RowRef {
  int index;
  const char* name;
  RowKind kind;
  SpriteClass spriteClass;
};

constexpr RowRef SpriteAt(int index, const char* name, SpriteClass spriteClass) {
  return RowRef{index, name, RowKind::Sprite, spriteClass};
}
constexpr RowRef TextAt(int index, const char* name) { return RowRef{index, name, RowKind::Text, SpriteClass::Sprite}; }

enum class JointKind { Nail, Hinge };

// A joint made after every object of its layer, where collision and physics
// are made at all. A missing second body is the physics engine's static
// body; a body row without a rigid body leaves the engine nothing to join on
// that side.
struct JointRow {
  JointKind kind;
  RowRef body;
  // A row index of -1: the static body.
  RowRef second;
  float anchorX;
  float anchorY;
  // Degrees; a nail has none.
  float angleLimit;
  float factor;
};

constexpr RowRef StaticBody{-1, nullptr, RowKind::Sprite, SpriteClass::Sprite};

struct LayerTable {
  const LayerRow* rows;
  int count;
  // Set on the HUD layer of a level: its sprites and texts draw in screen units.
  bool hud;
  const JointRow* joints = nullptr;
  int jointCount = 0;
};

template <std::size_t N>
constexpr LayerTable Table(const LayerRow (&rows)[N], bool hud = false) {
  return LayerTable{rows, static_cast<int>(N), hud};
}

template <std::size_t N, std::size_t J>
constexpr LayerTable Table(const LayerRow (&rows)[N], const JointRow (&joints)[J]) {
  return LayerTable{rows, static_cast<int>(N), false, joints, static_cast<int>(J)};
}

constexpr bool SameText(const char* a, const char* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// Whether `ref` names a row of `table` before row `before`, of the name,
// kind and class it says.
constexpr bool NamesEarlierRow(const LayerTable& table, const RowRef& ref, int before) {
  if (ref.index < 0 || ref.index >= before || ref.index >= table.count) return false;
  const LayerRow& row = table.rows[ref.index];
  if (!SameText(row.Name(), ref.name)) return false;
  switch (ref.kind) {
    case RowKind::Sprite: return row.sprite && row.sprite->spriteClass == ref.spriteClass;
    case RowKind::Text: return row.text != nullptr;
    case RowKind::Sound: return row.sound != nullptr;
    case RowKind::Particle: return row.particle != nullptr;
  }
  return false;
}

// Every joint of the table names sprite rows of its layer for the bodies it
// joins (the joints come after all rows).
constexpr bool JointsNameTheirRows(const LayerTable& table) {
  for (int j = 0; j < table.jointCount; ++j) {
    const JointRow& joint = table.joints[j];
    if (joint.body.kind != RowKind::Sprite || !NamesEarlierRow(table, joint.body, table.count)) return false;
    if (joint.second.index != -1 &&
        (joint.second.kind != RowKind::Sprite || !NamesEarlierRow(table, joint.second, table.count)))
      return false;
    if (joint.kind == JointKind::Nail && joint.angleLimit != 0.0f) return false;
  }
  return true;
}

// Helpers that keep a table row to the values that differ from the defaults.
constexpr FrameRun One{1, 1.0f};

template <std::size_t N>
constexpr SpriteRow Of(SpriteClass spriteClass, const char* name, const Animation (&animations)[N], int actor, float x,
                       float y, float z) {
  SpriteRow row{name, spriteClass, animations, static_cast<int>(N), actor, x, y, z};
  return row;
}

template <std::size_t N>
constexpr SpriteRow Plain(const char* name, const Animation (&animations)[N], int actor, float x, float y, float z) {
  return Of(SpriteClass::Sprite, name, animations, actor, x, y, z);
}

constexpr SpriteRow Idle(SpriteRow row) {
  row.testedWhenIdle = true;
  return row;
}

constexpr SpriteRow Hidden(SpriteRow row) {
  row.visible = false;
  return row;
}

constexpr SpriteRow Stopped(SpriteRow row) {
  row.playing = false;
  return row;
}

// The object names its actor but is given no collision object.
constexpr SpriteRow WithoutCollision(SpriteRow row) {
  row.collides = false;
  return row;
}

constexpr SpriteRow Once(SpriteRow row) {
  row.loop = false;
  return row;
}

constexpr SpriteRow StartingIn(SpriteRow row, int animationIndex) {
  row.animationIndex = animationIndex;
  return row;
}

constexpr SpriteRow Playing(SpriteRow row) {
  row.playing = true;
  return row;
}

constexpr SpriteRow Faded(SpriteRow row, float opacity) {
  row.opacity = opacity;
  return row;
}

constexpr SpriteRow Scaled(SpriteRow row, float x, float y) {
  row.scaleX = x;
  row.scaleY = y;
  return row;
}

constexpr SpriteRow Turned(SpriteRow row, float degrees) {
  row.rotation = degrees;
  return row;
}

constexpr SpriteRow Geometry(SpriteRow row, float thickness) {
  row.geometry = true;
  row.thickness = thickness;
  return row;
}

constexpr SpriteRow Physical(SpriteRow row, const Body& body) {
  row.body = &body;
  return row;
}

constexpr SpriteRow At(SpriteRow row, float x, float y) {
  row.x = x;
  row.y = y;
  return row;
}

constexpr SpriteRow AtZ(SpriteRow row, float z) {
  row.z = z;
  return row;
}

// The single additive flash both "forceField" rows make: one particle grows
// from 0.1 to 8 in a quarter second, then the system removes itself.
constexpr ParticleRow ForceFieldFlash(float x, float y) {
  constexpr Rgba Clear{1.0f, 1.0f, 1.0f, 0.0f};
  constexpr Rgba Grey{0.2f, 0.2f, 0.2f, 0.2f};
  return Particles("forceField", "Particle_Texture.png", 1)
      .At(x, y, 2.0f)
      .Arc(0.0f, 360.0f)
      .Rate(64.0f, 64.0f)
      .StartColours(Clear, Clear)
      .EndColours(Grey, Grey)
      .Life(0.25f, 0.25f)
      .Turning()
      .RotationSpeed(16.0f, 16.0f)
      .StartScales({0.1f, 0.1f}, {0.1f, 0.1f})
      .EndScales({8.0f, 8.0f}, {8.0f, 8.0f})
      .Once()
      .DestinationBlend(1);
}

}  // namespace Content
