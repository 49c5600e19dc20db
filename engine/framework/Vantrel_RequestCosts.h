#pragma once

#include "Lua_ScopeBudget.h"
#include "Vantrel_RequestSlot.h"

namespace Vantrel {

// The engine's own work in the requests a script makes of the game (a save,
// a load, a level build), and when a pass starts them. That work's CPU time,
// its scripts' left out, is known only once it has run: each kind's last
// cost is kept with the size of what it handled then, and the next one's is
// guessed from them before it starts.
//
// The work grows with the bytes it handles: those of the objects it writes,
// ends or makes, as the object limit counts them, and those of the file a
// load reads; each with a part that is the same whatever their number. The
// object limit counts a particle system's pool and a text's string with the
// object that holds them, which a count of objects does not see: a copy of a
// system of 20,000 particles is one object, but its save and its load take as
// long as those of hundreds of sprites, and the object limit counts it for as
// much as some 840 sprites. Such a cost is at most the last one's times the
// larger of the two sizes' growths since, and never less than the last one's:
// a guess that is not short for a game that grew, and a wait of one pass at
// most for one that shrank, after which the request that ran teaches the
// smaller cost. The same work costs up to half as much again from one run to
// the next (the heap's state, the machine's load): the guess is Margin times
// that.
//
// Before the first save or load there is no cost of its own to go by, but
// there is a build's: the game's first level build runs before any step and
// teaches it. A save walks the objects a build makes, in less time than
// their making takes; a load records the running game, ends it and makes
// the one its file holds, in a few times a build of as many bytes. The
// first save's or load's cost is guessed from the last build's so, grown as
// far as its bytes exceed the build's: those of the running game, and for a
// load those of the game its file may hold, counted as an object for every
// LeastRecordBytes of the file. Before the first build (a game that has run
// no step) the cost of any kind is unbounded.
//
// A pass starts the pending requests when, their expected cost set aside, it
// has left what their scripts get at the least (a step's budget, or half of
// what the pass has left when that is less), or when it has spent nothing
// yet: work costlier than a whole pass runs in a pass of its own rather than
// waiting for ever. The first save or load runs in a pass of its own too, so
// that its scripts get the whole pass but the guess: one whose hooks fit a
// pass beside its own work is not refused for want of a cost it has had no
// chance to learn. Each request's scripts get what the pass has left but its
// expected cost and that of the step's requests still to run after it (a
// save beside a playback's start or a level change), and at least that
// least share: its scripts and the step's own work end within the pass's
// budget when the guesses hold, and within a step past it when that work
// outruns them by no more than a step. The step that carries the requests
// out runs its own scripts after them, under the step's budget.
class RequestCosts {
 public:
  enum class Kind { Save, Load, Build };

  // How many times the last cost, grown with its sizes, the guess is.
  static constexpr double Margin = 2.0;
  // How many times a build of as many bytes the first save or load costs,
  // before the margin: a save of a level's sprites took a tenth to nine
  // tenths of their build, a load of them (its record of the running game
  // with it) two to six times, most often three or four.
  static constexpr double SavePerBuild = 1.0;
  static constexpr double LoadPerBuild = 4.0;
  // The file bytes a saved object's record takes at the least, for the
  // objects a load's file may hold: half a plain sprite's (about 240).
  static constexpr double LeastRecordBytes = 128.0;

  // Whether the open pass starts the next step's requests now (what it
  // saves, loads and builds); always when none waits, or when no pass is
  // open or its budget is off. They are kept as the step's, whose scopes
  // set each other's costs aside. A load's file is as large as it is now:
  // its length stands for the game it holds, as its read will.
  bool StartsNow(const RequestSlot::Plan& step);

  // What a request of `kind` opened now, alone in its pass, sets aside of
  // the pass for its own work, as its Scope would: for a scope of another
  // name that the request's joins (the return to the player's game at the
  // exit, whose scripts are the exit's).
  double SetAsideAlone(Kind kind, double fileBytes) const;

  // One request, while it lives: its scripts' budget is opened with its
  // expected cost set aside, and its own work's cost is learnt when it
  // closes. A load names the bytes of the file it reads.
  class Scope {
   public:
    // The game's first build runs alone in the first pass, which runs no
    // step: it sets nothing aside, its scripts get the whole pass, and it
    // teaches the builds' cost.
    enum class SetAside { Expected, Nothing };

    Scope(RequestCosts& costs, Kind kind, double fileBytes = 0.0, SetAside setAside = SetAside::Expected);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    const Lua::ScopeBudget& Scripts() const { return scripts; }

   private:
    RequestCosts& costs;
    const Kind kind;
    const double fileBytes;
    const double openedGameBytes;
    const Lua::ScopeBudget scripts;
  };

 private:
  // The requests a step carries out: a save, a load of a file of
  // `loadFileBytes`, a level build.
  struct Pending {
    bool save = false;
    bool load = false;
    double loadFileBytes = 0.0;
    bool build = false;
  };
  // What a request's work handled: the objects' bytes and a load's file's.
  struct Size {
    double game = 0.0;
    double file = 0.0;
  };
  struct Cost {
    bool known = false;
    double seconds = 0.0;
    Size size;
    // The bytes of the level a build made.
    double made = 0.0;
  };

  // The size a request of `kind` starting now handles: a build ends the
  // running game and makes a level as large as the last one it made.
  Size SizeNow(Kind kind, double fileBytes) const;
  // The expected cost of work of `kind` at `size`: from the last of its
  // kind, or from the last build before the first save or load.
  double Expect(Kind kind, const Size& size) const;
  // The first save's or load's, from the last build; unbounded before it.
  double ExpectFromBuild(Kind kind, const Size& size) const;
  // Whether a pending request is the first of its kind, which waits for a
  // pass of its own.
  bool HasFirstOfAKind(const Pending& pending) const;
  // What a request's scope opened now sets aside of the pass for its own
  // work: its expected cost, but never so much that its scripts get less
  // than their least share.
  static double SetAsideNow(double expected);
  const Cost& Last(Kind kind) const { return last[static_cast<int>(kind)]; }
  // The expected cost of the step's requests other than `kind` that have not
  // run yet.
  double ExpectOthers(Kind kind) const;

  Cost last[3];
  // The requests of the step the pass started last that have not run yet.
  Pending step;
};

}  // namespace Vantrel
