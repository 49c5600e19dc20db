/*
 * Drives the fixed-function OpenGL pipeline: the state setters record what they are given and,
 * where a context exists, send it on to GL, some of them only when it differs from what was last
 * sent. Construction settles the display mode, makes the context, reads the extension list and
 * derives the capabilities from it, in that order. Textures are noted as wanted when set and bound
 * at the next draw, after any mip levels that draw needs have been made. Surface blits wait in a
 * queue until Present draws them over the frame, copies a letterboxed picture to the window,
 * swaps, and checks the letterbox again.
 */
#include "Internal_OGLRenderer.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "Internal_ClippedBlit.h"
#include "Internal_GLExtensionFunctions.h"
#include "Internal_GLTables.h"
#include "Internal_TextureBindings.h"
#include "OS_GL.h"
#include "PAL_FileSystem.h"
#include "PAL_Window.h"
#include "Renderer_DebugReports.h"
#include "Renderer_DirectionalLight.h"
#include "Renderer_DrawSurfaceCommand.h"
#include "Renderer_PointLight.h"
#include "Renderer_SpotLight.h"
#include "Renderer_TextureManager.h"

namespace Renderer {
namespace {

constexpr std::int32_t TextureSlotCount = 32;
constexpr std::int32_t LightCount = 8;
constexpr std::int32_t VertexBufferCount = 16;

// Does not own the renderer. The destructor clears it only while it still points at the renderer
// being destroyed, so a newer renderer stays current when an older one goes.
OGLRenderer* current = nullptr;
// Read once per renderer, while WriteInformation builds the extension list, so it has to be set
// before Create to have an effect. Null keeps every name.
OGLRenderer::ExtensionFilter extensionFilter = nullptr;
bool stateTracking = true;

void Enable(GLenum capability, bool on) {
  if (on) {
    glEnable(capability);
  } else {
    glDisable(capability);
  }
}

// Switches a client array on with its pointer, or off without one.
template <typename SetPointer>
void SetClientArray(GLenum array, const void* data, SetPointer setPointer) {
  if (!data) {
    glDisableClientState(array);
    return;
  }
  glEnableClientState(array);
  // Each array has its own GL function and component count, so the caller hands the pointer call
  // in.
  setPointer();
}

// Wraps the array so that a conversion can return it by value. The temporary lives to the end of
// the full expression, which is long enough for a GL call that reads the four floats through the
// pointer.
struct Float4 {
  GLfloat v[4];
};

Float4 ToFloat4(const Math::Color& c) { return Float4{{c.r, c.g, c.b, c.a}}; }
Float4 ToFloat4(const Math::Vector4& p) { return Float4{{p.x, p.y, p.z, p.w}}; }

// The reference to an array of 16 lets the compiler refuse any other size. Elements keep their
// order, so the memory layout is the same on both sides.
void ToDoubles(const Math::Matrix4x4& matrix, GLdouble (&out)[16]) {
  std::copy(matrix.m, matrix.m + 16, out);
}

// Any light as the fixed-function pipeline takes it. The defaults are those of
// the light that switches a slot off.
struct LightRecord {
  enum Kind { Point, Spot, Directional };
  // With these defaults a null light becomes a disabled directional one whose direction (0, 0, -1)
  // is sent as the position (0, 0, 1, 0), which is also GL's initial light position.
  Kind kind = Directional;
  Math::Color ambient = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
  Math::Color diffuse = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  Math::Color specular = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
  Math::Vector3 position;
  Math::Vector3 direction = Math::Vector3(0.0f, 0.0f, -1.0f);
  float exponent = 0.0f;
  // 180 is GL's special value for a light without a cone; a real spot takes 0 to 90.
  float cutoff = 180.0f;
  float attenuation[3] = {1.0f, 0.0f, 0.0f};
  bool enabled = false;
};

void CopyColours(const Light& light, LightRecord& record) {
  record.ambient = light.ambient;
  record.diffuse = light.diffuse;
  record.specular = light.specular;
  record.enabled = light.enabled;
}

// False for a kind of light the pipeline does not know.
bool ToRecord(const Light* light, LightRecord& record) {
  // No light counts as success: the untouched defaults have enabled false, so ApplyLight switches
  // the slot off.
  if (!light) return true;
  CopyColours(*light, record);
  if (const auto* directional = dynamic_cast<const DirectionalLight*>(light)) {
    // The kind needs no assignment, since a record starts out as Directional.
    record.direction = directional->direction;
    return true;
  }
  if (const auto* pointLight = dynamic_cast<const PointLight*>(light)) {
    record.kind = LightRecord::Point;
    record.position = pointLight->position;
    record.attenuation[0] = pointLight->constantAttenuation;
    record.attenuation[1] = pointLight->linearAttenuation;
    record.attenuation[2] = pointLight->quadraticAttenuation;
    return true;
  }
  if (const auto* spot = dynamic_cast<const SpotLight*>(light)) {
    record.kind = LightRecord::Spot;
    record.position = spot->position;
    record.direction = spot->direction;
    record.exponent = spot->exponent;
    record.cutoff = spot->cutoff;
    record.attenuation[0] = spot->constantAttenuation;
    record.attenuation[1] = spot->linearAttenuation;
    record.attenuation[2] = spot->quadraticAttenuation;
    return true;
  }
  // The common colours are already in the record by now, but ApplyLight returns before its first
  // GL call, so the slot in GL keeps its earlier light.
  return false;
}

constexpr GLenum GeneratedCoordinates[] = {GL_S, GL_T, GL_R, GL_Q};
// Parallel to GeneratedCoordinates: index i means the same coordinate in both, and index 0 is the
// S that one-dimensional texturing uses alone.
constexpr GLenum GenerationSwitches[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
// Eye-linear generation with these planes hands the eye-space position on as
// the texture coordinate.
constexpr GLfloat EyePlanes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// GL returns unsigned characters, and null when the query fails; Section turns a null text into an
// empty one.
const char* GLText(GLenum name) { return reinterpret_cast<const char*>(glGetString(name)); }

Core::String Section(const char* title, const char* underline, const char* text) {
  return Core::String(title) + "\n" + underline + "\n" + (text ? text : "") + "\n\n";
}

Core::String Section(const char* title, const char* underline, const ExtensionList& names) {
  Core::String text = Core::String(title) + "\n" + underline + "\n";
  for (const Core::String& name : names) text += name + "\n";
  return text + "\n";
}

void WriteTextFile(const char* name, const Core::String& text) {
  Core::DiskFile file;
  // A report that cannot be opened is skipped without a word, so a read-only directory does not
  // stop the renderer. The name brings its own leading separator.
  if (!file.Open(PAL::GetExecutableDirectory() + name, 1)) return;
  file.Write(text.data(), static_cast<int>(text.size()));
}

// Pixel transfers of a blit change the unpacking, the zoom and the raster
// position; the frame gets the first two back as they were and the raster
// position at the origin.
class PixelTransferState {
 public:
  // Takes the values as they stand, so the object has to exist before the first change to
  // unpacking or zoom.
  PixelTransferState() {
    for (std::size_t i = 0; i < std::size(Parameters); ++i) glGetIntegerv(Parameters[i], &saved[i]);
    glGetFloatv(GL_ZOOM_X, &zoomX);
    glGetFloatv(GL_ZOOM_Y, &zoomY);
  }
  ~PixelTransferState() {
    for (std::size_t i = 0; i < std::size(Parameters); ++i) glPixelStorei(Parameters[i], saved[i]);
    glPixelZoom(zoomX, zoomY);
    // Goes through the matrices current at this moment, so the object has to end while the pixel
    // projection of FlushRasterCommands is still loaded.
    glRasterPos2i(0, 0);
  }
  PixelTransferState(const PixelTransferState&) = delete;
  PixelTransferState& operator=(const PixelTransferState&) = delete;

 private:
  // saved[i] belongs to Parameters[i] in both the constructor and the destructor, so a parameter
  // added here is saved and restored without further changes.
  static constexpr GLenum Parameters[] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS,
                                          GL_UNPACK_SKIP_ROWS};
  GLint saved[std::size(Parameters)] = {};
  GLfloat zoomX = 1.0f;
  GLfloat zoomY = 1.0f;
};

// The raster position at (x, y) pixels from the viewport's corner, however far
// out: only the corner itself has to pass the clip test, and a zero-sized
// bitmap then moves the position without one.
void MoveRasterTo(GLint x, GLint y) {
  // Relies on the identity model-view and the pixel projection from FlushRasterCommands, which put
  // (0, 0) at the viewport's lower left corner. For x = -20 the origin passes the clip test and
  // the bitmap's move takes the position 20 pixels left while it stays valid; set directly, it
  // would be invalid and GL would drop the pixels.
  glRasterPos2i(0, 0);
  glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(x), static_cast<GLfloat>(y), nullptr);
}

}  // namespace

