/*
 * Draws a skin image as a 3 x 3 grid of slices whose corners keep their size while the edges and
 * centre stretch. The current slice record and the image size feed UpdateSliceLayout, which sets
 * slice sizes, texture coordinates and borders; UpdateSlicePositions then places the slices using
 * those borders, so it must run second. Setters skip unchanged values, redo only the stages they
 * affect and mark the image dirty. Draw refills the contexts through the shared Graphics only when
 * the image is dirty or the clip has changed, then queues them.
 */
#include "Gui_GuiImage.h"

#include "Core_File.h"
#include "Core_Report.h"
#include "Core_StoredPath.h"
#include "Gui_Graphics.h"
#include "Renderer_TextureManager.h"

namespace GUI {
namespace {

constexpr Core::FileKind SliceFileKind{"Slice file", "not a slice file"};

// m when v exceeds it, 0 below 0, else v.
float Clamp(float v, float m) {
  if (v > m) return m;
  if (v < 0.0f) return 0.0f;
  return v;
}

// A sum of three floats rounded to f32 once.
float Sum(float a, float b, float c) {
  // In floats 16777216 + 1 + 1 stays 16777216, as each 1 is rounded away; through double it gives
  // 16777218.
  return static_cast<float>(static_cast<double>(a) + static_cast<double>(b) + static_cast<double>(c));
}

bool Differs(const Math::Color& a, const Math::Color& b) {
  return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
}

// Draw recognises a missing record by this object's address, so CurrentRecord must return a
// reference to it and not a copy.
const SliceRecord NoRecord{};

}  // namespace

CORE_REGISTER_CLASS(GuiImage, "GUI::GuiImage")

GuiImage::GuiImage() : GuiImage(Core::String(), Math::Point2D(32.0f, 32.0f)) {}

GuiImage::GuiImage(const Core::String& imageName, const Math::Point2D& size) {
  // With no name the rest waits for Load.
  if (imageName.empty()) return;
  name = imageName;
  opacity = 1.0f;
  visible = true;
  // The records and the texture must both be loaded before UpdateSliceLayout, which reads the
  // current record and divides by the texture size.
  ReadSliceFile();
  width = size.x;
  height = size.y;
  depth = 0.0f;
  LoadTexture();
  color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  currentRecord = 0;
  UpdateSliceLayout();
  dirty = true;
  CreateContexts();
  UpdateSlicePositions();
}

// Takes over the look and size of the other image but not its position; records and texture come
// from the new name.
GuiImage::GuiImage(const Core::String& imageName, const GuiImage& other) {
  name = imageName;
  visible = other.visible;
  opacity = other.opacity;
  ReadSliceFile();
  width = other.width;
  height = other.height;
  depth = other.depth;
  LoadTexture();
  color = other.color;
  // The new skin may hold fewer records: index 3 is kept if it has at least four, and otherwise
  // falls back to 0.
  const bool hasRecord = other.currentRecord >= 0 && static_cast<std::size_t>(other.currentRecord) < records.size();
  currentRecord = hasRecord ? other.currentRecord : 0;
  UpdateSliceLayout();
  dirty = true;
  CreateContexts();
  UpdateSlicePositions();
}

Core::SmartPtr<GuiImage> GuiImage::CloneWithSkin(const Core::String& skinName) const {
  return Core::SmartPtr<GuiImage>(ENGINE_NEW GuiImage(skinName, *this));
}

void GuiImage::ReadSliceFile() {
  const Core::String path = name + ".gui";
  Core::DiskFile file;
  OS::FileFault fault = OS::FileFault::None;
  if (file.Open(path, 0)) {
    // The qualifier is needed because this method hides the free function of the same name.
    records = GUI::ReadSliceFile(file, &fault);
  } else {
    // Without records CurrentRecord yields NoRecord, so an image whose slice file cannot be opened
    // draws nothing.
    records.clear();
    fault = OS::WhyNotOpened(path.ToStdString());
  }
  Core::ReportFileFault(SliceFileKind, path, fault);
}

void GuiImage::LoadTexture() {
  texture = Renderer::TextureManager::CreateTexture(name + ".png", false);
  textureWidth = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
  textureHeight = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
}

// New contexts hold no geometry, so the callers also set dirty to have the next UpdateContexts
// fill them.
void GuiImage::CreateContexts() {
  for (auto& context : contexts) context = ENGINE_NEW ImageRenderContext();
}

const SliceRecord& GuiImage::CurrentRecord() const {
  // The index can come straight from a saved record, so it may be negative or past the end.
  if (currentRecord < 0 || static_cast<std::size_t>(currentRecord) >= records.size()) return NoRecord;
  return records[static_cast<std::size_t>(currentRecord)];
}

void GuiImage::SetPosition(const Math::Point2D& value) {
  if (!(value.x != position.x || value.y != position.y)) return;
  position = value;
  UpdateSlicePositions();
  dirty = true;
}

// A new size changes both the slice sizes and where the right and top slices start, so both stages
// run; SetPosition needs only the second.
void GuiImage::SetWidth(float value) {
  if (!(value != width)) return;
  width = value;
  UpdateSliceLayout();
  UpdateSlicePositions();
  dirty = true;
}

void GuiImage::SetHeight(float value) {
  if (!(value != height)) return;
  height = value;
  UpdateSliceLayout();
  UpdateSlicePositions();
  dirty = true;
}

void GuiImage::SetSliceRecord(std::uint32_t index) {
  // An index out of range leaves the current record in place. The comparison is made in 64 bits
  // because a currentRecord of -1 converted to unsigned would equal index 4294967295.
  if (index >= records.size() || static_cast<std::int64_t>(index) == currentRecord) return;
  currentRecord = static_cast<std::int32_t>(index);
  UpdateSliceLayout();
  UpdateSlicePositions();
  dirty = true;
}

// Colour, opacity and depth do not affect the slices; they reach the contexts at the next refill,
// so marking the image dirty is enough.
void GuiImage::SetColor(const Math::Color& value) {
  if (!Differs(value, color)) return;
  color = value;
  dirty = true;
}

void GuiImage::SetOpacity(float value) {
  if (!(value != opacity)) return;
  opacity = value;
  dirty = true;
}

void GuiImage::SetDepth(float value) {
  if (!(value != depth)) return;
  depth = value;
  dirty = true;
}

void GuiImage::UpdateSliceLayout() {
  const SliceRecord& r = CurrentRecord();
  leftBorder = r.innerLeft;
  rightBorder = r.width - r.innerRight;
  topBorder = r.height - r.innerTop;
  bottomBorder = r.innerBottom;
  const float L = leftBorder, R = rightBorder, T = topBorder, B = bottomBorder;
  const float W = width, H = height;
  // With innerLeft 8, innerRight 24 and record width 32, both borders are 8, and an image 100 wide
  // gets columns of 8, 84 and 8. At width 10 the middle would be -6 and becomes 0.
  const float columnWidths[3] = {Clamp(L, W), Clamp(W - L - R, W), Clamp(R, W)};
  const float rowHeights[3] = {Clamp(T, H), Clamp(H - T - B, H), Clamp(B, H)};

  // Column edges across the region and row edges up it, in texture space.
  const auto u = [&](float a) { return r.x / textureWidth + a / textureWidth; };
  const auto v = [&](float b) { return r.y / textureHeight + b / textureHeight; };
  // Edges are offsets within the record, shifted by its place in the texture: x 64 and innerLeft 8
  // in a texture 256 wide give 0.25 + 0.03125 = 0.28125.
  const float columnEdges[4] = {u(0.0f), u(r.innerLeft), u(r.innerRight), u(r.width)};
  // Rows top to bottom, as the slices run.
  const float rowEdges[4] = {v(r.height), v(r.innerTop), v(r.innerBottom), v(0.0f)};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      TRectangle& slice = slices[static_cast<std::size_t>(3 * row + column)];
      slice.SetWidth(columnWidths[column]);
      slice.SetHeight(rowHeights[row]);
      const float uFrom = columnEdges[column], uTo = columnEdges[column + 1];
      // Row edges run downward, so a row's lower edge is the next entry.
      const float vFrom = rowEdges[row + 1], vTo = rowEdges[row];
      slice.SetTexCoord(0, Math::Point2D(uFrom, vFrom));
      slice.SetTexCoord(1, Math::Point2D(uTo, vFrom));
      slice.SetTexCoord(2, Math::Point2D(uTo, vTo));
      slice.SetTexCoord(3, Math::Point2D(uFrom, vTo));
    }
  }
}

