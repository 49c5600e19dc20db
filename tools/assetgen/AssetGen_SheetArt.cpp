#include "AssetGen_SheetArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "AssetGen_ActorArt.h"
#include "AssetGen_PlatformSpriteArt.h"
#include "AssetGen_StaticFloorArt.h"
#include "AssetGen_TitleBar.h"
#include "MyGame_HudTemplate.h"
#include "MyGame_PauseButtons.h"
#include "MyGame_ScreenFrame.h"
#include "MyGame_TitleCursor.h"

namespace AssetGen {
namespace {

std::string Lower(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool Has(const std::string& lowerName, const char* part) { return lowerName.find(part) != std::string::npos; }

// A small hash of the sheet's name, so that scenery differs between sheets
// but is the same in every run.
std::uint32_t NameSeed(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// The engine's own 15-bit generator, seeded per sheet.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state(seed) {}
  float Next() {
    state = state * 214013u + 2531011u;
    return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
  }
  float Between(float a, float b) { return a + (b - a) * Next(); }

 private:
  std::uint32_t state;
};

// The rectangle of the sheet's first use with one, in pixels of the cell;
// the whole cell where no use gives one.
struct PixelBox {
  float x0, y0, x1, y1;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
  float CentreX() const { return (x0 + x1) * 0.5f; }
  float CentreY() const { return (y0 + y1) * 0.5f; }
};

void PaintBorderBox(Canvas& cell, const PixelBox& box, float thickness, const Colour& colour) {
  cell.Rect(box.x0, box.y0, box.x1, box.y0 + thickness, colour);
  cell.Rect(box.x0, box.y1 - thickness, box.x1, box.y1, colour);
  cell.Rect(box.x0, box.y0 + thickness, box.x0 + thickness, box.y1 - thickness, colour);
  cell.Rect(box.x1 - thickness, box.y0 + thickness, box.x1, box.y1 - thickness, colour);
}

PixelBox UseBox(int cellWidth, int cellHeight, const SheetSpec& sheet, int frame) {
  const float cx = static_cast<float>(cellWidth) * 0.5f;
  const float cy = static_cast<float>(cellHeight) * 0.5f;
  for (const SheetUse& use : sheet.uses) {
    FrameBox box{};
    if (!ActorFrameBox(use.actor, ActorAnimationFor(use.actor, sheet.name.c_str(), use.animation), frame, box)) continue;
    return PixelBox{cx + box.left, cy - box.top, cx + box.right, cy - box.bottom};
  }
  return PixelBox{0.0f, 0.0f, static_cast<float>(cellWidth), static_cast<float>(cellHeight)};
}

PixelBox UseBox(const Canvas& cell, const SheetSpec& sheet, int frame) {
  return UseBox(cell.Width(), cell.Height(), sheet, frame);
}

// The box around the shapes frame `frame` of the sheet's first use that
// carries any has, as FrameBox about the sprite's position; false where no
// use's frame carries one.
bool UseOutline(const SheetSpec& sheet, int frame, FrameBox& shapes) {
  for (const SheetUse& use : sheet.uses) {
    if (ActorFrameOutline(use.actor, ActorAnimationFor(use.actor, sheet.name.c_str(), use.animation), frame, shapes))
      return true;
  }
  return false;
}

bool IsFullScreen(const SheetSpec& sheet) { return sheet.cellWidth >= 800 && sheet.cellHeight >= 600; }

// ---- words ----

struct Words {
  const char* sheet;
  const char* text;
};

// The groups of buttons whose words are painted at one size: a menu, or the
// level select's grid of levels apart from its two small buttons below.
enum class Menu { None, Main, QuitPrompt, Pause, LevelGrid, LevelSelectFoot };

struct ButtonWords {
  const char* sheet;
  const char* text;
  Menu menu;
};

// What each panel and button says, and the menu it belongs to; its hover
// picture says the same.
constexpr ButtonWords PanelWords[] = {
    {"STARTbn", "START", Menu::Main},
    {"creditsMain", "CREDITS", Menu::Main},
    {"btnLS", "LEVEL SELECT", Menu::Main},
    {"EXITBN", "EXIT", Menu::Main},
    {"YES BUTTON", "YES", Menu::QuitPrompt},
    {"NOBN", "NO", Menu::QuitPrompt},
    {"Level1Bn", "LEVEL 1", Menu::LevelGrid},
    {"Level2BN", "LEVEL 2", Menu::LevelGrid},
    {"Level3BN", "LEVEL 3", Menu::LevelGrid},
    {"Level4BN", "LEVEL 4", Menu::LevelGrid},
    {"Level5BN", "LEVEL 5", Menu::LevelGrid},
    {"Level6BN", "LEVEL 6", Menu::LevelGrid},
    {"Level7BN", "LEVEL 7", Menu::LevelGrid},
    {"Level8BN", "LEVEL 8", Menu::LevelGrid},
    {"Level9BN", "LEVEL 9", Menu::LevelGrid},
    {"level10BN", "LEVEL 10", Menu::LevelGrid},
    {"LevelINTROBN", "INTRO", Menu::LevelGrid},
    {"btnRG", "RESET", Menu::LevelSelectFoot},
    {"btnLSback", "BACK", Menu::LevelSelectFoot},
    {"RESTART", "RESTART", Menu::Pause},
    {"LS", "LEVEL SELECT", Menu::Pause},
    {"returnToMain", "MAIN MENU", Menu::Pause},
    {"toggleCredits", "CREDITS", Menu::Pause},
    {"escToPause", "ESC TO PAUSE", Menu::None},
};

// Tutorial signs: words on a panel in the middle of a full-screen sheet.
constexpr Words SignWords[] = {
    {"InstructionsMove", "A / D TO MOVE, W TO JUMP"},
    {"instructionsSHOOT", "CLICK TO SHOOT, RIGHT CLICK TO DETONATE"},
};

// The bar the level's title is typed over at run time (it carries no words
// of its own to clash with the typed ones), and the typing's cursor.
constexpr const char* TitleBarSheet = "LEVEL1TEXT";
constexpr const char* TitleCursorSheet = "LEVELTEXTSQUARE";

// The hover picture of a button is its normal name with one of these
// endings (or this whole name), spelled as the tables spell it.
struct HoverName {
  const char* hover;
  const char* normal;
};
constexpr HoverName HoverNames[] = {
    {"STARTbnOVER", "STARTbn"},       {"creditsMainover", "creditsMain"}, {"btnLSover", "btnLS"},
    {"EXITbnOVER", "EXITBN"},         {"YES MOUSEOVER", "YES BUTTON"},    {"NOBNOVER", "NOBN"},
    {"Level1BNOVER", "Level1Bn"},     {"Level2BNOVER", "Level2BN"},       {"Level3BNOVER", "Level3BN"},
    {"LevelBN4OVER", "Level4BN"},     {"Level5BNOVER", "Level5BN"},       {"Level6BNOVER", "Level6BN"},
    {"Level7BNOVER", "Level7BN"},     {"Level8BNOVER", "Level8BN"},       {"Level9BNOVER", "Level9BN"},
    {"level10BNOver", "level10BN"},   {"LevelINTROBNOVER", "LevelINTROBN"}, {"RESTARTOVER", "RESTART"},
    {"LSOVER", "LS"},                 {"returnToMainOVER", "returnToMain"}, {"toggleCreditsOver", "toggleCredits"},
    {"btnRGover", "btnRG"},           {"btnLSbackOver", "btnLSback"},
};

const ButtonWords* WordsFor(const std::string& name, bool& hover) {
  hover = false;
  std::string normal = name;
  for (const HoverName& entry : HoverNames) {
    if (name == entry.hover) {
      normal = entry.normal;
      hover = true;
    }
  }
  for (const ButtonWords& entry : PanelWords) {
    if (normal == entry.sheet) return &entry;
  }
  return nullptr;
}

// The index of the space nearest the middle of the words; npos without one.
std::size_t SpaceNearestMiddle(const std::string& words) {
  std::size_t best = std::string::npos;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != ' ') continue;
    const auto distance = [&](std::size_t at) { return std::abs(static_cast<long>(2 * at) - static_cast<long>(words.size())); };
    if (best == std::string::npos || distance(i) < distance(best)) best = i;
  }
  return best;
}

// The plate inside a button's rim, and the width its words have there: the
// plate less a margin on either side (wider on the pause panel's narrow
// buttons, whose words once ran to their rims).
struct Plate {
  float inset;
  float height;
  float room;
};

Plate PlateOf(const PixelBox& box, Menu menu) {
  const float inset = std::max(1.5f, std::min(box.Width(), box.Height()) * 0.08f);
  const float margin = menu == Menu::Pause ? 4.0f : 2.0f;
  return Plate{inset, box.Height() - 2.0f * inset, box.Width() - 2.0f * inset - 2.0f * margin};
}

// Type of these sizes leaves a little of the plate above and below the
// capitals: one line, or each of two.
constexpr float OneLineHeight = 0.8f;
constexpr float TwoLineHeight = 0.42f;

float OneLineSize(const std::string& words, const Plate& plate) {
  return Canvas::FitText(words, std::max(6.0f, plate.height * OneLineHeight), plate.room);
}

// The words split at the space nearest their middle; 0 without a space.
float TwoLineSize(const std::string& words, const Plate& plate) {
  const std::size_t split = SpaceNearestMiddle(words);
  if (split == std::string::npos) return 0.0f;
  const float pixels = plate.height * TwoLineHeight;
  return std::min(Canvas::FitText(words.substr(0, split), pixels, plate.room),
                  Canvas::FitText(words.substr(split + 1), pixels, plate.room));
}

// The planned sheets by name, made once: a menu's words are sized together,
// so painting one button reads the rectangles of the others.
const SheetSpec* PlannedSheet(const std::string& name) {
  static const std::vector<SheetSpec> sheets = [] {
    std::vector<std::string> problems;
    return PlanSheets(problems);
  }();
  for (const SheetSpec& sheet : sheets) {
    if (sheet.name == name) return &sheet;
  }
  return nullptr;
}

// The pause panel's buttons stand a few units apart in height and their
// rectangles differ in shape; their faces are one row: each as wide as its
// rectangle, all as high as the band every rectangle shares, so the face
// lies inside the rectangle the cursor must touch. False for any other sheet.
bool PauseFace(const SheetSpec& sheet, PixelBox& face) {
  bool hover = false;
  const ButtonWords* words = WordsFor(sheet.name, hover);
  const GameAssets::PauseButton* own = nullptr;
  float bandBottom = -1e9f, bandTop = 1e9f;
  for (const GameAssets::PauseButton& button : GameAssets::PauseButtons) {
    const SheetSpec* plain = PlannedSheet(button.sheet);
    FrameBox box{};
    if (!plain || plain->uses.empty() || !ActorFrameBox(plain->uses.front().actor, 0, 0, box)) return false;
    bandBottom = std::max(bandBottom, button.y + box.bottom);
    bandTop = std::min(bandTop, button.y + box.top);
    if (words && std::strcmp(words->sheet, button.sheet) == 0) own = &button;
  }
  if (!own || bandTop <= bandBottom) return false;
  const PixelBox box = UseBox(sheet.cellWidth, sheet.cellHeight, sheet, 0);
  const float cy = static_cast<float>(sheet.cellHeight) * 0.5f;
  face = PixelBox{box.x0, cy - (bandTop - own->y), box.x1, cy - (bandBottom - own->y)};
  return true;
}

// Where a button's plate goes in its cell: its pause-row face, else its
// rectangle.
PixelBox ButtonFace(const SheetSpec& sheet, int frame) {
  PixelBox face{};
  return PauseFace(sheet, face) ? face : UseBox(sheet.cellWidth, sheet.cellHeight, sheet, frame);
}

// The largest type that a button's words take, on one line or, where that
// is larger, on two.
float LargestLabel(const std::string& sheetName, const std::string& words, Menu menu) {
  const SheetSpec* sheet = PlannedSheet(sheetName);
  if (!sheet) return 0.0f;
  const Plate plate = PlateOf(ButtonFace(*sheet, 0), menu);
  return std::max(OneLineSize(words, plate), TwoLineSize(words, plate));
}

// The one size of a menu's words: the largest that every button of it, and
// every hover picture, holds. A panel of no menu is sized alone.
float LabelSize(const ButtonWords& button) {
  if (button.menu == Menu::None) return LargestLabel(button.sheet, button.text, button.menu);
  float size = 0.0f;
  bool first = true;
  const auto take = [&](const char* sheetName, const char* words) {
    const float largest = LargestLabel(sheetName, words, button.menu);
    if (largest <= 0.0f) return;
    size = first ? largest : std::min(size, largest);
    first = false;
  };
  for (const ButtonWords& entry : PanelWords) {
    if (entry.menu != button.menu) continue;
    take(entry.sheet, entry.text);
    for (const HoverName& hover : HoverNames) {
      if (std::strcmp(hover.normal, entry.sheet) == 0) take(hover.hover, entry.text);
    }
  }
  return size;
}

// A button or panel: a steel plate over its rectangle with its words in the
// middle, at the size the words of its menu share: on one line where they
// fit at that size, else on two (the pause menu's square LEVEL SELECT). The
// hover picture is lit: a bright amber plate, dark words.
void PaintButton(Canvas& cell, const PixelBox& box, const ButtonWords& button, bool hover) {
  const float radius = std::min(box.Height(), box.Width()) * 0.25f;
  const Colour rim = hover ? Rgb(255, 236, 170) : Rgb(120, 140, 170);
  const Colour top = hover ? Rgb(255, 200, 70) : Rgb(46, 58, 82);
  const Colour bottom = hover ? Rgb(230, 140, 20) : Rgb(24, 30, 46);
  cell.RoundRect(box.x0, box.y0, box.x1, box.y1, radius, rim);
  const Plate plate = PlateOf(box, button.menu);
  const float inset = plate.inset;
  Canvas gradient(cell.Width(), cell.Height());
  gradient.VerticalGradient(box.x0 + inset, box.y0 + inset, box.x1 - inset, box.y1 - inset, top, bottom);
  // The gradient is clipped to the rounded plate.
  Canvas clip(cell.Width(), cell.Height());
  clip.RoundRect(box.x0 + inset, box.y0 + inset, box.x1 - inset, box.y1 - inset, std::max(0.0f, radius - inset),
                 Rgb(0, 0, 0));
  for (int y = 0; y < gradient.Height(); ++y) {
    for (int x = 0; x < gradient.Width(); ++x) {
      Colour c = gradient.At(x, y);
      c.a *= clip.At(x, y).a;
      gradient.Set(x, y, c);
    }
  }
  cell.Draw(gradient, 0, 0);
  const Colour ink = hover ? Rgb(40, 20, 0) : Rgb(240, 246, 255);
  const std::string words(button.text);
  const float size = LabelSize(button);
  if (OneLineSize(words, plate) >= size) {
    cell.Text(words, box.CentreX(), box.CentreY(), size, ink);
    return;
  }
  const std::size_t split = SpaceNearestMiddle(words);
  cell.Text(words.substr(0, split), box.CentreX(), box.CentreY() - size * 0.6f, size, ink);
  cell.Text(words.substr(split + 1), box.CentreX(), box.CentreY() + size * 0.6f, size, ink);
}

// The credits the credits screen, the pause menu's second page and the end
// credits' picture show: the maker and the engine of the opening's logos,
// and the game's team.
struct CreditLine {
  const char* text;
  float size;
};
constexpr CreditLine CreditLines[] = {
    {"CREDITS", 40},          {"", 14},          {"A MARROWICK GAME", 24}, {"MADE WITH THE VANTREL ENGINE", 20},
    {"", 14},                 {"DESIGN, CODE, ART AND SOUND", 16}, {"THE Z.E.P.T. TEAM", 24}, {"", 14},
    {"THANK YOU FOR PLAYING", 18},
};

// The lines centred on cx, the first one's middle at y; neighbours stand
// three quarters of their two sizes apart, middle to middle.
void PaintCredits(Canvas& cell, float cx, float y, const Colour& ink = Rgb(235, 240, 250)) {
  const std::size_t count = sizeof(CreditLines) / sizeof(CreditLines[0]);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) y += (CreditLines[i - 1].size + CreditLines[i].size) * 0.75f;
    if (CreditLines[i].text[0]) cell.Text(CreditLines[i].text, cx, y, CreditLines[i].size, ink);
  }
}

