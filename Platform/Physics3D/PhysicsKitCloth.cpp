// The kit's cloth: cooked cloth meshes, cloths in scenes, their setters, attachments and constraints, and the
// store's own solver (position based: a step predicts every particle from its velocity, gravity and the
// external acceleration, then the solver's iterations pull the stretching and bending constraints towards
// their rest lengths, hold the pressure of a closed cloth, keep skinned particles near their constraint
// positions, pin attached particles to their shapes and push particles out of the scene's primitives; the
// velocity is what the particle moved). An edge stretched past the tear factor tears its first particle off.

#include "Platform/Physics3D/KitMath.h"
#include "Platform/Physics3D/PhysicsKitStore.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace physkit
{
namespace
{
// Indexed by ClothValue and read only for the log line in SetClothValue. Its order must match
// kClothValueMembers entry for entry, or a setter would log one value and write another.
const char* const kClothValueNames[kClothValueCount] = {"thickness",
                                                        "selfCollisionThickness",
                                                        "density",
                                                        "bendingStiffness",
                                                        "stretchingStiffness",
                                                        "dampingCoefficient",
                                                        "friction",
                                                        "pressure",
                                                        "tearFactor",
                                                        "collisionResponseCoefficient",
                                                        "attachmentResponseCoefficient",
                                                        "attachmentTearFactor"};

// Pointers to the ClothDesc fields, so one setter and one getter serve all the float values. A new
// value needs an entry at the same place here and in kClothValueNames.
float ClothDesc::*const kClothValueMembers[kClothValueCount] = {&ClothDesc::thickness,
                                                                &ClothDesc::selfCollisionThickness,
                                                                &ClothDesc::density,
                                                                &ClothDesc::bendingStiffness,
                                                                &ClothDesc::stretchingStiffness,
                                                                &ClothDesc::dampingCoefficient,
                                                                &ClothDesc::friction,
                                                                &ClothDesc::pressure,
                                                                &ClothDesc::tearFactor,
                                                                &ClothDesc::collisionResponseCoefficient,
                                                                &ClothDesc::attachmentResponseCoefficient,
                                                                &ClothDesc::attachmentTearFactor};

// The stride is in bytes, so entry 3 of a buffer with stride 16 starts at byte 48. The copy goes
// through memcpy because the caller's buffer need not be aligned for floats. Callers turn away
// null pointers and strides under 12 before they get here.
Vec3 LoadClothVec3(const void* base, uint32_t stride, size_t index)
{
    Vec3 v;
    std::memcpy(&v, static_cast<const uint8_t*>(base) + index * stride, sizeof(v));
    return v;
}

// Writes one index at a byte stride that counts single indices, not triangles. With shortIndices
// the value is narrowed to 16 bits, so only indices up to 65535 come through whole.
void StoreClothIndex(void* base, uint32_t stride, size_t index, uint32_t value, bool shortIndices)
{
    uint8_t* at = static_cast<uint8_t*>(base) + index * stride;
    if (shortIndices)
    {
        const uint16_t shortValue = static_cast<uint16_t>(value);
        std::memcpy(at, &shortValue, sizeof(shortValue));
    }
    else
        std::memcpy(at, &value, sizeof(value));
}

// Sums the signed volumes of the tetrahedra between the origin and each triangle. The triangle
// (1,0,0), (0,1,0), (0,0,1) adds 1 to the sum, which is 1/6 after the division. The sign follows
// the winding, and the sum is the enclosed volume only for a closed mesh. A leftover of one or two
// indices at the end is ignored.
float ClothVolume(const std::vector<Vec3>& positions, const std::vector<uint32_t>& triangles)
{
    float volume = 0.0f;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        volume += Dot(positions[triangles[t]], Cross(positions[triangles[t + 1]], positions[triangles[t + 2]]));
    return volume / 6.0f;
}

// The kit's default sleep speed of cloth, and how long a quiet cloth stays awake.
constexpr float kClothSleepSpeed = 0.15f;
// Seconds. At steps of 1/60 s a quiet cloth that starts from this value falls asleep after about
// 24 steps. It is also what WakeUpCloth falls back on for a counter that is not finite.
constexpr float kClothWakeCounter = 0.4f;
} // namespace

// CreateCloth's gate for a description. It looks only at the numbers and at the mesh handle being
// non-zero; whether that handle names a live mesh is looked up by CreateCloth itself.
bool IsValid(const ClothDesc& desc)
{
    const float values[] = {desc.thickness,
                            desc.selfCollisionThickness,
                            desc.density,
                            desc.bendingStiffness,
                            desc.stretchingStiffness,
                            desc.dampingCoefficient,
                            desc.friction,
                            desc.pressure,
                            desc.tearFactor,
                            desc.collisionResponseCoefficient,
                            desc.attachmentResponseCoefficient,
                            desc.attachmentTearFactor,
                            desc.wakeUpCounter,
                            desc.sleepLinearVelocity};
    // The range tests below would let infinity through where there is only a lower bound, as for
    // thickness, and some of these values, such as wakeUpCounter and sleepLinearVelocity, have no
    // range test at all.
    for (float value : values)
        if (!IsFinite(value))
            return false;
    const ClothMeshData& data = desc.meshData;
    // A tear factor below 1 would tear edges that are still at their rest length. Bending
    // stiffness may be 0 but stretching stiffness may not. The 12 bytes are three floats; the
    // position stride is tested even without a position buffer, the normal stride only when there
    // is a normal buffer. A negative sleepLinearVelocity passes on purpose of StepCloths, which
    // reads it as a request for the default speed.
    return desc.clothMesh != 0 && IsFinite(desc.globalPose) && IsFinite(desc.externalAcceleration) &&
           desc.thickness > 0.0f && desc.density > 0.0f && desc.bendingStiffness >= 0.0f &&
           desc.bendingStiffness <= 1.0f && desc.stretchingStiffness > 0.0f && desc.stretchingStiffness <= 1.0f &&
           desc.dampingCoefficient >= 0.0f && desc.dampingCoefficient <= 1.0f && desc.friction >= 0.0f &&
           desc.friction <= 1.0f && desc.pressure >= 0.0f && desc.tearFactor >= 1.0f &&
           desc.attachmentTearFactor >= 1.0f && desc.solverIterations >= 1 && desc.collisionGroup < kGroupCount &&
           data.verticesPosByteStride >= 12 &&
           (data.verticesNormalBegin == nullptr || data.verticesNormalByteStride >= 12);
}

// --- Cloth meshes ---------------------------------------------------------------------------------------------
bool PhysicsKitStore::CookClothMesh(const ClothMeshDesc& desc, Stream& stream)
{
    CookedMesh mesh;
    mesh.kind = kCookedClothMesh;
    mesh.flags = desc.flags;
    const bool shortIndices = (desc.flags & kClothMesh16BitIndices) != 0;
    // The tests run left to right and stop at the first failure, so the points are read only once
    // the counts are known to be large enough, and the triangles only after the points were
    // accepted.
    const bool valid = m_CookingInitialized && desc.numVertices >= 3 && desc.numTriangles >= 1 &&
                       ReadPoints(desc.points, desc.numVertices, desc.pointStrideBytes, mesh.points) &&
                       ReadTriangles(desc.triangles, desc.numTriangles, desc.triangleStrideBytes, shortIndices,
                                     desc.numVertices, mesh.triangles);
    // Logged before IsRefused is asked, so "ok" here speaks of the input alone; the call can still
    // return false.
    if (IsRecording())
        Record(Format("CookClothMesh %s points %u triangles %u flags %u", valid ? "ok" : "refused", desc.numVertices,
                      desc.numTriangles, desc.flags));
    if (!valid || IsRefused("CookClothMesh"))
        return false;
    // Reached only when everything was accepted, so a refused mesh leaves the stream unwritten.
    WriteCookedMesh(stream, mesh);
    return true;
}

ClothMeshHandle PhysicsKitStore::CreateClothMesh(Stream& stream)
{
    CookedMesh cooked;
    // The kind check keeps a stream cooked for another sort of mesh from becoming a cloth mesh,
    // and a mesh without triangles is turned away because there would be no edges to solve.
    const bool read = ReadCookedMesh(stream, cooked) && cooked.kind == kCookedClothMesh && !cooked.triangles.empty();
    if (IsRecording())
        Record(Format("CreateClothMesh %s points %zu triangles %zu flags %u", read ? "ok" : "refused",
                      cooked.points.size(), cooked.triangles.size() / 3, cooked.flags));
    if (!read || !m_SDKCreated || IsRefused("CreateClothMesh"))
        return 0;
    // Held through a shared pointer because each cloth made from the mesh keeps its own reference
    // to the record.
    auto record = std::make_shared<ClothMeshRecord>();
    record->flags = cooked.flags;
    // The vectors are moved out of the cooked mesh, so the log line above has to read their sizes
    // first.
    record->points = std::move(cooked.points);
    record->triangles = std::move(cooked.triangles);
    return m_ClothMeshes.Add(std::move(record));
}

void PhysicsKitStore::ReleaseClothMesh(ClothMeshHandle mesh)
{
    if (IsRecording())
        Record(Format("ReleaseClothMesh %08x", mesh));
    // Drops only the table's reference. Cloths already made from this mesh hold the record through
    // their own pointer and go on working, though the handle they report no longer finds a mesh.
    m_ClothMeshes.Remove(mesh);
}

int PhysicsKitStore::GetClothMeshCount() const
{
    int count = 0;
    // Slots stay in the table after a removal, so the live ones are counted instead of taking the
    // size.
    for (const auto& slot : m_ClothMeshes.slots)
        count += slot.live ? 1 : 0;
    return count;
}

uint32_t PhysicsKitStore::GetClothMeshFlags(ClothMeshHandle mesh) const
{
    const auto* record = m_ClothMeshes.Find(mesh);
    return record != nullptr ? (*record)->flags : 0u;
}

// --- Cloths ---------------------------------------------------------------------------------------------------
ClothHandle PhysicsKitStore::CreateCloth(SceneHandle sceneHandle, const ClothDesc& desc)
{
    const auto* mesh = m_ClothMeshes.Find(desc.clothMesh);
    if (IsRecording())
        Record(Format("CreateCloth %08x mesh %08x flags %u thickness %g density %g bending %g stretching %g damping %g "
                      "friction %g pressure %g tear %g response %g attachmentResponse %g attachmentTear %g group %u "
                      "maxVertices %u maxIndices %u maxParents %u",
                      sceneHandle, desc.clothMesh, desc.flags, desc.thickness, desc.density, desc.bendingStiffness,
                      desc.stretchingStiffness, desc.dampingCoefficient, desc.friction, desc.pressure, desc.tearFactor,
                      desc.collisionResponseCoefficient, desc.attachmentResponseCoefficient, desc.attachmentTearFactor,
                      desc.collisionGroup, desc.meshData.maxVertices, desc.meshData.maxIndices,
                      desc.meshData.maxParentIndices));
    // Both handles must be live and the description valid before anything is built; a failure
    // gives handle 0.
    if (m_Scenes.Find(sceneHandle) == nullptr || mesh == nullptr || !IsValid(desc) || IsRefused("CreateCloth"))
        return 0;
    const ClothMeshRecord& source = **mesh;
    // The mesh data must hold every particle made now; tearing adds particles only up to its maximum.
    if (desc.meshData.verticesPosBegin != nullptr && desc.meshData.maxVertices < source.points.size())
        return 0;
    // Built as a local value and moved into the table at the end, so the table never holds a
    // half-made cloth.
    ClothRecord cloth;
    cloth.scene = sceneHandle;
    cloth.meshHandle = desc.clothMesh;
    // A copy of the shared pointer, which keeps the mesh record alive after ReleaseClothMesh.
    // TearClothParticle still needs its point count.
    cloth.mesh = *mesh;
    cloth.desc = desc;
    const size_t count = source.points.size();
    cloth.positions.resize(count);
    // Particles live in world space from here on: globalPose is applied once, and the solver, the
    // normals and the results all work on world positions.
    for (size_t i = 0; i < count; ++i)
        cloth.positions[i] = Transform(desc.globalPose, source.points[i]);
    cloth.restPositions = cloth.positions;
    cloth.velocities.assign(count, Vec3{});
    // Every particle starts with the same mass. An inverse mass of 0 marks a pinned particle,
    // which the solver treats as immovable; AttachClothToShape sets it.
    cloth.inverseMass.assign(count, 1.0f);
    cloth.triangles = source.triangles;
    cloth.parents.resize(count);
    // At first each particle is its own parent. A particle made by tearing records the particle it
    // was split from.
    for (size_t i = 0; i < count; ++i)
        cloth.parents[i] = static_cast<uint32_t>(i);
    // The constraints take their lengths from restPositions and their edges from triangles, so
    // both must be filled before this call.
    BuildClothConstraints(cloth);
    ComputeClothNormals(cloth);
    // The volume that the pressure constraint multiplies by the pressure value. It is taken from
    // the starting shape and is not measured again after a tear.
    cloth.restVolume = ClothVolume(cloth.positions, cloth.triangles);
    cloth.wakeCounter = desc.wakeUpCounter;
    // A wake counter of 0 or less creates the cloth asleep, and StepCloths leaves it unmoved until
    // WakeUpCloth.
    cloth.sleeping = desc.wakeUpCounter <= 0.0f;
    return m_Cloths.Add(std::move(cloth));
}

void PhysicsKitStore::ReleaseCloth(ClothHandle cloth)
{
    if (IsRecording())
        Record(Format("ReleaseCloth %08x", cloth));
    m_Cloths.Remove(cloth);
}

int PhysicsKitStore::GetClothCount(SceneHandle scene) const
{
    int count = 0;
    // The test against 0 makes the null scene handle count no cloths.
    for (const auto& slot : m_Cloths.slots)
        count += slot.live && slot.value.scene == scene && scene != 0 ? 1 : 0;
    return count;
}

ClothHandle PhysicsKitStore::GetSceneCloth(SceneHandle scene, int index) const
{
    // The index is decremented only when the tests before it pass, so it counts down over live
    // cloths of this scene alone. With matches in slots 0 and 3, index 1 returns slot 3. The
    // handle is rebuilt from the slot's generation and its number plus one, which keeps a valid
    // handle from being 0. An index past the last match gives 0.
    for (size_t i = 0; i < m_Cloths.slots.size(); ++i)
        if (m_Cloths.slots[i].live && m_Cloths.slots[i].value.scene == scene && scene != 0 && index-- == 0)
            return (m_Cloths.slots[i].generation << Table<ClothRecord>::kSlotBits) | static_cast<uint32_t>(i + 1);
    return 0;
}

ClothMeshHandle PhysicsKitStore::GetClothMesh(ClothHandle cloth) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    return record != nullptr ? record->meshHandle : 0u;
}

