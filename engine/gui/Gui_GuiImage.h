#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Core_String.h"
#include "Gui_ImageRenderContext.h"
#include "Gui_NRectangle.h"
#include "Gui_SliceRecord.h"
#include "Gui_TRectangle.h"
#include "Math_Color.h"
#include "Math_Point2D.h"
#include "Renderer_ITexture.h"

namespace GUI {

// A resizable skin image: one region of a texture drawn as nine slices, the
// corners at their pixel size, the edges and centre stretched (never tiled)
// to any width and height. The image is a file pair with a common path:
// "<name>.gui" (the regions, see SliceRecord) and "<name>.png". Its nine
// contexts are refilled only when a setter changed something or the clip
// differs from the last one; floats compare exactly, so a NaN always counts
// as a change.
class GuiImage : public Core::Object {
  CORE_DECLARE_CLASS(GuiImage)

 public:
  static constexpr int SliceCount = 9;
  enum Slice {
    TopLeft,
    TopMiddle,
    TopRight,
    MiddleLeft,
    Centre,
    MiddleRight,
    BottomLeft,
    BottomMiddle,
    BottomRight,
  };

  // The registry's image: GuiImage("", 32 x 32), filled by Load.
  GuiImage();
  GuiImage(const Core::String& name, const Math::Point2D& size);
  // Loads name's files but takes visibility, opacity, size, depth, colour and
  // (when this file has it) the current record from `other`; the position
  // stays (0, 0).
  GuiImage(const Core::String& name, const GuiImage& other);

  // A new image of another skin keeping this one's looks; for re-skinning.
  Core::SmartPtr<GuiImage> CloneWithSkin(const Core::String& name) const;

  void SetPosition(const Math::Point2D& value);
  void SetWidth(float value);
  void SetHeight(float value);
  // Ignored for an index outside the records or equal to the current one.
  void SetSliceRecord(std::uint32_t index);
  void SetColor(const Math::Color& value);
  void SetOpacity(float value);
  void SetDepth(float value);
  // Takes effect at the next Draw; marks nothing for refilling.
  void SetVisible(bool value) { visible = value; }

  const Core::String& GetName() const { return name; }
  const Math::Point2D& GetPosition() const { return position; }
  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  std::int32_t GetSliceRecord() const { return currentRecord; }
  const Math::Color& GetColor() const { return color; }
  float GetOpacity() const { return opacity; }
  float GetDepth() const { return depth; }
  bool GetVisible() const { return visible; }
  bool IsDirty() const { return dirty; }
  const std::vector<SliceRecord>& GetRecords() const { return records; }
  const Core::SmartPtr<Renderer::ITexture>& GetTexture() const { return texture; }
  const TRectangle& GetSlice(int slice) const { return slices[static_cast<std::size_t>(slice)]; }
  const Core::SmartPtr<ImageRenderContext>& GetContext(int slice) const {
    return contexts[static_cast<std::size_t>(slice)];
  }
  float GetLeftBorder() const { return leftBorder; }
  float GetRightBorder() const { return rightBorder; }
  float GetTopBorder() const { return topBorder; }
  float GetBottomBorder() const { return bottomBorder; }

  // Slice sizes and texture coordinates from the current record (an
  // all-zero record when there is none of that index).
  void UpdateSliceLayout();
  // Slice positions from the image's position, size and borders.
  void UpdateSlicePositions();
  // Refills the nine contexts through the drawing object when something
  // changed or the clip differs from the last one.
  void UpdateContexts(const NRectangle& clip);
  // UpdateContexts, then submits every slice of at least 1 x 1; nothing while hidden.
  void Draw(const NRectangle& clip);

  // The nine screen rectangles with their texture coordinates, in slice
  // order; widgets read them (the centre slice bounds a caption's text).
  std::array<TRectangle, SliceCount> slices{};

  // The image's part of a saved game: 525 bytes + the name + 32 a record.
  void Save(Core::File& file) override;
  // Takes slices, borders and texture size as stored (no new layout); then
  // reloads the texture and makes new contexts.
  void Load(Core::File& file) override;

 private:
  void ReadSliceFile();
  void LoadTexture();
  void CreateContexts();
  const SliceRecord& CurrentRecord() const;

  Core::String name;
  float leftBorder = 0.0f;
  float rightBorder = 0.0f;
  float topBorder = 0.0f;
  float bottomBorder = 0.0f;
  Core::SmartPtr<Renderer::ITexture> texture;
  float textureWidth = 0.0f;
  float textureHeight = 0.0f;
  bool visible = false;
  Math::Color color = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  float opacity = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  float depth = 0.0f;
  Math::Point2D position;
  std::int32_t currentRecord = 0;
  std::vector<SliceRecord> records;
  std::array<Core::SmartPtr<ImageRenderContext>, SliceCount> contexts{};
  bool dirty = false;
  NRectangle lastClip;
};

}  // namespace GUI
