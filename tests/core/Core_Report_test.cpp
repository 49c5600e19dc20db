/*
 * Checks how a fault in a file becomes one line of text, which sink that line goes to, and that
 * one path gives one line however often it is reported. ReportCapture gathers the lines while it
 * lives, and Take hands them over for comparison. The file-fault sink and the memory of paths
 * outlast a single test, so a test has to put the sink back.
 */
#include "Core_Report.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "ReportCapture.h"

namespace {

// The first text opens the line, and the second is the reason given for NotOfItsKind.
constexpr Core::FileKind Picture{"Picture", "not an image"};

TEST(FileFaultLine, NamesTheKindTheSystemPathAndTheReason) {
  const struct {
    OS::FileFault fault;
    const char* reason;
  } cases[] = {
      {OS::FileFault::Missing, "missing"},
      {OS::FileFault::Unreadable, "unreadable"},
      {OS::FileFault::Empty, "empty"},
      {OS::FileFault::CutShort, "cut short"},
      {OS::FileFault::NotOfItsKind, "not an image"},
      {OS::FileFault::Damaged, "damaged"},
      {OS::FileFault::Unsupported, "in a form the engine does not read"},
      {OS::FileFault::TooLarge, "too large"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Core::FileFaultLine(Picture, "/games/zept\\Resources\\Animations\\ARM.png", c.fault).ToStdString(),
              std::string("Picture \"/games/zept/Resources/Animations/ARM.png\": ") + c.reason);
  }
}

TEST(Report, GoesToStandardErrorUnlessASinkIsSet) {
  ::testing::internal::CaptureStderr();
  Core::Report("The level factory made no level for index 99");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "The level factory made no level for index 99\n");
}

// A picture asked for at every level's start, under either spelling of its
// path, is named the first time only; None is no fault at all.
// Paths are remembered for the whole process: every test names paths of its own.
TEST(ReportFileFault, EachFileIsNamedOnceForTheWholeProcess) {
  ReportCapture reports;
  const Core::String first = "/report once\\Resources\\A.png";
  // None must not mark the path as named, or the Missing reported next would be lost.
  Core::ReportFileFault(Picture, first, OS::FileFault::None);
  EXPECT_TRUE(reports.Take().empty());
  for (int level = 0; level < 3; ++level) Core::ReportFileFault(Picture, first, OS::FileFault::Missing);
  // This is the same file once its separators are made alike, so the line is dropped even though
  // the fault is a new one.
  Core::ReportFileFault(Picture, "/report once/Resources/A.png", OS::FileFault::CutShort);
  Core::ReportFileFault(Picture, "/report once\\Resources\\B.png", OS::FileFault::CutShort);
  // ReportFileOnce shares its memory of paths with ReportFileFault, so A counts as named already
  // and the answer is false. C is new, so its line goes out word for word, without a kind or a
  // path in front.
  EXPECT_FALSE(Core::ReportFileOnce(first, "another line for A"));
  EXPECT_TRUE(Core::ReportFileOnce("/report once\\Resources\\C.txt", "C.txt: segment 3 is malformed"));
  EXPECT_EQ(reports.Take(), (std::vector<std::string>{"Picture \"/report once/Resources/A.png\": missing",
                                             "Picture \"/report once/Resources/B.png\": cut short",
                                             "C.txt: segment 3 is malformed"}));
}

// Textures may be made on a loading thread beside the main one.
TEST(ReportFileFault, ThreadsReportingOneFileGiveOneLine) {
  ReportCapture reports;
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([] {
      for (int k = 0; k < 100; ++k) Core::ReportFileFault(Picture, "/report threads/D.png", OS::FileFault::Damaged);
    });
  }
  // Every thread has to finish before Take, so that all 800 calls have been made when the lines
  // are compared.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(reports.Take(), std::vector<std::string>{"Picture \"/report threads/D.png\": damaged"});
}

// A sink is a plain function pointer and carries no state, so the lines it receives are kept in
// this variable.
std::vector<std::string> fileFaults;
void KeepFileFault(const Core::String& line) { fileFaults.push_back(line.ToStdString()); }

// A file-fault sink takes the lines of files alone; without one they join
// the rest again.
TEST(ReportFileFault, AFileFaultSinkKeepsTheFilesApart) {
  ReportCapture reports;
  fileFaults.clear();
  EXPECT_EQ(Core::SetFileFaultSink(&KeepFileFault), nullptr);
  Core::ReportFileFault(Picture, "/report apart/E.png", OS::FileFault::Missing);
  Core::Report("Replay refused, its data file is damaged");
  // Setting a sink returns the one before it. Taking it out here also keeps the file faults of
  // later tests from ending up in fileFaults.
  EXPECT_EQ(Core::SetFileFaultSink(nullptr), &KeepFileFault);
  // A second file is needed, because E has been named and would give no line.
  Core::ReportFileFault(Picture, "/report apart/F.png", OS::FileFault::Missing);
  EXPECT_EQ(fileFaults, std::vector<std::string>{"Picture \"/report apart/E.png\": missing"});
  EXPECT_EQ(reports.Take(), (std::vector<std::string>{"Replay refused, its data file is damaged",
                                                       "Picture \"/report apart/F.png\": missing"}));
}

}  // namespace
