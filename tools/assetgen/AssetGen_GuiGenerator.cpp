/*
 * Paints the GUI's textures in code and writes them below the bin folder. For the form, button and
 * radio button skins, a table of slice records is filled first, the looks are painted over those
 * same rectangles, and WriteSkin saves the picture and the table under one base name. A look that
 * moves therefore has to move in its record, not only in the painting. Plain fills, combo arrows
 * and the cursor have no records and go through WriteTexture, which adds mip levels. All painting
 * passes through SkinCanvas, whose y axis points up.
 */
#include "AssetGen_GuiGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "AssetGen_Canvas.h"
#include "Core_File.h"
#include "Gui_Graphics.h"
#include "Gui_SkinNames.h"
#include "Gui_SliceRecord.h"
#include "OS_Image.h"

namespace AssetGen {
namespace {

namespace Names = GUI::SkinNames;

// An image painted in GUI texture space: x from the left, y counted up from
// the bottom row, as the slice records count.
class SkinCanvas {
 public:
  // Every pixel starts as transparent black, so whatever a painter skips stays see-through.
  SkinCanvas(int width, int height) {
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  }
  // Pixels outside the image are dropped, so shapes may overhang its edges. The bitmap stores its
  // top row first, hence the flip: in an image 64 high, y 0 lands in row 63.
  void Put(int x, int y, const Colour& c) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    const std::size_t row = static_cast<std::size_t>(image.height - 1 - y);
    const std::size_t at = 4 * (row * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x));
    image.pixels[at] = Byte(c.r);
    image.pixels[at + 1] = Byte(c.g);
    image.pixels[at + 2] = Byte(c.b);
    image.pixels[at + 3] = Byte(c.a);
  }
  void Fill(int x, int y, int width, int height, const Colour& c) {
    for (int j = y; j < y + height; ++j)
      for (int i = x; i < x + width; ++i) Put(i, j, c);
  }
  OS::Bitmap image;
};

// Alpha is left alone, so shading never changes how opaque a panel is.
Colour Shade(const Colour& c, float factor) { return Colour{c.r * factor, c.g * factor, c.b * factor, c.a}; }

// The inner edges count from the record's own lower left corner, not from the texture's, and right
// and top are positions rather than insets. A button 48 wide with inner edges 6 and 42 has 6
// columns outside them on either side.
GUI::SliceRecord Record(float x, float y, float width, float height, float innerLeft, float innerRight,
                        float innerBottom, float innerTop) {
  GUI::SliceRecord record;
  record.x = x;
  record.y = y;
  record.width = width;
  record.height = height;
  record.innerLeft = innerLeft;
  record.innerRight = innerRight;
  record.innerBottom = innerBottom;
  record.innerTop = innerTop;
  return record;
}

// A panel over a record's region: a fill lit from above, a one-pixel outline,
// and corners of `radius` cut round (transparent outside the curve).
void PaintPanel(SkinCanvas& canvas, const GUI::SliceRecord& r, const Colour& fill, const Colour& outline, int radius) {
  const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
  const int w = static_cast<int>(r.width), h = static_cast<int>(r.height);
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Distance into the rounded corner, if the pixel lies in one.
      const int cx = i < radius ? radius - i : (i >= w - radius ? i - (w - 1 - radius) : 0);
      // cx and cy grow from 1 at the inner end of a corner to the radius at the panel's edge, and
      // are 0 elsewhere. With radius 3 the outermost pixel has 3 and 3, a distance of 4.24, which
      // is beyond 3.5 and stays transparent.
      const int cy = j < radius ? radius - j : (j >= h - radius ? j - (h - 1 - radius) : 0);
      const float d = std::sqrt(static_cast<float>(cx * cx + cy * cy));
      if (radius > 0 && cx > 0 && cy > 0 && d > static_cast<float>(radius) + 0.5f) continue;
      // The straight sides alone would leave gaps in the outline where a corner is cut, so pixels
      // within half a pixel of the curve count as edge too.
      const bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1 ||
                        (radius > 0 && cx > 0 && cy > 0 && d > static_cast<float>(radius) - 0.5f);
      // Brightness climbs from 0.92 at the bottom row to 1.08 at the top; the max avoids dividing
      // by zero for a panel one row high.
      const float light = 0.92f + 0.16f * static_cast<float>(j) / static_cast<float>(std::max(h - 1, 1));
      canvas.Put(x0 + i, y0 + j, edge ? outline : Shade(fill, light));
    }
  }
}

