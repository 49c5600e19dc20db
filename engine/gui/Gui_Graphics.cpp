/*
 * Builds the resource paths of the GUI and turns textured rectangles and strings into clipped
 * screen contexts for the render queue. Drawing takes two steps: DrawImage or DrawText fills a
 * context supplied by the caller and sets its visible flag, then Submit or SubmitText queues it
 * only if that flag is set. Colour, opacity and depth are copied while filling, so later setter
 * calls do not touch a context already filled. The path functions come in layers: those given an
 * executable folder join the strings, and those without one supply the running program's folder.
 */
#include "Gui_Graphics.h"

#include <algorithm>
#include <cmath>

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Engine_FontCache.h"
#include "Engine_GlyphMetrics.h"
#include "Input_Mouse.h"
#include "Internal_RenderQueue.h"
#include "PAL_FileSystem.h"
#include "Renderer_IRenderer.h"
#include "Renderer_StockEffects.h"
#include "Renderer_TextureManager.h"

namespace GUI {
namespace {

// A plain pointer that owns nothing: the publisher must call SetInstance with null before its
// Graphics dies, or GetInstance keeps handing out the dead object.
Graphics* currentGraphics = nullptr;

Core::String ExecutableDirectory() { return Core::String(PAL::GetExecutableDirectory()); }

Core::String ResourcesDirectory(const Core::String& executableDirectory) {
  return executableDirectory + "\\" + GetResourcesFolderName();
}

// Texture-coordinate corner drawn at each context corner, by (flip
// horizontally, flip vertically): mirroring swaps the corners across the
// middle instead of recomputing coordinates.
constexpr int FlipOrder[2][2][TRectangle::CornerCount] = {
    {{0, 1, 2, 3}, {3, 2, 1, 0}},
    {{1, 0, 3, 2}, {2, 3, 0, 1}},
};

constexpr std::int32_t Space = 32;
constexpr std::int32_t LastCharacter = 127;

// The font holds glyphs for 32..127 only; every other byte, read as a signed
// code, draws as the space.
std::int32_t GlyphCode(char byte) {
  // Whether plain char is signed depends on the platform, so the cast through signed char fixes
  // it. Byte 0xE9 becomes -23 everywhere, falls below 32 and turns into the space; 'A' stays 65.
  const auto code = static_cast<std::int32_t>(static_cast<signed char>(byte));
  return code < Space || code > LastCharacter ? Space : code;
}

}  // namespace

Core::String GetResourcesFolderName() { return "Resources"; }

Core::String GetSkinsDirectory(const Core::String& executableDirectory) {
  return ResourcesDirectory(executableDirectory) + "\\Skins";
}
Core::String GetOverlaysDirectory(const Core::String& executableDirectory) {
  return GetSkinsDirectory(executableDirectory) + "\\Overlays";
}
Core::String GetFontsDirectory(const Core::String& executableDirectory) {
  return ResourcesDirectory(executableDirectory) + "\\Fonts";
}
Core::String GetFormsDirectory(const Core::String& executableDirectory) {
  return ResourcesDirectory(executableDirectory) + "\\Forms";
}
Core::String GetCursorsDirectory(const Core::String& executableDirectory) {
  return ResourcesDirectory(executableDirectory) + "\\Cursors";
}
// The name is used twice, as the folder and as the file stem: "Small" gives
// "...\Fonts\Small\Small", to which the reader of the file adds its extension. Overlays and
// cursors have no such folder of their own.
Core::String GetFontPath(const Core::String& executableDirectory, const Core::String& name) {
  return GetFontsDirectory(executableDirectory) + "\\" + name + "\\" + name;
}
Core::String GetSkinPath(const Core::String& executableDirectory, const Core::String& name) {
  return GetSkinsDirectory(executableDirectory) + "\\" + name + "\\" + name;
}
Core::String GetOverlayPath(const Core::String& executableDirectory, const Core::String& name) {
  return GetOverlaysDirectory(executableDirectory) + "\\" + name;
}
Core::String GetSkinFilePath(const Core::String& executableDirectory, const Core::String& name) {
  return GetSkinsDirectory(executableDirectory) + "\\" + name;
}
Core::String GetCursorPath(const Core::String& executableDirectory, const Core::String& name) {
  return GetCursorsDirectory(executableDirectory) + "\\" + name;
}

Core::String GetSkinsDirectory() { return GetSkinsDirectory(ExecutableDirectory()); }
Core::String GetOverlaysDirectory() { return GetOverlaysDirectory(ExecutableDirectory()); }
Core::String GetFontsDirectory() { return GetFontsDirectory(ExecutableDirectory()); }
Core::String GetFormsDirectory() { return GetFormsDirectory(ExecutableDirectory()); }
Core::String GetCursorsDirectory() { return GetCursorsDirectory(ExecutableDirectory()); }
Core::String GetFontPath(const Core::String& name) { return GetFontPath(ExecutableDirectory(), name); }
Core::String GetSkinPath(const Core::String& name) { return GetSkinPath(ExecutableDirectory(), name); }
Core::String GetOverlayPath(const Core::String& name) { return GetOverlayPath(ExecutableDirectory(), name); }
Core::String GetSkinFilePath(const Core::String& name) { return GetSkinFilePath(ExecutableDirectory(), name); }
Core::String GetCursorPath(const Core::String& name) { return GetCursorPath(ExecutableDirectory(), name); }

Core::SmartPtr<Engine::BitmapFont> GetNamedFont(const Core::String& name) {
  Engine::FontCache* cache = Engine::FontCache::GetInstance();
  // The emptiness test comes after the filtering and is needed: an empty name would still build a
  // path, the fonts folder followed by two separators.
  const Core::String file = Core::StoredFileName(name);
  if (!cache || file.empty()) return Core::SmartPtr<Engine::BitmapFont>();
  return cache->GetFont(GetFontPath(file));
}

std::int32_t GetScreenWidth() {
  const Core::SmartPtr<Renderer::IRenderer> renderer = Renderer::IRenderer::GetInstance();
  return renderer ? renderer->GetDisplaySettings().width : 0;
}

std::int32_t GetScreenHeight() {
  const Core::SmartPtr<Renderer::IRenderer> renderer = Renderer::IRenderer::GetInstance();
  return renderer ? renderer->GetDisplaySettings().height : 0;
}

Math::Point2D GetMousePosition() {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (!mouse) return Math::Point2D();
  int x = 0;
  int y = 0;
  mouse->GetPosition(&x, &y);
  return Math::Point2D(static_cast<float>(x), static_cast<float>(y));
}

// A position from a saved game or a script may be any float. The mouse holds
// whole pixels to the window itself; here only the conversion to them must
// stay defined, and a position with no number in it moves nothing.
void SetMousePosition(const Math::Point2D& position) {
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (!mouse || std::isnan(position.x) || std::isnan(position.y)) return;
  // Within the range of a 32-bit int, whose largest value is 2147483647, so both casts are defined
  // even for infinities. NaN needs its own test above because clamp would let it through.
  constexpr float Reach = 1.0e9f;
  mouse->SetPosition(static_cast<int>(std::clamp(position.x, -Reach, Reach)),
                     static_cast<int>(std::clamp(position.y, -Reach, Reach)));
}

// The screen is measured once here. Built before there is a renderer, the object starts with a 0 x
// 0 clip that hides everything until Reset or SetClipRectangle replaces it.
Graphics::Graphics()
    : firstImageEffect(ENGINE_NEW ImageEffect()),
      secondImageEffect(ENGINE_NEW ImageEffect()),
      textEffect(Renderer::CreateTextEffect()),
      whiteTexture(Renderer::TextureManager::CreateTexture(GetSkinFilePath("White.png"), true)),
      clipRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight())) {
  // Only the second effect is switched to linear filtering; the first keeps the mode it was built
  // with. DrawImage picks between them by alternateEffect.
  secondImageEffect->filterMode = ImageEffect::FilterLinear;
  secondImageEffect->UpdateStates();
}

