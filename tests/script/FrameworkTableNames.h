/*
 * Holds the method names expected in the script tables of the game object and its subclasses, and
 * puts a subclass's full list together from them. SubclassNames takes the shared game object
 * names, drops those a class leaves out and appends the class's own. Order is part of the data
 * throughout, so a name belongs at the place its table gives it. The lists are inline constants:
 * the files that include them share one copy, set up before any ordinary static defined below the
 * include.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The method names of the game object's script table and of its subclasses'
// tables, in table order.
namespace ScriptTest {

// A name added here reaches every list SubclassNames makes, at the same place; a subclass whose
// table lacks it must name it in `without`. SaveNetworkData, LoadNetworkData and Clone are not
// among these, which is why the own lists below bring them.
inline const std::vector<std::string> GameObjectNames = {"ObjectFunction", "AddManagedObject", "Mount", "GetMount", "UnMount", "GetMountsCount", "IsMounted", "GetMountSupport", "GetLayer", "SetName", "GetName", "GetID", "SetLifeTime", "GetLifeTime", "GetAge", "ResetAge", "SetVisible", "GetVisible", "Destroy", "IsDestroyed", "SetPosition", "SetPositionX", "SetPositionY", "GetPosition", "GetPositionX", "GetPositionY", "SetOldPosition", "SetZOrder", "GetZOrder", "SetRotationAngle", "SetOldRotationAngle", "GetRotationAngle", "SetDirection", "SetDirectionX", "SetDirectionY", "GetDirection", "GetDirectionX", "GetDirectionY", "SetScale", "SetScaleX", "SetScaleY", "GetScale", "GetScaleX", "GetScaleY", "SetCenter", "SetCenterX", "SetCenterY", "GetCenter", "GetCenterX", "GetCenterY", "SetModulationColor", "SetModulationR", "SetModulationG", "SetModulationB", "GetModulationColor", "GetModulationR", "GetModulationG", "GetModulationB", "SetOpacity", "GetOpacity", "AddCollision", "RemoveCollision", "ObjectInCollision", "GetCollisionId", "GetCollisionObject", "GetTileMapCollisionObject", "AddPhysicalProperties", "RemovePhysicalProperties", "SetMassProperties", "GetMassProperties", "GetCenterOfMass", "SetVelocity", "GetVelocity", "SetAngularVelocity", "GetAngularVelocity", "SetSpeed", "GetSpeed", "SetVelocityDirection", "GetVelocityDirection", "AddForce", "RemoveForce", "RemoveAllForces", "GetPhysicsId", "GetNetworkKeyboard", "GetNetworkMouse", "GetNetworkOwner", "ChangeNetworkOwner", "GetNumberOfCollidedSprites", "GetNumberOfCollidedCircles", "GetNumberOfCollidedLineSegments", "GetNumberOfCollidedTileMaps", "GetCollidedSprite", "GetCollidedTileMap", "IsCollidedWithSprite", "IsCollidedWithSpriteLineSegment", "IsCollidedWithSpriteCircle", "IsCollidedWithLineSegment", "IsCollidedWithCircle", "IsCollidedWithTileMap", "IsMyLineSegmentCollided", "IsMyCircleCollided", "GetTileMapNewEntries_UsingBoundingRectangle", "GetTileMapStaticEntries_UsingBoundingRectangle", "GetTileMapNewEntries_UsingHotSpot", "GetTileMapStaticEntries_UsingHotSpot", "GetCollidedCircleData", "GetCollidedLineSegmentData", "GetCollidedTileMapData", "GetCollidedSpriteData", "SetScript", "RunScript"};

// The game object's names less `without`, then the class's own.
inline std::vector<std::string> SubclassNames(const std::vector<std::string>& without,
                                              const std::vector<std::string>& own) {
  // Works on a new vector, so the shared lists stay unchanged. With WithoutCollisionData and
  // TextOwnNames, five names go and seven come, so the result is two longer than GameObjectNames;
  // its shared part still ends in SetScript and RunScript, and SaveNetworkData follows.
  std::vector<std::string> names;
  for (const std::string& name : GameObjectNames) {
    // Names are compared whole: leaving out GetCollidedSpriteData keeps GetCollidedSprite. An
    // entry of `without` that is no game object name changes nothing, and an empty `without` keeps
    // them all.
    if (std::find(without.begin(), without.end(), name) == without.end()) names.push_back(name);
  }
  // Appended without a check for duplicates, so a name that stands in both lists would appear
  // twice.
  names.insert(names.end(), own.begin(), own.end());
  return names;
}

// What the sound, text, camera and particle system tables leave out.
inline const std::vector<std::string> WithoutCollisionData = {"ChangeNetworkOwner", "GetCollidedCircleData",
                                                              "GetCollidedLineSegmentData", "GetCollidedTileMapData",
                                                              "GetCollidedSpriteData"};

// The playback names are ordered differently here than in the sprite's list: Pause and Rewind come
// before IsPlaying, where the sprite has IsPlaying before Pause.
inline const std::vector<std::string> SoundOwnNames = {"SaveNetworkData", "LoadNetworkData", "GetFileName", "Play", "Stop", "Pause", "Rewind", "IsPlaying", "SetVolume", "GetVolume", "SetPitch", "GetPitch", "SetIntensity", "GetIntensity", "SetLooping", "GetLooping", "Clone"};
// SetCollisionActorIndex has no getter beside it, unlike the animation and frame indices.
inline const std::vector<std::string> SpriteOwnNames = {"SaveNetworkData", "LoadNetworkData", "SetFlipHorizontal", "GetFlipHorizontal", "SetFlipVertical", "GetFlipVertical", "GetCurrentFrameDelay", "GetFrameDelay", "GetFramesCount", "GetFrameWidth", "GetFrameHeight", "SetCurrentFrameIndex", "GetCurrentFrameIndex", "IsEndOfAnimation", "SetLoop", "GetLoop", "GoToFirstFrame", "GoToLastFrame", "SetAnimationSpeed", "GetAnimationSpeed", "Play", "Stop", "IsPlaying", "Pause", "IsPaused", "GetAnimationsCount", "SetCurrentAnimationIndex", "GetCurrentAnimationIndex", "SetCurrentAnimationName", "GetCurrentAnimationName", "IsInViewport", "SetHUDObject", "IsHUDObject", "SetCollisionActorIndex", "SetVisibleCollisionData", "GetVisibleCollisionData", "SetCollisionDataColor", "GetCollisionDataColor", "SetVisibleBoundingRectangle", "GetVisibleBoundingRectangle", "SetBoundingRectangleColor", "GetBoundingRectangleColor", "Clone"};
inline const std::vector<std::string> TextOwnNames = {"SaveNetworkData", "LoadNetworkData", "SetText", "GetText", "SetHUDObject", "IsHUDObject", "Clone"};
inline const std::vector<std::string> CameraOwnNames = {"SaveNetworkData", "LoadNetworkData", "SetFOV", "GetFOV", "UpdateFromKeyboard", "MakeActiveListener", "IsActiveListener", "Clone"};
// Clone is not the last name here as it is in the other own lists; WarmUp follows it.
inline const std::vector<std::string> ParticleSystemOwnNames = {"SaveNetworkData", "LoadNetworkData", "SetSrcBlendFactor", "GetSrcBlendFactor", "SetDstBlendFactor", "GetDstBlendFactor", "IsInViewport", "SetHUDObject", "IsHUDObject", "SetUseLocalCoordinates", "GetUseLocalCoordinates", "SetEmitter", "GetEmitter", "SetGravity", "GetGravity", "SetEmissionRate", "GetEmissionRate", "SetRecycleParticles", "GetRecycleParticles", "SetDestroyIfNotRecycling", "GetDestroyIfNotRecycling", "SetParticleStartingColor", "GetParticleStartingColor", "SetParticleEndingColor", "GetParticleEndingColor", "SetParticleLifeTime", "GetParticleLifeTime", "SetParticleRotationSpeed", "GetParticleRotationSpeed", "SetParticleSpeed", "GetParticleSpeed", "SetParticleStartingScale", "GetParticleStartingScale", "SetParticleEndingScale", "GetParticleEndingScale", "SetParticleDirection", "GetParticleDirection", "Reset", "Clone", "WarmUp"};

}  // namespace ScriptTest
