#pragma once

#include "Core_Object.h"
#include "Engine_Circle.h"
#include "Vantrel_GameObject.h"

namespace Vantrel {

// A game object drawing one circle outline (5-degree segments) about its own
// origin, for the debug displays. As with lines, one made by the class
// registry has no engine circle until it is loaded, and does nothing till then.
class Circle : public GameObject {
  CORE_DECLARE_CLASS(Circle)

 public:
  static constexpr int OutlineStep = 5;

  Circle() = default;
  explicit Circle(float radius);
  // Its own clone of the source's engine circle, and the radius.
  Circle(const Circle& source);
  Circle& operator=(const Circle&) = delete;
  ~Circle() override = default;

  Circle* Clone() const override;
  // Game-object record, then the radius (f32).
  void Save(Core::File& file) override;
  // Builds a new engine circle for the radius read.
  void Load(Core::File& file) override;
  void ClassUpdate(float dt) override;

  // World units in the object's frame; the outline is rebuilt.
  void SetRadius(float value);
  float GetRadius() const { return radius; }
  Engine::Circle* GetEngineCircle() const { return engineCircle.Get(); }

 private:
  Core::SmartPtr<Engine::Circle> engineCircle;
  float radius = 0.0f;
};

}  // namespace Vantrel
