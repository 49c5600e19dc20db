#pragma once

#include <cstddef>
#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Engine_Text.h"
#include "Vantrel_GameObject.h"

namespace Vantrel {

// A game object showing a string in a bitmap font. Its engine text hangs
// under the object's scene node, so it follows the object's pose and depth;
// the object's colour and opacity reach it at each update.
class Text : public GameObject {
  CORE_DECLARE_CLASS(Text)

 public:
  // `fontPath` is a full path without extension, such as the executable's
  // folder + "\Resources\Fonts\F\F"; empty gives the default font.
  explicit Text(const Core::String& text = Core::String(), const Core::String& fontPath = Core::String());
  // The engine text is the source's clone.
  Text(const Text& source);
  Text& operator=(const Text&) = delete;
  ~Text() override = default;

  int VovoToLua(lua_State* L) override;
  Text* Clone() const override;
  // Game-object record, then the string, the font's name (the last part of
  // its path) and the head-up-display flag (u8).
  void Save(Core::File& file) override;
  // The font comes back from the fonts folder beside the executable; an
  // empty string on file leaves the text as it was.
  void Load(Core::File& file) override;
  // The game object's network records, then the string; the sync record
  // also carries the HUD flag (u8).
  void NetworkSave(Core::File& file) override;
  void NetworkLoad(Core::File& file) override;
  void NetworkSyncSend(Core::File& file) override;
  void NetworkSyncReceive(Core::File& file) override;
  void ClassUpdate(float dt) override;

  // The glyphs are laid out again at the engine text's next draw. A string
  // longer than Core::MaxTextLength keeps its first bytes to that length;
  // the callers that take a string from a script or a peer refuse or cut it
  // first, with their line. A text among the objects made (a script's copy,
  // a host's object) counts what its string holds (HeldBytes) there.
  void SetText(const Core::String& value);
  const Core::String& GetText() const { return engineText->GetText(); }
  void SetHUDObject(bool hud) { engineText->SetHudObject(hud); }
  bool IsHUDObject() const { return engineText->IsHudObject(); }
  Engine::Text* GetEngineText() const { return engineText.Get(); }

  // What a string of `length` bytes holds beyond the object's own size.
  static std::size_t HeldBytes(std::size_t length) { return Engine::Text::HeldBytes(length); }

 private:
  // A peer's string, already cut to its bound: one that would take a text
  // among the objects made past the object limit leaves the text as it was,
  // said in one line the first time the limit is met.
  void ReceiveText(const Core::String& value);

  Core::SmartPtr<Engine::Text> engineText;
};

}  // namespace Vantrel
