/*
 * Hangs a chain bridge in the factory's layer1, in one of two forms. AddContent works out a
 * regular column of pieces from its options, all sharing one animation sheet and without collision
 * shapes. AddLevel4Bridge walks a fixed table and gives each piece its own sheet, collision shape
 * and, where needed, a body, then nails the bar. Its sheets are read from the paths
 * WriteBridgeSheets writes, so that call comes first, with the same folder.
 */
#include "ChainScene.h"

#include <string>
#include <vector>

#include "Collision_DynamicObject.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_ChainPlatformClass.h"
#include "OS_Image.h"
#include "Physics_Engine.h"
#include "Physics_GravityForce.h"
#include "Physics_JointNail.h"
#include "Physics_MassProperties.h"
#include "Vantrel_Game.h"
#include "Vantrel_Layer.h"
#include "Vantrel_SpriteAnimation.h"

namespace ChainScene {
namespace {

constexpr float BodyMass = 50.0f;

// Each call makes its own single-frame animation from the common sheet, so pieces differ only in
// name, place and body. The sprite ends up in the layer, and nothing here deletes it.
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

// The grid and the frame size together give the image size; the animation is told only the grid.
struct Sheet {
  const char* name;
  int columns, rows;
  int frameWidth, frameHeight;
};

constexpr Sheet Chain = {"CHAIN", 1, 1, 28, 28};
constexpr Sheet ChainMain = {"CHAINMAIN", 1, 1, 88, 88};
constexpr Sheet ChainPlatform = {"CHAINPLATFORM", 4, 4, 198, 46};

std::string SheetPath(const std::string& folder, const Sheet& sheet) {
  return folder + "/" + sheet.name + ".png";
}

// The sheet is held by pointer because FrameTimes recognises the platform's sheet by its address;
// a copied Sheet would get a single frame.
struct Piece {
  const char* name;
  const Sheet* sheet;
  int actor;
  float x, y, z;
};

// These index factory.collisionActors, which must reach at least 75 before AddPiece runs. They
// also select a piece's body and collision settings.
constexpr int LinkActor = 73;
constexpr int BarActor = 74;
constexpr int PlatformActor = 75;
constexpr float LinkZ = 3.1f;

// In the builder's creation order, which is not the order along the chains.
constexpr Piece Bridge[] = {
    {"chainL5", &Chain, LinkActor, -176.0f, 67.0f, LinkZ},
    {"chainR1", &Chain, LinkActor, -92.0f, 140.0f, LinkZ},
    {"chainR2", &Chain, LinkActor, -82.0f, 116.0f, LinkZ},
    {"chainR3", &Chain, LinkActor, -75.0f, 92.0f, LinkZ},
    {"chainR4", &Chain, LinkActor, -70.0f, 71.0f, LinkZ},
    {"chainL6", &Chain, LinkActor, -184.0f, 48.0f, LinkZ},
    {"chainR5", &Chain, LinkActor, -67.0f, 52.0f, LinkZ},
    {"chainR6", &Chain, LinkActor, -61.0f, 34.0f, LinkZ},
    {"chainMain", &ChainMain, BarActor, -107.0f, 154.0f, LinkZ},
    {"chainL1", &Chain, LinkActor, -131.0f, 142.0f, LinkZ},
    {"chainL2", &Chain, LinkActor, -144.0f, 125.0f, LinkZ},
    {"chainL3", &Chain, LinkActor, -155.0f, 106.0f, LinkZ},
    {"chainL4", &Chain, LinkActor, -166.0f, 87.0f, LinkZ},
    {"chainPlat", &ChainPlatform, PlatformActor, -124.0f, 24.0f, 3.2f},
};

// The platform shows its first frame for 3 s, then runs through the rest.
std::vector<float> FrameTimes(const Sheet& sheet) {
  // Links and bar have one frame. The platform gets 14 times for its 4 x 4 grid: 3 s, then
  // thirteen of 0.025 s, so one pass lasts 3.325 s.
  if (&sheet != &ChainPlatform) return {1.0f};
  std::vector<float> times(1, 3.0f);
  times.resize(14, 0.025f);
  return times;
}

// The builder's recipe: the actor's collision object, the settings, a body
// for the bar and the platform, then the layer.
ChainPlatformClass* AddPiece(MyLevelFactory& factory, const std::string& sheetFolder, const Piece& piece) {
  Vantrel::Sprite::AnimationList animations;
  auto* animation = ENGINE_NEW Vantrel::SpriteAnimation(Core::String(SheetPath(sheetFolder, *piece.sheet).c_str()),
                                                        piece.sheet->columns, piece.sheet->rows,
                                                        FrameTimes(*piece.sheet));
  animation->SetName(Core::String(piece.sheet->name));
  animations.emplace_back(animation);
  auto* sprite = ChainPlatformClass::ChainPlatformClassFromAnimations(animations);
  const bool platform = piece.actor == PlatformActor;
  auto* shape = ENGINE_NEW Collision2D::DynamicObject();
  shape->AddCollisionData(factory.collisionActors[piece.actor], 0, 0);
  shape->SetCollisionType(platform ? 1 : 0);
  shape->SetCollisionThickness(platform ? 16.0f : 4.0f);
  shape->SetBoundingRectangleCheckingTileMap(true);
  shape->SetZCollision(0);
  shape->SetCanCollid(0, 1);
  shape->SetUpdateOnIdle(false);
  sprite->AddCollision(shape, factory.layer1->GetCollisionLayerIndex());
  sprite->SetName(Core::String(piece.name));
  sprite->SetCollisionActorIndex(piece.actor);
  sprite->SetPlaying(true);
  sprite->SetLoop(true);
  sprite->SetPosition(piece.x, piece.y);
  sprite->SetZOrder(piece.z);
  // Links stay bodiless. The bar gets mass 1 and no force of its own, while the platform gets
  // PlatformMass and a downward gravity force.
  if (piece.actor != LinkActor) {
    Physics2D::MassProperties mass(platform ? PlatformMass : 1.0f, 0.0f, Math::Point2D(0.0f, 0.0f));
    sprite->AddPhysicalProperties(&mass, 0);
    if (platform) {
      const Core::SmartPtr<Physics2D::Force> gravity(
          ENGINE_NEW Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), PlatformGravity));
      sprite->AddForce(gravity.Get());
    }
  }
  factory.layer1->AddGameObject(sprite);
  return sprite;
}

}  // namespace

