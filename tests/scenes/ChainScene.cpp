#include "ChainScene.h"

#include <string>
#include <vector>

#include "MyGame_AnimationSheets.h"
#include "MyGame_ChainPlatformClass.h"
#include "Physics_MassProperties.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_SpriteAnimation.h"

namespace ChainScene {
namespace {

constexpr float BodyMass = 50.0f;

void Add(Vantrel::Layer& layer, const std::string& name, float x, float y, bool body) {
  const Core::String sheet = Vantrel::Game::GetDirectory() + GameAssets::AnimationFolder +
                             GameAssets::FrameGridSheet::FileName;
  Vantrel::Sprite::AnimationList animations;
  animations.emplace_back(ENGINE_NEW Vantrel::SpriteAnimation(sheet, GameAssets::FrameGridSheet::Columns,
                                                              GameAssets::FrameGridSheet::Rows,
                                                              std::vector<float>(1, 0.1f)));
  auto* sprite = ChainPlatformClass::ChainPlatformClassFromAnimations(animations);
  sprite->SetName(Core::String(name.c_str()));
  sprite->SetPosition(x, y);
  if (body) {
    Physics2D::MassProperties mass(BodyMass, BodyMass, Math::Point2D(0.0f, 0.0f));
    sprite->AddPhysicalProperties(&mass, 0);
  }
  layer.AddGameObject(sprite);
}

}  // namespace

void AddContent(MyLevelFactory& factory, const Options& options) {
  if (options.leftLinks == 0 && options.rightLinks == 0) return;
  Vantrel::Layer& layer = *factory.layer1;
  Add(layer, "chainMain", 0.0f, TopY + LinkStepY, true);
  const int most = options.leftLinks > options.rightLinks ? options.leftLinks : options.rightLinks;
  for (int k = 1; k <= 11; ++k) {
    if (k == options.missingLink || (k == 11 && !options.eleventhLink)) continue;
    const float y = TopY - LinkStepY * static_cast<float>(k);
    if (k <= options.leftLinks || k == 11) Add(layer, "chainL" + std::to_string(k), LeftX, y, options.bodiedLinks);
    if (k <= options.rightLinks) Add(layer, "chainR" + std::to_string(k), RightX, y, false);
  }
  Add(layer, "chainPlat", 0.0f, TopY - LinkStepY * static_cast<float>(most + 1), true);
}

}  // namespace ChainScene
