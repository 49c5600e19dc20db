#include "Vantrel_Report.h"

#include <cstdio>

namespace Vantrel {
namespace {

void ToStandardError(const Core::String& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

ReportSink sink = &ToStandardError;

}  // namespace

void Report(const Core::String& line) { sink(line); }

ReportSink SetReportSink(ReportSink replacement) {
  const ReportSink previous = sink;
  sink = replacement ? replacement : &ToStandardError;
  return previous;
}

}  // namespace Vantrel
