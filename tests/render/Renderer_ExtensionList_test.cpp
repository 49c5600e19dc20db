/*
 * Checks how a space-separated extension string is cut into names and how a name is looked up in
 * the resulting list. The splitting tests share a helper that fills a fresh list, while the append
 * test starts from a list that already has an entry.
 */
#include "Renderer_ExtensionList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Renderer::ExtensionList;

std::vector<std::string> Split(const char* text) {
  ExtensionList list;
  Renderer::FillExtensionList(text, list);
  return std::vector<std::string>(list.begin(), list.end());
}

TEST(ExtensionList, SplitsAtSingleSpaces) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  };
  // A space closes an entry even when nothing precedes it, hence the empty names. The text's end
  // adds one only if characters follow the last space.
  const Case cases[] = {
      {"GL_A GL_B", {"GL_A", "GL_B"}},
      {"GL_A GL_B ", {"GL_A", "GL_B"}},
      {"GL_A  GL_B", {"GL_A", "", "GL_B"}},
      {" GL_A", {"", "GL_A"}},
      {"", {}},
      {nullptr, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text ? test.text : "(null)");
    EXPECT_EQ(Split(test.text), test.entries);
  }
}

TEST(ExtensionList, CutsLongNamesAt255Characters) {
  // The 45 characters past the limit are dropped, not carried into another entry.
  const std::string longName(300, 'x');
  const std::vector<std::string> entries = Split((longName + " GL_B").c_str());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], std::string(255, 'x'));
  EXPECT_EQ(entries[1], "GL_B");
}

TEST(ExtensionList, AppendsToWhatIsThere) {
  ExtensionList list{"GL_OLD"};
  Renderer::FillExtensionList("GL_NEW", list);
  EXPECT_EQ(list, (ExtensionList{"GL_OLD", "GL_NEW"}));
}

TEST(ExtensionList, MatchesWholeNamesOnly) {
  const ExtensionList list{"GL_ARB_multitexture", "GL_EXT_abgr"};
  EXPECT_TRUE(Renderer::ContainsExtension(list, "GL_ARB_multitexture"));
  EXPECT_FALSE(Renderer::ContainsExtension(list, "GL_ARB_multi"));
  EXPECT_FALSE(Renderer::ContainsExtension(list, "gl_ext_abgr"));
}

}  // namespace
