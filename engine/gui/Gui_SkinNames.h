#pragma once

#include <cstdint>

// The names of the GUI's stock resources, as the widgets ask for them and the
// asset generator writes them. Skins go through GetSkinPath, loose skin files
// through GetSkinFilePath, overlays through GetOverlayPath, cursors through
// GetCursorPath and fonts through GetFontPath.
namespace GUI::SkinNames {

constexpr const char* DefaultFont = "DefaultFont";
constexpr const char* DefaultFormSkin = "DefaultFormSkin";
constexpr const char* DefaultButtonSkin = "DefaultButtonSkin";
constexpr const char* DefaultRadioButtonSkin = "DefaultRadioButtonSkin";
constexpr const char* White = "White.png";
constexpr const char* Gray = "Gray.png";
constexpr const char* ComboDown = "ComboDown.png";
constexpr const char* ComboDownDisabled = "ComboDownDisabled.png";
constexpr const char* ArrowCursor = "Arrow.png";

// Slice records of the form skin.
enum FormSkinRecord : std::int32_t {
  FormCaption = 0,
  FormLeftBorder = 1,
  FormRightBorder = 2,
  FormBottomBorder = 3,
  FormCloseNormal = 4,
  FormClosePressed = 5,
  FormCloseHover = 6,
  FormSkinRecordCount = 7,
};

// Slice records of the button skin.
enum ButtonSkinRecord : std::int32_t {
  ButtonNormal = 0,
  ButtonPressed = 1,
  ButtonHover = 2,
  ButtonFocused = 3,
  ButtonDisabled = 4,
  ButtonSkinRecordCount = 5,
};

// Slice records of the radio-button skin: five looks unchecked, then the same
// five checked.
enum RadioButtonSkinRecord : std::int32_t {
  RadioFocused = 0,
  RadioNormal = 1,
  RadioDisabled = 2,
  RadioHover = 3,
  RadioPressed = 4,
  RadioCheckedOffset = 5,
  RadioSkinRecordCount = 10,
};

}  // namespace GUI::SkinNames