void GuiImage::UpdateSlicePositions() {
  const float px = position.x, py = position.y;
  // At x 10, with width 100 and borders of 8, the columns start at 10, 18 and 102.
  const float columnX[3] = {px, Sum(px, leftBorder, 0.0f), Sum(px, width, -rightBorder)};
  const float rowY[3] = {Sum(py, height, -topBorder), Sum(py, bottomBorder, 0.0f), py};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      slices[static_cast<std::size_t>(3 * row + column)].SetPosition(Math::Point2D(columnX[column], rowY[row]));
    }
  }
}

void GuiImage::UpdateContexts(const NRectangle& clip) {
  if (clip != lastClip) {
    dirty = true;
    lastClip = clip;
  }
  Graphics* graphics = Graphics::GetInstance();
  // Without a Graphics the dirty flag stays set, so the refill is only put off.
  if (!dirty || !graphics) return;
  graphics->Reset();
  graphics->SetClipRectangle(clip);
  graphics->SetDepth(depth);
  graphics->SetOpacity(opacity);
  graphics->SetColor(color);
  for (int k = 0; k < SliceCount; ++k) {
    graphics->DrawImage(contexts[static_cast<std::size_t>(k)], slices[static_cast<std::size_t>(k)], texture);
  }
  dirty = false;
}

