/*
 * Carries a game object between peers in two binary records: a full one, written by NetworkSave
 * and read by NetworkLoad, and a repeated sync, written by NetworkSyncSend and read by
 * ReceiveNetworkSync. The fields carry no tags, so each reader must take them in the writer's
 * order and widths. A sync is first decoded into a NetworkSyncState and then applied, while a full
 * load assigns members as it reads. The full load arms firstSync, which the next applied sync uses
 * up.
 */
#include "Core_Allocator.h"
#include "Core_Bounds.h"
#include "Physics_Engine.h"
#include "Vantrel_FileFields.h"
#include "Vantrel_GameObject.h"
#include "Vantrel_NetworkFile.h"
#include "Vantrel_QelComponentManager.h"
#include "Vantrel_QelNet.h"
#include "Vantrel_RunningEngines.h"

namespace Vantrel {

namespace {

Math::Point2D ReadPoint(Core::File& file) {
  float x = 0.0f;
  float y = 0.0f;
  // Read in separate statements because C++ leaves the evaluation order of constructor arguments
  // open, which could swap x and y.
  file.ReadValue(x);
  file.ReadValue(y);
  return Math::Point2D(x, y);
}

Math::Color ReadColor(Core::File& file) {
  Math::Color c{1.0f, 1.0f, 1.0f, 1.0f};
  file.ReadValue(c.r);
  file.ReadValue(c.g);
  file.ReadValue(c.b);
  file.ReadValue(c.a);
  return c;
}

std::uint8_t ReadByte(Core::File& file) {
  std::uint8_t value = 0;
  file.ReadValue(value);
  return value;
}

float ReadFloat(Core::File& file) {
  float value = 0.0f;
  file.ReadValue(value);
  return value;
}

}  // namespace

// Both records open alike: name, pose, centre, scale and visibility.
void GameObject::WriteNetworkHead(Core::File& file) {
  NetworkFile::WriteString(file, name);
  WritePoint(file, position);
  WritePoint(file, center);
  file.WriteValue(rotationAngle);
  file.WriteValue(scaleX);
  file.WriteValue(scaleY);
  file.WriteValue<std::uint8_t>(GetVisible() ? 1 : 0);
}

void GameObject::NetworkSave(Core::File& file) {
  WriteNetworkHead(file);
  // WriteValue takes its width from the member's type, while NetworkLoad reads these with
  // ReadFloat: changing a type here means changing the reader too.
  file.WriteValue(lifeTime);
  file.WriteValue(age);
  file.WriteValue(zOrder);
  WriteColor(file, modulationColor);
  // Two placeholder words that NetworkLoad reads and ignores; dropping them on one side alone
  // would shift every later field.
  file.WriteValue<std::uint32_t>(0);
  file.WriteValue<std::uint32_t>(0);
  file.WriteValue<std::uint8_t>(networkIdentity ? 1 : 0);
  if (networkIdentity) {
    file.WriteValue(static_cast<std::uint32_t>(networkIdentity->GetOwnerID()));
    file.WriteValue(static_cast<std::uint32_t>(networkIdentity->GetObjectID()));
  }
  file.WriteValue(scripted);
  NetworkFile::WriteString(file, scriptFileName);
  file.WriteValue(cloneScript);
  file.WriteValue(scriptStarted);
  if (scripted) CallScriptHook("NetworkSave");
}

void GameObject::NetworkLoad(Core::File& file) {
  // Starts as the current name, so SetName runs only when the record brings a different one.
  Core::String readName = name;
  ReadString(file, readName, Core::MaxNameLength, "object name");
  if (readName != name) SetName(readName);
  position = ReadPoint(file);
  networkTargetPosition = position;
  center = ReadPoint(file);
  rotationAngle = ReadFloat(file);
  networkTargetRotation = rotationAngle;
  // Makes the next applied sync put the object straight at its target; later ones move only the
  // targets.
  firstSync = 1;
  scaleX = ReadFloat(file);
  scaleY = ReadFloat(file);
  SetVisible(ReadByte(file) != 0);
  lifeTime = ReadFloat(file);
  age = ReadFloat(file);
  zOrder = ReadFloat(file);
  modulationColor = ReadColor(file);
  std::uint32_t reserved[2] = {};
  file.ReadValue(reserved[0]);
  file.ReadValue(reserved[1]);
  // A received object is the host's to simulate, never ours.
  RemovePhysicalProperties();
  // Body ids count from 1, as RelinkRigidBodies reads them, so 0 names no body.
  physicsId = 0;
  if (ReadByte(file) != 0) {
    std::uint32_t owner = 0;
    std::uint32_t number = 0;
    file.ReadValue(owner);
    file.ReadValue(number);
    if (!file.HasFailed()) {
      // The ids travel unsigned and are cast back: -1 crosses as 4294967295 and returns as -1.
      networkIdentity = ENGINE_NEW NetObjectID(static_cast<std::int32_t>(owner), static_cast<std::int32_t>(number));
    }
  }
  scripted = ReadByte(file);
  ReadString(file, scriptFileName, Core::MaxPathLength, "script file name");
  cloneScript = ReadByte(file);
  scriptStarted = ReadByte(file);
  if (file.HasFailed() || !scripted || !scriptStarted) return;
  // The peer names the script: one this side cannot run is left out.
  RunScript(false, false);
  CallScriptHook("NetworkLoad");
}

void GameObject::NetworkSyncSend(Core::File& file) {
  WriteNetworkHead(file);
  WriteColor(file, modulationColor);
  file.WriteValue(scripted);
  file.WriteValue(scriptStarted);
  if (scripted && scriptStarted) NetworkFile::WriteString(file, scriptFileName);
  if (scripted) CallScriptHook("NetworkSyncSend");
}

// Changes nothing in the object, so a failed read can simply be dropped by the caller.
GameObject::NetworkSyncState GameObject::ReadNetworkSync(Core::File& file) const {
  NetworkSyncState state;
  state.name = name;
  ReadString(file, state.name, Core::MaxNameLength, "object name");
  state.target = ReadPoint(file);
  state.center = ReadPoint(file);
  state.targetRotation = ReadFloat(file);
  state.scaleX = ReadFloat(file);
  state.scaleY = ReadFloat(file);
  state.visible = ReadByte(file);
  state.color = ReadColor(file);
  state.scripted = ReadByte(file);
  state.senderStarted = ReadByte(file);
  state.scriptFileName = scriptFileName;
  // Must match the condition in NetworkSyncSend, which writes the name only when both flags are
  // set.
  if (state.scripted && state.senderStarted) {
    ReadString(file, state.scriptFileName, Core::MaxPathLength, "script file name");
  }
  return state;
}

void GameObject::ApplyNetworkSync(const NetworkSyncState& state) {
  if (state.name != name) SetName(state.name);
  networkTargetPosition = state.target;
  center = state.center;
  networkTargetRotation = state.targetRotation;
  if (firstSync) {
    position = state.target;
    rotationAngle = state.targetRotation;
    SetPosition(position);
    SetRotationAngle(rotationAngle);
    firstSync = 0;
  }
  scaleX = state.scaleX;
  scaleY = state.scaleY;
  SetVisible(state.visible != 0);
  modulationColor = state.color;
  scripted = state.scripted;
  if (!state.scripted || !state.senderStarted) return;
  scriptFileName = state.scriptFileName;
  // The sender's script has made its objects already: no "Constructor" here.
  if (!scriptStarted) RunScript(true, false);
  CallScriptHook("NetworkSyncReceive");
}

void GameObject::ReceiveNetworkSync(Core::File& file, const std::function<void(Core::File&)>& readOwn,
                                    const std::function<void()>& applyOwn) {
  // A cut-off sync moves nothing: the next one carries the whole state again.
  const NetworkSyncState state = ReadNetworkSync(file);
  if (file.HasFailed()) return;
  // With script values the base state is applied first, so that the receiving hook runs where the
  // sender's did, before readOwn takes the bytes that follow. Otherwise it waits until readOwn has
  // succeeded as well.
  const bool scriptValues = state.scripted && state.senderStarted;
  if (scriptValues) ApplyNetworkSync(state);
  readOwn(file);
  if (file.HasFailed()) return;
  if (!scriptValues) ApplyNetworkSync(state);
  applyOwn();
}

void GameObject::NetworkSyncReceive(Core::File& file) {
  ReceiveNetworkSync(file, [](Core::File&) {}, [] {});
}

// Keeps the object id and replaces the owner: (3, 17) given to player 5 becomes (5, 17). A null
// player means the local one, or owner 0 where there is none.
bool GameObject::ChangeNetworkOwner(QelPlayer* player) {
  if (!networkIdentity) return false;
  if (!player) {
    const QelNet* network = GetRunningNetwork();
    player = network ? network->GetLocalPlayer() : nullptr;
  }
  networkIdentity = ENGINE_NEW NetObjectID(player ? player->GetID() : 0, networkIdentity->GetObjectID());
  return true;
}

// The result tells whether this side is the server; the manager is created either way.
bool GameObject::CreateNetworkComponent() {
  componentManager = ENGINE_NEW QelComponentManager();
  const QelNet* network = GetRunningNetwork();
  return network && network->IsServer();
}

}  // namespace Vantrel
