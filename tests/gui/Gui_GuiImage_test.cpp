/*
 * Checks how a GuiImage turns one skin, a PNG plus a slice file of records, into nine textured
 * pieces. Tests write small skin files to a temporary folder, build an image from their common
 * path, change it through setters and call Draw with a clip rectangle. Draw refills the nine
 * contexts only if the image or the clip has changed, then queues the visible ones through the
 * current Graphics object. Further tests cover damaged slice files, cloning and the saved byte
 * layout.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "ByteImage.h"
#include "Core_File.h"
#include "GuiTestSupport.h"
#include "Gui_GuiImage.h"
#include "OS_Image.h"
#include "ReportCapture.h"

namespace {

using GUI::GuiImage;
using GUI::NRectangle;
using GUI::SliceRecord;

// Inner edges are measured from the piece's own left and bottom, not as border widths. The right
// border is therefore width minus innerRight and the top one height minus innerTop: the standard
// skin's record 1, 20 x 20 with edges 2, 17, 5, 16, has borders 2, 3, 5 and 4.
SliceRecord Record(float x, float y, float w, float h, float l, float r, float b, float t) {
  SliceRecord record;
  record.x = x;
  record.y = y;
  record.width = w;
  record.height = h;
  record.innerLeft = l;
  record.innerRight = r;
  record.innerBottom = b;
  record.innerTop = t;
  return record;
}

// Skin file pairs written for one test into a folder of their own: a 64 x 32
// texture and whatever slice file bytes the test names.
class GuiImageTest : public GuiDrawingTest {
 protected:
  void SetUp() override {
    GuiDrawingTest::SetUp();
    folder = std::filesystem::temp_directory_path() /
             ("zept_guiimage_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code doesn't throw, so a file that can't be removed won't end the
    // teardown before the base class has had its turn.
    std::filesystem::remove_all(folder, ignored);
    GuiDrawingTest::TearDown();
  }

  // Writes "<name>.png" (64 x 32) and "<name>.gui" holding `bytes`; answers the common path.
  Core::String WriteSkin(const std::string& name, const std::vector<std::uint8_t>& bytes, bool withGui = true) {
    const std::string base = (folder / name).string();
    OS::Bitmap image;
    image.width = 64;
    image.height = 32;
    image.pixels.assign(64 * 32 * 4, 255);
    // EXPECT rather than ASSERT, because GoogleTest's fatal checks return without a value and
    // can't be used in a function that returns one. That is why the file pointer is tested again
    // below before use.
    EXPECT_TRUE(OS::WritePng(base + ".png", image));
    if (withGui) {
      std::FILE* file = std::fopen((base + ".gui").c_str(), "wb");
      EXPECT_NE(file, nullptr);
      if (file) {
        // An empty vector still leaves a file of zero bytes, which is a different case from no
        // file at all. data() may be null then, so the write is skipped.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
      }
    }
    return Core::String(base);
  }
  Core::String WriteSkin(const std::string& name, const std::vector<SliceRecord>& records) {
    Core::MemoryFile file;
    GUI::WriteSliceFile(file, records);
    return WriteSkin(name, file.GetBuffer().bytes);
  }
  // The test's standard skin: record 0 is 32 x 32 at (32, 0) with inner edges
  // 8, 24, 8, 24 (borders of 8); record 1 has borders 2, 3, 4, 5.
  Core::String StandardSkin() {
    return WriteSkin("standard", {Record(32, 0, 32, 32, 8, 24, 8, 24), Record(0, 0, 20, 20, 2, 17, 5, 16)});
  }

  std::filesystem::path folder;
  const NRectangle screen{0, 0, 800, 600};
};

void ExpectSlice(const GUI::TRectangle& s, float left, float bottom, float width, float height, float u0, float u1,
                 float v0, float v1) {
  EXPECT_EQ(s.left, left);
  EXPECT_EQ(s.bottom, bottom);
  EXPECT_EQ(s.width, width);
  EXPECT_EQ(s.height, height);
  EXPECT_EQ(s.GetTexCoord(0), Math::Point2D(u0, v0));
  EXPECT_EQ(s.GetTexCoord(1), Math::Point2D(u1, v0));
  EXPECT_EQ(s.GetTexCoord(2), Math::Point2D(u1, v1));
  EXPECT_EQ(s.GetTexCoord(3), Math::Point2D(u0, v1));
}

TEST_F(GuiImageTest, NineSlicesKeepTheCornersAndStretchTheRest) {
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(StandardSkin(), Math::Point2D(64, 64)));
  image->SetPosition(Math::Point2D(100, 50));
  EXPECT_EQ(image->GetRecords().size(), 2u);
  EXPECT_EQ(image->GetLeftBorder(), 8.0f);
  EXPECT_EQ(image->GetRightBorder(), 8.0f);
  // u = 32/64 + a/64 over a 64-wide texture, v = b/32.
  struct Case {
    GuiImage::Slice slice;
    float left, bottom, width, height, u0, u1, v0, v1;
  };
  // With borders of 8 the middle is 64 - 8 - 8 = 48, so columns start at 100, 108 and 100 + 64 - 8
  // = 156, and rows at 50, 58 and 106. The u edges are 32/64, 40/64, 56/64 and 1. The cases must
  // stay in slice order, since the loop after the draw matches case k with context k.
  const Case cases[] = {
      {GuiImage::TopLeft, 100, 106, 8, 8, 0.5f, 0.625f, 0.75f, 1},
      {GuiImage::TopMiddle, 108, 106, 48, 8, 0.625f, 0.875f, 0.75f, 1},
      {GuiImage::TopRight, 156, 106, 8, 8, 0.875f, 1, 0.75f, 1},
      {GuiImage::MiddleLeft, 100, 58, 8, 48, 0.5f, 0.625f, 0.25f, 0.75f},
      {GuiImage::Centre, 108, 58, 48, 48, 0.625f, 0.875f, 0.25f, 0.75f},
      {GuiImage::MiddleRight, 156, 58, 8, 48, 0.875f, 1, 0.25f, 0.75f},
      {GuiImage::BottomLeft, 100, 50, 8, 8, 0.5f, 0.625f, 0, 0.25f},
      {GuiImage::BottomMiddle, 108, 50, 48, 8, 0.625f, 0.875f, 0, 0.25f},
      {GuiImage::BottomRight, 156, 50, 8, 8, 0.875f, 1, 0, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slice);
    ExpectSlice(image->GetSlice(c.slice), c.left, c.bottom, c.width, c.height, c.u0, c.u1, c.v0, c.v1);
  }

  image->Draw(screen);
  ASSERT_EQ(Queued().size(), 9u);
  for (int k = 0; k < GuiImage::SliceCount; ++k) {
    EXPECT_EQ(Queued()[static_cast<std::size_t>(k)].Get(), image->GetContext(k).Get()) << "slice order";
    const auto& context = *image->GetContext(k);
    EXPECT_EQ(context.corners[0].x, cases[k].left);
    EXPECT_EQ(context.corners[2].y, cases[k].bottom + cases[k].height);
    EXPECT_EQ(context.texture.Get(), image->GetTexture().Get());
    EXPECT_EQ(context.effect.Get(), graphics->GetFirstImageEffect().Get());
  }
}

TEST_F(GuiImageTest, BordersWiderThanTheImageLeaveTheMiddleColumnEmpty) {
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(StandardSkin(), Math::Point2D(10, 64)));
  image->SetPosition(Math::Point2D(100, 0));
  // The borders need 8 + 8 = 16 but the image is 10 wide, so the middle width of -6 is held at 0.
  // The three middle pieces are then too narrow to show, leaving six of nine in the queue, and the
  // outer columns overlap from 102 to 108.
  EXPECT_EQ(image->GetSlice(GuiImage::Centre).width, 0.0f);
  EXPECT_EQ(image->GetSlice(GuiImage::TopLeft).width, 8.0f);
  EXPECT_EQ(image->GetSlice(GuiImage::TopRight).left, 102.0f) << "the right column starts at px + W - R";
  image->Draw(screen);
  EXPECT_EQ(Queued().size(), 6u);

  // A border larger than the image is clamped to the image.
  image->SetWidth(5);
  EXPECT_EQ(image->GetSlice(GuiImage::TopLeft).width, 5.0f);
  EXPECT_EQ(image->GetSlice(GuiImage::TopRight).width, 5.0f);
}

TEST_F(GuiImageTest, ContextsAreRefilledOnlyWhenSomethingChanged) {
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(StandardSkin(), Math::Point2D(64, 64)));
  image->Draw(screen);
  // Mark every context so that a refill shows.
  const auto mark = [&] {
    // A refill copies the image's own depth into the context, so any value other than -1
    // afterwards gives it away. NaN works too, as it compares unequal to -1.
    for (int k = 0; k < GuiImage::SliceCount; ++k) image->GetContext(k)->depth = -1;
  };
  const auto refilled = [&] {
    int count = 0;
    for (int k = 0; k < GuiImage::SliceCount; ++k) count += image->GetContext(k)->depth != -1.0f;
    return count;
  };
  struct Step {
    const char* name;
    void (*change)(GuiImage&);
    NRectangle clip;
    int refilled;
  };
  // The steps run on one image and build on each other: once the clip has become 400 x 300, later
  // steps keep it, so that their refills come from the setter alone. Record 2 doesn't exist in a
  // skin of two records and is ignored, leaving record 0 chosen.
  const Step steps[] = {
      {"nothing", [](GuiImage&) {}, screen, 0},
      {"same position", [](GuiImage& i) { i.SetPosition(Math::Point2D(0, 0)); }, screen, 0},
      {"same width", [](GuiImage& i) { i.SetWidth(64); }, screen, 0},
      {"same record", [](GuiImage& i) { i.SetSliceRecord(0); }, screen, 0},
      {"record out of range", [](GuiImage& i) { i.SetSliceRecord(2); }, screen, 0},
      {"same colour", [](GuiImage& i) { i.SetColor(Math::Color(1, 1, 1, 1)); }, screen, 0},
      {"visibility", [](GuiImage& i) { i.SetVisible(true); }, screen, 0},
      {"another clip", [](GuiImage&) {}, NRectangle(0, 0, 400, 300), 9},
      {"opacity", [](GuiImage& i) { i.SetOpacity(0.5f); }, NRectangle(0, 0, 400, 300), 9},
      {"depth", [](GuiImage& i) { i.SetDepth(4); }, NRectangle(0, 0, 400, 300), 9},
      {"NaN depth", [](GuiImage& i) { i.SetDepth(std::numeric_limits<float>::quiet_NaN()); },
       NRectangle(0, 0, 400, 300), 9},
      {"record", [](GuiImage& i) { i.SetSliceRecord(1); }, NRectangle(0, 0, 400, 300), 9},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    mark();
    step.change(*image);
    image->Draw(step.clip);
    EXPECT_EQ(refilled(), step.refilled);
    queue->ClearScreenObjects();
  }
  EXPECT_EQ(image->GetSliceRecord(), 1);
  EXPECT_EQ(image->GetLeftBorder(), 2.0f);
  EXPECT_EQ(image->GetRightBorder(), 3.0f);
  EXPECT_EQ(image->GetBottomBorder(), 5.0f);
  EXPECT_EQ(image->GetTopBorder(), 4.0f);
}

TEST_F(GuiImageTest, AHiddenImageDefersItsChangesToTheNextVisibleDraw) {
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(StandardSkin(), Math::Point2D(64, 64)));
  image->Draw(screen);
  queue->ClearScreenObjects();
  image->SetVisible(false);
  image->SetOpacity(0.25f);
  // A hidden image neither queues nor refills, and stays dirty. If this call cleared the mark, the
  // opacity of 0.25 would not reach the contexts once the image is shown again.
  image->Draw(NRectangle(0, 0, 10, 10));
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(image->IsDirty());
  image->SetVisible(true);
  image->Draw(screen);
  EXPECT_EQ(Queued().size(), 9u);
  EXPECT_EQ(image->GetContext(0)->color.a, 0.25f);
}

// Each file that is not a whole slice file is named once, with why.
TEST_F(GuiImageTest, SliceFilesWithoutUsableRecordsDrawNothing) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool withGui;
    std::size_t records;
    const char* reason;  // none for a whole file
  };
  Testing::ByteImage cut;
  cut.bytes.reserve(64);
  cut.I32(3).F32s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});  // one record and a fifth of another
  // The reason depends on the count: 2 with nothing behind it is cut short, while -5 and
  // 0x7FFFFFFF are refused as no slice file. A count of 0 is whole and gives no report, only an
  // image without records.
  const Case cases[] = {
      {"missing", {}, false, 0, "missing"},
      {"empty file", {}, true, 0, "empty"},
      {"count cut short", {3, 0}, true, 0, "cut short"},
      {"count 0", Testing::ByteImage().I32(0).bytes, true, 0, nullptr},
      {"negative count", Testing::ByteImage().I32(-5).bytes, true, 0, "not a slice file"},
      {"huge count, no records", Testing::ByteImage().I32(0x7FFFFFFF).bytes, true, 0, "not a slice file"},
      {"records cut short", Testing::ByteImage().I32(2).bytes, true, 0, "cut short"},
  };
  ReportCapture reports;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Core::String skin = WriteSkin(c.name, c.bytes, c.withGui);
    const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(skin, Math::Point2D(64, 64)));
    // A second image of the same skin must not report again, so one message is expected for the
    // two of them.
    const Core::SmartPtr<GuiImage> again(ENGINE_NEW GuiImage(skin, Math::Point2D(64, 64)));
    const std::vector<std::string> expected =
        c.reason ? std::vector<std::string>{"Slice file \"" + skin.ToStdString() + ".gui\": " + c.reason}
                 : std::vector<std::string>{};
    EXPECT_EQ(reports.Take(), expected);
    EXPECT_EQ(image->GetRecords().size(), c.records);
    image->SetSliceRecord(0);
    EXPECT_EQ(image->GetSliceRecord(), 0);
    EXPECT_EQ(image->GetLeftBorder(), 0.0f);
    image->Draw(screen);
    EXPECT_TRUE(Queued().empty());
  }

  // A count beyond the file keeps the records that start inside it; the cut
  // one keeps its missing values 0.
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(WriteSkin("cut", cut.bytes), Math::Point2D(64, 64)));
  EXPECT_EQ(reports.Take().size(), 1u);
  ASSERT_EQ(image->GetRecords().size(), 2u);
  EXPECT_EQ(image->GetRecords()[1].x, 9.0f);
  EXPECT_EQ(image->GetRecords()[1].y, 10.0f);
  EXPECT_EQ(image->GetRecords()[1].width, 0.0f);
  EXPECT_EQ(image->GetRecords()[1].innerTop, 0.0f);
}

// A stream that reports the largest size there is, as one over something
// other than a regular file may: the count still bounds the records, and
// rounding the size up to whole records must not overflow.
TEST(SliceFile, AStreamReportingTheLargestSizeKeepsToItsCount) {
  class EndlessFile : public Core::MemoryFile {
   public:
    using MemoryFile::MemoryFile;
    std::int64_t GetRemaining() override { return std::numeric_limits<std::int64_t>::max(); }
  };
  // Sixteen floats make exactly two records of eight, so the second runs from 9 to 16. With this
  // stream the count of 2 is the only bound that helps, as the reported size would allow far more.
  const std::vector<std::uint8_t> bytes =
      Testing::ByteImage().I32(2).F32s({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}).bytes;
  EndlessFile file(bytes.data(), static_cast<int>(bytes.size()));
  const std::vector<SliceRecord> records = GUI::ReadSliceFile(file);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].x, 9.0f);
  EXPECT_EQ(records[1].innerTop, 16.0f);
}

TEST_F(GuiImageTest, CloneWithSkinKeepsTheLooksButNotThePosition) {
  const Core::String standard = StandardSkin();
  // A skin with one record has no record 1, so the clone falls back to record 0; with the standard
  // skin it keeps 1.
  const Core::String single = WriteSkin("single", {Record(0, 0, 16, 16, 4, 12, 4, 12)});
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(standard, Math::Point2D(64, 64)));
  image->SetPosition(Math::Point2D(30, 40));
  image->SetWidth(70);
  image->SetHeight(20);
  image->SetColor(Math::Color(1, 0, 0, 1));
  image->SetOpacity(0.5f);
  image->SetDepth(3);
  image->SetVisible(false);
  image->SetSliceRecord(1);
  struct Case {
    Core::String skin;
    std::int32_t record;
  };
  for (const Case& c : {Case{standard, 1}, Case{single, 0}}) {
    const Core::SmartPtr<GuiImage> clone = image->CloneWithSkin(c.skin);
    EXPECT_EQ(clone->GetName(), c.skin);
    EXPECT_EQ(clone->GetSliceRecord(), c.record);
    EXPECT_EQ(clone->GetWidth(), 70.0f);
    EXPECT_EQ(clone->GetHeight(), 20.0f);
    EXPECT_EQ(clone->GetColor(), Math::Color(1, 0, 0, 1));
    EXPECT_EQ(clone->GetOpacity(), 0.5f);
    EXPECT_EQ(clone->GetDepth(), 3.0f);
    EXPECT_FALSE(clone->GetVisible());
    EXPECT_EQ(clone->GetPosition(), Math::Point2D(0, 0));
    EXPECT_TRUE(clone->IsDirty());
  }
}

TEST_F(GuiImageTest, RecordsMatchTheirByteImageAndRoundTripByteForByte) {
  const Core::String name = StandardSkin();
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(name, Math::Point2D(64, 64)));
  image->SetPosition(Math::Point2D(100, 50));
  image->SetColor(Math::Color(0.5f, 0.25f, 1, 1));
  // Drawing first gives the image a last clip rectangle to save; it forms the closing four floats
  // of the expected tail.
  image->Draw(NRectangle(1, 2, 700, 500));
  Core::MemoryFile file;
  image->Save(file);
  const std::vector<std::uint8_t>& bytes = file.GetBuffer().bytes;
  // Each record takes 8 * 4 = 32 bytes. The tail checked below is 24 + 1 + 40 + 8 + 64 + 16 = 153
  // bytes; the nine pieces lie between the name and that tail, and the round trip further down
  // covers them.
  ASSERT_EQ(bytes.size(), 525u + name.size() + 32u * 2u);

  // The fields around the slices, by offset.
  Testing::ByteImage head;
  head << name.ToStdString();
  EXPECT_TRUE(std::equal(head.bytes.begin(), head.bytes.end(), bytes.begin()));
  Testing::ByteImage tail;
  tail.bytes.reserve(256);
  tail.F32s({8, 8, 8, 8, 64, 32}).U8(1).F32s({0.5f, 0.25f, 1, 1, 1, 64, 64, 0, 100, 50}).I32(0).I32(2);
  tail.F32s({32, 0, 32, 32, 8, 24, 8, 24, 0, 0, 20, 20, 2, 17, 5, 16}).F32s({1, 2, 700, 500});
  EXPECT_TRUE(std::equal(tail.bytes.begin(), tail.bytes.end(), bytes.end() - static_cast<long>(tail.bytes.size())));

  Core::MemoryFile stream;
  stream.WriteObject(image.Get());
  Core::MemoryFile in(stream.GetBuffer().GetData(), stream.GetBuffer().GetSize());
  Core::SmartPtr<GuiImage> loaded;
  Core::ReadSmartPtr(in, loaded);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(in.HasFailed());
  // The contexts aren't restored from the stream, so a loaded image has to be dirty. That makes
  // the last draw fill them even though its clip equals the saved one.
  EXPECT_TRUE(loaded->IsDirty());
  EXPECT_EQ(loaded->GetSlice(GuiImage::TopRight).left, 156.0f) << "slices come from the stream";
  Core::MemoryFile again;
  loaded->Save(again);
  EXPECT_EQ(again.GetBuffer().bytes, bytes);
  queue->ClearScreenObjects();
  loaded->Draw(NRectangle(1, 2, 700, 500));
  EXPECT_EQ(Queued().size(), 9u);
}

TEST_F(GuiImageTest, ARecordCountBeyondTheBytesLeftFailsTheStream) {
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(StandardSkin(), Math::Point2D(64, 64)));
  Core::MemoryFile file;
  image->Save(file);
  std::vector<std::uint8_t> bytes = file.GetBuffer().bytes;
  // The record count sits before the two records and the last clip.
  const std::size_t countAt = bytes.size() - 16 - 64 - 4;
  const std::uint32_t huge = 1000000;
  // Writes the count low byte first: 1000000 is 0xF4240, so the bytes are 40, 42, 0F and 00 in
  // hex. That many records need 32000000 bytes where 80 are left, so Load has to fail the stream
  // rather than believe the count.
  for (std::size_t k = 0; k < 4; ++k) bytes.at(countAt + k) = static_cast<std::uint8_t>(huge >> (8 * k));
  Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
  const Core::SmartPtr<GuiImage> loaded(ENGINE_NEW GuiImage());
  loaded->Load(in);
  EXPECT_TRUE(in.HasFailed());
  EXPECT_LE(loaded->GetRecords().size(), 2u);
}

TEST_F(GuiImageTest, TheRegistryMakesAnEmptyImageThatDrawsNothing) {
  const Core::SmartPtr<Core::Object> made(Core::CreateObjectByName("GUI::GuiImage"));
  auto* image = dynamic_cast<GuiImage*>(made.Get());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->GetName().empty());
  EXPECT_TRUE(image->GetRecords().empty());
  // Set visible explicitly so that the empty queue comes from having no records, not from being
  // hidden.
  image->SetVisible(true);
  image->Draw(screen);
  EXPECT_TRUE(Queued().empty());
}

}  // namespace

namespace {

TEST_F(GuiImageTest, WithoutADrawingObjectTheImageWaitsAndDrawsLater) {
  const Core::SmartPtr<GuiImage> image(ENGINE_NEW GuiImage(StandardSkin(), Math::Point2D(64, 64)));
  // Draw reaches Graphics through this shared instance. Without one it has to leave the image
  // dirty, or the later draw would take the unfilled contexts for current.
  GUI::Graphics::SetInstance(nullptr);
  image->Draw(screen);
  EXPECT_TRUE(Queued().empty());
  EXPECT_TRUE(image->IsDirty()) << "nothing was refilled";
  GUI::Graphics::SetInstance(graphics.get());
  image->Draw(screen);
  EXPECT_EQ(Queued().size(), 9u);
  EXPECT_FALSE(image->IsDirty());
}

}  // namespace
