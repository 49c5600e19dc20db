#include "Vantrel_Report.h"

#include <cstdio>

#include "OS_Path.h"

namespace Vantrel {
namespace {

void ToStandardError(const Core::String& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

ReportSink sink = &ToStandardError;

}  // namespace

void Report(const Core::String& line) { sink(line); }

Core::String SystemPath(const Core::String& enginePath) { return Core::String(OS::NativePath(enginePath.ToStdString())); }

ReportSink SetReportSink(ReportSink replacement) {
  const ReportSink previous = sink;
  sink = replacement ? replacement : &ToStandardError;
  return previous;
}

}  // namespace Vantrel
