#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Core_Bounds.h"
#include "Core_Object.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Physics_ConstraintSolver.h"
#include "Physics_Contact.h"
#include "Physics_ContactsByBody.h"
#include "Physics_FreeIdPool.h"
#include "Physics_Joint.h"
#include "Physics_MassProperties.h"
#include "Physics_RigidBody.h"

namespace Physics2D {

class Force;
class PhysicsEngine;

// Adds the contacts of the step (with AddContact) when the post-collision
// update asks for them.
using ContactListUpdate = void (*)(PhysicsEngine* engine, void* data);

// The 2D rigid-body world. Bodies are known by id: the body's place in the
// table plus one, 0 meaning none; a removed body leaves its slot empty and
// its id is handed out again, the most recently released first. A static
// body of mass 0 stands in for the world wherever a joint or contact has no
// body of its own.
//
// Driven twice a step with the same dt: Update before collision detection
// (forces, joints and the previous step's contacts act on the velocities,
// then every body is integrated) and PostCollisionUpdate after it (this
// step's contacts are gathered and overlapping bodies are moved apart).
class PhysicsEngine : public Core::Object {
  CORE_DECLARE_CLASS(PhysicsEngine)

 public:
  using BodyList = std::vector<Core::SmartPtr<RigidBody>>;
  using JointList = std::vector<Core::SmartPtr<Joint>>;
  using ContactList = std::vector<Core::SmartPtr<Contact>>;

  static constexpr std::uint32_t MinimumAccuracy = 10;
  // Every solve sweeps its rows this many times at most.
  static constexpr std::uint32_t MaximumAccuracy = Core::MaximumAccuracy;
  static constexpr std::uint32_t DefaultMaximumKeptContacts = 500;
  static constexpr std::uint32_t DefaultMaximumKeptPerContact = 25;

  // Publishes its static body as Settings::StaticBody.
  PhysicsEngine();
  PhysicsEngine(const PhysicsEngine&) = delete;
  PhysicsEngine& operator=(const PhysicsEngine&) = delete;
  // Withdraws its static body from Settings::StaticBody when still published.
  ~PhysicsEngine() override;

  int VovoToLua(lua_State* L) override;

  void SetContactListUpdate(ContactListUpdate callback) { contactListUpdate = callback; }
  ContactListUpdate GetContactListUpdate() const { return contactListUpdate; }
  void SetContactListUpdateData(void* data) { contactListUpdateData = data; }
  void* GetContactListUpdateData() const { return contactListUpdateData; }

  // Solver iterations, held between MinimumAccuracy and MaximumAccuracy. A
  // solve whose rows times its iterations pass Core::MaxSolveRowSweeps
  // sweeps its rows fewer times, said once an engine: what an accuracy costs
  // grows with the rows a crowd of bodies makes.
  void SetAccuracy(std::uint32_t iterations);
  std::uint32_t GetAccuracy() const { return solver.GetIterations(); }
  // 0 is ignored.
  void SetScale(float scale);
  float GetScale() const;
  // 0 or less is ignored.
  void SetMaximumSimulationStep(float step);
  float GetMaximumSimulationStep() const;
  float GetPlusInfinity() const;
  float GetMinusInfinity() const;
  float GetSimulationStep() const;
  float GetSimulationInverseStep() const;
  float GetEpsilon() const;
  RigidBody* GetStaticBody() const { return staticBody.Get(); }

  // The new id; 0 for no body. The body's transform is refreshed first.
  int AddRigidBody(RigidBody* body);
  // Null for an id that names no body.
  Core::SmartPtr<RigidBody> GetRigidBody(int id) const { return FindBody(id); }
  // Joints on the body move to the static body and are initialised again, so
  // they keep holding their other body where it is; its contacts go.
  bool RemoveRigidBody(int id);
  // Adds a copy of the body with the given callback data; 0 for an unknown id.
  int CloneRigidBody(int id, void* data);
  const BodyList& GetRigidBodyList() const { return bodies; }

  // By id; false when the id names no body. Velocities are in caller units
  // (world velocity / Scale); angles in degrees.
  bool SetMassProperties(int id, const MassProperties& massProperties);
  bool GetMassProperties(int id, MassProperties& out) const;
  bool SetRigidBodyPosition(int id, const Math::Point2D& position);
  bool SetRigidBodyOrientation(int id, float degrees);
  bool SetRigidBodyVelocity(int id, const Math::Vector2D& velocity);
  bool GetRigidBodyVelocity(int id, Math::Vector2D& out) const;
  bool SetRigidBodyAngularVelocity(int id, float degreesPerSecond);
  bool GetRigidBodyAngularVelocity(int id, float& out) const;
  bool GetRigidBodyCenterOfMass(int id, Math::Point2D& out) const;
  bool AddRigidBodyForce(int id, Force* force, int* forceId);
  bool RemoveRigidBodyForce(int id, int forceId);
  bool RemoveAllRigidBodyForces(int id);

