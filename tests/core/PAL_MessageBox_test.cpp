/*
 * Checks how engine numbers for buttons and icons become a message box request, and how the
 * pressed button becomes an engine number again. The fixture puts Answer in place as the reporter,
 * so ShowMessageBox ends there instead of in a window; the tests read the request from shown and
 * choose the reply through answer. The last test goes without the fixture and calls the standard
 * error reporter directly.
 */
#include <gtest/gtest.h>

#include "OS_MessageBox.h"
#include "PAL_MessageBox.h"

namespace {

// Answer receives nothing but the request, so it shares these two variables with the tests. They
// keep their values from one test to the next.
OS::MessageBoxRequest shown;
OS::MessageResult answer = OS::MessageResult::Ok;

OS::MessageResult Answer(const OS::MessageBoxRequest& request) {
  shown = request;
  return answer;
}

class MessageBoxTest : public ::testing::Test {
 protected:
  // The earlier reporter is kept and put back in TearDown, so that the replacement does not
  // outlast the test.
  void SetUp() override { previous = OS::SetMessageBoxReporter(&Answer); }
  void TearDown() override { OS::SetMessageBoxReporter(previous); }

  OS::MessageBoxReporter previous = nullptr;
};

}  // namespace

TEST_F(MessageBoxTest, ButtonSets) {
  struct Case {
    int engineSet;
    OS::MessageButtons buttons;
  };
  // Sets that are not known fall back to a lone Ok button. That includes 511, which contains the
  // bits of all the other sets in the table.
  const Case cases[] = {
      {34, OS::MessageButtons::OkCancel},      {66, OS::MessageButtons::RetryCancel},
      {72, OS::MessageButtons::AbortRetryIgnore}, {272, OS::MessageButtons::YesNo},
      {274, OS::MessageButtons::YesNoCancel},  {134, OS::MessageButtons::CancelTryContinue},
      {32, OS::MessageButtons::Ok},            {0, OS::MessageButtons::Ok},
      {2, OS::MessageButtons::Ok},             {511, OS::MessageButtons::Ok},
  };
  for (const Case& c : cases) {
    PAL::ShowMessageBox("Caption", "Text", 0, c.engineSet);
    EXPECT_EQ(shown.buttons, c.buttons) << c.engineSet;
  }
  // shown still holds the last request of the loop.
  EXPECT_EQ(shown.caption, "Caption");
  EXPECT_EQ(shown.text, "Text");
}

TEST_F(MessageBoxTest, Icons) {
  struct Case {
    int kind;
    OS::MessageIcon icon;
  };
  // Kinds outside 1 to 4 show no icon; 0 and 5 test both ends.
  const Case cases[] = {{1, OS::MessageIcon::Information}, {2, OS::MessageIcon::Warning},
                        {3, OS::MessageIcon::Error},       {4, OS::MessageIcon::Question},
                        {0, OS::MessageIcon::None},        {5, OS::MessageIcon::None}};
  for (const Case& c : cases) {
    PAL::ShowMessageBox("", "", c.kind, 32);
    EXPECT_EQ(shown.icon, c.icon) << c.kind;
  }
}

// The code depends on the button alone: the set stays 72 throughout, yet a reply of Ok still gives
// 32, though that set has no such button. Abort gives 0, so a zero answer is a real choice and not
// a failure.
TEST_F(MessageBoxTest, PressedButtonAnswersItsEngineCode) {
  struct Case {
    OS::MessageResult pressed;
    int code;
  };
  const Case cases[] = {
      {OS::MessageResult::Ok, 32},     {OS::MessageResult::Cancel, 2},    {OS::MessageResult::Abort, 0},
      {OS::MessageResult::Retry, 64},  {OS::MessageResult::Ignore, 8},    {OS::MessageResult::Yes, 256},
      {OS::MessageResult::No, 16},     {OS::MessageResult::TryAgain, 128}, {OS::MessageResult::Continue, 4},
  };
  for (const Case& c : cases) {
    answer = c.pressed;
    EXPECT_EQ(PAL::ShowMessageBox("", "", 0, 72), c.code) << static_cast<int>(c.pressed);
  }
}

// With nobody to press a button, the reporter answers with the first one of the set, which for
// CancelTryContinue is Cancel.
TEST(MessageBoxWithoutDisplay, AnswersTheFirstButton) {
  struct Case {
    OS::MessageButtons buttons;
    OS::MessageResult first;
  };
  const Case cases[] = {
      {OS::MessageButtons::Ok, OS::MessageResult::Ok},
      {OS::MessageButtons::OkCancel, OS::MessageResult::Ok},
      {OS::MessageButtons::RetryCancel, OS::MessageResult::Retry},
      {OS::MessageButtons::AbortRetryIgnore, OS::MessageResult::Abort},
      {OS::MessageButtons::YesNo, OS::MessageResult::Yes},
      {OS::MessageButtons::YesNoCancel, OS::MessageResult::Yes},
      {OS::MessageButtons::CancelTryContinue, OS::MessageResult::Cancel},
  };
  ::testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    OS::MessageBoxRequest request;
    request.caption = "Script Error";
    request.text = "line 3";
    request.buttons = c.buttons;
    EXPECT_EQ(OS::ReportToStandardError(request), c.first);
  }
  // Fetching the text also ends the capture. The search accepts other output around the caption
  // and text, but these two must follow each other on lines of their own.
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("Script Error\nline 3\n"), std::string::npos);
}
