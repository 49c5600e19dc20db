#include "Renderer_AdapterInformation.h"

#include "OS_GL.h"

namespace Renderer {
namespace {

Adapter* currentAdapter = nullptr;

}  // namespace

Core::SmartPtr<Adapter> Adapter::Create() {
  Core::SmartPtr<Adapter> adapter(ENGINE_NEW Adapter());
  currentAdapter = adapter.Get();
  return adapter;
}

Core::SmartPtr<Adapter> Adapter::GetInstance() { return Core::SmartPtr<Adapter>(currentAdapter); }

Adapter::Adapter()
    : displayModes(OS::GetDisplayModes(0)), desktopMode(DisplayModes::GetCurrentDisplayMode()) {
  displayModes.WriteReport();
}

Adapter::~Adapter() {
  if (currentAdapter == this) currentAdapter = nullptr;
}

void Adapter::AttachWindow(OS::WindowHandle handle) {
  window = handle;
  displayModes = DisplayModes(OS::GetDisplayModes(handle));
}

bool Adapter::TestRequestedMode() const { return OS::CanEnterFullScreen(window); }

bool Adapter::ChangeDisplayMode(const DisplayMode& mode) {
  if (!OS::CanEnterFullScreen(window)) return false;
  return OS::EnterFullScreen(window, displayModes.FindBestMode(mode), mode.width, mode.height);
}

void Adapter::SetFullScreen(bool on) {
  if (on && !fullScreen && ChangeDisplayMode(requestedMode)) fullScreen = true;
  if (!on && fullScreen && OS::LeaveFullScreen(window)) fullScreen = false;
}

std::int32_t Adapter::ChoosePixelFormat(const PixelFormatInfo& request) {
  OS::SetGLMultisample(request.multisample ? request.samples : 0);
  return 1;
}

void Adapter::RecordPixelFormat() {
  const OS::GLSurfaceFormat granted = OS::GetGLSurfaceFormat();
  PixelFormatInfo format;
  format.number = 1;
  format.redBits = granted.redBits;
  format.greenBits = granted.greenBits;
  format.blueBits = granted.blueBits;
  format.alphaBits = granted.alphaBits;
  format.colorBits = granted.redBits + granted.greenBits + granted.blueBits + granted.alphaBits;
  format.depthBits = granted.depthBits;
  format.stencilBits = granted.stencilBits;
  format.multisample = granted.sampleBuffers != 0;
  format.samples = granted.samples;
  pixelFormats.assign(1, format);
  sampleCounts.clear();
  if (format.multisample) sampleCounts.push_back(format.samples);
}

}  // namespace Renderer