Graphics* Graphics::GetInstance() { return currentGraphics; }

void Graphics::SetInstance(Graphics* graphics) { currentGraphics = graphics; }

// Has to run before a widget's own setters, as in GuiImage::UpdateContexts. Called after them, it
// would throw away the clip, depth, opacity and colour they had just set.
void Graphics::Reset() {
  clipRectangle = NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
  depth = 0.0f;
  opacity = 1.0f;
  color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  stippleFactor = DefaultStippleFactor;
  stipplePattern = DefaultStipplePattern;
  stippleEnabled = false;
  flipHorizontally = false;
  flipVertically = false;
  alternateEffect = false;
}

// When nothing is left after clipping, only the visible flag changes: the other fields keep their
// old values, which does no harm because Submit skips the context.
void Graphics::DrawImage(Engine::TextRenderContext* context, const TRectangle& rectangle,
                         Renderer::ITexture* texture) {
  if (!context) return;
  TRectangle clipped;
  if (!ClipTRectangle(clipped, rectangle, clipRectangle)) {
    context->visible = 0;
    return;
  }
  context->visible = 1;
  context->effect = alternateEffect ? secondImageEffect.Get() : firstImageEffect.Get();
  context->texture = texture;
  // The alpha of the current colour is ignored and the opacity takes its place: colour (1, 0, 0,
  // 0.2) with opacity 0.5 is drawn with alpha 0.5.
  context->color = Math::Color(color.r, color.g, color.b, opacity);
  const float left = clipped.GetLeft();
  const float bottom = clipped.GetBottom();
  const float right = clipped.GetRight();
  const float top = clipped.GetTop();
  // Corners run counter-clockwise from the bottom left, with y up. FlipOrder and the texture
  // coordinates count on this order. Depth travels in its own field, so z stays 0.
  context->corners[0] = Math::Vector3(left, bottom, 0.0f);
  context->corners[1] = Math::Vector3(right, bottom, 0.0f);
  context->corners[2] = Math::Vector3(right, top, 0.0f);
  context->corners[3] = Math::Vector3(left, top, 0.0f);
  context->depth = depth;
  // With only the horizontal flip set the order is 1, 0, 3, 2, so the bottom-left corner takes the
  // coordinates of the bottom-right one. They are stored as pairs: corner 3 fills entries 6 and 7.
  const int* order = FlipOrder[flipHorizontally ? 1 : 0][flipVertically ? 1 : 0];
  for (int k = 0; k < TRectangle::CornerCount; ++k) {
    const Math::Point2D uv = clipped.GetTexCoord(order[k]);
    context->texCoords[static_cast<std::size_t>(2 * k)] = uv.x;
    context->texCoords[static_cast<std::size_t>(2 * k + 1)] = uv.y;
  }
}

