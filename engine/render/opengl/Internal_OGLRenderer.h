#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Core_File.h"
#include "Internal_LetterboxTarget.h"
#include "Renderer_AdapterLock.h"
#include "Renderer_AlphaBlendingState.h"
#include "Renderer_AlphaTestingState.h"
#include "Renderer_BufferObject.h"
#include "Renderer_ColorMaskState.h"
#include "Renderer_CullingState.h"
#include "Renderer_DepthBufferState.h"
#include "Renderer_DitheringState.h"
#include "Renderer_FillingState.h"
#include "Renderer_FogState.h"
#include "Renderer_IRenderer.h"
#include "Renderer_ITexture.h"
#include "Renderer_Light.h"
#include "Renderer_LightingState.h"
#include "Renderer_LineState.h"
#include "Renderer_Material.h"
#include "Renderer_NormalizeNormalsState.h"
#include "Renderer_OpenGLExtensions.h"
#include "Renderer_PointState.h"
#include "Renderer_RasterCommand.h"
#include "Renderer_RenderingContext.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_TextureUnitState.h"
#include "Renderer_TriangleOffsetState.h"

namespace Renderer {

// The renderer over OpenGL's fixed-function pipeline, drawing into its
// window's context. It records every state, binding, matrix and client array
// it is given and answers its getters from those records. The initial records
// are not sent at construction: OpenGL's own defaults stand until a kind is
// first set. On a back end without OpenGL it keeps its records and draws
// nothing.
class OGLRenderer : public IRenderer {
  // A kind of state as last sent to the context, so that a setter handed the
  // same again sends nothing: a queue that saves, applies and restores the
  // same states around every item would otherwise send each twice an item.
  // Empty until first sent, since OpenGL's defaults stand until then.
  template <typename Kind>
  class SentState {
   public:
    // Notes `state` as sent; false where it was the last sent already.
    bool Differs(const Kind& state) {
      if (sent && *sent == state && IsStateTracking()) return false;
      sent = state;
      return true;
    }

   private:
    std::optional<Kind> sent;
  };

 public:
  // Given the names the driver lists, whether the renderer may see one. Tests
  // hide extensions with it to take the paths of older drivers.
  using ExtensionFilter = bool (*)(const Core::String& name);

  // Makes the renderer GetInstance answers; that pointer holds no reference.
  static Core::SmartPtr<OGLRenderer> Create(const DisplaySettings& settings);
  ~OGLRenderer() override;

  // On (the default), a state the context already holds and a texture it
  // already has bound are not sent again, and textures are bound when
  // something is drawn; off, every setter sends at once. Tests draw their
  // reference pictures with it off.
  static void SetStateTracking(bool on);
  static bool IsStateTracking();

  // Applies to renderers created afterwards; null shows every extension.
  static void SetExtensionFilter(ExtensionFilter filter);
  // Whether the current renderer's driver lists the OpenGL extension (exact,
  // case-sensitive); false without an OpenGL renderer.
  static bool IsGLExtensionSupported(const char* name);

  const ExtensionList& GetGLExtensions() const { return glExtensions; }
  const ExtensionList& GetGLUExtensions() const { return gluExtensions; }
  const ExtensionList& GetWGLExtensions() const { return wglExtensions; }
  bool IsMultitextureSupported() const { return multitextureSupported; }
  std::int32_t GetTextureUnitCount() const { return textureUnitCount; }
  bool IsSwapControlSupported() const { return swapControlSupported; }
  // Whether the frame is drawn offscreen and scaled into a full screen of
  // another size.
  bool IsLetterboxed() const { return letterbox != nullptr; }

