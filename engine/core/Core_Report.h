#pragma once

#include "Core_String.h"
#include "OS_FileFault.h"

// Where the engine says what it could not do (a file it could not use, a
// level its factory did not make, a file request it cannot carry out): one
// line each, never a box that stops the game. Standard error by default;
// tests swap the sink in to read the lines.
namespace Core {

using ReportSink = void (*)(const String& line);

void Report(const String& line);
// Null restores standard error; answers the sink it replaced.
ReportSink SetReportSink(ReportSink sink);

// A kind of game file as a report names it: what it is ("Picture") and what
// a file of other content is not ("not an image").
struct FileKind {
  const char* noun;
  const char* notOne;
};

// The line for a game file that gives its fallback:
//   Picture "/home/me/zept/Resources/Animations/ARM.png": cut short
// naming the path the system was asked for (OS::NativePath).
String FileFaultLine(const FileKind& kind, const String& enginePath, OS::FileFault fault);

// Reports FileFaultLine the first time a path gives a fault in this process,
// and never again for that path: a picture asked for every pass, or made
// again at every level's start, is named once. Safe from any thread.
void ReportFileFault(const FileKind& kind, const String& enginePath, OS::FileFault fault);
// The same for a reader that words its own line (the record where a text
// file stops making sense); false when the path was reported before.
bool ReportFileOnce(const String& enginePath, const String& line);

// Where the lines of ReportFileFault and ReportFileOnce go: with none set
// (null), to Report like every other line. A check that counts what a load
// or a request could not do sets one, to keep apart the files that what it
// loaded names and the game does not have. Answers the sink it replaced.
ReportSink SetFileFaultSink(ReportSink sink);

}  // namespace Core
