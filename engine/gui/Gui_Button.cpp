/*
 * Turns mouse, focus and enable events into one state number and draws the button from it. An
 * event handler checks GetEnabled, stores the new state and then lets Control raise the event, so
 * script or C++ handlers already see the new state. Nothing is redrawn at that point: Draw maps
 * the state to a slice record on the skin image, then adds the text and, for a focus proxy, the
 * arrow. Save and Load carry the records, the state and the image.
 */
#include "Gui_Button.h"

#include <algorithm>

#include "Core_File.h"
#include "Engine_BitmapFont.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "Gui_SkinNames.h"
#include "Input_Mouse.h"
#include "Renderer_TextureManager.h"

namespace GUI {
namespace {

// Byte channels scaled to the 0 to 1 range: 172 / 255 is about 0.675 and 153 / 255 is 0.6.
const Math::Color DisabledTextColor(172.0f / 255.0f, 168.0f / 255.0f, 153.0f / 255.0f, 1.0f);

}  // namespace

CORE_REGISTER_CLASS(Button, "GUI::Button")

Button::Button() {
  // While a HUD is loading, the font, skin, image and arrow stay unset here; Load reads the image
  // and calls LoadArrow itself. Until then image is null, which is why the drawing code tests it.
  if (HUD::IsInstanceLoading()) return;
  SetFont(SkinNames::DefaultFont);
  // No image yet, so naming the skin re-skins nothing.
  SetSkin(SkinNames::DefaultButtonSkin);
  image = ENGINE_NEW GuiImage(GetSkinPath(SkinNames::DefaultButtonSkin), Math::Point2D(75.0f, 25.0f));
  image->SetPosition(Math::Point2D());
  SetState(RestingState());
  LoadArrow();
}

Button::~Button() {
  arrowTexture = nullptr;
  arrowDisabledTexture = nullptr;
  arrowContext = nullptr;
  image = nullptr;
}

// Shared by the constructor and Load, since neither the arrow textures nor their context are part
// of the record.
void Button::LoadArrow() {
  arrowTexture = Renderer::TextureManager::CreateTexture(GetOverlayPath(SkinNames::ComboDown), true);
  arrowDisabledTexture = Renderer::TextureManager::CreateTexture(GetOverlayPath(SkinNames::ComboDownDisabled), true);
  arrowContext = ENGINE_NEW Engine::TextRenderContext();
}

int Button::VovoToLua(lua_State* L) { return PushToLua(L, "Button"); }

// --- events that change the image's record, only while enabled ------------

void Button::OnClick() {
  if (GetEnabled()) Control::OnClick();
}

void Button::OnMouseEnter() {
  if (!GetEnabled()) return;
  SetState(ButtonState::Hover);
  Control::OnMouseEnter();
}

void Button::OnMouseLeave() {
  if (!GetEnabled()) return;
  // A focused button returns to Focused, not Normal. Press, release and leave on it run Pressed,
  // Hover, Focused.
  SetState(RestingState());
  Control::OnMouseLeave();
}

void Button::OnMouseUp(MouseEventArgs* args) {
  if (!GetEnabled()) return;
  SetState(ButtonState::Hover);
  Control::OnMouseUp(args);
}

void Button::OnMouseDown(MouseEventArgs* args) {
  if (!GetEnabled()) return;
  SetState(ButtonState::Pressed);
  Control::OnMouseDown(args);
}

// GetEnabled also asks the ancestors, so enabling a button under a disabled parent still gives
// Disabled.
void Button::OnEnabledChanged() { SetState(GetEnabled() ? ButtonState::Normal : ButtonState::Disabled); }

void Button::Focus() {
  if (!GetEnabled()) return;
  Control::Focus();
  // A press on the button focuses it; it stays Pressed until the release.
  const HUD* hud = HUD::GetInstance();
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  // Without a HUD or a mouse this is false, and the button simply becomes Focused.
  const bool heldUnderMouse =
      hud && hud->GetHoverControl() == this && mouse && mouse->IsPressed(Input::Mouse::LeftButton);
  if (!heldUnderMouse) SetState(ButtonState::Focused);
}

void Button::Unfocus() {
  if (!GetEnabled()) return;
  Control::Unfocus();
  SetState(ButtonState::Normal);
}

// --- drawing ----------------------------------------------------------------

void Button::ApplyState() {
  if (!image) return;
  // The order must follow the ButtonState values, not the record numbers. The stock skin swaps the
  // last two: Disabled is state 3 with record 4, Focused is state 4 with record 3.
  const std::int32_t records[] = {normalSliceRecord, pressedSliceRecord, hoverSliceRecord, disabledSliceRecord,
                                  focusedSliceRecord};
  // Load reads state straight from the file, so it is checked before it indexes the array.
  if (state < 0 || state > 4) return;
  image->SetSliceRecord(static_cast<std::uint32_t>(records[state]));
}

void Button::RefreshImage() {
  ApplyState();
  // Tested again because the early return in ApplyState ends only ApplyState.
  if (!image) return;
  image->UpdateSlicePositions();
  image->UpdateSliceLayout();
}

void Button::Draw(float) {
  if (!GetVisible() || !image) return;
  ApplyState();
  image->SetDepth(GetDepth());
  const NRectangle clip = GetClipRectangle();
  image->Draw(clip);
  const float opacity = GetOpacity();
  if (!GetText().empty()) DrawText(clip, opacity);
  if (IsFocusProxy()) DrawArrow(clip, opacity);
}

void Button::DrawText(const NRectangle& clip, float opacity) {
  Graphics* graphics = Graphics::GetInstance();
  Engine::BitmapFont* font = GetFont().Get();
  if (!graphics) return;
  const NRectangle& centre = image->GetSlice(GuiImage::Centre);
  // Clears what an earlier draw left set, such as the alternate effect from DrawArrow.
  graphics->Reset();
  graphics->SetOpacity(opacity);
  // Even an empty overlap is kept: then nothing of the text shows.
  NRectangle textClip;
  Intersect(textClip, centre, clip);
  graphics->SetClipRectangle(textClip);
  graphics->SetColor(GetEnabled() ? GetTextModulationColor() : DisabledTextColor);
  graphics->SetDepth(GetDepth() + 0.1f);
  float x = centre.left;
  float y = centre.bottom;
  if (font) {
    const float lineHeight = font->GetLineHeight();
    float w = 0.0f;
    float h = 0.0f;
    font->MeasureText(GetText(), w, h);
    // With left 10, width 60 and text 40 wide, x is 20, and 22 after the shift below. Text wider
    // than the slice starts at its left edge and is cut by the clip.
    if (centre.width - w > 0.0f) x = centre.left + (centre.width - w) / 2.0f;
    // Centred by the font's line height; the measured height h is not used.
    if (centre.height - lineHeight > 0.0f) y = centre.bottom + (centre.height - lineHeight) / 2.0f;
  }
  x += 2.0f;
  graphics->DrawText(GetTextContext().Get(), x, y, GetText(), font);
  graphics->SubmitText(GetTextContext().Get());
}

void Button::DrawArrow(const NRectangle& clip, float opacity) {
  Graphics* graphics = Graphics::GetInstance();
  if (!graphics || !arrowContext) return;
  graphics->Reset();
  graphics->SetOpacity(opacity);
  graphics->SetClipRectangle(clip);
  graphics->SetDepth(GetDepth() + 0.01f);
  // Left set: the next Reset clears it.
  graphics->SetAlternateEffect(true);
  graphics->SetColor(GetModulationColor());
  const Math::Point2D absolute = GetAbsolutePosition();
  const float w = GetWidth();
  const float h = GetHeight();
  float side = std::min(w, h);
  // The arrow is a square no larger than the button's shorter side or the texture's width: a 75 by
  // 25 button with a 16 wide texture gives side 16, placed 29.5 across and 4.5 up or down from the
  // corner. The enabled texture sets the size for the disabled one too.
  if (arrowTexture) side = std::min(side, static_cast<float>(arrowTexture->GetWidth()));
  const TRectangle area(absolute.x + (w - side) / 2.0f, absolute.y + (h - side) / 2.0f, side, side);
  Renderer::ITexture* texture = GetEnabled() ? arrowTexture.Get() : arrowDisabledTexture.Get();
  graphics->DrawImage(arrowContext.Get(), area, texture);
  graphics->Submit(arrowContext.Get());
}

// --- record -----------------------------------------------------------------

void Button::Save(Core::File& file) {
  Control::Save(file);
  // The order is the file format: Load must read the same six values in the same sequence, after
  // Control's part and before the image.
  for (const std::int32_t value :
       {normalSliceRecord, pressedSliceRecord, hoverSliceRecord, disabledSliceRecord, focusedSliceRecord, state}) {
    file.WriteValue(value);
  }
  file.WriteObject(image.Get());
}

void Button::Load(Core::File& file) {
  Control::Load(file);
  for (std::int32_t* value : {&normalSliceRecord, &pressedSliceRecord, &hoverSliceRecord, &disabledSliceRecord,
                              &focusedSliceRecord, &state}) {
    file.ReadValue(*value);
  }
  Core::ReadSmartPtr(file, image);
  LoadArrow();
}

}  // namespace GUI