// The end credits' room is played over its picture: the credits stand
// between the juggle counter, whose words sit about 80 to 130 pixels from the
// top, and the floor the pusher and the box start on, in a dim ink so that the
// white counter, the box and the shells read over them. The rest is left
// clear for the sky behind.
void PaintEndCredits(Canvas& cell) {
  PaintCredits(cell, static_cast<float>(cell.Width()) * 0.5f, 190.0f, Rgb(150, 160, 205, 0.6f));
}

// ---- scenery ----

Colour LevelTint(const SheetSpec& sheet) {
  static constexpr Colour Tints[] = {Rgb(52, 62, 80),  Rgb(64, 58, 52), Rgb(44, 66, 70), Rgb(70, 56, 70),
                                     Rgb(58, 66, 48),  Rgb(72, 60, 44), Rgb(48, 52, 74), Rgb(66, 50, 50)};
  const int level = sheet.uses.empty() ? 0 : sheet.uses.front().level;
  return Tints[static_cast<std::size_t>(level) % std::size(Tints)];
}

// A wall of riveted panels behind a level: opaque, dark enough that the
// objects in front read clearly.
void PaintBackground(Canvas& cell, const SheetSpec& sheet) {
  const float w = static_cast<float>(cell.Width());
  const float h = static_cast<float>(cell.Height());
  const Colour tint = LevelTint(sheet);
  cell.VerticalGradient(0, 0, w, h, Scaled(tint, 1.15f), Scaled(tint, 0.55f));
  const float panel = 100.0f;
  for (float y = 0; y < h; y += panel * 0.75f) {
    for (float x = 0; x < w; x += panel) {
      cell.Rect(x, y, x + panel, y + 2.0f, Scaled(tint, 0.45f));
      cell.Rect(x, y, x + 2.0f, y + panel * 0.75f, Scaled(tint, 0.45f));
      cell.Circle(x + 8, y + 8, 2.2f, Scaled(tint, 1.6f));
      cell.Circle(x + panel - 8, y + 8, 2.2f, Scaled(tint, 1.6f));
    }
  }
}

