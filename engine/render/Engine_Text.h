#pragma once

#include <cstddef>
#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_BitmapFont.h"
#include "Engine_Mesh.h"
#include "Engine_Node.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Renderer_Effect.h"

namespace Engine {

// A string in a bitmap font, drawn at its parent's world transform. Every draw
// lays the string out again into one quad of six vertices per character (so
// changing the text, font or colour needs no notification), culls the text's
// box against the view and queues one item. Lines run downwards from y 0; a
// screen text is drawn by the GUI, never by the scene graph, and a text
// without a font draws nothing.
class Text : public Node {
  CORE_DECLARE_CLASS(Text)

 public:
  Text(const Core::String& text, bool screenText);
  // For reading texts back: empty, no font.
  Text();
  ~Text() override;

  // Shares the font and the effect; the mesh is a clone.
  Text* Clone() const override;
  // After the node's fields: the string, the font's name, colour, opacity,
  // the saved point, the screen flag and the four saved values.
  void Save(Core::File& file) override;
  // The font is a new one made from the saved name, not the cached one; the
  // effect is a new stock effect for the loaded screen flag.
  void Load(Core::File& file) override;

  // Only the callback: a text draws from its parent's world transform.
  void Update(float dt) override { CallUpdateCallback(dt); }
  void Render(const Math::ViewFrustum&) override { Draw(); }
  void Draw() override;
  void DrawSubtree() override { Draw(); }

  // A shorter string than the one kept gives back the longer one's storage
  // and its layout's, so that what a text holds follows what it shows.
  void SetText(const Core::String& value);
  const Core::String& GetText() const { return text; }
  void SetFont(const Core::SmartPtr<BitmapFont>& value) { font = value; }
  Core::SmartPtr<BitmapFont> GetFont() const { return font; }
  // Only red, green and blue are drawn; the opacity is the drawn alpha.
  void SetColor(const Math::Color& value) { color = value; }
  const Math::Color& GetColor() const { return color; }
  void SetOpacity(float value) { opacity = value; }
  float GetOpacity() const { return opacity; }
  bool IsScreenText() const { return screenText; }
  const Core::SmartPtr<Mesh>& GetMesh() const { return mesh; }
  const Core::SmartPtr<Renderer::Effect>& GetEffect() const { return effect; }

  // Lays the string out into the mesh and answers the box of its quads
  // (left, bottom, right, top); an empty box is inverted.
  void Layout(float box[4]);

  // What a string of `length` bytes holds, kept and laid out: itself, and
  // six vertices and texture coordinates a byte in the mesh.
  static std::size_t HeldBytes(std::size_t length);

 protected:
  Text(const Text& other);

 private:
  Core::String text;
  Core::SmartPtr<Mesh> mesh;
  Core::SmartPtr<BitmapFont> font;
  Math::Color color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  float opacity = 1.0f;
  // Saved, loaded and copied; nothing reads them.
  Math::Point2D savedPoint;
  bool screenText;
  float savedValue1 = 0.0f;
  float savedValue2 = 0.0f;
  Core::SmartPtr<Renderer::Effect> effect;
  float savedValue3 = 1.0f;
  float savedValue4 = 0.0f;
};

}  // namespace Engine
