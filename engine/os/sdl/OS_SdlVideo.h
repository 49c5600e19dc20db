#pragma once

namespace OS {

// Starts SDL's video once per process and keeps it until exit; false, with the
// last error set, when there is no display to start it on.
bool EnsureSdlVideo();
bool IsSdlVideoRunning();

}  // namespace OS
