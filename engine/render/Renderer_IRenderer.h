#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Core_Object.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"
#include "Math_Vector4.h"
#include "Renderer_DisplaySettings.h"
#include "Renderer_ViewportSettings.h"

namespace Renderer {

class AlphaBlendingState;
class AlphaTestingState;
class BufferObject;
class ColorMaskState;
class CullingState;
class DepthBufferState;
class DitheringState;
class FillingState;
class FogState;
class ITexture;
class Light;
class LightingState;
class LineState;
class Material;
class NormalizeNormalsState;
class PointState;
class ScissorState;
class ShadingState;
class StencilBufferState;
class TriangleOffsetState;
struct SurfaceBlit;
template <int Unit>
class TextureUnitState;

// Primitive codes of the draw calls; 3 and every code not listed draw nothing.
enum PrimitiveType : std::int32_t {
  PrimitivePoints = 0,
  PrimitiveLines = 1,
  PrimitiveLineStrip = 2,
  PrimitiveTriangles = 4,
  PrimitiveTriangleStrip = 5,
  PrimitiveTriangleFan = 6,
};

// The engine's one drawing interface: everything above it sets state, draws
// and presents through these operations and never calls the graphics library.
// Getters answer from the renderer's own record of what was set. The order of
// the operations is the interface's slot order.
class IRenderer : public Core::Object {
 public:
  // The engine's renderer (the OpenGL one) drawing into settings.window; it
  // becomes the renderer GetInstance answers. The caller's reference keeps it
  // alive.
  static Core::SmartPtr<IRenderer> Create(const DisplaySettings& settings);
  // The renderer, or null before one exists. The accessor holds no reference of
  // its own: whoever created the renderer keeps it alive.
  static Core::SmartPtr<IRenderer> GetInstance();
  // Makes `renderer` the one GetInstance returns; implementations call it when
  // they are created.
  static void SetInstance(IRenderer* renderer);

  // Forgets the instance when it is this renderer, so the accessor never hands
  // out a destroyed one.
  ~IRenderer() override;

  // A setter records the state's values as the current ones of its kind and
  // applies them; a getter copies the current values into the given state.
  virtual void SetMaterialState(const Material& state) = 0;
  virtual void SetNormalizeNormalsState(const NormalizeNormalsState& state) = 0;
  virtual void SetLightingState(const LightingState& state) = 0;
  virtual void SetTextureUnit7State(const TextureUnitState<7>& state) = 0;
  virtual void SetTextureUnit6State(const TextureUnitState<6>& state) = 0;
  virtual void SetTextureUnit5State(const TextureUnitState<5>& state) = 0;
  virtual void SetTextureUnit4State(const TextureUnitState<4>& state) = 0;
  virtual void SetTextureUnit3State(const TextureUnitState<3>& state) = 0;
  virtual void SetTextureUnit2State(const TextureUnitState<2>& state) = 0;
  virtual void SetTextureUnit1State(const TextureUnitState<1>& state) = 0;
  virtual void SetTextureUnit0State(const TextureUnitState<0>& state) = 0;
  virtual void SetLineState(const LineState& state) = 0;
  virtual void SetPointState(const PointState& state) = 0;
  virtual void SetDitheringState(const DitheringState& state) = 0;
  virtual void SetTriangleOffsetState(const TriangleOffsetState& state) = 0;
  virtual void SetStencilBufferState(const StencilBufferState& state) = 0;
  virtual void SetDepthBufferState(const DepthBufferState& state) = 0;
  virtual void SetShadingState(const ShadingState& state) = 0;
  virtual void SetFillingState(const FillingState& state) = 0;
  virtual void SetFogState(const FogState& state) = 0;
  virtual void SetCullingState(const CullingState& state) = 0;
  virtual void SetAlphaTestingState(const AlphaTestingState& state) = 0;
  virtual void SetAlphaBlendingState(const AlphaBlendingState& state) = 0;
  virtual void SetScissorState(const ScissorState& state) = 0;
  virtual void SetColorMaskState(const ColorMaskState& state) = 0;

