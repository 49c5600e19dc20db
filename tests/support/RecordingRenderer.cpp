/*
 * Answers the renderer interface from plain member variables: setters log their name and store the
 * argument, getters log their name and hand back what was stored. Draws and clears go through the
 * helpers Draw and Clear, which also append an entry with a snapshot of the state in force.
 * Surface draws take a longer path: they wait in a queue until Present runs them against this same
 * object. With logging off, the name log and the lists of draws, clears and blits stop growing,
 * while the state itself is still kept up to date.
 */
#include "RecordingRenderer.h"

#include "Renderer_DrawSurfaceCommand.h"

namespace Testing {
namespace {

// The texturing fields of any unit's state, for copying between units.
Renderer::TexturingState& Unit(Renderer::TexturingState& state) { return state; }

}  // namespace

// Fills the fields directly instead of going through the setters, so the sizes leave no entries in
// the log. Settings and viewport start with the same width and height; the rest of both keeps its
// defaults.
Core::SmartPtr<RecordingRenderer> RecordingRenderer::Create(std::int32_t width, std::int32_t height) {
  // The counted pointer takes hold of the object before SetInstance is given its raw address, so
  // an owner exists from the start.
  Core::SmartPtr<RecordingRenderer> renderer(ENGINE_NEW RecordingRenderer());
  renderer->settings.width = width;
  renderer->settings.height = height;
  renderer->viewport.width = width;
  renderer->viewport.height = height;
  Renderer::IRenderer::SetInstance(renderer.Get());
  return renderer;
}

// The starting values are the member initialisers in the class, so a new state field gets its
// default there.
RecordingRenderer::RecordingRenderer() = default;

// Turns the logged pointers into strings, so that tests compare text and not addresses. The result
// is a copy that outlives ClearCalls, and taking it adds nothing to the log.
std::vector<std::string> RecordingRenderer::GetCalls() const {
  return std::vector<std::string>(calls.begin(), calls.end());
}

std::vector<std::string> RecordingRenderer::GetSetterCalls() const {
  std::vector<std::string> setters;
  for (const char* call : calls) {
    // With a start of 0, rfind can match only at the very beginning, which makes this a prefix
    // test: "SetColor" passes, "GetColor" does not. "ToggleFullScreen" is left out too, although
    // it changes the settings.
    if (std::string(call).rfind("Set", 0) == 0) setters.emplace_back(call);
  }
  return setters;
}

// Const, so that getters can log as well; the list it appends to is mutable. Only the pointer is
// stored, so the name must live as long as the log, as a literal does.
void RecordingRenderer::Log(const char* operation) const {
  if (logging) calls.push_back(operation);
}

// The common end of the four primitive draws. The callers differ only in where type, first and
// count come from; the rest is read from the fields at this moment, so a state change after the
// draw does not alter its entry.
void RecordingRenderer::Draw(const char* operation, std::int32_t type, std::int32_t first, std::int32_t count) {
  Log(operation);
  if (!logging) return;
  // The values are matched to the fields of DrawCall by position, so both lists must change
  // together. Several neighbours share a type, and a swap among them would still compile.
  draws.push_back(DrawCall{operation, type, first, count, vertexArray, indexArray, indices16, worldMatrix, viewMatrix,
                           projectionMatrix, textureMatrices[0], currentColor, textures[0].Get(), texCoordArray,
                           colorArray, viewport, scissor, alphaBlending, lineStippleEnabled, fullSizeSampling});
}

void RecordingRenderer::SetMaterialState(const Renderer::Material& state) {
  Log("SetMaterialState");
  material = state;
}

void RecordingRenderer::SetNormalizeNormalsState(const Renderer::NormalizeNormalsState& state) {
  Log("SetNormalizeNormalsState");
  normalizeNormals = state;
}

void RecordingRenderer::SetLightingState(const Renderer::LightingState& state) {
  Log("SetLightingState");
  lighting = state;
}

// The slots are all of the unit 0 type, which a unit 7 state cannot be assigned to as such. Unit
// views the slot as the shared TexturingState, so the assignment copies just those fields. The
// setters for units 6 to 0 work the same way.
void RecordingRenderer::SetTextureUnit7State(const Renderer::TextureUnit7State& state) {
  Log("SetTextureUnit7State");
  Unit(textureUnits[7]) = state;
}

void RecordingRenderer::SetTextureUnit6State(const Renderer::TextureUnit6State& state) {
  Log("SetTextureUnit6State");
  Unit(textureUnits[6]) = state;
}

void RecordingRenderer::SetTextureUnit5State(const Renderer::TextureUnit5State& state) {
  Log("SetTextureUnit5State");
  Unit(textureUnits[5]) = state;
}

void RecordingRenderer::SetTextureUnit4State(const Renderer::TextureUnit4State& state) {
  Log("SetTextureUnit4State");
  Unit(textureUnits[4]) = state;
}

void RecordingRenderer::SetTextureUnit3State(const Renderer::TextureUnit3State& state) {
  Log("SetTextureUnit3State");
  Unit(textureUnits[3]) = state;
}

void RecordingRenderer::SetTextureUnit2State(const Renderer::TextureUnit2State& state) {
  Log("SetTextureUnit2State");
  Unit(textureUnits[2]) = state;
}

void RecordingRenderer::SetTextureUnit1State(const Renderer::TextureUnit1State& state) {
  Log("SetTextureUnit1State");
  Unit(textureUnits[1]) = state;
}

void RecordingRenderer::SetTextureUnit0State(const Renderer::TextureUnit0State& state) {
  Log("SetTextureUnit0State");
  Unit(textureUnits[0]) = state;
}

void RecordingRenderer::SetLineState(const Renderer::LineState& state) {
  Log("SetLineState");
  line = state;
}

void RecordingRenderer::SetPointState(const Renderer::PointState& state) {
  Log("SetPointState");
  point = state;
}

void RecordingRenderer::SetDitheringState(const Renderer::DitheringState& state) {
  Log("SetDitheringState");
  dithering = state;
}

void RecordingRenderer::SetTriangleOffsetState(const Renderer::TriangleOffsetState& state) {
  Log("SetTriangleOffsetState");
  triangleOffset = state;
}

void RecordingRenderer::SetStencilBufferState(const Renderer::StencilBufferState& state) {
  Log("SetStencilBufferState");
  stencilBuffer = state;
}

void RecordingRenderer::SetDepthBufferState(const Renderer::DepthBufferState& state) {
  Log("SetDepthBufferState");
  depthBuffer = state;
}

void RecordingRenderer::SetShadingState(const Renderer::ShadingState& state) {
  Log("SetShadingState");
  shading = state;
}

void RecordingRenderer::SetFillingState(const Renderer::FillingState& state) {
  Log("SetFillingState");
  filling = state;
}

void RecordingRenderer::SetFogState(const Renderer::FogState& state) {
  Log("SetFogState");
  fog = state;
}

void RecordingRenderer::SetCullingState(const Renderer::CullingState& state) {
  Log("SetCullingState");
  culling = state;
}

void RecordingRenderer::SetAlphaTestingState(const Renderer::AlphaTestingState& state) {
  Log("SetAlphaTestingState");
  alphaTesting = state;
}

// Draw copies this record into its entry, so a test can tell which blending each draw ran under.
void RecordingRenderer::SetAlphaBlendingState(const Renderer::AlphaBlendingState& state) {
  Log("SetAlphaBlendingState");
  alphaBlending = state;
}

// Copied into the entries of draws and of clears alike, since the scissor confines both.
void RecordingRenderer::SetScissorState(const Renderer::ScissorState& state) {
  Log("SetScissorState");
  scissor = state;
}

void RecordingRenderer::SetColorMaskState(const Renderer::ColorMaskState& state) {
  Log("SetColorMaskState");
  colorMask = state;
}

// Like the other state getters, it overwrites the caller's object and logs the read, so a test can
// also see how often code asks for state.
void RecordingRenderer::GetMaterialState(Renderer::Material& state) const {
  Log("GetMaterialState");
  state = material;
}

void RecordingRenderer::GetNormalizeNormalsState(Renderer::NormalizeNormalsState& state) const {
  Log("GetNormalizeNormalsState");
  state = normalizeNormals;
}

void RecordingRenderer::GetLightingState(Renderer::LightingState& state) const {
  Log("GetLightingState");
  state = lighting;
}

// The reverse of the setter: the caller's object is viewed as TexturingState and receives the
// shared fields of slot 7. Without Unit the two different unit types would not assign to each
// other.
void RecordingRenderer::GetTextureUnit7State(Renderer::TextureUnit7State& state) const {
  Log("GetTextureUnit7State");
  Unit(state) = textureUnits[7];
}

void RecordingRenderer::GetTextureUnit6State(Renderer::TextureUnit6State& state) const {
  Log("GetTextureUnit6State");
  Unit(state) = textureUnits[6];
}

void RecordingRenderer::GetTextureUnit5State(Renderer::TextureUnit5State& state) const {
  Log("GetTextureUnit5State");
  Unit(state) = textureUnits[5];
}

void RecordingRenderer::GetTextureUnit4State(Renderer::TextureUnit4State& state) const {
  Log("GetTextureUnit4State");
  Unit(state) = textureUnits[4];
}

void RecordingRenderer::GetTextureUnit3State(Renderer::TextureUnit3State& state) const {
  Log("GetTextureUnit3State");
  Unit(state) = textureUnits[3];
}

void RecordingRenderer::GetTextureUnit2State(Renderer::TextureUnit2State& state) const {
  Log("GetTextureUnit2State");
  Unit(state) = textureUnits[2];
}

void RecordingRenderer::GetTextureUnit1State(Renderer::TextureUnit1State& state) const {
  Log("GetTextureUnit1State");
  Unit(state) = textureUnits[1];
}

void RecordingRenderer::GetTextureUnit0State(Renderer::TextureUnit0State& state) const {
  Log("GetTextureUnit0State");
  Unit(state) = textureUnits[0];
}

void RecordingRenderer::GetLineState(Renderer::LineState& state) const {
  Log("GetLineState");
  state = line;
}

void RecordingRenderer::GetPointState(Renderer::PointState& state) const {
  Log("GetPointState");
  state = point;
}

void RecordingRenderer::GetDitheringState(Renderer::DitheringState& state) const {
  Log("GetDitheringState");
  state = dithering;
}

void RecordingRenderer::GetTriangleOffsetState(Renderer::TriangleOffsetState& state) const {
  Log("GetTriangleOffsetState");
  state = triangleOffset;
}

void RecordingRenderer::GetStencilBufferState(Renderer::StencilBufferState& state) const {
  Log("GetStencilBufferState");
  state = stencilBuffer;
}

void RecordingRenderer::GetDepthBufferState(Renderer::DepthBufferState& state) const {
  Log("GetDepthBufferState");
  state = depthBuffer;
}

void RecordingRenderer::GetShadingState(Renderer::ShadingState& state) const {
  Log("GetShadingState");
  state = shading;
}

void RecordingRenderer::GetFillingState(Renderer::FillingState& state) const {
  Log("GetFillingState");
  state = filling;
}

void RecordingRenderer::GetFogState(Renderer::FogState& state) const {
  Log("GetFogState");
  state = fog;
}

void RecordingRenderer::GetCullingState(Renderer::CullingState& state) const {
  Log("GetCullingState");
  state = culling;
}

void RecordingRenderer::GetAlphaTestingState(Renderer::AlphaTestingState& state) const {
  Log("GetAlphaTestingState");
  state = alphaTesting;
}

void RecordingRenderer::GetAlphaBlendingState(Renderer::AlphaBlendingState& state) const {
  Log("GetAlphaBlendingState");
  state = alphaBlending;
}

void RecordingRenderer::GetScissorState(Renderer::ScissorState& state) const {
  Log("GetScissorState");
  state = scissor;
}

void RecordingRenderer::GetColorMaskState(Renderer::ColorMaskState& state) const {
  Log("GetColorMaskState");
  state = colorMask;
}

// The unit indexes an array of 32 slots without a check, so it must lie in 0 to 31. Only the
// texture of unit 0 ends up in a draw's entry.
void RecordingRenderer::SetTexture(std::int32_t unit, const Core::SmartPtr<Renderer::ITexture>& texture) {
  Log("SetTexture");
  textures[static_cast<std::size_t>(unit)] = texture;
}

Core::SmartPtr<Renderer::ITexture> RecordingRenderer::GetTexture(std::int32_t unit) const {
  Log("GetTexture");
  return textures[static_cast<std::size_t>(unit)];
}

// Part of a draw's snapshot, so a test can see which draws ran with it on.
void RecordingRenderer::SetFullSizeSampling(bool on) {
  Log("SetFullSizeSampling");
  fullSizeSampling = on;
}

bool RecordingRenderer::IsFullSizeSampling() const {
  Log("IsFullSizeSampling");
  return fullSizeSampling;
}

// The index must lie in 0 to 7. The light itself is shared, not copied: a change made to it later
// shows through GetLight.
void RecordingRenderer::SetLight(std::int32_t index, const Core::SmartPtr<Renderer::Light>& light) {
  Log("SetLight");
  lights[static_cast<std::size_t>(index)] = light;
}

Core::SmartPtr<Renderer::Light> RecordingRenderer::GetLight(std::int32_t index) const {
  Log("GetLight");
  return lights[static_cast<std::size_t>(index)];
}

// The class has no getter for the plane; a test reads the public field.
void RecordingRenderer::SetTextureGenPlane(const Math::Vector4& plane) {
  Log("SetTextureGenPlane");
  textureGenPlane = plane;
}

// Stays in force until the next call, and each logged draw copies the value current at that time.
void RecordingRenderer::SetColor(const Math::Color& colour) {
  Log("SetColor");
  currentColor = colour;
}

Math::Color RecordingRenderer::GetColor() const {
  Log("GetColor");
  return currentColor;
}

// Keeps the address and not the vertices. Whoever reads through it later, also by way of a draw's
// entry, sees what the memory holds then, and needs it to be still alive.
void RecordingRenderer::SetVertexArray(const float* xyz) {
  Log("SetVertexArray");
  vertexArray = xyz;
}

// Not copied into draws, so a test that cares about normals reads the field before the next call
// replaces it.
void RecordingRenderer::SetNormalArray(const float* xyz) {
  Log("SetNormalArray");
  normalArray = xyz;
}

void RecordingRenderer::SetColorArray(const float* rgba) {
  Log("SetColorArray");
  colorArray = rgba;
}

void RecordingRenderer::SetSecondaryColorArray(const float* rgb) {
  Log("SetSecondaryColorArray");
  secondaryColorArray = rgb;
}

// One pair of fields serves all units, so the last call wins. After unit 0 with an array and then
// unit 1 with null, the unit is 1 and the array null, and the next draw records null.
void RecordingRenderer::SetTexCoordArray(std::int32_t unit, const float* uv) {
  Log("SetTexCoordArray");
  texCoordUnit = unit;
  texCoordArray = uv;
}

// Shares one untyped pointer with the 16-bit setter; the flag set along with it says how wide the
// indices are, so the two must change together.
void RecordingRenderer::SetIndexArray32(const std::uint32_t* indices) {
  Log("SetIndexArray32");
  indexArray = indices;
  indices16 = false;
}

void RecordingRenderer::SetIndexArray16(const std::uint16_t* indices) {
  Log("SetIndexArray16");
  indexArray = indices;
  indices16 = true;
}

// Used by DrawIndexedRange and DrawPrimitives. The other two draws take a type of their own and
// leave this one as it was.
void RecordingRenderer::SetPrimitiveType(std::int32_t type) {
  Log("SetPrimitiveType");
  primitiveType = type;
}

std::int32_t RecordingRenderer::GetPrimitiveType() const {
  Log("GetPrimitiveType");
  return primitiveType;
}

void RecordingRenderer::DrawIndexedRange(std::int32_t first, std::int32_t last) {
  // Both ends belong to the range, hence the 1: first 2 and last 7 give a count of 6, and equal
  // ends give 1.
  Draw("DrawIndexedRange", primitiveType, first, last - first + 1);
}

// This call names no start, so the entry gets 0 as its first element.
void RecordingRenderer::DrawPrimitives(std::int32_t count) { Draw("DrawPrimitives", primitiveType, 0, count); }

// The count is stored as given, in primitives: two triangles are recorded as 2, not as 6 vertices.
void RecordingRenderer::DrawArrayPrimitives(std::int32_t type, std::int32_t firstVertex, std::int32_t primitiveCount) {
  Draw("DrawArrayPrimitives", type, firstVertex, primitiveCount);
}

void RecordingRenderer::DrawBufferedPrimitives(std::int32_t type, std::int32_t firstIndex,
                                               std::int32_t primitiveCount) {
  // The entry does not say which buffers were bound; a test looks at vertexBuffers and indexBuffer
  // for that.
  Draw("DrawBufferedPrimitives", type, firstIndex, primitiveCount);
}

// Binds a buffer to one of 16 slots, so the index must lie in 0 to 15. A null buffer just empties
// the slot.
void RecordingRenderer::SetVertexBuffer(std::int32_t index, const Core::SmartPtr<Renderer::BufferObject>& buffer) {
  Log("SetVertexBuffer");
  auto& slot = vertexBuffers[static_cast<std::size_t>(index)];
  // The old buffer must be disabled while the slot still refers to it, for the assignment may drop
  // its last reference. Binding the same buffer again disables it and then enables it, so it ends
  // enabled.
  if (slot) slot->Disable();
  slot = buffer;
  if (slot) slot->Enable();
}

// The same exchange as in SetVertexBuffer, in the same order, for the single index slot; null
// unbinds.
void RecordingRenderer::SetIndexBuffer(const Core::SmartPtr<Renderer::BufferObject>& buffer) {
  Log("SetIndexBuffer");
  if (indexBuffer) indexBuffer->Disable();
  indexBuffer = buffer;
  if (indexBuffer) indexBuffer->Enable();
}

void RecordingRenderer::DrawSurface(const Renderer::SurfaceBlit& blit) {
  Log("DrawSurface");
  // Nothing is drawn yet: the command waits for Present. This happens with logging off too, so
  // code that never presents keeps adding to the queue.
  rasterCommands.emplace_back(ENGINE_NEW Renderer::DrawSurfaceCommand(blit));
}

// Only the name is kept. The corners are dropped and no entry goes into draws.
void RecordingRenderer::DrawRect(float, float, float, float) { Log("DrawRect"); }

// The switch is part of a draw's snapshot; the pattern and the factor are not.
void RecordingRenderer::SetLineStippleEnabled(bool enabled) {
  Log("SetLineStippleEnabled");
  lineStippleEnabled = enabled;
}

bool RecordingRenderer::IsLineStippleEnabled() const {
  Log("IsLineStippleEnabled");
  return lineStippleEnabled;
}

void RecordingRenderer::SetLineStipplePattern(std::uint16_t pattern) {
  Log("SetLineStipplePattern");
  lineStipplePattern = pattern;
}

std::uint16_t RecordingRenderer::GetLineStipplePattern() const {
  Log("GetLineStipplePattern");
  return lineStipplePattern;
}

void RecordingRenderer::SetLineStippleFactor(std::int32_t factor) {
  Log("SetLineStippleFactor");
  lineStippleFactor = factor;
}

std::int32_t RecordingRenderer::GetLineStippleFactor() const {
  Log("GetLineStippleFactor");
  return lineStippleFactor;
}

// Logs its own name before it runs the queue, so whatever the commands call on this renderer
// follows "Present" in the log.
void RecordingRenderer::Present() {
  Log("Present");
  // Runs the commands in the order they were queued. A command must not call DrawSurface here,
  // since adding to the vector during the loop would invalidate its iterators.
  for (const auto& command : rasterCommands) command->Execute(*this);
  rasterCommands.clear();
  // Counted whether logging is on or off, and also when the queue was empty.
  ++presentCount;
}

// Recorded with each logged draw, but not with clears, which keep only the scissor.
void RecordingRenderer::SetViewport(const Renderer::ViewportSettings& value) {
  Log("SetViewport");
  viewport = value;
}

Renderer::ViewportSettings RecordingRenderer::GetViewport() const {
  Log("GetViewport");
  return viewport;
}

// World, view and projection are stored apart and never multiplied, so a test can compare each one
// with what was set.
void RecordingRenderer::SetWorldMatrix(const Math::Matrix4x4& matrix) {
  Log("SetWorldMatrix");
  worldMatrix = matrix;
}

Math::Matrix4x4 RecordingRenderer::GetWorldMatrix() const {
  Log("GetWorldMatrix");
  return worldMatrix;
}

void RecordingRenderer::SetViewMatrix(const Math::Matrix4x4& matrix) {
  Log("SetViewMatrix");
  viewMatrix = matrix;
}

Math::Matrix4x4 RecordingRenderer::GetViewMatrix() const {
  Log("GetViewMatrix");
  return viewMatrix;
}

void RecordingRenderer::SetProjectionMatrix(const Math::Matrix4x4& matrix) {
  Log("SetProjectionMatrix");
  projectionMatrix = matrix;
}

Math::Matrix4x4 RecordingRenderer::GetProjectionMatrix() const {
  Log("GetProjectionMatrix");
  return projectionMatrix;
}

// There are 8 matrices against 32 texture slots, so the unit must lie in 0 to 7 here. Draws record
// the matrix of unit 0 alone.
void RecordingRenderer::SetTextureMatrix(std::int32_t unit, const Math::Matrix4x4& matrix) {
  Log("SetTextureMatrix");
  textureMatrices[static_cast<std::size_t>(unit)] = matrix;
}

Math::Matrix4x4 RecordingRenderer::GetTextureMatrix(std::int32_t unit) const {
  Log("GetTextureMatrix");
  return textureMatrices[static_cast<std::size_t>(unit)];
}

// Leaves the output vector untouched, so a caller has to look at the result before using it.
bool RecordingRenderer::Project(Math::Vector3&, const Math::Vector3&) const {
  Log("Project");
  return false;
}

bool RecordingRenderer::Unproject(Math::Vector3&, const Math::Vector3&) const {
  Log("Unproject");
  return false;
}

// The common end of the four clears. It records the scissor of the moment along with the values;
// with logging off it does nothing.
void RecordingRenderer::Clear(const char* operation, const Math::Color& colour, float depth, std::int32_t stencil) {
  Log(operation);
  if (!logging) return;
  clears.push_back(ClearCall{operation, colour, depth, stencil, scissor});
}

// The depth and stencil of 0 only fill the entry. The operation name tells which values the caller
// really gave, here as in the next two clears.
void RecordingRenderer::ClearColorBuffer(const Math::Color& colour) { Clear("ClearColorBuffer", colour, 0.0f, 0); }

void RecordingRenderer::ClearDepthBuffer(float depth) { Clear("ClearDepthBuffer", Math::Color(), depth, 0); }

void RecordingRenderer::ClearStencilBuffer(std::int32_t value) {
  Clear("ClearStencilBuffer", Math::Color(), 0.0f, value);
}

// The one clear whose entry holds three values that all come from the caller.
void RecordingRenderer::ClearBuffers(const Math::Color& colour, float depth, std::int32_t stencil) {
  Clear("ClearBuffers", colour, depth, stencil);
}

// The buffer comes back as it was passed in, neither resized nor filled.
void RecordingRenderer::ReadPixels(std::vector<std::uint8_t>&) { Log("ReadPixels"); }

// Replaces the whole record, with it the full-screen and vsync flags. The viewport stays: going
// from 800x600 to 1024x768, GetViewport still answers 800x600 until SetViewport is called.
void RecordingRenderer::SetDisplaySettings(const Renderer::DisplaySettings& value) {
  Log("SetDisplaySettings");
  settings = value;
}

Renderer::DisplaySettings RecordingRenderer::GetDisplaySettings() const {
  Log("GetDisplaySettings");
  return settings;
}

// A fixed answer that depends on no state.
std::array<std::int32_t, 3> RecordingRenderer::GetConstantTriple() const {
  Log("GetConstantTriple");
  return {0, 1, 0};
}

// Flips the flag in the settings, so two calls restore it and GetDisplaySettings shows the change.
void RecordingRenderer::ToggleFullScreen() {
  Log("ToggleFullScreen");
  settings.fullScreen = !settings.fullScreen;
}

// Has no field of its own: it writes into the display settings, which SetDisplaySettings also
// overwrites.
void RecordingRenderer::SetVSync(bool on) {
  Log("SetVSync");
  settings.vsync = on;
}

bool RecordingRenderer::IsVSync() const {
  Log("IsVSync");
  return settings.vsync;
}

void RecordingRenderer::BlitSurface(const Renderer::SurfaceBlit& blit) {
  Log("BlitSurface");
  // Kept at once as a copy, unlike DrawSurface, which queues. The log entry comes first and does
  // not depend on this list.
  if (logging) blits.push_back(blit);
}

}  // namespace Testing
