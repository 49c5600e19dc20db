/*
 * Sends report lines to a replaceable sink and names a faulty file once. ReportFileFault words the
 * line and hands it to ReportFileOnce, which looks the native path up in a shared set and lets
 * only its first line through. That line goes to the file fault sink, or to Report when none is
 * set.
 */
#include "Core_Report.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "OS_Path.h"

namespace Core {
namespace {

void ToStandardError(const String& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

std::atomic<ReportSink> sink{&ToStandardError};
std::atomic<ReportSink> fileFaultSink{nullptr};

const char* Reason(const FileKind& kind, OS::FileFault fault) {
  switch (fault) {
    case OS::FileFault::Missing: return "missing";
    case OS::FileFault::Unreadable: return "unreadable";
    case OS::FileFault::Empty: return "empty";
    case OS::FileFault::CutShort: return "cut short";
    case OS::FileFault::NotOfItsKind: return kind.notOne;
    case OS::FileFault::Damaged: return "damaged";
    case OS::FileFault::Unsupported: return "in a form the engine does not read";
    case OS::FileFault::TooLarge: return "too large";
    case OS::FileFault::None: break;
  }
  return "unusable";
}

// The native paths reported so far; the same file reached by two spellings
// of its engine path is one file.
class ReportedPaths {
 public:
  bool FirstTime(const std::string& path) {
    const std::lock_guard<std::mutex> hold(lock);
    return paths.insert(path).second;
  }

 private:
  std::mutex lock;
  std::set<std::string> paths;
};

ReportedPaths& Reported() {
  static ReportedPaths reported;
  return reported;
}

}  // namespace

void Report(const String& line) { sink.load()(line); }

ReportSink SetReportSink(ReportSink replacement) {
  // Null becomes standard error here, so Report can call the sink without a check.
  return sink.exchange(replacement ? replacement : &ToStandardError);
}

String FileFaultLine(const FileKind& kind, const String& enginePath, OS::FileFault fault) {
  return String(kind.noun) + " \"" + String(OS::NativePath(enginePath.ToStdString())) + "\": " + Reason(kind, fault);
}

void ReportFileFault(const FileKind& kind, const String& enginePath, OS::FileFault fault) {
  // None stops here before the path is recorded, so a later fault of that file is still reported.
  if (fault != OS::FileFault::None) ReportFileOnce(enginePath, FileFaultLine(kind, enginePath, fault));
}

bool ReportFileOnce(const String& enginePath, const String& line) {
  // The path is recorded and the lock released before the sink runs, so a sink may itself report a
  // file.
  if (!Reported().FirstTime(OS::NativePath(enginePath.ToStdString()))) return false;
  // One load serves both the test and the call, so a swap on another thread cannot slip a null
  // between them.
  const ReportSink files = fileFaultSink.load();
  (files ? files : &Report)(line);
  return true;
}

ReportSink SetFileFaultSink(ReportSink replacement) { return fileFaultSink.exchange(replacement); }

}  // namespace Core
