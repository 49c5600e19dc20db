#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_BitmapFont.h"
#include "Engine_StringRenderContext.h"
#include "Engine_TextRenderContext.h"
#include "Gui_ImageEffect.h"
#include "Gui_NRectangle.h"
#include "Gui_TRectangle.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Renderer_Effect.h"
#include "Renderer_ITexture.h"

namespace Core {
class File;
}

namespace GUI {

// Resource folders. Every GUI file lies under "<executable folder>\Resources";
// paths are plain concatenations in engine spelling (backslashes), turned
// into the system's only when a file is opened. Names carry no extension
// unless the caller adds one, and nothing is normalised: an empty name still
// yields the separators. Each path also comes for a given executable folder,
// which is how the asset generator writes to the very places the GUI reads.
Core::String GetResourcesFolderName();
Core::String GetSkinsDirectory();
// Inside the skins folder.
Core::String GetOverlaysDirectory();
Core::String GetFontsDirectory();
Core::String GetFormsDirectory();
Core::String GetCursorsDirectory();
// A font is a folder holding "<name>.png" and "<name>.fbf": the folder + "\" + name.
Core::String GetFontPath(const Core::String& name);
// The application's cached font of that name, none without an application.
// The name may come from a record: one that would lead out of the fonts
// folder is not opened and gives none.
Core::SmartPtr<Engine::BitmapFont> GetNamedFont(const Core::String& name);
// A skin is a folder holding "<name>.gui" and "<name>.png": the folder + "\" + name.
Core::String GetSkinPath(const Core::String& name);
Core::String GetOverlayPath(const Core::String& name);
// A loose file of the skins folder, such as "White.png".
Core::String GetSkinFilePath(const Core::String& name);
Core::String GetCursorPath(const Core::String& name);

Core::String GetSkinsDirectory(const Core::String& executableDirectory);
Core::String GetOverlaysDirectory(const Core::String& executableDirectory);
Core::String GetFontsDirectory(const Core::String& executableDirectory);
Core::String GetFormsDirectory(const Core::String& executableDirectory);
Core::String GetCursorsDirectory(const Core::String& executableDirectory);
Core::String GetFontPath(const Core::String& executableDirectory, const Core::String& name);
Core::String GetSkinPath(const Core::String& executableDirectory, const Core::String& name);
Core::String GetOverlayPath(const Core::String& executableDirectory, const Core::String& name);
Core::String GetSkinFilePath(const Core::String& executableDirectory, const Core::String& name);
Core::String GetCursorPath(const Core::String& executableDirectory, const Core::String& name);

// The renderer's display size in pixels; 0 x 0 without a renderer.
std::int32_t GetScreenWidth();
std::int32_t GetScreenHeight();
// The local mouse in client pixels, y up; (0, 0) without a mouse.
Math::Point2D GetMousePosition();
// Truncates toward zero and moves the local mouse there.
void SetMousePosition(const Math::Point2D& position);

// The GUI's one drawing object: the current drawing state (colour, opacity,
// depth, clip rectangle, font, flags) and the operations that turn a textured
// rectangle or a string into a render context for the render queue's
// screen-object pass. Widgets Reset it, set what they need, fill their
// contexts (DrawImage, DrawText), then submit them; the state persists from
// one call to the next. Its owner (the HUD) publishes it with SetInstance.
class Graphics {
 public:
  // Bytes of the saved state before the font name.
  static constexpr int StateBytes = 50;
  static constexpr std::int32_t DefaultStippleFactor = 1;
  static constexpr std::uint16_t DefaultStipplePattern = 0xAAAA;

  Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  // The published drawing object, or null.
  static Graphics* GetInstance();
  static void SetInstance(Graphics* graphics);

  // Clip to the whole screen as the display settings say now; depth 0,
  // opacity 1, white, stipple defaults, no flips, first effect. The font, the
  // effects and the textures stay.
  void Reset();
  void SetColor(const Math::Color& value) { color = value; }
  void SetOpacity(float value) { opacity = value; }
  void SetDepth(float value) { depth = value; }
  void SetAlternateEffect(bool value) { alternateEffect = value; }
  void SetClipRectangle(const NRectangle& value) { clipRectangle = value; }
  void SetFont(Engine::BitmapFont* value) { font = value; }

  const Math::Color& GetColor() const { return color; }
  float GetOpacity() const { return opacity; }
  float GetDepth() const { return depth; }
  bool GetAlternateEffect() const { return alternateEffect; }
  const NRectangle& GetClipRectangle() const { return clipRectangle; }
  const Core::SmartPtr<Engine::BitmapFont>& GetFont() const { return font; }
  bool GetFlipHorizontally() const { return flipHorizontally; }
  bool GetFlipVertically() const { return flipVertically; }
  std::int32_t GetStippleFactor() const { return stippleFactor; }
  std::uint16_t GetStipplePattern() const { return stipplePattern; }
  bool GetStippleEnabled() const { return stippleEnabled; }
  const Core::SmartPtr<ImageEffect>& GetFirstImageEffect() const { return firstImageEffect; }
  const Core::SmartPtr<ImageEffect>& GetSecondImageEffect() const { return secondImageEffect; }
  const Core::SmartPtr<Renderer::Effect>& GetTextEffect() const { return textEffect; }
  const Core::SmartPtr<Renderer::ITexture>& GetWhiteTexture() const { return whiteTexture; }

  // Clips the rectangle to the clip rectangle and fills the quad context with
  // it: corners, cut texture coordinates (mirrored by the flip flags), colour
  // with the opacity as alpha, depth, effect and texture. An overlap smaller
  // than 1 x 1 only hides the context.
  void DrawImage(Engine::TextRenderContext* context, const TRectangle& rectangle, Renderer::ITexture* texture);
  // Queues a visible context among this step's screen objects.
  void Submit(Engine::TextRenderContext* context);
  // Lays the text out from the pen at (x, y), one glyph quad per drawn byte,
  // clipped to the clip rectangle. Without a font, or when the text's
  // measured box at (x, y) overlaps the clip by less than 1 x 1, the context
  // is emptied and hidden.
  void DrawText(Engine::StringRenderContext* context, float x, float y, const Core::String& text,
                Engine::BitmapFont* font);
  void SubmitText(Engine::StringRenderContext* context);

  // The 50 bytes of state, then the font's bare name (empty without a font).
  void Save(Core::File& file) const;
  // Reads the same; the font comes from the font cache by name, none for an
  // empty name.
  void Load(Core::File& file);

 private:
  void AppendGlyph(Engine::StringRenderContext& context, const TRectangle& quad, Engine::BitmapFont& glyphFont);

  Math::Color color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  Core::SmartPtr<ImageEffect> firstImageEffect;
  Core::SmartPtr<ImageEffect> secondImageEffect;
  // Held for the widgets; nothing here draws with it.
  Core::SmartPtr<Renderer::Effect> textEffect;
  Core::SmartPtr<Engine::BitmapFont> font;
  // Held for the widgets; nothing here draws with it.
  Core::SmartPtr<Renderer::ITexture> whiteTexture;
  NRectangle clipRectangle;
  float depth = 0.0f;
  float opacity = 1.0f;
  // The renderer's own line-stipple defaults; kept, saved and reset, read by nobody.
  std::int32_t stippleFactor = DefaultStippleFactor;
  std::uint16_t stipplePattern = DefaultStipplePattern;
  bool stippleEnabled = false;
  // Only Load sets these.
  bool flipHorizontally = false;
  bool flipVertically = false;
  bool alternateEffect = false;
};

}  // namespace GUI
