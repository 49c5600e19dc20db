/*
 * Shows a string through an engine text that the object owns and hangs under its scene node.
 * Strings from a saved record or a peer end in SetText, which cuts them and adjusts the byte count
 * of the objects made before the engine text changes. A peer's string passes ReceiveText first,
 * which may drop it. Each save or send method writes its fields in the order its counterpart reads
 * them, so the two must change together.
 */
#include "Vantrel_Text.h"

#include <algorithm>

#include "Core_Bounds.h"
#include "Core_File.h"
#include "Core_StoredPath.h"
#include "Engine_BitmapFont.h"
#include "Engine_FontCache.h"
#include "Lua_MadeObjects.h"
#include "Vantrel_MadeCopies.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_Report.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

CORE_REGISTER_CLASS(Text, "Vantrel::Text")

namespace {

// Through the application's cache, so that texts of one font share it; a
// text built with no application running loads its own.
Core::SmartPtr<Engine::BitmapFont> FontAt(const Core::String& path) {
  if (Engine::FontCache* cache = Engine::FontCache::GetInstance()) return cache->GetFont(path);
  return Core::SmartPtr<Engine::BitmapFont>(ENGINE_NEW Engine::BitmapFont(path));
}

}  // namespace

Text::Text(const Core::String& text, const Core::String& fontPath)
    : engineText(ENGINE_NEW Engine::Text(text, false)) {
  engineText->SetFont(FontAt(fontPath));
  GetSceneNode()->AddChild(Core::SmartPtr<Engine::Node>(engineText.Get()));
}

// The copy gets its own scene node from the base, so the cloned engine text has to be hung there
// anew. The script starts last, once the engine text is in place.
Text::Text(const Text& source) : GameObject(source), engineText(source.engineText->Clone()) {
  GetSceneNode()->AddChild(Core::SmartPtr<Engine::Node>(engineText.Get()));
  StartClonedScript(source);
}

int Text::VovoToLua(lua_State* L) { return PushToLua(L, "Text"); }

Text* Text::Clone() const { return ENGINE_NEW Text(*this); }

void Text::SetText(const Core::String& value) {
  const std::size_t length = std::min(value.size(), Core::MaxTextLength);
  // This has to run before the engine text changes: GetText() still gives the old length here, and
  // afterwards both sizes would be the new one.
  Lua::ResizeMadeObject(*this, HeldBytes(GetText().size()), HeldBytes(length));
  engineText->SetText(length == value.size() ? value : Core::String(value, 0, length));
}

void Text::ReceiveText(const Core::String& value) {
  if (!HasRoomToGrow(*this, HeldBytes(GetText().size()), HeldBytes(value.size()))) {
    // Only the first refusal is reported; later ones drop the string silently, so a peer that
    // keeps sending cannot fill the report.
    if (Lua::TakeFirstRefusalAtLimit()) {
      Report(Core::String("Network game: a peer's text of ") + Core::ToString(static_cast<int>(value.size())) +
             " bytes is refused: " + ObjectLimitRefusal());
    }
    return;
  }
  SetText(value);
}

void Text::ClassUpdate(float) {
  engineText->SetColor(GetModulationColor());
  engineText->SetOpacity(GetOpacity());
}

void Text::Save(Core::File& file) {
  GameObject::Save(file);
  file << GetText();
  const Core::SmartPtr<Engine::BitmapFont> font = engineText->GetFont();
  // A text without a font still writes a name, an empty one, so the flag after it stays in its
  // place.
  file << (font ? Core::GetFileName(font->GetName()) : Core::String());
  file.WriteValue<std::uint8_t>(IsHUDObject() ? 1 : 0);
}

void Text::Load(Core::File& file) {
  GameObject::Load(file);
  Core::String text;
  Core::String fontName;
  std::uint8_t hud = 0;
  file >> text;
  file >> fontName;
  file.ReadValue(hud);
  // The fields were read into locals, so a broken record leaves string, font and flag as they
  // were.
  if (file.HasFailed()) return;
  if (!text.empty()) SetText(text);
  // Only the name's last component is looked for in the fonts folder; a
  // name with none that could be opened gives a font whose files are missing.
  const Core::String font = Core::StoredFileName(fontName);
  // Folder and font files share one name: a stored "Small" gives "\Resources\Fonts\Small\Small"
  // under the game's directory.
  engineText->SetFont(!font.empty()
                          ? FontAt(RunningGame::GetDirectory() + "\\Resources\\Fonts\\" + font + "\\" + font)
                          : Engine::BitmapFont::Unopened(fontName));
  SetVisible(GetVisible());
  SetHUDObject(hud != 0);
}

void Text::NetworkSave(Core::File& file) {
  GameObject::NetworkSave(file);
  NetworkFile::WriteString(file, GetText());
}

void Text::NetworkLoad(Core::File& file) {
  GameObject::NetworkLoad(file);
  Core::String text = GetText();
  ReadString(file, text, Core::MaxTextLength, "text");
  if (!file.HasFailed()) ReceiveText(text);
}

void Text::NetworkSyncSend(Core::File& file) {
  GameObject::NetworkSyncSend(file);
  NetworkFile::WriteString(file, GetText());
  file.WriteValue<std::uint8_t>(IsHUDObject() ? 1 : 0);
}

void Text::NetworkSyncReceive(Core::File& file) {
  Core::String text = GetText();
  std::uint8_t hud = 0;
  const auto read = [&](Core::File& in) {
    ReadString(in, text, Core::MaxTextLength, "text");
    in.ReadValue(hud);
  };
  // The first function only fills the locals and the second alone changes the object, which keeps
  // reading apart from applying.
  ReceiveNetworkSync(file, read, [&] {
    ReceiveText(text);
    SetHUDObject(hud != 0);
  });
}

}  // namespace Vantrel
