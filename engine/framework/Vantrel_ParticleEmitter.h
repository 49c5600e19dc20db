#pragma once

#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Lua_ScriptEngine.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_ManagedObjects.h"

namespace Vantrel {

// Random ranges over the engine generator (Core::Rand). Each call draws exactly
// one number, u = draw / 32767, so u reaches both ends of [0, 1]; particle runs
// and replays depend on the draws happening in this order, one per call.
float RandomUnit();
float RandomFloat(float a, float b);
// 0..n (or n..0 for a negative n), rounded half down, so the end values come
// half as often as the others.
int RandomIntUpTo(int n);
int RandomInt(int a, int b);
// A point on the segment from a to b: one u for both coordinates.
Math::Point2D RandomPoint(const Math::Point2D& a, const Math::Point2D& b);
Math::Vector2D RandomPoint(const Math::Vector2D& a, const Math::Vector2D& b);
// A colour on the line from a to b: one u for all four channels.
Math::Color RandomColor(const Math::Color& a, const Math::Color& b);

// Says where a new particle starts and which way it leaves, in the particle
// system's own frame. The base class leaves both to a script; the shapes below
// draw them from the engine generator.
class ParticleEmitter : public Core::Object {
  CORE_DECLARE_CLASS(ParticleEmitter)

 public:
  ParticleEmitter() = default;
  // A copy takes the script's name and flags but neither the script nor the
  // managed objects: Clone's script step gives it those.
  ParticleEmitter(const ParticleEmitter& other);
  // Destroys the script.
  ~ParticleEmitter() override;

  LuaScript* GetScript() override { return script.Get(); }
  int VovoToLua(lua_State* L) override;
  // The copy of a running script's emitter restarts from the source's chunk
  // with clones of its managed objects, then gets "OnClone" with the source.
  ParticleEmitter* Clone() const override;
  // u8 script running, the script name, u8 script cloned, u8 run on load,
  // the managed objects' list.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  // `time` is the step's dt when a particle comes to life, 0 when a system
  // refills its records. The base asks a running script's
  // "GetPositionAndDirection"(time) for a point and a vector table; without
  // a running script, or when the call fails, both are left as passed in.
  virtual void GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction);
  // A running script's "Update"(dt), for every shape too.
  virtual void Update(float dt);

  void SetScriptName(const Core::String& name) { scriptName = name; }
  const Core::String& GetScriptName() const { return scriptName; }
  bool IsScriptRunning() const { return scriptRunning != 0; }
  bool GetRunOnLoad() const { return runOnLoad != 0; }
  // Runs the named script with the emitter as "self" (from the kept chunk of
  // a script already compiled from that file), then its "Constructor". A
  // name that would leave the scripts folder runs nothing. A saved emitter
  // whose script ran runs it again when loaded.
  void RunScript();
  // Held counted and released with the emitter; the name is its script
  // global. False, and nothing changed, for an object the ownership tree
  // refuses (ManagedObjects::Check).
  bool AddManagedObject(Core::Object* object, const Core::String& name);
  std::size_t GetManagedObjectsCount() const { return managedObjects.Count(); }
  const ManagedObjects& GetManagedObjects() const { return managedObjects; }

  // The particle systems holding the emitter, each of which notes itself
  // while it does: the owner links above the emitter. A copy has none.
  void AddHolder(const Core::Object& system);
  void RemoveHolder(const Core::Object& system);
  template <typename Visit>
  void ForEachHolder(Visit visit) const {
    if (firstHolder) visit(*firstHolder);
    for (const Core::Object* holder : otherHolders) visit(*holder);
  }

 protected:
  // Each class's Clone: the copy, then the script step with the copy pushed
  // as its own class.
  template <typename Emitter>
  static Emitter* CopyOf(const Emitter& source) {
    auto* copy = ENGINE_NEW Emitter(source);
    copy->CloneScriptOf(source);
    return copy;
  }

 private:
  void CloneScriptOf(const ParticleEmitter& source);
  // The script once it has run, else null.
  LuaScript* RunningScript() const;

