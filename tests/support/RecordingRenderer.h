/*
 * Lets a test run drawing code without a window and then check what that code asked of the
 * renderer. Calls through the interface land in public fields, which hold the current state, and
 * in lists of draws, clears and blits, which hold the history. A test gets a renderer from Create,
 * runs the code, then reads the fields, the lists or the log of names. It may also write the
 * fields directly to arrange a starting state, which logs nothing.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
#include "Renderer_PointState.h"
#include "Renderer_RasterCommand.h"
#include "Renderer_ScissorState.h"
#include "Renderer_ShadingState.h"
#include "Renderer_StencilBufferState.h"
#include "Renderer_SurfaceBlit.h"
#include "Renderer_TextureUnitState.h"
#include "Renderer_TriangleOffsetState.h"

namespace Testing {

// A renderer without a graphics library for tests: it keeps the records a
// real renderer keeps (starting from the same initial values), answers its
// getters from them, and logs every operation by name in call order. Draws
// and blits are kept with their arguments. Create it on the heap through
// Create: GetInstance hands out counted references to it.
class RecordingRenderer : public Renderer::IRenderer {
 public:
  // One primitive draw together with the state it ran under. Draw fills it by position, so the
  // order of the fields matters. The pointers borrow what they point at: they can be compared at
  // any time, but followed only while their targets live.
  struct DrawCall {
    const char* operation;       // "DrawPrimitives", "DrawIndexedRange", ...
    std::int32_t primitiveType;  // the argument, or the current type for the plain draws
    // The first element, or 0 for DrawPrimitives, which names none.
    std::int32_t first;
    std::int32_t count;  // elements, or primitives for the array and buffered draws
    // The address that was set, not a copy of the vertices.
    const float* vertexArray;
    // Points at 16-bit indices when indices16 is true and at 32-bit ones otherwise, so look at the
    // flag before casting.
    const void* indexArray;
    bool indices16;
    // What the draw saw: matrices, colour, the texture of unit 0, client
    // arrays and the settings the draw passes confine or switch.
    Math::Matrix4x4 worldMatrix;
    Math::Matrix4x4 viewMatrix;
    Math::Matrix4x4 projectionMatrix;
    // The matrix of unit 0; those of the other units are not kept.
    Math::Matrix4x4 textureMatrix;
    Math::Color color;
    // Holds no reference, so recording a draw does not keep the texture alive.
    const Renderer::ITexture* texture;
    // The array set last, for whichever unit that was.
    const float* texCoordArray;
    const float* colorArray;
    // These three are copies, so a pass that restores its viewport, scissor or blending afterwards
    // leaves the entry as it was.
    Renderer::ViewportSettings viewport;
    Renderer::ScissorState scissor;
    Renderer::AlphaBlendingState blending;
    bool lineStipple;
    bool fullSizeSampling;
  };

  // One clear with its values. Those the operation does not take are filled in: a default colour,
  // a depth of 0 or a stencil of 0.
  struct ClearCall {
    const char* operation;  // "ClearBuffers", "ClearColorBuffer", ...
    Math::Color color;
    float depth;
    std::int32_t stencil;
    Renderer::ScissorState scissor;  // what confined the clear
  };

  // A new renderer of that client size, made the one GetInstance returns.
  static Core::SmartPtr<RecordingRenderer> Create(std::int32_t width = 800, std::int32_t height = 600);

  // The log: operation names, setters and getters alike.
  std::vector<std::string> GetCalls() const;
  // Only the operations whose names begin with "Set".
  std::vector<std::string> GetSetterCalls() const;
  // Empties the log of names only. The draws, clears, blits and the present count stay, and a test
  // that wants them fresh resets them itself. The vector keeps its capacity, so logging on does
  // not allocate at once.
  void ClearCalls() { calls.clear(); }
  // Off, nothing is logged or kept but the records (for benchmarks).
  void SetLogging(bool on) { logging = on; }

  // Setters and getters of the interface.
  void SetMaterialState(const Renderer::Material& state) override;
  // Each of these setters replaces a whole record. There is no merging, so a caller that wants to
  // change one field passes the others along.
  void SetNormalizeNormalsState(const Renderer::NormalizeNormalsState& state) override;
  void SetLightingState(const Renderer::LightingState& state) override;
  // Each unit has a state type of its own, hence one method per unit. They share the array
  // textureUnits, where the number in the name is the index.
  void SetTextureUnit7State(const Renderer::TextureUnit7State& state) override;
  void SetTextureUnit6State(const Renderer::TextureUnit6State& state) override;
  void SetTextureUnit5State(const Renderer::TextureUnit5State& state) override;
  void SetTextureUnit4State(const Renderer::TextureUnit4State& state) override;
  void SetTextureUnit3State(const Renderer::TextureUnit3State& state) override;
  void SetTextureUnit2State(const Renderer::TextureUnit2State& state) override;
  void SetTextureUnit1State(const Renderer::TextureUnit1State& state) override;
  void SetTextureUnit0State(const Renderer::TextureUnit0State& state) override;
  void SetLineState(const Renderer::LineState& state) override;
  void SetPointState(const Renderer::PointState& state) override;
  void SetDitheringState(const Renderer::DitheringState& state) override;
  void SetTriangleOffsetState(const Renderer::TriangleOffsetState& state) override;
  void SetStencilBufferState(const Renderer::StencilBufferState& state) override;
  void SetDepthBufferState(const Renderer::DepthBufferState& state) override;
  void SetShadingState(const Renderer::ShadingState& state) override;
  void SetFillingState(const Renderer::FillingState& state) override;
  void SetFogState(const Renderer::FogState& state) override;
  void SetCullingState(const Renderer::CullingState& state) override;
  void SetAlphaTestingState(const Renderer::AlphaTestingState& state) override;
  void SetAlphaBlendingState(const Renderer::AlphaBlendingState& state) override;
  void SetScissorState(const Renderer::ScissorState& state) override;
  void SetColorMaskState(const Renderer::ColorMaskState& state) override;

  // The getters fill the caller's object and, though const, add their name to the log.
  void GetMaterialState(Renderer::Material& state) const override;
  void GetNormalizeNormalsState(Renderer::NormalizeNormalsState& state) const override;
  void GetLightingState(Renderer::LightingState& state) const override;
  void GetTextureUnit7State(Renderer::TextureUnit7State& state) const override;
  void GetTextureUnit6State(Renderer::TextureUnit6State& state) const override;
  void GetTextureUnit5State(Renderer::TextureUnit5State& state) const override;
  void GetTextureUnit4State(Renderer::TextureUnit4State& state) const override;
  void GetTextureUnit3State(Renderer::TextureUnit3State& state) const override;
  void GetTextureUnit2State(Renderer::TextureUnit2State& state) const override;
  void GetTextureUnit1State(Renderer::TextureUnit1State& state) const override;
  void GetTextureUnit0State(Renderer::TextureUnit0State& state) const override;
  void GetLineState(Renderer::LineState& state) const override;
  void GetPointState(Renderer::PointState& state) const override;
  void GetDitheringState(Renderer::DitheringState& state) const override;
  void GetTriangleOffsetState(Renderer::TriangleOffsetState& state) const override;
  void GetStencilBufferState(Renderer::StencilBufferState& state) const override;
  void GetDepthBufferState(Renderer::DepthBufferState& state) const override;
  void GetShadingState(Renderer::ShadingState& state) const override;
  void GetFillingState(Renderer::FillingState& state) const override;
  void GetFogState(Renderer::FogState& state) const override;
  void GetCullingState(Renderer::CullingState& state) const override;
  void GetAlphaTestingState(Renderer::AlphaTestingState& state) const override;
  void GetAlphaBlendingState(Renderer::AlphaBlendingState& state) const override;
  void GetScissorState(Renderer::ScissorState& state) const override;
  void GetColorMaskState(Renderer::ColorMaskState& state) const override;

  // The unit runs from 0 to 31 and is not checked.
  void SetTexture(std::int32_t unit, const Core::SmartPtr<Renderer::ITexture>& texture) override;
  Core::SmartPtr<Renderer::ITexture> GetTexture(std::int32_t unit) const override;
  void SetFullSizeSampling(bool on) override;
  bool IsFullSizeSampling() const override;
  // The index runs from 0 to 7 and is not checked.
  void SetLight(std::int32_t index, const Core::SmartPtr<Renderer::Light>& light) override;
  Core::SmartPtr<Renderer::Light> GetLight(std::int32_t index) const override;
  void SetTextureGenPlane(const Math::Vector4& plane) override;
  void SetColor(const Math::Color& colour) override;
  Math::Color GetColor() const override;
  void SetVertexArray(const float* xyz) override;
  void SetNormalArray(const float* xyz) override;
  void SetColorArray(const float* rgba) override;
  void SetSecondaryColorArray(const float* rgb) override;
  // Both arguments are stored in one pair of fields, so a call for one unit replaces what another
  // unit had set.
  void SetTexCoordArray(std::int32_t unit, const float* uv) override;
  void SetIndexArray32(const std::uint32_t* indices) override;
  void SetIndexArray16(const std::uint16_t* indices) override;
  void SetPrimitiveType(std::int32_t type) override;
  std::int32_t GetPrimitiveType() const override;
  // The last element is included: 0 to 5 is recorded as a count of 6.
  void DrawIndexedRange(std::int32_t first, std::int32_t last) override;
  void DrawPrimitives(std::int32_t count) override;
  // This draw and the next bring their own type and leave the current one unchanged.
  void DrawArrayPrimitives(std::int32_t type, std::int32_t firstVertex, std::int32_t primitiveCount) override;
  void DrawBufferedPrimitives(std::int32_t type, std::int32_t firstIndex, std::int32_t primitiveCount) override;
  // Slots run from 0 to 15. The buffer that leaves a slot is disabled and the one that enters is
  // enabled; null only unbinds.
  void SetVertexBuffer(std::int32_t index, const Core::SmartPtr<Renderer::BufferObject>& buffer) override;
  void SetIndexBuffer(const Core::SmartPtr<Renderer::BufferObject>& buffer) override;
  // Queues the blit until Present, whereas BlitSurface records it at once.
  void DrawSurface(const Renderer::SurfaceBlit& blit) override;
  void DrawRect(float x1, float y1, float x2, float y2) override;
  void SetLineStippleEnabled(bool enabled) override;
  bool IsLineStippleEnabled() const override;
  void SetLineStipplePattern(std::uint16_t pattern) override;
  std::uint16_t GetLineStipplePattern() const override;
  void SetLineStippleFactor(std::int32_t factor) override;
  std::int32_t GetLineStippleFactor() const override;
  // Runs the queued surface draws in order, empties the queue and adds 1 to presentCount.
  void Present() override;
  void SetViewport(const Renderer::ViewportSettings& viewport) override;
  Renderer::ViewportSettings GetViewport() const override;
  void SetWorldMatrix(const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetWorldMatrix() const override;
  void SetViewMatrix(const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetViewMatrix() const override;
  void SetProjectionMatrix(const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetProjectionMatrix() const override;
  void SetTextureMatrix(std::int32_t unit, const Math::Matrix4x4& matrix) override;
  Math::Matrix4x4 GetTextureMatrix(std::int32_t unit) const override;
  // Without a graphics library there is nothing to project through: false.
  bool Project(Math::Vector3& window, const Math::Vector3& object) const override;
  bool Unproject(Math::Vector3& object, const Math::Vector3& window) const override;
  // The four clears go into the list clears and never into draws, so the relative order of a clear
  // and a draw shows only in the log.
  void ClearColorBuffer(const Math::Color& colour) override;
  void ClearDepthBuffer(float depth) override;
  void ClearStencilBuffer(std::int32_t value) override;
  void ClearBuffers(const Math::Color& colour, float depth, std::int32_t stencil) override;
  // There are no pixels to read, so the buffer is left as it is.
  void ReadPixels(std::vector<std::uint8_t>& buffer) override;
  // Changes the settings only; the viewport does not follow a new size.
  void SetDisplaySettings(const Renderer::DisplaySettings& settings) override;
  Renderer::DisplaySettings GetDisplaySettings() const override;
  // Answers 0, 1, 0 whatever the state.
  std::array<std::int32_t, 3> GetConstantTriple() const override;
  void ToggleFullScreen() override;
  void SetVSync(bool on) override;
  bool IsVSync() const override;
  void BlitSurface(const Renderer::SurfaceBlit& blit) override;

  // The records, open for inspection and for arranging a test.
  Renderer::Material material =
      Renderer::Material(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                         Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
  // This record and the others without an initialiser start with the defaults of their own
  // classes.
  Renderer::NormalizeNormalsState normalizeNormals;
  Renderer::LightingState lighting;
  // Unit n's fields; the unit classes add none to the shared texturing fields.
  std::array<Renderer::TextureUnit0State, Renderer::TextureUnitStateCount> textureUnits;
  Renderer::LineState line;
  Renderer::PointState point;
  Renderer::DitheringState dithering;
  Renderer::TriangleOffsetState triangleOffset;
  Renderer::StencilBufferState stencilBuffer;
  Renderer::DepthBufferState depthBuffer;
  Renderer::ShadingState shading;
  Renderer::FillingState filling;
  Renderer::FogState fog;
  Renderer::CullingState culling;
  Renderer::AlphaTestingState alphaTesting;
  Renderer::AlphaBlendingState alphaBlending;
  Renderer::ScissorState scissor;
  Renderer::ColorMaskState colorMask;
  // Opaque black, which a draw records when no colour was set before it.
  Math::Color currentColor = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);

  // Counted references: a texture stays alive while it sits in a slot, even when the code under
  // test has let it go.
  std::array<Core::SmartPtr<Renderer::ITexture>, 32> textures;
  std::array<Core::SmartPtr<Renderer::Light>, 8> lights;
  Math::Vector4 textureGenPlane;
  // The array pointers are borrowed from the caller and null until set.
  const float* vertexArray = nullptr;
  const float* normalArray = nullptr;
  const float* colorArray = nullptr;
  const float* secondaryColorArray = nullptr;
  const float* texCoordArray = nullptr;
  // The unit given with texCoordArray. It is not copied into draws, so read it before the next
  // SetTexCoordArray.
  std::int32_t texCoordUnit = 0;
  // Untyped because both index setters store here; indices16 tells which one did so last.
  const void* indexArray = nullptr;
  bool indices16 = false;
  // What the plain draws record until SetPrimitiveType is called.
  std::int32_t primitiveType = Renderer::PrimitiveTriangles;
  // Writing to a slot directly skips the Disable and Enable calls that SetVertexBuffer makes.
  std::array<Core::SmartPtr<Renderer::BufferObject>, 16> vertexBuffers;
  Core::SmartPtr<Renderer::BufferObject> indexBuffer;
  // Surface draws waiting for Present, oldest first. It fills even with logging off.
  std::vector<Core::SmartPtr<Renderer::RasterCommand>> rasterCommands;
  bool lineStippleEnabled = false;
  bool fullSizeSampling = false;
  std::uint16_t lineStipplePattern = 0xAAAA;
  std::int32_t lineStippleFactor = 1;
  // Create gives it the client size; after that it changes only through SetViewport or a direct
  // write.
  Renderer::ViewportSettings viewport;
  Math::Matrix4x4 worldMatrix;
  Math::Matrix4x4 viewMatrix;
  Math::Matrix4x4 projectionMatrix;
  // One per unit for units 0 to 7, fewer than there are texture slots.
  std::array<Math::Matrix4x4, 8> textureMatrices;
  // Also the home of the full-screen and vsync flags, which ToggleFullScreen, SetVSync and IsVSync
  // work on.
  Renderer::DisplaySettings settings;

  // The three lists grow in call order while logging is on, and nothing in this class empties
  // them.
  std::vector<DrawCall> draws;
  std::vector<ClearCall> clears;
  std::vector<Renderer::SurfaceBlit> blits;
  // Goes up with logging off as well, so a benchmark can still count its frames.
  std::int32_t presentCount = 0;

 private:
  // Private, so that outside code has to go through Create, which puts the object on the heap
  // under a counted pointer.
  RecordingRenderer();

  // Expects a literal, since the pointer itself is what the log keeps.
  void Log(const char* operation) const;
  // Both helpers log the name first and then, if logging is on, append an entry with the current
  // state.
  void Draw(const char* operation, std::int32_t type, std::int32_t first, std::int32_t count);
  void Clear(const char* operation, const Math::Color& colour, float depth, std::int32_t stencil);

  // Names are literals, so logging allocates nothing once the log has grown.
  mutable std::vector<const char*> calls;
  // Consulted when names are logged and when draws, clears and blits are recorded. State setters
  // store their value without asking it.
  bool logging = true;
};

}  // namespace Testing
