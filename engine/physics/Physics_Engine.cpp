/*
 * Steps a world of bodies by turning joints and contacts into solver rows and applying the
 * accelerations that come back. Update and PostCollisionUpdate share one path: BuildConstraintList
 * picks the constraints, then AssembleRows numbers their bodies, sizes the solver, lets each
 * constraint write its rows and solves. While a solve's result is in use, bodies point straight
 * into the solver's storage, and both passes clear those pointers before they end. Contacts
 * gathered by one post-collision update serve the next Update and are then candidates for keeping.
 * Step length, scale and the static body pointer sit in the process-wide Settings, shared by all
 * engines.
 */
#include "Physics_Engine.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "Core_File.h"
#include "Core_Report.h"
#include "Physics_Force.h"
#include "Physics_Settings.h"

namespace Physics2D {

CORE_REGISTER_CLASS(PhysicsEngine, "Physics2D::PhysicsEngine")

namespace {

constexpr std::int32_t RecordTag = 245;

// Writes the count, then each entry, nulls included: an empty body slot must keep its place on
// file, because a body's id is its index plus one.
template <typename List>
void WriteList(Core::File& file, const List& list) {
  file.WriteValue(static_cast<std::int32_t>(list.size()));
  for (const auto& entry : list) file.WriteObject(entry.Get());
}

template <typename List, typename Entry>
bool Contains(const List& list, const Entry* entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

}  // namespace

PhysicsEngine::PhysicsEngine()
    : staticBody(ENGINE_NEW RigidBody(MassProperties(0.0f, 0.0f, Math::Point2D()), RigidBody::EulerSolver, nullptr,
                                      nullptr, nullptr)) {
  Settings::PlusInfinity = FLT_MAX;
  Settings::StaticBody = staticBody.Get();
}

PhysicsEngine::~PhysicsEngine() {
  // Another engine built or loaded later may have published its own static body; that pointer is
  // then left alone.
  if (Settings::StaticBody == staticBody.Get()) Settings::StaticBody = nullptr;
}

int PhysicsEngine::VovoToLua(lua_State* L) { return PushToLua(L, "PhysicsEngine"); }

// Out-of-range values are moved to the nearest bound instead of refused, so 3 becomes 10.
void PhysicsEngine::SetAccuracy(std::uint32_t iterations) {
  solver.SetIterations(std::clamp(iterations, MinimumAccuracy, MaximumAccuracy));
}

void PhysicsEngine::SetScale(float scale) { Settings::SetScale(scale); }
float PhysicsEngine::GetScale() const { return Settings::Scale; }
void PhysicsEngine::SetMaximumSimulationStep(float step) { Settings::SetMaximumSimulationStep(step); }
float PhysicsEngine::GetMaximumSimulationStep() const { return Settings::MaximumSimulationStep; }
float PhysicsEngine::GetPlusInfinity() const { return Settings::PlusInfinity; }
float PhysicsEngine::GetMinusInfinity() const { return Settings::GetMinusInfinity(); }
float PhysicsEngine::GetSimulationStep() const { return Settings::SimulationStep; }
float PhysicsEngine::GetSimulationInverseStep() const { return Settings::SimulationInverseStep; }
float PhysicsEngine::GetEpsilon() const { return Settings::Epsilon; }

// ---------------------------------------------------------------- bodies

RigidBody* PhysicsEngine::FindBody(int id) const {
  // Id 0 has to stop here, as id - 1 would wrap around below. With 3 slots, ids 1 to 3 read slots
  // 0 to 2, and the id of a removed body yields its slot's null.
  if (id <= 0 || static_cast<std::size_t>(id) > bodies.size()) return nullptr;
  return bodies[static_cast<std::size_t>(id) - 1].Get();
}

RigidBody* PhysicsEngine::BodyOrStatic(int id) const {
  RigidBody* const body = FindBody(id);
  return body ? body : staticBody.Get();
}

int PhysicsEngine::AddRigidBody(RigidBody* body) {
  if (!body) return 0;
  body->UpdateTransform(false);
  if (freeIds.IsEmpty()) {
    bodies.emplace_back(body);
    return static_cast<int>(bodies.size());
  }
  // A freed slot is filled before the table grows, so an id remembered after its body's removal
  // may come to name a different body.
  const std::int32_t id = freeIds.Top();
  bodies[static_cast<std::size_t>(id) - 1] = body;
  freeIds.Pop();
  return id;
}

bool PhysicsEngine::RemoveRigidBody(int id) {
  // Holds a reference of its own: clearing the slot may drop the last other one, and the body is
  // still compared with joints and contacts below.
  const Core::SmartPtr<RigidBody> body = FindBody(id);
  if (!body) return false;
  bodies[static_cast<std::size_t>(id) - 1] = nullptr;
  for (const auto& joint : joints) {
    if (joint->GetBody1() == body) {
      joint->SetBody1(staticBody);
    } else if (joint->GetBody2() == body) {
      joint->SetBody2(staticBody);
    } else {
      continue;
    }
    joint->Initialize();
  }
  // Has no null check, because `contacts` holds no nulls. Take leaves nulls in previousContacts
  // while contacts are being kept, hence the extra test for that list.
  const auto touches = [&body](const Core::SmartPtr<Contact>& contact) {
    return contact->GetBody1() == body || contact->GetBody2() == body;
  };
  contacts.erase(std::remove_if(contacts.begin(), contacts.end(), touches), contacts.end());
  // Removed from inside the contact callback, the body must not come back
  // as a kept contact either.
  previousContacts.erase(std::remove_if(previousContacts.begin(), previousContacts.end(),
                                        [&touches](const Core::SmartPtr<Contact>& c) { return c && touches(c); }),
                         previousContacts.end());
  // The slot is already empty here, which is the rule for every free id.
  freeIds.Push(id);
  return true;
}

int PhysicsEngine::CloneRigidBody(int id, void* data) {
  const RigidBody* const source = FindBody(id);
  if (!source) return 0;
  return AddRigidBody(ENGINE_NEW RigidBody(*source, data));
}

// Const even for actions that change the body: the table holds pointers, so the engine's constness
// does not extend to what they point at. The action runs only when the id names a body, so a
// getter's output is left untouched otherwise.
template <typename Action>
bool PhysicsEngine::WithBody(int id, Action action) const {
  RigidBody* const body = FindBody(id);
  if (!body) return false;
  action(*body);
  return true;
}

bool PhysicsEngine::SetMassProperties(int id, const MassProperties& massProperties) {
  return WithBody(id, [&](RigidBody& body) { body.SetMassProperties(massProperties); });
}

bool PhysicsEngine::GetMassProperties(int id, MassProperties& out) const {
  return WithBody(id, [&](const RigidBody& body) { out = body.GetMassPropertiesRef(); });
}

bool PhysicsEngine::SetRigidBodyPosition(int id, const Math::Point2D& position) {
  return WithBody(id, [&](RigidBody& body) { body.SetPosition(position); });
}

bool PhysicsEngine::SetRigidBodyOrientation(int id, float degrees) {
  return WithBody(id, [&](RigidBody& body) { body.SetOrientation(degrees); });
}

// At a Scale of 2 a caller's speed of 3 is stored as 6, and GetRigidBodyVelocity turns it back
// into 3. Code that reads the body directly sees the world value.
bool PhysicsEngine::SetRigidBodyVelocity(int id, const Math::Vector2D& velocity) {
  return WithBody(id, [&](RigidBody& body) { body.SetVelocity(Settings::ToWorldVelocity(velocity)); });
}

bool PhysicsEngine::GetRigidBodyVelocity(int id, Math::Vector2D& out) const {
  return WithBody(id, [&](const RigidBody& body) { out = Settings::ToCallerVelocity(body.GetVelocity()); });
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(int id, float degreesPerSecond) {
  return WithBody(id, [&](RigidBody& body) { body.SetAngularVelocity(degreesPerSecond); });
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(int id, float& out) const {
  return WithBody(id, [&](const RigidBody& body) { out = body.GetAngularVelocity(); });
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(int id, Math::Point2D& out) const {
  return WithBody(id, [&](const RigidBody& body) { out = body.GetCenterOfMass(); });
}

// True says only that the body exists; what AddForce returned goes to `forceId`, which is not
// written when the body is missing.
bool PhysicsEngine::AddRigidBodyForce(int id, Force* force, int* forceId) {
  return WithBody(id, [&](RigidBody& body) {
    const int added = body.AddForce(force);
    if (forceId) *forceId = added;
  });
}

// Does without WithBody because the body's own answer counts too: an unknown force id has to reach
// the caller as the body reports it.
bool PhysicsEngine::RemoveRigidBodyForce(int id, int forceId) {
  RigidBody* const body = FindBody(id);
  return body && body->RemoveForce(forceId);
}

bool PhysicsEngine::RemoveAllRigidBodyForces(int id) {
  RigidBody* const body = FindBody(id);
  return body && body->RemoveAllForces();
}

// ---------------------------------------------------------------- joints and contacts

bool PhysicsEngine::AttachBodies(int body1Id, int body2Id, Joint& joint) const {
  // One side must be a real body. Ids 3 and 0 tie body 3 to the static body, while 0 and 0 are
  // refused before the joint is touched.
  if (!FindBody(body1Id) && !FindBody(body2Id)) return false;
  joint.SetBodies(BodyOrStatic(body1Id), BodyOrStatic(body2Id));
  return true;
}

Joint* PhysicsEngine::AddJoint(int body1Id, int body2Id, Joint* joint) {
  if (!joint || !AttachBodies(body1Id, body2Id, *joint)) return nullptr;
  joint->GetBody1()->UpdateTransform(false);
  joint->GetBody2()->UpdateTransform(false);
  joint->Initialize();
  // The engine takes its reference only in this last step, so a joint refused above was never held
  // by it.
  joints.emplace_back(joint);
  return joint;
}

Contact* PhysicsEngine::AddContact(int body1Id, int body2Id, Contact* contact) {
  if (!contact || !AttachBodies(body1Id, body2Id, *contact)) return nullptr;
  if (contact->GetBody1() == staticBody) contact->SetPosition1(Math::Point2D());
  if (contact->GetBody2() == staticBody) contact->SetPosition2(Math::Point2D());
  contact->Initialize();
  // PostCollisionUpdate sets this list aside just before its callback. A contact added at another
  // time therefore lasts until then, and longer only if it is kept.
  contacts.emplace_back(contact);
  return contact;
}

// A joint that was added twice needs two calls; one that is not in the list, or null, changes
// nothing.
void PhysicsEngine::RemoveJoint(Joint* joint) {
  const auto found = std::find(joints.begin(), joints.end(), joint);
  if (found != joints.end()) joints.erase(found);
}

void PhysicsEngine::RemoveContact(Contact* contact) {
  contacts.erase(std::remove(contacts.begin(), contacts.end(), contact), contacts.end());
}

// ---------------------------------------------------------------- stepping

void PhysicsEngine::Update(float dt) {
  // Has to come first, since the step length read below is the one it sets. A dt of 0.1 under a
  // maximum of 0.02 integrates 0.02.
  Settings::BeginStep(dt);
  BuildConstraintList(false);
  AssembleRows(false);
  const float h = Settings::SimulationStep;
  // Walks by index and reads the size anew each turn, because a callback that adds a body may
  // reallocate the table. A body appended that way is integrated in this same pass.
  for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
    // Held while it runs: its callback may remove it from the table.
    const Core::SmartPtr<RigidBody> body = bodies[slot];
    if (body) body->Integrate(h);
  }
  // Must run before solveBodies is emptied, as it walks that list to find the pointers to drop.
  ReleaseAccelerations();
  // The contacts stay: they are this step's velocity constraints until the
  // post-collision update replaces them.
  solveBodies.clear();
}

void PhysicsEngine::PostCollisionUpdate(float dt) {
  Settings::BeginStep(dt);
  solver.SetPositionPass(true);
  // The swap hands over the last contacts without copying them, and the clear gives the callback
  // an empty list to fill.
  previousContacts.swap(contacts);
  contacts.clear();
  if (contactListUpdate) contactListUpdate(this, contactListUpdateData);
  KeepPreviousContacts();
  BuildConstraintList(true);
  AssembleRows(true);
  ApplyPositionCorrection();
  // The correction has moved bodies, so each contact is set up again and its penetration measured
  // at the new poses, ready for the velocity pass of the next Update.
  for (const auto& contact : contacts) {
    contact->Initialize();
    contact->SetPenetration(contact->CurrentPenetration());
  }
  // Update does not set the mode itself and relies on finding the position pass switched off.
  solver.SetPositionPass(false);
}

void PhysicsEngine::KeepPreviousContacts() {
  // An old contact stays while a new one shares its first or its second
  // moving body; the newest old contacts come first in the list, so they
  // are the ones kept when a limit is reached.
  keptContacts.clear();
  previousByBody.Index(previousContacts, staticBody.Get());
  const std::size_t newCount = contacts.size();
  std::uint32_t total = 0;
  // The total is tested between contacts and not inside Take, so the last call may carry it past
  // the limit: from 499 of 500, a call that takes 25 ends at 524.
  for (std::size_t index = 0; index < newCount && total < maximumKeptContacts; ++index) {
    const Contact& current = *contacts[index];
    // Null makes Take pass over this side. Index lists nothing under the static body either, so
    // resting on the same ground does not relate two contacts.
    const RigidBody* const first = current.GetBody1() == staticBody ? nullptr : current.GetBody1();
    const RigidBody* const second = current.GetBody2() == staticBody ? nullptr : current.GetBody2();
    const std::size_t before = keptContacts.size();
    total += previousByBody.Take(previousContacts, first, second, maximumKeptPerContact, keptContacts);
    // Covers just the entries this call to Take appended; earlier ones have been initialised
    // already.
    for (std::size_t kept = before; kept < keptContacts.size(); ++kept) keptContacts[kept]->Initialize();
  }
  // Kept contacts go behind the new ones, which preserves the newest-first order that the next
  // step's keeping depends on.
  contacts.insert(contacts.end(), keptContacts.begin(), keptContacts.end());
  keptContacts.clear();
  previousContacts.clear();
}

void PhysicsEngine::BuildConstraintList(bool positionPass) {
  constraints.clear();
  // The velocity pass takes every active joint and contact, touching or not. Contacts fit in the
  // same list because a Contact is itself a Joint.
  if (!positionPass) {
    for (const auto& joint : joints) {
      if (joint->IsActive()) constraints.emplace_back(joint);
    }
    for (const auto& contact : contacts) {
      if (contact->IsActive()) constraints.emplace_back(contact.Get());
    }
    return;
  }
  // Only what touches a contact is corrected: the contacts, then every joint
  // linked to their bodies directly or through other joints.
  islandBodies.clear();
  // One more than the table, to leave room for the static body, which is not in it.
  listedBodies.Clear(bodies.size() + 1);
  for (const auto& contact : contacts) {
    if (!contact->IsActive()) continue;
    for (RigidBody* body : {contact->GetBody1(), contact->GetBody2()}) {
      // The static body joins the island like any other, so once an active contact involves it,
      // each active joint attached to it is corrected as well.
      if (listedBodies.Insert(body)) islandBodies.push_back(body);
    }
    constraints.emplace_back(contact.Get());
  }
  AddConnectedJoints();
}

// Spreads the island along joints until a full scan adds no body. Take joints (B, C) and (A, B)
// with only A in the island: the first is passed over, the second brings in B, and the restart
// then finds the first and brings in C. A restart needs a body not listed before, so the scanning
// ends.
void PhysicsEngine::AddConnectedJoints() {
  std::size_t index = 0;
  while (index < joints.size()) {
    Joint* const joint = joints[index];
    bool islandGrew = false;
    for (std::size_t body = 0; joint->IsActive() && body < islandBodies.size(); ++body) {
      RigidBody* const member = islandBodies[body];
      if (member != joint->GetBody1() && member != joint->GetBody2()) continue;
      // Restarts meet the same joints again; without this test a joint would be listed and solved
      // twice.
      if (!IsConstraint(joint)) constraints.emplace_back(joint);
      RigidBody* const other = member == joint->GetBody1() ? joint->GetBody2() : joint->GetBody1();
      if (listedBodies.Insert(other)) {
        islandBodies.push_back(other);
        islandGrew = true;
      }
      // One member is enough: the joint is listed and its other body is in the island by now.
      break;
    }
    // A new island body may link joints already passed: scan again from the first.
    index = islandGrew ? 0 : index + 1;
  }
}

void PhysicsEngine::BodySet::Clear(std::size_t bodies) {
  // At most half full, so that a search ends soon.
  std::size_t size = 16;
  while (size < 2 * bodies) size *= 2;
  // Sizes are powers of two, so that size - 1 works as a mask: 20 bodies ask for 40 slots and get
  // 64.
  slots.assign(size, nullptr);
  count = 0;
  holdsNull = false;
}

bool PhysicsEngine::BodySet::Insert(const RigidBody* body) {
  // Null marks a free slot, so a null body cannot be stored in the table and is remembered by a
  // flag.
  if (!body) {
    const bool inserted = !holdsNull;
    holdsNull = true;
    return inserted;
  }
  const std::size_t mask = slots.size() - 1;
  std::size_t slot = BodySlot(body, mask);
  while (slots[slot]) {
    if (slots[slot] == body) return false;
    slot = (slot + 1) & mask;
  }
  // In a table of 16 the ninth body makes 18 exceed 16 and the table grows. Free slots thus
  // remain, and the probe loop above needs one to stop.
  slots[slot] = body;
  // Joints may tie in bodies the engine does not hold.
  if (++count * 2 > slots.size()) Grow();
  return true;
}

// Copies the bodies out first, as Clear wipes the slots, the count and the null flag. Passing the
// slot count doubles the table, 16 to 32, and inserting the 9 bodies again rebuilds the count
// without reaching the next growth.
void PhysicsEngine::BodySet::Grow() {
  std::vector<const RigidBody*> held;
  for (const RigidBody* body : slots) {
    if (body) held.push_back(body);
  }
  const bool null = holdsNull;
  Clear(slots.size());
  holdsNull = null;
  for (const RigidBody* body : held) Insert(body);
}

bool PhysicsEngine::IsConstraint(const Joint* joint) const { return Contains(constraints, joint); }

// A body's position in this list is also the number of its accumulator in the solver, so the order
// must not change between here and the end of the pass. The list holds references, which keeps the
// bodies alive meanwhile.
int PhysicsEngine::CollectSolveBodies() {
  solveBodies.clear();
  listedBodies.Clear(bodies.size() + 1);
  for (const auto& constraint : constraints) {
    for (RigidBody* body : {constraint->GetBody1(), constraint->GetBody2()}) {
      if (listedBodies.Insert(body)) solveBodies.emplace_back(body);
    }
  }
  return static_cast<int>(solveBodies.size());
}

void PhysicsEngine::AssembleRows(bool positionPass) {
  const auto bodyCount = static_cast<std::uint32_t>(CollectSolveBodies());
  std::uint32_t rowCount = 0;
  for (const auto& constraint : constraints) rowCount += static_cast<std::uint32_t>(constraint->CountRows());
  solver.Resize(rowCount, bodyCount);
  PrepareBodies(positionPass);

  // Rows of successive constraints lie end to end. Counts of 2, 0 and 3 give 5 rows, with the
  // constraints starting at 0, 2 and 2. The counts read here have to agree with those summed
  // above, which sized the solver.
  std::uint32_t first = 0;
  for (const auto& constraint : constraints) {
    const std::int32_t count = constraint->GetActiveRowCount();
    if (count <= 0) continue;
    // Filled in before BuildRows, so that a constraint has to write a link only where it wants
    // one; -1 stands for none.
    for (std::int32_t row = 0; row < count; ++row) {
      ConstraintRowInfo& record = solver.GetRowInfo(first + static_cast<std::uint32_t>(row));
      record.body1 = constraint->GetBody1();
      record.body2 = constraint->GetBody2();
      record.linkedRow = -1;
    }
    constraint->SetRows(solver.GetRows(first));
    constraint->BuildRows();
    // Links are written relative to the constraint's first row; one outside
    // the constraint's own rows is dropped.
    for (std::int32_t row = 0; row < count; ++row) {
      ConstraintRowInfo& record = solver.GetRowInfo(first + static_cast<std::uint32_t>(row));
      // With first at 4 and 3 rows, link 1 becomes row 5, while link 3 lies outside and becomes
      // -1.
      const std::int32_t link = record.linkedRow;
      record.linkedRow = link >= 0 && link < count ? static_cast<std::int32_t>(first) + link : -1;
    }
    first += static_cast<std::uint32_t>(count);
  }
  // Done after Resize, so that the pointers lead into the storage sized for this solve.
  for (std::uint32_t body = 0; body < bodyCount; ++body) {
    solveBodies[body]->SetConstraintAcceleration(solver.GetAccumulator(body));
  }
  solver.Solve();
  if (solver.GetSweeps() < solver.GetIterations()) SaySolveBound(rowCount);
}

void PhysicsEngine::SaySolveBound(std::uint32_t rows) {
  if (solveBoundSaid) return;
  // Neither Reset nor Load clears this flag, so the line stays said for the engine's lifetime.
  solveBoundSaid = true;
  Core::Report(Core::String("Physics engine: a solve of " + std::to_string(rows) + " rows sweeps them " +
                            std::to_string(solver.GetSweeps()) + " times, not the accuracy's " +
                            std::to_string(solver.GetIterations()) + ": a solve sweeps at most " +
                            std::to_string(Core::MaxSolveRowSweeps) + " rows in all"));
}

// Goes through the whole table and not just the solve bodies, because Update also integrates
// bodies that no constraint touches. The static body is outside the table and gets no forces here.
void PhysicsEngine::PrepareBodies(bool positionPass) {
  const float h = Settings::SimulationStep;
  for (const auto& body : bodies) {
    if (!body) continue;
    if (!positionPass) {
      body->UpdateForces(h);
      continue;
    }
    // The position pass moves bodies by their constraints alone.
    body->SetForce(Math::Vector2D());
    body->SetTorque(0.0f);
  }
}

// Turns accelerations into displacements by multiplying with the step squared: at a step of 0.02,
// an acceleration of 100 moves a body by 0.04. The three values are x, y and the angle. Each
// pointer is dropped once used, so nothing leads into the solver after the pass.
void PhysicsEngine::ApplyPositionCorrection() {
  const float h = Settings::SimulationStep;
  const float h2 = h * h;
  for (std::size_t index = 0; index < solveBodies.size(); ++index) {
    RigidBody* const body = solveBodies[index];
    const float* const acceleration = body->GetConstraintAcceleration();
    if (!acceleration) continue;
    body->CorrectPose(Math::Vector2D(h2 * acceleration[0], h2 * acceleration[1]), h2 * acceleration[2]);
    body->UpdateTransform(true);
    body->SetConstraintAcceleration(nullptr);
  }
}

void PhysicsEngine::ReleaseAccelerations() {
  for (const auto& body : solveBodies) body->SetConstraintAcceleration(nullptr);
}

void PhysicsEngine::Reset() {
  // Comes first, while solveBodies still tells which bodies hold pointers into the solver.
  ReleaseAccelerations();
  bodies.clear();
  // Emptied together with the table: an old free id would name a slot that is gone. New ids start
  // again at 1.
  freeIds.Clear();
  solveBodies.clear();
  joints.clear();
  contacts.clear();
  islandBodies.clear();
  keptContacts.clear();
  previousContacts.clear();
  constraints.clear();
  solver.ReleaseBodies();
}

// ---------------------------------------------------------------- record

void PhysicsEngine::Save(Core::File& file) {
  file.WriteValue(RecordTag);
  file.WriteObject(staticBody.Get());
  freeIds.Save(file);
  WriteList(file, bodies);
  WriteList(file, solveBodies);
  WriteList(file, joints);
  SaveSettings(file);
}

void PhysicsEngine::SaveSettings(Core::File& file) const {
  solver.SaveSettings(file);
  file.WriteValue(maximumKeptContacts);
  file.WriteValue(maximumKeptPerContact);
  // LoadWorldSettings reads these six by position, so a change of order or number has to be made
  // in both places.
  for (const float value : {Settings::PlusInfinity, Settings::SimulationStep, Settings::SimulationInverseStep,
                            Settings::MaximumSimulationStep, Settings::Scale, Settings::Epsilon}) {
    file.WriteValue(value);
  }
}

// Joints and solve bodies are appended to those already held, so the engine should be new or Reset
// before it loads.
void PhysicsEngine::Load(Core::File& file) {
  std::int32_t tag = 0;
  file.ReadValue(tag);
  LoadStaticBody(file);
  // Kept aside because free ids come before the table on file and can be checked only against the
  // loaded bodies.
  FreeIdPool loadedIds;
  loadedIds.Load(file);
  Core::ReadObjectVector(file, bodies);
  if (!BodyTableFault().empty()) file.MarkFailed();
  freeIds = loadedIds;
  if (!freeIds.NamesOnlyEmptySlots(bodies, 1)) {
    file.MarkFailed();
    // Giving up all free ids costs only the reuse of empty slots; new bodies are then appended to
    // the table.
    freeIds.Clear();
  }
  BodyList loadedSolveBodies;
  Core::ReadObjectVector(file, loadedSolveBodies);
  for (const auto& body : loadedSolveBodies) {
    if (body) solveBodies.push_back(body);
  }
  LoadJoints(file);
  LoadSettings(file);
}

void PhysicsEngine::LoadSettings(Core::File& file) {
  solver.LoadSettings(file, MinimumAccuracy, MaximumAccuracy);
  // Read into locals, so that a failed stream leaves both limits as they were.
  std::uint32_t keptLimit = 0;
  std::uint32_t keptPerContactLimit = 0;
  file.ReadValue(keptLimit);
  file.ReadValue(keptPerContactLimit);
  if (!file.HasFailed()) {
    maximumKeptContacts = keptLimit;
    maximumKeptPerContact = keptPerContactLimit;
  }
  LoadWorldSettings(file);
}

void PhysicsEngine::SaveContacts(Core::File& file) const { WriteList(file, contacts); }

void PhysicsEngine::LoadContacts(Core::File& file) {
  // Filled and checked in full before anything is added, so one bad contact leaves `contacts`
  // unchanged.
  ContactList loaded;
  Core::ReadObjectVector(file, loaded);
  if (file.HasFailed()) return;
  for (const auto& contact : loaded) {
    if (!contact || !IsWorldBody(contact->GetBody1()) || !IsWorldBody(contact->GetBody2())) {
      file.MarkFailed();
      return;
    }
  }
  contacts.insert(contacts.end(), loaded.begin(), loaded.end());
}

void PhysicsEngine::LoadStaticBody(Core::File& file) {
  Core::SmartPtr<RigidBody> loaded;
  Core::ReadSmartPtr(file, loaded);
  // Joints and contacts rely on there always being a world body.
  if (!loaded) {
    file.MarkFailed();
    // The engine goes on with the static body it has, which also stays published as it was.
    return;
  }
  staticBody = loaded;
  Settings::StaticBody = staticBody.Get();
}

void PhysicsEngine::LoadJoints(Core::File& file) {
  JointList loaded;
  Core::ReadObjectVector(file, loaded);
  for (const auto& joint : loaded) {
    // Every joint the engine holds has both bodies, and they are the world's:
    // a record without them cannot be solved, and a body of the record's own
    // would be solved but never moved.
    if (joint && IsWorldBody(joint->GetBody1()) && IsWorldBody(joint->GetBody2())) {
      joints.push_back(joint);
      continue;
    }
    // The bad joint is left out and the loop goes on, so good joints are still taken, unlike in
    // LoadContacts, where one bad entry refuses them all.
    file.MarkFailed();
  }
}

// ---------------------------------------------------------------- checks

bool PhysicsEngine::IsWorldBody(const RigidBody* body) const {
  return body && (body == staticBody.Get() || Contains(bodies, body));
}

// Empty slots are skipped, since several nulls are no duplicates. Sorting brings equal pointers
// together, so one pass over neighbours finds them: A, null, B, A becomes A, A, B.
std::string PhysicsEngine::BodyTableFault() const {
  std::vector<const RigidBody*> listed;
  listed.reserve(bodies.size());
  for (const auto& body : bodies) {
    if (body) listed.push_back(body.Get());
  }
  if (Contains(listed, staticBody.Get())) return "the static body is in the body table";
  std::sort(listed.begin(), listed.end());
  if (std::adjacent_find(listed.begin(), listed.end()) != listed.end()) return "a body is in the table twice";
  return std::string();
}

bool PhysicsEngine::Validate(std::string* reasonOut) const {
  std::string scratch;
  // Always refers to a real string, so the checks can write their reason without testing for null.
  // It is empty when the result is true.
  std::string& reason = reasonOut ? *reasonOut : scratch;
  reason.clear();
  if (!staticBody) {
    reason = "no static body";
    return false;
  }
  reason = BodyTableFault();
  if (!reason.empty()) return false;
  if (!freeIds.NamesOnlyEmptySlots(bodies, 1)) {
    reason = "a free id names a body, no slot, or the same slot twice";
    return false;
  }
  for (std::size_t k = 0; k < joints.size(); ++k) {
    if (!joints[k] || !IsWorldBody(joints[k]->GetBody1()) || !IsWorldBody(joints[k]->GetBody2())) {
      reason = "joint " + std::to_string(k) + " is missing or not between two bodies of this world";
      return false;
    }
  }
  for (std::size_t k = 0; k < contacts.size(); ++k) {
    if (!contacts[k] || !IsWorldBody(contacts[k]->GetBody1()) || !IsWorldBody(contacts[k]->GetBody2())) {
      reason = "contact " + std::to_string(k) + " is missing or not between two bodies of this world";
      return false;
    }
  }
  // Both lists are empty between steps. During the contact callback the last step's contacts are
  // still waiting, so a call from there can fail here.
  if (!previousContacts.empty() || !keptContacts.empty()) {
    reason = "contacts of the last step are still waiting to be kept";
    return false;
  }
  // Tested apart from the loop below, because the static body takes part in solves without being
  // in the table.
  if (staticBody->GetConstraintAcceleration()) {
    reason = "the static body still points into the solver";
    return false;
  }
  for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
    if (bodies[slot] && bodies[slot]->GetConstraintAcceleration()) {
      // Names the body by its id, while the joint and contact messages above give list positions
      // counted from 0.
      reason = "body " + std::to_string(slot + 1) + " still points into the solver";
      return false;
    }
  }
  if (solver.GetIterations() < MinimumAccuracy) {
    reason = "fewer solver iterations than the minimum";
    return false;
  }
  return true;
}

void PhysicsEngine::LoadWorldSettings(Core::File& file) {
  float values[6] = {};
  for (float& value : values) file.ReadValue(value);
  // All six values are taken or none, so the step and its inverse stay a pair from the same
  // source.
  if (file.HasFailed()) return;
  Settings::PlusInfinity = values[0];
  Settings::SimulationStep = values[1];
  Settings::SimulationInverseStep = values[2];
  // Through the setters: a stored step of 0 or less, or a scale of 0, would
  // stop or reverse the world for good.
  Settings::SetMaximumSimulationStep(values[3]);
  Settings::SetScale(values[4]);
  Settings::Epsilon = values[5];
}

}  // namespace Physics2D