  virtual void GetMaterialState(Material& state) const = 0;
  virtual void GetNormalizeNormalsState(NormalizeNormalsState& state) const = 0;
  virtual void GetLightingState(LightingState& state) const = 0;
  virtual void GetTextureUnit7State(TextureUnitState<7>& state) const = 0;
  virtual void GetTextureUnit6State(TextureUnitState<6>& state) const = 0;
  virtual void GetTextureUnit5State(TextureUnitState<5>& state) const = 0;
  virtual void GetTextureUnit4State(TextureUnitState<4>& state) const = 0;
  virtual void GetTextureUnit3State(TextureUnitState<3>& state) const = 0;
  virtual void GetTextureUnit2State(TextureUnitState<2>& state) const = 0;
  virtual void GetTextureUnit1State(TextureUnitState<1>& state) const = 0;
  virtual void GetTextureUnit0State(TextureUnitState<0>& state) const = 0;
  virtual void GetLineState(LineState& state) const = 0;
  virtual void GetPointState(PointState& state) const = 0;
  virtual void GetDitheringState(DitheringState& state) const = 0;
  virtual void GetTriangleOffsetState(TriangleOffsetState& state) const = 0;
  virtual void GetStencilBufferState(StencilBufferState& state) const = 0;
  virtual void GetDepthBufferState(DepthBufferState& state) const = 0;
  virtual void GetShadingState(ShadingState& state) const = 0;
  virtual void GetFillingState(FillingState& state) const = 0;
  virtual void GetFogState(FogState& state) const = 0;
  virtual void GetCullingState(CullingState& state) const = 0;
  virtual void GetAlphaTestingState(AlphaTestingState& state) const = 0;
  virtual void GetAlphaBlendingState(AlphaBlendingState& state) const = 0;
  virtual void GetScissorState(ScissorState& state) const = 0;
  virtual void GetColorMaskState(ColorMaskState& state) const = 0;

  // Unit 0 to 31; a null texture unbinds.
  virtual void SetTexture(std::int32_t unit, const Core::SmartPtr<ITexture>& texture) = 0;
  virtual Core::SmartPtr<ITexture> GetTexture(std::int32_t unit) const = 0;
  // On, a texture unit's state applied from then on filters the bound texture
  // from its full-size image alone, as if it had no mipmaps. For draws known
  // to magnify the texture or draw it one to one everywhere: mipmapped
  // filtering would pick that image there too, at the cost of choosing a
  // level for every fragment. Off again before the states are put back.
  virtual void SetFullSizeSampling(bool on) = 0;
  virtual bool IsFullSizeSampling() const = 0;
  // Index 0 to 7; directional, point or spot lights; null switches the light off.
  virtual void SetLight(std::int32_t index, const Core::SmartPtr<Light>& light) = 0;
  virtual Core::SmartPtr<Light> GetLight(std::int32_t index) const = 0;
  // Object plane of one-dimensional texture-coordinate generation.
  virtual void SetTextureGenPlane(const Math::Vector4& plane) = 0;
  virtual void SetColor(const Math::Color& colour) = 0;
  virtual Math::Color GetColor() const = 0;