// Kept apart from filling so that an unchanged context can be queued again without being rebuilt;
// GuiImage::Draw relies on this.
void Graphics::Submit(Engine::TextRenderContext* context) {
  Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance();
  if (!context || !context->visible || !queue) return;
  queue->AddScreenObject(Core::SmartPtr<Engine::ScreenObject>(context));
}

void Graphics::SubmitText(Engine::StringRenderContext* context) {
  Engine::RenderQueue* queue = Engine::RenderQueue::GetInstance();
  if (!context || !context->visible || !queue) return;
  queue->AddScreenObject(Core::SmartPtr<Engine::ScreenObject>(context));
}

void Graphics::DrawText(Engine::StringRenderContext* context, float x, float y, const Core::String& text,
                        Engine::BitmapFont* textFont) {
  if (!context) return;
  // Comes before the early returns so that a hidden context keeps no glyphs of its previous text.
  // The loop below only appends, so it also needs an empty start.
  context->ClearGeometry();
  if (!textFont) {
    context->visible = 0;
    return;
  }
  float width = 0.0f;
  float height = 0.0f;
  // This test is for the text as a whole; AppendGlyph then clips glyph by glyph. A text of blanks
  // alone can pass it and leave the context visible without a single quad.
  textFont->MeasureText(text, width, height);
  NRectangle box;
  if (!Intersect(box, NRectangle(x, y, width, height), clipRectangle)) {
    context->visible = 0;
    return;
  }
  context->visible = 1;
  // An upper bound, since blanks and clipped glyphs add no quad: "AB C" reserves 16 vertices and
  // fills at most 12.
  const std::size_t quads = std::min(text.size(), static_cast<std::size_t>(Engine::StringRenderContext::MaxQuads));
  context->vertices.reserve(4 * quads);
  context->texCoords.reserve(8 * quads);
  context->indices.reserve(6 * quads);

  Engine::GlyphMetrics space;
  textFont->GetGlyphMetrics(Space, space);
  const auto spaceAdvance = static_cast<float>(space.advance);
  const auto cellSize = static_cast<float>(textFont->GetCellSize());
  float penX = x;
  float penY = y;
  for (const char byte : text) {
    // The limit is on quads stored, not bytes read, so blanks and glyphs clipped away do not use
    // it up. Text beyond it is dropped.
    if (context->GetQuadCount() >= Engine::StringRenderContext::MaxQuads) break;
    switch (byte) {
      case '\t':
        // A tab is a fixed step and not a jump to a tab stop: with a space advance of 5 it moves
        // the pen by 20 from any column.
        penX += 4.0f * spaceAdvance;
        continue;
      case ' ':
        penX += spaceAdvance;
        continue;
      case '\n':
        // Down the screen is toward smaller y. Carriage returns are skipped below, so a "\r\n"
        // pair breaks the line once.
        penY -= textFont->GetLineHeight();
        penX = x;
        continue;
      case '\r':
        continue;
      default:
        break;
    }
    // Unlike a real space, which only moves the pen, a byte mapped to the space here goes through
    // the full glyph path, with a quad and the spacing correction.
    const std::int32_t code = GlyphCode(byte);
    Engine::GlyphMetrics glyph;
    textFont->GetGlyphMetrics(code, glyph);
    // With offsetX 1.5, spacing 2 and advance 8, a pen at 10 gives offset 2 and glyphX 12, so the
    // quad starts at 10 and the pen ends at 18. A pen at 0 skips the first correction: the quad
    // starts at -1.5 and the pen ends at 6, because the second test sees the pen already moved.
    float offset = glyph.offsetX;
    const auto spacing = static_cast<float>(glyph.spacing);
    // The tests are against the absolute pen, not the start: a text at the
    // window's left edge opens without the correction.
    if (std::fabs(penX) != 0.0f) {
      offset = std::ceil(offset);
      penX += spacing;
    }
    const float glyphX = penX;
    penX = glyphX + static_cast<float>(glyph.advance);
    if (std::fabs(penX) != 0.0f) penX -= spacing;

    // Each quad is a whole square font cell, whatever the glyph's width, so neighbours may
    // overlap; the advance alone decides the step between them.
    TRectangle quad(glyphX - offset, penY, cellSize, cellSize);
    float uv[8];
    textFont->GetGlyphTexCoords(code, uv);
    for (int k = 0; k < TRectangle::CornerCount; ++k) quad.SetTexCoord(k, Math::Point2D(uv[2 * k], uv[2 * k + 1]));
    AppendGlyph(*context, quad, *textFont);
  }
}

