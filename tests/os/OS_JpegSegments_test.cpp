/*
 * Checks the verdict OS::CheckJpegSegments gives on JPEG files held in memory, sound ones and ones
 * broken in a single way. A Writer puts files together segment by segment, the helpers add the
 * parts that cases share, and JpegCheck passes the finished bytes to the check. One test compares
 * a table of files with their exact verdicts; the other cuts sound files at every length from two
 * bytes up and accepts only the two verdicts for missing data.
 */
#include "OS_JpegSegments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OS_Image.h"
#include "TestImages.h"
#include "TestJpegs.h"

namespace {

using OS::JpegVerdict;
using TestJpegs::Writer;

// For the empty case the size is 0 and data() may be null, so the size has to be enough to decide.
JpegVerdict JpegCheck(const TestJpegs::Bytes& file) { return OS::CheckJpegSegments(file.data(), file.size()); }

const TestJpegs::Picture JpegPicture = TestJpegs::Steps();

// The parts every case's file shares: the start, a quantisation table and a
// frame header.
Writer JpegHeadOf(std::uint8_t frame) {
  Writer file;
  file.Quantisation(0).Frame(frame, JpegPicture);
  return file;
}

// Each entry is a component, its DC table and its AC table; {1, 0, 1} further down is component 1
// with AC table 1.
const std::vector<Writer::ScanComponent> AllOnTables0 = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};

// Takes the writer by value, so the scan and end marker go on a copy and the caller's writer stays
// as it was. Coefficients 0 to 63 in one scan are what a baseline frame requires.
TestJpegs::Bytes BaselineScan(Writer file, const std::vector<Writer::ScanComponent>& components = AllOnTables0) {
  return file.Scan(components, 0, 63, 0, TestJpegs::BaselineData(JpegPicture)).End();
}

TestJpegs::Bytes CutTo(TestJpegs::Bytes file, std::size_t size) {
  file.resize(size);
  return file;
}