void* PhysicsKitStore::GetClothUserData(ClothHandle cloth) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    return record != nullptr ? record->desc.userData : nullptr;
}

uint32_t PhysicsKitStore::GetClothParticleCount(ClothHandle cloth) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    return record != nullptr ? static_cast<uint32_t>(record->positions.size()) : 0u;
}

void PhysicsKitStore::SetClothValue(ClothHandle cloth, ClothValue which, float value)
{
    // Must come before the log line, which already uses the value to index the name table.
    if (which < 0 || which >= kClothValueCount)
        return;
    if (IsRecording())
        Record(Format("SetClothValue %08x %s %g", cloth, kClothValueNames[which], value));
    ClothRecord* record = m_Cloths.Find(cloth);
    // A density change is logged but not stored. Values that are not finite are dropped too, as
    // one of them would spread through every particle within a step.
    if (record == nullptr || !IsFinite(value) || which == kClothDensity)
        return;
    record->desc.*kClothValueMembers[which] = value;
}

float PhysicsKitStore::GetClothValue(ClothHandle cloth, ClothValue which) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    if (record == nullptr || which < 0 || which >= kClothValueCount)
        return 0.0f;
    return record->desc.*kClothValueMembers[which];
}

void PhysicsKitStore::SetClothFlags(ClothHandle cloth, uint32_t flags)
{
    if (IsRecording())
        Record(Format("SetClothFlags %08x %u", cloth, flags));
    // The whole flag word is replaced, so to change one flag start from GetClothFlags. StepCloths
    // reads the flags afresh on each step.
    if (ClothRecord* record = m_Cloths.Find(cloth))
        record->desc.flags = flags;
}

