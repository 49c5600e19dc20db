#pragma once

#include "Core_String.h"

namespace Vantrel {

// Where the framework says what it could not do (a level its factory did not
// make, a file request this build cannot carry out): one line each, never a
// box that stops the game. Standard error by default; tests swap the sink in
// to read the lines.
using ReportSink = void (*)(const Core::String& line);

void Report(const Core::String& line);
// The path a report names for an engine path: where the system finds the
// file, which for saved games may be another folder than the engine's
// "<executable folder>\Saves" (OS::NativePath).
Core::String SystemPath(const Core::String& enginePath);
// Null restores standard error; answers the sink it replaced.
ReportSink SetReportSink(ReportSink sink);

}  // namespace Vantrel
