/*
 * Builds, lays out, draws and saves a window: caption, side and bottom borders, close button, and
 * a picture in the client area. Changes of size or border resize the frame images, place them and
 * put the close button back in its corner. The mouse handlers begin and end a drag, while the move
 * itself happens in OnUpdate. Draw picks the tint, advances a running blink and hands over frame,
 * picture and caption text in that order. Save and Load share one fixed field order, and the close
 * handler is attached again after loading.
 */
#include "Gui_Form.h"

#include <algorithm>

#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Engine_BitmapFont.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "Gui_SkinNames.h"
#include "Input_Mouse.h"
#include "Renderer_TextureManager.h"

namespace GUI {
namespace {

Core::SmartPtr<GuiImage> MakeFrameImage(float width, float height, std::int32_t record) {
  Core::SmartPtr<GuiImage> image(
      ENGINE_NEW GuiImage(GetSkinPath(SkinNames::DefaultFormSkin), Math::Point2D(width, height)));
  image->SetSliceRecord(static_cast<std::uint32_t>(record));
  return image;
}

Core::SmartPtr<Renderer::ITexture> PictureFor(const Core::String& path) {
  if (path.empty()) return nullptr;
  return Renderer::TextureManager::CreateTexture(path, true);
}

const Math::Color FormTint(2.0f / 255.0f, 106.0f / 255.0f, 254.0f / 255.0f, 1.0f);
const Math::Color InactiveFormTint(129.0f / 255.0f, 169.0f / 255.0f, 232.0f / 255.0f, 1.0f);

}  // namespace

CORE_REGISTER_CLASS(Form, "GUI::Form")

Form::Form() {
  // While the HUD is loading, Load fills in the images and the close button, so building defaults
  // here would be wasted work.
  if (HUD::IsInstanceLoading()) return;
  captionHeight = DefaultCaptionHeight;
  bottomBorderHeight = leftBorderWidth = rightBorderWidth = DefaultBorder;
  modal = false;
  // Set directly, without a resize: the frame is built for this size below.
  SetSizeQuietly(DefaultSize, DefaultSize);
  // The side borders fill what caption and bottom border leave: a height of 200 with 30 and 4
  // gives 166.
  const float inner = DefaultSize - captionHeight - bottomBorderHeight;
  // The form's own skin name stays empty: only the close button records it.
  captionImage = MakeFrameImage(DefaultSize, captionHeight, SkinNames::FormCaption);
  bottomBorderImage = MakeFrameImage(DefaultSize, bottomBorderHeight, SkinNames::FormBottomBorder);
  leftBorderImage = MakeFrameImage(leftBorderWidth, inner, SkinNames::FormLeftBorder);
  rightBorderImage = MakeFrameImage(rightBorderWidth, inner, SkinNames::FormRightBorder);
  dragging = false;
  // Needs the size, caption height and borders set above, as the button is sized and placed from
  // them.
  SetUpCloseButton();
  SetPicture(GetSkinFilePath(SkinNames::Gray));
  SetPosition(Math::Point2D());
  SetFont(SkinNames::DefaultFont);
  blinkToggleTime = blinkTime = 0.0f;
  closeButtonVisible = true;
  showOnlyControls = false;
  blinking = false;
  blinkPhase = true;
  SetModulationColor(FormTint);
  inactiveModulationColor = InactiveFormTint;
}

void Form::SetUpCloseButton() {
  closeButton = ENGINE_NEW Button();
  // Size first: PlaceCloseButton reads the button's width.
  SizeCloseButton();
  PlaceCloseButton();
  closeButton->SetSkin(SkinNames::DefaultFormSkin);
  closeButton->SetNormalSliceRecord(SkinNames::FormCloseNormal);
  closeButton->SetPressedSliceRecord(SkinNames::FormClosePressed);
  closeButton->SetHoverSliceRecord(SkinNames::FormCloseHover);
  closeButton->SetDisabledSliceRecord(SkinNames::FormCloseNormal);
  closeButton->SetFocusedSliceRecord(SkinNames::FormCloseNormal);
  closeButton->RefreshImage();
  closeButton->SetTabStop(false);
  // Clipped to the whole form, as it sits in the caption outside the client area.
  closeButton->SetClipMode(1);
  closeButton->SetName(CloseButtonName);
  closeButton->SetClickOnEnter(false);
  closeButton->AddHandler(Event::Click, this, &Form::Close);
  AddControl(closeButton);
}

Form::~Form() {
  captionImage = nullptr;
  bottomBorderImage = nullptr;
  leftBorderImage = nullptr;
  rightBorderImage = nullptr;
  closeButton = nullptr;
  pictureContext = nullptr;
  pictureTexture = nullptr;
}

int Form::VovoToLua(lua_State* L) { return PushToLua(L, "Form"); }

// --- layout -----------------------------------------------------------------

void Form::ResizeFrame() {
  const float w = GetWidth();
  const float inner = GetHeight() - captionHeight - bottomBorderHeight;
  if (captionImage) {
    captionImage->SetWidth(w);
    captionImage->SetHeight(captionHeight);
  }
  if (bottomBorderImage) {
    bottomBorderImage->SetWidth(w);
    bottomBorderImage->SetHeight(bottomBorderHeight);
  }
  if (leftBorderImage) {
    leftBorderImage->SetWidth(leftBorderWidth);
    leftBorderImage->SetHeight(inner);
  }
  if (rightBorderImage) {
    rightBorderImage->SetWidth(rightBorderWidth);
    rightBorderImage->SetHeight(inner);
  }
}

void Form::PlaceFrame() {
  // The y axis points up and positions are bottom-left corners. A form at (100, 50) of 300 by 200,
  // with a caption of 30 and borders of 4, has its caption at y 220, its side borders at y 54 and
  // the right one at x 396.
  const Math::Point2D a = GetAbsolutePosition();
  const float w = GetWidth();
  const float h = GetHeight();
  if (captionImage) captionImage->SetPosition(Math::Point2D(a.x, a.y + h - captionHeight));
  if (bottomBorderImage) bottomBorderImage->SetPosition(a);
  if (leftBorderImage) leftBorderImage->SetPosition(Math::Point2D(a.x, a.y + bottomBorderHeight));
  if (rightBorderImage) rightBorderImage->SetPosition(Math::Point2D(a.x + w - rightBorderWidth, a.y + bottomBorderHeight));
}

void Form::SizeCloseButton() {
  if (!closeButton) return;
  // Two less than the caption, kept between 2 and 20: a caption of 18 gives 16, one of 30 gives 20
  // and one of 1 gives 2.
  const float side = std::clamp(captionHeight - 2.0f, 2.0f, 20.0f);
  closeButton->SetControlSize(side, side);
}

// Relative to the client origin, so that its top-right corner lies 2 inside
// the form's top-right corner whatever the borders.
void Form::PlaceCloseButton() {
  if (!closeButton) return;
  // With a width of 300, a left border of 4 and a side of 16, x is 278; the client origin adds 4,
  // so the right edge is at 298.
  const float side = closeButton->GetWidth();
  closeButton->SetPosition(Math::Point2D(GetWidth() - leftBorderWidth - side - 2.0f,
                                         GetHeight() - bottomBorderHeight - side - 2.0f));
}

void Form::UpdateCloseButtonVisibility() {
  // Three flags must agree, and each of their setters ends here, so that none of them can show the
  // button against the others.
  if (closeButton) closeButton->SetVisible(GetVisible() && !showOnlyControls && closeButtonVisible);
}

// Runs after a border or caption change. The images are resized before UpdatePosition places them,
// and the children are moved there too because a wider left or bottom border shifts the client
// origin they are placed from.
void Form::RelayOut() {
  SetPosition(GetPosition());
  ResizeFrame();
  SizeCloseButton();
  PlaceCloseButton();
  UpdatePosition();
}

void Form::SetCaptionHeight(float value) {
  captionHeight = value;
  RelayOut();
}

void Form::SetBottomBorderHeight(float value) {
  bottomBorderHeight = value;
  RelayOut();
}

void Form::SetLeftBorderWidth(float value) {
  leftBorderWidth = value;
  RelayOut();
}

void Form::SetRightBorderWidth(float value) {
  rightBorderWidth = value;
  RelayOut();
}

void Form::UpdateClientRectangle() {
  const NRectangle& r = GetRectangle();
  // For 300 by 200 with a caption of 30 and borders of 4, the client area starts 4 in and 4 up and
  // measures 292 by 166.
  clientRectangle = NRectangle(r.left + leftBorderWidth, r.bottom + bottomBorderHeight,
                               r.width - rightBorderWidth - leftBorderWidth, r.height - captionHeight - bottomBorderHeight);
}

// --- control operations -----------------------------------------------------

void Form::SetPosition(const Math::Point2D& point) {
  // The base call comes first, as PlaceFrame reads the absolute position that follows from it.
  Control::SetPosition(point);
  PlaceFrame();
}

void Form::SetVisible(bool value) {
  Control::SetVisible(value);
  UpdateCloseButtonVisibility();
}

void Form::OnResize() {
  ResizeFrame();
  SizeCloseButton();
  PlaceCloseButton();
  SetPosition(GetPosition());
  Control::OnResize();
}

void Form::ApplySkin() {
  const Core::String path = GetSkinPath(GetSkin());
  // Addresses of the members, because each one is replaced by its clone; a list of copies would
  // leave the form with its old images.
  for (Core::SmartPtr<GuiImage>* image : {&captionImage, &bottomBorderImage, &leftBorderImage, &rightBorderImage}) {
    if (*image) *image = (*image)->CloneWithSkin(path);
  }
  if (closeButton) closeButton->SetSkin(GetSkin());
  SetPosition(GetPosition());
}

void Form::UpdatePosition() {
  PlaceFrame();
  for (int i = 0; i < GetControlsCount(); ++i) GetControl(i)->UpdatePosition();
}

void Form::OnOpacityChanged() {
  const float opacity = GetOpacity();
  for (GuiImage* image : {captionImage.Get(), bottomBorderImage.Get(), leftBorderImage.Get(), rightBorderImage.Get()}) {
    if (image) image->SetOpacity(opacity);
  }
  // Its own opacity, under the form's: drawn at the product.
  if (closeButton) closeButton->SetOpacity(opacity);
}

void Form::Unfocus() {
  if (!GetEnabled()) return;
  ResetTabPosition();
  for (int i = 0; i < GetControlsCount(); ++i) GetControl(i)->Unfocus();
}

void Form::Close(Control*) {
  // OnClose runs while the form is still whole; Destroy comes after it.
  OnClose();
  Destroy();
}

void Form::SetModal(bool value) {
  if (value == modal) return;
  modal = value;
  HUD* hud = HUD::GetInstance();
  if (!hud) return;
  if (value) {
    // Only a form has a flag to clear; a plain control made modal has none.
    // Already the modal one (the HUD was told directly), it keeps its own.
    auto* previous = dynamic_cast<Form*>(hud->GetModalForm());
    // The earlier modal form loses its flag when this one takes over.
    if (previous && previous != this) previous->modal = false;
    hud->SetModalForm(this);
  } else if (hud->GetModalForm() == this) {
    hud->SetModalForm(nullptr);
  }
}

void Form::SetShowOnlyControls(bool value) {
  showOnlyControls = value;
  UpdateCloseButtonVisibility();
}

void Form::SetCloseButtonVisible(bool value) {
  closeButtonVisible = value;
  UpdateCloseButtonVisibility();
}

void Form::SetPicture(const Core::String& path) {
  picturePath = path;
  pictureTexture = PictureFor(picturePath);
  pictureContext = ENGINE_NEW Engine::TextRenderContext();
}

void Form::StartBlinking() {
  const HUD* hud = HUD::GetInstance();
  if (hud && hud->GetActiveForm() == this && !blinking) blinking = true;
}

// --- caption and dragging ----------------------------------------------------

bool Form::IsInCaption() const {
  const Math::Point2D a = GetAbsolutePosition();
  NRectangle caption(a.x, a.y + GetHeight() - captionHeight, GetWidth(), captionHeight);
  // A child form is grabbed only by the part of its caption that shows inside the parent's client
  // area.
  if (const Control* parent = GetParent()) {
    NRectangle clipped;
    Intersect(clipped, caption, parent->GetVisibleClientRectangle());
    caption = clipped;
  }
  const Math::Point2D mouse = GetMousePosition();
  return caption.IsInside(mouse.x, mouse.y);
}

void Form::OnMouseDown(MouseEventArgs* args) {
  // The button is not looked at, so each of the three starts a drag. With the mouse at (130, 210)
  // and the form at (100, 50) the offset is (30, 160); moving the mouse to (140, 215) then puts
  // the form at (110, 55).
  if (IsInCaption() && !showOnlyControls) {
    dragging = true;
    // From the relative position: a child form moves inside its parent.
    dragOffset = GetMousePosition() - GetPosition();
  } else {
    dragging = false;
    dragOffset = Math::Point2D();
  }
  Control::OnMouseDown(args);
}

void Form::OnMouseUp(MouseEventArgs* args) {
  dragging = false;
  dragOffset = Math::Point2D();
  Control::OnMouseUp(args);
}

void Form::OnUpdate(float) {
  // Runs after the release check of the same step, so a release ends the drag before this step's
  // movement is applied.
  if (!dragging) return;
  Input::Mouse* mouse = Input::Mouse::GetInstance();
  if (mouse && mouse->IsMoved()) SetPosition(GetMousePosition() - dragOffset);
}

// --- drawing ----------------------------------------------------------------

// The tint of this step while a blink runs: the phase flips when its timer
// passes the toggle time (the timer restarts, the excess is dropped), and
// the step that passes the blink's length is drawn in the normal tint.
Math::Color Form::StepBlink(float dt) {
  blinkToggleTime += dt;
  // With a toggle time of 0.2 and steps of 0.15, the timer reads 0.15, then 0.30 and flips; as it
  // restarts at 0, the phase changes each 0.30.
  if (blinkToggleTime > BlinkToggleSeconds) {
    blinkToggleTime = 0.0f;
    blinkPhase = !blinkPhase;
  }
  Math::Color tint = blinkPhase ? inactiveModulationColor : GetModulationColor();
  blinkTime += dt;
  if (blinkTime > BlinkSeconds) {
    tint = GetModulationColor();
    // Timers and phase go back to their starting values so that the next blink begins like the
    // first.
    blinkTime = 0.0f;
    blinkToggleTime = 0.0f;
    blinking = false;
    blinkPhase = true;
  }
  return tint;
}

void Form::Draw(float dt) {
  // Children draw themselves in their own updates.
  if (showOnlyControls || !GetVisible()) return;
  const float depth = GetDepth();
  const HUD* hud = HUD::GetInstance();
  const bool active = hud && hud->GetActiveForm() == this;
  Math::Color tint = active ? GetModulationColor() : inactiveModulationColor;
  // A pending blink waits while the form is not the active one.
  if (active && blinking) tint = StepBlink(dt);
  GuiImage* const frame[] = {captionImage.Get(), bottomBorderImage.Get(), leftBorderImage.Get(),
                             rightBorderImage.Get()};
  for (GuiImage* image : frame) {
    if (!image) continue;
    image->SetDepth(depth);
    image->SetColor(tint);
  }
  const Control* parent = GetParent();
  const NRectangle clip =
      parent ? parent->GetClientRectangle()
             : NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
  for (GuiImage* image : frame) {
    if (image) image->Draw(clip);
  }
  DrawPicture(depth);
  DrawCaptionText(depth);
}

void Form::DrawPicture(float depth) {
  Graphics* graphics = Graphics::GetInstance();
  if (!graphics) return;
  graphics->Reset();
  // Set even when there is no picture, since the caption text drawn next relies on it. Without a
  // caption image the form's own opacity is used.
  graphics->SetOpacity(captionImage ? captionImage->GetOpacity() : GetOpacity());
  graphics->SetDepth(depth);
  if (pictureContext && pictureTexture) {
    graphics->SetAlternateEffect(true);
    graphics->DrawImage(pictureContext.Get(), TRectangle(GetVisibleClientRectangle()), pictureTexture.Get());
    graphics->Submit(pictureContext.Get());
    // Switched off again after the submit, so that the caption text is not drawn with it.
    graphics->SetAlternateEffect(false);
  }
}

// Left-aligned on the caption's centre slice, centred in its height; the
// picture's opacity still holds.
void Form::DrawCaptionText(float depth) {
  Graphics* graphics = Graphics::GetInstance();
  if (!graphics || !captionImage) return;
  const NRectangle& centre = captionImage->GetSlice(GuiImage::Centre);
  Engine::BitmapFont* font = GetFont().Get();
  graphics->SetClipRectangle(centre);
  graphics->SetFont(font);
  // A tenth lifts the text over the frame and picture, and stays under the whole step of 1 by
  // which the depth counter grows per control.
  graphics->SetDepth(depth + 0.1f);
  graphics->SetColor(GetTextModulationColor());
  float y = centre.bottom;
  // A centre slice from 200 with height 30 and a line height of 14 gives 208. A font taller than
  // the slice, or none, starts at the bottom edge.
  if (font && font->GetLineHeight() < centre.height) y = centre.bottom + (centre.height - font->GetLineHeight()) / 2.0f;
  graphics->DrawText(GetTextContext().Get(), centre.left, y, GetText(), font);
  graphics->SubmitText(GetTextContext().Get());
}

// --- record -----------------------------------------------------------------

void Form::Save(Core::File& file) {
  // The order of the fields is the format: Load reads them in the same order, so a field added
  // here must be added at the same place there.
  Control::Save(file);
  file.WriteObject(captionImage.Get());
  file.WriteObject(bottomBorderImage.Get());
  file.WriteObject(leftBorderImage.Get());
  file.WriteObject(rightBorderImage.Get());
  file.WriteObject(closeButton.Get());
  file << picturePath;
  for (const bool flag : {closeButtonVisible, showOnlyControls, blinking, blinkPhase, modal}) file.WriteBool(flag);
  for (const float value :
       {blinkToggleTime, blinkTime, captionHeight, bottomBorderHeight, leftBorderWidth, rightBorderWidth}) {
    file.WriteValue(value);
  }
  file.WriteValue(inactiveModulationColor.r);
  file.WriteValue(inactiveModulationColor.g);
  file.WriteValue(inactiveModulationColor.b);
  file.WriteValue(inactiveModulationColor.a);
  file.WriteBool(dragging);
  file.WriteValue(dragOffset.x);
  file.WriteValue(dragOffset.y);
}

void Form::Load(Core::File& file) {
  Control::Load(file);
  // A reference of another class fails the stream and reads as none.
  Core::ReadSmartPtr(file, captionImage);
  Core::ReadSmartPtr(file, bottomBorderImage);
  Core::ReadSmartPtr(file, leftBorderImage);
  Core::ReadSmartPtr(file, rightBorderImage);
  Core::ReadSmartPtr(file, closeButton);
  // Held by the form, it must not hold the form in turn: the pair would
  // never be freed.
  if (closeButton && closeButton->LeadsTo(this)) {
    // The form goes on without a close button; the code that uses it tests for null.
    file.RejectObject(closeButton.Get());
    closeButton = nullptr;
  }
  file >> picturePath;
  // Pointers, so that the values land in the members; the order must match the list in Save.
  for (bool* flag : {&closeButtonVisible, &showOnlyControls, &blinking, &blinkPhase, &modal}) file.ReadBool(*flag);
  for (float* value :
       {&blinkToggleTime, &blinkTime, &captionHeight, &bottomBorderHeight, &leftBorderWidth, &rightBorderWidth}) {
    file.ReadValue(*value);
  }
  file.ReadValue(inactiveModulationColor.r);
  file.ReadValue(inactiveModulationColor.g);
  file.ReadValue(inactiveModulationColor.b);
  file.ReadValue(inactiveModulationColor.a);
  file.ReadBool(dragging);
  file.ReadValue(dragOffset.x);
  file.ReadValue(dragOffset.y);
  // Kept for the next save, but opened only inside the game's resources:
  // anything else shows no picture.
  pictureTexture = PictureFor(Core::PathIfInsideResources(picturePath));
  pictureContext = ENGINE_NEW Engine::TextRenderContext();
  // Handler lists are not saved.
  if (closeButton) closeButton->AddHandler(Event::Click, this, &Form::Close);
}

}  // namespace GUI