// The front's renderer factory: the engine's one renderer.
Core::SmartPtr<IRenderer> IRenderer::Create(const DisplaySettings& settings) {
  return OGLRenderer::Create(settings);
}

Core::SmartPtr<OGLRenderer> OGLRenderer::Create(const DisplaySettings& settings) {
  Core::SmartPtr<OGLRenderer> renderer(ENGINE_NEW OGLRenderer(settings));
  // Set only after the constructor has finished, so during construction IsGLExtensionSupported
  // still answers from the previous renderer, or false if there was none.
  current = renderer.Get();
  SetInstance(renderer.Get());
  return renderer;
}

void OGLRenderer::SetExtensionFilter(ExtensionFilter filter) { extensionFilter = filter; }

void OGLRenderer::SetStateTracking(bool on) {
  stateTracking = on;
  // Texture bindings keep a tracking switch of their own, which has to follow this one.
  TextureBindings::SetTracking(on);
}

bool OGLRenderer::IsStateTracking() { return stateTracking; }

bool OGLRenderer::IsGLExtensionSupported(const char* name) {
  // Answers from the filtered list, so a name the filter rejected reads as unsupported here just
  // as it does in DetectCapabilities.
  return current && ContainsExtension(current->glExtensions, name);
}

OGLRenderer::OGLRenderer(const DisplaySettings& displaySettings) : settings(displaySettings) {
  // Starts at the size asked for, with the full depth range, and is sent to GL further down, once
  // there may be a context to take it.
  viewport = ViewportSettings{0, 0, settings.width, settings.height, 0.0f, 1.0f};
  if (settings.window) adapter->AttachWindow(settings.window->GetHandle());
  // The next steps build on each other: the display mode is settled before the pixel format is
  // chosen, GL strings can be read only with a current context, and DetectCapabilities searches
  // the list that WriteInformation fills.
  EnterInitialFullScreen();
  CreateContext();
  WriteInformation();
  OpenErrorReport();
  DetectCapabilities();
  ApplyVSync();
  InitialiseFixedFunction();
  SetViewport(viewport);
  UpdateLetterbox();
  TextureManager::Create();
}

OGLRenderer::~OGLRenderer() {
  if (current == this) current = nullptr;
  TextureManager::Destroy();
  // Released before the context, because GL objects can be deleted only while their context is
  // current.
  letterbox.reset();
  context = nullptr;
  if (settings.fullScreen) adapter->SetFullScreen(false);
  errorReport.Close();
}

// The window itself is styled by whoever asked for full screen.
void OGLRenderer::EnterInitialFullScreen() {
  if (!settings.fullScreen) return;
  adapter->SetRequestedMode(RequestedMode());
  if (adapter->TestRequestedMode()) adapter->SetFullScreen(true);
  // Takes what the adapter reached, not what was asked for. After a refusal this is false, so the
  // next ToggleFullScreen enters full screen and no letterbox is considered.
  settings.fullScreen = adapter->IsFullScreen();
}

DisplayMode OGLRenderer::RequestedMode() const {
  return DisplayMode{settings.width, settings.height, settings.colorBits, settings.refreshRate};
}

// Without OpenGL on the back end, or without a window, the renderer keeps its
// records only.
void OGLRenderer::CreateContext() {
  if (!OS::HasGL() || !settings.window) return;
  PixelFormatInfo request;
  request.colorBits = settings.colorBits;
  request.depthBits = settings.depthBits;
  request.stencilBits = settings.stencilBits;
  request.samples = settings.multisample;
  // Derived from the sample count: 0 leaves multisampling off, 4 asks for it with four samples.
  request.multisample = settings.multisample != 0;
  request.swapMethod = 1;
  // A window's pixel format has to be in place before a context is created on it, so these two
  // steps cannot change places.
  settings.window->SetPixelFormat(adapter->ChoosePixelFormat(request));
  context = ENGINE_NEW RenderingContext(settings.window);
  // GL calls act on the calling thread's current context; the queries and state calls in the rest
  // of construction depend on this line.
  context->MakeCurrent(nullptr);
  adapter->RecordPixelFormat();
}

