/*
 * Plays small levels holding one collectable photo, a caption text and a movable block, and
 * follows the photo from pickup to removal. The fixture builds the level, and the tests move the
 * block onto the photo, run steps, then read the photo, the caption, the game's photos array and
 * the saved file. A move counts only once a step has run its collision stage, so each touch is a
 * placement followed by steps. The photo removes itself in the end, so it is looked up anew on
 * every use.
 */
#include "MyGame_CollectClass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "LevelMachineryTestSupport.h"

namespace MyGameTest {
namespace {

constexpr float PhotoX = 200.0f;
constexpr float PhotoY = 0.0f;
constexpr float Half = 20.0f;
// 500 units from PhotoX, far more than the two blocks' Half values together (40), so a block here
// does not touch the photo.
constexpr float AwayX = -300.0f;

// A level with the photo "photo", the caption "photos_txt" and a block
// named "pusher" away from the photo.
class CollectTest : public LevelMachineryTest {
 protected:
  // Leaves out the scene's own pusher and puts a plain sprite of that name in its place, so the
  // tests alone decide where it stands. The callback is run per layer: the caption goes in with
  // layer 0, the two blocks with layer 1.
  void PlayWith(const char* level) {
    PusherScene::Options options;
    options.pusher = false;
    Play(
        level,
        [](MyLevelFactory& factory, int layer) {
          if (layer == 0) AddText(*factory.hudLayer, "photos_txt");
          if (layer != 1) return;
          PusherScene::AddBlock(factory, *factory.layer1, ENGINE_NEW Vantrel::Sprite(), "pusher", AwayX, PhotoY,
                                Half, Half);
          auto* photo = CollectClass::CollectClassFromAnimations({PusherScene::PusherAnimations()[0]});
          // The photo is set looping and playing here, so when a test finds it paused on a frame,
          // something stopped it after this setup.
          photo->SetLoop(true);
          photo->SetPlaying(true);
          PusherScene::AddBlock(factory, *factory.layer1, photo, "photo", PhotoX, PhotoY, Half, Half, 0.0f,
                                photo->GetFramesCount(0));
        },
        options);
  }

