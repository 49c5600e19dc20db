#include "Vantrel_Line.h"

#include "Core_File.h"
#include "Math_Vector3.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Line, "Vantrel::Line")

namespace {

Core::SmartPtr<Engine::Lines> NewSegment(const Math::Point2D& start, const Math::Point2D& end) {
  Core::SmartPtr<Engine::Lines> lines(ENGINE_NEW Engine::Lines());
  lines->AddLine(Math::Vector3(start.x, start.y, 0.0f), Math::Vector3(end.x, end.y, 0.0f));
  return lines;
}

}  // namespace

void Line::PassLook(const GameObject& object, Engine::LineNode* primitive) {
  if (!primitive) return;
  primitive->SetColor(object.GetModulationColor());
  primitive->SetOpacity(object.GetOpacity());
}

void Line::Attach(GameObject& object, Engine::LineNode* held, Engine::LineNode* fresh) {
  Engine::TransformationGroup* node = object.GetSceneNode();
  // Either node may be null: a constructor has none to remove, nor has a first Load on a
  // registry-made line.
  if (held) node->RemoveChild(Core::SmartPtr<Engine::Node>(held));
  if (fresh) node->AddChild(Core::SmartPtr<Engine::Node>(fresh));
}

Line::Line(const Math::Point2D& start, const Math::Point2D& end) : engineLines(NewSegment(start, end)) {
  Attach(*this, nullptr, engineLines.Get());
}

Line::Line(const Line& source) : GameObject(source) {
  if (source.engineLines) {
    engineLines = source.engineLines->Clone();
    Attach(*this, nullptr, engineLines.Get());
  }
  // Called last, when the copy already has its own segment attached.
  StartClonedScript(source);
}

Line* Line::Clone() const { return ENGINE_NEW Line(*this); }

void Line::ClassUpdate(float) { PassLook(*this, engineLines.Get()); }

void Line::SetStartPoint(const Math::Point2D& point) {
  if (engineLines) engineLines->SetStartPoint(0, Math::Vector3(point.x, point.y, 0.0f));
}

void Line::SetEndPoint(const Math::Point2D& point) {
  if (engineLines) engineLines->SetEndPoint(0, Math::Vector3(point.x, point.y, 0.0f));
}

Math::Point2D Line::GetStartPoint() const {
  if (!engineLines) return Math::Point2D();
  const Math::Vector3* p = engineLines->GetStartPoint(0);
  return Math::Point2D(p->x, p->y);
}

Math::Point2D Line::GetEndPoint() const {
  if (!engineLines) return Math::Point2D();
  const Math::Vector3* p = engineLines->GetEndPoint(0);
  return Math::Point2D(p->x, p->y);
}

void Line::Save(Core::File& file) {
  GameObject::Save(file);
  const Math::Point2D start = GetStartPoint();
  const Math::Point2D end = GetEndPoint();
  // Load reads the same order: a line from (1, 2) to (3, 4) is written as 1, 2, 3, 4.
  for (const float v : {start.x, start.y, end.x, end.y}) file.WriteValue(v);
}

void Line::Load(Core::File& file) {
  GameObject::Load(file);
  Math::Point2D start;
  Math::Point2D end;
  for (float* v : {&start.x, &start.y, &end.x, &end.y}) file.ReadValue(*v);
  // A failed read leaves the old segment attached, though the game-object part has been loaded by
  // then.
  if (file.HasFailed()) return;
  Core::SmartPtr<Engine::Lines> fresh = NewSegment(start, end);
  // Must precede the assignment, while engineLines still names the old node to remove.
  Attach(*this, engineLines.Get(), fresh.Get());
  engineLines = fresh;
  // The new node hangs under the scene node only now: it takes the object's visibility here.
  SetVisible(GetVisible());
}

}  // namespace Vantrel