  void SetMaterialState(const Material& state) override;
  void SetNormalizeNormalsState(const NormalizeNormalsState& state) override;
  void SetLightingState(const LightingState& state) override;
  void SetTextureUnit7State(const TextureUnitState<7>& state) override { SetUnitState(7, state); }
  void SetTextureUnit6State(const TextureUnitState<6>& state) override { SetUnitState(6, state); }
  void SetTextureUnit5State(const TextureUnitState<5>& state) override { SetUnitState(5, state); }
  void SetTextureUnit4State(const TextureUnitState<4>& state) override { SetUnitState(4, state); }
  void SetTextureUnit3State(const TextureUnitState<3>& state) override { SetUnitState(3, state); }
  void SetTextureUnit2State(const TextureUnitState<2>& state) override { SetUnitState(2, state); }
  void SetTextureUnit1State(const TextureUnitState<1>& state) override { SetUnitState(1, state); }
  void SetTextureUnit0State(const TextureUnitState<0>& state) override { SetUnitState(0, state); }
  void SetLineState(const LineState& state) override;
  void SetPointState(const PointState& state) override;
  void SetDitheringState(const DitheringState& state) override;
  void SetTriangleOffsetState(const TriangleOffsetState& state) override;
  void SetStencilBufferState(const StencilBufferState& state) override;
  void SetDepthBufferState(const DepthBufferState& state) override;
  void SetShadingState(const ShadingState& state) override;
  void SetFillingState(const FillingState& state) override;
  void SetFogState(const FogState& state) override;
  void SetCullingState(const CullingState& state) override;
  void SetAlphaTestingState(const AlphaTestingState& state) override;
  void SetAlphaBlendingState(const AlphaBlendingState& state) override;
  void SetScissorState(const ScissorState& state) override;
  void SetColorMaskState(const ColorMaskState& state) override;

  void GetMaterialState(Material& state) const override { state = material; }
  void GetNormalizeNormalsState(NormalizeNormalsState& state) const override { state = normalizeNormals; }
  void GetLightingState(LightingState& state) const override { state = lighting; }
  void GetTextureUnit7State(TextureUnitState<7>& state) const override { GetUnitState(7, state); }
  void GetTextureUnit6State(TextureUnitState<6>& state) const override { GetUnitState(6, state); }
  void GetTextureUnit5State(TextureUnitState<5>& state) const override { GetUnitState(5, state); }
  void GetTextureUnit4State(TextureUnitState<4>& state) const override { GetUnitState(4, state); }
  void GetTextureUnit3State(TextureUnitState<3>& state) const override { GetUnitState(3, state); }
  void GetTextureUnit2State(TextureUnitState<2>& state) const override { GetUnitState(2, state); }
  void GetTextureUnit1State(TextureUnitState<1>& state) const override { GetUnitState(1, state); }
  void GetTextureUnit0State(TextureUnitState<0>& state) const override { GetUnitState(0, state); }
  void GetLineState(LineState& state) const override { state = line; }
  void GetPointState(PointState& state) const override { state = point; }
  void GetDitheringState(DitheringState& state) const override { state = dithering; }
  void GetTriangleOffsetState(TriangleOffsetState& state) const override { state = triangleOffset; }
  void GetStencilBufferState(StencilBufferState& state) const override { state = stencilBuffer; }
  void GetDepthBufferState(DepthBufferState& state) const override { state = depthBuffer; }
  void GetShadingState(ShadingState& state) const override { state = shading; }
  void GetFillingState(FillingState& state) const override { state = filling; }
  void GetFogState(FogState& state) const override { state = fog; }
  void GetCullingState(CullingState& state) const override { state = culling; }
  void GetAlphaTestingState(AlphaTestingState& state) const override { state = alphaTesting; }
  void GetAlphaBlendingState(AlphaBlendingState& state) const override { state = alphaBlending; }
  void GetScissorState(ScissorState& state) const override { state = scissor; }
  void GetColorMaskState(ColorMaskState& state) const override { state = colorMask; }

