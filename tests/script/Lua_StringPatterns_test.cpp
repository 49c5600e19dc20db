/*
 * Runs small Lua chunks on two states, the engine's script thread and a plain one with the
 * standard string functions, and expects the same line of text from both. The fixture leaves a Lua
 * runner in each state; the runner compiles a chunk, calls it protected and spells out its results
 * or its error, so the C++ side compares only strings. One test feeds a fixed table of chunks,
 * another feeds chunks built from a seeded generator. The nesting test asks the engine alone,
 * because it measures the engine's own bound, Core::MaxPatternDepth.
 */
#include "Lua_StringPatterns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <string>

#include "Core_Bounds.h"
#include "Lua_ScriptEngine.h"

namespace {

// Each chunk's results, or its error, as one line: the types and values of
// what the chunk returned.
constexpr const char* Show = R"lua(
local function show(...)
  local out = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    out[#out + 1] = type(v) .. ':' .. string.format('%q', tostring(v))
  end
  return table.concat(out, ',')
end
local function each(s, p)
  local out = {}
  for a, b in string.gmatch(s, p) do out[#out + 1] = show(a, b) if #out > 50 then break end end
  return table.concat(out, ';')
end
return function(chunk)
  local f, problem = loadstring('return ' .. chunk)
  if not f then return 'compile: ' .. problem end
  setfenv(f, setmetatable({each = each}, {__index = getfenv(1)}))
  return show(pcall(f))
end
)lua";

// A Lua string literal of `text`.
std::string Quote(const std::string& text) {
  // Escapes only the quote and the backslash, so a"b becomes "a\"b". A raw newline would end the
  // Lua literal early, so texts passed here must hold none.
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The engine's matcher beside the string library it stands in for: the same
// chunk run on both must answer the same, error texts included.
class PatternsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Lua::OpenState());
    // A failed ASSERT leaves SetUp at once, so GetThread below is not reached through a null
    // script.
    script = CreateScript();
    ASSERT_NE(script, nullptr);
    library = luaL_newstate();
    // The standard library must be open before Prepare, since the runner calls string.format,
    // table.concat and setmetatable.
    luaL_openlibs(library);
    Prepare(library);
    Prepare(script->GetThread());
  }
  void TearDown() override {
    lua_close(library);
    Lua::CloseState();
  }

  // Leaves the runner on L's stack.
  static void Prepare(lua_State* L) {
    // L's stack must be empty on entry: the runner has to land in slot 1, where Answer looks for
    // it. If loading fails, the top of the stack holds the message printed here.
    ASSERT_EQ(luaL_loadstring(L, Show), 0) << lua_tostring(L, -1);
    // The call consumes the loaded chunk and leaves its one result, the inner function that takes
    // a chunk's text.
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
  }

  static std::string Answer(lua_State* L, const std::string& chunk) {
    // lua_pcall consumes the function it calls, so a copy is pushed and the original stays in slot
    // 1 for the next chunk.
    lua_pushvalue(L, 1);
    lua_pushlstring(L, chunk.data(), chunk.size());
    // An error inside the chunk does not come this way: the runner's own pcall turns it into a
    // line starting boolean:"false". This branch is for an error raised by the runner itself.
    if (lua_pcall(L, 1, 1, 0) != 0) {
      std::string failure = std::string("runner failed: ") + lua_tostring(L, -1);
      lua_pop(L, 1);
      return failure;
    }
    // Copied before the pop, after which Lua may collect the string. Reading it as a C string
    // loses nothing from the results, because %q writes a zero byte as an escape.
    std::string answer = lua_tostring(L, -1);
    lua_pop(L, 1);
    return answer;
  }

  void ExpectSame(const std::string& chunk) {
    // Both states load the same text, so the chunk name that Lua puts before an error message
    // agrees too. EXPECT lets the remaining chunks run after a mismatch, and the chunk is printed
    // to identify it.
    EXPECT_EQ(Answer(script->GetThread(), chunk), Answer(library, chunk)) << chunk;
  }

  LuaScript* script = nullptr;
  // Owned by the fixture: made in SetUp, closed in TearDown.
  lua_State* library = nullptr;
};