uint32_t PhysicsKitStore::GetClothFlags(ClothHandle cloth) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    return record != nullptr ? record->desc.flags : 0u;
}

void PhysicsKitStore::SetClothExternalAcceleration(ClothHandle cloth, const Vec3& acceleration)
{
    if (IsRecording())
        Record(Format("SetClothExternalAcceleration %08x %g %g %g", cloth, acceleration.x, acceleration.y,
                      acceleration.z));
    ClothRecord* record = m_Cloths.Find(cloth);
    if (record != nullptr && IsFinite(acceleration))
        record->desc.externalAcceleration = acceleration;
}

Vec3 PhysicsKitStore::GetClothExternalAcceleration(ClothHandle cloth) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    return record != nullptr ? record->desc.externalAcceleration : Vec3{};
}

void PhysicsKitStore::WakeUpCloth(ClothHandle cloth, float wakeCounter)
{
    if (IsRecording())
        Record(Format("WakeUpCloth %08x %g", cloth, wakeCounter));
    if (ClothRecord* record = m_Cloths.Find(cloth))
    {
        // Both fields are set because StepCloths tests them separately. With a counter of 0 the
        // cloth gets one step, and falls asleep again at its end if it stayed below the sleep
        // speed.
        record->sleeping = false;
        record->wakeCounter = IsFinite(wakeCounter) ? wakeCounter : kClothWakeCounter;
    }
}

void PhysicsKitStore::PutClothToSleep(ClothHandle cloth)
{
    if (IsRecording())
        Record(Format("PutClothToSleep %08x", cloth));
    if (ClothRecord* record = m_Cloths.Find(cloth))
    {
        record->sleeping = true;
        record->wakeCounter = 0.0f;
        // Without this the old speeds would still be there on waking, and the cloth would carry on
        // with the motion it had before it slept.
        std::fill(record->velocities.begin(), record->velocities.end(), Vec3{});
    }
}

bool PhysicsKitStore::IsClothSleeping(ClothHandle cloth) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    return record != nullptr && record->sleeping;
}

