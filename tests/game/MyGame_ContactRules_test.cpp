/*
 * Checks the game's contact hook against a written table of outcomes, without running any physics.
 * Each table row gives its outcome as text, which is parsed into expected values and compared with
 * what the hook returned and left in its arguments and in the one-way flag. A test has to stand at
 * a level before it asks, since standing there creates the game that the questions go to. The
 * other tests cover what the table leaves out: levels and names without rules, values a rule does
 * not set, and repeated calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "MyGameTestSupport.h"
#include "MyGame_LevelNames.h"
#include "MyGame_MyGame.h"
#include "Vantrel_Game.h"
#include "Vantrel_GameObject.h"

namespace MyGameTest {
namespace {

constexpr float PresetRestitution = 0.3f;
constexpr float PresetFriction = 0.5f;

// An outcome as the rule tables write it: "no contact", "contact, friction 0",
// "one-way, restitution 0.2, friction 1", ...
struct Expected {
  // The defaults describe a bare "contact": made, two-way, both values as the caller preset them.
  // Parse changes just what the text names.
  bool made = true;
  bool oneWay = false;
  float restitution = PresetRestitution;
  float friction = PresetFriction;
};

// Splits the text at commas; the first part is the kind of contact and the later ones are a name
// and a number. "one-way, restitution 0.2, friction 0" sets oneWay, then restitution to 0.2 and
// friction to 0, while made stays true. "one-way" alone keeps both presets.
Expected Parse(const std::string& text) {
  Expected expected;
  std::stringstream stream(text);
  std::string part;
  bool first = true;
  while (std::getline(stream, part, ',')) {
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    // The kind has to come first. Any word other than the three known ones fails the test with the
    // whole text as its message, and parsing goes on as for a plain contact.
    if (first) {
      first = false;
      if (part == "no contact") expected.made = false;
      else if (part == "one-way") expected.oneWay = true;
      else EXPECT_EQ(part, "contact") << text;
      continue;
    }
    // With the leading blanks gone, the first space divides name from number: in "restitution 0.2"
    // it is at index 11, so the key is the 11 letters before it and std::stof reads "0.2".
    const auto space = part.find(' ');
    const std::string key = part.substr(0, space);
    const float value = std::stof(part.substr(space + 1));
    if (key == "restitution") expected.restitution = value;
    else if (key == "friction") expected.friction = value;
    else ADD_FAILURE() << "unknown value in " << text;
  }
  return expected;
}

// The hook's answer depends on the order of its arguments, so a row holds two outcomes: xFirst for
// x passed as the first object and yFirst for y passed first. In Level_2, pillar before box1 is
// refused, while box1 before pillar gives a one-way contact.
struct PairRow {
  const char* x;
  const char* y;
  const char* xFirst;
  const char* yFirst;
};
// Static geometry has no object of its own, so there is one order only: the named object first and
// null second.
struct StaticRow {
  const char* first;
  const char* outcome;
};
// The level must be a name that LevelNames::IndexOf can look up, because the test turns it into
// the index the game starts at.
struct LevelRules {
  const char* level;
  std::vector<PairRow> pairs;
  std::vector<StaticRow> statics;
};

// Must stay the exact text that Parse takes for a refusal.
const char* const No = "no contact";

// The rules as the game's design lists them, row for row.
const std::vector<LevelRules>& AllRules() {
  // Built once, on the first call, and kept for the rest of the program, so the returned reference
  // stays valid. Where a row has a one-way outcome in one order, the other order is a refusal;
  // where it has a two-way contact, both orders give the same text. A row added or removed here
  // also changes the totals checked in the test that walks the table.
  static const std::vector<LevelRules> rules = {
      {"Level_1",
       {{"pusher", "vovoOrb", No, No}, {"pusher", "photo", No, No}, {"vovoOrb", "photo", No, No}},
       {{"pusher", "contact, friction 0"}}},
      {"Level_2",
       {{"pillar", "box1", No, "one-way, restitution 0.2, friction 0"},
        {"pillar", "pusher", No, "one-way, friction 0"},
        {"pillar", "vovoOrb", No, "one-way, friction 1"},
        {"box1", "switch", "one-way, restitution 0, friction 1", No},
        {"box1", "vovoOrb", No, "one-way, friction 1"},
        {"box1", "pusher", "contact, friction 0", "contact, friction 0"},
        {"pusher", "photo", No, No},
        {"vovoOrb", "photo", No, No},
        {"box1", "level2boxgenerator", No, "one-way"},
        {"pusher", "corner", No, "one-way"},
        {"pusher", "vovoOrb", No, No}},
       {{"box1", "contact, restitution 0.2, friction 1"}, {"pusher", "contact, friction 0"}, {"pillar", No}}},
      {"Level_3",
       {{"pusher", "photo", No, No},
        {"photo", "vovoOrb", No, No},
        {"pusher", "electric1", No, No},
        {"vovoOrb", "electric1", No, No},
        {"pusher", "vovoOrb", No, No}},
       {{"pusher", "contact, friction 0"}}},
      {"Level_4",
       {{"pusher", "photo", No, No},
        {"pusher", "chainPlat", "contact, friction 0", "contact, friction 0"},
        {"chainPlat", "vovoOrb", No, "one-way, restitution 0"},
        {"photo", "vovoOrb", No, No},
        {"pusher", "vovoOrb", No, No}},
       {{"pusher", "contact, friction 0"}}},
      {"Intro",
       {{"box1", "vovoOrb", No, "one-way, friction 0"},
        {"box1", "pusher", "contact, friction 0", "contact, friction 0"},
        {"pusher", "corner", No, No},
        {"box1", "photo", No, No},
        {"vovoOrb", "pusher", No, No},
        {"pusher", "photo", No, No},
        {"box1", "corner", "one-way", No},
        {"vovoOrb", "corner", "one-way", No},
        {"vovoOrb", "photo", No, No}},
       {{"box1", "contact, restitution 0.2, friction 1"}, {"pusher", "contact, friction 0"}}},
      {"Level_5",
       {{"pillar", "box1", No, "one-way, restitution 0.2, friction 0"},
        {"pillar", "pusher", No, "one-way, friction 0"},
        {"pillar", "vovoOrb", No, "one-way, friction 1"},
        {"box1", "pillar2", "one-way, restitution 0.2, friction 0", No},
        {"pusher", "pillar2", "one-way, friction 0", No},
        {"vovoOrb", "pillar2", "one-way, friction 1", No},
        {"box1", "switch", "one-way, friction 1", No},
        {"box1", "vovoOrb", No, "one-way, friction 1"},
        {"box1", "pusher", "contact, friction 0", "contact, friction 0"},
        {"pusher", "photo", No, No},
        {"vovoOrb", "photo", No, No},
        {"pusher", "corner", No, "one-way"},
        {"pusher", "vovoOrb", No, No}},
       {{"box1", "contact, restitution 0, friction 1"},
        {"pusher", "contact, friction 0.1"},
        {"pillar", No},
        {"pillar2", No}}},
      {"Level_7",
       {{"weightPlat1", "pusher", "contact, restitution 0, friction 0", "contact, restitution 0, friction 0"},
        {"weightPlat1", "box1", "contact, restitution 0, friction 1", "contact, restitution 0, friction 1"},
        {"pusher", "weightPlat2", "contact, restitution 0, friction 0", "contact, restitution 0, friction 0"},
        {"box1", "weightPlat2", "contact, restitution 0, friction 1", "contact, restitution 0, friction 1"},
        {"pusher", "box1", "contact, friction 0", "contact, friction 0"},
        {"pusher", "photo", No, No},
        {"weightPlat1", "vovoOrb", No, "one-way"},
        {"weightPlat2", "vovoOrb", No, "one-way"},
        {"pusher", "corner", No, No},
        {"box1", "vovoOrb", No, "one-way"},
        {"box1", "photo", No, No},
        {"pusher", "vovoOrb", No, No},
        {"photo", "vovoOrb", No, No}},
       {{"box1", "contact, restitution 0.2, friction 1"}, {"pusher", "contact, friction 0"}}},
      {"Level_8",
       {{"pillar2", "box1", No, "one-way, restitution 0.2, friction 1"},
        {"pillar2", "pusher", No, "one-way, friction 0"},
        {"pillar2", "vovoOrb", No, "one-way, friction 1"},
        {"box1", "pillar3", "one-way, restitution 0.2, friction 1", No},
        {"pusher", "pillar3", "one-way, friction 0", No},
        {"vovoOrb", "pillar3", "one-way, friction 1", No},
        {"box1", "pillar", "one-way, restitution 0.2, friction 1", No},
        {"pusher", "pillar", "one-way, friction 0", No},
        {"vovoOrb", "pillar", "one-way, friction 1", No},
        {"box1", "switch", "one-way, friction 1", No},
        {"box1", "vovoOrb", No, "one-way, friction 1"},
        {"box1", "pusher", "contact, friction 0", "contact, friction 0"},
        {"pusher", "photo", No, No},
        {"vovoOrb", "photo", No, No},
        {"pusher", "corner", No, No},
        {"box1", "corner", "one-way", No},
        {"pusher", "vovoOrb", No, No}},
       {{"box1", "contact, restitution 0, friction 1"},
        {"pusher", "contact, friction 0.1"},
        {"pillar2", No},
        {"pillar3", No},
        {"pillar", No}}},
      {"Level_9",
       {{"hingeTemp", "pusher", "contact, friction 0", "contact, friction 0"},
        {"pusher", "hinge", "contact, friction 0", "contact, friction 0"},
        {"hingeTemp", "vovoOrb", No, "one-way"},
        {"hinge", "vovoOrb", No, No},
        {"vovoOrb", "photo", No, No},
        {"photo", "box1", No, No},
        {"pusher", "photo", No, No},
        {"pusher", "pillar", "one-way", No},
        {"vovoOrb", "pillar", No, No},
        {"hinge", "pillar", "one-way", No},
        {"box1", "pillar", "one-way", No},
        {"pusher", "electric1", No, No},
        {"vovoOrb", "electric1", No, No},
        {"box1", "electric1", No, No},
        {"pusher", "corner", No, "one-way"},
        {"pusher", "vovoOrb", No, No},
        {"vovoOrb", "box1", "one-way", No}},
       {{"pusher", "contact, friction 0"},
        {"box1", "contact, restitution 0.2, friction 1"},
        {"hingeTemp", No},
        {"hinge", No},
        {"pillar", No},
        {"electric1", No}}},
      {"Level_6",
       {{"box1", "pusher", "contact, friction 0", "contact, friction 0"},
        {"pusher", "pillar", "one-way, friction 0", No},
        {"pusher", "photo", No, No},
        {"pusher", "electric1", No, No},
        {"electric1", "vovoOrb", No, No},
        {"box1", "electric1", No, No},
        {"pusher", "electric3", "one-way", No},
        {"vovoOrb", "electric3", No, No},
        {"box1", "electric3", No, No},
        {"pusher", "electric2", "one-way", No},
        {"vovoOrb", "electric2", No, No},
        {"box1", "electric2", No, No},
        {"pillar", "vovoOrb", No, "one-way"},
        {"box1", "pillar", "one-way", No},
        {"pusher", "corner", "one-way", No},
        {"photo", "vovoOrb", No, No},
        {"box1", "photo", No, No},
        {"photo", "electric1", No, "one-way"},
        {"photo", "electric3", No, "one-way"},
        {"photo", "electric2", No, "one-way"},
        {"box1", "vovoOrb", No, "one-way"},
        {"box1", "boxgen", No, "one-way"},
        {"pusher", "vovoOrb", No, No}},
       {{"box1", "contact, restitution 0.2, friction 1"},
        {"pusher", "contact, friction 0"},
        {"electric1", No},
        {"electric3", No},
        {"electric2", No},
        {"pillar", No}}},
      {"EndCredits",
       {{"box1", "vovoOrb", No, "one-way, friction 0"},
        {"box1", "pusher", "contact, friction 0", "contact, friction 0"},
        {"pusher", "corner", No, No},
        {"box1", "exit", No, "one-way"},
        {"vovoOrb", "pusher", No, No},
        {"box1", "corner", "one-way", No},
        {"vovoOrb", "corner", "one-way", No}},
       {{"box1", "contact, restitution 0.2, friction 1"}, {"pusher", "contact, friction 0"}}},
      {"Level_10",
       {{"pillar", "box1", No, "one-way, friction 1"},
        {"pillar", "pusher", No, "one-way, friction 0"},
        {"box1", "switch", "one-way, restitution 0, friction 1", No},
        {"box1", "pusher", "contact, friction 0", "contact, friction 0"},
        {"box1", "vovoOrb", No, "one-way, friction 1"},
        {"pusher", "photo", No, No},
        {"vovoOrb", "photo", No, No},
        {"box1", "photo", No, No},
        {"pillar", "vovoOrb", No, "one-way"},
        {"pillar", "exit", No, "one-way"},
        {"pusher", "corner", No, No},
        {"box1", "exit", No, "one-way"},
        {"pusher", "vovoOrb", No, No}},
       {{"box1", "contact, restitution 0.2, friction 1"}, {"pusher", "contact, friction 0"}, {"pillar", No}}},
  };
  return rules;
}

// The hook's return value, the flag and the two values after the call. Ask fills it by position,
// so the order of the fields matters.
struct Answer {
  bool made;
  bool oneWay;
  float restitution;
  float friction;
};

// A MyGame that stands at a level without building it: the rules read
// nothing but the level's index and the names.
class ContactRulesTest : public MyGameTestBase {
 protected:
  MyGame& StandAt(const char* level) { return StandAtIndex(LevelNames::IndexOf(level)); }
  // Starts a new harness, factory and game for each level, so no state of an earlier one carries
  // over. The index goes in unchecked, which lets a test stand at one that belongs to no level.
  // References to the previous game must not be used after this call.
  MyGame& StandAtIndex(std::int32_t index) {
    harness = std::make_unique<Harness::GameHarness>();
    factory = ENGINE_NEW FixtureFactory();
    game = &harness->Start<MyGame>(factory, Harness::GameHarness::DefaultSettings(), index);
    return *game;
  }
  // The object gets a name and nothing else, which is enough because the rules go by names.
  static Core::SmartPtr<Vantrel::GameObject> Named(const char* name) {
    Core::SmartPtr<Vantrel::GameObject> object(ENGINE_NEW Vantrel::GameObject());
    object->SetName(name);
    return object;
  }
  // As the contact generation calls the hook: presets in, flag cleared.
  Answer Ask(const char* first, const char* second) {
    // The smart pointers hold both objects until the end of the function, as the hook is handed
    // raw pointers. A null second name becomes a null object, which stands for static geometry.
    Core::SmartPtr<Vantrel::GameObject> a = Named(first);
    Core::SmartPtr<Vantrel::GameObject> b = second ? Named(second) : Core::SmartPtr<Vantrel::GameObject>();
    float restitution = PresetRestitution;
    float friction = PresetFriction;
    // The flag is a global that outlives the call. Without the reset, a one-way answer for box1 on
    // pillar could make the next plain contact look one-way too.
    Vantrel::oneWayCollision = 0;
    const bool made = game->OnContact(a.Get(), b.Get(), &restitution, &friction);
    return {made, Vantrel::oneWayCollision != 0, restitution, friction};
  }
  // Takes the table's text, so a test can state an outcome in the same words as a row; where names
  // the case in the failure message.
  static void ExpectOutcome(const Answer& answer, const char* text, const std::string& where) {
    const Expected expected = Parse(text);
    EXPECT_EQ(answer.made, expected.made) << where;
    // A refused contact has no flag or values to compare, and the table gives none for it.
    if (!expected.made) return;
    EXPECT_EQ(answer.oneWay, expected.oneWay) << where;
    // Exact comparison works because std::stof("0.2") and the literal 0.2f give the same float. A
    // rule that computed its value could miss by a rounding step and fail here.
    EXPECT_EQ(answer.restitution, expected.restitution) << where;
    EXPECT_EQ(answer.friction, expected.friction) << where;
  }
  // The same demand as ExpectOutcome with the text "contact": the hook accepts the contact and
  // changes nothing.
  static void ExpectPresets(const Answer& answer, const std::string& where) {
    EXPECT_TRUE(answer.made) << where;
    EXPECT_FALSE(answer.oneWay) << where;
    EXPECT_EQ(answer.restitution, PresetRestitution) << where;
    EXPECT_EQ(answer.friction, PresetFriction) << where;
  }
};

// Walks the whole table, asks each pair in both orders and each static row once, and counts the
// outcomes as it goes. The counts guard the table itself: a lost row would otherwise just mean
// fewer checks and still pass.
TEST_F(ContactRulesTest, EveryRowOfEveryLevelGivesItsOutcomeInBothOrders) {
  int pairRows = 0, refusals = 0, oneWays = 0, contacts = 0, staticRows = 0;
  for (const LevelRules& level : AllRules()) {
    // Once per level is enough, since all rows of a level are asked of the same game.
    StandAt(level.level);
    for (const PairRow& row : level.pairs) {
      ++pairRows;
      // Order 0 passes x first and expects xFirst; order 1 swaps the objects and expects yFirst.
      for (int order = 0; order < 2; ++order) {
        const char* first = order == 0 ? row.x : row.y;
        const char* second = order == 0 ? row.y : row.x;
        const char* text = order == 0 ? row.xFirst : row.yFirst;
        const Expected expected = Parse(text);
        // Each condition adds 0 or 1, and exactly one of the three holds, so the three counters
        // together grow by one per question.
        refusals += !expected.made;
        oneWays += expected.made && expected.oneWay;
        contacts += expected.made && !expected.oneWay;
        ExpectOutcome(Ask(first, second), text,
                      std::string(level.level) + ": " + first + " on " + second);
      }
    }
    for (const StaticRow& row : level.statics) {
      ++staticRows;
      ExpectOutcome(Ask(row.first, nullptr), row.outcome,
                    std::string(level.level) + ": " + row.first + " on static geometry");
    }
  }
  // The transcription above is whole.
  EXPECT_EQ(pairRows, 136);
  // These three cover pairs only, not static rows, and add up to two questions per row: 179 + 63 +
  // 30 = 272 = 2 * 136. The 15 rows with a two-way contact give the 30 contacts, the 63 one-way
  // rows give one refusal each, and the remaining 58 rows give two: 63 + 116 = 179.
  EXPECT_EQ(refusals, 179);
  EXPECT_EQ(oneWays, 63);
  EXPECT_EQ(contacts, 30);
  EXPECT_EQ(staticRows, 36);
}

TEST_F(ContactRulesTest, LevelsWithoutRulesAndUnnamedPairsKeepThePresets) {
  // Three questions that do have rules elsewhere: pusher and vovoOrb are refused in Level_1, box1
  // on pillar is one-way in Level_2, and pusher on static geometry loses its friction in both. A
  // rule applied in the wrong level would show up here.
  const auto expectNoRules = [this](const std::string& where) {
    ExpectPresets(Ask("pusher", "vovoOrb"), where);
    ExpectPresets(Ask("box1", "pillar"), where);
    ExpectPresets(Ask("pusher", nullptr), where);
  };
  // These names are levels too, but the table has no entry for them.
  for (const char* level : {"Menu", "LevelSelect", "Opening", "End", "AltEnd", "MainCredits"}) {
    StandAt(level);
    expectNoRules(level);
  }
  // An index that matches no level must also leave the presets alone.
  StandAtIndex(LevelNames::Count);
  expectNoRules("an index past the table");
  StandAt("Level_2");
  // Exact names only; a pair of the same name is named by no row; a second
  // object's name alone selects nothing.
  const char* const unnamed[][2] = {{"Box1", "pillar"}, {"box1x", "pillar"}, {"box1", "box1"},
                                    {"corner", "photo"}, {"", "pusher"},      {"switch", "pusher"}};
  // Several of these names do occur in Level_2's rows, but with other partners: corner goes with
  // pusher, photo with pusher and vovoOrb, switch with box1. Both names of a pair have to match
  // for a rule to apply.
  for (const auto& pair : unnamed) ExpectPresets(Ask(pair[0], pair[1]), std::string(pair[0]) + " on " + pair[1]);
  // Level_2 has a static rule for box1, so this differs from a match by the case of one letter.
  ExpectPresets(Ask("Box1", nullptr), "Box1 on static geometry");
  // vovoOrb has pair rules in Level_2 but no static one, and a name known from pairs must not
  // bring a static rule with it.
  ExpectPresets(Ask("vovoOrb", nullptr), "vovoOrb on static geometry");
}

// Level_1's rule for pusher on static geometry gives friction 0 and says nothing of restitution,
// so one call shows both a written and an untouched value.
TEST_F(ContactRulesTest, AValueTheRuleDoesNotGiveIsLeftAsTheCallerWroteIt) {
  StandAt("Level_1");
  Core::SmartPtr<Vantrel::GameObject> pusher = Named("pusher");
  // Neither value is a preset, so a hook that filled in 0.3 and 0.5 by itself would be caught.
  // This is also why the test calls the hook directly: Ask passes the presets in every time.
  float restitution = 0.75f;
  float friction = 0.25f;
  EXPECT_TRUE(game->OnContact(pusher.Get(), nullptr, &restitution, &friction));
  EXPECT_EQ(restitution, 0.75f);
  EXPECT_EQ(friction, 0.0f);
}

// The game is created once and asked six times, with refusal and one-way contact alternating, so
// anything the hook remembered from one call could change a later answer.
TEST_F(ContactRulesTest, TheSameCallGivesTheSameAnswerEveryTime) {
  StandAt("Level_2");
  for (int call = 0; call < 3; ++call) {
    EXPECT_FALSE(Ask("pillar", "box1").made);
    ExpectOutcome(Ask("box1", "pillar"), "one-way, restitution 0.2, friction 0", "call " + std::to_string(call));
  }
}

}  // namespace
}  // namespace MyGameTest