void PaintSky(Canvas& cell, const SheetSpec& sheet) {
  const float w = static_cast<float>(cell.Width());
  const float h = static_cast<float>(cell.Height());
  cell.VerticalGradient(0, 0, w, h, Rgb(10, 14, 40), Rgb(70, 40, 80));
  Random random(NameSeed(sheet.name));
  for (int i = 0; i < 300; ++i) {
    const float x = random.Between(0, w), y = random.Between(0, h * 0.8f);
    cell.Circle(x, y, random.Between(0.6f, 1.6f), Rgb(255, 255, 230, random.Between(0.4f, 1.0f)));
  }
}

// Sparse pipes, lamps and plates in front of the wall; the middle of the
// screen stays mostly open so the play shows through.
void PaintDecorations(Canvas& cell, const SheetSpec& sheet) {
  const float w = static_cast<float>(cell.Width());
  const float h = static_cast<float>(cell.Height());
  Random random(NameSeed(sheet.name));
  const Colour tint = LevelTint(sheet);
  // A sheet drawn in front of the pusher, the box or the photo keeps its
  // scenery to a strip along the ceiling, so no pipe or lamp crosses what
  // the player has to read.
  const bool overPlayer = std::any_of(sheet.uses.begin(), sheet.uses.end(), [](const SheetUse& use) { return use.overPlayer; });
  if (overPlayer) {
    for (int i = 0; i < 3; ++i) {
      const float x0 = random.Between(0, w * 0.7f);
      cell.Rect(x0, 4, x0 + random.Between(120, 260), 12, Scaled(Mix(tint, Rgb(150, 150, 150), 0.5f), random.Between(0.8f, 1.2f)));
    }
    return;
  }
  for (int i = 0; i < 6; ++i) {
    const bool vertical = random.Next() < 0.5f;
    const float at = vertical ? random.Between(20, w - 20) : random.Between(20, h * 0.3f);
    const Colour pipe = Scaled(Mix(tint, Rgb(150, 150, 150), 0.5f), random.Between(0.8f, 1.2f));
    if (vertical) {
      const float y0 = random.Between(0, h * 0.3f);
      cell.Rect(at - 5, y0, at + 5, y0 + random.Between(60, 160), pipe);
    } else {
      const float x0 = random.Between(0, w * 0.7f);
      cell.Rect(x0, at - 5, x0 + random.Between(80, 220), at + 5, pipe);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const float x = random.Between(30, w - 30), y = random.Between(20, h * 0.35f);
    cell.Circle(x, y, 6, Rgb(255, 220, 140, 0.9f));
    cell.Circle(x, y, 14, Rgb(255, 220, 140, 0.15f));
  }
}

void PaintBorder(Canvas& cell, const Colour& colour, float thickness) {
  const float w = static_cast<float>(cell.Width());
  const float h = static_cast<float>(cell.Height());
  cell.Rect(0, 0, w, thickness, colour);
  cell.Rect(0, h - thickness, w, h, colour);
  cell.Rect(0, thickness, thickness, h - thickness, colour);
  cell.Rect(w - thickness, thickness, w, h - thickness, colour);
}

// A red (crushed) or blue (electrocuted) glow around the screen's edges.
void PaintEdgeGlow(Canvas& cell, const Colour& colour) {
  const float w = static_cast<float>(cell.Width());
  const float h = static_cast<float>(cell.Height());
  cell.ShadeShape([](float, float) { return -1.0f; },
                  [=](float x, float y) {
                    const float d = std::min({x, y, w - x, h - y});
                    Colour c = colour;
                    c.a = std::clamp(1.0f - d / 90.0f, 0.0f, 1.0f) * 0.85f;
                    return c;
                  },
                  0, 0, cell.Width(), cell.Height());
}

void PaintLogo(Canvas& cell, const PixelBox& box, const char* text, bool blurred, const Colour& colour) {
  const float size = Canvas::FitText(text, box.Height() * 0.5f, box.Width() * 0.9f);
  if (blurred) {
    for (int i = 0; i < 8; ++i) {
      const float angle = static_cast<float>(i) * Pi / 4.0f;
      Colour soft = colour;
      soft.a = 0.18f;
      cell.Text(text, box.CentreX() + 3.0f * std::cos(angle), box.CentreY() + 3.0f * std::sin(angle), size, soft);
    }
    return;
  }
  cell.Text(text, box.CentreX(), box.CentreY(), size, colour);
}

// ---- machines ----

void PaintFan(Canvas& cell, const PixelBox& box, int frame, int frames) {
  const float cx = box.CentreX(), cy = box.CentreY();
  const float r = std::min(box.Width(), box.Height()) * 0.46f;
  cell.Circle(cx, cy, r, Rgb(40, 44, 52));
  cell.Ring(cx, cy, r - 1.5f, 3.0f, Rgb(150, 156, 170));
  const float turn = 2.0f * Pi * static_cast<float>(frame) / static_cast<float>(std::max(frames, 1)) / 4.0f;
  for (int blade = 0; blade < 4; ++blade) {
    const float a = turn + static_cast<float>(blade) * Pi / 2.0f;
    cell.Line(cx, cy, cx + std::cos(a) * r * 0.85f, cy + std::sin(a) * r * 0.85f, r * 0.28f, Rgb(170, 176, 190));
  }
  cell.Circle(cx, cy, r * 0.15f, Rgb(220, 90, 40));
}

void PaintCrate(Canvas& cell, const PixelBox& box, bool crushed, int frame) {
  PixelBox b = box;
  if (crushed) b.y0 = b.y1 - b.Height() * std::max(0.25f, 1.0f - 0.25f * static_cast<float>(frame));
  const float t = std::max(2.0f, b.Width() * 0.12f);
  cell.Rect(b.x0, b.y0, b.x1, b.y1, Rgb(150, 96, 44));
  for (int i = 1; i < 4; ++i) {
    const float y = b.y0 + b.Height() * static_cast<float>(i) / 4.0f;
    cell.Line(b.x0 + t, y, b.x1 - t, y, 1.0f, Rgb(110, 68, 30));
  }
  cell.Line(b.x0 + t, b.y0 + t, b.x1 - t, b.y1 - t, t * 0.8f, Rgb(196, 140, 72));
  cell.Line(b.x0 + t, b.y1 - t, b.x1 - t, b.y0 + t, t * 0.8f, Rgb(196, 140, 72));
  PaintBorderBox(cell, b, t, Rgb(92, 56, 24));
}

void PaintPhoto(Canvas& cell, const PixelBox& box, int frame) {
  const float cx = box.CentreX(), cy = box.CentreY();
  const float hw = std::min(box.Width(), 34.0f) * 0.5f, hh = std::min(box.Height(), 34.0f) * 0.5f;
  cell.Rect(cx - hw, cy - hh, cx + hw, cy + hh, Rgb(245, 240, 225));
  cell.Rect(cx - hw + 3, cy - hh + 3, cx + hw - 3, cy + hh - 8, Rgb(90, 120, 160));
  // Frame k is the photo of the play level numbered k ("Level_1" to
  // "Level_10"), so it carries that number; the others are blank pictures.
  if (frame < 1 || frame > 10) return;
  const std::string number = std::to_string(frame);
  cell.Text(number, cx, cy - 2.5f, Canvas::FitText(number, hh * 1.1f, hw * 1.6f), Rgb(255, 255, 255));
}

void PaintShell(Canvas& cell, const SheetSpec& sheet, const std::string& lower, int frame) {
  const float cx = static_cast<float>(cell.Width()) * 0.5f;
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  // The shell is the same size in every sheet, whatever its cell.
  const float r = 9.0f;
  if (lower == "detonate") {
    const float grow = 0.4f + 0.6f * static_cast<float>(frame) / static_cast<float>(std::max(1, sheet.frameCount - 1));
    cell.Circle(cx, cy, std::min(cx, cy) * 0.9f * grow, Rgb(255, 140, 40, 1.0f - 0.5f * grow));
    cell.Circle(cx, cy, std::min(cx, cy) * 0.5f * grow, Rgb(255, 230, 120));
    return;
  }
  if (lower == "dissipate") {
    const float fade = 1.0f - static_cast<float>(frame) / static_cast<float>(std::max(1, sheet.frameCount));
    cell.Circle(cx, cy, r * (1.0f + 0.5f * (1.0f - fade)), Rgb(120, 220, 255, 0.8f * fade));
    return;
  }
  cell.Circle(cx, cy, r, Rgb(40, 120, 200));
  cell.Ring(cx, cy, r - 1.0f, 2.0f, Rgb(170, 230, 255));
  cell.Circle(cx - r * 0.3f, cy - r * 0.3f, r * 0.25f, Rgb(230, 250, 255, 0.9f));
  if (lower.rfind("shellstuck", 0) == 0) {
    const std::string number = sheet.name.substr(sheet.name.size() - 1);
    const float pulse = frame == 0 ? 1.0f : 0.7f + 0.1f * static_cast<float>(frame);
    cell.Ring(cx, cy, r + 3.0f, 2.0f * pulse, Rgb(255, 220, 80));
    cell.Text(number, cx, cy, r * 1.2f, Rgb(255, 255, 255));
  } else {
    // In flight: a glowing tail behind, along -x.
    cell.Line(cx - r * (1.4f + 0.2f * static_cast<float>(frame)), cy, cx - r, cy, r * 0.6f, Rgb(120, 220, 255, 0.5f));
  }
}

void PaintOrb(Canvas& cell, int frame, int frames) {
  const float cx = static_cast<float>(cell.Width()) * 0.5f;
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  const float phase = std::sin(Pi * static_cast<float>(frame) / static_cast<float>(std::max(frames, 1)));
  const float r = 10.0f + 3.0f * phase;
  cell.Circle(cx, cy, r * 2.0f, Rgb(120, 200, 255, 0.15f + 0.15f * phase));
  cell.Circle(cx, cy, r, Rgb(180, 230, 255, 0.9f));
}

void PaintCrosshair(Canvas& cell) {
  const float cx = static_cast<float>(cell.Width()) * 0.5f;
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  const float r = std::min(cx, cy) * 0.6f;
  cell.Ring(cx, cy, r, 2.0f, Rgb(255, 80, 60));
  cell.Line(cx - r * 1.4f, cy, cx - r * 0.4f, cy, 2.0f, Rgb(255, 80, 60));
  cell.Line(cx + r * 0.4f, cy, cx + r * 1.4f, cy, 2.0f, Rgb(255, 80, 60));
  cell.Line(cx, cy - r * 1.4f, cx, cy - r * 0.4f, 2.0f, Rgb(255, 80, 60));
  cell.Line(cx, cy + r * 0.4f, cx, cy + r * 1.4f, 2.0f, Rgb(255, 80, 60));
}

// The aim's dotted line, drawn from the cell's left edge to its right.
void PaintTrackLine(Canvas& cell) {
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  for (float x = 2; x < static_cast<float>(cell.Width()); x += 8) cell.Circle(x + 2, cy, 1.6f, Rgb(255, 255, 255, 0.8f));
}

// The cursor's tip at the cell's centre, the arrow pointing up and left;
// its click frames press it in.
void PaintCursor(Canvas& cell, int frame) {
  const float cx = static_cast<float>(cell.Width()) * 0.5f;
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  const float s = frame == 0 ? 1.0f : 0.85f;
  const std::vector<float> arrow = {cx, cy, cx, cy + 14 * s, cx + 4 * s, cy + 10 * s, cx + 7 * s, cy + 15 * s,
                                    cx + 9 * s, cy + 14 * s, cx + 6.5f * s, cy + 9 * s, cx + 11 * s, cy + 9 * s};
  cell.Polygon(arrow, Rgb(0, 0, 0));
  std::vector<float> inner = arrow;
  for (std::size_t i = 0; i < inner.size(); i += 2) {
    inner[i] = cx + (inner[i] - cx) * 0.8f + 0.9f;
    inner[i + 1] = cy + (inner[i + 1] - cy) * 0.8f + 1.8f;
  }
  cell.Polygon(inner, frame == 0 ? Rgb(255, 255, 255) : Rgb(255, 210, 90));
}

void PaintLight(Canvas& cell, const PixelBox& box, bool lit) {
  const float cx = box.CentreX(), cy = box.CentreY();
  const float r = std::min(box.Width(), box.Height()) * 0.5f;
  if (lit) cell.Circle(cx, cy, r, Rgb(255, 230, 150, 0.25f));
  cell.Circle(cx, cy, r * 0.25f, lit ? Rgb(255, 240, 190) : Rgb(90, 80, 60));
}

// An electric beam along the shapes its actor gives the frame: lit where
// the frame carries them (the frames that hurt), a dark wire where not.
void PaintBeam(Canvas& cell, const SheetSpec& sheet, int frame) {
  const float cx = static_cast<float>(cell.Width()) * 0.5f;
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  FrameBox shapes{};
  const bool lit = UseOutline(sheet, frame, shapes);
  if (!lit) UseOutline(sheet, 1, shapes);
  const bool vertical = shapes.top - shapes.bottom >= shapes.right - shapes.left;
  const float midX = cx + (shapes.left + shapes.right) * 0.5f;
  const float midY = cy - (shapes.top + shapes.bottom) * 0.5f;
  const float x0 = vertical ? midX : cx + shapes.left, x1 = vertical ? midX : cx + shapes.right;
  const float y0 = vertical ? cy - shapes.top : midY, y1 = vertical ? cy - shapes.bottom : midY;
  if (!lit) {
    cell.Line(x0, y0, x1, y1, 1.5f, Rgb(60, 70, 90, 0.6f));
    return;
  }
  Random random(static_cast<std::uint32_t>(frame * 7919 + 17));
  const float jitter = 4.0f;
  float px = x0, py = y0;
  constexpr int Steps = 16;
  for (int i = 1; i <= Steps; ++i) {
    const float t = static_cast<float>(i) / Steps;
    const float offset = i == Steps ? 0.0f : random.Between(-jitter, jitter);
    const float x = x0 + (x1 - x0) * t + (vertical ? offset : 0.0f);
    const float y = y0 + (y1 - y0) * t + (vertical ? 0.0f : offset);
    cell.Line(px, py, x, y, 6.0f, Rgb(90, 160, 255, 0.5f));
    cell.Line(px, py, x, y, 1.8f, Rgb(230, 245, 255));
    px = x;
    py = y;
  }
}

// A tutorial sign: a dark translucent panel with its words.
void PaintSign(Canvas& cell, const PixelBox& box, const char* text, int frame) {
  const float size = Canvas::FitText(text, 22, std::min(box.Width(), 620.0f) - 24);
  const float width = std::min(box.Width(), 640.0f);
  const float height = std::min(box.Height(), size * 2.2f);
  const float cx = box.CentreX(), cy = box.CentreY();
  cell.RoundRect(cx - width / 2, cy - height / 2, cx + width / 2, cy + height / 2, 8, Rgb(10, 16, 28, 0.7f));
  cell.Text(text, cx, cy, size, frame % 2 == 0 ? Rgb(255, 255, 255) : Rgb(255, 220, 120));
}

// The bar's colour, opaque: the bar reads the same over any band, and a
// frame that carries its picture shows it as the bar itself would.
constexpr Colour TitleBarInk = Rgb(22, 31, 48);

// The title bar (TitleBar) in a cell whose middle stands at the screen point
// (x, y): the typed title stands whole on it. Below the screen it runs to
// the cell's bottom.
void PaintTitleBar(Canvas& cell, float x, float y) {
  const float middleX = static_cast<float>(cell.Width()) * 0.5f;
  const float middleY = static_cast<float>(cell.Height()) * 0.5f;
  const float left = middleX + (TitleBar::Left - x), right = middleX + (TitleBar::Right - x);
  const float top = middleY - (TitleBar::Top - y);
  cell.Rect(left, top, right, static_cast<float>(cell.Height()), TitleBarInk);
  // A lit rule along its top marks the bar off from the black band.
  cell.Rect(left, top, right, top + 1, Rgb(110, 140, 190, 0.9f));
}

// The typing's block cursor at the cell's centre, as tall and wide as a
// typed capital; its second frame, the blink, leaves the outline.
void PaintTitleCursor(Canvas& cell, int frame) {
  const float cx = static_cast<float>(cell.Width()) * 0.5f;
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  const Colour ink = Rgb(230, 236, 250);
  using Block = GameAssets::TitleCursor;
  const float x0 = cx - Block::HalfWidth, x1 = cx + Block::HalfWidth;
  const float y0 = cy - Block::Above, y1 = cy + Block::Below;
  if (frame == 0) return cell.Rect(x0, y0, x1, y1, ink);
  PaintBorderBox(cell, PixelBox{x0, y0, x1, y1}, 1.0f, ink);
}

// A frame drawn over its layer's title bar carries the bar's picture where
// the bar lies, so the title is read on its bar there too. Its bands stay
// opaque: what a frame hides, the renderer need not draw (the haze of a
// chasm along the bottom band costs millions of fragments a frame).
void PaintTitleBarOnFrame(Canvas& cell, const SheetSpec& sheet) {
  for (const SheetUse& use : sheet.uses) {
    if (use.overTitleBar) PaintTitleBar(cell, use.x, use.y);
  }
}

void PaintTick(Canvas& cell, const PixelBox& box) {
  const float h = box.Height();
  cell.Line(box.CentreX() - h * 0.3f, box.CentreY(), box.CentreX() - h * 0.05f, box.CentreY() + h * 0.28f, h * 0.14f,
            Rgb(80, 220, 100));
  cell.Line(box.CentreX() - h * 0.05f, box.CentreY() + h * 0.28f, box.CentreX() + h * 0.4f, box.CentreY() - h * 0.3f,
            h * 0.14f, Rgb(80, 220, 100));
}

void PaintChainLink(Canvas& cell, const PixelBox& box) {
  const float r = std::min(box.Width(), box.Height()) * 0.38f;
  cell.Ring(box.CentreX(), box.CentreY(), r, std::max(2.0f, r * 0.35f), Rgb(150, 154, 164));
}

// The part of a polygon (x, y pairs) between the columns x0 and x1.
std::vector<float> ClipToColumns(const std::vector<float>& xy, float x0, float x1) {
  std::vector<float> kept = xy;
  for (const float edge : {x0, x1}) {
    const bool keepRight = edge == x0;
    const auto inside = [&](float x) { return keepRight ? x >= edge : x <= edge; };
    std::vector<float> next;
    const std::size_t n = kept.size() / 2;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const float ax = kept[2 * j], ay = kept[2 * j + 1], bx = kept[2 * i], by = kept[2 * i + 1];
      if (inside(ax) != inside(bx)) {
        const float t = (edge - ax) / (bx - ax);
        next.insert(next.end(), {edge, ay + (by - ay) * t});
      }
      if (inside(bx)) next.insert(next.end(), {bx, by});
    }
    kept = std::move(next);
    if (kept.size() < 6) return {};
  }
  return kept;
}

