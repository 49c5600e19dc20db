#pragma once

#include <cstdint>

namespace Renderer {

// The texture names the current context holds bound, unit by unit, for the
// one-dimensional and the two-dimensional target. The renderer says what it
// wants bound as textures are set and binds only at the next draw, and then
// only what the context does not already hold: a queue that unbinds after
// every item and binds the same texture for the next sends nothing between
// them. Every bind of the renderer and of the textures goes through here.
namespace TextureBindings {

// Off, every wish is bound at once as it is made, as if nothing were
// tracked: tests draw their reference pictures so.
void SetTracking(bool on);
// The context changed or went: nothing is known to be bound, and the first
// draw binds what is wanted whatever it is.
void Forget();
// The unit the context's texture selection is on: binds made at once land there.
void NoteActiveUnit(std::int32_t unit);
// Binds at once on the selected unit (a texture being loaded), and wants
// what it bound, as a bind by the renderer at that moment would.
void BindNow(bool oneDimensional, std::uint32_t name);
// For `unit`, from now on, until wanted otherwise.
void Want(std::int32_t unit, bool oneDimensional, std::uint32_t name);
// Binds what is wanted and not held, leaving the selected unit as it was.
void Apply();
// The context drops a deleted name wherever it is bound; so does what is wanted.
void Deleted(std::uint32_t name);

}  // namespace TextureBindings
}  // namespace Renderer