void OGLRenderer::WriteInformation() {
  // Cleared before the context test, so a renderer without a context has empty lists and finds no
  // extension in them.
  glExtensions.clear();
  gluExtensions.clear();
  wglExtensions.clear();
  if (!HasContext()) return;
  FillExtensionList(GLText(GL_EXTENSIONS), glExtensions);
  // Filtered before anything searches the list, so a rejected extension also keeps
  // DetectCapabilities from using its functions. The GLU list below is not filtered.
  if (extensionFilter) {
    glExtensions.erase(std::remove_if(glExtensions.begin(), glExtensions.end(),
                                      [](const Core::String& name) { return !extensionFilter(name); }),
                       glExtensions.end());
  }
  FillExtensionList(reinterpret_cast<const char*>(gluGetString(GLU_EXTENSIONS)), gluExtensions);
  // The lists are needed in any case; only the written report depends on the debug setting.
  if (!AreDebugReportsOn()) return;
  const Core::String report =
      Section("Vendor", "------", GLText(GL_VENDOR)) + Section("Renderer", "--------", GLText(GL_RENDERER)) +
      Section("OpenGL Version", "--------------", GLText(GL_VERSION)) +
      Section("GL Extensions", "-------------", glExtensions) +
      Section("GLU Version", "-----------", reinterpret_cast<const char*>(gluGetString(GLU_VERSION))) +
      Section("GLU Extensions", "--------------", gluExtensions) +
      Section("WGL Extensions", "--------------", wglExtensions);
  WriteTextFile("\\OpenGL Information.txt", report);
}

// Kept open, and empty, for the renderer's life.
void OGLRenderer::OpenErrorReport() {
  if (AreDebugReportsOn()) errorReport.Open(PAL::GetExecutableDirectory() + "\\OpenGLErrors.txt", 1);
}

// A driver that lists multitexturing without its entry points is taken at its
// entry points.
void OGLRenderer::DetectCapabilities() {
  if (!HasContext()) return;
  const ExtensionFunctions& f = GetExtensionFunctions();
  // All three conditions have to hold, because later code calls both entry points on the strength
  // of this flag alone, without testing them again.
  multitextureSupported = ContainsExtension(glExtensions, "GL_ARB_multitexture") && f.glActiveTextureARB &&
                          f.glClientActiveTextureARB;
  if (multitextureSupported) {
    // Starts at 1 so that a query that writes nothing still leaves a usable count, and the maximum
    // below lifts a reported 0 to 1.
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    textureUnitCount = std::max<GLint>(units, 1);
  }
  // Does two things at once: it sets the interval the settings ask for, and its result tells
  // whether ApplyVSync may try again later.
  swapControlSupported = OS::SetGLSwapInterval(settings.vsync ? 1 : 0);
}

void OGLRenderer::InitialiseFixedFunction() {
  if (!HasContext()) return;
  // Back faces are lit with reversed normals, which is why SetMaterialState sets the material of
  // both faces.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
  // Specular light is added after texturing, so highlights are not darkened by the texture's
  // colour.
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  for (const GLenum hint : {GL_FOG_HINT, GL_PERSPECTIVE_CORRECTION_HINT, GL_LINE_SMOOTH_HINT, GL_POINT_SMOOTH_HINT}) {
    glHint(hint, GL_NICEST);
  }
  // Smoothing works through coverage in the alpha value, so lines and points show it only while
  // blending is on.
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_POINT_SMOOTH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const ExtensionFunctions& f = GetExtensionFunctions();
  if (multitextureSupported) f.glActiveTextureARB(GL_TEXTURE0_ARB);
  // Noted even without multitexturing, so the binding records start from the unit GL really has
  // active.
  TextureBindings::NoteActiveUnit(0);
  // The texture matrix belongs to the active unit, so this resets the one of unit 0, selected just
  // above. Other units' matrices are not touched here.
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// ---------------------------------------------------------------- states

void OGLRenderer::SetMaterialState(const Material& state) {
  material = state;
  if (!HasContext()) return;
  // Both faces, because lighting is two-sided and back faces would otherwise keep GL's default
  // material. Unlike lighting or fog, a material is sent on every call, without comparing it to
  // the last one.
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ToFloat4(state.ambient).v);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, ToFloat4(state.diffuse).v);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, ToFloat4(state.specular).v);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, ToFloat4(state.emission).v);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.shininess);
}

void OGLRenderer::SetNormalizeNormalsState(const NormalizeNormalsState& state) {
  normalizeNormals = state;
  // The context is tested first, so the comparison with what was last sent is not reached when
  // nothing can be sent. The other compared states keep this order too.
  if (HasContext() && sentNormalizeNormals.Differs(state)) Enable(GL_NORMALIZE, state.enabled);
}

void OGLRenderer::SetLightingState(const LightingState& state) {
  lighting = state;
  if (!HasContext() || !sentLighting.Differs(state)) return;
  Enable(GL_LIGHTING, state.enabled);
  glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, state.localViewer ? 1.0f : 0.0f);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ToFloat4(state.ambient).v);
}

void OGLRenderer::SetUnitState(std::int32_t unit, const TexturingState& state) {
  // Assigns only the TexturingState part of the unit, so whatever else the unit's record holds
  // survives. The index is used as it comes; it has to lie within the array.
  static_cast<TexturingState&>(textureUnits[unit]) = state;
  SelectUnitIfPresent(unit);
  if (HasContext()) ApplyTexturingState(state);
}

void OGLRenderer::GetUnitState(std::int32_t unit, TexturingState& state) const {
  state = textureUnits[unit];
}

void OGLRenderer::SelectUnitIfPresent(std::int32_t unit) {
  if (!multitextureSupported || unit < 0 || unit >= textureUnitCount || unit >= TextureSlotCount) {
    activeTextureUnit = 0;
    return;
  }
  // Recorded even without a context. Later steps work on activeTextureUnit rather than on the
  // number their caller passed in.
  activeTextureUnit = unit;
  if (!HasContext()) return;
  // The unit constants are consecutive, so unit 3 gives GL_TEXTURE3_ARB.
  GetExtensionFunctions().glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  // The binding records have to hear of the switch, or the next bind would be credited to the unit
  // that was active before.
  TextureBindings::NoteActiveUnit(unit);
}

