#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Vantrel {
class GameObject;
}

// Which touching pairs become physics contacts, level by level: the level
// table gives each level its rule set and the game's contact hook asks the
// one of the current level. The rules read nothing but the two names and
// whether there is a second object, so they are plain tables searched in
// place (no allocation per call, which runs once per contact point every
// step).
namespace ContactRules {

// What a contact point becomes. Values below 0 are "not given": the preset
// the caller wrote (0.3, 0.5) stays.
struct Outcome {
  enum Kind : std::uint8_t { Refuse, Contact, OneWay };
  Kind kind;
  float restitution;
  float friction;
};

// A row names the pair in both orders: `xFirst` when X's body is the one
// being processed, `yFirst` when Y's is.
struct PairRow {
  std::string_view x;
  std::string_view y;
  Outcome xFirst;
  Outcome yFirst;
};

// Contacts with static geometry, where there is no second object.
struct StaticRow {
  std::string_view first;
  Outcome outcome;
};

struct RuleSet {
  const PairRow* pairs;
  std::size_t pairCount;
  const StaticRow* statics;
  std::size_t staticCount;
};

// Named as their levels are: Level6 holds the rules of "Level_6".
extern const RuleSet Level1;
extern const RuleSet Level2;
extern const RuleSet Level3;
extern const RuleSet Level4;
extern const RuleSet Intro;
extern const RuleSet Level5;
extern const RuleSet Level6;
extern const RuleSet Level7;
extern const RuleSet Level8;
extern const RuleSet Level9;
extern const RuleSet EndCredits;
extern const RuleSet Level10;

// Null when no row names the pair (or, with no second object, the first
// name against static geometry).
const Outcome* Find(const RuleSet& rules, const Vantrel::GameObject& first, const Vantrel::GameObject* second);

}  // namespace ContactRules
