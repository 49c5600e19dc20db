#include "Lua_StringPatterns.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "Core_Bounds.h"
#include "Lua_Budget.h"

namespace Lua {
namespace {

constexpr char Escape = '%';
// A pattern with none of these is looked for as plain text by find.
constexpr const char* Specials = "^$*+?.([%-";

// Each optional item, repetition and capture keeps a C frame while the rest
// of the pattern is tried after it (Core_Bounds.h).
constexpr int MaxDepth = Core::MaxPatternDepth;
constexpr int MaxCaptures = LUA_MAXCAPTURES;

// Matcher steps (one subject character tried against one pattern item, or
// one entry into the rest of the pattern) per budget instruction: measured,
// a step costs about what an interpreted instruction does, so a budget spent
// in the matcher takes about as long as one spent in a loop.
constexpr std::int64_t StepsPerInstruction = 1;
// Bytes scanned, compared or copied per step.
constexpr std::int64_t BytesPerStep = 64;
// Steps between two charges: each charge looks at the budget.
constexpr std::int64_t StepsPerCharge = 4096;

constexpr std::ptrdiff_t Unfinished = -1;
constexpr std::ptrdiff_t PositionCapture = -2;

int Byte(char c) { return static_cast<unsigned char>(c); }

// One match of a pattern against one subject: the captures of the current
// try, the recursion it is in and the work it has done.
class Matcher {
 public:
  Matcher(lua_State* L, const char* subject, std::size_t length, const char* pattern)
      : L(L),
        subjectStart(subject),
        subjectEnd(subject + length),
        // Lua 5.1's patterns end at their first zero byte.
        patternEnd(pattern + std::strlen(pattern)),
        ceiling(GetWorkCeiling() * StepsPerInstruction) {}
  Matcher(const Matcher&) = delete;
  Matcher& operator=(const Matcher&) = delete;
  ~Matcher() = default;

  // The end of a match of the pattern from `p` at `s`, or null; the
  // captures are those of that match.
  const char* MatchAt(const char* s, const char* p) {
    level = 0;
    return Match(s, p);
  }

  // Every capture, or the whole match from `s` to `e` when there are none
  // (and `s` is given): the number of values pushed.
  int PushCaptures(const char* s, const char* e) {
    const int count = (level == 0 && s) ? 1 : level;
    luaL_checkstack(L, count, "too many captures");
    for (int i = 0; i < count; ++i) PushCapture(i, s, e);
    return count;
  }

  void PushCapture(int i, const char* s, const char* e) {
    if (i >= level) {
      if (i != 0) luaL_error(L, "invalid capture index");
      lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
      return;
    }
    const Capture& capture = captures[i];
    if (capture.length == Unfinished) luaL_error(L, "unfinished capture");
    if (capture.length == PositionCapture) {
      lua_pushinteger(L, static_cast<lua_Integer>(capture.start - subjectStart + 1));
    } else {
      lua_pushlstring(L, capture.start, static_cast<std::size_t>(capture.length));
    }
  }

  // Counts `steps` of work; every so often the count is charged to the
  // budget, and a call outside any entry ends at its own ceiling.
  void Count(std::int64_t steps) {
    counted += steps;
    if (counted - charged >= StepsPerCharge) Settle();
  }

  // Charges what is counted and not yet charged: at every charge, and once
  // more when the call is done, or its remainders would go free.
  void Settle() {
    const std::int64_t instructions = (counted - charged) / StepsPerInstruction;
    charged += instructions * StepsPerInstruction;
    ChargeWork(L, instructions);
    if (counted > ceiling) luaL_error(L, "pattern too complex");
  }

  const char* SubjectStart() const { return subjectStart; }
  const char* SubjectEnd() const { return subjectEnd; }

 private:
  struct Capture {
    const char* start;
    std::ptrdiff_t length;
  };

  class Nested {
   public:
    explicit Nested(Matcher& matcher) : matcher(matcher) {
      if (++matcher.depth > MaxDepth) luaL_error(matcher.L, "pattern too complex");
    }
    ~Nested() { --matcher.depth; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Matcher& matcher;
  };