// A diagonal cross through the middle of a square record.
void PaintCross(SkinCanvas& canvas, const GUI::SliceRecord& r, const Colour& ink) {
  const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y), side = static_cast<int>(r.width);
  // Five pixels stay free at either end, so a side of 20 gets steps 5 to 14 and a side of 10 or
  // less gets no cross. Each step is two pixels wide to thicken the strokes.
  for (int k = 5; k < side - 5; ++k) {
    for (int t = 0; t < 2; ++t) {
      canvas.Put(x0 + k + t, y0 + k, ink);
      canvas.Put(x0 + k + t, y0 + side - 1 - k, ink);
    }
  }
}

// Writes the PNG alone, without the mip strip that WriteTexture would add.
bool WriteImage(const Core::String& enginePath, const OS::Bitmap& image) {
  const std::string path = enginePath.ToStdString();
  if (MakeParentFolders(path) && OS::WritePng(path, image)) return true;
  std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
  return false;
}

// The image has to go first, because WriteImage creates the folder that the slice file is then
// opened in. If the slice file fails, the new image stays on disk.
bool WriteSkin(const Context& context, const char* name, const SkinCanvas& canvas,
               const std::vector<GUI::SliceRecord>& records) {
  const Core::String base = GUI::GetSkinPath(Core::String(context.binFolder), name);
  if (!WriteImage(base + ".png", canvas.image)) return false;
  Core::DiskFile file(base + ".gui", 1);
  GUI::WriteSliceFile(file, records);
  // A closed file counts as failed, so ask before closing.
  const bool written = !file.HasFailed();
  file.Close();
  if (written) return true;
  std::fprintf(stderr, "assetgen: cannot write %s.gui\n", base.c_str());
  return false;
}

// Caption, borders and the close button's three looks, in light greys so
// that the form's tints show through.
bool GenerateFormSkin(const Context& context) {
  SkinCanvas canvas(64, 64);
  std::vector<GUI::SliceRecord> records(Names::FormSkinRecordCount);
  // The regions must not overlap, since a later panel would paint over an earlier one. The caption
  // and borders share the upper half, and the close looks sit side by side in the bottom 20 rows.
  records[Names::FormCaption] = Record(0, 32, 32, 32, 4, 28, 2, 30);
  records[Names::FormLeftBorder] = Record(32, 32, 8, 16, 3, 6, 4, 12);
  records[Names::FormRightBorder] = Record(40, 32, 8, 16, 2, 5, 4, 12);
  records[Names::FormBottomBorder] = Record(32, 48, 32, 8, 4, 28, 3, 6);
  records[Names::FormCloseNormal] = Record(0, 0, 20, 20, 4, 16, 4, 16);
  records[Names::FormClosePressed] = Record(20, 0, 20, 20, 4, 16, 4, 16);
  records[Names::FormCloseHover] = Record(40, 0, 20, 20, 4, 16, 4, 16);
  const Colour outline{0.45f, 0.45f, 0.48f, 1};
  PaintPanel(canvas, records[Names::FormCaption], Colour{0.84f, 0.84f, 0.86f, 1}, outline, 0);
  PaintPanel(canvas, records[Names::FormLeftBorder], Colour{0.80f, 0.80f, 0.82f, 1}, outline, 0);
  PaintPanel(canvas, records[Names::FormRightBorder], Colour{0.80f, 0.80f, 0.82f, 1}, outline, 0);
  PaintPanel(canvas, records[Names::FormBottomBorder], Colour{0.80f, 0.80f, 0.82f, 1}, outline, 0);
  const Colour closeFills[] = {{0.86f, 0.86f, 0.86f, 1}, {0.70f, 0.70f, 0.70f, 1}, {0.95f, 0.90f, 0.90f, 1}};
  for (int k = 0; k < 3; ++k) {
    // The close looks are reached by counting up from FormCloseNormal, so their record numbers
    // must be consecutive and closeFills must follow the same order.
    const GUI::SliceRecord& r = records[static_cast<std::size_t>(Names::FormCloseNormal + k)];
    PaintPanel(canvas, r, closeFills[k], outline, 2);
    PaintCross(canvas, r, Colour{0.25f, 0.25f, 0.28f, 1});
  }
  return WriteSkin(context, Names::DefaultFormSkin, canvas, records);
}