// A moving platform's first frame, held while it rests, is plain; the quick
// frames after it sweep a slanted glint across its face from left to right,
// one step a frame: where the sweep stands in [0, 1], or -1 for none.
constexpr int SweepFrames = 13;
float GlintAt(int frame) {
  if (frame < 1 || frame > SweepFrames) return -1.0f;
  return static_cast<float>(frame - 1) / static_cast<float>(SweepFrames - 1);
}

// A moving platform without a ground of its own: a riveted steel plank over
// its rectangle, with the glint of its quick frames.
void PaintPlank(Canvas& cell, const PixelBox& box, int frame) {
  cell.RoundRect(box.x0, box.y0, box.x1, box.y1, 4, Steel::Rim);
  const PixelBox face{box.x0 + 2, box.y0 + 2, box.x1 - 2, box.y1 - 2};
  cell.VerticalGradient(face.x0, face.y0, face.x1, face.y1, Steel::FaceTop, Steel::FaceBottom);
  for (float x = box.x0 + 10; x < box.x1 - 6; x += 24) cell.Circle(x, box.CentreY(), 2.0f, Steel::Bright);
  const float t = GlintAt(frame);
  if (t < 0.0f) return;
  const GlintBand band = GlintBandAt(face.x0, face.x1, face.Height(), t);
  const float left = band.start;
  const std::vector<float> glint =
      ClipToColumns({left + band.slant, face.y0, left + band.slant + band.width, face.y0, left + band.width, face.y1,
                     left, face.y1},
                    face.x0, face.x1);
  Colour shine = Steel::Glint;
  shine.a = Steel::GlintOpacity;
  if (!glint.empty()) cell.Polygon(glint, shine);
}