  // Null once the photo has gone, which the tests use as the sign of its removal. Caption and
  // Pusher dereference at once, so they need a level that still holds those objects.
  CollectClass* Photo() const { return Find<CollectClass>("photo"); }
  Vantrel::Text& Caption() const { return *Find<Vantrel::Text>("photos_txt"); }
  Vantrel::Sprite& Pusher() const { return *Find<Vantrel::Sprite>("pusher"); }
  // The pusher onto the photo (or away) for the next collision stage.
  void Touch(bool on) { Place(Pusher(), on ? PhotoX : AwayX, PhotoY); }
  // Leaves the pusher placed away without running a step, so the collision stage first sees it
  // gone in the caller's next step.
  void TouchOnce() {
    Touch(true);
    Steps(2);
    Touch(false);
  }
  std::filesystem::path PhotosFile() const { return SaveFolder() / "spi.txt"; }
  // A file that cannot be opened gives an empty vector, which differs from the 40 bytes expected.
  std::vector<std::uint8_t> PhotosBytes() const {
    std::ifstream in(PhotosFile(), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

// The tests take any one of these texts and do not depend on which is shown.
const std::set<std::string> Captions = {
    "THIS COULD \nCOME IN HANDY...", "I WONDER WHAT I \nCAN DO WITH THIS...", "I COULD USE A \nTHING LIKE THIS...",
    "THIS COULD \nBE USEFUL...", "IMAGINE WHAT I \nCOULD DO WITH THIS...",
};

TEST_F(CollectTest, ATouchInLevel3RecordsThePhotoAndRewritesTheFileAtOnce) {
  PlayWith("Level_3");
  ASSERT_TRUE(Photo()->GetVisible());
  EXPECT_EQ(Photo()->GetCurrentFrameIndex(), 3);
  EXPECT_TRUE(Photo()->IsPaused());
  EXPECT_FALSE(std::filesystem::exists(PhotosFile()));
  Touch(true);
  Steps(2);
  ASSERT_EQ(Photo()->collected, 1);
  EXPECT_EQ(game->photos[2], 1);
  // Ten 4-byte elements make 40 bytes. Element 2 starts at byte 8 with its low byte first, so a
  // stored 1 is a single 1 at index 8.
  std::vector<std::uint8_t> expected(40, 0);
  expected[8] = 1;
  EXPECT_EQ(PhotosBytes(), expected);
  EXPECT_EQ(Captions.count(Caption().GetText().ToStdString()), 1u) << Caption().GetText().ToStdString();

  // Again, and while it fades: nothing more.
  Touch(false);
  Steps(1);
  // A marker: a second pickup would put 1 back over the 5, and a second write would bring the 5
  // into the file, where byte 8 must still be 1.
  game->photos[2] = 5;
  Touch(true);
  Steps(3);
  EXPECT_EQ(game->photos[2], 5);
  EXPECT_EQ(PhotosBytes(), expected);
}

TEST_F(CollectTest, InIntroACaptionShowsAndNothingIsWritten) {
  PlayWith("Intro");
  // The intro's script holds the photo on its first frame.
  EXPECT_EQ(Photo()->GetCurrentFrameIndex(), 0);
  EXPECT_TRUE(Photo()->IsPaused());
  TouchOnce();
  EXPECT_EQ(Photo()->collected, 1);
  EXPECT_EQ(Captions.count(Caption().GetText().ToStdString()), 1u);
  for (const std::int32_t element : game->photos) EXPECT_EQ(element, 0);
  EXPECT_FALSE(std::filesystem::exists(PhotosFile()));
}

// The caption rides beside the pusher for 180 steps, then fades by 0.01 a
// step; when it is gone, so is the photo.
TEST_F(CollectTest, TheTakenPhotoSpinsFadesAndGoesWithItsCaption) {
  PlayWith("Level_3");
  TouchOnce();
  Steps(1);
  EXPECT_LT(Photo()->GetOpacity(), 1.0f);
  EXPECT_NE(Photo()->GetRotationAngle(), 0.0f);
  // With the pusher at -300, 0 the caption stands at -338, 18.
  EXPECT_EQ(Caption().GetPosition().x, Pusher().GetPositionX() - 38.0f);
  EXPECT_EQ(Caption().GetPosition().y, Pusher().GetPositionY() + 18.0f);
  while (Photo() && Photo()->captionFrames < CollectClass::CaptionHoldSteps) Steps(1);
  // The hold has just run out, so the caption is still fully opaque; the fade shows in the steps
  // after this.
  EXPECT_EQ(Caption().GetOpacity(), 1.0f);
  Steps(2);
  EXPECT_LT(Caption().GetOpacity(), 1.0f);
  // From full opacity, 0.01 a step takes about 100 steps, so 120 leave some to spare.
  Steps(120);
  EXPECT_EQ(Photo(), nullptr);
  EXPECT_FALSE(Caption().GetVisible());
}

// Only 1 on file marks the photo taken; any other value leaves it in place.
TEST_F(CollectTest, OnlyAOneOnFileStartsThePhotoTaken) {
  struct Case {
    std::int32_t stored;
    bool visible;
  };
  for (const Case c : {Case{7, true}, Case{1, false}, Case{0, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.stored);
    // The old harness is destroyed before the next is made, then the documents directory is set
    // again. The file must be written before PlayWith, since the stored value is expected in
    // game->photos once the level plays.
    harness.reset();
    harness = std::make_unique<Harness::GameHarness>();
    OS::Headless::SetDocumentsDirectory(documents.string());
    std::filesystem::create_directories(SaveFolder());
    std::vector<char> bytes(40, 0);
    // Writes the value low byte first from byte 8: 7 becomes 07 00 00 00 and -1 becomes ff ff ff
    // ff. The cast to unsigned makes the shift bring in zeros for negative values.
    for (int b = 0; b < 4; ++b) bytes[8 + b] = static_cast<char>(static_cast<std::uint32_t>(c.stored) >> (8 * b));
    std::ofstream(PhotosFile(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    PlayWith("Level_3");
    ASSERT_EQ(game->photos[2], c.stored);
    EXPECT_EQ(Photo()->GetVisible(), c.visible);
    EXPECT_EQ(Photo()->collected, c.visible ? 0 : 1);
    if (c.visible) continue;
    // Taken before: it runs its caption phase hidden and goes, showing nothing new.
    Steps(300);
    // 180 steps of hold and about 100 of fade fit within the 300.
    EXPECT_EQ(Photo(), nullptr);
    EXPECT_EQ(Caption().GetText(), "\n");
  }
}

TEST_F(CollectTest, PausedThePickupIsTakenAndTheFadeWaits) {
  PlayWith("Level_3");
  game->paused = 1;
  const float y = Photo()->GetPositionY();
  // The collision stage still runs while paused, so the pickup and its record happen at once;
  // opacity, height and captionFrames stand still until the pause ends.
  TouchOnce();
  EXPECT_EQ(Photo()->collected, 1);
  EXPECT_EQ(game->photos[2], 1);
  Steps(5);
  EXPECT_EQ(Photo()->GetOpacity(), 1.0f);
  EXPECT_EQ(Photo()->GetPositionY(), y);
  EXPECT_EQ(Photo()->captionFrames, 0);
  game->paused = 0;
  Steps(1);
  EXPECT_LT(Photo()->GetOpacity(), 1.0f);
  EXPECT_EQ(Photo()->captionFrames, 1);
}

// Down by 6 a fiftieth at a time, turning within 0.5 units of either end.
TEST_F(CollectTest, ThePhotoBobsSixUnitsDownAndBack) {
  PlayWith("Level_3");
  float low = PhotoY;
  float high = PhotoY;
  bool rose = false;
  for (int step = 0; step < 600; ++step) {
    const float before = Photo()->GetPositionY();
    Steps(1);
    low = std::fmin(low, Photo()->GetPositionY());
    high = std::fmax(high, Photo()->GetPositionY());
    rose = rose || Photo()->GetPositionY() > before;
  }
  // The low bound alone would also pass for a photo that sinks and stays down, so a step upward is
  // required too. The lowest point must lie between -6.0 and -5.5: the photo turns before it
  // reaches the full 6 units.
  EXPECT_TRUE(rose);
  EXPECT_LT(low, PhotoY - 5.5f);
  EXPECT_GT(low, PhotoY - 6.0f);
  EXPECT_LE(high, PhotoY);
}

}  // namespace
}  // namespace MyGameTest