  const char* Match(const char* s, const char* p);
  const char* ClassEnd(const char* p) const;
  bool SingleMatch(int c, const char* p, const char* classEnd) const;
  static bool MatchClass(int c, int cl);
  static bool MatchBracket(int c, const char* p, const char* close);
  const char* MaxExpand(const char* s, const char* p, const char* classEnd);
  const char* MinExpand(const char* s, const char* p, const char* classEnd);
  const char* StartCapture(const char* s, const char* p, std::ptrdiff_t what);
  const char* EndCapture(const char* s, const char* p);
  const char* MatchBackReference(const char* s, char digit);
  const char* MatchBalance(const char* s, const char* p);
  const char* MatchFrontier(const char* s, const char* p, const char** next);

  lua_State* L;
  const char* subjectStart;
  const char* subjectEnd;
  const char* patternEnd;
  int level = 0;
  int depth = 0;
  Capture captures[MaxCaptures] = {};
  std::int64_t counted = 0;
  std::int64_t charged = 0;
  std::int64_t ceiling;
};

// The pattern from `p` against the subject from `s`. Items that cannot fail
// back into an earlier choice continue in this loop; only choices (optional
// items, repetitions, captures) recurse.
const char* Matcher::Match(const char* s, const char* p) {
  const Nested nested(*this);
  for (;;) {
    Count(1);
    if (p == patternEnd) return s;
    switch (*p) {
      case '(':
        if (p + 1 < patternEnd && p[1] == ')') return StartCapture(s, p + 2, PositionCapture);
        return StartCapture(s, p + 1, Unfinished);
      case ')':
        return EndCapture(s, p + 1);
      case '$':
        if (p + 1 == patternEnd) return s == subjectEnd ? s : nullptr;
        break;
      case Escape:
        if (p + 1 == patternEnd) break;  // ClassEnd reports it
        if (p[1] == 'b') {
          s = MatchBalance(s, p + 2);
          if (!s) return nullptr;
          p += 4;
          continue;
        }
        if (p[1] == 'f') {
          s = MatchFrontier(s, p + 2, &p);
          if (!s) return nullptr;
          continue;
        }
        if (std::isdigit(Byte(p[1]))) {
          s = MatchBackReference(s, p[1]);
          if (!s) return nullptr;
          p += 2;
          continue;
        }
        break;
      default:
        break;
    }
    const char* end = ClassEnd(p);
    const bool matches = s < subjectEnd && SingleMatch(Byte(*s), p, end);
    const char suffix = end < patternEnd ? *end : '\0';
    switch (suffix) {
      case '?':
        if (matches) {
          if (const char* result = Match(s + 1, end + 1)) return result;
        }
        p = end + 1;
        continue;
      case '*':
        return MaxExpand(s, p, end);
      case '+':
        return matches ? MaxExpand(s + 1, p, end) : nullptr;
      case '-':
        return MinExpand(s, p, end);
      default:
        if (!matches) return nullptr;
        ++s;
        p = end;
        continue;
    }
  }
}

// Just past the single-character class at `p`.
const char* Matcher::ClassEnd(const char* p) const {
  const char first = *p++;
  if (first == Escape) {
    if (p == patternEnd) luaL_error(L, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (first != '[') return p;
  if (p < patternEnd && *p == '^') ++p;
  // The set's first character is a member even when it is ']'.
  for (;;) {
    if (p == patternEnd) luaL_error(L, "malformed pattern (missing ']')");
    if (*p++ == Escape && p < patternEnd) ++p;
    if (p < patternEnd && *p == ']') return p + 1;
  }
}

bool Matcher::SingleMatch(int c, const char* p, const char* classEnd) const {
  switch (*p) {
    case '.':
      return true;
    case Escape:
      return MatchClass(c, Byte(p[1]));
    case '[':
      return MatchBracket(c, p, classEnd - 1);
    default:
      return Byte(*p) == c;
  }
}

// %a, %d and the rest; an upper-case letter is the complement, any other
// character stands for itself.
bool Matcher::MatchClass(int c, int cl) {
  bool member = false;
  switch (std::tolower(cl)) {
    case 'a': member = std::isalpha(c); break;
    case 'c': member = std::iscntrl(c); break;
    case 'd': member = std::isdigit(c); break;
    case 'l': member = std::islower(c); break;
    case 'p': member = std::ispunct(c); break;
    case 's': member = std::isspace(c); break;
    case 'u': member = std::isupper(c); break;
    case 'w': member = std::isalnum(c); break;
    case 'x': member = std::isxdigit(c); break;
    case 'z': member = c == 0; break;
    default: return cl == c;
  }
  return std::islower(cl) ? member : !member;
}

// A set from its '[' at `p` to its ']' at `close`.
bool Matcher::MatchBracket(int c, const char* p, const char* close) {
  bool wanted = true;
  if (p[1] == '^') {
    wanted = false;
    ++p;
  }
  while (++p < close) {
    if (*p == Escape) {
      ++p;
      if (MatchClass(c, Byte(*p))) return wanted;
    } else if (p[1] == '-' && p + 2 < close) {
      p += 2;
      if (Byte(p[-2]) <= c && c <= Byte(*p)) return wanted;
    } else if (Byte(*p) == c) {
      return wanted;
    }
  }
  return !wanted;
}

// As many as match, then fewer until the rest of the pattern matches.
const char* Matcher::MaxExpand(const char* s, const char* p, const char* classEnd) {
  std::ptrdiff_t count = 0;
  while (s + count < subjectEnd && SingleMatch(Byte(s[count]), p, classEnd)) ++count;
  Count(count);
  for (; count >= 0; --count) {
    if (const char* result = Match(s + count, classEnd + 1)) return result;
  }
  return nullptr;
}

// As few as let the rest of the pattern match.
const char* Matcher::MinExpand(const char* s, const char* p, const char* classEnd) {
  for (;;) {
    if (const char* result = Match(s, classEnd + 1)) return result;
    if (s == subjectEnd || !SingleMatch(Byte(*s), p, classEnd)) return nullptr;
    ++s;
  }
}

const char* Matcher::StartCapture(const char* s, const char* p, std::ptrdiff_t what) {
  if (level >= MaxCaptures) luaL_error(L, "too many captures");
  captures[level] = Capture{s, what};
  ++level;
  const char* result = Match(s, p);
  if (!result) --level;
  return result;
}

const char* Matcher::EndCapture(const char* s, const char* p) {
  int open = level - 1;
  while (open >= 0 && captures[open].length != Unfinished) --open;
  if (open < 0) luaL_error(L, "invalid pattern capture");
  captures[open].length = s - captures[open].start;
  const char* result = Match(s, p);
  if (!result) captures[open].length = Unfinished;
  return result;
}

// %1 to %9: the text of that closed capture again. A position capture holds
// no text and never matches.
const char* Matcher::MatchBackReference(const char* s, char digit) {
  const int index = digit - '1';
  if (index < 0 || index >= level || captures[index].length == Unfinished) luaL_error(L, "invalid capture index");
  const Capture& capture = captures[index];
  if (capture.length < 0) return nullptr;
  const auto length = static_cast<std::size_t>(capture.length);
  Count(1 + static_cast<std::int64_t>(length) / BytesPerStep);
  if (static_cast<std::size_t>(subjectEnd - s) < length || std::memcmp(capture.start, s, length) != 0) return nullptr;
  return s + length;
}

// %bxy at `p` (the x): from an x at `s` to its balancing y.
const char* Matcher::MatchBalance(const char* s, const char* p) {
  if (p + 1 >= patternEnd) luaL_error(L, "unbalanced pattern");
  if (s == subjectEnd || *s != *p) return nullptr;
  const char open = p[0];
  const char close = p[1];
  int unclosed = 1;
  for (const char* at = s + 1; at < subjectEnd; ++at) {
    if (*at == close) {
      if (--unclosed == 0) {
        Count(at - s);
        return at + 1;
      }
    } else if (*at == open) {
      ++unclosed;
    }
  }
  Count(subjectEnd - s);
  return nullptr;
}

// %f[set] at `p` (the '['): matches nowhere but between a character outside
// the set and one inside it (the subject's ends count as zero bytes).
const char* Matcher::MatchFrontier(const char* s, const char* p, const char** next) {
  if (p == patternEnd || *p != '[') luaL_error(L, "missing '[' after '%%f' in pattern");
  const char* end = ClassEnd(p);
  const int before = s == subjectStart ? 0 : Byte(s[-1]);
  const int after = s == subjectEnd ? 0 : Byte(*s);
  if (MatchBracket(before, p, end - 1) || !MatchBracket(after, p, end - 1)) return nullptr;
  *next = end;
  return s;
}

// Lua's relative string position: negative counts from the end.
std::ptrdiff_t RelativePosition(lua_Integer position, std::size_t length) {
  if (position < 0) position += static_cast<lua_Integer>(length) + 1;
  return position >= 0 ? static_cast<std::ptrdiff_t>(position) : 0;
}

// The zero-based start of a search from argument `argument` (default 1),
// held within the subject.
std::size_t SearchStart(lua_State* L, int argument, std::size_t length) {
  const std::ptrdiff_t start = RelativePosition(luaL_optinteger(L, argument, 1), length) - 1;
  if (start < 0) return 0;
  return std::min(static_cast<std::size_t>(start), length);
}

// `needle` in the subject from `from`, without patterns: counted by the
// bytes scanned for its first character and those each candidate was
// compared over.
const char* FindPlain(Matcher& matcher, const char* from, const char* needle, std::size_t needleLength) {
  const char* end = matcher.SubjectEnd();
  if (needleLength == 0) return from;
  if (needleLength > static_cast<std::size_t>(end - from)) return nullptr;
  const char* last = end - needleLength;
  for (const char* at = from; at <= last; ++at) {
    const auto* hit = static_cast<const char*>(std::memchr(at, needle[0], static_cast<std::size_t>(last - at) + 1));
    matcher.Count(((hit ? hit : last + 1) - at) / BytesPerStep);
    if (!hit) return nullptr;
    at = hit;
    const auto differ = std::mismatch(needle + 1, needle + needleLength, at + 1);
    matcher.Count(1 + (differ.first - needle) / BytesPerStep);
    if (differ.first == needle + needleLength) return at;
  }
  return nullptr;
}

// string.find and string.match: the same search, answered two ways.
int Search(lua_State* L, bool find) {
  std::size_t length = 0;
  std::size_t patternLength = 0;
  const char* subject = luaL_checklstring(L, 1, &length);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  const std::size_t start = SearchStart(L, 3, length);
  Matcher matcher(L, subject, length, pattern);
  if (find && (lua_toboolean(L, 4) || !std::strpbrk(pattern, Specials))) {
    const char* at = FindPlain(matcher, subject + start, pattern, patternLength);
    matcher.Settle();
    if (at) {
      lua_pushinteger(L, static_cast<lua_Integer>(at - subject + 1));
      lua_pushinteger(L, static_cast<lua_Integer>(at - subject + static_cast<std::ptrdiff_t>(patternLength)));
      return 2;
    }
    lua_pushnil(L);
    return 1;
  }
  const bool anchored = *pattern == '^';
  if (anchored) ++pattern;
  const char* at = subject + start;
  do {
    if (const char* end = matcher.MatchAt(at, pattern)) {
      matcher.Settle();
      if (!find) return matcher.PushCaptures(at, end);
      lua_pushinteger(L, static_cast<lua_Integer>(at - subject + 1));
      lua_pushinteger(L, static_cast<lua_Integer>(end - subject));
      return matcher.PushCaptures(nullptr, nullptr) + 2;
    }
  } while (at++ < matcher.SubjectEnd() && !anchored);
  matcher.Settle();
  lua_pushnil(L);
  return 1;
}

int Find(lua_State* L) { return Search(L, true); }
int MatchFunction(lua_State* L) { return Search(L, false); }

// The iterator gmatch returns: upvalues subject, pattern and the offset the
// next search starts at. A '^' is an ordinary character here, as in 5.1.
int NextMatch(lua_State* L) {
  std::size_t length = 0;
  const char* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
  const char* pattern = lua_tostring(L, lua_upvalueindex(2));
  Matcher matcher(L, subject, length, pattern);
  const auto offset = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3)));
  if (offset > length) return 0;
  for (const char* at = subject + offset; at <= matcher.SubjectEnd(); ++at) {
    const char* end = matcher.MatchAt(at, pattern);
    if (!end) continue;
    matcher.Settle();
    // An empty match moves on by one, or the next call would find it again.
    const std::ptrdiff_t next = (end - subject) + (end == at ? 1 : 0);
    lua_pushinteger(L, static_cast<lua_Integer>(next));
    lua_replace(L, lua_upvalueindex(3));
    return matcher.PushCaptures(at, end);
  }
  matcher.Settle();
  return 0;
}

int GlobalMatch(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &NextMatch, 3);
  return 1;
}

// One replacement text: '%' before a digit names a capture (%0 the whole
// match), before anything else stands for that character.
void AddReplacementText(Matcher& matcher, luaL_Buffer& buffer, const char* s, const char* e) {
  lua_State* L = buffer.L;
  std::size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  matcher.Count(1 + static_cast<std::int64_t>(length) / BytesPerStep);
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] != Escape) {
      luaL_addchar(&buffer, text[i]);
      continue;
    }
    // A '%' that ends the text adds the zero byte after it, as 5.1 does.
    const char next = ++i < length ? text[i] : '\0';
    if (!std::isdigit(Byte(next))) {
      luaL_addchar(&buffer, next);
    } else if (next == '0') {
      luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
      matcher.Count((e - s) / BytesPerStep);
    } else {
      matcher.PushCapture(next - '1', s, e);
      matcher.Count(static_cast<std::int64_t>(lua_objlen(L, -1)) / BytesPerStep);
      luaL_addvalue(&buffer);
    }
  }
}

