// What the play levels show a player, as rectangles in the 800 x 600 view
// (origin at its centre, y up): hints inside the screen's frame, captions
// inside the play area, the pause title clear of every text and button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Collision_DynamicObject.h"
#include "Collision_QelRect.h"
#include "Engine_BitmapFont.h"
#include "Engine_Text.h"
#include "HeadlessTest.h"
#include "Input_KeyTable.h"
#include "Internal_RenderQueue.h"
#include "MyGame_AnimationSheets.h"
#include "MyGame_CollectClass.h"
#include "MyGame_MyGame.h"
#include "MyGame_PusherClass.h"
#include "MyGame_ScreenFrame.h"
#include "MyGame_TitleCursor.h"
#include "OS_Image.h"
#include "OS_Path.h"
#include "RouteRunner.h"
#include "Vantrel_Camera.h"
#include "Vantrel_FindObjectByName.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_RunningGame.h"
#include "Vantrel_Sprite.h"
#include "Vantrel_Text.h"

namespace {

struct Rect {
  float left, bottom, right, top;

  bool Overlaps(const Rect& other) const {
    return left < other.right && other.left < right && bottom < other.top && other.bottom < top;
  }
  bool Inside(const Rect& area) const {
    return left >= area.left && right <= area.right && bottom >= area.bottom && top <= area.top;
  }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(" << r.left << ", " << r.bottom << ") to (" << r.right << ", " << r.top << ")";
}

constexpr float HalfWidth = 400.0f;
constexpr float HalfHeight = 300.0f;
constexpr float Frame = GameAssets::ScreenFrame::Width;
// The view less its frame.
constexpr Rect PlayArea{-HalfWidth + Frame, -HalfHeight + Frame, HalfWidth - Frame, HalfHeight - Frame};

constexpr const char* PlayLevels[] = {"Level_1", "Level_2", "Level_3", "Level_4", "Level_5",
                                      "Level_6", "Level_7", "Level_8", "Level_9", "Level_10"};
constexpr const char* PausingLevels[] = {"Intro",   "Level_1", "Level_2", "Level_3", "Level_4", "Level_5",
                                         "Level_6", "Level_7", "Level_8", "Level_9", "Level_10"};

Vantrel::Level& CurrentLevel() { return *Vantrel::GetRunningGame()->GetCurrentLevel(); }

// Where the view shows a point of the object's layer: the heads-up layer is
// drawn as it stands, the others through "camera0".
Math::Point2D ViewOffset(const Vantrel::GameObject& object) {
  if (object.GetLayer() == CurrentLevel().GetLayer(0)) return Math::Point2D(0.0f, 0.0f);
  const auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
  return camera ? Math::Point2D(-camera->GetPositionX(), -camera->GetPositionY()) : Math::Point2D(0.0f, 0.0f);
}

// How an object is seen. The view is drawn in perspective: the heads-up
// layer through its own camera, the others through "camera0", each as high
// over its layers as takes in the view's 600 units there, one unit a pixel;
// an object's depth in its layer brings it nearer, and the view shows it
// DepthScale times as far from the camera's axis and as large (a hundredth
// more at seven units). Most checks here see each object flat, as it stands
// in its layer; those between a title and its cursor, which a level may
// stand at different depths or in different layers, see them in
// perspective, as they are drawn.
enum class Seen { Flat, InPerspective };

float HalfViewTangent(float degrees) { return std::tan(degrees * 0.5f * 3.14159265f / 180.0f); }

float DepthScale(const Vantrel::GameObject& object, Seen seen) {
  const Vantrel::Layer* layer = object.GetLayer();
  if (seen == Seen::Flat || !layer) return 1.0f;
  // The camera's field of view and its height over the object's layer: the
  // heads-up layer's as the renderer projects it for the view's 600 rows.
  constexpr auto ViewRows = static_cast<std::int32_t>(2.0f * HalfHeight);
  float halfView = HalfViewTangent(Engine::RenderQueue::HudFieldOfView);
  float height = Engine::RenderQueue::HudCameraHeight(ViewRows) - layer->GetZOrder();
  if (layer != CurrentLevel().GetLayer(0)) {
    const auto* camera = Vantrel::FindObjectByName<Vantrel::Camera>("camera0");
    if (!camera || !camera->GetLayer()) return 1.0f;
    halfView = HalfViewTangent(camera->GetFOV());
    height = camera->GetLayer()->GetZOrder() - layer->GetZOrder();
  }
  return HalfHeight / ((height - object.GetZOrder()) * halfView);
}

Rect SpriteRect(const Vantrel::Sprite& sprite) {
  const Collision2D::QelRect bounds = sprite.GetCollisionObject()->GetCurrentBoundingRectangle();
  const Math::Point2D offset = ViewOffset(sprite);
  return Rect{bounds.left + offset.x, bounds.bottom + offset.y, bounds.right + offset.x, bounds.top + offset.y};
}

// The quads the text lays out; the empty juggle counter is measured as it
// shows two figures, as the game writes its count there.
Rect TextRect(Vantrel::Text& text, Seen seen = Seen::Flat) {
  Engine::Text& engineText = *text.GetEngineText();
  const Core::String shown = engineText.GetText();
  if (text.GetName() == "juggleText" && shown.empty()) engineText.SetText(Core::String("88"));
  float box[4];
  engineText.Layout(box);
  engineText.SetText(shown);
  const Math::Point2D offset = ViewOffset(text);
  const float depth = DepthScale(text, seen);
  const float x = (text.GetPositionX() + offset.x) * depth;
  const float y = (text.GetPositionY() + offset.y) * depth;
  const float scaleX = text.GetScaleX() * depth, scaleY = text.GetScaleY() * depth;
  return Rect{x + box[0] * scaleX, y + box[1] * scaleY, x + box[2] * scaleX, y + box[3] * scaleY};
}

// The title of the pause panel's first page: the opaque pixels of its
// picture, which is otherwise a see-through shade, placed as "menu" stands.
Rect PauseTitle(const Vantrel::Sprite& menu) {
  OS::Bitmap sheet;
  const std::string path = OS::ExecutableFolder() + GameAssets::AnimationFolder + "MENU.png";
  EXPECT_TRUE(OS::DecodeImage(path, sheet)) << path;
  const int cellWidth = sheet.width / 2;
  Rect title{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < cellWidth; ++x) {
      if (sheet.pixels[(static_cast<std::size_t>(y) * sheet.width + x) * 4 + 3] < 250) continue;
      const float vx = menu.GetPositionX() - HalfWidth + static_cast<float>(x);
      const float vy = menu.GetPositionY() + HalfHeight - static_cast<float>(y);
      title = Rect{std::min(title.left, vx), std::min(title.bottom, vy - 1.0f), std::max(title.right, vx + 1.0f),
                   std::max(title.top, vy)};
    }
  }
  return title;
}

// The cell of a sprite's current frame (the sheet's cells in reading order)
// and how the sprite shows it: its position in the view, its scale (less
// than 0 where it is flipped), its turn and its opacity.
struct ShownCell {
  const OS::Bitmap* sheet = nullptr;
  int x = 0, y = 0, width = 0, height = 0;
  float originX = 0.0f, originY = 0.0f, scaleX = 1.0f, scaleY = 1.0f, cosine = 1.0f, sine = 0.0f;
  float opacity = 1.0f;

