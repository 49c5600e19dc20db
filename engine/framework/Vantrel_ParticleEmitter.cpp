/*
 * Gives particles a starting position and direction. The shapes work theirs out from random draws,
 * while the base emitter asks its script and also owns that script's state: its managed objects,
 * its flags and its part of the saved record. Each shape saves and loads the base part first and
 * its own geometry after it, so both sides must keep the same field order. A copy's script reuses
 * the chunk the source has loaded, and the emitter also notes which systems hold it.
 */
#include "Vantrel_ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "Core_File.h"
#include "Core_Random.h"
#include "Lua_Values.h"
#include "Math_Angles.h"
#include "Vantrel_FileFields.h"
#include "Vantrel_OwnScript.h"

namespace Vantrel {
namespace {

using Math::DegreesToRadians;
constexpr float FullTurn = 6.2831855f;

// Unit vector at `radians`, in single precision as the particles are.
Math::Vector2D Direction(float radians) { return Math::Vector2D(std::cos(radians), std::sin(radians)); }

void ReadPoint(Core::File& file, Math::Point2D& p) {
  file.ReadValue(p.x);
  file.ReadValue(p.y);
}

}  // namespace

float RandomUnit() { return static_cast<float>(Core::Rand()) / static_cast<float>(Core::Random::MaxValue); }

// The ends may come in either order: a = 10 and b = 20 with a draw of 0.25 give 12.5, and swapped
// they give 17.5.
float RandomFloat(float a, float b) { return a + (b - a) * RandomUnit(); }

// Rounds to the nearest whole number, so the two ends get half the share of the values between
// them: for n = 3, 0 and 3 come up about one time in six each, 1 and 2 one time in three each.
int RandomIntUpTo(int n) {
  // |n| in float: the magnitude of the most negative int fits there, not in an int.
  const float x = RandomUnit() * std::fabs(static_cast<float>(n));
  // x is at most 2^31, which fits an int64; the result is kept inside int.
  std::int64_t k = static_cast<std::int64_t>(x);
  if (x - static_cast<float>(k) > 0.5f) ++k;
  // The sign goes on after rounding, so a negative n mirrors the positive one.
  if (n < 0) k = -k;
  const std::int64_t low = std::numeric_limits<int>::min();
  const std::int64_t high = std::numeric_limits<int>::max();
  // The largest int becomes 2^31 as a float, one more than an int holds, so a full draw needs this
  // clamp.
  return static_cast<int>(k < low ? low : (k > high ? high : k));
}

// Counts from a towards b, so b may be the smaller: a = 5 and b = 2 give a span of -3 and results
// from 5 down to 2. The ends are half as likely as the values between, as in RandomIntUpTo.
int RandomInt(int a, int b) {
  // b - a in 64 bits: a range wider than int reaches its far end saturated, never wrapped.
  const std::int64_t span = static_cast<std::int64_t>(b) - a;
  const std::int64_t low = std::numeric_limits<int>::min();
  const std::int64_t high = std::numeric_limits<int>::max();
  const int clampedSpan = static_cast<int>(span < low ? low : (span > high ? high : span));
  const std::int64_t result = static_cast<std::int64_t>(a) + RandomIntUpTo(clampedSpan);
  return static_cast<int>(result < low ? low : (result > high ? high : result));
}

// One draw serves both coordinates, so the point lies on the segment from a to b, not anywhere in
// the rectangle they span.
Math::Point2D RandomPoint(const Math::Point2D& a, const Math::Point2D& b) {
  const float u = RandomUnit();
  return Math::Point2D(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
}

Math::Vector2D RandomPoint(const Math::Vector2D& a, const Math::Vector2D& b) {
  const float u = RandomUnit();
  return Math::Vector2D(a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u);
}

// One draw for all four channels keeps the result on the straight blend between the two colours; a
// draw for each would give hues found in neither.
Math::Color RandomColor(const Math::Color& a, const Math::Color& b) {
  const float u = RandomUnit();
  return Math::Color(a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u);
}

// ---- base emitter

CORE_REGISTER_CLASS(ParticleEmitter, "Vantrel::ParticleEmitter")

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Core::Object(other),
      runOnLoad(other.runOnLoad),
      scriptName(other.scriptName),
      scriptRunning(other.scriptRunning) {}

// The script ends here, in the body, while the emitter's members, its managed objects among them,
// still exist.
ParticleEmitter::~ParticleEmitter() { script.Destroy(); }

int ParticleEmitter::VovoToLua(lua_State* L) { return PushToLua(L, "ParticleEmitter"); }

ParticleEmitter* ParticleEmitter::Clone() const { return CopyOf(*this); }

// Expects `scriptRunning` to be copied from the source already. The managed objects are cloned
// first, so the chunk finds them as globals when it runs; "OnClone" comes last and gets the
// source. "Constructor" is not called for a copy.
void ParticleEmitter::CloneScriptOf(const ParticleEmitter& source) {
  scriptCloned = 0;
  LuaScript* sourceScript = source.script.Get();
  if (!scriptRunning || !sourceScript) return;
  scriptCloned = 1;
  LuaScript* copy = CloneManagedObjects(script, source.scriptName, source.managedObjects, managedObjects);
  if (!copy) return;
  // Set before the chunk runs, since its top-level code may already use "self".
  copy->SetSelf(this);
  copy->RunLoaded(*sourceScript);
  copy->CallHook("OnClone", const_cast<ParticleEmitter*>(&source));
}

// When the script cannot be started, both flags keep the values they had and no hook is called.
void ParticleEmitter::RunScript() {
  LuaScript* started = StartOwnScript(script, *this, scriptName, true);
  if (!started) return;
  // A saved emitter's record holds its managed objects' records whenever
  // the script runs; they are read back only when the script runs again.
  runOnLoad = 1;
  started->CallHook("Constructor");
  // Set after "Constructor" returns: during a first start, RunningScript still gives null inside
  // that hook. In Load the flag is already set from the record.
  scriptRunning = 1;
}

// The flag alone is not enough: Load can read it as set and then start no script, so the hold and
// the script's own state are asked too.
LuaScript* ParticleEmitter::RunningScript() const {
  LuaScript* running = script.Get();
  return scriptRunning && running && running->IsStarted() ? running : nullptr;
}

bool ParticleEmitter::AddManagedObject(Core::Object* object, const Core::String& name) {
  return managedObjects.Add(object, name);
}

// The first holder has its own field, so an emitter with a single system needs no vector storage.
// The rule kept with RemoveHolder is that an empty `firstHolder` means `otherHolders` is empty as
// well. A system added twice is listed twice and must be removed twice.
void ParticleEmitter::AddHolder(const Core::Object& system) {
  if (!firstHolder) {
    firstHolder = &system;
  } else {
    otherHolders.push_back(&system);
  }
}

void ParticleEmitter::RemoveHolder(const Core::Object& system) {
  if (firstHolder == &system) {
    firstHolder = nullptr;
    if (otherHolders.empty()) return;
    // The last of the others moves up to keep that rule: with A first and B, C behind it, removing
    // A leaves C first and B behind. The order of holders therefore means nothing.
    firstHolder = otherHolders.back();
    otherHolders.pop_back();
    return;
  }
  // A system that is not listed changes nothing.
  const auto found = std::find(otherHolders.begin(), otherHolders.end(), &system);
  if (found != otherHolders.end()) otherHolders.erase(found);
}

void ParticleEmitter::Save(Core::File& file) {
  file.WriteValue(scriptRunning);
  file << scriptName;
  file.WriteValue(scriptCloned);
  file.WriteValue(runOnLoad);
  // The list of managed objects is written even with no script running; only the "Save" hook
  // depends on it.
  SaveScriptState(RunningScript(), managedObjects, file);
}

void ParticleEmitter::Load(Core::File& file) {
  file.ReadValue(scriptRunning);
  file >> scriptName;
  file.ReadValue(scriptCloned);
  file.ReadValue(runOnLoad);
  LuaScript* running = nullptr;
  // After a failed read the fields cannot be relied on, so no script is started from them.
  if (!file.HasFailed() && scriptRunning && !scriptName.empty() && runOnLoad) {
    // Must come before LoadScriptState, which reads records into the objects that "Constructor"
    // has just made again.
    RunScript();
    running = RunningScript();
  }
  // Called without a script too: a record that lists its managed objects must still be read past,
  // or a shape's own fields would start at the wrong place.
  LoadScriptState(running, managedObjects, file);
}

namespace {

// The two answers of a script's "GetPositionAndDirection", read inside its call.
struct Placement {
  Math::Point2D position;
  Math::Vector2D direction;
};

// `first` is the stack index of the first result; the direction is the one after it. The values
// are taken here because they belong to the call's Lua thread.
void ReadPlacement(lua_State* thread, int first, void* data) {
  auto& placement = *static_cast<Placement*>(data);
  placement.position = Lua::ToPoint2D(thread, first);
  placement.direction = Lua::ToVector2D(thread, first + 1);
}

}  // namespace

// Without a running script, or when the hook's call fails, both outputs stay as the caller set
// them, so the caller gives them defaults beforehand.
void ParticleEmitter::GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction) {
  LuaScript* running = RunningScript();
  if (!running) return;
  Placement placement;
  // Asks for 2 results. They land in a local first, so a failed call cannot leave the outputs half
  // changed.
  if (!running->CallHook("GetPositionAndDirection", time, 2, &ReadPlacement, &placement)) return;
  position = placement.position;
  direction = placement.direction;
}

void ParticleEmitter::Update(float dt) {
  if (LuaScript* running = RunningScript()) running->CallHook("Update", dt);
}

// ---- point

CORE_REGISTER_CLASS(PointEmitter, "Vantrel::PointEmitter")

int PointEmitter::VovoToLua(lua_State* L) { return PushToLua(L, "PointEmitter"); }
PointEmitter* PointEmitter::Clone() const { return CopyOf(*this); }

void PointEmitter::Save(Core::File& file) {
  ParticleEmitter::Save(file);
  WritePoint(file, position);
  file.WriteValue(minimumAngle);
  file.WriteValue(maximumAngle);
}

void PointEmitter::Load(Core::File& file) {
  ParticleEmitter::Load(file);
  ReadPoint(file, position);
  file.ReadValue(minimumAngle);
  file.ReadValue(maximumAngle);
}

void PointEmitter::GetPositionAndDirection(float, Math::Point2D& outPosition, Math::Vector2D& outDirection) {
  outPosition = position;
  // The angles are in degrees: limits of 0 and 90 with a draw of 0.5 give 45 degrees, a direction
  // of about (0.71, 0.71).
  outDirection = Direction(RandomFloat(minimumAngle, maximumAngle) * DegreesToRadians);
}

// ---- line

CORE_REGISTER_CLASS(LineEmitter, "Vantrel::LineEmitter")

int LineEmitter::VovoToLua(lua_State* L) { return PushToLua(L, "LineEmitter"); }
LineEmitter* LineEmitter::Clone() const { return CopyOf(*this); }

void LineEmitter::Save(Core::File& file) {
  ParticleEmitter::Save(file);
  WritePoint(file, a);
  WritePoint(file, b);
}

void LineEmitter::Load(Core::File& file) {
  ParticleEmitter::Load(file);
  ReadPoint(file, a);
  ReadPoint(file, b);
}

// From (0, 0) to (10, 0) with t = 0.25, the position is (2.5, 0) and the direction (0, 10),
// normalized to (0, 1). Swapping a and b turns the direction round.
void LineEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
  const float t = RandomFloat(0.0f, 1.0f);
  const Math::Vector2D d(b.x - a.x, b.y - a.y);
  position = Math::Point2D(a.x + d.x * t, a.y + d.y * t);
  // The left-hand normal; a segment too short to have one keeps (-d.y, d.x) as it is.
  direction = Math::Vector2D(-d.y, d.x);
  direction.Normalize();
}