// A steel cable from a to b: a dark core with a glint along it and, every few
// pixels, the dark nick of a strand.
void PaintCable(Canvas& cell, float ax, float ay, float bx, float by, float thickness) {
  cell.Line(ax, ay, bx, by, thickness, Rgb(54, 58, 68));
  cell.Line(ax, ay, bx, by, std::max(1.0f, thickness * 0.35f), Rgb(168, 174, 188));
  const float length = std::hypot(bx - ax, by - ay);
  const float nx = -(by - ay) / std::max(length, 1.0f) * thickness * 0.5f;
  const float ny = (bx - ax) / std::max(length, 1.0f) * thickness * 0.5f;
  for (float along = 6.0f; along < length - 3.0f; along += 7.0f) {
    const float t = along / length;
    const float x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
    cell.Line(x - nx, y - ny + 1.5f, x + nx, y + ny - 1.5f, 1.0f, Rgb(38, 40, 48));
  }
}

// One pan of the balance: a deck over exactly the shapes its actor gives
// the frame (what the pusher and the box stand on), its top edge lit so the
// player sees where to land, hung on a bridle of two cables from a ring and
// one cable from the ring up past the cell's top to the balance's pulley.
// Nothing is drawn below the deck, where nothing holds the pusher up; only
// the lamp on the deck's face changes with the frame.
void PaintWeightPan(Canvas& cell, const SheetSpec& sheet, const PixelBox& box, int frame) {
  const float cx = static_cast<float>(cell.Width()) * 0.5f;
  const float cy = static_cast<float>(cell.Height()) * 0.5f;
  FrameBox shapes{};
  const PixelBox deck = UseOutline(sheet, frame, shapes) || UseOutline(sheet, 0, shapes)
                            ? PixelBox{cx + shapes.left, cy - shapes.top, cx + shapes.right, cy - shapes.bottom}
                            : PixelBox{box.x0, box.CentreY() - 10.0f, box.x1, box.CentreY() + 10.0f};
  // The ring stands well above the head of a pusher on the deck, so the
  // bridle frames him rather than crossing him.
  const float ringY = std::max(8.0f, deck.y0 - 150.0f);
  const float ringX = deck.CentreX();
  const float inset = std::min(12.0f, deck.Width() * 0.1f);
  PaintCable(cell, ringX, 0.0f, ringX, ringY, 5.0f);
  PaintCable(cell, deck.x0 + inset, deck.y0 + 1.0f, ringX, ringY, 3.0f);
  PaintCable(cell, deck.x1 - inset, deck.y0 + 1.0f, ringX, ringY, 3.0f);
  cell.Ring(ringX, ringY, 6.0f, 3.5f, Rgb(176, 182, 196));

  // The deck: a dark rim, a steel top plate under a bright edge, and a face
  // of yellow and black hazard stripes.
  const float plate = std::min(5.0f, deck.Height() * 0.3f);
  cell.Rect(deck.x0, deck.y0, deck.x1, deck.y1, Rgb(44, 46, 54));
  cell.VerticalGradient(deck.x0 + 1.0f, deck.y0, deck.x1 - 1.0f, deck.y0 + plate, Rgb(170, 178, 192),
                        Rgb(110, 118, 132));
  const float faceTop = deck.y0 + plate + 1.0f, faceBottom = deck.y1 - 2.0f;
  if (faceBottom > faceTop) {
    const float stripe = 7.0f;
    const auto inFace = [=](float x, float y) {
      return std::max({deck.x0 + 2.0f - x, x - deck.x1 + 2.0f, faceTop - y, y - faceBottom});
    };
    const auto stripes = [=](float x, float y) {
      const float along = std::fmod(x - deck.x0 + (y - faceTop) + 2.0f * stripe, 2.0f * stripe);
      return along < stripe ? Rgb(232, 188, 40) : Rgb(34, 34, 40);
    };
    cell.ShadeShape(inFace, stripes, static_cast<int>(std::floor(deck.x0)), static_cast<int>(std::floor(faceTop)),
                    static_cast<int>(std::ceil(deck.x1)), static_cast<int>(std::ceil(faceBottom)));
  }
  cell.Rect(deck.x0, deck.y0, deck.x1, deck.y0 + 2.0f, Rgb(236, 242, 250));
  // The lamp in its housing at the middle of the face: lit, and dark in the
  // flicker's odd frames.
  const float lampY = (faceTop + faceBottom) * 0.5f;
  const float lampR = std::max(1.5f, (faceBottom - faceTop) * 0.5f - 1.0f);
  cell.RoundRect(deck.CentreX() - lampR - 4.0f, faceTop, deck.CentreX() + lampR + 4.0f, faceBottom, 2.0f,
                 Rgb(30, 32, 38));
  cell.Circle(deck.CentreX(), lampY, lampR, frame % 2 == 0 ? Rgb(120, 255, 140) : Rgb(40, 90, 50));
}