void PhysicsKitStore::AttachClothToShape(ClothHandle cloth, ShapeHandle shapeHandle, uint32_t flags)
{
    if (IsRecording())
        Record(Format("AttachClothToShape %08x %08x %u", cloth, shapeHandle, flags));
    ClothRecord* record = m_Cloths.Find(cloth);
    const ShapeRecord* shape = m_Shapes.Find(shapeHandle);
    if (record == nullptr || shape == nullptr)
        return;
    // Attaches each particle that lies within the cloth's thickness of the shape at this moment.
    // It is a single test: particles that come near the shape later are not picked up.
    for (size_t i = 0; i < record->positions.size(); ++i)
    {
        // A copy, because PushOutOfShape moves the point it is given. Only its yes or no matters
        // here, and the particle itself stays where it is.
        Vec3 point = record->positions[i];
        Vec3 normal;
        if (!PushOutOfShape(*shape, record->desc.thickness, point, normal))
            continue;
        ClothRecord::Attachment attachment;
        attachment.shape = shapeHandle;
        attachment.particle = static_cast<uint32_t>(i);
        // Kept in the shape's own space, so StepCloths can put the particle back at the same spot
        // of the shape wherever the shape has moved.
        attachment.local = InverseTransform(shape->worldPose, record->positions[i]);
        attachment.flags = flags;
        record->attachments.push_back(attachment);
        // Pins the particle: prediction, edges, pressure and collisions now leave it alone.
        // StepCloths gives the mass back when the shape is gone.
        record->inverseMass[i] = 0.0f;
    }
}

int PhysicsKitStore::GetClothAttachedParticleCount(ClothHandle cloth) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    return record != nullptr ? static_cast<int>(record->attachments.size()) : 0;
}

void PhysicsKitStore::SetClothPositions(ClothHandle cloth, const void* positions, uint32_t strideBytes)
{
    if (IsRecording())
        Record(Format("SetClothPositions %08x stride %u", cloth, strideBytes));
    ClothRecord* record = m_Cloths.Find(cloth);
    if (record == nullptr || positions == nullptr || strideBytes < 12)
        return;
    // The buffer must hold one entry for each current particle, including those added by tearing.
    // An entry that is not finite leaves its particle as it was, while the others are still set.
    for (size_t i = 0; i < record->positions.size(); ++i)
    {
        const Vec3 p = LoadClothVec3(positions, strideBytes, i);
        if (IsFinite(p))
        {
            record->positions[i] = p;
            // Setting a position is a jump, not a motion, so the old speed is dropped. The sleep
            // state is not touched: a sleeping cloth stays where it is put.
            record->velocities[i] = Vec3{};
        }
    }
}

void PhysicsKitStore::SetClothConstrainPositions(ClothHandle cloth, const void* positions, uint32_t strideBytes)
{
    if (IsRecording())
        Record(Format("SetClothConstrainPositions %08x stride %u", cloth, strideBytes));
    ClothRecord* record = m_Cloths.Find(cloth);
    if (record == nullptr || positions == nullptr || strideBytes < 12)
        return;
    // Sized to the current particles, since the solver uses these positions only while their
    // number matches. They also have no effect until SetClothConstrainCoefficients has been
    // called.
    record->constrainPositions.resize(record->positions.size());
    for (size_t i = 0; i < record->positions.size(); ++i)
        record->constrainPositions[i] = LoadClothVec3(positions, strideBytes, i);
}

void PhysicsKitStore::SetClothConstrainNormals(ClothHandle cloth, const void* normals, uint32_t strideBytes)
{
    if (IsRecording())
        Record(Format("SetClothConstrainNormals %08x stride %u", cloth, strideBytes));
    ClothRecord* record = m_Cloths.Find(cloth);
    if (record == nullptr || normals == nullptr || strideBytes < 12)
        return;
    // Used only for the collision spheres of the constraints; without normals the solver still
    // applies the maximum distance.
    record->constrainNormals.resize(record->positions.size());
    for (size_t i = 0; i < record->positions.size(); ++i)
        record->constrainNormals[i] = LoadClothVec3(normals, strideBytes, i);
}

void PhysicsKitStore::SetClothConstrainCoefficients(ClothHandle cloth, const ClothConstrainCoefficients* coefficients,
                                                    uint32_t strideBytes)
{
    if (IsRecording())
    {
        // Logs the maxDistance of each particle, so the number of values in the line follows the
        // particle count.
        std::string line = Format("SetClothConstrainCoefficients %08x stride %u", cloth, strideBytes);
        const ClothRecord* record = m_Cloths.Find(cloth);
        for (size_t i = 0; record != nullptr && coefficients != nullptr && i < record->positions.size(); ++i)
        {
            ClothConstrainCoefficients c;
            std::memcpy(&c, reinterpret_cast<const uint8_t*>(coefficients) + i * strideBytes, sizeof(c));
            line += Format(" %g", c.maxDistance);
        }
        Record(line);
    }
    ClothRecord* record = m_Cloths.Find(cloth);
    if (record == nullptr || coefficients == nullptr || strideBytes < sizeof(ClothConstrainCoefficients))
        return;
    // The stride may be larger than the struct, so coefficients can sit inside a larger vertex
    // format. Storing them is what switches the constraints on: an empty vector means the solver
    // skips them.
    record->coefficients.resize(record->positions.size());
    for (size_t i = 0; i < record->positions.size(); ++i)
        std::memcpy(&record->coefficients[i], reinterpret_cast<const uint8_t*>(coefficients) + i * strideBytes,
                    sizeof(ClothConstrainCoefficients));
}

bool PhysicsKitStore::GetClothParticlePositions(ClothHandle cloth, std::vector<Vec3>& out) const
{
    const ClothRecord* record = m_Cloths.Find(cloth);
    if (record == nullptr)
        return false;
    out = record->positions;
    return true;
}