// ---- circle and disk

void RoundEmitter::Save(Core::File& file) {
  ParticleEmitter::Save(file);
  WritePoint(file, center);
  file.WriteValue(radius);
}

void RoundEmitter::Load(Core::File& file) {
  ParticleEmitter::Load(file);
  ReadPoint(file, center);
  file.ReadValue(radius);
}

CORE_REGISTER_CLASS(CircleEmitter, "Vantrel::CircleEmitter")

int CircleEmitter::VovoToLua(lua_State* L) { return PushToLua(L, "CircleEmitter"); }
CircleEmitter* CircleEmitter::Clone() const { return CopyOf(*this); }

// The same unit vector places the point on the rim and points it away from the centre.
void CircleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
  const Math::Vector2D u = Direction(RandomFloat(0.0f, FullTurn));
  position = Math::Point2D(center.x + radius * u.x, center.y + radius * u.y);
  direction = u;
}

CORE_REGISTER_CLASS(DiskEmitter, "Vantrel::DiskEmitter")

int DiskEmitter::VovoToLua(lua_State* L) { return PushToLua(L, "DiskEmitter"); }
DiskEmitter* DiskEmitter::Clone() const { return CopyOf(*this); }

// The distance is drawn evenly, not by area, so particles crowd towards the centre: with a radius
// of 10, half of them start within 5, which is a quarter of the disk.
void DiskEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
  // Distance first, then the angle: the draws keep this order.
  const float r = RandomFloat(0.0f, radius);
  const Math::Vector2D u = Direction(RandomFloat(0.0f, FullTurn));
  position = Math::Point2D(center.x + r * u.x, center.y + r * u.y);
  direction = u;
}

