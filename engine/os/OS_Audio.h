#pragma once

// The audio-device policy of the selected back end. The SDL back end offers
// the machine's devices; the headless back end has none, so a game built on
// it runs silent, unless a test allows a device (OpenAL Soft's null or wave
// driver) through OS::Headless::AllowAudioDevice.
namespace OS {

bool AudioDeviceAvailable();

}  // namespace OS
