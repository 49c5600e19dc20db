#include <algorithm>
#include <cstring>

#include "Core_Allocator.h"
#include "Core_Bounds.h"
#include "Core_Report.h"
#include "Lua_MadeObjects.h"
#include "Network_Frame.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_Layer.h"
#include "Vantrel_Level.h"
#include "Vantrel_MadeCopies.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_RunningGame.h"

namespace Vantrel {

namespace {

// One counter for every manager of the process: the first object gets 1.
std::int32_t lastObjectNumber = 0;

// A host's object the object limit leaves no room for: false, said in one
// line the first time the limit is met.
bool RefuseMirror(const Core::String& baseName) {
  if (Lua::TakeFirstRefusalAtLimit()) {
    Core::Report(Core::String("Network game: the host's object \"") + baseName + "\" is not made: " + ObjectLimitRefusal());
  }
  return false;
}

}  // namespace

void QelNet::ClearBaseNetObjects() { baseNetObjects.clear(); }

bool QelNet::AddBaseNetObject(GameObject* object, const Core::String& name) {
  if (!object || FindBaseNetObject(name)) return false;
  object->SetNetworkBaseName(name);
  baseNetObjects.emplace_back(object);
  return true;
}

GameObject* QelNet::FindBaseNetObject(const Core::String& name) const {
  for (const auto& base : baseNetObjects) {
    if (base->GetNetworkBaseName() == name) return base.Get();
  }
  return nullptr;
}

void QelNet::RunNetworkOperation(GameObject* object, NetworkFile& file,
                                 void (GameObject::*operation)(Core::File&)) {
  object->SetNetworkFile(&file);
  (object->*operation)(file);
  object->SetNetworkFile(nullptr);
}

bool QelNet::AddNetObject(GameObject* object, std::int32_t layerIndex, QelPlayer* owner) {
  if (GetActive() != this || !object || !localPlayer || !isHost || !hosting) return false;
  const auto listed = std::find_if(netObjects.begin(), netObjects.end(), [&](const auto& o) { return o.Get() == object; });
  if (listed != netObjects.end()) return false;
  object->SetNetworkObjectID(
      ENGINE_NEW NetObjectID(owner ? owner->GetID() : localPlayer->GetID(), ++lastObjectNumber, true));
  NetworkFile file;
  file.WriteValue(layerIndex);
  NetworkFile::WriteString(file, object->GetNetworkBaseName());
  RunNetworkOperation(object, file, &GameObject::NetworkSave);
  const Core::MemoryBuffer& bytes = file.GetBuffer();
  SendMessage(NETMSG_OBJECT_CREATED, bytes.GetData(), bytes.GetSize(), nullptr, true);
  netObjects.emplace_back(object);
  return true;
}

bool QelNet::RemoveNetObject(GameObject* object) {
  if (GetActive() != this || !object || !localPlayer || !IsNetworkGame() || !object->IsNetworkObject()) {
    return false;
  }
  std::uint8_t bytes[8];
  Network::WriteInt32LE(bytes, object->GetNetworkObjectID()->GetOwnerID());
  Network::WriteInt32LE(bytes + 4, object->GetNetworkObjectID()->GetObjectID());
  SendMessage(NETMSG_OBJECT_DESTROYED, bytes, 8, nullptr, true);
  // A client keeps its copy until the host's own message 8 comes back.
  if (!isHost) return false;
  RemoveNetObjectEntry(object);
  return true;
}

void QelNet::RemoveNetObjectsControlledBy(QelPlayer* player) {
  if (!player) return;
  std::vector<Core::SmartPtr<GameObject>> owned;
  for (const auto& object : netObjects) {
    if (object->GetNetworkObjectID() && object->GetNetworkObjectID()->GetOwnerID() == player->GetID()) {
      owned.push_back(object);
    }
  }
  for (const auto& object : owned) {
    if (Layer* layer = object->GetLayer()) layer->RemoveGameObject(object.Get());
  }
}

void QelNet::DestroyNetObjects() {
  for (const auto& object : netObjects) {
    if (Layer* layer = object->GetLayer()) layer->DetachGameObject(object.Get());
  }
  netObjects.clear();
}

void QelNet::SendFullState(QelPlayer* player) {
  // No objects, no answer: a client ignores object messages until its first
  // full state, and nothing is lost by waiting for one with objects in it.
  if (!player || netObjects.empty()) return;
  NetworkFile file;
  file.WriteValue(static_cast<std::int32_t>(netObjects.size()));
  for (const auto& object : netObjects) {
    const Layer* layer = object->GetLayer();
    file.WriteValue(static_cast<std::int32_t>(layer ? layer->GetIndex() : 0));
    NetworkFile::WriteString(file, object->GetNetworkBaseName());
    RunNetworkOperation(object.Get(), file, &GameObject::NetworkSave);
  }
  const Core::MemoryBuffer& bytes = file.GetBuffer();
  session->Send(Network::Qel_Session::ListenerId, NETMSG_FULL_STATE, bytes.GetData(), bytes.GetSize(),
                player->GetAddress());
}

GameObject* QelNet::FindNetObject(std::int32_t ownerId, std::int32_t objectNumber) const {
  for (const auto& object : netObjects) {
    const NetObjectID* identity = object->GetNetworkObjectID();
    if (!object->IsDestroyed() && identity && identity->GetOwnerID() == ownerId &&
        identity->GetObjectID() == objectNumber) {
      return object.Get();
    }
  }
  return nullptr;
}

bool QelNet::AddNetObjectEntry(GameObject* object) {
  if (!object || !localPlayer || !IsNetworkGame()) return false;
  netObjects.emplace_back(object);
  return true;
}

bool QelNet::RemoveNetObjectEntry(GameObject* object) {
  if (!object || !localPlayer || !IsNetworkGame()) return false;
  netObjects.erase(std::remove_if(netObjects.begin(), netObjects.end(), [&](const auto& o) { return o.Get() == object; }),
                   netObjects.end());
  return true;
}

void QelNet::DetachNetObject(std::int32_t ownerId, std::int32_t objectNumber) {
  const Core::SmartPtr<GameObject> object(FindNetObject(ownerId, objectNumber));
  if (!object) return;
  if (Layer* layer = object->GetLayer()) layer->DetachGameObject(object.Get());
  RemoveNetObjectEntry(object.Get());
}

void QelNet::SendSyncs() {
  const Core::String level = GetCurrentLevelName();
  SendMessage(NETMSG_LEVEL_NAME, level.c_str(), static_cast<std::int32_t>(level.size()) + 1, nullptr, false);
  for (const auto& object : std::vector<Core::SmartPtr<GameObject>>(netObjects)) {
    NetworkFile file;
    file.WriteValue(static_cast<std::int32_t>(netObjects.size()));
    file.WriteValue(object->GetNetworkObjectID()->GetOwnerID());
    file.WriteValue(object->GetNetworkObjectID()->GetObjectID());
    RunNetworkOperation(object.Get(), file, &GameObject::NetworkSyncSend);
    const Core::MemoryBuffer& bytes = file.GetBuffer();
    SendMessage(NETMSG_OBJECT_SYNC, bytes.GetData(), bytes.GetSize(), nullptr, false);
  }
}

bool QelNet::MirrorObject(NetworkFile& file) {
  std::int32_t layerIndex = -1;
  file.ReadValue(layerIndex);
  std::uint32_t nameLength = 0;
  file.ReadValue(nameLength);
  if (file.HasFailed() || nameLength == 0 || nameLength > Core::MaxNameLength || nameLength > file.GetRemaining()) {
    return false;
  }
  std::vector<char> nameBytes(nameLength);
  file.Read(nameBytes.data(), static_cast<int>(nameLength));
  const Core::String baseName(nameBytes.data(), strnlen(nameBytes.data(), nameLength));
  const GameObject* base = FindBaseNetObject(baseName);
  RunningGame* game = GetRunningGame();
  Level* level = game ? game->GetCurrentLevel() : nullptr;
  Layer* layer = level && layerIndex >= 0 ? level->GetLayer(static_cast<std::uint32_t>(layerIndex)) : nullptr;
  // Without the base or the layer the record's length is unknown: nothing
  // after it can be read.
  if (!base || !layer) return false;
  // The host's objects count against the object limit as a script's copies
  // do, so that a host that sends objects without end meets it. A copy that
  // does not fit is not made: its record goes unread, and nothing after it
  // can be found.
  std::size_t bytes = 0;
  std::int64_t met = 0;
  if (!CopyFits(*base, bytes, met)) return RefuseMirror(baseName);
  Core::SmartPtr<GameObject> clone;
  {
    // Held while the copy's scripts run, so that their own copies find it
    // taken.
    const Lua::MadeObjectRoom room(bytes);
    clone = base->Clone();
    if (!clone) return false;
    RunNetworkOperation(clone.Get(), file, &GameObject::NetworkLoad);
    if (file.HasFailed() || !clone->IsNetworkObject()) return false;
  }
  // The record may give the copy more to hold than its base had (a longer
  // text).
  if (!CopyFits(*clone, bytes, met)) return RefuseMirror(baseName);
  clone->SetNetworkBaseName(base->GetNetworkBaseName());
  layer->InsertGameObject(clone.Get());
  AddNetObjectEntry(clone.Get());
  NoteMadeObjects(*clone);
  return true;
}

void QelNet::ClientObjectCreated(const std::uint8_t* data, std::int32_t size) {
  NetworkFile file(data, size);
  MirrorObject(file);
}

void QelNet::ClientFullState(const std::uint8_t* data, std::int32_t size) {
  netObjects.clear();
  NetworkFile file(data, size);
  std::int32_t count = 0;
  file.ReadValue(count);
  for (std::int32_t i = 0; !file.HasFailed() && i < count; ++i) {
    if (!MirrorObject(file)) break;
  }
  localPlayer->SetSynchronised(true);
}

void QelNet::ClientObjectSync(const std::uint8_t* data, std::int32_t size) {
  NetworkFile file(data, size);
  std::int32_t count = 0;
  std::int32_t owner = 0;
  std::int32_t number = 0;
  file.ReadValue(count);
  file.ReadValue(owner);
  file.ReadValue(number);
  if (file.HasFailed()) return;
  if (GameObject* object = FindNetObject(owner, number)) {
    RunNetworkOperation(object, file, &GameObject::NetworkSyncReceive);
  }
}

}  // namespace Vantrel
