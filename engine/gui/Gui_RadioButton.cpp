/*
 * Keeps the checked flag, the group rule and the image's slice record in step. Input events and
 * focus changes pick a look and pass it to ShowRecord, which adds the checked offset. A click goes
 * through SetChecked, which raises the event, clears the siblings and then returns to the resting
 * look. Draw only passes on depth and clip rectangle, so a state change that skips ShowRecord
 * would not be seen.
 */
#include "Gui_RadioButton.h"

#include "Core_File.h"
#include "Gui_Graphics.h"
#include "Gui_HUD.h"
#include "Gui_SkinNames.h"

namespace GUI {

CORE_REGISTER_CLASS(RadioButton, "GUI::RadioButton")

RadioButton::RadioButton() {
  // While the HUD is loading, no default image is made; Load reads the image from the file, and
  // ShowRecord tolerates a null one until then.
  if (HUD::IsInstanceLoading()) return;
  // Set directly, without a resize: control and image agree from the start.
  SetSizeQuietly(Size, Size);
  image = ENGINE_NEW GuiImage(GetSkinPath(SkinNames::DefaultRadioButtonSkin), Math::Point2D(Size, Size));
  image->SetPosition(Math::Point2D());
  ShowRecord(RestingLook());
}

RadioButton::~RadioButton() {
  image = nullptr;
  checkedChangedHandlers.clear();
}

int RadioButton::VovoToLua(lua_State* L) { return PushToLua(L, "RadioButton"); }

void RadioButton::ShowRecord(std::int32_t look) {
  if (!image) return;
  // A hovered button shows record 3 unchecked and 3 + 5 = 8 checked.
  const std::int32_t record = look + (checked ? SkinNames::RadioCheckedOffset : 0);
  image->SetSliceRecord(static_cast<std::uint32_t>(record));
}

std::int32_t RadioButton::RestingLook() const {
  // Focus is tested first, so it wins over the disabled look.
  if (GetFocused()) return SkinNames::RadioFocused;
  return GetEnabled() ? SkinNames::RadioNormal : SkinNames::RadioDisabled;
}

// --- checked state ------------------------------------------------------------

void RadioButton::SetChecked(bool value) {
  // A handler may drop the last outside reference to this button.
  const Core::SmartPtr<Control> keep = KeepAlive();
  if (!checked && value) {
    // Set before the handlers run, so they read the new state, and a nested SetChecked(true) takes
    // the else branch instead of raising the event again.
    checked = true;
    // The handlers see the group before the others are unchecked.
    OnCheckedChanged();
    // Without a parent the button is a group of one.
    if (Control* parent = GetParent()) {
      for (int i = 0; i < parent->GetControlsCount(); ++i) {
        auto* sibling = dynamic_cast<RadioButton*>(parent->GetControl(i));
        // Passing false takes the sibling's else branch: it stores the flag and redraws its look,
        // but raises no event and does not walk the group again.
        if (sibling && sibling != this && sibling->checked) sibling->SetChecked(false);
      }
    }
  } else {
    checked = value;
  }
  // Also runs when the value did not change, so a click replaces the hover or pressed look with
  // the resting one.
  ShowRecord(RestingLook());
}

void RadioButton::OnCheckedChanged() {
  // The count is taken up front, so a handler added during the event waits for the next one; the
  // second test covers a list that shrinks meanwhile.
  const size_t count = checkedChangedHandlers.size();
  for (size_t i = 0; i < count && i < checkedChangedHandlers.size(); ++i) checkedChangedHandlers[i]->Invoke(this);
}

void RadioButton::CheckFirstOfGroup(Control& parent) {
  std::vector<Core::SmartPtr<RadioButton>> group;
  for (int i = 0; i < parent.GetControlsCount(); ++i) {
    if (auto* radio = dynamic_cast<RadioButton*>(parent.GetControl(i))) group.emplace_back(radio);
  }
  // The whole group is searched before anything is checked, so a checked button late in the list,
  // even a disabled one, prevents a default choice.
  for (const auto& radio : group) {
    if (radio->checked) return;
  }
  for (const auto& radio : group) {
    if (radio->GetOwnEnabled() && parent.GetEnabled()) {
      radio->SetChecked(true);
      return;
    }
  }
}

// --- events that change the image's record, only while enabled ------------

void RadioButton::OnClick() {
  if (!GetEnabled()) return;
  SetChecked(true);
  Control::OnClick();
}

void RadioButton::OnMouseEnter() {
  if (!GetEnabled()) return;
  ShowRecord(SkinNames::RadioHover);
  Control::OnMouseEnter();
}

void RadioButton::OnMouseLeave() {
  if (!GetEnabled()) return;
  // The checked state needs no test here, as ShowRecord adds its offset.
  ShowRecord(GetFocused() ? SkinNames::RadioFocused : SkinNames::RadioNormal);
  Control::OnMouseLeave();
}

void RadioButton::OnMouseUp(MouseEventArgs* args) {
  if (!GetEnabled()) return;
  ShowRecord(SkinNames::RadioHover);
  Control::OnMouseUp(args);
}

void RadioButton::OnMouseDown(MouseEventArgs* args) {
  if (!GetEnabled()) return;
  ShowRecord(SkinNames::RadioPressed);
  Control::OnMouseDown(args);
}

void RadioButton::Draw(float) {
  if (!GetVisible() || !image) return;
  image->SetDepth(GetDepth());
  image->Draw(GetClipRectangle());
}

void RadioButton::OnEnabledChanged() {
  ShowRecord(GetEnabled() ? SkinNames::RadioNormal : SkinNames::RadioDisabled);
}

void RadioButton::Focus() {
  if (!GetEnabled()) return;
  Control::Focus();
  ShowRecord(SkinNames::RadioFocused);
}

void RadioButton::Unfocus() {
  if (!GetEnabled()) return;
  Control::Unfocus();
  ShowRecord(SkinNames::RadioNormal);
}

// --- record -----------------------------------------------------------------

void RadioButton::Save(Core::File& file) {
  Control::Save(file);
  file.WriteObject(image.Get());
  file.WriteBool(checked);
}

void RadioButton::Load(Core::File& file) {
  Control::Load(file);
  // The image carries its selected record.
  Core::ReadSmartPtr(file, image);
  file.ReadBool(checked);
}

}  // namespace GUI