TEST(CheckJpegSegments, FollowsTheDecodersWalkThroughEachKindOfFile) {
  const TestJpegs::Bytes baseline = TestJpegs::SoundBaseline();
  // The encoder's file holds a stuffed data byte; the generated ones
  // restart markers, fill bytes, application and comment segments.
  struct Case {
    const char* what;
    TestJpegs::Bytes file;
    JpegVerdict verdict;
  };
  // AC table 0 is defined and the DC scan is sound, so the AC scan added in the case table, which
  // names AC table 1, is the sole fault.
  Writer progressiveAcTable1 = JpegHeadOf(TestJpegs::ProgressiveFrame);
  progressiveAcTable1.DcTable(0).AcTable(0);
  progressiveAcTable1.Scan(AllOnTables0, 0, 0, 0, TestJpegs::ProgressiveDcData(JpegPicture));
  // The reverse gap: an AC table exists, but the first DC scan needs DC table 0.
  Writer progressiveNoDcTable = JpegHeadOf(TestJpegs::ProgressiveFrame);
  progressiveNoDcTable.AcTable(0).Scan(AllOnTables0, 0, 0, 0, TestJpegs::ProgressiveDcData(JpegPicture));
  // The third component's table is named by the frame, never scanned and
  // never defined: a progressive image dequantises it at the end.
  Writer progressiveNoQuantisation;
  progressiveNoQuantisation.Quantisation(0).Frame(TestJpegs::ProgressiveFrame, JpegPicture, {0, 0, 1}).DcTable(0);
  progressiveNoQuantisation.Scan({{0, 0, 0}, {1, 0, 0}}, 0, 0, 0, TestJpegs::ProgressiveDcData(JpegPicture));
  // The segment claims 100 bytes more than the three it holds, far beyond the end marker that
  // follows.
  Writer appPastTheEnd;
  appPastTheEnd.Segment(TestJpegs::App0, {1, 2, 3}, 100);
  Writer huffmanPastTheEnd = JpegHeadOf(TestJpegs::BaselineFrame);
  // Just one byte is claimed too many, so the case takes Data() and not End(): an end marker
  // behind the segment would supply that byte.
  huffmanPastTheEnd.Segment(TestJpegs::HuffmanTables, {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1);
  // Both Huffman tables are defined, which leaves component 5 in the scan as the only thing wrong.
  Writer unknownComponent = JpegHeadOf(TestJpegs::BaselineFrame);
  unknownComponent.DcTable(0).AcTable(0);
  const Case cases[] = {
      {"an encoder's baseline file", TestImages::Jpeg(), JpegVerdict::Sound},
      {"a baseline file", baseline, JpegVerdict::Sound},
      {"a progressive file", TestJpegs::SoundProgressive(), JpegVerdict::Sound},
      {"bytes after the end marker",
       [&] {
         // The tail holds a start-of-scan marker and a lone 0xFF. A walk that went on past the end
         // marker would take them for a cut scan and refuse the file.
         TestJpegs::Bytes file = baseline;
         file.insert(file.end(), {0x12, 0xFF, 0xDA, 0xFF});
         return file;
       }(),
       JpegVerdict::Sound},
      {"a frame without scans", TestImages::JpegHead(8, 8), JpegVerdict::Sound},
      {"a PNG file", OS::EncodePng(OS::Bitmap{1, 1, {1, 2, 3, 4}}), JpegVerdict::NotJpeg},
      {"nothing", {}, JpegVerdict::NotJpeg},
      {"fill bytes alone", {0xFF, 0xFF}, JpegVerdict::NotJpeg},
      {"a scan naming an AC table never defined", TestJpegs::UndefinedHuffmanTable(),
       JpegVerdict::UndefinedHuffmanTable},
      {"a scan naming a DC table never defined",
       BaselineScan(JpegHeadOf(TestJpegs::BaselineFrame).AcTable(0).AcTable(1).DcTable(1)),
       JpegVerdict::UndefinedHuffmanTable},
      {"a table defined only after the scan that uses it",
       [] {
         // By the end of the file both tables exist, so the fault shows only if tables are checked
         // when the scan is reached, not after the whole walk.
         Writer file = JpegHeadOf(TestJpegs::BaselineFrame);
         file.DcTable(0).Scan(AllOnTables0, 0, 63, 0, TestJpegs::BaselineData(JpegPicture)).AcTable(0);
         return file.End();
       }(),
       JpegVerdict::UndefinedHuffmanTable},
      {"a progressive AC scan naming an AC table never defined",
       progressiveAcTable1.Scan({{1, 0, 1}}, 1, 63, 0, TestJpegs::ProgressiveAcData(JpegPicture)).End(),
       JpegVerdict::UndefinedHuffmanTable},
      {"a progressive first DC scan without its DC table", progressiveNoDcTable.End(),
       JpegVerdict::UndefinedHuffmanTable},
      {"a component's quantisation table never defined",
       [] {
         Writer file;
         // Components 1 and 2 name quantisation table 1 while only table 0 is defined. Unlike the
         // progressive case above, every component is scanned here.
         file.Quantisation(0).Frame(TestJpegs::BaselineFrame, JpegPicture, {0, 1, 1}).DcTable(0).AcTable(0);
         return BaselineScan(file);
       }(),
       JpegVerdict::UndefinedQuantisationTable},
      {"a progressive component dequantised with a table never defined", progressiveNoQuantisation.End(),
       JpegVerdict::UndefinedQuantisationTable},
      {"a Huffman table of 272 codes",
       [] {
         Writer file = JpegHeadOf(TestJpegs::BaselineFrame);
         // 16 code lengths with 17 codes each make 272, more than the 256 a table may hold. All
         // 272 symbols are supplied, so the segment is not short and the count alone is at fault.
         std::array<std::uint8_t, 16> counts;
         counts.fill(17);
         return file.Huffman(0, 0, counts, TestJpegs::Bytes(272, 1)).End();
       }(),
       JpegVerdict::OversizedHuffmanTable},
      {"a Huffman table running past its segment",
       [] {
         Writer file = JpegHeadOf(TestJpegs::BaselineFrame);
         // A table needs its class byte and 16 counts, but the segment ends after 4 counts. The DC
         // table behind it keeps the bytes within the file, hence Malformed and not
         // SegmentOverrunsFile.
         return file.Segment(TestJpegs::HuffmanTables, {0x00, 0, 0, 0, 12}).DcTable(0).End();
       }(),
       JpegVerdict::Malformed},
      {"an application segment running past the file's end", appPastTheEnd.End(), JpegVerdict::SegmentOverrunsFile},
      {"a Huffman segment running past the file's end", huffmanPastTheEnd.Data(), JpegVerdict::SegmentOverrunsFile},
      {"a file cut inside its scan", CutTo(baseline, baseline.size() - 4), JpegVerdict::EndsBeforeEndOfImage},
      {"a scan naming a component the frame lacks", BaselineScan(unknownComponent, {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}),
       JpegVerdict::Malformed},
      {"a second frame", BaselineScan(JpegHeadOf(TestJpegs::BaselineFrame).Frame(TestJpegs::BaselineFrame, JpegPicture)),
       JpegVerdict::Malformed},
  };
  for (const Case& c : cases) EXPECT_EQ(JpegCheck(c.file), c.verdict) << c.what;
}

// However a sound file is cut short, the walk refuses it: the decoder would
// read past the end, or define tables from what lies beyond a segment.
TEST(CheckJpegSegments, EveryFileCutShortIsRefused) {
  for (const TestJpegs::Bytes& whole :
       {TestJpegs::SoundBaseline(), TestJpegs::SoundProgressive(), TestImages::Jpeg()}) {
    // Without this a file refused for some other reason would make the cuts below prove nothing.
    ASSERT_EQ(JpegCheck(whole), JpegVerdict::Sound);
    // Starts at 2 to keep the whole start marker, since less would not be recognised as a JPEG.
    // The last size is one byte short, which splits the end marker.
    for (std::size_t size = 2; size < whole.size(); ++size) {
      const JpegVerdict verdict = JpegCheck(CutTo(whole, size));
      // Which of the two it is depends on where the cut falls, so both are accepted, but NotJpeg
      // or Malformed would fail.
      EXPECT_TRUE(verdict == JpegVerdict::SegmentOverrunsFile || verdict == JpegVerdict::EndsBeforeEndOfImage)
          << size << " of " << whole.size() << " bytes: " << static_cast<int>(verdict);
    }
  }
}

}  // namespace
