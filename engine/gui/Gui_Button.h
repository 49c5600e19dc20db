#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Engine_TextRenderContext.h"
#include "Gui_ImageControl.h"
#include "Renderer_ITexture.h"

namespace GUI {

// The visual state of a button; it only picks the image's slice record.
enum class ButtonState : std::int32_t { Normal = 0, Pressed = 1, Hover = 2, Disabled = 3, Focused = 4 };

// A clickable skin image with its text centred on the image's centre slice.
// While the button or an ancestor is disabled its click and mouse events do
// nothing. A focus proxy (only a loaded record can make one) also draws a
// drop-down arrow in its middle.
class Button : public ImageControl {
  CORE_DECLARE_CLASS(Button)

 public:
  // The records of the stock button skin: normal, pressed, hover, focused, disabled.
  static constexpr std::int32_t DefaultNormalRecord = 0;
  static constexpr std::int32_t DefaultPressedRecord = 1;
  static constexpr std::int32_t DefaultHoverRecord = 2;
  static constexpr std::int32_t DefaultDisabledRecord = 4;
  static constexpr std::int32_t DefaultFocusedRecord = 3;

  Button();
  ~Button() override;


  int VovoToLua(lua_State* L) override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;


  void OnClick() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  void OnMouseUp(MouseEventArgs* args) override;
  void OnMouseDown(MouseEventArgs* args) override;
  void Draw(float dt) override;
  void OnEnabledChanged() override;
  void Focus() override;
  void Unfocus() override;

  // Stored only: the image shows the new record at the next Draw.
  void SetNormalSliceRecord(std::int32_t record) { normalSliceRecord = record; }
  void SetPressedSliceRecord(std::int32_t record) { pressedSliceRecord = record; }
  void SetHoverSliceRecord(std::int32_t record) { hoverSliceRecord = record; }
  void SetDisabledSliceRecord(std::int32_t record) { disabledSliceRecord = record; }
  void SetFocusedSliceRecord(std::int32_t record) { focusedSliceRecord = record; }
  std::int32_t GetNormalSliceRecord() const { return normalSliceRecord; }
  std::int32_t GetPressedSliceRecord() const { return pressedSliceRecord; }
  std::int32_t GetHoverSliceRecord() const { return hoverSliceRecord; }
  std::int32_t GetDisabledSliceRecord() const { return disabledSliceRecord; }
  std::int32_t GetFocusedSliceRecord() const { return focusedSliceRecord; }

  ButtonState GetState() const { return static_cast<ButtonState>(state); }
  // Selects the record of the current state on the image; a state outside
  // the five selects nothing.
  void ApplyState();
  // ApplyState, then the image lays its slices out again.
  void RefreshImage();
  const Core::SmartPtr<Engine::TextRenderContext>& GetArrowContext() const { return arrowContext; }
  const Core::SmartPtr<Renderer::ITexture>& GetArrowTexture() const { return arrowTexture; }

 private:
  void SetState(ButtonState value) { state = static_cast<std::int32_t>(value); }
  // Focused when focused, else Normal: where the button rests.
  ButtonState RestingState() const { return GetFocused() ? ButtonState::Focused : ButtonState::Normal; }
  void LoadArrow();
  void DrawText(const NRectangle& clip, float opacity);
  void DrawArrow(const NRectangle& clip, float opacity);

  std::int32_t normalSliceRecord = DefaultNormalRecord;
  std::int32_t pressedSliceRecord = DefaultPressedRecord;
  std::int32_t hoverSliceRecord = DefaultHoverRecord;
  std::int32_t disabledSliceRecord = DefaultDisabledRecord;
  std::int32_t focusedSliceRecord = DefaultFocusedRecord;
  std::int32_t state = static_cast<std::int32_t>(ButtonState::Normal);
  Core::SmartPtr<Engine::TextRenderContext> arrowContext;
  Core::SmartPtr<Renderer::ITexture> arrowTexture;
  Core::SmartPtr<Renderer::ITexture> arrowDisabledTexture;
};

}  // namespace GUI
