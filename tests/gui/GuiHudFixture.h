#pragma once

// A HUD on the headless back end with an 800 x 600 window, the local mouse
// and keyboard: tests place the pointer in GUI coordinates (y up), hold
// buttons and keys, and run whole GUI steps as the game does (mouse,
// keyboard, then the HUD's update).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core_File.h"
#include "Gui_Control.h"
#include "Gui_HUD.h"
#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "OS_Headless.h"
#include "OS_VirtualKeys.h"
#include "PAL_Window.h"

namespace GuiTest {

// Names every event a control raises, in order, with the button of the
// mouse events ("MouseUp:2").
class EventLog {
 public:
  void Watch(GUI::Control& control) {
    using GUI::Event;
    control.AddHandler(Event::Click, this, &EventLog::OnClick);
    control.AddHandler(Event::DoubleClick, this, &EventLog::OnDoubleClick);
    control.AddHandler(Event::MouseClick, this, &EventLog::OnMouseClick);
    control.AddHandler(Event::MouseDoubleClick, this, &EventLog::OnMouseDoubleClick);
    control.AddHandler(Event::MouseEnter, this, &EventLog::OnEnter);
    control.AddHandler(Event::MouseHover, this, &EventLog::OnHover);
    control.AddHandler(Event::MouseLeave, this, &EventLog::OnLeave);
    control.AddHandler(Event::Resize, this, &EventLog::OnResize);
    control.AddHandler(Event::MouseMove, this, &EventLog::OnMove);
    control.AddHandler(Event::MouseUp, this, &EventLog::OnUp);
    control.AddHandler(Event::MouseDown, this, &EventLog::OnDown);
    ++watched;
  }

  // The log without MouseHover and MouseMove, which a resting or moving
  // pointer raises every step.
  std::vector<std::string> Clicks() const {
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
      if (entry.find("MouseHover") == std::string::npos && entry.find("MouseMove") == std::string::npos) {
        kept.push_back(entry);
      }
    }
    return kept;
  }
  const std::vector<std::string>& All() const { return entries; }
  void Clear() { entries.clear(); }
  int Count(const std::string& entry) const {
    int count = 0;
    for (const std::string& e : entries) count += e == entry ? 1 : 0;
    return count;
  }

 private:
  // With more than one control watched, the raising control's name leads.
  void Add(GUI::Control* control, const std::string& what) {
    entries.push_back(watched > 1 ? control->GetName().ToStdString() + "." + what : what);
  }
  void OnClick(GUI::Control* c) { Add(c, "Click"); }
  void OnDoubleClick(GUI::Control* c) { Add(c, "DoubleClick"); }
  void OnMouseClick(GUI::Control* c) { Add(c, "MouseClick"); }
  void OnMouseDoubleClick(GUI::Control* c) { Add(c, "MouseDoubleClick"); }
  void OnEnter(GUI::Control* c) { Add(c, "MouseEnter"); }
  void OnHover(GUI::Control* c) { Add(c, "MouseHover"); }
  void OnLeave(GUI::Control* c) { Add(c, "MouseLeave"); }
  void OnResize(GUI::Control* c) { Add(c, "Resize"); }
  void OnMove(GUI::Control* c, GUI::MouseEventArgs* args) { Add(c, "MouseMove:" + std::to_string(args->button)); }
  void OnUp(GUI::Control* c, GUI::MouseEventArgs* args) { Add(c, "MouseUp:" + std::to_string(args->button)); }
  void OnDown(GUI::Control* c, GUI::MouseEventArgs* args) { Add(c, "MouseDown:" + std::to_string(args->button)); }

  std::vector<std::string> entries;
  int watched = 0;
};

class HudTest : public HeadlessTest {
 protected:
  // The client area's top-left pixel on a 1920 x 1040 screen.
  static constexpr int ClientX = 560;
  static constexpr int ClientY = 220;
  static constexpr float StepSeconds = 1.0f / 60.0f;

  void SetUp() override {
    HeadlessTest::SetUp();
    OS::Headless::SetUsableScreenArea({0, 0, 1920, 1040});
    window = std::make_unique<PAL::Window>(800, 600);
    mouse = Input::Mouse::CreateLocal();
    mouse->SetWindow(window->GetHandle());
    keyboard = Input::Keyboard::CreateLocal();
    keyboard->CancelWait();
    MoveMouse(700, 500);
    mouse->Update();
    mouse->Update();
    hud = std::make_unique<GUI::HUD>();
  }
  void TearDown() override {
    hud.reset();
    keyboard = nullptr;
    mouse = nullptr;
    window.reset();
    HeadlessTest::TearDown();
  }

  // GUI coordinates: x from the left, y up from the bottom row.
  static void MoveMouse(int x, int y) { OS::Headless::SetCursorPosition(ClientX + x, ClientY + 599 - y); }
  static void HoldButton(int button, bool down) {
    static constexpr int Keys[] = {OS::VirtualKey::LeftButton, OS::VirtualKey::MiddleButton,
                                   OS::VirtualKey::RightButton};
    OS::Headless::SetKeyDown(Keys[button], down);
  }
  static void HoldKey(int virtualKey, bool down) { OS::Headless::SetKeyDown(virtualKey, down); }

  void Step(float dt = StepSeconds) {
    mouse->Update();
    keyboard->Update();
    hud->Update(dt);
  }
  void Steps(int count, float dt = StepSeconds) {
    for (int i = 0; i < count; ++i) Step(dt);
  }

  static Core::SmartPtr<GUI::Control> MakeControl(const char* name, float x, float y, float width = 64.0f,
                                                 float height = 64.0f) {
    Core::SmartPtr<GUI::Control> control(ENGINE_NEW GUI::Control(Math::Point2D(x, y), width, height));
    control->SetName(name);
    return control;
  }

  std::unique_ptr<PAL::Window> window;
  Core::SmartPtr<Input::Mouse> mouse;
  Core::SmartPtr<Input::Keyboard> keyboard;
  std::unique_ptr<GUI::HUD> hud;
};

// The HUD's saved record.
inline std::vector<std::uint8_t> SaveHud(GUI::HUD& hud) {
  Core::MemoryFile file;
  hud.Save(file);
  return file.GetBuffer().bytes;
}

}  // namespace GuiTest