void GuiImage::Draw(const NRectangle& clip) {
  // A hidden image is not refilled either; its changes wait in dirty until it is shown.
  if (!visible) return;
  UpdateContexts(clip);
  Graphics* graphics = Graphics::GetInstance();
  // An image without the record it names has nothing to show: its all-zero
  // layout would stretch a texel-less centre over the whole image.
  if (!graphics || &CurrentRecord() == &NoRecord) return;
  for (int k = 0; k < SliceCount; ++k) {
    // IsValid looks at the unclipped slice, while Submit drops those that DrawImage hid for lying
    // outside the clip.
    if (slices[static_cast<std::size_t>(k)].IsValid()) graphics->Submit(contexts[static_cast<std::size_t>(k)]);
  }
}

// The laid-out slices and borders are saved too, which is why Load runs no layout; the order must
// match there.
void GuiImage::Save(Core::File& file) {
  file << name;
  for (const TRectangle& slice : slices) file << slice;
  for (const float value : {leftBorder, rightBorder, topBorder, bottomBorder, textureWidth, textureHeight}) {
    file.WriteValue(value);
  }
  file.WriteBool(visible);
  file << color;
  for (const float value : {opacity, width, height, depth}) file.WriteValue(value);
  file << position;
  file.WriteValue(currentRecord);
  file.WriteValue(static_cast<std::int32_t>(records.size()));
  for (const SliceRecord& record : records) record.Save(file);
  file << lastClip;
}

void GuiImage::Load(Core::File& file) {
  file >> name;
  for (TRectangle& slice : slices) file >> slice;
  for (float* value : {&leftBorder, &rightBorder, &topBorder, &bottomBorder, &textureWidth, &textureHeight}) {
    file.ReadValue(*value);
  }
  file.ReadBool(visible);
  file >> color;
  for (float* value : {&opacity, &width, &height, &depth}) file.ReadValue(*value);
  file >> position;
  file.ReadValue(currentRecord);
  std::int32_t count = 0;
  // If the count is refused, the records stay as they were.
  if (file.ReadCount(count, SliceRecord::RecordBytes)) {
    records.assign(static_cast<std::size_t>(count), SliceRecord());
    for (SliceRecord& record : records) record.Load(file);
  }
  file >> lastClip;
  // The texture size stays as stored: the slices were laid out against it.
  // The name is kept for the next save, but its image is opened only inside
  // the game's resources: anything else is a missing image.
  texture = Renderer::TextureManager::CreateTexture(Core::PathIfInsideResources(name + ".png"), false);
  CreateContexts();
  // The clip was restored as well, so comparing clips might not trigger a refill of the new
  // contexts.
  dirty = true;
}

}  // namespace GUI