  // The cell's pixel, RGBA; null past its edges.
  const std::uint8_t* Pixel(int column, int row) const {
    if (!sheet || column < 0 || row < 0 || column >= width || row >= height || y + row >= sheet->height) return nullptr;
    return &sheet->pixels[(static_cast<std::size_t>(y + row) * sheet->width + x + column) * 4];
  }
  int Alpha(int column, int row) const {
    const std::uint8_t* pixel = Pixel(column, row);
    return pixel ? pixel[3] : 0;
  }
  // The pixel whose square holds the view point; null where none does.
  const std::uint8_t* PixelAt(float vx, float vy) const {
    if (!sheet || scaleX == 0.0f || scaleY == 0.0f) return nullptr;
    const float dx = vx - originX, dy = vy - originY;
    const float lx = (dx * cosine + dy * sine) / scaleX;
    const float ly = (dy * cosine - dx * sine) / scaleY;
    const int column = static_cast<int>(std::floor(lx + static_cast<float>(width / 2)));
    const int row = static_cast<int>(std::floor(static_cast<float>(height / 2) - ly));
    return Pixel(column, row);
  }
  // The alpha the sprite shows at the view point, its opacity taken in.
  int AlphaAt(float vx, float vy) const {
    const std::uint8_t* pixel = PixelAt(vx, vy);
    return pixel ? static_cast<int>(static_cast<float>(pixel[3]) * opacity) : 0;
  }
};

// Empty (no sheet) where the sprite has no cell to show.
ShownCell CellShown(const Vantrel::Sprite& sprite, Seen seen = Seen::Flat) {
  const std::int32_t animation = sprite.GetCurrentAnimationIndex();
  const std::string path =
      OS::ExecutableFolder() + GameAssets::AnimationFolder + sprite.GetCurrentAnimationName().c_str() + ".png";
  static std::map<std::string, OS::Bitmap> sheets;
  OS::Bitmap& sheet = sheets[path];
  if (sheet.pixels.empty()) {
    EXPECT_TRUE(OS::DecodeImage(path, sheet)) << path;
  }
  ShownCell cell;
  cell.width = sprite.GetFrameWidth(animation);
  cell.height = sprite.GetFrameHeight(animation);
  if (cell.width <= 0 || cell.height <= 0 || sheet.width < cell.width) return cell;
  cell.sheet = &sheet;
  const int columns = sheet.width / cell.width;
  cell.x = sprite.GetCurrentFrameIndex() % columns * cell.width;
  cell.y = sprite.GetCurrentFrameIndex() / columns * cell.height;
  const Math::Point2D offset = ViewOffset(sprite);
  const float depth = DepthScale(sprite, seen);
  cell.originX = (sprite.GetPositionX() + offset.x) * depth;
  cell.originY = (sprite.GetPositionY() + offset.y) * depth;
  cell.scaleX = (sprite.GetFlipHorizontal() ? -sprite.GetScaleX() : sprite.GetScaleX()) * depth;
  cell.scaleY = (sprite.GetFlipVertical() ? -sprite.GetScaleY() : sprite.GetScaleY()) * depth;
  const float turn = sprite.GetRotationAngle() * 3.14159265f / 180.0f;
  cell.cosine = std::cos(turn);
  cell.sine = std::sin(turn);
  cell.opacity = sprite.GetVisible() ? std::clamp(sprite.GetOpacity(), 0.0f, 1.0f) : 0.0f;
  return cell;
}

// The view rectangle round the cell's pixels from (x0, y0) to (x1, y1)
// (whole pixels, x1 and y1 past the last), turned and mirrored as shown.
Rect PixelsInView(const ShownCell& cell, int x0, int y0, int x1, int y1) {
  Rect pixels{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  // The corners about the sprite's position, y up.
  for (const int x : {x0, x1}) {
    for (const int y : {y0, y1}) {
      const float lx = static_cast<float>(x - cell.width / 2) * cell.scaleX;
      const float ly = static_cast<float>(cell.height / 2 - y) * cell.scaleY;
      const float vx = cell.originX + lx * cell.cosine - ly * cell.sine;
      const float vy = cell.originY + lx * cell.sine + ly * cell.cosine;
      pixels = Rect{std::min(pixels.left, vx), std::min(pixels.bottom, vy), std::max(pixels.right, vx),
                    std::max(pixels.top, vy)};
    }
  }
  return pixels;
}

// Calls `each` with the view rectangle round every pixel of the sprite's
// current frame whose alpha is at least `least`.
template <typename Each>
void ForEachPixel(const Vantrel::Sprite& sprite, int least, const Each& each, Seen seen = Seen::Flat) {
  const ShownCell cell = CellShown(sprite, seen);
  for (int y = 0; y < cell.height && cell.sheet; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      if (cell.Alpha(x, y) >= least) each(PixelsInView(cell, x, y, x + 1, y + 1));
    }
  }
}

