#include "OS_Audio.h"

#include <gtest/gtest.h>

#include "HeadlessTest.h"
#include "OS_Headless.h"

// The headless back end has no audio device until a test allows one, and a
// reset of the headless machine takes the permission back.
TEST_F(HeadlessTest, AudioDeviceOnlyWhenATestAllowsIt) {
  EXPECT_FALSE(OS::AudioDeviceAvailable());
  OS::Headless::AllowAudioDevice(true);
  EXPECT_TRUE(OS::AudioDeviceAvailable());
  OS::Headless::Reset();
  EXPECT_FALSE(OS::AudioDeviceAvailable());
}
