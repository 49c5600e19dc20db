#pragma once

#include "Core_Object.h"
#include "Gui_Control.h"
#include "Gui_GuiImage.h"

namespace GUI {

// A control drawn as one skin image that covers it: the image follows the
// control's position, size, visibility, colour, opacity and skin. Events
// that change no look wait for an enabled control; each kind of control
// handles the events that change its image's record itself.
class ImageControl : public Control {
 public:
  void SetPosition(const Math::Point2D& point) override;
  using Control::SetPosition;
  void SetVisible(bool value) override;
  void SetModulationColor(const Math::Color& color) override;

  void OnReservedEvent() override;
  void OnMouseClick() override;
  void OnMouseDoubleClick() override;
  void OnMouseHover() override;
  void OnMouseMove(MouseEventArgs* args) override;
  void OnResize() override;
  void ApplySkin() override;
  void UpdatePosition() override;
  void OnOpacityChanged() override;

  // None only for a control built while the HUD loads and never loaded.
  GuiImage* GetImage() const { return image.Get(); }

 protected:
  ImageControl() = default;
  ~ImageControl() override = default;

  Core::SmartPtr<GuiImage> image;
};

}  // namespace GUI