bool WriteBridgeSheets(const std::string& folder) {
  for (const Sheet* sheet : {&Chain, &ChainMain, &ChainPlatform}) {
    OS::Bitmap image;
    image.width = sheet->frameWidth * sheet->columns;
    image.height = sheet->frameHeight * sheet->rows;
    // Four bytes a pixel, all 200. The platform's sheet is 792 x 184, thus 582912 bytes. The
    // factors are widened before multiplying so that the product is not formed in int.
    image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 200);
    // Stops at the first failure; sheets written before it stay on disk.
    if (!OS::WritePng(SheetPath(folder, *sheet), image)) return false;
  }
  return true;
}

void AddLevel4Bridge(MyLevelFactory& factory, const std::string& sheetFolder) {
  const Vantrel::Sprite* bar = nullptr;
  for (const Piece& piece : Bridge) {
    const Vantrel::Sprite* sprite = AddPiece(factory, sheetFolder, piece);
    // The table must keep a BarActor entry, since bar is dereferenced after the loop without a
    // test.
    if (piece.actor == BarActor) bar = sprite;
  }
  // Only the bar's nail: the builder's nails on the bodiless links are refused.
  const Core::SmartPtr<Physics2D::Joint> nail(ENGINE_NEW Physics2D::JointNail(Math::Point2D(NailX, NailY), 1.0f));
  // Joined last, as it needs the physics id of the finished bar. Id 0 stands for the world.
  Vantrel::Game::GetInstance()->GetPhysicsEngine()->AddJoint(bar->GetPhysicsId(), 0, nail.Get());
}

void AddContent(MyLevelFactory& factory, const Options& options) {
  // With both counts zero nothing is added, not even for eleventhLink.
  if (options.leftLinks == 0 && options.rightLinks == 0) return;
  Vantrel::Layer& layer = *factory.layer1;
  Add(layer, "chainMain", 0.0f, TopY + LinkStepY, true);
  // The longer chain alone sets the platform's height: 3 left and 5 right links put it at 400 - 20
  // * 6 = 280. A missing link leaves a gap and moves nothing.
  const int most = options.leftLinks > options.rightLinks ? options.leftLinks : options.rightLinks;
  for (int k = 1; k <= 11; ++k) {
    // A missing number is skipped on both sides.
    if (k == options.missingLink || (k == 11 && !options.eleventhLink)) continue;
    const float y = TopY - LinkStepY * static_cast<float>(k);
    // Link 11 is added on the left whatever leftLinks says. With ten links as the longest chain it
    // shares the platform's height, 180.
    if (k <= options.leftLinks || k == 11) Add(layer, "chainL" + std::to_string(k), LeftX, y, options.bodiedLinks);
    if (k <= options.rightLinks) Add(layer, "chainR" + std::to_string(k), RightX, y, false);
  }
  Add(layer, "chainPlat", 0.0f, TopY - LinkStepY * static_cast<float>(most + 1), true);
}

}  // namespace ChainScene
