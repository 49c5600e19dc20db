#include <gtest/gtest.h>

#include "Input_Mouse.h"
#include "PAL_Window.h"

// The pointer really moves on an X display: warping to a client point and
// reading it back goes through the screen and back into client coordinates.
TEST(MouseOnADisplay, SetPositionReadsBackAfterAnUpdate) {
  PAL::Window window(800, 600);
  window.SetVisible(true);
  PAL::PumpMessages();
  Core::SmartPtr<Input::Mouse> mouse = Input::Mouse::CreateLocal();
  mouse->SetWindow(window.GetHandle());
  mouse->Update();
  mouse->Update();

  struct Case {
    int x;
    int y;
  };
  for (const Case c : {Case{0, 0}, Case{799, 599}, Case{123, 456}}) {
    mouse->SetPosition(c.x, c.y);
    PAL::PumpMessages();
    mouse->Update();
    EXPECT_EQ(mouse->GetPositionX(), c.x);
    EXPECT_EQ(mouse->GetPositionY(), c.y);
    EXPECT_TRUE(mouse->IsInWindow());
  }
}
