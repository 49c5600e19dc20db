#include <cstdint>

#include "MyGame_ContactRules.h"
#include "MyGame_MyGame.h"
#include "MyGame_MyLevelFactory.h"

// The current level's contact rules, as the level table gives them; a level
// without rules, or a pair no rule names, keeps the presets.
bool MyGame::OnContact(Vantrel::GameObject* first, Vantrel::GameObject* second, float* restitution,
                       float* friction) {
  const std::int32_t index = GetCurrentLevelIndex();
  if (index < 0) return true;
  const ContactRules::RuleSet* rules = MyLevelFactory::ContactRulesOf(static_cast<std::uint32_t>(index));
  if (!rules) return true;
  const ContactRules::Outcome* outcome = ContactRules::Find(*rules, *first, second);
  if (!outcome) return true;
  if (outcome->kind == ContactRules::Outcome::Refuse) return false;
  if (outcome->restitution >= 0) *restitution = outcome->restitution;
  if (outcome->friction >= 0) *friction = outcome->friction;
  if (outcome->kind == ContactRules::Outcome::OneWay) SetOneWayCollision(true);
  return true;
}