// Where a sprite's figure stands now: its opaque pixels, mirrored as the
// sprite is flipped and turned as it is turned. Unturned, the box round the
// opaque pixels in the cell is shown as a box, and only its corners are placed.
Rect FigureRect(const Vantrel::Sprite& sprite, Seen seen = Seen::Flat) {
  Rect figure{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  const ShownCell cell = CellShown(sprite, seen);
  if (cell.sine != 0.0f) {
    ForEachPixel(
        sprite, 128,
        [&](const Rect& pixel) {
          figure = Rect{std::min(figure.left, pixel.left), std::min(figure.bottom, pixel.bottom),
                        std::max(figure.right, pixel.right), std::max(figure.top, pixel.top)};
        },
        seen);
    return figure;
  }
  int x0 = cell.width, y0 = cell.height, x1 = -1, y1 = -1;
  for (int y = 0; y < cell.height && cell.sheet; ++y) {
    for (int x = 0; x < cell.width; ++x) {
      if (cell.Alpha(x, y) < 128) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return x1 < 0 ? figure : PixelsInView(cell, x0, y0, x1 + 1, y1 + 1);
}

// Where an object comes in the drawing of a pass: the heads-up layer's over
// every other, then by depth (its layer's and its own), then as queued:
// layer by layer, each in the order of its objects.
struct DrawPlace {
  bool hud;
  float depth;
  std::uint32_t layer;
  std::size_t index;

  bool Before(const DrawPlace& other) const {
    if (hud != other.hud) return other.hud;
    if (depth != other.depth) return depth < other.depth;
    if (layer != other.layer) return layer < other.layer;
    return index < other.index;
  }
};

DrawPlace PlaceOf(const Vantrel::GameObject& object) {
  const Vantrel::Level& level = CurrentLevel();
  for (std::uint32_t i = 0; i < level.GetLayersCount(); ++i) {
    Vantrel::Layer::GameObjectList objects;
    level.GetLayer(i)->GetGameObjects(objects);
    const auto found = std::find(objects.begin(), objects.end(), &object);
    if (found == objects.end()) continue;
    return DrawPlace{i == 0, level.GetLayer(i)->GetZOrder() + object.GetZOrder(), i,
                     static_cast<std::size_t>(found - objects.begin())};
  }
  ADD_FAILURE() << "\"" << object.GetName().c_str() << "\" is in no layer";
  return DrawPlace{false, 0.0f, 0, 0};
}

// A sprite of the level that shows, as it shows now.
struct ShownSprite {
  std::string name;
  DrawPlace place;
  ShownCell cell;
};

// The sprites of the level that show, in the order a pass draws them.
std::vector<ShownSprite> SpritesInDrawingOrder() {
  Vantrel::Layer::GameObjectList objects;
  CurrentLevel().GetGameObjects(objects);
  std::vector<ShownSprite> sprites;
  for (const Vantrel::GameObject* object : objects) {
    const auto* sprite = dynamic_cast<const Vantrel::Sprite*>(object);
    if (!sprite || !sprite->GetVisible() || sprite->GetOpacity() <= 0.0f) continue;
    sprites.push_back(ShownSprite{sprite->GetName().c_str(), PlaceOf(*sprite), CellShown(*sprite)});
  }
  std::stable_sort(sprites.begin(), sprites.end(),
                   [](const ShownSprite& a, const ShownSprite& b) { return a.place.Before(b.place); });
  return sprites;
}

// Those drawn before `object` (`after` false) or after it.
std::vector<ShownSprite> SpritesDrawn(const Vantrel::GameObject& object, bool after) {
  const DrawPlace place = PlaceOf(object);
  std::vector<ShownSprite> sprites = SpritesInDrawingOrder();
  sprites.erase(std::remove_if(sprites.begin(), sprites.end(),
                               [&](const ShownSprite& sprite) {
                                 return after ? !place.Before(sprite.place) : !sprite.place.Before(place);
                               }),
                sprites.end());
  return sprites;
}

// The pusher as he is drawn: his figure and the helmet mounted on it, where
// they show.
Rect PusherFigure() {
  Rect figure{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (const char* part : {"pusher", "head"}) {
    const auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(part);
    if (!sprite || !sprite->GetVisible()) continue;
    const Rect shown = FigureRect(*sprite);
    figure = Rect{std::min(figure.left, shown.left), std::min(figure.bottom, shown.bottom),
                  std::max(figure.right, shown.right), std::max(figure.top, shown.top)};
  }
  return figure;
}

// How far the rectangle reaches past the play area on its furthest side
// (the frame's band lies past every side); 0 when it lies inside.
float Under(const Rect& r) {
  return std::max({0.0f, PlayArea.left - r.left, r.right - PlayArea.right, PlayArea.bottom - r.bottom,
                   r.top - PlayArea.top});
}

// The level's title panel as it shows now, where it is drawn over the
// pusher: in the heads-up layer, or above him in his own. Empty (left past
// right) where there is none, or it is hidden, see-through or under him.
Rect TitlePanelOverThePusher() {
  constexpr Rect None{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  const auto* panel = Vantrel::FindObjectByName<Vantrel::Sprite>("level1Text");
  const auto* pusher = Vantrel::FindObjectByName<Vantrel::Sprite>("pusher");
  if (!panel || !pusher || !panel->GetVisible() || panel->GetOpacity() <= 0.0f) return None;
  const bool inHud = panel->GetLayer() == CurrentLevel().GetLayer(0);
  const bool above = panel->GetLayer() == pusher->GetLayer() && panel->GetZOrder() > pusher->GetZOrder();
  return inHud || above ? FigureRect(*panel) : None;
}

// How much of the rectangle's height the panel covers where they overlap;
// 0 when they do not.
float UnderPanel(const Rect& r, const Rect& panel) {
  if (!r.Overlaps(panel)) return 0.0f;
  return std::min(r.top, panel.top) - std::max(r.bottom, panel.bottom);
}

// How much of the pusher's figure is hidden: the deeper of its reach under
// the frame's band and under the title panel.
float Hidden(const Rect& figure) { return std::max(Under(figure), UnderPanel(figure, TitlePanelOverThePusher())); }

// The font's image of glyph cells, decoded once a test program.
const OS::Bitmap& FontImage(const Engine::BitmapFont& font) {
  static std::map<std::string, OS::Bitmap> images;
  const std::string path = std::string(font.GetName().c_str()) + ".png";
  OS::Bitmap& image = images[path];
  if (image.pixels.empty()) {
    EXPECT_TRUE(OS::DecodeImage(path, image)) << path;
  }
  return image;
}

// Whether a character's ink counts towards the rows a text inks.
bool AnyCharacter(char) { return true; }
// The capitals that stand on the line: J's and Q's tails hang below it.
bool Capital(char character) { return character >= 'A' && character <= 'Z' && character != 'J' && character != 'Q'; }

// The rows the text's letters ink, as it shows now: the opaque pixels of
// each character's cell in its font's image (96 square cells from the
// space, ten to a row from the top left), over the cells its one line lays
// out; left and right are the laid-out cells'. Only the characters `counts`
// takes count. Empty for no letters.
Rect LetterRows(Vantrel::Text& text, Seen seen = Seen::Flat, bool (*counts)(char) = &AnyCharacter) {
  constexpr Rect None{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  Engine::Text& engineText = *text.GetEngineText();
  const auto font = engineText.GetFont();
  if (!font) return None;
  const OS::Bitmap& image = FontImage(*font);
  const int side = font->GetCellSize();
  int topRow = side, bottomRow = -1;
  for (const char character : std::string(engineText.GetText().c_str())) {
    const int index = static_cast<unsigned char>(character) - Engine::BitmapFont::FirstCharacter;
    if (index < 0 || index >= Engine::BitmapFont::GlyphCount || !counts(character)) continue;
    const int cellX = index % Engine::BitmapFont::CellsPerRow * side;
    const int cellY = index / Engine::BitmapFont::CellsPerRow * side;
    for (int y = 0; y < side && cellY + y < image.height; ++y) {
      for (int x = 0; x < side && cellX + x < image.width; ++x) {
        const std::size_t pixel = static_cast<std::size_t>(cellY + y) * image.width + cellX + x;
        if (image.pixels[pixel * 4 + 3] < 128) continue;
        topRow = std::min(topRow, y);
        bottomRow = std::max(bottomRow, y);
      }
    }
  }
  if (bottomRow < 0) return None;
  const Rect cells = TextRect(text, seen);
  // One line: every cell stands on the line's bottom, `side` units high.
  const float unit = text.GetScaleY() * DepthScale(text, seen);
  const float cellTop = cells.bottom + static_cast<float>(side) * unit;
  return Rect{cells.left, cellTop - static_cast<float>(bottomRow + 1) * unit, cells.right,
              cellTop - static_cast<float>(topRow) * unit};
}

// Where the ink of the text's last character other than a space ends on the
// right, in view units (x of the 800 x 600 view, origin at its centre): the
// last opaque column of that character's cell in its font's image, over the
// cell its one line lays out last. Seen::Flat places it as the text stands
// in its layer; Seen::InPerspective as the view draws it, scaled about the
// view's centre by the text's depth. FLT_MAX where that character inks
// nothing or the text has none.
float LastLetterRight(Vantrel::Text& text, Seen seen = Seen::Flat) {
  Engine::Text& engineText = *text.GetEngineText();
  const auto font = engineText.GetFont();
  const std::string shown = engineText.GetText().c_str();
  const std::size_t last = shown.find_last_not_of(' ');
  if (!font || last == std::string::npos) return FLT_MAX;
  const int index = static_cast<unsigned char>(shown[last]) - Engine::BitmapFont::FirstCharacter;
  if (index < 0 || index >= Engine::BitmapFont::GlyphCount) return FLT_MAX;
  const OS::Bitmap& image = FontImage(*font);
  const int side = font->GetCellSize();
  const int cellX = index % Engine::BitmapFont::CellsPerRow * side;
  const int cellY = index / Engine::BitmapFont::CellsPerRow * side;
  int inkRight = -1;
  for (int y = 0; y < side && cellY + y < image.height; ++y) {
    for (int x = 0; x < side && cellX + x < image.width; ++x) {
      const std::size_t pixel = static_cast<std::size_t>(cellY + y) * image.width + cellX + x;
      if (image.pixels[pixel * 4 + 3] >= 128) inkRight = std::max(inkRight, x);
    }
  }
  if (inkRight < 0) return FLT_MAX;
  // Up to that character the line's last cell is its cell.
  engineText.SetText(Core::String(shown.substr(0, last + 1).c_str()));
  const Rect cells = TextRect(text, seen);
  engineText.SetText(Core::String(shown.c_str()));
  return cells.right - static_cast<float>(side - inkRight - 1) * text.GetScaleX() * DepthScale(text, seen);
}

class ScreenLayoutTest : public HeadlessTest {
 protected:
  void Enter(const char* level) {
    runner.Enter(level);
    // The start fades are over, and "Intro" has shown its first page.
    runner.Idle(150);
  }
  struct Walked {
    bool stopped;
    // Where he came to a stop, or where the walk was given up.
    float x;
  };
  // Holds `key` until the pusher has gone as far as it takes him; `eachStep`
  // sees the pusher after every step of the walk.
  Walked WalkUntilStopped(int key, const std::function<void(const PusherClass&)>& eachStep) {
    // Held against a wall he rocks by a unit or so; this long within a few
    // units of one place, he has gone as far as he goes.
    constexpr int StillSteps = 60;
    constexpr float StillReach = 3.0f;
    const PusherClass* pusher = Route::FindPusher();
    if (!pusher) {
      ADD_FAILURE() << "no pusher to walk";
      return {false, 0.0f};
    }
    runner.GetHarness().PressKey(key);
    float restX = pusher->GetPositionX();
    int restStep = 0;
    int step = 0;
    for (; step < 1200 && step - restStep < StillSteps; ++step) {
      runner.Idle(1);
      pusher = Route::FindPusher();
      if (!pusher) {
        ADD_FAILURE() << "the pusher is gone after " << step << " steps of the walk";
        break;
      }
      eachStep(*pusher);
      if (std::fabs(pusher->GetPositionX() - restX) > StillReach) {
        restX = pusher->GetPositionX();
        restStep = step;
      }
    }
    runner.GetHarness().ReleaseKey(key);
    return {step - restStep >= StillSteps, restX};
  }
  // Steps with `key` one step at a time, each followed by a rest, until the
  // pusher has left the floor he stands on at `floorY`; `eachStep` sees him
  // after every step. The x where he last came to rest firmly on it: as far
  // as a player who edges out to the floor's end stands.
  float StepToTheFloorsEnd(int key, float floorY, const std::function<void(const PusherClass&)>& eachStep) {
    // Long enough for a step's slide to end.
    constexpr int Rest = 20;
    // On the floor's very corner he sinks as he slowly slips off it.
    const auto firmlyOnFloor = [floorY](const PusherClass& p) {
      return p.inAir == 0 && std::fabs(p.GetPositionY() - floorY) <= 0.5f;
    };
    const PusherClass* pusher = Route::FindPusher();
    float restX = pusher ? pusher->GetPositionX() : 0.0f;
    for (int tap = 0; tap < 200 && pusher; ++tap) {
      runner.GetHarness().PressKey(key);
      for (int step = 0; step <= Rest && pusher; ++step) {
        runner.Idle(1);
        if (step == 0) runner.GetHarness().ReleaseKey(key);
        pusher = Route::FindPusher();
        if (pusher) eachStep(*pusher);
      }
      // Off its end he has dropped below it well within a rest.
      if (!pusher || pusher->GetPositionY() < floorY - 2.0f) return restX;
      if (firmlyOnFloor(*pusher)) restX = pusher->GetPositionX();
    }
    ADD_FAILURE() << "still on the floor at x " << restX << " after 200 steps out";
    return restX;
  }
  void PressEscape() {
    runner.GetHarness().PressKey(Input::KeyCode::Escape);
    runner.Idle(1);
    runner.GetHarness().ReleaseKey(Input::KeyCode::Escape);
    runner.Idle(1);
  }
  // Enters the play level and steps it from its first step until its title
  // is typed whole and its cursor has gone; `eachStep` sees the title after
  // every step. The title as typed.
  Core::String WatchTheTitle(const char* level, const std::function<void(Vantrel::Text&)>& eachStep) {
    runner.Enter(level);
    auto* title = Vantrel::FindObjectByName<Vantrel::Text>("gameLevel_txt");
    const auto* cursor = Vantrel::FindObjectByName<Vantrel::Sprite>("levelTextSquare");
    if (!title || !cursor) {
      ADD_FAILURE() << "no title or no cursor";
      return Core::String();
    }
    // After the fade, a wait of some 180 steps, a character every few steps,
    // then the whole title held some 180 steps before the cursor goes.
    for (int step = 0; step < 1500; ++step) {
      runner.Idle(1);
      eachStep(*title);
      if (!title->GetText().empty() && !cursor->GetVisible()) return title->GetText();
    }
    ADD_FAILURE() << "still typing \"" << title->GetText().c_str() << "\" after 1500 steps";
    return title->GetText();
  }

  const std::filesystem::path documents = std::filesystem::path(::testing::TempDir()) / "zept screen layout";
  Route::Runner runner{documents};
};

// The hint "ESC TO PAUSE" of every play level lies whole inside the frame
// that the bordered rooms draw over the screen's edges.
TEST_F(ScreenLayoutTest, ThePauseHintLiesInsideTheScreensFrame) {
  int seen = 0;
  for (const char* level : PausingLevels) {
    SCOPED_TRACE(level);
    Enter(level);
    const auto* hint = Vantrel::FindObjectByName<Vantrel::Sprite>("escToPause");
    if (!hint || !hint->GetCollisionObject()) continue;
    EXPECT_TRUE(hint->GetVisible());
    EXPECT_TRUE(SpriteRect(*hint).Inside(PlayArea)) << SpriteRect(*hint);
    ++seen;
  }
  EXPECT_GE(seen, 9);
}

// With the pause panel open, its title covers no text of the level (a
// counter, a title, a caption) and none of the panel's four buttons.
TEST_F(ScreenLayoutTest, ThePauseTitleCoversNoTextAndNoButton) {
  for (const char* level : PausingLevels) {
    SCOPED_TRACE(level);
    Enter(level);
    PressEscape();
    ASSERT_EQ(runner.Game().paused, 1);
    const auto* menu = Vantrel::FindObjectByName<Vantrel::Sprite>("menu");
    ASSERT_NE(menu, nullptr);
    const Rect title = PauseTitle(*menu);
    ASSERT_LT(title.left, title.right) << "no title found in MENU.png";
    EXPECT_TRUE(title.Inside(PlayArea)) << title;
    for (const char* button : {"restart", "returnToMain", "levelSelect", "creditsToggle"}) {
      const auto* sprite = Vantrel::FindObjectByName<Vantrel::Sprite>(button);
      ASSERT_NE(sprite, nullptr) << button;
      EXPECT_FALSE(title.Overlaps(SpriteRect(*sprite))) << button << " at " << SpriteRect(*sprite);
    }
    Vantrel::Layer::GameObjectList objects;
    CurrentLevel().GetGameObjects(objects);
    for (Vantrel::GameObject* object : objects) {
      auto* text = dynamic_cast<Vantrel::Text*>(object);
      // The photo's caption follows the pusher, a shell's number the shell.
      if (!text || text->GetName() == "photos_txt" || text->GetName() == "orbNum_txt") continue;
      const Rect rect = TextRect(*text);
      if (rect.left > rect.right) continue;
      EXPECT_FALSE(title.Overlaps(rect)) << "\"" << text->GetName().c_str() << "\" at " << rect << ", title " << title;
    }
  }
}

// A photo taken beside the right wall of "Level_1" gives its caption beside
// the pusher, and in every step it stays inside the play area.
TEST_F(ScreenLayoutTest, ThePhotoCaptionStaysInsideThePlayArea) {
  Enter("Level_1");
  auto* photo = Vantrel::FindObjectByName<CollectClass>("photo");
  PusherClass* pusher = Route::FindPusher();
  auto* caption = Vantrel::FindObjectByName<Vantrel::Text>("photos_txt");
  ASSERT_NE(photo, nullptr);
  ASSERT_NE(pusher, nullptr);
  ASSERT_NE(caption, nullptr);
  pusher->SetPosition(Math::Point2D(pusher->GetPositionX(), 250.0f));
  runner.Idle(1);
  pusher->SetPosition(Math::Point2D(photo->GetPositionX(), 250.0f));
  runner.Idle(1);
  pusher->SetPosition(photo->GetPosition());
  const Core::String blank = caption->GetText();
  int shown = 0;
  // The photo goes once its caption has faded, after some 280 steps.
  for (int step = 0; step < 240; ++step) {
    runner.Idle(1);
    if (caption->GetText() == blank) continue;
    ++shown;
    const Rect rect = TextRect(*caption);
    ASSERT_TRUE(rect.Inside(PlayArea)) << "step " << step << ": " << rect;
  }
  EXPECT_GT(shown, 100);
}

// Walked to either end of the intro's chamber, the pusher stands on a floor
// the player sees: his foot circle (radius 10, its lowest point 64 below
// him) stays above the frame's bottom band and clear of its sides.
TEST_F(ScreenLayoutTest, TheIntroPusherStandsInsideTheFrameAtBothEnds) {
  runner.Enter("Intro");
  // The first page hands the keys to the player.
  runner.Idle(600);
  const PusherClass* pusher = Route::FindPusher();
  ASSERT_NE(pusher, nullptr);
  constexpr float FootDrop = 64.0f;
  constexpr float FootRadius = 10.0f;
  // Contacts settle a fraction of a unit into a wall.
  constexpr float Settle = 0.5f;
  for (const int key : {Input::KeyCode::Letter('A'), Input::KeyCode::Letter('D')}) {
    runner.GetHarness().PressKey(key);
    runner.Idle(300);
    runner.GetHarness().ReleaseKey(key);
    runner.Idle(30);
    EXPECT_EQ(pusher->inAir, 0);
    EXPECT_GE(pusher->GetPositionY() - FootDrop, PlayArea.bottom);
    EXPECT_GE(pusher->GetPositionX() - FootRadius, PlayArea.left - Settle);
    EXPECT_LE(pusher->GetPositionX() + FootRadius, PlayArea.right + Settle);
  }
}

// Walked away from the exit as far as he goes, the pusher of every play
// level is drawn inside the frame on that side in every step: his figure and
// the helmet mounted on it, not only his foot circle, never slip under the
// frame's band. Only that side is held here: where he drops on the way (a
// lower floor) is not what a far wall decides.
TEST_F(ScreenLayoutTest, EveryPlayLevelsPusherStaysInsideTheFrameWalkedAwayFromTheExit) {
  for (const char* level : PlayLevels) {
    SCOPED_TRACE(level);
    Enter(level);
    const PusherClass* pusher = Route::FindPusher();
    const auto* exit = Vantrel::FindObjectByName<Vantrel::Sprite>("exit");
    ASSERT_NE(pusher, nullptr);
    ASSERT_NE(exit, nullptr);
    const bool towardsLeft = exit->GetPositionX() > pusher->GetPositionX();
    // How far past the frame's inner edge his figure reached, and when first.
    float deepest = 0.0f;
    int firstUnder = -1;
    int step = 0;
    const Walked walked =
        WalkUntilStopped(Input::KeyCode::Letter(towardsLeft ? 'A' : 'D'), [&](const PusherClass&) {
          const Rect figure = PusherFigure();
          const float under = towardsLeft ? PlayArea.left - figure.left : figure.right - PlayArea.right;
          if (under > 0.0f && firstUnder < 0) firstUnder = step;
          deepest = std::max(deepest, under);
          ++step;
        });
    EXPECT_TRUE(walked.stopped) << "still walking at x " << walked.x;
    EXPECT_EQ(deepest, 0.0f) << "drawn " << deepest << " units under the frame, first at step " << firstUnder
                             << "; he stopped at x " << walked.x;
  }
}

// Wherever the pusher stands in a play level, he is drawn wholly inside the
// frame, on every side, and clear of the level's title panel: on each
// level's floors that come nearest the frame's band or the panel (its lowest
// floors and highest ledges, and the far ends of floors that run to a wall
// or stop short of one), let go above the floor, left to stand through a
// whole idle cycle, walked on to that wall first or stepped out to the
// floor's end a little at a time, his figure and helmet never reach under
// the band or the panel in a step he stands. A figure in flight may cross
// the band; so may the walk out past the exit, which lies beyond the
// screen's edge.
TEST_F(ScreenLayoutTest, EveryFloorNearTheFrameShowsThePusherWhole) {
  enum class Then { Stand, WalkLeft, WalkRight, StepToRightEnd };
  struct Place {
    const char* level;
    const char* where;
    // Where he is let go, a little above the floor.
    float x, y;
    Then then;
  };
  constexpr Place Places[] = {
      {"Level_1", "the low floor at the stairs' foot", -250.0f, -190.0f, Then::Stand},
      {"Level_1", "the top stair", 300.0f, 160.0f, Then::Stand},
      // The switch fills the pocket in the far wall; his foot cannot reach
      // the pocket's floor past it.
      {"Level_2", "the switch in the far wall's pocket", -350.0f, -170.0f, Then::Stand},
      {"Level_2", "over the gap beside the switch", -314.0f, -170.0f, Then::Stand},
      {"Level_2", "the high ledge", 240.0f, 120.0f, Then::Stand},
      {"Level_2", "the right end of the lower ledge", 310.0f, -30.0f, Then::StepToRightEnd},
      {"Level_3", "the low floor", -100.0f, -190.0f, Then::Stand},
      {"Level_3", "the ledge", 320.0f, 90.0f, Then::Stand},
      {"Level_4", "the floor past the pit", 60.0f, 10.0f, Then::Stand},
      {"Level_5", "the ledge by the far wall", -330.0f, 175.0f, Then::WalkLeft},
      {"Level_5", "the upper floor", -100.0f, 200.0f, Then::Stand},
      {"Level_6", "the pit floor", -300.0f, 0.0f, Then::Stand},
      {"Level_6", "the upper floor", 300.0f, 110.0f, Then::Stand},
      {"Level_7", "the ledge over the pit", -250.0f, -20.0f, Then::Stand},
      {"Level_8", "the notch under the corner", -50.0f, -190.0f, Then::Stand},
      {"Level_8", "the top of the hanging stairs", 350.0f, 160.0f, Then::WalkRight},
      {"Level_9", "the pit floor beside the photo", -200.0f, -150.0f, Then::Stand},
      {"Level_9", "the pit floor under the start floor", 200.0f, -180.0f, Then::Stand},
      {"Level_9", "the ledge by the door", -330.0f, 20.0f, Then::WalkLeft},
      {"Level_9", "the start floor against its right wall", 200.0f, 20.0f, Then::WalkRight},
      {"Level_10", "the start floor", -200.0f, -50.0f, Then::Stand},
      {"Level_10", "the raised step", -50.0f, 40.0f, Then::Stand},
  };
  // Longer than the idle animation's six frames of 0.6 s.
  constexpr int IdleCycle = 240;
  for (const Place& place : Places) {
    SCOPED_TRACE(std::string(place.level) + ", " + place.where);
    Enter(place.level);
    PusherClass* pusher = Route::FindPusher();
    ASSERT_NE(pusher, nullptr);
    // Set down with no sweep from where he stood.
    const Math::Point2D at(place.x, place.y);
    pusher->SetOldPosition(at);
    pusher->SetPosition(at);
    pusher->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    // The deepest reach under the band or the panel in a step he stood,
    // and where.
    float deepest = 0.0f;
    Rect worst{};
    Math::Point2D worstAt(0.0f, 0.0f);
    // Stepping out to a floor's end, only that floor is looked at: off its
    // end he may drop to the floor he walks out by.
    bool onlyOnFloor = false;
    float floorY = 0.0f;
    const auto look = [&](const PusherClass& standing) {
      if (standing.inAir != 0 || (onlyOnFloor && std::fabs(standing.GetPositionY() - floorY) > 2.0f)) return;
      const Rect figure = PusherFigure();
      const float hidden = Hidden(figure);
      if (hidden <= deepest) return;
      deepest = hidden;
      worst = figure;
      worstAt = standing.GetPosition();
    };
    // He drops onto the floor and stands.
    for (int step = 0; step < 60; ++step) {
      runner.Idle(1);
      pusher = Route::FindPusher();
      ASSERT_NE(pusher, nullptr);
      look(*pusher);
    }
    ASSERT_EQ(pusher->inAir, 0) << "not standing at (" << pusher->GetPositionX() << ", " << pusher->GetPositionY()
                                << ")";
    floorY = pusher->GetPositionY();
    if (place.then == Then::StepToRightEnd) {
      onlyOnFloor = true;
      const float end = StepToTheFloorsEnd(Input::KeyCode::Letter('D'), floorY, look);
      // Set back where he last came to rest firmly on it, to stand there.
      const Math::Point2D rest(end, floorY);
      pusher->SetOldPosition(rest);
      pusher->SetPosition(rest);
      pusher->SetVelocity(Math::Vector2D(0.0f, 0.0f));
    } else if (place.then != Then::Stand) {
      const Walked walked = WalkUntilStopped(Input::KeyCode::Letter(place.then == Then::WalkLeft ? 'A' : 'D'), look);
      EXPECT_TRUE(walked.stopped) << "still walking at x " << walked.x;
    }
    for (int step = 0; step < IdleCycle; ++step) {
      runner.Idle(1);
      pusher = Route::FindPusher();
      ASSERT_NE(pusher, nullptr);
      look(*pusher);
    }
    EXPECT_EQ(runner.LevelName(), place.level);
    EXPECT_FALSE(pusher->IsDying());
    EXPECT_EQ(pusher->inAir, 0);
    if (onlyOnFloor) {
      EXPECT_NEAR(pusher->GetPositionY(), floorY, 2.0f) << "he did not stand at the floor's end";
    }
    EXPECT_EQ(deepest, 0.0f) << "drawn " << deepest << " units under the frame or the title panel at " << worst
                             << ", standing at (" << worstAt.x << ", " << worstAt.y << ")";
  }
}

// Wherever its route stands the pusher, every play level draws him wholly
// inside the frame and clear of its title panel, save on his way out: the
// exit lies past the screen's edge, so on its side the floor he leaves by,
// the last he stands on, runs under the band. Every other floor on that
// side, and every floor on the others, shows him whole. He is seen as the
// runner reports him, every tenth step.
TEST_F(ScreenLayoutTest, EveryRouteStandsThePusherInsideTheFrameBeforeHeWalksOut) {
  struct Stand {
    Route::Pose pose;
    Rect figure;
    // How much of his figure the title panel covers.
    float underPanel;
  };
  std::vector<std::filesystem::path> routes;
  for (const char* level : PlayLevels) {
    const std::vector<std::filesystem::path> files = Route::RouteFilesOf(ZEPT_ROUTES_DIR, level);
    EXPECT_FALSE(files.empty()) << "no route of " << level;
    routes.insert(routes.end(), files.begin(), files.end());
  }
  for (const std::filesystem::path& route : routes) {
    SCOPED_TRACE(route.filename().string());
    const std::string level = Route::LevelOfRouteFile(route);
    std::string error;
    const auto events = Route::ReadFile(route.string(), &error);
    ASSERT_TRUE(events) << error;
    std::vector<Stand> stands;
    float exitX = 0.0f;
    const Route::Outcome outcome = runner.Play(level, *events, [&](const Route::Pose& pose) {
      if (runner.LevelName() != level) return;
      if (const auto* exit = Vantrel::FindObjectByName<Vantrel::Sprite>("exit")) exitX = exit->GetPositionX();
      if (pose.inAir) return;
      const Rect figure = PusherFigure();
      stands.push_back({pose, figure, UnderPanel(figure, TitlePanelOverThePusher())});
    });
    ASSERT_TRUE(outcome.completed);
    ASSERT_NE(exitX, 0.0f);
    ASSERT_FALSE(stands.empty());
    const bool exitOnRight = exitX > 0.0f;
    const float wayOutY = stands.back().pose.y;
    float deepest = 0.0f;
    const Stand* worst = nullptr;
    for (const Stand& stand : stands) {
      const Rect& f = stand.figure;
      const float farSide = exitOnRight ? PlayArea.left - f.left : f.right - PlayArea.right;
      const float exitSide = exitOnRight ? f.right - PlayArea.right : PlayArea.left - f.left;
      const bool leaving = std::fabs(stand.pose.y - wayOutY) <= 2.0f;
      const float under = std::max({PlayArea.bottom - f.bottom, f.top - PlayArea.top, farSide,
                                    leaving ? 0.0f : exitSide, stand.underPanel});
      if (under <= deepest) continue;
      deepest = under;
      worst = &stand;
    }
    if (!worst) continue;
    ADD_FAILURE() << "drawn " << deepest << " units under the frame or the title panel at " << worst->figure
                  << ", standing at (" << worst->pose.x << ", " << worst->pose.y << ") in step " << worst->pose.step;
  }
}

// In every play level the title panel lies in the frame's bottom band, below
// every floor the pusher can stand on, and the title typed over it stands on
// it: the rows its letters ink lie within the panel's, once it is typed.
TEST_F(ScreenLayoutTest, EveryPlayLevelsTitlePanelLiesInTheBottomBandUnderItsTitle) {
  for (const char* level : PlayLevels) {
    SCOPED_TRACE(level);
    Enter(level);
    auto* title = Vantrel::FindObjectByName<Vantrel::Text>("gameLevel_txt");
    ASSERT_NE(title, nullptr);
    // Typed a character every few steps after a wait of some 180; once
    // begun, held for longer than a character takes, it is whole.
    Core::String typed;
    int held = 0;
    for (int step = 0; step < 1500 && held < 60; ++step) {
      runner.Idle(1);
      held = !typed.empty() && title->GetText() == typed ? held + 1 : 0;
      typed = title->GetText();
    }
    ASSERT_EQ(held, 60) << "still typing \"" << typed.c_str() << "\"";
    ASSERT_GT(typed.size(), 10u);
    const auto* panel = Vantrel::FindObjectByName<Vantrel::Sprite>("level1Text");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetVisible());
    const Rect bar = FigureRect(*panel);
    ASSERT_LT(bar.left, bar.right);
    EXPECT_LE(bar.top, PlayArea.bottom) << "the panel at " << bar;
    const Rect letters = LetterRows(*title);
    ASSERT_LT(letters.bottom, letters.top) << "\"" << typed.c_str() << "\"";
    EXPECT_LE(letters.top, bar.top) << "\"" << typed.c_str() << "\" inked at " << letters << ", the panel at " << bar;
    EXPECT_GE(letters.bottom, bar.bottom) << "\"" << typed.c_str() << "\" inked at " << letters << ", the panel at "
                                          << bar;
    EXPECT_GE(letters.left, bar.left) << "\"" << typed.c_str() << "\" laid out at " << letters << ", the panel at "
                                      << bar;
  }
}

// While every play level types its title, and after, the title stands on
// its bar: the bar shows, and the rows and columns the typed letters take lie
// within the bar's.
TEST_F(ScreenLayoutTest, EveryPlayLevelsTitleStaysOnItsBarWhileItTypesAndAfter) {
  for (const char* level : PlayLevels) {
    SCOPED_TRACE(level);
    int typing = 0;
    std::ostringstream first;
    Core::String seen;
    const Core::String typed = WatchTheTitle(level, [&](Vantrel::Text& title) {
      // The letters move only as they are typed; the bar stands still.
      if (title.GetText().empty() || title.GetText() == seen || !first.str().empty()) return;
      seen = title.GetText();
      ++typing;
      const auto* bar = Vantrel::FindObjectByName<Vantrel::Sprite>("level1Text");
      if (!bar || !bar->GetVisible() || bar->GetOpacity() <= 0.0f) {
        first << "no bar under \"" << title.GetText().c_str() << "\"";
        return;
      }
      const Rect letters = LetterRows(title);
      const Rect panel = FigureRect(*bar);
      if (letters.Inside(panel)) return;
      first << "\"" << title.GetText().c_str() << "\" at " << letters << ", the bar at " << panel;
    });
    EXPECT_GT(typed.size(), 10u);
    EXPECT_GT(typing, 0);
    EXPECT_EQ(first.str(), "");
  }
}

// Wherever the title's cursor shows, before the title types, while it types
// and through the hold after it, it lies inside the frame's bottom band, and
// on the bar while the bar shows.
TEST_F(ScreenLayoutTest, TheTitleCursorStaysInsideTheBottomBandAndOnTheBar) {
  constexpr Rect BottomBand{-HalfWidth, -HalfHeight, HalfWidth, PlayArea.bottom};
  for (const char* level : PlayLevels) {
    SCOPED_TRACE(level);
    int shown = 0;
    std::ostringstream first;
    // Where the cursor was last held, with its frame and whether the bar showed.
    std::tuple<float, float, std::int32_t, bool> seen{};
    WatchTheTitle(level, [&](Vantrel::Text&) {
      const auto* cursor = Vantrel::FindObjectByName<Vantrel::Sprite>("levelTextSquare");
      if (!cursor || !cursor->GetVisible() || cursor->GetOpacity() <= 0.0f || !first.str().empty()) return;
      const auto* bar = Vantrel::FindObjectByName<Vantrel::Sprite>("level1Text");
      const bool onBar = bar && bar->GetVisible() && bar->GetOpacity() > 0.0f;
      const auto now =
          std::make_tuple(cursor->GetPositionX(), cursor->GetPositionY(), cursor->GetCurrentFrameIndex(), onBar);
      if (shown > 0 && now == seen) return;
      seen = now;
      const Rect block = FigureRect(*cursor);
      if (block.left > block.right) return;
      ++shown;
      if (!block.Inside(BottomBand) || (onBar && !block.Inside(FigureRect(*bar)))) {
        first << "the cursor at " << block << (onBar ? ", the bar at " : "");
        if (onBar) first << FigureRect(*bar);
      }
    });
    EXPECT_GT(shown, 0);
    EXPECT_EQ(first.str(), "");
  }
}

// At every step of every play level's title, from its first letter until
// the cursor goes, the cursor's block stands right after the last typed
// letter's ink as the view draws them, each at its depth: the game's
// clearance past it at least, so never over it nor touching it, and at most
// a faint column further, where the letter's last column inks too faintly
// to count (alpha under half). The view draws title and cursor nearer than
// the plane it measures in, and so up to a hundredth larger (Nearer). A
// cursor a letter ahead (9 units) is never within that. A space moves no
// ink, so the cursor waits after the letter before it.
TEST_F(ScreenLayoutTest, TheTitleCursorStandsRightAfterTheLastTypedLetter) {
  using Block = GameAssets::TitleCursor;
  constexpr float FaintColumn = 1.0f;
  constexpr float Nearer = 1.01f;
  for (const char* level : PlayLevels) {
    SCOPED_TRACE(level);
    int checked = 0;
    // The gaps furthest from the letter each way, with the text typed then.
    std::pair<float, std::string> least{FLT_MAX, ""}, most{-FLT_MAX, ""};
    WatchTheTitle(level, [&](Vantrel::Text& title) {
      const auto* cursor = Vantrel::FindObjectByName<Vantrel::Sprite>("levelTextSquare");
      const float letterRight = LastLetterRight(title, Seen::InPerspective);
      if (!cursor || !cursor->GetVisible() || letterRight == FLT_MAX) return;
      const Rect block = FigureRect(*cursor, Seen::InPerspective);
      if (block.left > block.right) return;
      ++checked;
      const float gap = block.left - letterRight;
      if (gap < least.first) least = {gap, title.GetText().c_str()};
      if (gap > most.first) most = {gap, title.GetText().c_str()};
    });
    EXPECT_GT(checked, 10);
    EXPECT_GE(least.first, Block::Clearance) << "the cursor on the last letter of \"" << least.second << "\"";
    EXPECT_LE(most.first, (Block::Clearance + FaintColumn) * Nearer) << "the cursor past \"" << most.second << "\"";
  }
}

// At every step of every play level's title, from its first letter until
// the cursor goes, the cursor's block stands on the rows its typed capitals
// (those that stand on the line) ink as the view draws them, each at its depth: its top and its bottom
// within a unit of theirs (a level's title line may stand a fraction of a
// unit off the whole units its cursor stands on).
TEST_F(ScreenLayoutTest, TheTitleCursorStandsOnTheRowsOfItsLetters) {
  constexpr float Reach = 1.0f;
  for (const char* level : PlayLevels) {
    SCOPED_TRACE(level);
    int checked = 0;
    // The furthest the block's top and bottom stand from the capitals'.
    float topOff = 0.0f, bottomOff = 0.0f;
    std::ostringstream furthest;
    WatchTheTitle(level, [&](Vantrel::Text& title) {
      const auto* cursor = Vantrel::FindObjectByName<Vantrel::Sprite>("levelTextSquare");
      if (!cursor || !cursor->GetVisible()) return;
      const Rect capitals = LetterRows(title, Seen::InPerspective, &Capital);
      const Rect block = FigureRect(*cursor, Seen::InPerspective);
      if (capitals.bottom > capitals.top || block.left > block.right) return;
      ++checked;
      const float top = block.top - capitals.top, bottom = block.bottom - capitals.bottom;
      if (std::fabs(top) <= std::fabs(topOff) && std::fabs(bottom) <= std::fabs(bottomOff)) return;
      topOff = std::fabs(top) > std::fabs(topOff) ? top : topOff;
      bottomOff = std::fabs(bottom) > std::fabs(bottomOff) ? bottom : bottomOff;
      furthest.str("");
      furthest << "the cursor at " << block << ", the capitals of \"" << title.GetText().c_str() << "\" at "
               << capitals;
    });
    EXPECT_GT(checked, 10);
    EXPECT_LE(std::fabs(topOff), Reach) << furthest.str();
    EXPECT_LE(std::fabs(bottomOff), Reach) << furthest.str();
  }
}

// Once typed, every play level's title is read on its bar: under every
// pixel the letters' rows and columns span, the last opaque sprite drawn
// before the title shows the bar's colour there: the bar itself, or a frame
// drawn over it that carries its picture, but never a frame that hides it.
TEST_F(ScreenLayoutTest, EveryPlayLevelsTitleIsReadOnItsBar) {
  for (const char* level : PlayLevels) {
    SCOPED_TRACE(level);
    WatchTheTitle(level, [](Vantrel::Text&) {});
    auto* title = Vantrel::FindObjectByName<Vantrel::Text>("gameLevel_txt");
    const auto* bar = Vantrel::FindObjectByName<Vantrel::Sprite>("level1Text");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(bar, nullptr);
    const ShownCell panel = CellShown(*bar);
    const std::vector<ShownSprite> under = SpritesDrawn(*title, false);
    const Rect letters = LetterRows(*title);
    ASSERT_LT(letters.left, letters.right);
    int bare = 0;
    std::map<std::string, int> hiding;
    for (float y = std::floor(letters.bottom) + 0.5f; y < letters.top; y += 1.0f) {
      for (float x = std::floor(letters.left) + 0.5f; x < letters.right; x += 1.0f) {
        const std::uint8_t* own = panel.AlphaAt(x, y) >= 128 ? panel.PixelAt(x, y) : nullptr;
        bare += own ? 0 : 1;
        const auto top = std::find_if(under.rbegin(), under.rend(),
                                      [&](const ShownSprite& sprite) { return sprite.cell.AlphaAt(x, y) >= 128; });
        if (!own || top == under.rend()) continue;
        const std::uint8_t* shown = top->cell.PixelAt(x, y);
        const bool same = std::abs(shown[0] - own[0]) <= 2 && std::abs(shown[1] - own[1]) <= 2 &&
                          std::abs(shown[2] - own[2]) <= 2;
        hiding[top->name] += same ? 0 : 1;
      }
    }
    EXPECT_EQ(bare, 0) << "pixels of \"" << title->GetText().c_str() << "\" at " << letters << " without the bar";
    for (const auto& [name, count] : hiding) {
      EXPECT_EQ(count, 0) << "pixels of the bar under the title hidden by \"" << name << "\"";
    }
  }
}

// An electric beam longer than its pit is deep, its foot in the solid under
// the pit's floor, shows nothing below that floor: in every frame of its
// animation, each pixel it draws there inside the view lies under an opaque
// pixel of a sprite drawn after it (the floor's slab, the frame's band).
struct BeamInAPit {
  const char* level;
  const char* beam;
  // The floor's height in the world.
  float floor;
};
constexpr BeamInAPit BeamsInPits[] = {
    {"Level_9", "electric1", -250.0f},
};

TEST_F(ScreenLayoutTest, NoBeamInAPitShowsBelowItsFloor) {
  for (const BeamInAPit& pit : BeamsInPits) {
    SCOPED_TRACE(std::string(pit.level) + " " + pit.beam);
    Enter(pit.level);
    auto* beam = Vantrel::FindObjectByName<Vantrel::Sprite>(pit.beam);
    ASSERT_NE(beam, nullptr);
    const float floor = pit.floor + ViewOffset(*beam).y;
    const std::vector<ShownSprite> over = SpritesDrawn(*beam, true);
    const std::int32_t frames = beam->GetFramesCount(beam->GetCurrentAnimationIndex());
    ASSERT_GT(frames, 0);
    int drawn = 0;
    int shown = 0;
    Rect lowest{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (std::int32_t frame = 0; frame < frames; ++frame) {
      beam->SetCurrentFrameIndex(frame, true);
      ForEachPixel(*beam, 16, [&](const Rect& pixel) {
        const float x = (pixel.left + pixel.right) * 0.5f, y = (pixel.bottom + pixel.top) * 0.5f;
        if (y >= floor || std::fabs(x) >= HalfWidth || std::fabs(y) >= HalfHeight) return;
        ++drawn;
        const auto hides = [&](const ShownSprite& sprite) { return sprite.cell.AlphaAt(x, y) >= 250; };
        if (std::any_of(over.begin(), over.end(), hides)) return;
        ++shown;
        if (pixel.bottom < lowest.bottom) lowest = pixel;
      });
    }
    EXPECT_GT(drawn, 0) << "no pixel of the beam below the floor to hold";
    EXPECT_EQ(shown, 0) << "pixels of the beam shown below the floor at " << floor << ", the lowest at " << lowest;
  }
}

// Every line the opening shows, typed or standing, lies whole inside the
// frame its border draws, in every step of the scene; the pusher's own
// lines stand clear of his figure, and are drawn over it.
TEST_F(ScreenLayoutTest, TheOpeningsLinesStandInsideTheFrameAndClearOfThePusher) {
  runner.Enter("Opening");
  std::vector<std::string> lines;
  int steps = 0;
  for (; steps < 8000 && runner.LevelName() == "Opening"; ++steps) {
    runner.Idle(1);
    // The last step builds the menu in its place.
    const auto* pusher = Vantrel::FindObjectByName<Vantrel::Sprite>("pusher");
    if (!pusher) break;
    Vantrel::Layer::GameObjectList objects;
    CurrentLevel().GetGameObjects(objects);
    for (Vantrel::GameObject* object : objects) {
      auto* text = dynamic_cast<Vantrel::Text*>(object);
      if (!text || !text->GetVisible() || text->GetOpacity() <= 0.0f || text->GetText().empty()) continue;
      const Rect rect = TextRect(*text);
      if (rect.left > rect.right) continue;
      const std::string shown = text->GetText().c_str();
      ASSERT_TRUE(rect.Inside(PlayArea)) << "step " << steps << ": \"" << shown << "\" at " << rect;
      if (text->GetMountSupport() != pusher) continue;
      if (lines.empty() || shown.rfind(lines.back(), 0) != 0) lines.emplace_back();
      lines.back() = shown;
      const bool over = text->GetLayer() == CurrentLevel().GetLayer(0) || text->GetZOrder() > pusher->GetZOrder();
      EXPECT_TRUE(over) << "\"" << shown << "\" under the pusher";
      const Rect figure = FigureRect(*pusher);
      ASSERT_FALSE(rect.Overlaps(figure)) << "step " << steps << ": \"" << shown << "\" at " << rect
                                          << " over the pusher at " << figure;
    }
  }
  EXPECT_EQ(runner.LevelName(), "Menu");
  // Each of the pusher's lines, typed out, and his cry at the end.
  EXPECT_GE(lines.size(), 7u);
}

// Each ending's closing line, typed whole, lies inside the frame: on the
// picture, clear of the screen's bottom band.
TEST_F(ScreenLayoutTest, TheEndingsClosingLinesStandInsideTheFrame) {
  for (const char* level : {"End", "AltEnd"}) {
    SCOPED_TRACE(level);
    runner.Enter(level);
    Core::String longest;
    for (int step = 0; step < 1200 && runner.LevelName() == level; ++step) {
      runner.Idle(1);
      auto* line = Vantrel::FindObjectByName<Vantrel::Text>("gameLevel_txt");
      ASSERT_NE(line, nullptr);
      if (line->GetText().size() <= longest.size()) continue;
      longest = line->GetText();
      const Rect rect = TextRect(*line);
      ASSERT_TRUE(rect.Inside(PlayArea)) << "step " << step << ": \"" << longest.c_str() << "\" at " << rect;
    }
    EXPECT_GT(longest.size(), 40u);
  }
}

}  // namespace