  // An id that names no body (0 included) means the static body; null when
  // neither id names a body, and for no joint.
  Joint* AddJoint(int body1Id, int body2Id, Joint* joint);
  // As AddJoint; a side on the static body has its stored position set to
  // the origin, where the static body stays.
  Contact* AddContact(int body1Id, int body2Id, Contact* contact);
  // The first entry holding the joint.
  void RemoveJoint(Joint* joint);
  // Every entry holding the contact.
  void RemoveContact(Contact* contact);
  const JointList& GetJoints() const { return joints; }
  const ContactList& GetContacts() const { return contacts; }
  // The distinct bodies of the last solve, in order of first appearance.
  const BodyList& GetSolveBodies() const { return solveBodies; }
  const ConstraintSolver& GetSolver() const { return solver; }
  ConstraintSolver& GetSolver() { return solver; }

  // A dt longer than the maximum step is simulated as one step of that
  // length, never as several.
  void Update(float dt);
  void PostCollisionUpdate(float dt);
  // Empties the world; the static body, the solver settings, the callback and
  // the process-wide settings stay.
  void Reset();

  // Checks the world's structure between steps against the rules its
  // operations keep, for tests and fuzzing (cheap enough to run after every
  // step): a static body, outside the body table; no body twice in the
  // table; every free id naming an empty slot, once; every joint and contact
  // held between two bodies of this world (the static body or the table's);
  // no body still pointing into the solver's storage; at least the minimum
  // solver iterations. False at the first broken rule, described in `reason`
  // when given.
  bool Validate(std::string* reason = nullptr) const;

  // Contacts and the callback do not travel. Loading restores the settings
  // through their setters' checks and refuses free ids that would overwrite
  // a body, a body table holding the static body or a body twice, and joints
  // without bodies or on a body that is not the world's.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  // The settings alone, as the record ends with them (solver, kept-contact
  // limits, world): what a refused load of a whole game puts back.
  void SaveSettings(Core::File& file) const;
  void LoadSettings(Core::File& file);
  // The contacts of the last post-collision update, which the next step's
  // velocity pass solves and its contact keeping may carry on, as a record
  // of their own for a saved game that continues the step sequence: written
  // after the engine's record in the same file, so that their bodies are
  // references to the bodies read with it. A contact not between two bodies
  // of this world fails the stream and none is taken.
  void SaveContacts(Core::File& file) const;
  void LoadContacts(Core::File& file);

 private:
  using BodyPointers = std::vector<RigidBody*>;

  RigidBody* FindBody(int id) const;
  RigidBody* BodyOrStatic(int id) const;
  // Runs `action` on the body of `id`; false when the id names none.
  template <typename Action>
  bool WithBody(int id, Action action) const;
  bool AttachBodies(int body1Id, int body2Id, Joint& joint) const;
  // The static body or a body of the table.
  bool IsWorldBody(const RigidBody* body) const;
  // Why the body table breaks its rules; empty when it keeps them.
  std::string BodyTableFault() const;
  void KeepPreviousContacts();
  void BuildConstraintList(bool positionPass);
  void AddConnectedJoints();
  bool IsConstraint(const Joint* joint) const;
  int CollectSolveBodies();
  void AssembleRows(bool positionPass);
  // Says, once an engine, that a solve of `rows` rows swept them fewer
  // times than the accuracy asks.
  void SaySolveBound(std::uint32_t rows);
  void PrepareBodies(bool positionPass);
  void ApplyPositionCorrection();
  void ReleaseAccelerations();
  void LoadStaticBody(Core::File& file);
  void LoadJoints(Core::File& file);
  void LoadWorldSettings(Core::File& file);

  // The bodies a list being built already holds. The lists follow the
  // constraints, and searching the list for each body of each of them grew
  // with the square of a pile.
  class BodySet {
   public:
    // Empties the set for up to `bodies` bodies.
    void Clear(std::size_t bodies);
    // Whether `body` was not in the set yet; it is now.
    bool Insert(const RigidBody* body);

   private:
    void Grow();

    std::vector<const RigidBody*> slots;  // open addressing, null when free
    std::size_t count = 0;
    bool holdsNull = false;
  };

  ContactListUpdate contactListUpdate = nullptr;
  void* contactListUpdateData = nullptr;
  Core::SmartPtr<RigidBody> staticBody;
  BodyList bodies;
  FreeIdPool freeIds;
  BodyList solveBodies;
  JointList joints;
  ContactList contacts;
  ContactList previousContacts;
  ContactsByBody previousByBody;
  JointList constraints;
  BodyPointers islandBodies;
  BodySet listedBodies;
  ContactList keptContacts;
  ConstraintSolver solver;
  std::uint32_t maximumKeptContacts = DefaultMaximumKeptContacts;
  std::uint32_t maximumKeptPerContact = DefaultMaximumKeptPerContact;
  // Not on file: the solve bound's line is said once an engine.
  bool solveBoundSaid = false;
};

}  // namespace Physics2D
