#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Core_Object.h"
#include "Gui_ImageControl.h"

namespace GUI {

// An option button: the radio buttons among one parent's children form a
// group, and checking one unchecks the others. Its image's record shows both
// the look (focused, normal, disabled, hover, pressed) and, five records on,
// the checked state; there is no state value, each transition picks the
// record at once. It draws no text.
class RadioButton : public ImageControl {
  CORE_DECLARE_CLASS(RadioButton)

 public:
  static constexpr float Size = 13.0f;

  RadioButton();
  ~RadioButton() override;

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
  // Raises CheckedChanged: every handler in list order, with this button.
  virtual void OnCheckedChanged();

  // Not gated: a disabled radio button is checkable from code. Checking an
  // unchecked one raises CheckedChanged, then unchecks the checked siblings;
  // anything else only stores the value.
  void SetChecked(bool value);
  bool GetChecked() const { return checked; }

  // The same object and member function are kept once; none is refused.
  template <typename T>
  void AddCheckedChangedHandler(T* object, void (T::*method)(Control*));
  int GetCheckedChangedHandlerCount() const { return static_cast<int>(checkedChangedHandlers.size()); }

  // The group step of a parent's first update: when none of its radio
  // buttons is checked, the first enabled one is.
  static void CheckFirstOfGroup(Control& parent);

 private:
  // Picks the record of a look, five on when checked.
  void ShowRecord(std::int32_t look);
  std::int32_t RestingLook() const;

  std::vector<std::unique_ptr<ControlHandler>> checkedChangedHandlers;
  bool checked = false;
};

template <typename T>
void RadioButton::AddCheckedChangedHandler(T* object, void (T::*method)(Control*)) {
  if (!object) return;
  for (const auto& handler : checkedChangedHandlers) {
    const auto* same = dynamic_cast<const MemberFunction1Param<T, Control*>*>(handler.get());
    if (same && same->Matches(object, method)) return;
  }
  checkedChangedHandlers.emplace_back(ENGINE_NEW MemberFunction1Param<T, Control*>(object, method));
}

}  // namespace GUI