  // Objects the script hands over with "AddManagedObject", held counted and
  // released with the emitter; the names are their script globals.
  ManagedObjects managedObjects{*this};
  // Most emitters have one holder, kept without an allocation.
  const Core::Object* firstHolder = nullptr;
  std::vector<const Core::Object*> otherHolders;
  std::uint8_t scriptCloned = 0;
  std::uint8_t runOnLoad = 0;
  Core::String scriptName;
  std::uint8_t scriptRunning = 0;
  // Owned; destroyed with the emitter.
  ScriptHold script;
};

// One point; directions drawn between two angles in degrees.
class PointEmitter : public ParticleEmitter {
  CORE_DECLARE_CLASS(PointEmitter)

 public:
  PointEmitter() = default;
  explicit PointEmitter(const Math::Point2D& position) : position(position) {}

  int VovoToLua(lua_State* L) override;
  PointEmitter* Clone() const override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction) override;

  float minimumAngle = 0.0f;
  float maximumAngle = 360.0f;
  Math::Point2D position;
};

// The segment from A to B; particles leave along its left-hand normal.
class LineEmitter : public ParticleEmitter {
  CORE_DECLARE_CLASS(LineEmitter)

 public:
  LineEmitter() = default;
  LineEmitter(const Math::Point2D& a, const Math::Point2D& b) : a(a), b(b) {}

  int VovoToLua(lua_State* L) override;
  LineEmitter* Clone() const override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction) override;

  Math::Point2D a;
  Math::Point2D b;
};

// Centre and radius, shared by the circle outline and the filled disk.
class RoundEmitter : public ParticleEmitter {
 public:
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  Math::Point2D center;
  float radius = 100.0f;
};

// The circle's outline; particles leave outwards.
class CircleEmitter : public RoundEmitter {
  CORE_DECLARE_CLASS(CircleEmitter)

 public:
  int VovoToLua(lua_State* L) override;
  CircleEmitter* Clone() const override;
  void GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction) override;
};

// The filled disk. The distance from the centre is drawn uniformly, so
// particles gather towards the centre.
class DiskEmitter : public RoundEmitter {
  CORE_DECLARE_CLASS(DiskEmitter)

 public:
  int VovoToLua(lua_State* L) override;
  DiskEmitter* Clone() const override;
  void GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction) override;
};

// Four corners C0..C3; from (x, y, width, height) with y upward they are
// bottom-left, bottom-right, top-right, top-left.
class QuadEmitter : public ParticleEmitter {
 public:
  QuadEmitter(float x, float y, float width, float height);

  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  Math::Point2D corners[4];

 protected:
  // A side 0..3 (bottom, right, top, left), the two ends drawn half as often,
  // and the outward normal of that side.
  static int DrawSide();
  static Math::Vector2D SideNormal(int side);
};

// The outline of the quad; particles leave through the normal of their side.
class RectangleEmitter : public QuadEmitter {
  CORE_DECLARE_CLASS(RectangleEmitter)

 public:
  RectangleEmitter() : RectangleEmitter(0.0f, 0.0f, 100.0f, 100.0f) {}
  RectangleEmitter(float x, float y, float width, float height) : QuadEmitter(x, y, width, height) {}

  int VovoToLua(lua_State* L) override;
  RectangleEmitter* Clone() const override;
  void GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction) override;
};

// The inside of the quad, spanned by C0..C1 across and C0..C3 up; a particle
// leaves through the normal of a random side.
class FilledRectangleEmitter : public QuadEmitter {
  CORE_DECLARE_CLASS(FilledRectangleEmitter)

 public:
  FilledRectangleEmitter() : FilledRectangleEmitter(0.0f, 0.0f, 100.0f, 100.0f) {}
  FilledRectangleEmitter(float x, float y, float width, float height) : QuadEmitter(x, y, width, height) {}

  int VovoToLua(lua_State* L) override;
  FilledRectangleEmitter* Clone() const override;
  void GetPositionAndDirection(float time, Math::Point2D& position, Math::Vector2D& direction) override;
};

}  // namespace Vantrel
