/*
 * Pins what Core::String does at the edges of its text when it matches a suffix, erases or takes a
 * substring, and what the free helpers for file names and numbers return.
 */
#include <gtest/gtest.h>

#include "Core_String.h"

using Core::String;

TEST(String, EndsWith) {
  struct Case {
    const char* text;
    const char* suffix;
    bool expected;
  };
  const Case cases[] = {
      {"Level_1_HUD", "_HUD", true}, {"HUD", "_HUD", false}, {"", "", true},
      {"abc", "", true},             {"abc", "ABC", false},  {"abc", "abc", true},
  };
  for (const Case& c : cases) EXPECT_EQ(String(c.text).EndsWith(c.suffix), c.expected) << c.text << " / " << c.suffix;
}

TEST(String, EraseChangesNothingOutOfRange) {
  struct Case {
    int start;
    int count;
    const char* expected;
  };
  // A range that runs past the end is ignored as a whole, not trimmed: 5 + 3 is 8, beyond the 7
  // characters, while 0 + 7 just fits and empties the text.
  const Case cases[] = {
      {2, 3, "abfg"}, {5, 3, "abcdefg"}, {-1, 2, "abcdefg"}, {0, 0, "abcdefg"},
      {0, 7, ""},     {6, 1, "abcdef"},  {7, 1, "abcdefg"},  {3, -2, "abcdefg"},
  };
  for (const Case& c : cases) {
    String text("abcdefg");
    text.Erase(c.start, c.count);
    EXPECT_EQ(text, c.expected) << c.start << "," << c.count;
  }
  String empty;
  empty.Erase(0, 1);
  EXPECT_TRUE(empty.empty());
}

TEST(String, SubstringFrom) {
  EXPECT_EQ(String("abcdef").SubstringFrom(3), "def");
  EXPECT_EQ(String("abcdef").SubstringFrom(5), "f");
  EXPECT_EQ(String("abcdef").SubstringFrom(6), "");
  EXPECT_EQ(String("abcdef").SubstringFrom(-1), "");
  EXPECT_EQ(String("").SubstringFrom(0), "");
}

TEST(String, HelpersForPathsAndNumbers) {
  EXPECT_EQ(Core::GetFileName("Sounds\\a.wav"), "a.wav");
  EXPECT_EQ(Core::GetFileName("a.wav"), "a.wav");
  // Only the backslash parts a folder from a file name here, so a forward slash stays in the
  // result.
  EXPECT_EQ(Core::GetFileName("dir/a.wav"), "dir/a.wav");
  EXPECT_EQ(Core::ToString(-42), "-42");
  EXPECT_EQ(Core::ToString(0), "0");
  EXPECT_EQ(String("ab").ToWideString(), u"ab");
}