// ---- rectangles

QuadEmitter::QuadEmitter(float x, float y, float width, float height)
    : corners{{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}} {}

void QuadEmitter::Save(Core::File& file) {
  ParticleEmitter::Save(file);
  for (const Math::Point2D& corner : corners) WritePoint(file, corner);
}

void QuadEmitter::Load(Core::File& file) {
  ParticleEmitter::Load(file);
  for (Math::Point2D& corner : corners) ReadPoint(file, corner);
}

// Sides 1 and 2 come up twice as often as 0 and 3, because RandomIntUpTo rounds.
int QuadEmitter::DrawSide() { return RandomIntUpTo(3); }

// Side n runs from corner n to the next one, and these normals point outwards for the corner order
// the constructor sets with a positive width and height. They are fixed, not worked out from the
// corners. The mask keeps the index within the table.
Math::Vector2D QuadEmitter::SideNormal(int side) {
  static const Math::Vector2D normals[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
  return normals[side & 3];
}

CORE_REGISTER_CLASS(RectangleEmitter, "Vantrel::RectangleEmitter")

int RectangleEmitter::VovoToLua(lua_State* L) { return PushToLua(L, "RectangleEmitter"); }
RectangleEmitter* RectangleEmitter::Clone() const { return CopyOf(*this); }

void RectangleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
  const int side = DrawSide();
  const Math::Point2D& p = corners[side];
  // The mask wraps side 3 back to corner 0, closing the outline.
  const Math::Point2D& q = corners[(side + 1) & 3];
  direction = SideNormal(side);
  const float t = RandomFloat(0.0f, 1.0f);
  position = Math::Point2D(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
}

CORE_REGISTER_CLASS(FilledRectangleEmitter, "Vantrel::FilledRectangleEmitter")

int FilledRectangleEmitter::VovoToLua(lua_State* L) { return PushToLua(L, "FilledRectangleEmitter"); }
FilledRectangleEmitter* FilledRectangleEmitter::Clone() const { return CopyOf(*this); }

void FilledRectangleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction) {
  // Only the direction comes from this side; the position is drawn separately over the whole area,
  // so a particle need not start near the side it heads for. Drawing it before x and y fixes the
  // order in which random numbers are used.
  const int side = DrawSide();
  const float x = RandomFloat(corners[0].x, corners[1].x);
  // Corners 0, 1 and 3 are enough for the ranges, as the sides are taken to run along the axes.
  const float y = RandomFloat(corners[0].y, corners[3].y);
  position = Math::Point2D(x, y);
  direction = SideNormal(side);
}

}  // namespace Vantrel