// Sent only with a texture on the active unit: filtering depends on its
// mipmaps, unless the draws to come sample its full-size image alone.
void OGLRenderer::ApplyTexturingState(const TexturingState& state) {
  const ITexture* texture = textures[activeTextureUnit].Get();
  if (!texture) return;
  // Texture parameters belong to the bound texture. Without this, filter and wrap would land on
  // the one bound before, since SetTexture only notes its wish.
  TextureBindings::Apply();
  const GLenum target = state.oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
  Enable(target, state.enabled);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLTables::MagnificationFilter(state.filter));
  // A mipmapped filter on a texture without its full set of levels makes GL treat the unit as
  // untextured, so such a filter is chosen only where the levels exist and may be used.
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER,
                  GLTables::MinificationFilter(state.filter, !fullSizeSampling && texture->HoldsMipLevels()));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GLTables::TextureEnvironment(state.environmentMode));
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GLTables::TextureWrap(state.wrapS));
  // A one-dimensional texture has no T direction to wrap.
  if (!state.oneDimensional) glTexParameteri(target, GL_TEXTURE_WRAP_T, GLTables::TextureWrap(state.wrapT));
  // One dimension generates S alone; otherwise S, T, R and Q are switched together.
  const int coordinates = state.oneDimensional ? 1 : 4;
  for (int i = 0; i < coordinates; ++i) Enable(GenerationSwitches[i], state.textureGeneration);
  if (!state.textureGeneration) return;
  if (state.oneDimensional) {
    // S becomes the dot product of this plane with the vertex before any transform. With the plane
    // (0, 0, 0.1, 0), a vertex at z = 5 gets s = 0.5.
    glTexGenfv(GL_S, GL_OBJECT_PLANE, ToFloat4(textureGenPlane).v);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    return;
  }
  for (int i = 0; i < coordinates; ++i) {
    glTexGenfv(GeneratedCoordinates[i], GL_EYE_PLANE, EyePlanes[i]);
    glTexGeni(GeneratedCoordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
  }
}

// A texture a draw samples through its mip levels gets them now, where it
// holds its full-size image alone; its new name is bound and its filter set
// as the unit's state asks.
void OGLRenderer::PrepareSampledLevels() {
  // Only the full-size image will be sampled, so levels made now would go unused.
  if (fullSizeSampling) return;
  const std::int32_t selected = activeTextureUnit;
  for (std::int32_t unit = 0; unit < TextureUnitStateCount && unit < TextureSlotCount; ++unit) {
    const ITexture* texture = textures[unit].Get();
    const TexturingState& state = textureUnits[unit];
    // Skips a unit that has nothing to gain: no texture, texturing off, no mipmaps wanted, levels
    // already there, or a filter that comes out the same with and without levels and so never
    // reads them.
    if (!texture || !state.enabled || !texture->HasMipmaps() || texture->HoldsMipLevels() ||
        GLTables::MinificationFilter(state.filter, true) == GLTables::MinificationFilter(state.filter, false)) {
      continue;
    }
    SelectUnitIfPresent(unit);
    if (texture->PrepareMipLevels()) {
      // The new name has to be noted before ApplyTexturingState, which begins by binding what is
      // wanted and then sets the filter on it.
      TextureBindings::Want(activeTextureUnit, texture->GetType() != 1, texture->GetHandle());
      ApplyTexturingState(state);
    }
  }
  // The loop may have moved the active unit; callers of the draw find the one they had selected.
  // The test saves the call when nothing moved.
  if (activeTextureUnit != selected) SelectUnitIfPresent(selected);
}

void OGLRenderer::SetLineState(const LineState& state) {
  line = state;
  if (HasContext()) glLineWidth(state.width);
}

void OGLRenderer::SetPointState(const PointState& state) {
  point = state;
  if (HasContext()) glPointSize(state.size);
}

void OGLRenderer::SetDitheringState(const DitheringState& state) {
  dithering = state;
  if (HasContext() && sentDithering.Differs(state)) Enable(GL_DITHER, state.enabled);
}

void OGLRenderer::SetTriangleOffsetState(const TriangleOffsetState& state) {
  triangleOffset = state;
  if (!HasContext()) return;
  // The offset applies to filled polygons only; polygons drawn as lines or points through
  // SetFillingState keep their depth.
  Enable(GL_POLYGON_OFFSET_FILL, state.enabled);
  glPolygonOffset(state.offsetFactor, state.offsetUnits);
}

void OGLRenderer::SetStencilBufferState(const StencilBufferState& state) {
  stencilBuffer = state;
  if (!HasContext() || !sentStencilBuffer.Differs(state)) return;
  Enable(GL_STENCIL_TEST, state.enabled);
  // The write mask also limits ClearStencilBuffer, as GL clears only the bits it lets through.
  glStencilMask(state.writeMask);
  // GL masks both sides before comparing: reference 5 with mask 1 compares the value 1 with the
  // lowest stencil bit.
  glStencilFunc(GLTables::CompareFunction(state.compareFunction), state.reference, state.mask);
  glStencilOp(GLTables::StencilOperation(state.failOperation), GLTables::StencilOperation(state.depthFailOperation),
              GLTables::StencilOperation(state.passOperation));
}

void OGLRenderer::SetDepthBufferState(const DepthBufferState& state) {
  depthBuffer = state;
  if (!HasContext() || !sentDepthBuffer.Differs(state)) return;
  Enable(GL_DEPTH_TEST, state.enabled);
  // With writes off, depth clears have no effect either, so a frame that clears depth has to turn
  // writing on first.
  glDepthMask(state.writeEnabled ? GL_TRUE : GL_FALSE);
  glDepthFunc(GLTables::CompareFunction(state.compareFunction));
}

void OGLRenderer::SetShadingState(const ShadingState& state) {
  shading = state;
  if (HasContext() && sentShading.Differs(state)) glShadeModel(GLTables::ShadeModel(state.shadeModel));
}

void OGLRenderer::SetFillingState(const FillingState& state) {
  filling = state;
  if (HasContext() && sentFilling.Differs(state)) glPolygonMode(GL_FRONT_AND_BACK, GLTables::PolygonMode(state.fillMode));
}

void OGLRenderer::SetFogState(const FogState& state) {
  fog = state;
  if (!HasContext() || !sentFog.Differs(state)) return;
  Enable(GL_FOG, state.enabled);
  glFogi(GL_FOG_MODE, static_cast<GLint>(GLTables::FogMode(state.fogMode)));
  glFogfv(GL_FOG_COLOR, ToFloat4(state.colour).v);
  // GL reads the density only in the exponential modes, and start and end only in the linear one.
  // All three are sent, so a change of mode finds them in place.
  glFogf(GL_FOG_DENSITY, state.density);
  glFogf(GL_FOG_START, state.fogStart);
  glFogf(GL_FOG_END, state.fogEnd);
}

void OGLRenderer::SetCullingState(const CullingState& state) {
  culling = state;
  if (!HasContext() || !sentCulling.Differs(state)) return;
  Enable(GL_CULL_FACE, state.enabled);
  glCullFace(GLTables::CullFace(state.face));
}

void OGLRenderer::SetAlphaTestingState(const AlphaTestingState& state) {
  alphaTesting = state;
  if (!HasContext() || !sentAlphaTesting.Differs(state)) return;
  Enable(GL_ALPHA_TEST, state.enabled);
  glAlphaFunc(GLTables::CompareFunction(state.compareFunction), state.reference);
}