TEST_F(PatternsTest, AnswersAsTheStringLibraryDoes) {
  // A chunk must not return a table or a function, whose tostring holds an address that differs
  // between the states; hence gfind is only compared with nil and gmatch is run through each. C++
  // halves the doubled backslashes, so Lua itself reads \0 as a zero byte. As an example,
  // find('hello', 'l', -2) starts at position 4 and gives boolean:"true",number:"4",number:"4".
  const char* const chunks[] = {
      // find: plain text, positions, the plain flag, specials
      "string.find('hello world', 'o w')", "string.find('hello', 'l')", "string.find('hello', 'xyz')",
      "string.find('hello', '')", "string.find('', '')", "string.find('hello', '', 10)",
      "string.find('hello', 'l', -2)", "string.find('hello', 'l', -100)", "string.find('hello', 'h', 0)",
      "string.find('a.b', '.', 1, true)", "string.find('a+b', '+', 1, true)", "string.find('a.b', '%.')",
      "string.find('aaab', 'aab', 1, true)", "string.find('abc', 'abcd', 1, true)",
      "string.find('x\\0y', '\\0', 1, true)", "string.find('x\\0y', 'y', 2)",
      // classes and sets
      "string.find('  abc123', '%a+')", "string.find('abc123', '%d+')", "string.find('a,b;c', '%p')",
      "string.find('AbC', '%l')", "string.find('AbC', '%u%l%u')", "string.find('ab \\t', '%s+')",
      "string.find('deadBEEF!', '%x+')", "string.find('a_b', '%w+')", "string.find('a\\1b', '%c')",
      "string.find('a\\0b', '%z')", "string.find('a\\0b', '%Z+')", "string.find('abc', '%A')",
      "string.find('12ab', '%D+')", "string.find('hello', '[aeiou]')", "string.find('hello', '[^hel]')",
      "string.find('a]b', '[]]')", "string.find('a-b', '[a-]')", "string.find('a-b', '[-b]+')",
      "string.find('x5y', '[0-9]')", "string.find('x5y', '[%d]')", "string.find('x%y', '[%%]')",
      "string.find('a^b', '[b^]')", "string.find('ab', '[^]')", "string.find('xyz', '[x-z]+')",
      "string.find('abc', '.')", "string.find('abc', '%.')",
      // anchors and quantifiers
      "string.find('hello', '^h')", "string.find('hello', '^e')", "string.find('hello', 'o$')",
      "string.find('hello', 'l$')", "string.find('a$b', '$b')", "string.find('aaa', 'a*')",
      "string.find('baaa', 'a+')", "string.find('aaa', 'a-')", "string.find('aaab', 'a-b')",
      "string.find('ab', 'a?b')", "string.find('b', 'a?b')", "string.find('<a><b>', '<.->')",
      "string.find('<a><b>', '<.*>')", "string.find('xx', 'x?x?x?')", "string.find('', 'a*')",
      "string.find('', '^$')", "string.find('abc', '^abc$')",
      // captures
      "string.match('key = value', '(%w+)%s*=%s*(%w+)')", "string.match('hello', '()ll()')",
      "string.match('hello', '(h)(e)(l)(l)(o)')", "string.match('hello', '((h)e)')",
      "string.find('hello', '(l)(l)')", "string.match('abab', '(ab)%1')", "string.match('abac', '(ab)%1')",
      "string.match('aa', '()%1')", "string.match('x', '(x')", "string.match('x', 'x)')",
      "string.match('x', '%1')", "string.match('x', '(x)%2')", "string.match('x', '(x%1)')",
      "string.match('hello', '')", "string.match('hello', '.-')", "string.match('  trim  ', '^%s*(.-)%s*$')",
      "string.match('2024-01-05', '(%d+)-(%d+)-(%d+)')", "string.match('abc', '()')",
      // balance and frontier
      "string.match('f(a(b)c)d', '%b()')", "string.match('f(a(b c)d', '%b()')", "string.match('x', '%b')",
      "string.match('x', '%bx')", "string.find('THE (quick) fox', '%f[%a]%a+')",
      "string.find('hello world', '%f[%w]%w+', 2)", "string.match('x', '%f')", "string.match('x', '%fx')",
      "string.find('aXb', '%f[%u]')", "string.find('ab', '%f[%z]')", "string.find('a', '%f[^%z]')",
      // malformed patterns
      "string.find('a', '%')", "string.find('a', '[a')", "string.find('a', '[a%')", "string.find('a', '[%')",
      "string.find('a', '(()')", "string.match('a', '(a')",
      // gmatch
      "each('one two three', '%a+')", "each('k=v, a=b', '(%w+)=(%w+)')", "each('abc', '')",
      "each('abc', '.-')", "each('aaa', 'a*')", "each('^a^a', '^a')", "each('hello', '()l')",
      "each('', '')", "each('a,b,,c', '([^,]*)')", "string.gfind ~= nil",
      // gsub: texts, captures, functions, tables, limits, anchors
      "string.gsub('hello world', 'o', '0')", "string.gsub('hello', '', '-')", "string.gsub('abc', '%w', '%0%0')",
      "string.gsub('abc', '(%w)', '%1-')", "string.gsub('abc', '%w', '%1')", "string.gsub('abc', '%w', '%2')",
      "string.gsub('abc', '%w', '%%')", "string.gsub('abc', '%w', 'x%')", "string.gsub('abc', '%w', '%x')",
      "string.gsub('hello', 'l', 'L', 1)", "string.gsub('hello', 'l', 'L', 0)", "string.gsub('hello', 'l', 'L', -1)",
      "string.gsub('hello', '^h', 'H')", "string.gsub('hello', '^l', 'L')", "string.gsub('hello', '^', '>')",
      "string.gsub('hello', '$', '<')", "string.gsub('abc', '.', {a = 1, b = true})",
      "string.gsub('abc', '.', {a = {}})", "string.gsub('abc', '%w', function(c) return c:upper() end)",
      "string.gsub('abc', '%w', function(c) if c == 'b' then return false end return c .. c end)",
      "string.gsub('abc', '(%w)()', function(c, p) return p end)", "string.gsub('abc', '%w', function() return {} end)",
      "string.gsub('abc', '%w', 5)", "string.gsub('abc', '%w')", "string.gsub('abc', '%w', true)",
      "string.gsub('a b', '%s*', '_')", "string.gsub('x = 1, y = 2', '(%w+) = (%w+)', '%2 = %1')",
      "string.gsub('abc', '()', '%1')", "string.gsub(123, 2, 4)", "string.gsub('a\\0b', '%z', 'Z')",
      // arguments
      "string.find()", "string.find('a')", "string.find({}, 'a')", "string.match('a', {})", "string.gmatch('a')",
      "string.find(12345, 34)", "string.match('abc', 'b', 2.7)", "('hello'):find('l')", "('hello'):gsub('l', 'L')",
  };
  for (const char* chunk : chunks) ExpectSame(chunk);
}

