#pragma once

// Whether a sound engine holds a current OpenAL context. While none does, the
// sound code makes no AL call at all; format names resolve from the headers.
namespace SoundAL {

void SetContextCurrent(bool current);
bool IsContextCurrent();

}  // namespace SoundAL