  // Client arrays stay owned by the caller and must outlive the draws that use
  // them; null disables an array.
  virtual void SetVertexArray(const float* xyz) = 0;
  virtual void SetNormalArray(const float* xyz) = 0;
  virtual void SetColorArray(const float* rgba) = 0;
  virtual void SetSecondaryColorArray(const float* rgb) = 0;
  virtual void SetTexCoordArray(std::int32_t unit, const float* uv) = 0;
  virtual void SetIndexArray32(const std::uint32_t* indices) = 0;
  virtual void SetIndexArray16(const std::uint16_t* indices) = 0;
  virtual void SetPrimitiveType(std::int32_t type) = 0;
  virtual std::int32_t GetPrimitiveType() const = 0;
  // Elements first..last inclusive of the current arrays.
  virtual void DrawIndexedRange(std::int32_t first, std::int32_t last) = 0;
  // `count` elements from the start of the current arrays.
  virtual void DrawPrimitives(std::int32_t count) = 0;
  // `primitiveCount` primitives straight from the vertex arrays.
  virtual void DrawArrayPrimitives(std::int32_t type, std::int32_t firstVertex, std::int32_t primitiveCount) = 0;
  // `primitiveCount` primitives through the current index buffer.
  virtual void DrawBufferedPrimitives(std::int32_t type, std::int32_t firstIndex, std::int32_t primitiveCount) = 0;
  // Index 0 to 15; the replaced buffer is disabled, the new one enabled.
  virtual void SetVertexBuffer(std::int32_t index, const Core::SmartPtr<BufferObject>& buffer) = 0;
  virtual void SetIndexBuffer(const Core::SmartPtr<BufferObject>& buffer) = 0;
  // Queues the blit; it is drawn at the next Present.
  virtual void DrawSurface(const SurfaceBlit& blit) = 0;
  // Filled rectangle in the current colour and transform.
  virtual void DrawRect(float x1, float y1, float x2, float y2) = 0;
  virtual void SetLineStippleEnabled(bool enabled) = 0;
  virtual bool IsLineStippleEnabled() const = 0;
  virtual void SetLineStipplePattern(std::uint16_t pattern) = 0;
  virtual std::uint16_t GetLineStipplePattern() const = 0;
  virtual void SetLineStippleFactor(std::int32_t factor) = 0;
  virtual std::int32_t GetLineStippleFactor() const = 0;
  // Runs the queued raster commands, then shows the back buffer.
  virtual void Present() = 0;
  virtual void SetViewport(const ViewportSettings& viewport) = 0;
  // The graphics library's current viewport, not the record.
  virtual ViewportSettings GetViewport() const = 0;
  virtual void SetWorldMatrix(const Math::Matrix4x4& matrix) = 0;
  virtual Math::Matrix4x4 GetWorldMatrix() const = 0;
  virtual void SetViewMatrix(const Math::Matrix4x4& matrix) = 0;
  virtual Math::Matrix4x4 GetViewMatrix() const = 0;
  virtual void SetProjectionMatrix(const Math::Matrix4x4& matrix) = 0;
  virtual Math::Matrix4x4 GetProjectionMatrix() const = 0;
  // Unit 0 to 7.
  virtual void SetTextureMatrix(std::int32_t unit, const Math::Matrix4x4& matrix) = 0;
  virtual Math::Matrix4x4 GetTextureMatrix(std::int32_t unit) const = 0;
  // Object point to window coordinates; false leaves `window` untouched.
  virtual bool Project(Math::Vector3& window, const Math::Vector3& object) const = 0;
  virtual bool Unproject(Math::Vector3& object, const Math::Vector3& window) const = 0;
  virtual void ClearColorBuffer(const Math::Color& colour) = 0;
  virtual void ClearDepthBuffer(float depth) = 0;
  virtual void ClearStencilBuffer(std::int32_t value) = 0;
  virtual void ClearBuffers(const Math::Color& colour, float depth, std::int32_t stencil) = 0;
  // The front buffer as RGB rows, each padded to 4 bytes; the caller sizes `buffer`.
  virtual void ReadPixels(std::vector<std::uint8_t>& buffer) = 0;
  // Replaces the record only: neither the window nor the display mode changes.
  virtual void SetDisplaySettings(const DisplaySettings& settings) = 0;
  virtual DisplaySettings GetDisplaySettings() const = 0;
  // Always (0, 1, 0).
  virtual std::array<std::int32_t, 3> GetConstantTriple() const = 0;
  virtual void ToggleFullScreen() = 0;
  virtual void SetVSync(bool on) = 0;
  virtual bool IsVSync() const = 0;

  // Draws a blit now, over whatever the frame holds; the queued surface
  // commands run it from Present.
  virtual void BlitSurface(const SurfaceBlit& blit) = 0;
};

}  // namespace Renderer