// A steel bracket over a room's corner, its angle at the lower left (the
// rows mirror it into the other corners).
void PaintCornerBracket(Canvas& cell, const PixelBox& box) {
  const float t = std::max(4.0f, box.Width() * 0.18f);
  cell.Polygon({box.x0, box.y0, box.x0 + t, box.y0, box.x0 + t, box.y1 - t, box.x1, box.y1 - t, box.x1, box.y1, box.x0,
                box.y1},
               Rgb(110, 116, 128));
  cell.Line(box.x0 + t * 0.5f, box.y0 + t, box.x0 + t * 0.5f, box.y1 - t * 0.5f, 1.5f, Rgb(170, 176, 188));
  cell.Line(box.x0 + t * 0.5f, box.y1 - t * 0.5f, box.x1 - t, box.y1 - t * 0.5f, 1.5f, Rgb(170, 176, 188));
  cell.Circle(box.x0 + t * 0.5f, box.y1 - t * 0.5f, t * 0.22f, Rgb(200, 204, 214));
}

// An arrow along the wall pointing up; it blinks through the frames.
void PaintArrow(Canvas& cell, const PixelBox& box, int frame) {
  const float cx = box.CentreX(), w = box.Width() * 0.45f;
  const Colour colour = frame == 0 || frame % 2 == 1 ? Rgb(255, 210, 60) : Rgb(120, 100, 40);
  cell.Polygon({cx, box.y0 + 2, cx + w, box.y0 + box.Height() * 0.45f, cx + w * 0.4f, box.y0 + box.Height() * 0.45f,
                cx + w * 0.4f, box.y1 - 2, cx - w * 0.4f, box.y1 - 2, cx - w * 0.4f, box.y0 + box.Height() * 0.45f,
                cx - w, box.y0 + box.Height() * 0.45f},
               colour);
}

