/*
 * Keeps a game object's engine circle in step with its radius: SetRadius rebuilds the outline in
 * place, while Load swaps in a new circle.
 */
#include "Vantrel_Circle.h"

#include "Core_File.h"
#include "Vantrel_Line.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Circle, "Vantrel::Circle")

Circle::Circle(float radius) : engineCircle(ENGINE_NEW Engine::Circle(radius, OutlineStep)), radius(radius) {
  Line::Attach(*this, nullptr, engineCircle.Get());
}

Circle::Circle(const Circle& source) : GameObject(source), radius(source.radius) {
  if (source.engineCircle) {
    engineCircle = source.engineCircle->Clone();
    Line::Attach(*this, nullptr, engineCircle.Get());
  }
  StartClonedScript(source);
}

Circle* Circle::Clone() const { return ENGINE_NEW Circle(*this); }

void Circle::ClassUpdate(float) { Line::PassLook(*this, engineCircle.Get()); }

void Circle::SetRadius(float value) {
  // Without an engine circle the value is dropped, so GetRadius keeps its old answer.
  if (!engineCircle) return;
  radius = value;
  engineCircle->BuildOutline(radius, OutlineStep);
}

void Circle::Save(Core::File& file) {
  GameObject::Save(file);
  file.WriteValue(radius);
}

void Circle::Load(Core::File& file) {
  GameObject::Load(file);
  float read = 0.0f;
  file.ReadValue(read);
  // A failed read keeps the old radius and circle.
  if (file.HasFailed()) return;
  radius = read;
  Core::SmartPtr<Engine::Circle> fresh(ENGINE_NEW Engine::Circle(radius, OutlineStep));
  // Attach gets both circles while engineCircle still holds the old one; assigning first could
  // free it too early.
  Line::Attach(*this, engineCircle.Get(), fresh.Get());
  engineCircle = fresh;
  // Set again because the engine circle is new.
  SetVisible(GetVisible());
}

}  // namespace Vantrel
