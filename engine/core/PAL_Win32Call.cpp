/*
 * Reports a failed platform call and ends the process. SetWin32CallContext stores the call's
 * details in one shared record, and CheckWin32Call reads them back on failure, so each pair must
 * stay together: another context set in between would replace the details.
 */
#include "PAL_Win32Call.h"

#include "OS_Error.h"
#include "OS_MessageBox.h"

namespace PAL {
namespace {

// One record for the process: checked calls are made on the main thread.
struct CallContext {
  std::string apiName;
  std::string enclosingFunction;
  std::string sourceFile;
  int line = 0;
};

CallContext context;

}  // namespace

void SetWin32CallContext(const char* apiName, const char* enclosingFunction, int line, const char* sourceFile) {
  context.apiName = apiName ? apiName : "";
  context.enclosingFunction = enclosingFunction ? enclosingFunction : "";
  context.sourceFile = sourceFile ? sourceFile : "";
  context.line = line + 1;
  // Done last, so that the string copies above cannot leave an error behind after the clearing.
  OS::ClearLastError();
}

void CheckWin32Call(bool failed) {
  if (!failed) return;
  // Read before the report is built, since later calls could change the last error; the saved
  // number also serves as the exit code.
  const int error = OS::GetLastErrorCode();
  if (error == 0) return;
  OS::MessageBoxRequest box;
  box.caption = "Error";
  box.text = FormatWin32Report(context.apiName, error, OS::GetErrorText(error), context.enclosingFunction,
                               context.sourceFile, context.line);
  box.icon = OS::MessageIcon::Error;
  OS::ShowMessageBox(box);
  OS::ExitProcess(error);
}

std::string FormatWin32Report(const std::string& apiName, int error, const std::string& errorText,
                              const std::string& enclosingFunction, const std::string& sourceFile, int line) {
  return "The \"" + apiName + "\" function failed with error " + std::to_string(error) + ": " + errorText +
         "\nEnclosing Function: " + enclosingFunction + "\nFile: " + sourceFile + "\nLine: " + std::to_string(line);
}

}  // namespace PAL
