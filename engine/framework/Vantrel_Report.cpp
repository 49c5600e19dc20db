/*
 * Passes an engine path through OS::NativePath to get the path reports show.
 */
#include "Vantrel_Report.h"

#include "OS_Path.h"

namespace Vantrel {

Core::String SystemPath(const Core::String& enginePath) { return Core::String(OS::NativePath(enginePath.ToStdString())); }

}  // namespace Vantrel
