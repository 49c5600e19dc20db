/*
 * Keeps a control's single image in step with it by copying each changed value across, and lets
 * mouse and reserved events reach Control only while the control is enabled.
 */
#include "Gui_ImageControl.h"

#include "Gui_Graphics.h"

namespace GUI {

void ImageControl::SetPosition(const Math::Point2D& point) {
  Control::SetPosition(point);
  // Read after the base call so that it reflects the new point; the image takes the absolute
  // position, not the point passed in.
  if (image) image->SetPosition(GetAbsolutePosition());
}

void ImageControl::SetVisible(bool value) {
  Control::SetVisible(value);
  if (image) image->SetVisible(value);
}

void ImageControl::SetModulationColor(const Math::Color& color) {
  Control::SetModulationColor(color);
  if (image) image->SetColor(color);
}

void ImageControl::OnReservedEvent() {
  if (GetEnabled()) Control::OnReservedEvent();
}

void ImageControl::OnMouseClick() {
  if (GetEnabled()) Control::OnMouseClick();
}

void ImageControl::OnMouseDoubleClick() {
  if (GetEnabled()) Control::OnMouseDoubleClick();
}

void ImageControl::OnMouseHover() {
  if (GetEnabled()) Control::OnMouseHover();
}

void ImageControl::OnMouseMove(MouseEventArgs* args) {
  if (GetEnabled()) Control::OnMouseMove(args);
}

void ImageControl::OnResize() {
  if (image) {
    image->SetWidth(GetWidth());
    image->SetHeight(GetHeight());
  }
  Control::OnResize();
}

void ImageControl::ApplySkin() {
  if (!image) return;
  image = image->CloneWithSkin(GetSkinPath(GetSkin()));
  // The clone starts at (0, 0), so without this a re-skinned control would draw in the corner;
  // size, colour, opacity and visibility carry over.
  image->SetPosition(GetAbsolutePosition());
}

void ImageControl::UpdatePosition() {
  if (image) image->SetPosition(GetAbsolutePosition());
  for (int i = 0; i < GetControlsCount(); ++i) GetControl(i)->UpdatePosition();
}

void ImageControl::OnOpacityChanged() {
  if (image) image->SetOpacity(GetOpacity());
}

}  // namespace GUI
