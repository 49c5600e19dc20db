#include "AssetGen_ActorArt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace AssetGen {
namespace {

// The figure's outline where no shape says otherwise: the standing pusher's
// head line and foot circle in a 128-pixel cell (world units about the
// sprite's position, y up).
constexpr FrameBox StandingOutline{8.0f, -9.0f, 11.0f, -64.0f};

// The head sits this far below the sprite's position, as the arm places it.
constexpr float HeadDrop = 6.0f;
constexpr float HelmetRadius = 10.0f;

const Colour Suit = Rgb(230, 120, 30);
const Colour SuitDark = Rgb(150, 70, 20);
const Colour Helmet = Rgb(225, 230, 238);
const Colour HelmetShade = Rgb(140, 150, 165);
const Colour Visor = Rgb(40, 180, 230);
const Colour Boot = Rgb(50, 50, 58);
const Colour Pack = Rgb(90, 96, 110);

enum class Pose { Stand, Run, Backpedal, Jump, Death, Vovo, Electrocuted, Crushed, Look, Shoot };

// Who wears the helmet: the body's own picture, or the sprite "head" that
// the play levels mount on the pusher and turn with the aim. A body drawn
// under that head shows the suit up to the neck, or the two helmets overlap.
enum class HelmetOn { Body, Head };

struct FigureSheet {
  const char* name;
  Pose pose;
  bool flipped;
  HelmetOn helmet;
};

// The living pusher of the play levels carries "head"; the opening has no
// head, the intro hides it while its pusher idles and looks about, and a
// crushed or electrocuted pusher loses it.
constexpr FigureSheet FigureSheets[] = {
    {"IDLE", Pose::Stand, false, HelmetOn::Head},
    {"RUN", Pose::Run, false, HelmetOn::Head},
    {"BACKPEDAL", Pose::Backpedal, false, HelmetOn::Head},
    {"JUMPFORWARD", Pose::Jump, false, HelmetOn::Head},
    {"JUMPBACK", Pose::Jump, false, HelmetOn::Head},
    {"DEATH", Pose::Death, false, HelmetOn::Body},
    {"VOVO", Pose::Vovo, false, HelmetOn::Head},
    {"ELECTROCUTED", Pose::Electrocuted, false, HelmetOn::Body},
    {"CRUSHED", Pose::Crushed, false, HelmetOn::Body},
    {"idleIntro", Pose::Stand, false, HelmetOn::Body},
    {"idleOPEN", Pose::Stand, false, HelmetOn::Body},
    {"runOPEN", Pose::Run, false, HelmetOn::Body},
    {"runOPENflip", Pose::Run, true, HelmetOn::Body},
    {"lookOPEN", Pose::Look, false, HelmetOn::Body},
    {"lookOPENflip", Pose::Look, true, HelmetOn::Body},
    {"lookAtArmOPEN", Pose::Look, false, HelmetOn::Body},
    {"shootOPEN", Pose::Shoot, false, HelmetOn::Body},
    {"pusherLook", Pose::Look, false, HelmetOn::Body},
    {"Jump", Pose::Jump, false, HelmetOn::Body},
};

// World units about the sprite's position to the cell's pixels.
struct Pen {
  Canvas& canvas;
  float originX;
  float originY;
  float scale;
  bool flipped;