  void SetTexture(std::int32_t unit, const Core::SmartPtr<ITexture>& texture) override;
  Core::SmartPtr<ITexture> GetTexture(std::int32_t unit) const override;
  void SetFullSizeSampling(bool on) override { fullSizeSampling = on; }
  bool IsFullSizeSampling() const override { return fullSizeSampling; }
  void SetLight(std::int32_t index, const Core::SmartPtr<Light>& light) override;
  Core::SmartPtr<Light> GetLight(std::int32_t index) const override;
  void SetTextureGenPlane(const Math::Vector4& plane) override { textureGenPlane = plane; }
  void SetColor(const Math::Color& colour) override;
  Math::Color GetColor() const override { return currentColor; }
  void SetVertexArray(const float* xyz) override;
  void SetNormalArray(const float* xyz) override;
  void SetColorArray(const float* rgba) override;
  void SetSecondaryColorArray(const float* rgb) override;
  void SetTexCoordArray(std::int32_t unit, const float* uv) override;
  void SetIndexArray32(const std::uint32_t* indices) override;
  void SetIndexArray16(const std::uint16_t* indices) override;
  void SetPrimitiveType(std::int32_t type) override { primitiveType = type; }
  std::int32_t GetPrimitiveType() const override { return primitiveType; }
  void DrawIndexedRange(std::int32_t first, std::int32_t last) override;
  void DrawPrimitives(std::int32_t count) override;
  void DrawArrayPrimitives(std::int32_t type, std::int32_t firstVertex, std::int32_t primitiveCount) override;
  void DrawBufferedPrimitives(std::int32_t type, std::int32_t firstIndex, std::int32_t primitiveCount) override;
  void SetVertexBuffer(std::int32_t index, const Core::SmartPtr<BufferObject>& buffer) override;
  void SetIndexBuffer(const Core::SmartPtr<BufferObject>& buffer) override;
  void DrawSurface(const SurfaceBlit& blit) override;
  void DrawRect(float x1, float y1, float x2, float y2) override;
  void SetLineStippleEnabled(bool enabled) override;
  bool IsLineStippleEnabled() const override { return lineStippleEnabled; }
  void SetLineStipplePattern(std::uint16_t pattern) override;
  std::uint16_t GetLineStipplePattern() const override { return lineStipplePattern; }
  void SetLineStippleFactor(std::int32_t factor) override;
  std::int32_t GetLineStippleFactor() const override { return lineStippleFactor; }
  void Present() override;
  void SetViewport(const ViewportSettings& viewport) override;
  // Without OpenGL, the record.
  ViewportSettings GetViewport() const override;
  void SetWorldMatrix(const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetWorldMatrix() const override { return worldMatrix; }
  void SetViewMatrix(const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetViewMatrix() const override { return viewMatrix; }
  void SetProjectionMatrix(const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetProjectionMatrix() const override { return projectionMatrix; }
  void SetTextureMatrix(std::int32_t unit, const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetTextureMatrix(std::int32_t unit) const override;
  // Pure arithmetic over the records: answered without OpenGL too.
  bool Project(Math::Vector3& window, const Math::Vector3& object) const override;
  bool Unproject(Math::Vector3& object, const Math::Vector3& window) const override;
  void ClearColorBuffer(const Math::Color& colour) override;
  void ClearDepthBuffer(float depth) override;
  void ClearStencilBuffer(std::int32_t value) override;
  void ClearBuffers(const Math::Color& colour, float depth, std::int32_t stencil) override;
  // Grows a buffer that is too small. Letterboxed, the logical picture is read.
  void ReadPixels(std::vector<std::uint8_t>& buffer) override;
  void SetDisplaySettings(const DisplaySettings& newSettings) override { settings = newSettings; }
  DisplaySettings GetDisplaySettings() const override { return settings; }
  std::array<std::int32_t, 3> GetConstantTriple() const override { return {0, 1, 0}; }
  void ToggleFullScreen() override;
  void SetVSync(bool on) override;
  bool IsVSync() const override { return settings.vsync; }
  void BlitSurface(const SurfaceBlit& blit) override;

 private:
  explicit OGLRenderer(const DisplaySettings& settings);

  bool HasContext() const { return context != nullptr; }
  DisplayMode RequestedMode() const;
  void EnterInitialFullScreen();
  void CreateContext();
  void WriteInformation();
  void DetectCapabilities();
  void InitialiseFixedFunction();
  void OpenErrorReport();

  void SetUnitState(std::int32_t unit, const TexturingState& state);
  void GetUnitState(std::int32_t unit, TexturingState& state) const;
  // Makes `unit` the active unit when the driver has it, else records unit 0
  // and leaves OpenGL's selection alone.
  void SelectUnitIfPresent(std::int32_t unit);
  void ApplyTexturingState(const TexturingState& state);
  void PrepareSampledLevels();
  void ApplyLight(std::int32_t index, const Light* light);
  void LoadWorldView();
  template <typename GluTransform>
  bool Transform(GluTransform transform, const Math::Vector3& in, Math::Vector3& out) const;
  void DrawElements(std::int32_t first, std::int32_t count);

  void FlushRasterCommands();
  void ApplyVSync();
  void EnterFullScreen();
  void LeaveFullScreen();
  void FinishToggle(bool fullScreen);
  bool LetterboxNeeded() const;
  void UpdateLetterbox();

  DisplaySettings settings;
  bool multitextureSupported = false;
  std::int32_t textureUnitCount = 1;
  bool swapControlSupported = false;
  std::array<Core::SmartPtr<ITexture>, 32> textures;
  Math::Matrix4x4 worldMatrix;
  Math::Matrix4x4 viewMatrix;
  Math::Matrix4x4 worldViewMatrix;  // always viewMatrix * worldMatrix: what the model-view matrix holds
  Math::Matrix4x4 projectionMatrix;
  std::array<Math::Matrix4x4, TextureUnitStateCount> textureMatrices;
  ViewportSettings viewport;
  std::int32_t activeTextureUnit = 0;
  std::array<Core::SmartPtr<BufferObject>, 16> vertexBuffers;
  Core::SmartPtr<BufferObject> indexBuffer;
  // The client arrays last set; the caller owns them.
  const float* vertexArray = nullptr;
  const float* colorArray = nullptr;
  const float* secondaryColorArray = nullptr;
  const float* texCoordArray = nullptr;
  const float* normalArray = nullptr;
  const void* indexArray = nullptr;
  bool indices16 = false;
  // Scratch of the draw calls, 0 between calls.
  std::int32_t drawCount = 0;
  std::int32_t drawFirst = 0;
  std::int32_t drawLast = 0;
  std::int32_t primitiveType = PrimitiveTriangles;
  Math::Color currentColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  Material material = Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                               Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
  std::array<Core::SmartPtr<Light>, 8> lights;
  std::vector<Core::SmartPtr<RasterCommand>> rasterCommands;
  Math::Vector4 textureGenPlane;

  SentState<ColorMaskState> sentColorMask;
  SentState<ScissorState> sentScissor;
  SentState<AlphaBlendingState> sentAlphaBlending;
  SentState<AlphaTestingState> sentAlphaTesting;
  SentState<CullingState> sentCulling;
  SentState<FogState> sentFog;
  SentState<FillingState> sentFilling;
  SentState<ShadingState> sentShading;
  SentState<DepthBufferState> sentDepthBuffer;
  SentState<StencilBufferState> sentStencilBuffer;
  SentState<DitheringState> sentDithering;
  SentState<LightingState> sentLighting;
  SentState<NormalizeNormalsState> sentNormalizeNormals;

  ColorMaskState colorMask;
  ScissorState scissor;
  AlphaBlendingState alphaBlending;
  AlphaTestingState alphaTesting;
  CullingState culling;
  FogState fog;
  FillingState filling;
  ShadingState shading;
  DepthBufferState depthBuffer;
  StencilBufferState stencilBuffer;
  TriangleOffsetState triangleOffset;
  DitheringState dithering;
  PointState point;
  LineState line;
  // Unit n's texturing fields; the unit classes add none of their own.
  std::array<TextureUnit0State, TextureUnitStateCount> textureUnits;
  LightingState lighting;
  NormalizeNormalsState normalizeNormals;

  std::int32_t savedWindowX = 0;
  std::int32_t savedWindowY = 0;
  bool lineStippleEnabled = false;
  bool fullSizeSampling = false;
  std::uint16_t lineStipplePattern = 0xAAAA;
  std::int32_t lineStippleFactor = 1;
  ExtensionList glExtensions;
  ExtensionList gluExtensions;
  ExtensionList wglExtensions;
  // The adapter outlives the renderer even when nobody else holds it.
  AdapterLock adapter;
  Core::SmartPtr<RenderingContext> context;
  std::unique_ptr<LetterboxTarget> letterbox;
  Core::DiskFile errorReport;  // open only under the debug reports
};

}  // namespace Renderer
