#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_TextRenderContext.h"
#include "Gui_Button.h"
#include "Gui_Control.h"
#include "Gui_GuiImage.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Renderer_ITexture.h"

namespace GUI {

// The top-level window of the GUI: a frame of four skin images (caption
// strip along the top, bottom, left and right borders), a picture filling
// the client area, the form's text in the caption and a close button in the
// caption's top-right corner. It drags by its caption, can be the HUD's
// modal form (which blinks when something else is pressed), and can show
// only its children. Children are placed from the client origin, the inner
// corner of the bottom and left borders.
class Form : public Control {
  CORE_DECLARE_CLASS(Form)

 public:
  static constexpr const char* CloseButtonName = "CloseCloseClose";
  static constexpr float DefaultSize = 256.0f;
  static constexpr float DefaultCaptionHeight = 32.0f;
  static constexpr float DefaultBorder = 8.0f;
  // The blink flips its phase past this long and ends past the other.
  static constexpr float BlinkToggleSeconds = 0.1f;
  static constexpr float BlinkSeconds = 0.8f;

  Form();
  ~Form() override;

  int VovoToLua(lua_State* L) override;
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void SetPosition(const Math::Point2D& point) override;
  using Control::SetPosition;
  void SetVisible(bool value) override;
  void OnMouseUp(MouseEventArgs* args) override;
  void OnMouseDown(MouseEventArgs* args) override;
  void OnResize() override;
  void ApplySkin() override;
  void OnUpdate(float dt) override;
  void Draw(float dt) override;
  Math::Point2D GetClientOffset() const override { return Math::Point2D(leftBorderWidth, bottomBorderHeight); }
  void UpdatePosition() override;
  void OnOpacityChanged() override;
  void Unfocus() override;
  void UpdateClientRectangle() override;
  // For an application's form: the HUD has just taken it.
  virtual void OnAddedToHUD() {}
  // For an application's form: Close runs it first.
  virtual void OnClose() {}

  // Asks the HUD to dispose of the form; the close button's Click handler.
  void Close(Control* sender);
  void SetModal(bool value);
  bool GetModal() const { return modal; }
  void SetShowOnlyControls(bool value);
  bool GetShowOnlyControls() const { return showOnlyControls; }
  void SetCloseButtonVisible(bool value);
  bool GetCloseButtonVisible() const { return closeButtonVisible; }
  // A full path, stored as given.
  void SetPicture(const Core::String& path);
  const Core::String& GetPicture() const { return picturePath; }
  void SetInactiveModulationColor(const Math::Color& color) { inactiveModulationColor = color; }
  const Math::Color& GetInactiveModulationColor() const { return inactiveModulationColor; }
  void SetCaptionHeight(float value);
  void SetBottomBorderHeight(float value);
  void SetLeftBorderWidth(float value);
  void SetRightBorderWidth(float value);
  float GetCaptionHeight() const { return captionHeight; }
  float GetBottomBorderHeight() const { return bottomBorderHeight; }
  float GetLeftBorderWidth() const { return leftBorderWidth; }
  float GetRightBorderWidth() const { return rightBorderWidth; }
  // Whether the mouse lies on the caption strip (within the parent's visible
  // client area, for a child form).
  bool IsInCaption() const;
  // Starts a blink when this is the active form and none is running.
  void StartBlinking();

  bool IsBlinking() const { return blinking; }
  bool GetBlinkPhase() const { return blinkPhase; }
  bool IsDragging() const { return dragging; }
  const Math::Point2D& GetDragOffset() const { return dragOffset; }
  // None only for a form built while the HUD loads and never loaded (or
  // loaded from a record naming none).
  GuiImage* GetCaptionImage() const { return captionImage.Get(); }
  GuiImage* GetBottomBorderImage() const { return bottomBorderImage.Get(); }
  GuiImage* GetLeftBorderImage() const { return leftBorderImage.Get(); }
  GuiImage* GetRightBorderImage() const { return rightBorderImage.Get(); }
  Button* GetCloseButton() const { return closeButton.Get(); }
  const Core::SmartPtr<Engine::TextRenderContext>& GetPictureContext() const { return pictureContext; }
  const Core::SmartPtr<Renderer::ITexture>& GetPictureTexture() const { return pictureTexture; }

 private:
  void ResizeFrame();
  void PlaceFrame();
  void SizeCloseButton();
  void PlaceCloseButton();
  void UpdateCloseButtonVisibility();
  void RelayOut();
  void SetUpCloseButton();
  Math::Color StepBlink(float dt);
  void DrawPicture(float depth);
  void DrawCaptionText(float depth);

  Core::SmartPtr<GuiImage> captionImage;
  Core::SmartPtr<GuiImage> bottomBorderImage;
  Core::SmartPtr<GuiImage> leftBorderImage;
  Core::SmartPtr<GuiImage> rightBorderImage;
  Core::SmartPtr<Button> closeButton;
  Core::String picturePath;
  Core::SmartPtr<Engine::TextRenderContext> pictureContext;
  Core::SmartPtr<Renderer::ITexture> pictureTexture;
  bool closeButtonVisible = false;
  bool showOnlyControls = false;
  bool blinking = false;
  bool blinkPhase = false;
  bool modal = false;
  float blinkToggleTime = 0.0f;
  float blinkTime = 0.0f;
  float captionHeight = 0.0f;
  float bottomBorderHeight = 0.0f;
  float leftBorderWidth = 0.0f;
  float rightBorderWidth = 0.0f;
  Math::Color inactiveModulationColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  bool dragging = false;
  Math::Point2D dragOffset;
};

}  // namespace GUI