void OGLRenderer::SetAlphaBlendingState(const AlphaBlendingState& state) {
  alphaBlending = state;
  if (!HasContext() || !sentAlphaBlending.Differs(state)) return;
  Enable(GL_BLEND, state.enabled);
  glBlendFunc(GLTables::BlendFactor(state.sourceFactor), GLTables::BlendFactor(state.destinationFactor));
}

void OGLRenderer::SetScissorState(const ScissorState& state) {
  scissor = state;
  if (!HasContext() || !sentScissor.Differs(state)) return;
  Enable(GL_SCISSOR_TEST, state.enabled);
  // The box is in window pixels from the lower left corner and does not move with the viewport. It
  // limits clears as well as draws.
  glScissor(state.x, state.y, state.width, state.height);
}

void OGLRenderer::SetColorMaskState(const ColorMaskState& state) {
  colorMask = state;
  if (HasContext() && sentColorMask.Differs(state)) glColorMask(state.red, state.green, state.blue, state.alpha);
}

// ---------------------------------------------------------------- textures, lights, colour

void OGLRenderer::SetTexture(std::int32_t unit, const Core::SmartPtr<ITexture>& texture) {
  if (unit < 0 || unit >= TextureSlotCount) return;
  SelectUnitIfPresent(unit);
  // The slot holds a reference of its own, so the texture stays alive until another one, or none,
  // is set here.
  textures[unit] = texture;
  if (!HasContext()) return;
  // Bound at the next draw, where it differs from what the context holds.
  if (!texture) {
    // There is no texture whose type could choose the target, so both values of the flag are
    // cleared.
    TextureBindings::Want(activeTextureUnit, true, 0);
    TextureBindings::Want(activeTextureUnit, false, 0);
    return;
  }
  TextureBindings::Want(activeTextureUnit, texture->GetType() != 1, texture->GetHandle());
}

Core::SmartPtr<ITexture> OGLRenderer::GetTexture(std::int32_t unit) const {
  if (unit < 0 || unit >= TextureSlotCount) return Core::SmartPtr<ITexture>();
  return textures[unit];
}

void OGLRenderer::SetLight(std::int32_t index, const Core::SmartPtr<Light>& light) {
  if (index < 0 || index >= LightCount) return;
  lights[index] = light;
  if (HasContext()) ApplyLight(index, light.Get());
}

Core::SmartPtr<Light> OGLRenderer::GetLight(std::int32_t index) const {
  if (index < 0 || index >= LightCount) return Core::SmartPtr<Light>();
  return lights[index];
}

void OGLRenderer::ApplyLight(std::int32_t index, const Light* light) {
  LightRecord record;
  if (!ToRecord(light, record)) return;
  // The light constants are consecutive, so index 3 gives GL_LIGHT3.
  const GLenum id = GL_LIGHT0 + static_cast<GLenum>(index);
  Enable(id, record.enabled);
  glLightfv(id, GL_AMBIENT, ToFloat4(record.ambient).v);
  glLightfv(id, GL_DIFFUSE, ToFloat4(record.diffuse).v);
  glLightfv(id, GL_SPECULAR, ToFloat4(record.specular).v);
  if (record.kind == LightRecord::Directional) {
    const Math::Vector3& d = record.direction;
    // GL wants the direction towards the light, with w = 0 marking it as infinitely far away. A
    // light shining straight down, (0, -1, 0), is sent as (0, 1, 0, 0). Cone and attenuation do
    // not apply to such a light, hence the early return.
    const GLfloat towardsLight[4] = {-d.x, -d.y, -d.z, 0.0f};
    glLightfv(id, GL_POSITION, towardsLight);
    return;
  }
  // w = 1 marks a place rather than a direction. GL moves it by the model-view matrix current at
  // this call, so a light set before the camera's matrix is loaded is placed by the old one and
  // has to be set again.
  const GLfloat position[4] = {record.position.x, record.position.y, record.position.z, 1.0f};
  glLightfv(id, GL_POSITION, position);
  if (record.kind == LightRecord::Spot) {
    const GLfloat direction[3] = {record.direction.x, record.direction.y, record.direction.z};
    glLightf(id, GL_SPOT_CUTOFF, record.cutoff);
    glLightfv(id, GL_SPOT_DIRECTION, direction);
    glLightf(id, GL_SPOT_EXPONENT, record.exponent);
  } else {
    // Removes the cone a spot light may have left in this slot; otherwise a point light would
    // shine only inside it.
    glLightf(id, GL_SPOT_CUTOFF, 180.0f);
  }
  // GL divides the light by constant + linear * d + quadratic * d * d. With 1, 0 and 0.25, a
  // vertex at distance 2 gets half the light.
  glLightf(id, GL_CONSTANT_ATTENUATION, record.attenuation[0]);
  glLightf(id, GL_LINEAR_ATTENUATION, record.attenuation[1]);
  glLightf(id, GL_QUADRATIC_ATTENUATION, record.attenuation[2]);
}

void OGLRenderer::SetColor(const Math::Color& colour) {
  currentColor = colour;
  if (HasContext()) glColor4f(colour.r, colour.g, colour.b, colour.a);
}

// ---------------------------------------------------------------- client arrays and draws

void OGLRenderer::SetVertexArray(const float* xyz) {
  // Only the address is kept, here and in GL, which reads the floats when a draw comes. The
  // caller's data has to stay in place and alive until then.
  vertexArray = xyz;
  if (!HasContext()) return;
  // A stride of 0 means tightly packed, so vertices lie 12 bytes apart.
  SetClientArray(GL_VERTEX_ARRAY, xyz, [xyz] { glVertexPointer(3, GL_FLOAT, 0, xyz); });
}

void OGLRenderer::SetNormalArray(const float* xyz) {
  normalArray = xyz;
  if (!HasContext()) return;
  SetClientArray(GL_NORMAL_ARRAY, xyz, [xyz] { glNormalPointer(GL_FLOAT, 0, xyz); });
}

void OGLRenderer::SetColorArray(const float* rgba) {
  colorArray = rgba;
  if (!HasContext()) return;
  SetClientArray(GL_COLOR_ARRAY, rgba, [rgba] { glColorPointer(4, GL_FLOAT, 0, rgba); });
}

// Three tightly packed floats per vertex, like every other array. A driver
// without the entry point draws without secondary colours.
void OGLRenderer::SetSecondaryColorArray(const float* rgb) {
  secondaryColorArray = rgb;
  const auto pointer = GetExtensionFunctions().glSecondaryColorPointerEXT;
  if (!HasContext() || !pointer) return;
  SetClientArray(GL_SECONDARY_COLOR_ARRAY, rgb, [rgb, pointer] { pointer(3, GL_FLOAT, 0, rgb); });
}

