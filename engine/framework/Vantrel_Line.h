#pragma once

#include "Core_Object.h"
#include "Engine_LineNode.h"
#include "Engine_Lines.h"
#include "Math_Point2D.h"
#include "Vantrel_GameObject.h"

namespace Vantrel {

// A game object drawing one line segment in its own frame (z 0), for the
// debug displays. One made by the class registry has no engine lines until
// it is loaded; until then it draws nothing and its setters and getters do
// nothing (the getters answer the origin).
class Line : public GameObject {
  CORE_DECLARE_CLASS(Line)

 public:
  Line() = default;
  Line(const Math::Point2D& start, const Math::Point2D& end);
  // Its own clone of the source's engine lines.
  Line(const Line& source);
  Line& operator=(const Line&) = delete;
  ~Line() override = default;

  Line* Clone() const override;
  // Game-object record, then the start and end points (two f32 each).
  void Save(Core::File& file) override;
  // Builds new engine lines from the record.
  void Load(Core::File& file) override;
  void ClassUpdate(float dt) override;

  void SetStartPoint(const Math::Point2D& point);
  void SetEndPoint(const Math::Point2D& point);
  Math::Point2D GetStartPoint() const;
  Math::Point2D GetEndPoint() const;
  Engine::Lines* GetEngineLines() const { return engineLines.Get(); }

  // The object's modulation colour and opacity reach the primitive; shared
  // with circles. Nothing for a null primitive.
  static void PassLook(const GameObject& object, Engine::LineNode* primitive);
  // Replaces `held` by `fresh` under the object's scene node.
  static void Attach(GameObject& object, Engine::LineNode* held, Engine::LineNode* fresh);

 private:
  Core::SmartPtr<Engine::Lines> engineLines;
};

}  // namespace Vantrel
