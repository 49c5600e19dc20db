/*
 * Shows a modal box by translating engine codes to OS values and the pressed button back to an
 * engine code. ShowMessageBox fills the request through ButtonsOf and IconOf, then passes the
 * result to EngineCodeOf. Both table lookups have a fallback, so unlisted values still give an
 * answer.
 */
#include "PAL_MessageBox.h"

#include "OS_MessageBox.h"

namespace PAL {
namespace {

struct ButtonSet {
  int engineSet;
  OS::MessageButtons buttons;
};

// Matched on the exact sum, so the order of adding does not matter: Yes + No + Cancel is 256 + 16
// + 2 = 274. Button codes are distinct powers of two, so no two sets share a sum.
constexpr ButtonSet ButtonSets[] = {
    {ButtonOk + ButtonCancel, OS::MessageButtons::OkCancel},
    {ButtonRetry + ButtonCancel, OS::MessageButtons::RetryCancel},
    {ButtonRetry + ButtonIgnore, OS::MessageButtons::AbortRetryIgnore},
    {ButtonYes + ButtonNo, OS::MessageButtons::YesNo},
    {ButtonYes + ButtonNo + ButtonCancel, OS::MessageButtons::YesNoCancel},
    {ButtonTryAgain + ButtonContinue + ButtonCancel, OS::MessageButtons::CancelTryContinue},
};

struct PressedButton {
  OS::MessageResult result;
  int engineCode;
};

// OK has no row because EngineCodeOf falls back to ButtonOk; any other result left out of this
// table would also read as OK. Abort gives 0, so callers offering Retry + Ignore must expect that
// answer.
constexpr PressedButton PressedButtons[] = {
    {OS::MessageResult::Cancel, ButtonCancel}, {OS::MessageResult::Abort, ButtonNone},
    {OS::MessageResult::Retry, ButtonRetry},   {OS::MessageResult::Ignore, ButtonIgnore},
    {OS::MessageResult::Yes, ButtonYes},       {OS::MessageResult::No, ButtonNo},
    {OS::MessageResult::TryAgain, ButtonTryAgain}, {OS::MessageResult::Continue, ButtonContinue},
};

OS::MessageButtons ButtonsOf(int engineSet) {
  for (const ButtonSet& set : ButtonSets) {
    if (set.engineSet == engineSet) return set.buttons;
  }
  return OS::MessageButtons::Ok;
}

OS::MessageIcon IconOf(int iconKind) {
  switch (iconKind) {
    case IconInformation:
      return OS::MessageIcon::Information;
    case IconWarning:
      return OS::MessageIcon::Warning;
    case IconError:
      return OS::MessageIcon::Error;
    case IconQuestion:
      return OS::MessageIcon::Question;
    default:
      return OS::MessageIcon::None;
  }
}

int EngineCodeOf(OS::MessageResult result) {
  for (const PressedButton& pressed : PressedButtons) {
    if (pressed.result == result) return pressed.engineCode;
  }
  return ButtonOk;
}

}  // namespace

int ShowMessageBox(const Core::String& caption, const Core::String& text, int iconKind, int buttons) {
  OS::MessageBoxRequest box;
  box.caption = caption.ToStdString();
  box.text = text.ToStdString();
  box.buttons = ButtonsOf(buttons);
  box.icon = IconOf(iconKind);
  return EngineCodeOf(OS::ShowMessageBox(box));
}

}  // namespace PAL