// Five looks stacked up the texture, rounded so that transparent texels
// show the background at the corners.
bool GenerateButtonSkin(const Context& context) {
  SkinCanvas canvas(64, 128);
  std::vector<GUI::SliceRecord> records(Names::ButtonSkinRecordCount);
  struct Look {
    Names::ButtonSkinRecord record;
    Colour fill;
    Colour outline;
  };
  const Look looks[] = {
      {Names::ButtonNormal, {0.76f, 0.79f, 0.85f, 1}, {0.30f, 0.32f, 0.38f, 1}},
      {Names::ButtonPressed, {0.55f, 0.58f, 0.66f, 1}, {0.20f, 0.22f, 0.28f, 1}},
      {Names::ButtonHover, {0.86f, 0.90f, 0.97f, 1}, {0.35f, 0.45f, 0.65f, 1}},
      {Names::ButtonFocused, {0.76f, 0.79f, 0.85f, 1}, {0.15f, 0.35f, 0.90f, 1}},
      {Names::ButtonDisabled, {0.70f, 0.70f, 0.70f, 1}, {0.55f, 0.55f, 0.55f, 1}},
  };
  for (const Look& look : looks) {
    GUI::SliceRecord& r = records[static_cast<std::size_t>(look.record)];
    // The record's number sets its height in the texture: number 3 would start at y 72. Five looks
    // of 24 rows take 120 of the 128, so a sixth would not fit. Assigning through the reference
    // also fills the table that is saved.
    r = Record(0, 24.0f * static_cast<float>(look.record), 48, 24, 6, 42, 6, 18);
    PaintPanel(canvas, r, look.fill, look.outline, 3);
    if (look.record == Names::ButtonFocused) {
      // A second ring inside the outline marks the focus.
      const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
      // These strips leave out the ring's four corner pixels, which PaintPanel has already given
      // the outline colour at radius 3. Their offsets are tied to the 48 by 24 size: 22 and 46 are
      // the last row and column but one.
      canvas.Fill(x0 + 2, y0 + 1, 44, 1, look.outline);
      canvas.Fill(x0 + 2, y0 + 22, 44, 1, look.outline);
      canvas.Fill(x0 + 1, y0 + 2, 1, 20, look.outline);
      canvas.Fill(x0 + 46, y0 + 2, 1, 20, look.outline);
    }
  }
  return WriteSkin(context, Names::DefaultButtonSkin, canvas, records);
}

// Ten 13 x 13 looks: a ring with a fill, and a dot when checked.
bool GenerateRadioButtonSkin(const Context& context) {
  SkinCanvas canvas(128, 32);
  std::vector<GUI::SliceRecord> records(Names::RadioSkinRecordCount);
  struct Look {
    Colour fill;
    Colour ring;
  };
  // Checked and unchecked records share these colours, so the order here must match the record
  // numbers in both groups.
  const Look looks[Names::RadioCheckedOffset] = {
      {{0.95f, 0.95f, 0.97f, 1}, {0.15f, 0.35f, 0.90f, 1}},  // focused
      {{0.95f, 0.95f, 0.97f, 1}, {0.30f, 0.32f, 0.38f, 1}},  // normal
      {{0.78f, 0.78f, 0.78f, 1}, {0.58f, 0.58f, 0.58f, 1}},  // disabled
      {{1.00f, 1.00f, 1.00f, 1}, {0.35f, 0.45f, 0.65f, 1}},  // hover
      {{0.70f, 0.72f, 0.78f, 1}, {0.20f, 0.22f, 0.28f, 1}},  // pressed
  };
  for (int index = 0; index < Names::RadioSkinRecordCount; ++index) {
    const bool checked = index >= Names::RadioCheckedOffset;
    const Look& look = looks[index % Names::RadioCheckedOffset];
    // Looks stand 16 apart, leaving three clear pixels between neighbours. Unchecked ones fill the
    // upper row and checked ones the lower: index 2 is unchecked and starts at x 32, y 16.
    const int x0 = 16 * (index % Names::RadioCheckedOffset);
    const int y0 = checked ? 0 : 16;
    records[static_cast<std::size_t>(index)] =
        Record(static_cast<float>(x0), static_cast<float>(y0), 13, 13, 4, 9, 4, 9);
    for (int j = 0; j < 13; ++j) {
      for (int i = 0; i < 13; ++i) {
        // Pixel 6 is the middle one of 13, so measuring from it keeps the circle symmetrical.
        const float dx = static_cast<float>(i) - 6.0f, dy = static_cast<float>(j) - 6.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 6.5f) continue;
        Colour c = d > 5.0f ? look.ring : look.fill;
        // The dot takes the ring's colour, so it greys out along with a disabled ring.
        if (checked && d < 3.0f) c = look.ring;
        canvas.Put(x0 + i, y0 + j, c);
      }
    }
  }
  return WriteSkin(context, Names::DefaultRadioButtonSkin, canvas, records);
}

