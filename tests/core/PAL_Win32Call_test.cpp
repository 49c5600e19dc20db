/*
 * Checks how a failed system call is reported. A context names the call and its place, and a later
 * check reports only when it is told of a failure while an error number is set. Tests on the
 * fixture swap in a reporter that records requests in one shared vector, then restore the previous
 * one; the formatting tests need no fixture.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "OS_Error.h"
#include "OS_MessageBox.h"
#include "PAL_Win32Call.h"

namespace {

std::vector<OS::MessageBoxRequest> reports;

OS::MessageResult Record(const OS::MessageBoxRequest& request) {
  reports.push_back(request);
  return OS::MessageResult::Ok;
}

class Win32CallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    previous = OS::SetMessageBoxReporter(&Record);
  }
  void TearDown() override { OS::SetMessageBoxReporter(previous); }

  OS::MessageBoxReporter previous = nullptr;
};

}  // namespace

TEST_F(Win32CallTest, OnlyFailuresThatLeftAnErrorAreReported) {
  PAL::SetWin32CallContext("DestroyWindow", "PAL::Window::Destory", 676, "PAL_Window");
  PAL::CheckWin32Call(false);
  PAL::CheckWin32Call(true);  // failed, but no error was set after the context
  // Leaves the remaining combination: an error is present, but the check is told that the call did
  // not fail.
  OS::SetLastError(1400);
  PAL::CheckWin32Call(false);
  EXPECT_TRUE(reports.empty());
}

// Setting the context must drop the 5 left by earlier work, or a later failed call that sets no
// error itself would be reported as error 5.
TEST_F(Win32CallTest, ContextClearsAnEarlierError) {
  OS::SetLastError(5);
  PAL::SetWin32CallContext("DestroyWindow", "PAL::Window::Destory", 1, "PAL_Window");
  EXPECT_EQ(OS::GetLastErrorCode(), 0);
}

TEST(Win32CallReport, Format) {
  EXPECT_EQ(PAL::FormatWin32Report("DestroyWindow", 1400, "Invalid window handle.", "PAL::Window::Destory",
                                   "PAL_Window", 677),
            "The \"DestroyWindow\" function failed with error 1400: Invalid window handle.\n"
            "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window\nLine: 677");
}

TEST(Win32CallReport, LongPartsAreKeptWhole) {
  const std::string function(3000, 'f');
  const std::string text(2000, 't');
  const std::string report = PAL::FormatWin32Report("Call", 7, text, function, "File", 12);
  // Looks for both long parts whole and in order, so cutting either one short fails the match.
  EXPECT_NE(report.find(text + "\nEnclosing Function: " + function + "\nFile: File\nLine: 12"), std::string::npos);
}

using Win32CallDeathTest = Win32CallTest;

// The report shows in an "Error" box (standard error here), names the line
// after the context's own, and the process ends with the error number.
TEST_F(Win32CallDeathTest, FailureReportsAndEndsTheProcess) {
  struct Case {
    int error;
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {1400, "Invalid window handle.",
       "The \"DestroyWindow\" function failed with error 1400: Invalid window handle\\.\n"
       "Enclosing Function: PAL::Window::Destory\nFile: PAL_Window\nLine: 677"},
      {ENOENT, "", "failed with error 2: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    // The braces run in a child process, so neither the reporter swap nor the exit reaches this
    // one. An exit status keeps the low eight bits: 1400 is 0x578, so the child is expected to end
    // with 0x78, which is 120.
    EXPECT_EXIT(
        {
          OS::SetMessageBoxReporter(&OS::ReportToStandardError);
          PAL::SetWin32CallContext("DestroyWindow", "PAL::Window::Destory", 676, "PAL_Window");
          OS::SetLastError(c.error, c.text);
          PAL::CheckWin32Call(true);
        },
        ::testing::ExitedWithCode(c.error & 0xFF), std::string("\\[Error\\] Error\n.*") + c.expected);
  }
}