void OGLRenderer::SetTexCoordArray(std::int32_t unit, const float* uv) {
  // One record serves all units and holds the pointer set last, whichever unit it was for.
  texCoordArray = uv;
  if (!HasContext()) return;
  if (multitextureSupported && unit >= 0 && unit < textureUnitCount) {
    // Texture coordinate arrays have a unit selection of their own, separate from the one
    // SelectUnitIfPresent makes, so it has to be set here.
    GetExtensionFunctions().glClientActiveTextureARB(GL_TEXTURE0_ARB + unit);
  }
  SetClientArray(GL_TEXTURE_COORD_ARRAY, uv, [uv] { glTexCoordPointer(2, GL_FLOAT, 0, uv); });
}

void OGLRenderer::SetIndexArray32(const std::uint32_t* indices) {
  indexArray = indices;
  // Kept in step with the untyped pointer: DrawElements relies on this flag to cast it back to the
  // right index size.
  indices16 = false;
}

void OGLRenderer::SetIndexArray16(const std::uint16_t* indices) {
  indexArray = indices;
  indices16 = true;
}

void OGLRenderer::DrawIndexedRange(std::int32_t first, std::int32_t last) {
  // Both ends are included: 6 to 11 draws six elements. A last below first gives zero or less and
  // draws nothing.
  const std::int32_t count = last - first + 1;
  if (!vertexArray || count <= 0) return;
  DrawElements(first, count);
}

void OGLRenderer::DrawPrimitives(std::int32_t count) {
  // The count is in vertices or indices and goes to GL as it is, whereas DrawArrayPrimitives and
  // DrawBufferedPrimitives take primitives and convert them.
  if (!vertexArray || count <= 0) return;
  DrawElements(0, count);
}

void OGLRenderer::DrawElements(std::int32_t first, std::int32_t count) {
  drawFirst = first;
  drawCount = count;
  // These three describe the draw only while it runs and return to zero at the end, also when
  // nothing was sent. For first 6 and count 6 the last is 11.
  drawLast = first + count - 1;
  const GLenum mode = GLTables::Primitive(primitiveType);
  if (HasContext() && mode != GLTables::NoPrimitive) {
    // Comes before the binding because making mip levels can give a texture a new name, and the
    // draw has to bind that one.
    PrepareSampledLevels();
    TextureBindings::Apply();
    if (!indexArray) {
      glDrawArrays(mode, first, count);
    } else if (indices16) {
      // The cast makes the addition step in whole indices: first = 6 moves 12 bytes here and 24 in
      // the 32-bit case below.
      glDrawElements(mode, count, GL_UNSIGNED_SHORT, static_cast<const std::uint16_t*>(indexArray) + first);
    } else {
      glDrawElements(mode, count, GL_UNSIGNED_INT, static_cast<const std::uint32_t*>(indexArray) + first);
    }
  }
  drawFirst = drawCount = drawLast = 0;
}

void OGLRenderer::DrawArrayPrimitives(std::int32_t type, std::int32_t firstVertex, std::int32_t primitiveCount) {
  const GLenum mode = GLTables::Primitive(type);
  const std::int32_t count = GLTables::VertexCount(type, primitiveCount);
  // vertexArray is not consulted, unlike in DrawPrimitives; the arrays that are enabled in GL at
  // this moment supply the vertices.
  if (!HasContext() || mode == GLTables::NoPrimitive || count <= 0) return;
  PrepareSampledLevels();
  TextureBindings::Apply();
  glDrawArrays(mode, firstVertex, count);
}

// The index data may be an offset into a buffer object rather than an address,
// so the first index is reached by integer arithmetic.
void OGLRenderer::DrawBufferedPrimitives(std::int32_t type, std::int32_t firstIndex, std::int32_t primitiveCount) {
  const GLenum mode = GLTables::Primitive(type);
  const std::int32_t count = GLTables::VertexCount(type, primitiveCount);
  if (!HasContext() || !indexBuffer || mode == GLTables::NoPrimitive || count <= 0) return;
  PrepareSampledLevels();
  TextureBindings::Apply();
  const bool wide = indexBuffer->Uses32BitIndices();
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(indexBuffer->GetIndexData());
  // firstIndex 6 lies 24 bytes in with 32-bit indices and 12 bytes in with 16-bit ones. The index
  // is widened before the multiplication, so the product is not limited to 32 bits on a 64-bit
  // build.
  const std::uintptr_t offset = static_cast<std::uintptr_t>(firstIndex) * (wide ? 4u : 2u);
  glDrawElements(mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(base + offset));
}

void OGLRenderer::SetVertexBuffer(std::int32_t index, const Core::SmartPtr<BufferObject>& buffer) {
  if (index < 0 || index >= VertexBufferCount) return;
  // The old buffer is disabled before the new one is enabled. The other way round, setting the
  // same buffer again would leave it switched off.
  if (vertexBuffers[index]) vertexBuffers[index]->Disable();
  vertexBuffers[index] = buffer;
  if (buffer) buffer->Enable();
}

void OGLRenderer::SetIndexBuffer(const Core::SmartPtr<BufferObject>& buffer) {
  // The same order as for vertex buffers, for the same reason.
  if (indexBuffer) indexBuffer->Disable();
  indexBuffer = buffer;
  if (buffer) buffer->Enable();
}

void OGLRenderer::DrawSurface(const SurfaceBlit& blit) {
  // Nothing is drawn yet. The blit appears at the next Present, over whatever the frame draws
  // before or after this call.
  rasterCommands.push_back(Core::SmartPtr<RasterCommand>(ENGINE_NEW DrawSurfaceCommand(blit)));
}

void OGLRenderer::DrawRect(float x1, float y1, float x2, float y2) {
  if (!HasContext()) return;
  PrepareSampledLevels();
  TextureBindings::Apply();
  // The corners go through the current matrices like any vertex, so they are in pixels only if the
  // projection makes them so.
  glRectf(x1, y1, x2, y2);
}

void OGLRenderer::SetLineStippleEnabled(bool enabled) {
  lineStippleEnabled = enabled;
  if (HasContext()) Enable(GL_LINE_STIPPLE, enabled);
}

void OGLRenderer::SetLineStipplePattern(std::uint16_t pattern) {
  lineStipplePattern = pattern;
  // GL takes factor and pattern in one call, so each of the two setters sends the other's recorded
  // value along.
  if (HasContext()) glLineStipple(lineStippleFactor, lineStipplePattern);
}