  float X(float x) const { return originX + (flipped ? -x : x) * scale; }
  float Y(float y) const { return originY - y * scale; }
  void Circle(float x, float y, float r, const Colour& c) const { canvas.Circle(X(x), Y(y), r * scale, c); }
  void Line(float ax, float ay, float bx, float by, float t, const Colour& c) const {
    canvas.Line(X(ax), Y(ay), X(bx), Y(by), t * scale, c);
  }
  void Box(float left, float top, float right, float bottom, float radius, const Colour& c) const {
    const float x0 = std::min(X(left), X(right)), x1 = std::max(X(left), X(right));
    canvas.RoundRect(x0, Y(top), x1, Y(bottom), radius * scale, c);
  }
};

// The helmet facing +x: a dome, its shade, and the visor on the front.
void DrawHelmet(const Pen& pen, float x, float y, float r, float visorTurn) {
  pen.Circle(x, y, r, HelmetShade);
  pen.Circle(x - r * 0.12f, y + r * 0.1f, r * 0.86f, Helmet);
  const float vx = x + r * 0.45f * std::cos(visorTurn);
  const float vy = y + r * 0.45f * std::sin(visorTurn);
  pen.Line(vx - r * 0.1f, vy, vx + r * 0.35f, vy, r * 0.7f, Visor);
  pen.Circle(vx + r * 0.2f, vy + r * 0.12f, r * 0.12f, Rgb(220, 250, 255));
}

// A standing or striding figure inside `o`, feet on its bottom. `stride` in
// [-1, 1] swings the legs; `crouch` in [0, 1] bends the knees.
void DrawBody(const Pen& pen, const FrameBox& o, float stride, float crouch, const Colour& suit, HelmetOn helmet) {
  const float height = o.top - o.bottom;
  const float cx = (o.left + o.right) * 0.5f;
  const float halfWidth = (o.right - o.left) * 0.5f;
  const float headY = o.top - HelmetRadius - (height >= 60.0f ? 4.0f : 0.0f);
  const float hipY = o.bottom + height * 0.37f * (1.0f - 0.35f * crouch);
  const float shoulderY = headY - HelmetRadius * 0.9f;
  const float legWidth = std::min(5.5f, halfWidth * 0.55f);
  // Back pack, torso, belt.
  pen.Box(cx - halfWidth * 0.95f, shoulderY, cx - halfWidth * 0.35f, hipY + 6.0f, 1.5f, Pack);
  pen.Box(cx - halfWidth * 0.55f, shoulderY + 1.0f, cx + halfWidth * 0.75f, hipY - 1.0f, 3.0f, suit);
  pen.Line(cx - halfWidth * 0.5f, hipY + 1.0f, cx + halfWidth * 0.7f, hipY + 1.0f, 2.0f, SuitDark);
  // Legs: thigh from the hip to the knee, shin from the knee to the ankle.
  const float footY = o.bottom + 2.5f;
  for (int side = 0; side < 2; ++side) {
    const float swing = (side == 0 ? stride : -stride) * 0.45f;
    const float hipX = cx + (side == 0 ? 2.0f : -2.0f) * (halfWidth / 10.0f);
    const float legLength = hipY - footY;
    const float kneeX = hipX + std::sin(swing) * legLength * 0.5f + crouch * legLength * 0.25f;
    const float kneeY = hipY - std::cos(swing) * legLength * 0.5f * (1.0f - 0.3f * crouch);
    const float footX = std::clamp(hipX + std::sin(swing) * legLength * 0.6f, o.left + 2.0f, o.right - 6.0f);
    const Colour leg = side == 0 ? suit : Scaled(suit, 0.8f);
    pen.Line(hipX, hipY, kneeX, kneeY, legWidth, leg);
    pen.Line(kneeX, kneeY, footX, footY + 1.0f, legWidth, leg);
    // The boot points forward, its sole on the bottom line.
    pen.Box(footX - 3.0f, footY + 2.0f, std::min(footX + 6.0f, o.right + 1.0f), o.bottom, 1.5f, Boot);
  }
  if (helmet == HelmetOn::Body) DrawHelmet(pen, cx, headY, std::min(HelmetRadius, halfWidth), 0.0f);
}

// Collapsed on the ground: the heap settles over the frames.
void DrawHeap(const Pen& pen, const FrameBox& o, float settle, const Colour& suit) {
  const float height = o.top - o.bottom;
  const float cx = (o.left + o.right) * 0.5f;
  const float width = o.right - o.left;
  const float bodyTop = o.bottom + height * (0.8f - 0.45f * settle);
  pen.Box(o.left + 1.0f, bodyTop, o.right - width * 0.25f, o.bottom, 3.0f, suit);
  pen.Box(o.left, o.bottom + 3.0f, o.left + 6.0f, o.bottom, 1.0f, Boot);
  const float r = std::min(height * 0.35f, width * 0.28f);
  DrawHelmet(pen, cx + width * 0.25f, o.bottom + r, r, -0.6f * settle);
}

FrameBox FigureOutline(const SheetSpec& sheet, int frame, float& scale) {
  scale = 1.0f;
  bool any = false;
  FrameBox result{};
  for (const SheetUse& use : sheet.uses) {
    FrameBox box{};
    if (!ActorFrameOutline(use.actor, ActorAnimationFor(use.actor, sheet.name.c_str(), use.animation), frame, box))
      continue;
    if (!any) {
      result = box;
      any = true;
      continue;
    }
    // Every use's outline holds the picture.
    result.top = std::min(result.top, box.top);
    result.left = std::max(result.left, box.left);
    result.right = std::min(result.right, box.right);
    result.bottom = std::max(result.bottom, box.bottom);
  }
  if (any && result.right - result.left >= 8.0f && result.top - result.bottom >= 8.0f) return result;
  // No shapes: the standing outline, scaled to the cell.
  scale = std::min(static_cast<float>(sheet.cellWidth), static_cast<float>(sheet.cellHeight)) / 128.0f;
  return StandingOutline;
}

void PaintPose(const Pen& pen, Pose pose, HelmetOn helmet, const FrameBox& o, int frame, int frames) {
  const float phase = 2.0f * Pi * static_cast<float>(frame) / static_cast<float>(std::max(frames, 1));
  const float settle = static_cast<float>(frame) / static_cast<float>(std::max(frames - 1, 1));
  switch (pose) {
    case Pose::Stand:
      return DrawBody(pen, o, 0.0f, 0.05f * (1.0f - std::cos(phase)), Suit, helmet);
    case Pose::Look: {
      // The look-around frames give the pusher only a low outline near its
      // feet; drawn inside it the pusher shrank to a lone helmet. It is the
      // same figure looking about, so it keeps its standing height on those
      // feet.
      const float standing = StandingOutline.top - StandingOutline.bottom;
      if (o.top - o.bottom >= 0.75f * standing) return DrawBody(pen, o, 0.0f, 0.0f, Suit, helmet);
      const float cx = (o.left + o.right) * 0.5f;
      const float halfWidth = (StandingOutline.right - StandingOutline.left) * 0.5f;
      return DrawBody(pen, FrameBox{o.bottom + standing, cx - halfWidth, cx + halfWidth, o.bottom}, 0.0f, 0.0f, Suit, helmet);
    }
    case Pose::Shoot:
      DrawBody(pen, o, 0.0f, 0.1f, Suit, helmet);
      pen.Line(o.right - 6.0f, o.top - 24.0f, o.right + 10.0f, o.top - 24.0f, 4.0f, Pack);
      return;
    case Pose::Run:
      return DrawBody(pen, o, std::sin(phase), 0.15f, Suit, helmet);
    case Pose::Backpedal:
      return DrawBody(pen, o, -std::sin(phase), 0.1f, Suit, helmet);
    case Pose::Jump:
      return DrawBody(pen, o, 0.5f, 0.7f, Suit, helmet);
    case Pose::Vovo: {
      DrawBody(pen, o, 0.0f, 0.2f * settle, Suit, helmet);
      const float cx = (o.left + o.right) * 0.5f;
      pen.Circle(cx, o.bottom + (o.top - o.bottom) * 0.55f, 3.0f + 3.0f * settle, Rgb(120, 220, 255, 0.85f));
      return;
    }
    case Pose::Electrocuted: {
      const bool flash = frame % 2 == 0;
      DrawBody(pen, o, 0.3f * std::sin(phase * 3.0f), 0.1f, flash ? Rgb(120, 200, 255) : Suit, helmet);
      if (flash) {
        const float cx = (o.left + o.right) * 0.5f;
        pen.Line(cx, o.top - 20.0f, cx, o.bottom + 10.0f, 1.5f, Rgb(255, 255, 255));
      }
      return;
    }
    case Pose::Death:
      return DrawHeap(pen, o, settle, Suit);
    case Pose::Crushed: {
      FrameBox flat = o;
      flat.top = o.bottom + (o.top - o.bottom) * (0.6f - 0.4f * settle);
      return DrawHeap(pen, flat, 1.0f, Suit);
    }
  }
}

// The head alone, at the cell's centre, facing +x.
void PaintHead(Canvas& cell) {
  const Pen pen{cell, cell.Width() * 0.5f, cell.Height() * 0.5f, 1.0f, false};
  DrawHelmet(pen, 0.0f, 0.0f, HelmetRadius, 0.0f);
}

// The launcher held at the shoulder (the cell's centre), pointing +x; the
// shot frames flash at the muzzle.
void PaintArm(Canvas& cell, int shotFrame) {
  const Pen pen{cell, cell.Width() * 0.5f, cell.Height() * 0.5f, 1.0f, false};
  pen.Line(0.0f, 0.0f, 8.0f, -2.0f, 5.0f, Suit);
  pen.Box(4.0f, 4.0f, 34.0f, -4.0f, 2.0f, Rgb(70, 76, 90));
  pen.Box(6.0f, 2.5f, 30.0f, -1.0f, 1.0f, Rgb(130, 140, 160));
  pen.Box(10.0f, -3.0f, 15.0f, -10.0f, 1.0f, Rgb(50, 52, 60));
  pen.Circle(34.0f, 0.0f, 3.0f, Rgb(40, 160, 220));
  if (shotFrame >= 0) {
    const float r = 10.0f - 3.0f * static_cast<float>(shotFrame);
    pen.Circle(40.0f, 0.0f, r, Rgb(255, 220, 120, 0.9f));
    pen.Circle(40.0f, 0.0f, r * 0.5f, Rgb(255, 255, 255));
  }
  pen.Circle(0.0f, 0.0f, 4.0f, Scaled(Suit, 0.9f));
}

}  // namespace

