#pragma once

#include <initializer_list>
#include <string_view>

// The game's levels by index. The index is the number the factory builds a
// level by, the game's current level and a saved game hold, and the number
// in each static-collision file's name ("level14_layer1.txt" belongs to
// "Level_6"); it is not the order of play. Code names a level by its name and
// asks here for the number, so no table or test has to know it.
//
// What each level is made of (its class, layers, contact rules, walls and
// the rules its objects follow) is its row in the level table,
// game/levels/MyGame_LevelTable.cpp, which holds its rows in this order.
namespace LevelNames {

constexpr int Count = 18;

constexpr std::string_view ByIndex[Count] = {
    /*  0 */ "Menu",
    /*  1 */ "Level_1",
    /*  2 */ "Level_2",
    /*  3 */ "Level_3",
    /*  4 */ "Level_4",
    /*  5 */ "Intro",
    /*  6 */ "Level_5",
    /*  7 */ "LevelSelect",
    /*  8 */ "Opening",
    /*  9 */ "Level_7",
    /* 10 */ "Level_8",
    /* 11 */ "End",
    /* 12 */ "Level_9",
    /* 13 */ "AltEnd",
    /* 14 */ "Level_6",
    /* 15 */ "EndCredits",
    /* 16 */ "MainCredits",
    /* 17 */ "Level_10",
};

// The levels the game's code leads to, each named once here.
inline constexpr const char* Menu = "Menu";
inline constexpr const char* Opening = "Opening";
inline constexpr const char* Tutorial = "Intro";
inline constexpr const char* LevelSelect = "LevelSelect";
inline constexpr const char* Credits = "MainCredits";
inline constexpr const char* Ending = "End";
inline constexpr const char* AltEnding = "AltEnd";
inline constexpr const char* EndCredits = "EndCredits";
// The test chambers in the order of play: chamber k is Chambers[k - 1].
constexpr int ChamberCount = 10;
inline constexpr const char* Chambers[ChamberCount] = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5",
                                                       "Level_6", "Level_7", "Level_8", "Level_9", "Level_10"};

// -1 for a name that is no level's.
constexpr int Find(std::string_view name) {
  for (int i = 0; i < Count; ++i) {
    if (ByIndex[i] == name) return i;
  }
  return -1;
}

// For names written in the code: in a constant expression a name that is no
// level's does not compile.
constexpr int IndexOf(std::string_view name) {
  const int index = Find(name);
  if (index < 0) throw "not a level's name";
  return index;
}

constexpr bool NamesAreLevels() {
  for (const char* name : {Menu, Opening, Tutorial, LevelSelect, Credits, Ending, AltEnding, EndCredits}) {
    if (Find(name) < 0) return false;
  }
  for (const char* name : Chambers) {
    if (Find(name) < 0) return false;
  }
  return true;
}
static_assert(NamesAreLevels(), "every level the code leads to is in the table");

}  // namespace LevelNames
