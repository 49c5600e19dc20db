#include "Renderer_DebugReports.h"

namespace Renderer {
namespace {

bool debugReports = false;

}  // namespace

void SetDebugReports(bool on) { debugReports = on; }

bool AreDebugReportsOn() { return debugReports; }

}  // namespace Renderer
