/*
 * Checks how a display's mode list is searched for the mode nearest a wish, and how it is listed
 * and reported. Most checks run against one shared constant list that is deliberately unsorted, so
 * ordered results must come from DisplayModes itself.
 */
#include "Renderer_DisplayModes.h"

#include <gtest/gtest.h>

#include <vector>

namespace OS {

// GoogleTest calls this to print a mode in a failure message. It stands in OS so that
// argument-dependent lookup finds it.
void PrintTo(const DisplayMode& mode, std::ostream* out) {
  *out << mode.width << " x " << mode.height << ", " << mode.colorBits << " bits, " << mode.refreshRate << " Hz";
}

}  // namespace OS

namespace {

using Renderer::DisplayMode;
using Renderer::DisplayModes;

// A display as a driver lists it: out of order, with a duplicate.
const DisplayModes Display(std::vector<DisplayMode>{
    {1024, 768, 32, 60},
    {800, 600, 32, 75},
    {800, 600, 32, 60},
    {1024, 600, 32, 60},
    {640, 480, 16, 60},
    {1280, 1024, 32, 60},
    {800, 600, 32, 60},
    {800, 600, 16, 85},
});

TEST(DisplayModes, FindBestModeTakesTheClosestModeAtOrAboveTheWish) {
  struct Case {
    const char* name;
    DisplayMode wish;
    DisplayMode best;
  };
  // Width is settled before height. A wish of 1000 x 700 takes width 1024, the narrowest that
  // fits, and then its shortest mode, 600, even though that is below 700. With 1024 listed
  // exactly, 700 goes up to 768 instead. A wish beyond the list falls back to the largest entry,
  // as 85 Hz does to 75.
  const Case cases[] = {
      {"exact size, faster rate than listed", {800, 600, 32, 85}, {800, 600, 32, 75}},
      {"exact size and rate", {800, 600, 32, 60}, {800, 600, 32, 60}},
      {"between sizes: the narrowest wider, then the shortest", {1000, 700, 32, 60}, {1024, 600, 32, 60}},
      {"taller at the same width", {1024, 700, 32, 60}, {1024, 768, 32, 60}},
      {"larger than every size", {2000, 2000, 32, 60}, {1280, 1024, 32, 60}},
      {"deeper than every depth", {800, 600, 64, 60}, {800, 600, 32, 60}},
      {"shallower than every depth", {640, 480, 8, 60}, {640, 480, 16, 60}},
      {"between depths", {800, 600, 24, 60}, {800, 600, 32, 60}},
      {"slower than every rate", {800, 600, 16, 50}, {800, 600, 16, 85}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Display.FindBestMode(test.wish), test.best);
  }
}

TEST(DisplayModes, WithoutModesTheWishStands) {
  const DisplayMode wish{800, 600, 32, 85};
  EXPECT_EQ(DisplayModes().FindBestMode(wish), wish);
}

// The mode list keeps its duplicate, hence 8, but the derived lists are sorted and name each value
// once: 800 x 600 at 60 Hz is listed twice in 32 bits and gives a single 60. Depth must match
// exactly here, so 24 finds no rates.
TEST(DisplayModes, ListsDepthsResolutionsAndRatesInOrder) {
  EXPECT_EQ(Display.GetModes().size(), 8u);
  EXPECT_EQ(Display.GetColorDepths(), (std::vector<std::int32_t>{16, 32}));
  EXPECT_EQ(Display.GetResolutions(32), (std::vector<DisplayModes::Resolution>{
                                            {800, 600}, {1024, 600}, {1024, 768}, {1280, 1024}}));
  EXPECT_EQ(Display.GetRefreshRates(32, {800, 600}), (std::vector<std::int32_t>{60, 75}));
  EXPECT_TRUE(Display.GetRefreshRates(24, {800, 600}).empty());
}

TEST(DisplayModes, ReportListsEachDepthWithItsResolutionsAndRates) {
  const DisplayModes display(std::vector<DisplayMode>{{800, 600, 32, 75}, {800, 600, 32, 60}, {640, 480, 16, 60}});
  // The text is compared exactly, including the space after each rate. The rates were given as 75,
  // 60 and come out ascending.
  EXPECT_EQ(display.FormatReport(),
            "Color Bits    Resolution    Refresh Rates\n"
            "==========    ==========    =============\n"
            "16\n"
            "              640 X  480    60 \n"
            "32\n"
            "              800 X  600    60 75 \n");
}

}  // namespace