// --- Constraints, results and tearing -------------------------------------------------------------------------
void PhysicsKitStore::BuildClothConstraints(ClothRecord& cloth)
{
    // Also called after each tear, so the old edges have to go first. Pointers and references into
    // cloth.edges are not valid after this call.
    cloth.edges.clear();
    // Each edge with the third corners of the triangles that share it.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> edges;
    for (size_t t = 0; t + 2 < cloth.triangles.size(); t += 3)
        for (int k = 0; k < 3; ++k)
        {
            // The key is sorted, so two neighbours that walk their shared edge in opposite
            // directions land on the same entry. Triangles 0 1 2 and 2 1 3 both file edge 1-2,
            // with opposite corners 0 and 3, and together give five stretching edges and one
            // bending edge, 0-3.
            const uint32_t a = cloth.triangles[t + k], b = cloth.triangles[t + (k + 1) % 3];
            const uint32_t c = cloth.triangles[t + (k + 2) % 3];
            edges[{std::min(a, b), std::max(a, b)}].push_back(c);
        }
    // The map walks its edges in index order, so the same triangles give the same solving order,
    // and a stretching edge always has its lower index as a. That is the particle StepCloths
    // tears.
    for (const auto& [edge, opposite] : edges)
    {
        ClothRecord::Edge stretch;
        stretch.a = edge.first;
        stretch.b = edge.second;
        // Measured on the rest positions and not the current ones; otherwise a rebuild after a
        // tear would make the present stretch the new rest length.
        stretch.rest = Length(cloth.restPositions[edge.first] - cloth.restPositions[edge.second]);
        cloth.edges.push_back(stretch);
        // Bending is a distance between the two corners across a shared edge, which shrinks when
        // the cloth folds there. Border edges have one triangle and nothing to fold against, edges
        // with three or more have no single pair, and two equal corners mean a doubled triangle.
        if (opposite.size() == 2 && opposite[0] != opposite[1])
        {
            ClothRecord::Edge bend;
            bend.a = opposite[0];
            bend.b = opposite[1];
            bend.rest = Length(cloth.restPositions[opposite[0]] - cloth.restPositions[opposite[1]]);
            bend.bending = true;
            cloth.edges.push_back(bend);
        }
    }
}

void PhysicsKitStore::ComputeClothNormals(ClothRecord& cloth)
{
    // Resizes as well as clears, which brings the normals back in step with the positions after a
    // tear added a particle.
    cloth.normals.assign(cloth.positions.size(), Vec3{});
    for (size_t t = 0; t + 2 < cloth.triangles.size(); t += 3)
    {
        const uint32_t a = cloth.triangles[t], b = cloth.triangles[t + 1], c = cloth.triangles[t + 2];
        // Left unnormalized on purpose of the sum: its length is twice the triangle's area, so
        // large triangles weigh more in a shared corner's normal.
        const Vec3 n = Cross(cloth.positions[b] - cloth.positions[a], cloth.positions[c] - cloth.positions[a]);
        cloth.normals[a] = cloth.normals[a] + n;
        cloth.normals[b] = cloth.normals[b] + n;
        cloth.normals[c] = cloth.normals[c] + n;
    }
    for (Vec3& n : cloth.normals)
    {
        const float length = Length(n);
        // A particle with no triangles, or only degenerate ones, gets a zero normal instead of a
        // division by nearly 0.
        n = length > 1e-12f ? n * (1.0f / length) : Vec3{};
    }
}

// Copies the current state into the buffers named in the description. Each buffer and each counter
// is optional and tested on its own. Counts are cut to the stated maximum, and the counters report
// what was cut: 900 indices with maxIndices 600 write and report 600.
void PhysicsKitStore::WriteClothResults(ClothRecord& cloth)
{
    ClothMeshData& data = cloth.desc.meshData;
    // The width of the written indices comes from the flags of the mesh data, not from the flags
    // the mesh was cooked with.
    const bool shortIndices = (data.flags & kClothMesh16BitIndices) != 0;
    const uint32_t vertices = std::min<uint32_t>(static_cast<uint32_t>(cloth.positions.size()), data.maxVertices);
    if (data.verticesPosBegin != nullptr)
        for (uint32_t i = 0; i < vertices; ++i)
            std::memcpy(static_cast<uint8_t*>(data.verticesPosBegin) +
                            static_cast<size_t>(i) * data.verticesPosByteStride,
                        &cloth.positions[i], sizeof(Vec3));
    if (data.verticesNormalBegin != nullptr)
        for (uint32_t i = 0; i < vertices; ++i)
            std::memcpy(static_cast<uint8_t*>(data.verticesNormalBegin) +
                            static_cast<size_t>(i) * data.verticesNormalByteStride,
                        &cloth.normals[i], sizeof(Vec3));
    if (data.numVerticesPtr != nullptr)
        *data.numVerticesPtr = vertices;
    const uint32_t indices = std::min<uint32_t>(static_cast<uint32_t>(cloth.triangles.size()), data.maxIndices);
    if (data.indicesBegin != nullptr)
        for (uint32_t i = 0; i < indices; ++i)
            StoreClothIndex(data.indicesBegin, data.indicesByteStride, i, cloth.triangles[i], shortIndices);
    if (data.numIndicesPtr != nullptr)
        *data.numIndicesPtr = indices;
    const uint32_t parents = std::min<uint32_t>(static_cast<uint32_t>(cloth.parents.size()), data.maxParentIndices);
    if (data.parentIndicesBegin != nullptr)
        for (uint32_t i = 0; i < parents; ++i)
            StoreClothIndex(data.parentIndicesBegin, data.parentIndicesByteStride, i, cloth.parents[i], shortIndices);
    if (data.numParentIndicesPtr != nullptr)
        *data.numParentIndicesPtr = parents;
}