void OGLRenderer::SetLineStippleFactor(std::int32_t factor) {
  lineStippleFactor = factor;
  if (HasContext()) glLineStipple(lineStippleFactor, lineStipplePattern);
}

// ---------------------------------------------------------------- viewport, matrices, clears

void OGLRenderer::SetViewport(const ViewportSettings& newViewport) {
  viewport = newViewport;
  if (!HasContext()) return;
  glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
  glDepthRange(viewport.nearDepth, viewport.farDepth);
}

ViewportSettings OGLRenderer::GetViewport() const {
  // With a context the answer comes from GL, which may have clamped the size or the depth range.
  // Project, Unproject and the blits use the recorded values instead.
  if (!HasContext()) return viewport;
  GLint rectangle[4] = {0, 0, 0, 0};
  GLfloat depthRange[2] = {0.0f, 1.0f};
  glGetIntegerv(GL_VIEWPORT, rectangle);
  glGetFloatv(GL_DEPTH_RANGE, depthRange);
  return ViewportSettings{rectangle[0], rectangle[1], rectangle[2], rectangle[3], depthRange[0], depthRange[1]};
}

void OGLRenderer::SetWorldMatrix(const Math::Matrix4x4& matrix) {
  worldMatrix = matrix;
  LoadWorldView();
}

void OGLRenderer::SetViewMatrix(const Math::Matrix4x4& matrix) {
  viewMatrix = matrix;
  LoadWorldView();
}

void OGLRenderer::LoadWorldView() {
  // GL has a single model-view matrix for both, so a change to either one rebuilds the product.
  // Project and Unproject read this record too, which is why it is computed even without a
  // context.
  worldViewMatrix = viewMatrix * worldMatrix;
  if (!HasContext()) return;
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(worldViewMatrix.GetData());
}

void OGLRenderer::SetProjectionMatrix(const Math::Matrix4x4& matrix) {
  projectionMatrix = matrix;
  if (!HasContext()) return;
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projectionMatrix.GetData());
}

// The matrix mode is left on the texture matrices and the unit stays selected.
void OGLRenderer::SetTextureMatrix(std::int32_t unit, const Math::Matrix4x4& matrix) {
  if (unit < 0 || unit >= TextureUnitStateCount) return;
  // The texture matrix belongs to the active unit, so the unit has to be selected before the load
  // below.
  SelectUnitIfPresent(unit);
  textureMatrices[unit] = matrix;
  if (!HasContext()) return;
  glMatrixMode(GL_TEXTURE);
  glLoadMatrixf(matrix.GetData());
}

Math::Matrix4x4 OGLRenderer::GetTextureMatrix(std::int32_t unit) const {
  if (unit < 0 || unit >= TextureUnitStateCount) return Math::Matrix4x4();
  return textureMatrices[unit];
}

bool OGLRenderer::Project(Math::Vector3& window, const Math::Vector3& object) const {
  // Gives pixels from the window's lower left, with depth from 0 to 1. In an 800 by 600 viewport
  // at the origin, a point in the middle of the view volume comes out as (400, 300, 0.5).
  return Transform(gluProject, object, window);
}

bool OGLRenderer::Unproject(Math::Vector3& object, const Math::Vector3& window) const {
  // Takes the same window coordinates back: a z of 0 lies on the near plane and 1 on the far one,
  // so two calls give a picking ray. It fails where the combined matrix has no inverse.
  return Transform(gluUnProject, window, object);
}

// Through the recorded model-view, projection and viewport, widened to double
// as GLU takes them; `out` is written only on success.
template <typename GluTransform>
bool OGLRenderer::Transform(GluTransform transform, const Math::Vector3& in, Math::Vector3& out) const {
  GLdouble model[16];
  GLdouble projection[16];
  ToDoubles(worldViewMatrix, model);
  ToDoubles(projectionMatrix, projection);
  const GLint rectangle[4] = {viewport.x, viewport.y, viewport.width, viewport.height};
  GLdouble x = 0.0;
  GLdouble y = 0.0;
  GLdouble z = 0.0;
  // The two GLU functions share one parameter list, so the same call serves both directions.
  if (transform(in.x, in.y, in.z, model, projection, rectangle, &x, &y, &z) != GL_TRUE) return false;
  out = Math::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  return true;
}

void OGLRenderer::ClearColorBuffer(const Math::Color& colour) {
  if (!HasContext()) return;
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  // GL applies the scissor box and the colour mask to a clear, so with either in force only part
  // of the buffer changes. The other clears obey the scissor box in the same way.
  glClear(GL_COLOR_BUFFER_BIT);
}

void OGLRenderer::ClearDepthBuffer(float depth) {
  if (!HasContext()) return;
  glClearDepth(depth);
  glClear(GL_DEPTH_BUFFER_BIT);
}

void OGLRenderer::ClearStencilBuffer(std::int32_t value) {
  if (!HasContext()) return;
  glClearStencil(value);
  glClear(GL_STENCIL_BUFFER_BIT);
}

