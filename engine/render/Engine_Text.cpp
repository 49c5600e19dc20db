/*
 * Turns a string into textured quads and queues them for rendering. Draw has Layout refill the
 * mesh from the current text and font and report the box of the quads, tests that box against the
 * view, and then queues mesh, effect and parent transform as one item. Every byte of the text owns
 * six vertices, shown or not, so the mesh's index group follows from the text's length alone. Save
 * and Load keep the text and its settings but not the mesh, which the next Layout rebuilds.
 */
#include "Engine_Text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Engine_GlyphMetrics.h"
#include "Engine_SceneGraph.h"
#include "Internal_RenderItem.h"
#include "Renderer_StockEffects.h"

namespace Engine {
namespace {

constexpr std::int32_t VerticesPerCharacter = 6;
constexpr int TabSpaces = 4;
enum BoxSide { Left = 0, Bottom = 1, Right = 2, Top = 3 };

IndexGroup CharacterGroup(std::size_t length) {
  // The second value is the index of the last vertex, inclusive: two characters give 0 to 11, and
  // an empty string gives 0 to -1.
  return IndexGroup{0, static_cast<std::int32_t>(length) * VerticesPerCharacter - 1, -1, 1};
}

Core::SmartPtr<Renderer::Effect> StockEffect(bool screenText) {
  return screenText ? Renderer::CreateScreenTextEffect() : Renderer::CreateTextEffect();
}

// Line feeds, spaces, tabs and carriage returns own six vertices at the origin,
// so that every character owns exactly six.
void AddEmptyQuad(Mesh& mesh) {
  for (int i = 0; i < VerticesPerCharacter; ++i) {
    mesh.AddVertex(Math::Vector3());
    mesh.AddTexCoord(TexCoord{});
  }
}

// Two triangles c0 c1 c2, c2 c3 c0 from the lower left corner counter-clockwise;
// `uv` holds the lower left, lower right, upper right and upper left pairs.
void AddQuad(Mesh& mesh, float left, float bottom, float side, const float uv[8]) {
  const Math::Vector3 corners[4] = {Math::Vector3(left, bottom, 0.0f), Math::Vector3(left + side, bottom, 0.0f),
                                    Math::Vector3(left + side, bottom + side, 0.0f),
                                    Math::Vector3(left, bottom + side, 0.0f)};
  constexpr int Order[VerticesPerCharacter] = {0, 1, 2, 2, 3, 0};
  for (const int corner : Order) {
    mesh.AddVertex(corners[corner]);
    // Corner c takes pair c of `uv`: the upper right corner, 2, reads uv[4] and uv[5].
    mesh.AddTexCoord(TexCoord{uv[2 * corner], uv[2 * corner + 1]});
  }
}

}  // namespace

CORE_REGISTER_CLASS(Text, "Engine::Text")

Text::Text(const Core::String& text, bool screenText)
    : text(text), mesh(ENGINE_NEW Mesh()), screenText(screenText), effect(StockEffect(screenText)) {
  mesh->AddIndexGroup(CharacterGroup(text.size()));
  mesh->AddEffect(effect);
}

Text::Text() : Text(Core::String(), false) {}

Text::Text(const Text& other)
    : Node(other),
      text(other.text),
      mesh(other.mesh->Clone()),
      font(other.font),
      color(other.color),
      opacity(other.opacity),
      savedPoint(other.savedPoint),
      screenText(other.screenText),
      savedValue1(other.savedValue1),
      savedValue2(other.savedValue2),
      effect(other.effect),
      savedValue3(other.savedValue3),
      savedValue4(other.savedValue4) {}

Text::~Text() = default;

Text* Text::Clone() const { return ENGINE_NEW Text(*this); }

void Text::SetText(const Core::String& value) {
  if (value.size() >= text.size()) {
    text = value;
    return;
  }
  // Assigned, a string keeps its longer storage.
  text = Core::String(value);
  text.shrink_to_fit();
  // Layout fills the mesh again from the text, so its contents can be given up here.
  mesh->ReleaseStorage();
}

std::size_t Text::HeldBytes(std::size_t length) {
  // With 12-byte vectors and 8-byte texture coordinates a byte of text costs 1 + 6 * 20 = 121
  // bytes, so ten characters cost 1,210.
  constexpr std::size_t PerByte = 1 + VerticesPerCharacter * (sizeof(Math::Vector3) + sizeof(TexCoord));
  return length * PerByte;
}

// The order of the writes is the format, and Load reads in the same order. A missing font is
// written as an empty name.
void Text::Save(Core::File& file) {
  Node::Save(file);
  file << text;
  file << (font ? font->GetName() : Core::String());
  file << color;
  file.WriteValue(opacity);
  file << savedPoint;
  file.WriteBool(screenText);
  for (const float value : {savedValue1, savedValue2, savedValue3, savedValue4}) file.WriteValue(value);
}

void Text::Load(Core::File& file) {
  Node::Load(file);
  file >> text;
  Core::String fontName;
  file >> fontName;
  // A text saved without a font comes back without one; an empty name would
  // otherwise load the default font. A font outside the game's resources is
  // not opened: it is missing to the text.
  if (fontName.empty() || file.HasFailed()) {
    // Also taken when the stream has failed, so no font is opened from a name that may be
    // incomplete.
    font = nullptr;
  } else if (Core::LeadsInsideResources(fontName)) {
    font = ENGINE_NEW BitmapFont(fontName);
  } else {
    font = BitmapFont::Unopened(fontName);
  }
  file >> color;
  file.ReadValue(opacity);
  file >> savedPoint;
  file.ReadBool(screenText);
  for (float* value : {&savedValue1, &savedValue2, &savedValue3, &savedValue4}) file.ReadValue(*value);
  // Made only after the flag is read, since the flag chooses between the two stock effects.
  effect = StockEffect(screenText);
}

void Text::Layout(float box[4]) {
  // The box starts inverted so that the first glyph sets all four sides. Spaces, tabs and line
  // ends never touch it, so a text of nothing else leaves it inverted.
  box[Left] = box[Bottom] = FLT_MAX;
  box[Right] = box[Top] = -FLT_MAX;
  mesh->Clear();
  mesh->AddIndexGroup(CharacterGroup(text.size()));
  if (!font) return;
  effect->SetTexture(1, font->GetTexture());
  const auto vertexCount = static_cast<std::int32_t>(text.size()) * VerticesPerCharacter;
  mesh->ReserveVertices(vertexCount);
  mesh->ReserveTexCoords(vertexCount);

  const auto side = static_cast<float>(font->GetCellSize());
  GlyphMetrics space;
  font->GetGlyphMetrics(' ', space);
  float penX = 0.0f;
  float penY = 0.0f;
  for (const char byte : text) {
    // Bytes from 128 up become negative on every platform: 0xE9 is looked up in the font as -23.
    const std::int32_t character = static_cast<signed char>(byte);
    switch (character) {
      case '\n':
        penY -= font->GetLineHeight();
        penX = 0.0f;
        AddEmptyQuad(*mesh);
        continue;
      case ' ':
        penX += static_cast<float>(space.advance);
        AddEmptyQuad(*mesh);
        continue;
      case '\t':
        // A tab is a fixed step, not a jump to the next tab stop: with a space advance of 5 it
        // moves the pen by 20.
        penX += static_cast<float>(TabSpaces) * static_cast<float>(space.advance);
        AddEmptyQuad(*mesh);
        continue;
      case '\r':
        AddEmptyQuad(*mesh);
        continue;
      default:
        break;
    }
    GlyphMetrics glyph;
    font->GetGlyphMetrics(character, glyph);
    float uv[8];
    font->GetGlyphTexCoords(character, uv);
    // A glyph that opens a line starts at its own unrounded offset; the
    // others at the offset rounded up, after the glyph's spacing.
    float offset = glyph.offsetX;
    // With spacing 1, advance 10 and offset 1.4, the first glyph has its left edge at -1.4 and
    // leaves the pen at 9. The second moves the pen to 10, rounds its offset up to 2, has its left
    // edge at 8 and leaves the pen at 19. A glyph after a leading space does not count as opening
    // the line.
    if (penX != 0.0f) {
      offset = std::ceil(glyph.offsetX);
      penX += static_cast<float>(glyph.spacing);
    }
    const float x = penX;
    penX += static_cast<float>(glyph.advance);
    // Takes the spacing back, because the next glyph adds its own before it is placed.
    if (penX != 0.0f) penX -= static_cast<float>(glyph.spacing);
    const float left = x - offset;
    box[Left] = std::min(box[Left], left);
    box[Top] = std::max(box[Top], penY + side);
    box[Right] = std::max(box[Right], left + side);
    box[Bottom] = std::min(box[Bottom], penY);
    AddQuad(*mesh, left, penY, side, uv);
  }
}

void Text::Draw() {
  // Checked before Layout, which needs a font to produce quads and would be wasted work for a text
  // that is not drawn.
  if (!IsVisible() || text.empty() || screenText || !font) return;
  float box[4];
  Layout(box);
  const Math::Matrix4x4& parentWorld = ParentWorldTransform();
  if (!IsHudObject()) {
    Math::Frustum bounds = BoundingVolume::MakeBox(Math::Vector3(box[Left], box[Bottom], -1.0f),
                                                   Math::Vector3(box[Right], box[Top], 0.0f));
    // Layout works in the text's own space, while the view test is made with the corners in world
    // space. HUD texts skip this test.
    for (Math::Vector3& corner : bounds.corners) corner = parentWorld * corner;
    if (SceneGraph::IsOutsideCurrentView(bounds)) return;
  }
  RenderItem item;
  item.effect = effect;
  item.mesh = mesh;
  item.hud = IsHudObject();
  item.color = Math::Color(color.r, color.g, color.b, opacity);
  // Group 0 is the one Layout adds for the whole string.
  item.group = 0;
  item.worldMatrix = parentWorld;
  item.primitiveType = Renderer::PrimitiveTriangles;
  Queue(item);
}

}  // namespace Engine