bool PaintFigure(Canvas& cell, const SheetSpec& sheet, int frame) {
  if (sheet.name == "HEAD") {
    PaintHead(cell);
    return true;
  }
  if (sheet.name == "ARM" || sheet.name == "ARM_SHOT") {
    PaintArm(cell, sheet.name == "ARM" ? -1 : frame);
    return true;
  }
  for (const FigureSheet& figure : FigureSheets) {
    if (sheet.name != figure.name) continue;
    float scale = 1.0f;
    const FrameBox outline = FigureOutline(sheet, frame, scale);
    const Pen pen{cell, cell.Width() * 0.5f, cell.Height() * 0.5f, scale, figure.flipped};
    PaintPose(pen, figure.pose, figure.helmet, outline, frame, sheet.frameCount);
    return true;
  }
  return false;
}

void PaintFigureSilhouette(Canvas& canvas) {
  Canvas figure(canvas.Width(), canvas.Height());
  const float scale = static_cast<float>(std::min(canvas.Width(), canvas.Height())) / 128.0f;
  const Pen pen{figure, canvas.Width() * 0.5f, canvas.Height() * 0.5f, scale, false};
  DrawBody(pen, StandingOutline, 0.0f, 0.0f, Suit, HelmetOn::Body);
  // Pale and even: the trail tints it.
  for (int y = 0; y < figure.Height(); ++y) {
    for (int x = 0; x < figure.Width(); ++x) {
      const float a = figure.At(x, y).a;
      if (a > 0.0f) canvas.Set(x, y, Colour{0.85f, 0.9f, 1.0f, 0.8f * a});
    }
  }
}

}  // namespace AssetGen
