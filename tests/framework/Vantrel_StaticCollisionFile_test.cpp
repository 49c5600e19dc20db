/*
 * Checks the reader that turns a text of static collision shapes into line segments and circles in
 * one layer of a collision engine. The text gives a label and count for segments, then their
 * records, then the same for circles; the tests pass it through Read or write it to a temporary
 * file. Results are judged in two places: the returned counts and failure text, and the shapes
 * found in the layer. Shapes are added as they are read, so a failure leaves the earlier ones in
 * place.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Collision_Engine.h"
#include "Collision_Layer.h"
#include "CraftedFiles.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Vantrel_StaticCollisionFile.h"

using namespace Vantrel;
using Collision2D::CollisionEngine;
using Collision2D::CollisionLayer;

namespace {

class StaticCollisionFileTest : public ::testing::Test {
 protected:
  // Every test starts with one empty layer, whose number Read and Layer then use.
  void SetUp() override {
    engine.Clear();
    layerNumber = static_cast<std::uint8_t>(engine.AddLayer());
  }

  // The name passed here only labels failure reports; the malformed cases look for it in quotes.
  StaticCollisionReadResult Read(const std::string& text) {
    return ReadStaticCollisionText(text, "fixture.txt", engine, layerNumber);
  }
  CollisionLayer& Layer() { return *engine.GetLayer(layerNumber); }
  // Slot 0 is never used: the count of shapes is one below the next slot.
  std::int32_t Segments() { return Layer().GetLineSegmentsNumber() - 1; }
  std::int32_t Circles() { return Layer().GetCirclesNumber() - 1; }

  CollisionEngine engine;
  std::uint8_t layerNumber = 0;
};

TEST_F(StaticCollisionFileTest, FloorSegmentWithUserIdAndNoCircle) {
  // A segment record is two points, a depth and a user id. The labels are free words, as other
  // tests write "s" and "c" for them. The first shape lands in slot 1.
  const StaticCollisionReadResult result = Read("walls 1\n-400,-300,400,-300,0,7\ncircles 0\n");
  EXPECT_EQ(result.failure, "");
  ASSERT_EQ(Segments(), 1);
  EXPECT_EQ(Circles(), 0);
  const auto* segment = Layer().GetStaticLineSegment(1);
  EXPECT_EQ(segment->GetUserId(), 7u);
  EXPECT_EQ(segment->GetZCollision(), 0);
  EXPECT_EQ(segment->GetLineSegment()->pointA.x, -400.0f);
  EXPECT_EQ(segment->GetLineSegment()->pointB.x, 400.0f);
  EXPECT_EQ(segment->GetLineSegment()->pointB.y, -300.0f);
}

TEST_F(StaticCollisionFileTest, AddedIdsNameTheSlotsInFileOrder) {
  const Collision2D::CollisionId first =
      AddStaticLineSegment(engine, layerNumber, {-400, -300}, {400, -300}, 0, 7);
  const Collision2D::CollisionId second = AddStaticCircle(engine, layerNumber, {0, 0}, 5, 2, 9);
  EXPECT_EQ(first & 0xFFFFu, 3536u);
  EXPECT_EQ(second & 0xFFFFu, 536u);
  // The third byte of the id matches the depth of 2 given to the circle.
  EXPECT_EQ((second >> 16) & 0xFFu, 2u);
}

TEST_F(StaticCollisionFileTest, CircleRecordsFollowTheSegments) {
  // A circle record is centre, radius, depth and user id. Numbers may be negative or use an
  // exponent: 8e1 is read as 80.
  const StaticCollisionReadResult result = Read("s 0 c 2 10,20,5,1,3 -7.5,8e1,2.5,0,4");
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.circlesAdded, 2);
  ASSERT_EQ(Circles(), 2);
  const auto* second = Layer().GetStaticCircle(2)->GetCircle();
  EXPECT_EQ(second->center.x, -7.5f);
  EXPECT_EQ(second->center.y, 80.0f);
  EXPECT_EQ(second->radius, 2.5f);
  EXPECT_EQ(Layer().GetStaticCircle(2)->GetUserId(), 4u);
}

// The fraction is dropped towards zero first and the low byte kept after that: 257.9 becomes 257
// and then 1, -2.9 becomes -2 and then 254. A float as large as 1e30 is a multiple of 256, so its
// low byte is 0, although the value fits no integer type that a plain cast could use.
TEST_F(StaticCollisionFileTest, DepthIsTruncatedToItsLowEightBits) {
  const struct {
    const char* z;
    std::uint8_t depth;
  } cases[] = {{"2.7", 2}, {"-1", 255}, {"-0.5", 0}, {"256", 0}, {"257.9", 1}, {"1e30", 0}, {"-2.9", 254}};
  for (const auto& c : cases) {
    EXPECT_EQ(StaticCollisionDepth(std::stof(c.z)), c.depth) << c.z;
  }
  Read(std::string("s 1 0,0,1,1,") + "2.7,1 c 1 0,0,1,-1,2");
  EXPECT_EQ(Layer().GetStaticLineSegment(1)->GetZCollision(), 2);
  EXPECT_EQ(Layer().GetStaticCircle(1)->GetZCollision(), 255);
}

TEST_F(StaticCollisionFileTest, LayoutOfWhiteSpaceDoesNotMatter) {
  const char* layouts[] = {
      "s 1 10 ,20 , 30,40,0,5 c 0",
      "s\t1\n10,\n20,30\n,40,0,5\nc\n0\n",
      "s 1\r\n10,20,30,40,0,5\r\nc 0\r\n",
      "s 1 10;20;30;40;0;5 c 0 trailing words are never read",
  };
  for (const char* text : layouts) {
    // Clearing also drops the layer, so a new one is added and its number stored before each
    // layout; otherwise the segments of earlier layouts would be counted as well.
    engine.Clear();
    layerNumber = static_cast<std::uint8_t>(engine.AddLayer());
    const StaticCollisionReadResult result = Read(text);
    EXPECT_EQ(result.failure, "") << text;
    ASSERT_EQ(Segments(), 1) << text;
    const auto* segment = Layer().GetStaticLineSegment(1)->GetLineSegment();
    EXPECT_EQ(segment->pointA.x, 10.0f) << text;
    EXPECT_EQ(segment->pointA.y, 20.0f) << text;
    EXPECT_EQ(segment->pointB.y, 40.0f) << text;
  }
}

// A negative segment count is not a fault: it reads no records, and the reader goes on to the
// circle part.
TEST_F(StaticCollisionFileTest, CountsOfZeroOrLessReadNothing) {
  const StaticCollisionReadResult result = Read("s -3 c 0");
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(Segments(), 0);
  EXPECT_EQ(Circles(), 0);
}

// Each malformed file keeps the shapes read before the fault and names the
// file and the record in its one report line.
TEST_F(StaticCollisionFileTest, MalformedTextStopsAtTheFirstFault) {
  // Builds 3000 valid horizontal segments at different heights. With slot 0 unused the layer takes
  // 2999 of them, so record 3000 is refused and the valid circle after it is not reached.
  std::string many = "s 3000";
  for (int i = 0; i < 3000; ++i) many += " 0," + std::to_string(i) + ",10," + std::to_string(i) + ",0,1";
  many += " c 1 0,0,1,0,1";
  const struct {
    const char* name;
    std::string text;
    std::int32_t segments;
    std::int32_t circles;
    const char* report;
  } cases[] = {
      {"empty", "", 0, 0, "segment label is missing"},
      {"no count", "s", 0, 0, "segment count is missing"},
      {"count not a number", "s x", 0, 0, "segment count is missing or malformed"},
      {"letter in a record", "s 2 0,0,1,1,0,1 0,0,a,1,0,1 c 0", 1, 0, "segment record 2 is missing"},
      {"truncated record", "s 2 0,0,1,1,0,1 0,0,1", 1, 0, "segment record 2 is missing"},
      {"huge count, two records", "s 1000000000 0,0,1,1,0,1 0,0,1,2,0,1 c 0", 2, 0, "segment record 3"},
      {"no circle label", "s 1 0,0,1,1,0,1", 1, 0, "circle label is missing"},
      {"circle count overflow", "s 0 c 99999999999", 0, 0, "circle count is missing or malformed"},
      {"bad circle", "s 0 c 2 1,1,1,0,1 1,1,inf,0,1", 0, 1, "circle record 2 is missing"},
      {"float out of range", "s 1 1e99,0,1,1,0,1 c 0", 0, 0, "segment record 1"},
      {"negative user id out of range", "s 1 0,0,1,1,0,-99999999999 c 0", 0, 0, "segment record 1"},
      {"3,000 segments", many, 2999, 0, "segment record 3000 is refused by the collision layer"},
  };
  // Record numbers in reports start at 1, and the counts show how far reading got. For "huge
  // count, two records" two segments are stored and the third read meets the letter c, so the
  // report names record 3.
  for (const auto& c : cases) {
    engine.Clear();
    layerNumber = static_cast<std::uint8_t>(engine.AddLayer());
    const StaticCollisionReadResult result = Read(c.text);
    EXPECT_EQ(Segments(), c.segments) << c.name;
    EXPECT_EQ(Circles(), c.circles) << c.name;
    EXPECT_EQ(result.segmentsAdded, c.segments) << c.name;
    EXPECT_NE(result.failure.find("\"fixture.txt\""), std::string::npos) << c.name << ": " << result.failure;
    EXPECT_NE(result.failure.find(c.report), std::string::npos) << c.name << ": " << result.failure;
    EXPECT_EQ(result.failure.find('\n'), std::string::npos) << c.name;
  }
}

// SetUp adds a single layer and 7 is not its number. The text itself is valid, so the refusal
// comes from adding the shape, not from parsing.
TEST_F(StaticCollisionFileTest, ALayerThatDoesNotExistRefusesTheFirstShape) {
  const StaticCollisionReadResult result =
      ReadStaticCollisionText("s 1 0,0,1,1,0,1 c 0", "fixture.txt", engine, 7);
  EXPECT_NE(result.failure.find("refused"), std::string::npos);
  EXPECT_EQ(result.segmentsAdded, 0);
}

TEST_F(StaticCollisionFileTest, FilesAreFoundThroughEnginePaths) {
  namespace fs = std::filesystem;
  // The spaces in the folder names are deliberate: engine paths must work with them.
  const fs::path folder = fs::temp_directory_path() / "zept static collision test" / "Layers Collisions";
  fs::create_directories(folder);
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before it is read.
  std::ofstream(folder / "level3_layer1.txt") << "segments 1\r\n-400,-300,400,-300,0,7\r\ncircles 0\r\n";
  // Mixes the system's own separators with backslashes, which the reader must resolve on Linux as
  // well.
  const Core::String path = (folder.parent_path().string() + "\\Layers Collisions\\level3_layer1.txt").c_str();
  const StaticCollisionReadResult read = ReadStaticCollisionFile(path, engine, layerNumber);
  EXPECT_EQ(read.failure, "");
  EXPECT_EQ(Segments(), 1);

  const StaticCollisionReadResult missing =
      ReadStaticCollisionFile((folder.string() + "/level99_layer9.txt").c_str(), engine, layerNumber);
  EXPECT_NE(missing.failure.find("level99_layer9.txt"), std::string::npos);
  EXPECT_NE(missing.failure.find(": missing; nothing added"), std::string::npos);
  // Still the one segment from the first file: a missing file adds nothing and removes nothing.
  EXPECT_EQ(Segments(), 1);
  fs::remove_all(folder.parent_path());
}

TEST_F(StaticCollisionFileTest, OnlyRegularFilesAreRead) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zept static collision crafted";
  const OpenDeadline deadline(60);
  // The layer is not cleared between files, since none of them may add a shape. Only the missing
  // file is reported as missing; the other kinds must be reported as unreadable.
  for (const CraftedFile& file : CraftNonRegularFiles(folder, "level3_layer1.txt")) {
    const StaticCollisionReadResult read = ReadStaticCollisionFile(file.enginePath.c_str(), engine, layerNumber);
    const char* reason = file.what == "missing file" ? ": missing; nothing added" : ": unreadable; nothing added";
    EXPECT_NE(read.failure.find(reason), std::string::npos) << file.what << ": " << read.failure;
    EXPECT_EQ(Segments(), 0) << file.what;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