// Splits a particle in two: triangles on the side of the direction go to a new particle, the rest
// keep the old one. Returns true only if the split happened, and then every edge has been rebuilt;
// on false the cloth is as it was before.
bool PhysicsKitStore::TearClothParticle(ClothRecord& cloth, uint32_t particle, const Vec3& direction)
{
    // With a position buffer the limit is what the caller can receive; without one it is twice the
    // cooked point count.
    const uint32_t capacity = cloth.desc.meshData.verticesPosBegin != nullptr
                                  ? cloth.desc.meshData.maxVertices
                                  : static_cast<uint32_t>(cloth.mesh->points.size()) * 2u;
    if (particle >= cloth.positions.size() || cloth.positions.size() >= capacity)
        return false;
    // The index the new particle will have. It goes into the triangles before the particle exists,
    // so every way out of here must either add the particle or take the index back.
    const uint32_t torn = static_cast<uint32_t>(cloth.positions.size());
    const Vec3 at = cloth.positions[particle];
    bool moved = false;
    size_t kept = 0;
    for (size_t t = 0; t + 2 < cloth.triangles.size(); t += 3)
    {
        int corner = -1;
        for (int k = 0; k < 3; ++k)
            corner = cloth.triangles[t + k] == particle ? k : corner;
        if (corner < 0)
            continue;
        // The triangle's centre decides its side. With the particle at x = 0 and the direction
        // along +x, a triangle centred at 0.3 moves to the new particle and one at -0.3 stays. The
        // centre is read before the corner changes, as the new index has no position yet.
        const Vec3 centre = (cloth.positions[cloth.triangles[t]] + cloth.positions[cloth.triangles[t + 1]] +
                             cloth.positions[cloth.triangles[t + 2]]) *
                            (1.0f / 3.0f);
        if (Dot(centre - at, direction) > 0.0f)
        {
            cloth.triangles[t + static_cast<size_t>(corner)] = torn;
            moved = true;
        }
        else
            ++kept;
    }
    // No triangle lies on the far side, so no index was changed and there is nothing to undo.
    if (!moved)
        return false;
    if (kept == 0)
    {
        // Every triangle went to the new particle: nothing was torn after all.
        for (uint32_t& index : cloth.triangles)
            index = index == torn ? particle : index;
        return false;
    }
    // From here every array with one entry per particle must grow by one, or the solver would read
    // past the end. The new particle starts at the same place and speed as the old one, and they
    // drift apart because no edge joins them.
    cloth.positions.push_back(at);
    cloth.velocities.push_back(cloth.velocities[particle]);
    cloth.restPositions.push_back(cloth.restPositions[particle]);
    // A pinned particle leaves a free copy: the attachment still names the old index, so the new
    // one has to move by itself.
    cloth.inverseMass.push_back(cloth.inverseMass[particle] == 0.0f ? 1.0f : cloth.inverseMass[particle]);
    cloth.parents.push_back(particle);
    // The optional arrays stay empty if they were never set; otherwise they grow too, since the
    // solver compares their size with the particle count before using them.
    if (!cloth.constrainPositions.empty())
        cloth.constrainPositions.push_back(cloth.constrainPositions[particle]);
    if (!cloth.constrainNormals.empty())
        cloth.constrainNormals.push_back(cloth.constrainNormals[particle]);
    if (!cloth.coefficients.empty())
        cloth.coefficients.push_back(cloth.coefficients[particle]);
    BuildClothConstraints(cloth);
    ComputeClothNormals(cloth);
    // A cloth torn open holds no pressure.
    cloth.desc.flags &= ~static_cast<uint32_t>(kClothPressure);
    return true;
}

// Tests a point against the shape grown by the margin. If it is inside, moves it to the grown
// surface, sets the outward normal and returns true; otherwise returns false with point and normal
// unchanged. The solver uses it for collisions and AttachClothToShape only as a nearness test.
bool PhysicsKitStore::PushOutOfShape(const ShapeRecord& shape, float margin, Vec3& point, Vec3& normal)
{
    const ShapeDesc& desc = shape.desc;
    const Pose& pose = shape.worldPose;
    if (desc.kind == kShapeSphere || desc.kind == kShapeCapsule)
    {
        Vec3 centre = pose.position;
        if (desc.kind == kShapeCapsule)
        {
            const Vec3 local = InverseTransform(pose, point);
            const float half = 0.5f * desc.height;
            // The nearest point on the capsule's axis, which runs along local y. The height is the
            // distance between the cap centres: at height 2 a point at local y 5 is measured from
            // 1, and one at 0.3 from 0.3. After this the capsule is treated as a sphere around
            // that point.
            centre = Transform(pose, Vec3{0.0f, std::clamp(local.y, -half, half), 0.0f});
        }
        const Vec3 offset = point - centre;
        const float distance = Length(offset);
        const float reach = desc.radius + margin;
        if (distance >= reach)
            return false;
        // A point almost at the centre has no direction to leave by, so it goes straight up. With
        // radius 0.5 and margin 0.1, a point 0.4 from the centre ends 0.6 from it.
        normal = distance > 1e-6f ? offset * (1.0f / distance) : Vec3{0.0f, 1.0f, 0.0f};
        point = centre + normal * reach;
        return true;
    }
    if (desc.kind == kShapeBox)
    {
        const Vec3 local = InverseTransform(pose, point);
        const Vec3 reach = {desc.halfExtents.x + margin, desc.halfExtents.y + margin, desc.halfExtents.z + margin};
        // How far the point is below each pair of faces. It is inside only if all three are
        // positive, so a single one at 0 or less is enough to leave.
        const float depth[3] = {reach.x - std::fabs(local.x), reach.y - std::fabs(local.y),
                                reach.z - std::fabs(local.z)};
        if (depth[0] <= 0.0f || depth[1] <= 0.0f || depth[2] <= 0.0f)
            return false;
        // Leaves by the nearest face, the one with the least depth. For half extents of 1, no
        // margin and a local point (0.9, 0.2, 0) the depths are 0.1, 0.8 and 1, so x is chosen and
        // becomes 1.
        int axis = 0;
        for (int i = 1; i < 3; ++i)
            axis = depth[i] < depth[axis] ? i : axis;
        Vec3 pushed = local;
        Vec3 localNormal;
        // A point exactly in the middle counts as being on the positive side, so there is always a
        // face to leave by.
        const float side = Component(local, axis) >= 0.0f ? 1.0f : -1.0f;
        (axis == 0 ? pushed.x : axis == 1 ? pushed.y : pushed.z) = side * Component(reach, axis);
        (axis == 0 ? localNormal.x : axis == 1 ? localNormal.y : localNormal.z) = side;
        point = Transform(pose, pushed);
        normal = Rotate(pose.rotation, localNormal);
        return true;
    }
    // Any other kind of shape reports no contact, so it neither stops cloth nor attaches
    // particles.
    return false;
}

