/*
 * Draws a picture of fixed size offscreen and scales it into the window between black bars. Create
 * joins a colour and a depth-stencil renderbuffer into a framebuffer, Bind sends draws to it, and
 * CopyToWindow blits it to framebuffer 0 and binds it again for the next frame. The GL calls act
 * on the current context, so the one that made the objects must be current for each of these steps
 * and for the destructor.
 */
#include "Internal_LetterboxTarget.h"

#include <type_traits>

#include "Core_Allocator.h"
#include "Internal_GLExtensionFunctions.h"

namespace Renderer {

// Create passes the addresses of the header's unsigned int members to calls that take GLuint
// pointers.
static_assert(std::is_same_v<GLuint, unsigned int>, "the header keeps GL object names as unsigned int");

namespace {

// Create checks all the entry points at once, so Bind and CopyToWindow call through them without a
// test.
bool HasFramebufferObjects(const ExtensionFunctions& f) {
  return f.glGenFramebuffers && f.glDeleteFramebuffers && f.glBindFramebuffer && f.glCheckFramebufferStatus &&
         f.glFramebufferRenderbuffer && f.glGenRenderbuffers && f.glDeleteRenderbuffers && f.glBindRenderbuffer &&
         f.glRenderbufferStorage && f.glBlitFramebuffer;
}

GLuint MakeRenderbuffer(const ExtensionFunctions& f, GLenum format, int width, int height) {
  GLuint name = 0;
  f.glGenRenderbuffers(1, &name);
  f.glBindRenderbuffer(GL_RENDERBUFFER, name);
  f.glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
  f.glBindRenderbuffer(GL_RENDERBUFFER, 0);
  return name;
}

// Clearing and copying into the window must not be cut by the game's scissor
// or colour mask, and must leave both (the scissor's box too), and the clear
// colour, as they were.
class WindowCopyState {
 public:
  WindowCopyState() : scissor(glIsEnabled(GL_SCISSOR_TEST)) {
    // Each value is read before the lines below overwrite it; ClearBars later changes the scissor
    // box as well.
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  }
  ~WindowCopyState() {
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
  }
  WindowCopyState(const WindowCopyState&) = delete;
  WindowCopyState& operator=(const WindowCopyState&) = delete;

 private:
  GLboolean scissor = GL_FALSE;
  GLint scissorBox[4] = {0, 0, 0, 0};
  GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
  GLfloat clearColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Black where the picture does not reach: the bars beside or above and below
// it, none where the picture fills the window (a screen of the game's shape).
void ClearBars(const OS::Letterbox& box, int drawableWidth, int drawableHeight) {
  const int right = box.x + box.width;
  const int top = box.y + box.height;
  // The side bars take the full height and the other two only the picture's width, so none
  // overlap. A 1440x1080 picture at x 240 in a 1920x1080 window gives two side bars 240 wide, and
  // the other two have height 0.
  const int bars[4][4] = {{0, 0, box.x, drawableHeight},
                          {right, 0, drawableWidth - right, drawableHeight},
                          {box.x, 0, box.width, box.y},
                          {box.x, top, box.width, drawableHeight - top}};
  bool scissored = false;
  for (const auto& bar : bars) {
    // An empty bar is skipped; glScissor would also reject a negative size and leave the previous
    // box in force.
    if (bar[2] <= 0 || bar[3] <= 0) continue;
    if (!scissored) glEnable(GL_SCISSOR_TEST);
    scissored = true;
    glScissor(bar[0], bar[1], bar[2], bar[3]);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (scissored) glDisable(GL_SCISSOR_TEST);
}

}  // namespace

std::unique_ptr<LetterboxTarget> LetterboxTarget::Create(int width, int height) {
  const ExtensionFunctions& f = GetExtensionFunctions();
  if (width <= 0 || height <= 0 || !HasFramebufferObjects(f)) return nullptr;
  std::unique_ptr<LetterboxTarget> target(ENGINE_NEW LetterboxTarget(width, height));
  target->colour = MakeRenderbuffer(f, GL_RGBA8, width, height);
  target->depthStencil = MakeRenderbuffer(f, GL_DEPTH24_STENCIL8, width, height);
  f.glGenFramebuffers(1, &target->framebuffer);
  f.glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
  f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target->colour);
  f.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target->depthStencil);
  const bool complete = f.glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Returning here destroys target, whose destructor deletes the framebuffer and both
  // renderbuffers.
  if (!complete) return nullptr;
  return target;
}

LetterboxTarget::~LetterboxTarget() {
  const ExtensionFunctions& f = GetExtensionFunctions();
  // The entry points follow the latest context, so they are tested again before use.
  if (!HasFramebufferObjects(f)) return;
  f.glBindFramebuffer(GL_FRAMEBUFFER, 0);
  f.glDeleteFramebuffers(1, &framebuffer);
  f.glDeleteRenderbuffers(1, &colour);
  f.glDeleteRenderbuffers(1, &depthStencil);
}

void LetterboxTarget::Bind() const { GetExtensionFunctions().glBindFramebuffer(GL_FRAMEBUFFER, framebuffer); }

void LetterboxTarget::CopyToWindow(int drawableWidth, int drawableHeight) const {
  const ExtensionFunctions& f = GetExtensionFunctions();
  const OS::Letterbox box = OS::FitLetterbox(drawableWidth, drawableHeight, width, height);
  {
    // Lives only to the end of this block, so the game's scissor, mask and clear colour are back
    // before the method returns.
    const WindowCopyState copyState;
    f.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    f.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Must follow the binding of framebuffer 0 for drawing, since glClear writes to the draw
    // framebuffer.
    ClearBars(box, drawableWidth, drawableHeight);
    // Only colour is copied; OpenGL does not allow GL_LINEAR when depth or stencil is blitted.
    f.glBlitFramebuffer(0, 0, width, height, box.x, box.y, box.x + box.width, box.y + box.height,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  // Reading and drawing were bound to different framebuffers; this points both at the offscreen
  // one again.
  Bind();
}

}  // namespace Renderer