void PaintPillar(Canvas& cell, const PixelBox& box) {
  cell.VerticalGradient(box.x0, box.y0, box.x1, box.y1, Hazard::FaceTop, Hazard::FaceBottom);
  Colour stripe = Hazard::Stripe;
  stripe.a = Hazard::StripeOpacity;
  for (float y = box.y0 + 10; y < box.y1 - 4; y += 24) cell.Line(box.x0 + 2, y, box.x1 - 2, y + 12, 5.0f, stripe);
  PaintBorderBox(cell, box, 2.0f, Hazard::Border);
}

// Anything else that has a place in a level: a riveted plate of its
// rectangle with a small lamp that changes with the frame. No name on it: a
// sheet name such as "filler2" means nothing to a player and has no place in
// the scenery.
void PaintObject(Canvas& cell, const SheetSpec& sheet, const PixelBox& box, int frame) {
  const Colour tint = Mix(LevelTint(sheet), Rgb(150, 156, 170), 0.5f);
  const float radius = std::min(box.Width(), box.Height()) * 0.12f;
  cell.RoundRect(box.x0, box.y0, box.x1, box.y1, radius, Scaled(tint, 0.6f));
  const float inset = std::max(1.0f, std::min(box.Width(), box.Height()) * 0.06f);
  cell.RoundRect(box.x0 + inset, box.y0 + inset, box.x1 - inset, box.y1 - inset, radius, tint);
  if (box.Width() > 24 && box.Height() > 24) {
    for (const float x : {box.x0 + inset * 2.5f, box.x1 - inset * 2.5f}) {
      for (const float y : {box.y0 + inset * 2.5f, box.y1 - inset * 2.5f}) cell.Circle(x, y, inset * 0.8f, Scaled(tint, 1.4f));
    }
  }
  if (sheet.frameCount > 1) {
    const bool on = frame % 2 == 0;
    cell.Circle(box.x1 - inset * 4.0f, box.CentreY(), std::max(1.5f, inset), on ? Rgb(120, 255, 140) : Rgb(40, 90, 50));
  }
}

}  // namespace