// --- The solver -----------------------------------------------------------------------------------------------
void PhysicsKitStore::StepCloths(SceneHandle handle, SceneRecord& scene, float elapsedTime)
{
    // The step's length divides the motion at the end to get the velocities, so a step of 0 cannot
    // go on.
    if (elapsedTime <= 0.0f)
        return;
    ForEachCloth(
        handle,
        [&](ClothHandle, ClothRecord& cloth)
        {
            // A copy that serves the whole step. A tear clears the pressure flag in the
            // description, which the solver sees from the next step.
            const uint32_t flags = cloth.desc.flags;
            // Attachments to shapes that are gone let go of their particles.
            for (size_t i = 0; i < cloth.attachments.size();)
            {
                // Done before the sleep test, so a sleeping or static cloth also lets go of shapes
                // that were removed. The index moves on only when nothing is erased, because an
                // erase slides the next attachment into this place.
                if (m_Shapes.Find(cloth.attachments[i].shape) != nullptr)
                {
                    ++i;
                    continue;
                }
                cloth.inverseMass[cloth.attachments[i].particle] = 1.0f;
                cloth.attachments.erase(cloth.attachments.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if (cloth.sleeping || (flags & kClothStatic) != 0)
                return;
            const size_t count = cloth.positions.size();
            const float dt = elapsedTime;
            Vec3 acceleration = cloth.desc.externalAcceleration;
            if ((flags & kClothGravity) != 0)
                acceleration = acceleration + scene.gravity;
            const float damping = (flags & kClothDamping) != 0 ? cloth.desc.dampingCoefficient : 0.0f;
            // The share of the speed that survives the step. Damping 0.5 with a step of 0.02 s
            // keeps 1 - 0.5 * 0.2 = 0.9; from 0.1 s on the time part is capped at 1 and the step
            // keeps 0.5.
            const float keep = std::max(0.0f, 1.0f - damping * std::min(1.0f, dt * 10.0f));
            // Must be taken before the prediction, as the final velocities are measured from these
            // positions.
            std::vector<Vec3> start = cloth.positions;
            for (size_t i = 0; i < count; ++i)
            {
                // Pinned particles are not predicted; the attachment pass in the iterations places
                // them.
                if (cloth.inverseMass[i] == 0.0f)
                    continue;
                cloth.velocities[i] = (cloth.velocities[i] + acceleration * dt) * keep;
                cloth.positions[i] = cloth.positions[i] + cloth.velocities[i] * dt;
            }
            const int iterations = std::max(1, cloth.desc.solverIterations);
            // Spreads the stiffness over the iterations so that the result depends less on their
            // number. Stiffness 0.75 with 2 iterations becomes 0.5 each: two halvings leave a
            // quarter of the error. The minimum keeps the base of the power from going negative,
            // as SetClothValue accepts numbers above 1.
            const float stretch = 1.0f - std::pow(1.0f - std::min(cloth.desc.stretchingStiffness, 1.0f),
                                                  1.0f / static_cast<float>(iterations));
            // Without the bending flag the stiffness is 0, and the loop below passes over the
            // bending edges.
            const float bend = (flags & kClothBending) != 0
                                   ? 1.0f - std::pow(1.0f - std::min(cloth.desc.bendingStiffness, 1.0f),
                                                     1.0f / static_cast<float>(iterations))
                                   : 0.0f;
            const bool collide = (flags & kClothDisableCollision) == 0;
            // Gathered over all iterations, so a particle that met a shape in just one of them
            // still feels friction.
            std::vector<uint8_t> touched(count, 0);
            // The order within an iteration matters: a later constraint has the last word over an
            // earlier one. Attachments come after everything that may have moved a pinned
            // particle, and collisions come last so that free particles end the iteration outside
            // the shapes tested.
            for (int iteration = 0; iteration < iterations; ++iteration)
            {
                for (const ClothRecord::Edge& edge : cloth.edges)
                {
                    const float stiffness = edge.bending ? bend : stretch;
                    const float wa = cloth.inverseMass[edge.a], wb = cloth.inverseMass[edge.b];
                    // With both ends pinned neither can move, and the sum of inverse masses would
                    // be a division by 0.
                    if (stiffness <= 0.0f || wa + wb == 0.0f)
                        continue;
                    const Vec3 delta = cloth.positions[edge.b] - cloth.positions[edge.a];
                    const float length = Length(delta);
                    if (length < 1e-9f)
                        continue;
                    // The error is shared by inverse mass. At rest length 1, length 1.2 and
                    // stiffness 1, two free particles move 0.1 each towards each other; if one is
                    // pinned, the other moves the whole 0.2. Each edge works on positions already
                    // changed by the edges before it.
                    const Vec3 correction = delta * (stiffness * (length - edge.rest) / (length * (wa + wb)));
                    cloth.positions[edge.a] = cloth.positions[edge.a] + correction * wa;
                    cloth.positions[edge.b] = cloth.positions[edge.b] - correction * wb;
                }
                // A flat cloth has no rest volume to hold, and one wound inwards has a negative
                // one, so both are passed over.
                if ((flags & kClothPressure) != 0 && cloth.restVolume > 1e-9f)
                {
                    // The volume constraint: every particle moves along its gradient of the volume.
                    std::vector<Vec3> gradient(count, Vec3{});
                    // Each corner's gradient is the cross product of the other two over 6, the
                    // derivative of the sum in ClothVolume. It points where moving the particle
                    // makes the volume grow fastest.
                    for (size_t t = 0; t + 2 < cloth.triangles.size(); t += 3)
                    {
                        const uint32_t a = cloth.triangles[t], b = cloth.triangles[t + 1], c = cloth.triangles[t + 2];
                        gradient[a] = gradient[a] + Cross(cloth.positions[b], cloth.positions[c]) * (1.0f / 6.0f);
                        gradient[b] = gradient[b] + Cross(cloth.positions[c], cloth.positions[a]) * (1.0f / 6.0f);
                        gradient[c] = gradient[c] + Cross(cloth.positions[a], cloth.positions[b]) * (1.0f / 6.0f);
                    }
                    float sum = 0.0f;
                    for (size_t i = 0; i < count; ++i)
                        sum += cloth.inverseMass[i] * Dot(gradient[i], gradient[i]);
                    // The pressure value scales the volume to hold: with rest volume 0.5 and
                    // pressure 1.2 the aim is 0.6, so a cloth now at 0.55 has an error of 0.05 and
                    // swells.
                    const float error =
                        cloth.desc.pressure * cloth.restVolume - ClothVolume(cloth.positions, cloth.triangles);
                    // Dividing by the weighted sum of squared gradients gives the step that closes
                    // the error to first order. Pinned particles have weight 0 and stay, and if
                    // nothing can move the sum is 0 and the step is left out.
                    if (sum > 1e-12f)
                        for (size_t i = 0; i < count; ++i)
                            cloth.positions[i] =
                                cloth.positions[i] + gradient[i] * (cloth.inverseMass[i] * error / sum);
                }
                if (!cloth.coefficients.empty() && cloth.constrainPositions.size() == count)
                    for (size_t i = 0; i < count; ++i)
                    {
                        const ClothConstrainCoefficients& c = cloth.coefficients[i];
                        const Vec3& target = cloth.constrainPositions[i];
                        // The sphere's centre lies behind the target along its normal. Distance
                        // 0.5 and radius 0.4 put its surface 0.1 behind the target, which is how
                        // far the particle may sink straight in. It needs a normal for each
                        // particle, and a radius or distance of 0 switches it off.
                        if (c.collisionSphereRadius > 0.0f && c.collisionSphereDistance > 0.0f &&
                            cloth.constrainNormals.size() == count)
                        {
                            const Vec3 centre = target - cloth.constrainNormals[i] * c.collisionSphereDistance;
                            const Vec3 offset = cloth.positions[i] - centre;
                            const float distance = Length(offset);
                            // A particle right at the centre has no direction to be pushed in and
                            // is left for the distance limit below.
                            if (distance < c.collisionSphereRadius && distance > 1e-6f)
                                cloth.positions[i] = centre + offset * (c.collisionSphereRadius / distance);
                        }
                        const Vec3 offset = cloth.positions[i] - target;
                        const float distance = Length(offset);
                        // The limit comes after the sphere, so it wins if the two disagree. A
                        // maxDistance of 0 or less holds the particle at its target; with 0.2 a
                        // particle 0.5 away is scaled back by 0.4. Pinned particles are moved here
                        // as well, and the attachments below put them back.
                        const float reach = std::max(0.0f, c.maxDistance);
                        if (distance > reach)
                            cloth.positions[i] = distance > 1e-9f ? target + offset * (reach / distance) : target;
                    }
                for (const ClothRecord::Attachment& attachment : cloth.attachments)
                    if (const ShapeRecord* shape = m_Shapes.Find(attachment.shape))
                        cloth.positions[attachment.particle] = Transform(shape->worldPose, attachment.local);
                if (collide)
                    ForEachShape(scene,
                                 [&](ShapeHandle, const ShapeRecord& shape)
                                 {
                                     // Triggers do not push. The cloth's group picks a row of the
                                     // scene's table and the shape's group a bit in it: for groups
                                     // 3 and 5, bit 5 of row 3 must be set. The remainders keep
                                     // the row and the shift in range.
                                     if ((shape.desc.flags & kTriggerEnable) != 0 ||
                                         (scene.groupCollision[cloth.desc.collisionGroup % kGroupCount] &
                                          (1u << (shape.desc.group % kGroupCount))) == 0)
                                         return;
                                     for (size_t i = 0; i < count; ++i)
                                     {
                                         Vec3 normal;
                                         // Pinned particles lie on or in their shape by design and
                                         // must not be pushed off it.
                                         if (cloth.inverseMass[i] != 0.0f &&
                                             PushOutOfShape(shape, cloth.desc.thickness, cloth.positions[i], normal))
                                             touched[i] = 1;
                                     }
                                 });
            }
            // Velocities from the motion; particles touching a shape lose part of their sliding speed.
            float fastest = 0.0f;
            for (size_t i = 0; i < count; ++i)
            {
                // Taken from the distance really covered, so every correction of the iterations
                // also changes the speed carried into the next step.
                Vec3 velocity = (cloth.positions[i] - start[i]) * (1.0f / dt);
                // Scales the whole velocity: friction 0.25 leaves three quarters of it.
                if (touched[i] != 0)
                    velocity = velocity * (1.0f - cloth.desc.friction);
                // Pinned particles get no speed, so a cloth whose free particles are quiet can
                // fall asleep even while its attachments are carried along.
                cloth.velocities[i] = cloth.inverseMass[i] == 0.0f ? Vec3{} : velocity;
                fastest = std::max(fastest, Length(cloth.velocities[i]));
            }
            // Tearing: an edge stretched past the tear factor tears its first particle off its far side.
            if ((flags & kClothTearable) != 0)
                for (size_t e = 0; e < cloth.edges.size(); ++e)
                {
                    // A copy, since a successful tear rebuilds the vector it comes from. Bending
                    // edges never tear.
                    const ClothRecord::Edge edge = cloth.edges[e];
                    if (edge.bending || edge.rest <= 0.0f)
                        continue;
                    const Vec3 delta = cloth.positions[edge.b] - cloth.positions[edge.a];
                    // At rest length 0.1 and tear factor 1.5 the edge tears beyond 0.15. The
                    // direction runs from a to b, so the triangles on b's side take the new
                    // particle. If the tear is refused the edges are unchanged and the search goes
                    // on to the next one; a success ends it, so a step makes at most one tear.
                    if (Length(delta) > edge.rest * cloth.desc.tearFactor && TearClothParticle(cloth, edge.a, delta))
                        break; // the constraints were rebuilt
                }
            // Needed on steps without a tear as well, because the particles have moved since the
            // normals were last computed.
            ComputeClothNormals(cloth);
            const float sleepSpeed =
                cloth.desc.sleepLinearVelocity >= 0.0f ? cloth.desc.sleepLinearVelocity : kClothSleepSpeed;
            // The fastest particle decides for the whole cloth. While it is slow the counter runs
            // down; any faster motion lifts the counter back to at least 0.4 s, without shortening
            // a longer time set by WakeUpCloth.
            if (fastest < sleepSpeed)
            {
                cloth.wakeCounter -= dt;
                if (cloth.wakeCounter <= 0.0f)
                {
                    cloth.sleeping = true;
                    std::fill(cloth.velocities.begin(), cloth.velocities.end(), Vec3{});
                }
            }
            else
                cloth.wakeCounter = std::max(cloth.wakeCounter, kClothWakeCounter);
        });
}
} // namespace physkit