// Both squares are opaque and filled to their edges, so sampling anywhere in them gives the same
// colour.
bool GenerateLooseSkinFiles(const Context& context) {
  const Core::String bin(context.binFolder);
  SkinCanvas white(16, 16);
  white.Fill(0, 0, 16, 16, Colour{1, 1, 1, 1});
  SkinCanvas gray(16, 16);
  gray.Fill(0, 0, 16, 16, Colour{0.5f, 0.5f, 0.5f, 1});
  return WriteTexture(GUI::GetSkinFilePath(bin, Names::White).ToStdString(), white.image) &&
         WriteTexture(GUI::GetSkinFilePath(bin, Names::Gray).ToStdString(), gray.image);
}

// A downward triangle on a transparent square, dark while enabled.
OS::Bitmap PaintComboArrow(const Colour& ink) {
  SkinCanvas canvas(16, 16);
  // Each row down starts one pixel further in and is two shorter: the top one covers 10 pixels
  // from x 3 at y 10, the last 2 pixels from x 7 at y 6.
  for (int row = 0; row < 5; ++row) canvas.Fill(3 + row, 10 - row, 10 - 2 * row, 1, ink);
  return canvas.image;
}

// The enabled and disabled arrows share one shape and differ only in ink.
bool GenerateOverlays(const Context& context) {
  const Core::String bin(context.binFolder);
  return WriteTexture(GUI::GetOverlayPath(bin, Names::ComboDown).ToStdString(),
                      PaintComboArrow(Colour{0.15f, 0.15f, 0.18f, 1})) &&
         WriteTexture(GUI::GetOverlayPath(bin, Names::ComboDownDisabled).ToStdString(),
                      PaintComboArrow(Colour{0.55f, 0.55f, 0.55f, 1}));
}

// Even-odd test of a pixel centre against a polygon.
bool InsidePolygon(const float (*points)[2], int count, float x, float y) {
  bool inside = false;
  // j trails i by one point and starts at the last, so the closing edge is tested as well.
  for (int i = 0, j = count - 1; i < count; j = i++) {
    const float xi = points[i][0], yi = points[i][1], xj = points[j][0], yj = points[j][1];
    // Each edge crossed to the right of the point flips the answer. Comparing both ends with the
    // same strict test counts a shared corner once and skips level edges, which would otherwise
    // divide by zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The classic arrow, tip at the top-left pixel: white, outlined in black,
// transparent around. Coordinates here run down from the top row.
bool GenerateArrowCursor(const Context& context) {
  constexpr float Arrow[][2] = {{0, 0}, {0, 18}, {4.5f, 14}, {8, 21.5f}, {11, 20}, {7.5f, 13}, {13, 13}};
  constexpr int Count = static_cast<int>(sizeof Arrow / sizeof Arrow[0]);
  constexpr int Side = 32;
  // Takes whole pixel positions and tests their centres. Negative ones count as outside, so
  // neighbours can be asked about without a separate check.
  const auto inside = [&](int i, int j) {
    return i >= 0 && j >= 0 && InsidePolygon(Arrow, Count, static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f);
  };
  SkinCanvas canvas(Side, Side);
  for (int j = 0; j < Side; ++j) {
    for (int i = 0; i < Side; ++i) {
      if (!inside(i, j)) continue;
      // A pixel is outline when one of its four direct neighbours is outside the arrow; diagonal
      // neighbours are not considered, which keeps the line thin.
      const bool edge = !inside(i - 1, j) || !inside(i + 1, j) || !inside(i, j - 1) || !inside(i, j + 1) ||
                        i == 0 || j == 0;
      // The outline counts rows downwards and the canvas upwards, so j is turned over: row 0
      // becomes y 31, the top of the image.
      canvas.Put(i, Side - 1 - j, edge ? Colour{0, 0, 0, 1} : Colour{1, 1, 1, 1});
    }
  }
  // The tip itself is always ink, so the pointing pixel shows.
  canvas.Put(0, Side - 1, Colour{0, 0, 0, 1});
  return WriteTexture(GUI::GetCursorPath(Core::String(context.binFolder), Names::ArrowCursor).ToStdString(),
                      canvas.image);
}

}  // namespace

// Stops at the first group that fails; files written before that are left in place.
bool GenerateGuiResources(const Context& context) {
  return GenerateFormSkin(context) && GenerateButtonSkin(context) && GenerateRadioButtonSkin(context) &&
         GenerateLooseSkinFiles(context) && GenerateOverlays(context) && GenerateArrowCursor(context);
}

}  // namespace AssetGen
