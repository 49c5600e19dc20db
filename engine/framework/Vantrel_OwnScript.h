#pragma once

#include "Core_Object.h"
#include "Core_String.h"
#include "Lua_ScriptEngine.h"
#include "Vantrel_ManagedObjects.h"

namespace Vantrel {

// Runs `owner`'s script named `name` below the game's scripts folder, with
// `owner` as its "self": made in `hold` when the hold is empty; with
// `fromKeptChunk`, a script already compiled from the same file lends its
// chunk and the file is not read again. The caller calls "Constructor".
// Null, and nothing made or run, when the name would leave the scripts
// folder (names come from saved games and peers) or its place below
// Resources is longer than 1,024 bytes, when its file lies outside
// Resources through a link on the way or behind a link that leads nowhere,
// or when no script can be made (one line names the file). A file that
// cannot be read or compiled is reported unless `reportFailure` is false.
LuaScript* StartOwnScript(ScriptHold& hold, Core::Object& owner, const Core::String& name, bool fromKeptChunk,
                          bool reportFailure = true);

// The clone step of a scripted owner's copy, before its script runs: the
// copy's script (made in `hold`; `name` is the script's, as the owner names
// it) gets a clone of each of the source's managed objects, owned by the
// copy, as its global of the same name. Null when no script can be made
// (one line names the script).
LuaScript* CloneManagedObjects(ScriptHold& hold, const Core::String& name, const ManagedObjects& source,
                               ManagedObjects& copy);

// The state an owner keeps beyond its script's own globals: the list of its
// managed objects (ManagedObjects::Save), then, where its script runs
// (`running` is not null), the script's "Save". Loading reads the list back
// into the objects the script's "Constructor" has made again, then calls
// its "Load". A record of the first version holds the list only where the
// script ran, and it reads back only where the script runs again.
void SaveScriptState(LuaScript* running, const ManagedObjects& objects, Core::File& file);
void LoadScriptState(LuaScript* running, ManagedObjects& objects, Core::File& file);

}  // namespace Vantrel