// A match of n optional items nests n + 1 deep, one level an item and one
// for the pattern's end: the deepest the bound allows matches, one item more
// is refused.
TEST_F(PatternsTest, AMatchNestsToItsBoundAndNoDeeper) {
  const auto find = [this](int items) {
    const std::string n = std::to_string(items);
    // Each a? takes one a, so the match has to go through every item before it reaches the end: 2
    // items give find('aa', 'a?a?').
    return Answer(script->GetThread(), "string.find(string.rep('a', " + n + "), string.rep('a?', " + n + "))");
  };
  // With a bound of 10, 9 items need 10 levels and match, while 10 items need 11 and are refused.
  const int deepest = Core::MaxPatternDepth - 1;
  // The true comes from the runner's pcall; 1 and deepest are the match's start and end, the whole
  // subject.
  EXPECT_EQ(find(deepest), "boolean:\"true\",number:\"1\",number:\"" + std::to_string(deepest) + "\"");
  const std::string refused = find(deepest + 1);
  // rfind from position 0 can match only at the start, so this is a prefix test. The message is
  // searched for anywhere, as a position may stand before it.
  EXPECT_EQ(refused.rfind("boolean:\"false\"", 0), 0u) << refused;
  EXPECT_NE(refused.find("pattern too complex"), std::string::npos) << refused;
}

// Small patterns of every item over short subjects: no case is chosen, so
// what a table of cases leaves out is found here.
TEST_F(PatternsTest, AnswersAsTheStringLibraryDoesForGeneratedPatterns) {
  // The lone brackets and the lone % are there to make malformed patterns, and also to join their
  // neighbours: [, a and ] in a row form the set [a].
  const char* const items[] = {"a", "b", ".", "%a", "%d", "[ab]", "[^a]", "[a-c]", "%%", "(", ")", "()",
                               "%1", "%b()", "%f[a]", "^", "$", "*", "+", "-", "?", "[", "]", "%"};
  const char* const subjects[] = {"", "a", "ab", "aab", "ba(b)a", "a1b2", "%a", "aaa(", "b)"};
  // A fixed seed gives the same patterns on every run, so a mismatch can be repeated. Adding an
  // item or a subject changes which patterns are drawn.
  std::uint32_t state = 12345;
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after few steps, so the upper 16 are used. The
    // result lies in 0 to bound - 1, and bound must not be 0. The first draw is 54236, and 54236 %
    // 7 is 0, so the first pattern is empty.
    return (state >> 16) % bound;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string pattern;
    // 0 to 6 items, not characters: %f[a] counts as one.
    const std::uint32_t length = next(7);
    for (std::uint32_t i = 0; i < length; ++i) pattern += items[next(sizeof items / sizeof *items)];
    const std::string subject = subjects[next(sizeof subjects / sizeof *subjects)];
    const std::string quoted = Quote(subject) + ", " + Quote(pattern);
    ExpectSame("string.find(" + quoted + ")");
    // each stops after 51 matches, so a matcher that failed to advance on an empty match would
    // still give an answer to compare.
    ExpectSame("each(" + quoted + ")");
    // The brackets show where each match began and ended: pattern a on aab gives <a><a>b and the
    // count 2.
    ExpectSame("string.gsub(" + quoted + ", '<%0>')");
  }
}

}  // namespace
