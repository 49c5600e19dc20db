#pragma once

#include "Core_Report.h"
#include "Core_String.h"

// The framework says what it could not do (a level its factory did not make,
// a file request this build cannot carry out) through the engine's one report
// path, where the lower folders name the files they could not use.
namespace Vantrel {

using Core::Report;
using Core::ReportSink;
using Core::SetReportSink;

// The path a report names for an engine path: where the system finds the
// file, which for saved games may be another folder than the engine's
// "<executable folder>\Saves" (OS::NativePath).
Core::String SystemPath(const Core::String& enginePath);

}  // namespace Vantrel