void OGLRenderer::ClearBuffers(const Math::Color& colour, float depth, std::int32_t stencil) {
  if (!HasContext()) return;
  glClearColor(colour.r, colour.g, colour.b, colour.a);
  glClearDepth(depth);
  glClearStencil(stencil);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void OGLRenderer::ReadPixels(std::vector<std::uint8_t>& buffer) {
  // Rows are padded to a multiple of 4 bytes, GL's default packing. A width of 5 needs 15 bytes
  // and takes 16; a width of 800 needs 2400 and stays there. Negative sizes count as 0.
  const std::size_t rowBytes = (static_cast<std::size_t>(std::max(settings.width, 0)) * 3 + 3) / 4 * 4;
  const std::size_t size = rowBytes * static_cast<std::size_t>(std::max(settings.height, 0));
  // Only ever grows, so a larger buffer keeps its size and the caller cannot tell the picture's
  // size from it.
  if (buffer.size() < size) buffer.resize(size);
  // Without a context the buffer has its size but no picture.
  if (!HasContext()) return;
  // With a letterbox the game's picture lies in the target's colour attachment; otherwise the
  // frame last shown is read. GL delivers the bottom row first.
  glReadBuffer(letterbox ? GL_COLOR_ATTACHMENT0 : GL_FRONT);
  glReadPixels(0, 0, settings.width, settings.height, GL_RGB, GL_UNSIGNED_BYTE, buffer.data());
}

// ---------------------------------------------------------------- presentation

void OGLRenderer::Present() {
  // Runs before the letterbox copy, so the blits are scaled along with the game's picture, and
  // before the context test, so the queue is emptied without a context too.
  FlushRasterCommands();
  if (!HasContext()) return;
  const OS::WindowHandle window = settings.window->GetHandle();
  if (letterbox) {
    int width = 0;
    int height = 0;
    OS::GetGLDrawableSize(window, width, height);
    letterbox->CopyToWindow(width, height);
  }
  OS::SwapGLBuffers(window);
  UpdateLetterbox();
}

// The queued blits are drawn over the finished frame in window pixels, without
// depth test or writes; the frame's matrices and depth state come back after.
void OGLRenderer::FlushRasterCommands() {
  if (rasterCommands.empty()) return;
  if (!HasContext()) {
    rasterCommands.clear();
    return;
  }
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // One unit is one pixel from here on, with the origin in the viewport's lower left corner;
  // MoveRasterTo counts on this.
  gluOrtho2D(0.0, viewport.width, 0.0, viewport.height);
  // A copy, because the setter below overwrites the recorded depth state.
  const DepthBufferState saved = depthBuffer;
  DepthBufferState off;
  off.enabled = false;
  off.writeEnabled = false;
  // Goes through the setter rather than to GL directly, so the comparison with the last sent state
  // stays true and the restore below is not skipped.
  SetDepthBufferState(off);
  // Run in the order they were queued, so a later blit lands on top of an earlier one.
  for (const Core::SmartPtr<RasterCommand>& command : rasterCommands) command->Execute(*this);
  SetDepthBufferState(saved);
  // A pop acts on the stack of the current matrix mode, so each mode is selected before its pop.
  // The mode ends on the model-view.
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  rasterCommands.clear();
}

void OGLRenderer::BlitSurface(const SurfaceBlit& blit) {
  if (!HasContext() || !blit.surface) return;
  const Surface& surface = *blit.surface;
  const std::optional<ClippedBlit> clipped =
      ClipSurfaceBlit(blit, surface.GetWidth(), surface.GetHeight(), viewport.width, viewport.height);
  // Leaves before any transfer state has been touched.
  if (!clipped) return;
  // Textured too, where texturing is on.
  TextureBindings::Apply();
  // Has to be a named object: it restores the state when the function ends, while an unnamed
  // temporary would do so at once.
  const PixelTransferState transfer;
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // The stride stays that of the whole surface even when only a part is drawn. With a surface 64
  // pixels wide clipped to its right 40, rows still lie 256 bytes apart and each is read from
  // pixel 24 on.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, surface.GetWidth());
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, clipped->skipPixels);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, clipped->skipRows);
  glPixelZoom(clipped->zoomX, clipped->zoomY);
  MoveRasterTo(clipped->rasterX, clipped->rasterY);
  glDrawPixels(clipped->width, clipped->height, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels().data());
}

void OGLRenderer::SetVSync(bool on) {
  // Recorded even where swap control is unsupported, so the setting shows what was asked for.
  settings.vsync = on;
  ApplyVSync();
}

// A driver that stops taking the swap interval is taken at its word: swap
// control is then unsupported and never asked again.
void OGLRenderer::ApplyVSync() {
  if (!swapControlSupported) return;
  if (!OS::SetGLSwapInterval(settings.vsync ? 1 : 0)) swapControlSupported = false;
}

// ---------------------------------------------------------------- full screen

void OGLRenderer::ToggleFullScreen() {
  if (!settings.window) return;
  if (settings.fullScreen) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
}

// A display that refuses leaves the window as it was. Where the screen comes
// out at another size than the game's and the picture cannot be scaled into
// it, the game goes back to its window.
void OGLRenderer::EnterFullScreen() {
  PAL::Window& window = *settings.window;
  adapter->SetRequestedMode(RequestedMode());
  if (!adapter->TestRequestedMode()) {
    ApplyVSync();
    return;
  }
  // Waits until GL has finished the pending drawing before the window and the display mode change
  // under it.
  if (HasContext()) glFinish();
  // Read before the window is moved to the corner; LeaveFullScreen puts it back here.
  window.GetPosition(&savedWindowX, &savedWindowY);
  // Hidden while border, place and size change. FinishToggle shows it again whether or not the
  // switch succeeded.
  window.SetVisible(false);
  adapter->SetFullScreen(true);
  // The mode can still be refused after a successful test, so the result is read back and the
  // window is restyled only if it took effect.
  const bool entered = adapter->IsFullScreen();
  if (entered) {
    window.SetBorder(false);
    window.SetPosition(0, 0);
    window.SetClientSize(settings.width, settings.height);
  }
  FinishToggle(entered);
  // FinishToggle has just tried to make the letterbox, so one that is needed but absent could not
  // be created.
  if (entered && LetterboxNeeded() && !letterbox) LeaveFullScreen();
}

void OGLRenderer::LeaveFullScreen() {
  PAL::Window& window = *settings.window;
  if (HasContext()) glFinish();
  adapter->SetFullScreen(false);
  window.SetBorder(true);
  window.SetClientSize(settings.width, settings.height);
  window.SetPosition(savedWindowX, savedWindowY);
  FinishToggle(false);
}

void OGLRenderer::FinishToggle(bool fullScreen) {
  PAL::Window& window = *settings.window;
  window.SetVisible(true);
  window.SetTopMost(fullScreen);
  // Set before UpdateLetterbox, because LetterboxNeeded reads it: true may create the target,
  // false releases it.
  settings.fullScreen = fullScreen;
  UpdateLetterbox();
  ApplyVSync();
}

bool OGLRenderer::LetterboxNeeded() const {
  if (!HasContext() || !settings.fullScreen) return false;
  int width = 0;
  int height = 0;
  // If the size cannot be read, no letterbox is used and the game draws straight to the window.
  if (!OS::GetGLDrawableSize(settings.window->GetHandle(), width, height)) return false;
  // A game at 800 by 600 on a drawable of 1920 by 1080 needs one; at equal sizes the picture goes
  // out directly.
  return width != settings.width || height != settings.height;
}

// Checked after every swap as well: a window manager may finish resizing the
// window a few frames after the switch.
void OGLRenderer::UpdateLetterbox() {
  if (!LetterboxNeeded()) {
    letterbox.reset();
    return;
  }
  // A target of the right size is kept, so the check after each swap normally ends here without
  // creating anything.
  if (letterbox && letterbox->GetWidth() == settings.width && letterbox->GetHeight() == settings.height) return;
  letterbox.reset();
  // Creation can fail and leave this empty; drawing then goes to the window, and the next Present
  // tries again.
  letterbox = LetterboxTarget::Create(settings.width, settings.height);
  // Later draws go to the target from here on, until Present copies it to the window.
  if (letterbox) letterbox->Bind();
}

}  // namespace Renderer