// A glyph that is clipped away adds nothing, but DrawText has already moved the pen, so the rest
// of the text keeps its place. Glyphs use the first effect and ignore both the alternate effect
// and the flips.
void Graphics::AppendGlyph(Engine::StringRenderContext& context, const TRectangle& quad,
                           Engine::BitmapFont& glyphFont) {
  TRectangle clipped;
  if (!ClipTRectangle(clipped, quad, clipRectangle)) return;
  context.effect = firstImageEffect.Get();
  context.texture = glyphFont.GetTexture();
  context.color = Math::Color(color.r, color.g, color.b, opacity);
  context.depth = depth;
  const float left = clipped.GetLeft();
  const float bottom = clipped.GetBottom();
  const float right = clipped.GetRight();
  const float top = clipped.GetTop();
  // Indices are 16-bit, so the vertex count must stay within their range; the MaxQuads test in
  // DrawText is what bounds it.
  const auto first = static_cast<std::uint16_t>(context.vertices.size());
  context.vertices.emplace_back(left, bottom, 0.0f);
  context.vertices.emplace_back(right, bottom, 0.0f);
  context.vertices.emplace_back(right, top, 0.0f);
  context.vertices.emplace_back(left, top, 0.0f);
  for (const Math::Point2D& uv : clipped.texCoords) {
    context.texCoords.push_back(uv.x);
    context.texCoords.push_back(uv.y);
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2. For the third quad first is 8,
  // giving 8, 9, 10 and 8, 10, 11.
  const std::uint16_t pattern[6] = {0, 1, 2, 0, 2, 3};
  for (const std::uint16_t offset : pattern) context.indices.push_back(static_cast<std::uint16_t>(first + offset));
}

// Order and widths are the record's format and must match Load: 16 bytes each for colour and clip,
// 12 for depth, opacity and factor, 2 for the pattern and 4 flags make the 50 of StateBytes.
void Graphics::Save(Core::File& file) const {
  file << color << clipRectangle;
  file.WriteValue(depth);
  file.WriteValue(opacity);
  file.WriteValue(stippleFactor);
  file.WriteValue(stipplePattern);
  file.WriteBool(stippleEnabled);
  file.WriteBool(flipHorizontally);
  file.WriteBool(flipVertically);
  file.WriteBool(alternateEffect);
  // The folder is stripped because GetNamedFont, which Load calls, builds the path again from a
  // bare name.
  file << (font ? Core::GetFileName(font->GetName()) : Core::String());
}

void Graphics::Load(Core::File& file) {
  file >> color >> clipRectangle;
  file.ReadValue(depth);
  file.ReadValue(opacity);
  file.ReadValue(stippleFactor);
  file.ReadValue(stipplePattern);
  file.ReadBool(stippleEnabled);
  file.ReadBool(flipHorizontally);
  file.ReadBool(flipVertically);
  file.ReadBool(alternateEffect);
  // The name is read even when it turns out empty, so the file stands at the next record whether
  // or not a font was saved.
  Core::String name;
  file >> name;
  // The cache holds the font: the plain pointer stays good.
  font = name.empty() ? nullptr : GetNamedFont(name).Get();
}

}  // namespace GUI