void PaintFrame(Canvas& cell, const SheetSpec& sheet, int frame) {
  const std::string& name = sheet.name;
  const std::string lower = Lower(name);
  const PixelBox box = UseBox(cell, sheet, frame);

  if (PaintFigure(cell, sheet, frame)) return;
  bool hover = false;
  if (const ButtonWords* button = WordsFor(name, hover)) {
    PaintButton(cell, ButtonFace(sheet, frame), *button, hover);
    return;
  }
  for (const Words& sign : SignWords) {
    if (name == sign.sheet) return PaintSign(cell, box, sign.text, frame);
  }
  // Every frame is alike: the typed title is what changes.
  if (name == TitleBarSheet) return PaintTitleBar(cell, Content::Hud::Level1Text.x, Content::Hud::Level1Text.y);
  if (name == TitleCursorSheet) return PaintTitleCursor(cell, frame);
  if (IsStaticFloorSheet(sheet)) {
    PaintStaticFloors(cell, sheet);
    return;
  }
  if (lower == "fade_black") {
    cell.Rect(0, 0, static_cast<float>(cell.Width()), static_cast<float>(cell.Height()), Rgb(0, 0, 0));
    return;
  }
  if (lower == "loadscreen") {
    cell.Rect(0, 0, static_cast<float>(cell.Width()), static_cast<float>(cell.Height()), Rgb(4, 6, 12));
    cell.Text("LOADING", box.CentreX(), box.CentreY(), 40, Rgb(200, 210, 230));
    return;
  }
  if (lower == "sky") return PaintSky(cell, sheet);
  if (lower == "goldborder") return PaintBorder(cell, Rgb(200, 160, 60), 14);
  if (Has(lower, "border") || lower == "level4hudblack" || lower == "frame") {
    PaintBorder(cell, Rgb(0, 0, 0), GameAssets::ScreenFrame::Width);
    return PaintTitleBarOnFrame(cell, sheet);
  }
  if (lower == "crushdeathedge") return PaintEdgeGlow(cell, Rgb(200, 20, 20));
  if (lower == "electroedge") return PaintEdgeGlow(cell, Rgb(60, 140, 255));
  if (lower == "vantrellogo" || lower == "vantrelblur")
    return PaintLogo(cell, box, "VANTREL", Has(lower, "blur"), Rgb(230, 235, 255));
  if (lower == "marrowicklogo" || lower == "marrowickblur")
    return PaintLogo(cell, box, "MARROWICK", Has(lower, "blur"), Rgb(255, 210, 140));
  if (lower == "team logo" || lower == "teamlogofx")
    return PaintLogo(cell, box, "the Z.E.P.T. team", lower == "teamlogofx", Rgb(255, 255, 255));
  if (lower == "quitprompt") {
    PaintBackground(cell, sheet);
    cell.Text("QUIT THE GAME?", box.CentreX(), box.CentreY() - 60, 36, Rgb(255, 255, 255));
    return;
  }
  if (lower == "menu") {
    cell.Rect(0, 0, static_cast<float>(cell.Width()), static_cast<float>(cell.Height()), Rgb(0, 0, 0, 0.55f));
    // The title sits under the buttons (their row spans 110 to 190 pixels
    // from the top): above them the intro keeps its juggle counter.
    cell.Text("PAUSED", box.CentreX(), box.CentreY() - 72, 40, frame == 0 ? Rgb(255, 255, 255) : Rgb(255, 220, 120));
    // The second page, which the pause menu's credits button turns to, holds
    // the credits below the title.
    if (frame == 1) PaintCredits(cell, box.CentreX(), box.CentreY() + 10);
    return;
  }
  if (lower == "creditsforeground") return PaintCredits(cell, box.CentreX(), box.CentreY() - 200);
  if (lower == "endcreditsbg") return PaintEndCredits(cell);
  // The level-select buttons carry their own numbers; this overlay lies over
  // them and stays clear so that no scenery crosses their words.
  if (lower == "levelselectnum") return;
  if (Has(lower, "background") || Has(lower, "back") || lower == "lvl7bg" || lower == "menubaclground0")
    return PaintBackground(cell, sheet);
  if (lower == "ending") {
    PaintSky(cell, sheet);
    cell.Text("THE END", box.CentreX(), box.CentreY(), 48, Rgb(255, 255, 255));
    return;
  }
  if (Has(lower, "fan")) return PaintFan(cell, box, frame, sheet.frameCount);
  if (lower == "box2" || lower == "boxcrush") return PaintCrate(cell, box, lower == "boxcrush", frame);
  if (lower == "photo") return PaintPhoto(cell, box, frame);
  if (lower == "shot" || lower == "detonate" || lower == "dissipate" || lower.rfind("shellstuck", 0) == 0)
    return PaintShell(cell, sheet, lower, frame);
  if (lower == "totorb") return PaintOrb(cell, frame, sheet.frameCount);
  if (lower == "mousetarget") return PaintCrosshair(cell);
  if (lower == "trackline") return PaintTrackLine(cell);
  if (lower == "mousecursor") return PaintCursor(cell, frame);
  if (IsFullScreen(sheet)) return PaintDecorations(cell, sheet);
  if (lower == "doorlight" || lower == "flicker" || Has(lower, "light"))
    return PaintLight(cell, box, lower != "flicker" || frame % 2 == 0);
  if (Has(lower, "electric")) return PaintBeam(cell, sheet, frame);
  if (lower == "completed") return PaintTick(cell, box);
  if (lower == "chain") return PaintChainLink(cell, box);
  // A platform whose actor gives it a ground is drawn over the solid its
  // shapes enclose in each frame, not over its rectangle, which reaches
  // higher: the pusher's boots rest on the drawn top.
  Solid solid;
  const bool grounded = Solid::OfGroundedSheet(sheet, frame, cell.Width(), cell.Height(), solid);
  // Level_10's bridge ("LEVEL10BRIGE", spelled so by its rows) is a plank too.
  if (lower == "chainplatform" || Has(lower, "brige") || Has(lower, "bridge")) {
    return grounded ? PaintSteelSolid(cell, solid, GlintAt(frame)) : PaintPlank(cell, box, frame);
  }
  if (lower == "wallarrow") return PaintArrow(cell, box, frame);
  if (Has(lower, "weightplat")) return PaintWeightPan(cell, sheet, box, frame);
  if (lower.rfind("corner", 0) == 0) {
    return grounded ? PaintSteelSolid(cell, solid, -1.0f) : PaintCornerBracket(cell, box);
  }
  if (Has(lower, "pillar")) return grounded ? PaintHazardSolid(cell, solid) : PaintPillar(cell, box);
  if (lower == "exittrigger") {
    PaintObject(cell, sheet, box, frame);
    cell.Text("EXIT", box.CentreX(), box.CentreY(), std::min(20.0f, box.Height() * 0.4f), Rgb(120, 255, 140));
    return;
  }
  // Level_9's hinge, a plank on its end that the pusher presses flat against
  // its joint's limit, a quarter turn on: its side is then the top he stands on.
  if (grounded && Has(lower, "hinge")) return PaintSteelSolidLyingFlat(cell, sheet, frame);
  PaintObject(cell, sheet, box, frame);
}

}  // namespace AssetGen
