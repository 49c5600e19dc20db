#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Core_Report.h"

// The engine's report lines in place of standard error while it lives, for a
// test that reads what the engine named. One at a time; safe for reports
// from any thread.
class ReportCapture {
 public:
  ReportCapture() : previous(Core::SetReportSink(&Keep)) { Take(); }
  ~ReportCapture() { Core::SetReportSink(previous); }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  // The lines reported since the last Take.
  std::vector<std::string> Take() {
    const std::lock_guard<std::mutex> hold(Lock());
    return std::exchange(Lines(), {});
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Keep(const Core::String& line) {
    const std::lock_guard<std::mutex> hold(Lock());
    Lines().push_back(line.ToStdString());
  }

  Core::ReportSink previous;
};
