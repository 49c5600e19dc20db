/*
 * Decides by object name how two objects meet in a level, or how one object behaves when there is
 * no second one. Each level has a table of pairs and a table of single names, joined in a rule set
 * that Find searches from the top. A pair row holds two outcomes, because the answer depends on
 * which object is passed first. An outcome says refuse, contact or one-way, with a restitution and
 * a friction. The tables are constant, and Find hands out pointers into them.
 */
#include "MyGame_ContactRules.h"

#include "Vantrel_GameObject.h"

namespace ContactRules {
namespace {

// Marks a restitution or friction that the rule leaves unset. It is negative so that it can't be
// confused with 0, which is a real value in these tables.
constexpr float Keep = -1.0f;
// A refusal carries no surface values, so both are Keep.
constexpr Outcome No{Outcome::Refuse, Keep, Keep};
constexpr Outcome Contact(float restitution, float friction) { return {Outcome::Contact, restitution, friction}; }
// The first argument is restitution: OneWay(0) sets it to 0 and leaves friction at Keep, while
// OneWayFriction(0) does the reverse. OneWay() leaves both.
constexpr Outcome OneWay(float restitution = Keep, float friction = Keep) {
  return {Outcome::OneWay, restitution, friction};
}
// Not the same as Contact(0, 0), which sets the restitution to 0 as well.
constexpr Outcome ContactFriction(float friction) { return Contact(Keep, friction); }
constexpr Outcome OneWayFriction(float friction) { return OneWay(Keep, friction); }

// The sizes are deduced from the arrays, so adding a row needs no other change. The rule set keeps
// only pointers, so the arrays must have static lifetime, as those at namespace scope here do.
template <std::size_t P, std::size_t S>
constexpr RuleSet Rules(const PairRow (&pairs)[P], const StaticRow (&statics)[S]) {
  return {pairs, P, statics, S};
}

// --- "Level_1" ---------------------------------------------------------------
constexpr PairRow Level1Pairs[] = {
    {"pusher", "vovoOrb", No, No},
    {"pusher", "photo", No, No},
    {"vovoOrb", "photo", No, No},
};
// Only "pusher" has a single-object rule here; for another name without a second object, Find
// returns null.
constexpr StaticRow Level1Statics[] = {
    {"pusher", ContactFriction(0)},
};

// --- "Level_2" ---------------------------------------------------------------
constexpr PairRow Level2Pairs[] = {
    {"pillar", "box1", No, OneWay(0.2f, 0)},
    {"pillar", "pusher", No, OneWayFriction(0)},
    {"pillar", "vovoOrb", No, OneWayFriction(1)},
    {"box1", "switch", OneWay(0, 1), No},
    {"box1", "vovoOrb", No, OneWayFriction(1)},
    {"box1", "pusher", ContactFriction(0), ContactFriction(0)},
    {"pusher", "photo", No, No},
    {"vovoOrb", "photo", No, No},
    {"box1", "level2boxgenerator", No, OneWay()},
    {"pusher", "corner", No, OneWay()},
    {"pusher", "vovoOrb", No, No},
};
// Frictions differ by object: "box1" gets 1 with a restitution of 0.2, "pusher" gets 0 and keeps
// its restitution. "pillar" is refused when alone, although in pairs it can give a one-way
// outcome.
constexpr StaticRow Level2Statics[] = {
    {"box1", Contact(0.2f, 1)},
    {"pusher", ContactFriction(0)},
    {"pillar", No},
};

// --- "Level_3" ---------------------------------------------------------------
constexpr PairRow Level3Pairs[] = {
    {"pusher", "photo", No, No},
    {"photo", "vovoOrb", No, No},
    {"pusher", "electric1", No, No},
    {"vovoOrb", "electric1", No, No},
    {"pusher", "vovoOrb", No, No},
};
// "electric1" is refused in both orders against "pusher" and "vovoOrb", but it has no row here, so
// a lookup for it alone gives null and not a refusal.
constexpr StaticRow Level3Statics[] = {
    {"pusher", ContactFriction(0)},
};

// --- "Level_4" ---------------------------------------------------------------
constexpr PairRow Level4Pairs[] = {
    {"pusher", "photo", No, No},
    {"pusher", "chainPlat", ContactFriction(0), ContactFriction(0)},
    {"chainPlat", "vovoOrb", No, OneWay(0)},
    {"photo", "vovoOrb", No, No},
    {"pusher", "vovoOrb", No, No},
};
// In the pairs above, "vovoOrb" first against "chainPlat" gives OneWay(0), which sets the
// restitution and not the friction. "pusher" against "chainPlat" has the same outcome in both
// orders.
constexpr StaticRow Level4Statics[] = {
    {"pusher", ContactFriction(0)},
};

// --- "Intro" -----------------------------------------------------------------
constexpr PairRow IntroPairs[] = {
    {"box1", "vovoOrb", No, OneWayFriction(0)},
    {"box1", "pusher", ContactFriction(0), ContactFriction(0)},
    {"pusher", "corner", No, No},
    {"box1", "photo", No, No},
    {"vovoOrb", "pusher", No, No},
    {"pusher", "photo", No, No},
    {"box1", "corner", OneWay(), No},
    {"vovoOrb", "corner", OneWay(), No},
    {"vovoOrb", "photo", No, No},
};
// The order of names in a pair row decides which outcome is which. For "box1" and "corner" the
// one-way outcome applies when "box1" is first; for "box1" and "vovoOrb" it applies when "vovoOrb"
// is first.
constexpr StaticRow IntroStatics[] = {
    {"box1", Contact(0.2f, 1)},
    {"pusher", ContactFriction(0)},
};

// --- "Level_5" ---------------------------------------------------------------
constexpr PairRow Level5Pairs[] = {
    {"pillar", "box1", No, OneWay(0.2f, 0)},
    {"pillar", "pusher", No, OneWayFriction(0)},
    {"pillar", "vovoOrb", No, OneWayFriction(1)},
    {"box1", "pillar2", OneWay(0.2f, 0), No},
    {"pusher", "pillar2", OneWayFriction(0), No},
    {"vovoOrb", "pillar2", OneWayFriction(1), No},
    {"box1", "switch", OneWayFriction(1), No},
    {"box1", "vovoOrb", No, OneWayFriction(1)},
    {"box1", "pusher", ContactFriction(0), ContactFriction(0)},
    {"pusher", "photo", No, No},
    {"vovoOrb", "photo", No, No},
    {"pusher", "corner", No, OneWay()},
    {"pusher", "vovoOrb", No, No},
};
constexpr StaticRow Level5Statics[] = {
    {"box1", Contact(0, 1)},
    {"pusher", ContactFriction(0.1f)},
    {"pillar", No},
    {"pillar2", No},
};

// --- "Level_7" ---------------------------------------------------------------
constexpr PairRow Level7Pairs[] = {
    {"weightPlat1", "pusher", Contact(0, 0), Contact(0, 0)},
    {"weightPlat1", "box1", Contact(0, 1), Contact(0, 1)},
    {"pusher", "weightPlat2", Contact(0, 0), Contact(0, 0)},
    {"box1", "weightPlat2", Contact(0, 1), Contact(0, 1)},
    {"pusher", "box1", ContactFriction(0), ContactFriction(0)},
    {"pusher", "photo", No, No},
    {"weightPlat1", "vovoOrb", No, OneWay()},
    {"weightPlat2", "vovoOrb", No, OneWay()},
    {"pusher", "corner", No, No},
    {"box1", "vovoOrb", No, OneWay()},
    {"box1", "photo", No, No},
    {"pusher", "vovoOrb", No, No},
    {"photo", "vovoOrb", No, No},
};
// Against either weight platform, friction depends on the other object, 0 for "pusher" and 1 for
// "box1", with restitution 0 in both orders. The platforms have no row of their own here, so a
// lookup for one alone gives null.
constexpr StaticRow Level7Statics[] = {
    {"box1", Contact(0.2f, 1)},
    {"pusher", ContactFriction(0)},
};

// --- "Level_8" ---------------------------------------------------------------
constexpr PairRow Level8Pairs[] = {
    {"pillar2", "box1", No, OneWay(0.2f, 1)},
    {"pillar2", "pusher", No, OneWayFriction(0)},
    {"pillar2", "vovoOrb", No, OneWayFriction(1)},
    {"box1", "pillar3", OneWay(0.2f, 1), No},
    {"pusher", "pillar3", OneWayFriction(0), No},
    {"vovoOrb", "pillar3", OneWayFriction(1), No},
    {"box1", "pillar", OneWay(0.2f, 1), No},
    {"pusher", "pillar", OneWayFriction(0), No},
    {"vovoOrb", "pillar", OneWayFriction(1), No},
    {"box1", "switch", OneWayFriction(1), No},
    {"box1", "vovoOrb", No, OneWayFriction(1)},
    {"box1", "pusher", ContactFriction(0), ContactFriction(0)},
    {"pusher", "photo", No, No},
    {"vovoOrb", "photo", No, No},
    {"pusher", "corner", No, No},
    {"box1", "corner", OneWay(), No},
    {"pusher", "vovoOrb", No, No},
};
// "box1" first against any of the three pillars gives a one-way outcome with friction 1, where
// "Level_5" has 0. Each pillar needs its own row here because names are compared whole: "pillar"
// does not match "pillar2".
constexpr StaticRow Level8Statics[] = {
    {"box1", Contact(0, 1)},
    {"pusher", ContactFriction(0.1f)},
    {"pillar2", No},
    {"pillar3", No},
    {"pillar", No},
};

// --- "Level_9" ---------------------------------------------------------------
constexpr PairRow Level9Pairs[] = {
    {"hingeTemp", "pusher", ContactFriction(0), ContactFriction(0)},
    {"pusher", "hinge", ContactFriction(0), ContactFriction(0)},
    {"hingeTemp", "vovoOrb", No, OneWay()},
    {"hinge", "vovoOrb", No, No},
    {"vovoOrb", "photo", No, No},
    {"photo", "box1", No, No},
    {"pusher", "photo", No, No},
    {"pusher", "pillar", OneWay(), No},
    {"vovoOrb", "pillar", No, No},
    {"hinge", "pillar", OneWay(), No},
    {"box1", "pillar", OneWay(), No},
    {"pusher", "electric1", No, No},
    {"vovoOrb", "electric1", No, No},
    {"box1", "electric1", No, No},
    {"pusher", "corner", No, OneWay()},
    {"pusher", "vovoOrb", No, No},
    {"vovoOrb", "box1", OneWay(), No},
};
// "hingeTemp" and "hinge" differ against "vovoOrb": with "vovoOrb" first, the former gives a
// one-way outcome and the latter refuses. Alone, both are refused.
constexpr StaticRow Level9Statics[] = {
    {"pusher", ContactFriction(0)},
    {"box1", Contact(0.2f, 1)},
    {"hingeTemp", No},
    {"hinge", No},
    {"pillar", No},
    {"electric1", No},
};

// --- "Level_6" ---------------------------------------------------------------
constexpr PairRow Level6Pairs[] = {
    {"box1", "pusher", ContactFriction(0), ContactFriction(0)},
    {"pusher", "pillar", OneWayFriction(0), No},
    {"pusher", "photo", No, No},
    {"pusher", "electric1", No, No},
    {"electric1", "vovoOrb", No, No},
    {"box1", "electric1", No, No},
    {"pusher", "electric3", OneWay(), No},
    {"vovoOrb", "electric3", No, No},
    {"box1", "electric3", No, No},
    {"pusher", "electric2", OneWay(), No},
    {"vovoOrb", "electric2", No, No},
    {"box1", "electric2", No, No},
    {"pillar", "vovoOrb", No, OneWay()},
    {"box1", "pillar", OneWay(), No},
    {"pusher", "corner", OneWay(), No},
    {"photo", "vovoOrb", No, No},
    {"box1", "photo", No, No},
    {"photo", "electric1", No, OneWay()},
    {"photo", "electric3", No, OneWay()},
    {"photo", "electric2", No, OneWay()},
    {"box1", "vovoOrb", No, OneWay()},
    {"box1", "boxgen", No, OneWay()},
    {"pusher", "vovoOrb", No, No},
};
// Three electric names, two behaviours: "pusher" is refused in both orders against "electric1",
// but with "pusher" first "electric2" and "electric3" give OneWay(). "photo" treats all three
// alike, refused when it is first and one-way when the electric object is.
constexpr StaticRow Level6Statics[] = {
    {"box1", Contact(0.2f, 1)},
    {"pusher", ContactFriction(0)},
    {"electric1", No},
    {"electric3", No},
    {"electric2", No},
    {"pillar", No},
};

// --- "EndCredits" ------------------------------------------------------------
constexpr PairRow EndCreditsPairs[] = {
    {"box1", "vovoOrb", No, OneWayFriction(0)},
    {"box1", "pusher", ContactFriction(0), ContactFriction(0)},
    {"pusher", "corner", No, No},
    {"box1", "exit", No, OneWay()},
    {"vovoOrb", "pusher", No, No},
    {"box1", "corner", OneWay(), No},
    {"vovoOrb", "corner", OneWay(), No},
};
// The same single-object rules as in "Intro". Among the pairs, "exit" must be the first object to
// get a one-way outcome with "box1"; the other order is refused.
constexpr StaticRow EndCreditsStatics[] = {
    {"box1", Contact(0.2f, 1)},
    {"pusher", ContactFriction(0)},
};

// --- "Level_10" --------------------------------------------------------------
constexpr PairRow Level10Pairs[] = {
    {"pillar", "box1", No, OneWayFriction(1)},
    {"pillar", "pusher", No, OneWayFriction(0)},
    {"box1", "switch", OneWay(0, 1), No},
    {"box1", "pusher", ContactFriction(0), ContactFriction(0)},
    {"box1", "vovoOrb", No, OneWayFriction(1)},
    {"pusher", "photo", No, No},
    {"vovoOrb", "photo", No, No},
    {"box1", "photo", No, No},
    {"pillar", "vovoOrb", No, OneWay()},
    {"pillar", "exit", No, OneWay()},
    {"pusher", "corner", No, No},
    {"box1", "exit", No, OneWay()},
    {"pusher", "vovoOrb", No, No},
};
// "exit" gives one-way outcomes against both "pillar" and "box1" when it is first. With "box1"
// first against "pillar", friction is 1 and the restitution is kept, unlike the 0.2 and 0 of
// "Level_2".
constexpr StaticRow Level10Statics[] = {
    {"box1", Contact(0.2f, 1)},
    {"pusher", ContactFriction(0)},
    {"pillar", No},
};

}  // namespace

// One rule set a level, named as its level is.
const RuleSet Level1 = Rules(Level1Pairs, Level1Statics);
// Each set must join the two tables of the same level; the types are alike, so the compiler would
// accept a mix.
const RuleSet Level2 = Rules(Level2Pairs, Level2Statics);
const RuleSet Level3 = Rules(Level3Pairs, Level3Statics);
const RuleSet Level4 = Rules(Level4Pairs, Level4Statics);
const RuleSet Intro = Rules(IntroPairs, IntroStatics);
const RuleSet Level5 = Rules(Level5Pairs, Level5Statics);
const RuleSet Level7 = Rules(Level7Pairs, Level7Statics);
const RuleSet Level8 = Rules(Level8Pairs, Level8Statics);
const RuleSet Level9 = Rules(Level9Pairs, Level9Statics);
const RuleSet Level6 = Rules(Level6Pairs, Level6Statics);
const RuleSet EndCredits = Rules(EndCreditsPairs, EndCreditsStatics);
const RuleSet Level10 = Rules(Level10Pairs, Level10Statics);

namespace {

// The view borrows the object's own characters, so it must not be kept beyond the object or a
// change of its name.
std::string_view NameOf(const Vantrel::GameObject& object) {
  const Core::String& name = object.GetNameRef();
  return {name.data(), name.size()};
}

}  // namespace

// Null means that no rule matches, which differs from a found rule that refuses; callers must tell
// the two apart. The result points into a constant table and must not be freed.
const Outcome* Find(const RuleSet& rules, const Vantrel::GameObject& first, const Vantrel::GameObject* second) {
  const std::string_view firstName = NameOf(first);
  // Without a second object only the single-name table is searched, never the pairs.
  if (!second) {
    for (std::size_t i = 0; i < rules.staticCount; ++i) {
      if (rules.statics[i].first == firstName) return &rules.statics[i].outcome;
    }
    return nullptr;
  }
  const std::string_view secondName = NameOf(*second);
  for (std::size_t i = 0; i < rules.pairCount; ++i) {
    const PairRow& row = rules.pairs[i];
    // For the "Level_2" row of "pillar" and "box1", "pillar" first returns the refusal here, and
    // "box1" first returns OneWay(0.2f, 0) from the next test. One row thus answers both orders,
    // and a second row for the same pair further down would never be reached.
    if (row.x == firstName && row.y == secondName) return &row.xFirst;
    if (row.y == firstName && row.x == secondName) return &row.yFirst;
  }
  // Two objects of the same name end here, since no pair row names one object twice: "box1"
  // against "box1" has no rule in any level.
  return nullptr;
}

}  // namespace ContactRules
