/*
 * Resets a quad by copying a newly constructed one over it.
 */
#include "Engine_TextRenderContext.h"

namespace Engine {

void TextRenderContext::Reset() { *this = TextRenderContext(); }

}  // namespace Engine