// One match's replacement from argument 3: a text, a function of the
// captures, or a table indexed by the first capture. Nil or false keeps the
// matched text.
void AddReplacement(Matcher& matcher, luaL_Buffer& buffer, const char* s, const char* e) {
  lua_State* L = buffer.L;
  switch (lua_type(L, 3)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
      AddReplacementText(matcher, buffer, s, e);
      return;
    case LUA_TFUNCTION: {
      lua_pushvalue(L, 3);
      const int arguments = matcher.PushCaptures(s, e);
      lua_call(L, arguments, 1);
      break;
    }
    default:  // a table: the argument check let nothing else through
      matcher.PushCapture(0, s, e);
      lua_gettable(L, 3);
      break;
  }
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  matcher.Count(1 + static_cast<std::int64_t>(lua_objlen(L, -1)) / BytesPerStep);
  luaL_addvalue(&buffer);
}

int GlobalSubstitute(lua_State* L) {
  std::size_t length = 0;
  const char* subject = luaL_checklstring(L, 1, &length);
  const char* pattern = luaL_checkstring(L, 2);
  const int kind = lua_type(L, 3);
  const int most = luaL_optint(L, 4, static_cast<int>(length + 1));
  luaL_argcheck(L, kind == LUA_TNUMBER || kind == LUA_TSTRING || kind == LUA_TFUNCTION || kind == LUA_TTABLE, 3,
                "string/function/table expected");
  const bool anchored = *pattern == '^';
  if (anchored) ++pattern;
  Matcher matcher(L, subject, length, pattern);
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  const char* at = subject;
  int replaced = 0;
  while (replaced < most) {
    const char* end = matcher.MatchAt(at, pattern);
    if (end) {
      ++replaced;
      AddReplacement(matcher, buffer, at, end);
    }
    if (end && end > at) {
      at = end;
    } else if (at < matcher.SubjectEnd()) {
      luaL_addchar(&buffer, *at++);
    } else {
      break;
    }
    if (anchored) break;
  }
  luaL_addlstring(&buffer, at, static_cast<std::size_t>(matcher.SubjectEnd() - at));
  matcher.Count((matcher.SubjectEnd() - at) / BytesPerStep);
  matcher.Settle();
  luaL_pushresult(&buffer);
  lua_pushinteger(L, replaced);
  return 2;
}

}  // namespace

void InstallBoundedPatterns(lua_State* L, int stringTable) {
  const luaL_Reg functions[] = {
      {"find", &Find}, {"match", &MatchFunction}, {"gmatch", &GlobalMatch}, {"gsub", &GlobalSubstitute},
  };
  if (stringTable < 0 && stringTable > LUA_REGISTRYINDEX) stringTable = lua_gettop(L) + stringTable + 1;
  for (const luaL_Reg& function : functions) {
    lua_pushcfunction(L, function.func);
    lua_setfield(L, stringTable, function.name);
  }
  // The old name is the same function, not another made alike.
  lua_getfield(L, stringTable, "gmatch");
  lua_setfield(L, stringTable, "gfind");
}

}  // namespace Lua
