/*
 * Holds scenes, actors, shapes, joints, meshes and height fields as records in tables and carries
 * out calls on them by handle, with handle 0 standing for none. A changing call usually logs
 * itself, looks up the handle, checks the input, alters the record and then tells a back end
 * through an On... hook. CreateSDK has to succeed before scenes, meshes and height fields can be
 * made, and InitCooking before meshes can be cooked. Shapes belong to actors and actors to scenes,
 * so release works from the scene down, with joints removed before the actors they tie. Simulate
 * moves bodies through StepBodies, whose results come back through StoreSimulatedState.
 */
#include "Platform/Physics3D/PhysicsKitStore.h"

#include "Platform/Physics3D/KitMath.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace physkit
{
namespace
{
bool ValidGroup(int group)
{
    return group >= 0 && group < kGroupCount;
}

// An inside-out box: folding a first point in with Min and Max gives exactly that point, as
// PointBounds needs, and a test against an ordinary box finds no overlap.
Bounds EmptyBounds()
{
    return {{3.4028235e38f, 3.4028235e38f, 3.4028235e38f}, {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f}};
}
} // namespace

// Builds the lines given to Record. The write is bounded by the buffer, so text beyond 511
// characters is cut off. Arguments must match the format, since nothing here checks them.
std::string Format(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

// --- Geometry -------------------------------------------------------------------------------------------------
Bounds ComputeShapeWorldBounds(const ShapeDesc& desc, const Pose& pose, const PhysicsKitStore::MeshGeometry* geometry)
{
    Vec3 extents;
    Vec3 centre = pose.position;
    const Quat& q = pose.rotation;
    // The shape's own axes in world space. Adding up the absolute axes, scaled by the half sizes,
    // gives the half size of the world-aligned box round the turned shape. Half sizes (1, 2, 3)
    // turned 90 degrees about Z give (2, 1, 3).
    const Vec3 axes[3] = {Rotate(q, {1, 0, 0}), Rotate(q, {0, 1, 0}), Rotate(q, {0, 0, 1})};
    switch (desc.kind)
    {
    case kShapeBox:
        extents =
            Abs(axes[0]) * desc.halfExtents.x + Abs(axes[1]) * desc.halfExtents.y + Abs(axes[2]) * desc.halfExtents.z;
        break;
    case kShapeSphere:
        extents = {desc.radius, desc.radius, desc.radius};
        break;
    case kShapeCapsule:
        // The capsule runs along local Y and height leaves out the caps, so the radius is added on
        // top. Upright with height 2 and radius 0.5, the half size is (0.5, 1.5, 0.5).
        extents = Abs(axes[1]) * (desc.height * 0.5f) + Vec3{desc.radius, desc.radius, desc.radius};
        break;
    case kShapeWheel:
        // The wheel anywhere along its travel.
        centre = centre - axes[1] * (desc.suspensionTravel * 0.5f);
        // With the centre lowered by half the travel, this reaches both ends. An upright wheel at
        // y = 1 with radius 0.3 and travel 0.2 covers 0.5 to 1.3.
        extents = Abs(axes[1]) * (desc.suspensionTravel * 0.5f) + Vec3{desc.radius, desc.radius, desc.radius};
        break;
    case kShapeConvex:
    case kShapeTriangleMesh:
    case kShapeHeightField:
        if (geometry != nullptr && !geometry->points.empty())
        {
            // Turns the box of the local bounds instead of visiting the points, so the cost does
            // not grow with the mesh but the result may be looser than the mesh. The local centre
            // is rotated too, because the points need not be centred on the shape's origin.
            const Vec3 localCentre = (geometry->localBounds.min + geometry->localBounds.max) * 0.5f;
            const Vec3 half = (geometry->localBounds.max - geometry->localBounds.min) * 0.5f;
            centre = pose.position + Rotate(q, localCentre);
            extents = Abs(axes[0]) * half.x + Abs(axes[1]) * half.y + Abs(axes[2]) * half.z;
        }
        break;
    }
    return {centre - extents, centre + extents};
}

// --- SDK ------------------------------------------------------------------------------------------------------
void PhysicsKitStore::ReportInvalid(const char* message)
{
    constexpr int kInvalidParameter = 1;
    if (m_Output != nullptr)
        m_Output->ReportError(kInvalidParameter, message, "", 0);
}

// A refused call leaves the store as it was. On success the parameters are zeroed before the
// defaults are written, so values from an earlier SDK do not carry over. The output is kept as a
// raw pointer and must stay alive until ReleaseSDK, because ReportInvalid writes to it.
bool PhysicsKitStore::CreateSDK(uint32_t version, Allocator*, OutputStream* output, const SDKDesc& desc)
{
    if (IsRecording())
        Record(Format("CreateSDK %08x %u %u %u %u %08x %u %08x", version, desc.words[0], desc.words[1], desc.words[2],
                      desc.words[3], desc.words[4], desc.words[5], desc.words[6]));
    // IsRefused comes last, so it is asked only about a call that has passed the other checks.
    // CreateJoint differs and asks before it validates the descriptor.
    if (version != kSDKVersion283 || IsRefused("CreateSDK"))
        return false;
    m_SDKCreated = true;
    m_Output = output;
    for (float& value : m_Parameters)
        value = 0.0f;
    // The kit's own defaults.
    m_Parameters[kParamSkinWidth] = 0.025f;
    m_Parameters[kParamDefaultSleepLinVelSquared] = 0.15f * 0.15f;
    m_Parameters[kParamDefaultSleepAngVelSquared] = 0.14f * 0.14f;
    m_Parameters[kParamBounceThreshold] = -2.0f;
    m_Parameters[kParamMaxAngularVelocity] = 7.0f;
    m_Parameters[kParamAsynchronousMeshCreation] = 1.0f;
    return true;
}

// Scenes go first, through ReleaseScene, so that the hooks run while the records still exist;
// clearing the tables at once would leave a back end holding objects whose records are gone. The
// cooking state is not touched, as InitCooking and CloseCooking manage it.
void PhysicsKitStore::ReleaseSDK()
{
    if (IsRecording())
        Record("ReleaseSDK");
    // A handle packs the slot's generation above kSlotBits and the slot index plus one below, so
    // it is rebuilt from the slot here. The plus one keeps slot 0 from giving a zero low part,
    // which leaves handle 0 free to mean none.
    for (size_t i = 0; i < m_Scenes.slots.size(); ++i)
        if (m_Scenes.slots[i].live)
            ReleaseScene((m_Scenes.slots[i].generation << Table<SceneRecord>::kSlotBits) |
                         static_cast<uint32_t>(i + 1));
    m_Scenes.Clear();
    m_Actors.Clear();
    m_Shapes.Clear();
    m_Skeletons.Clear();
    m_Meshes.Clear();
    m_HeightFields.Clear();
    m_Joints.Clear();
    m_Cloths.Clear();
    m_ClothMeshes.Clear();
    m_Controllers.Clear();
    m_ControllerManagers.Clear();
    m_SDKCreated = false;
    m_Output = nullptr;
}

void PhysicsKitStore::GlobalCleanup()
{
    if (IsRecording())
        Record("GlobalCleanup");
}

bool PhysicsKitStore::InitCooking(Allocator*, OutputStream*)
{
    if (IsRecording())
        Record("InitCooking");
    if (IsRefused("InitCooking"))
        return false;
    m_CookingInitialized = true;
    return true;
}

void PhysicsKitStore::CloseCooking()
{
    if (IsRecording())
        Record("CloseCooking");
    m_CookingInitialized = false;
}

// A bad index or a value that is not finite is logged but otherwise ignored. GetParameter answers
// 0 for a bad index, which looks the same as a parameter holding 0.
void PhysicsKitStore::SetParameter(int parameter, float value)
{
    if (IsRecording())
        Record(Format("SetParameter %d %g", parameter, value));
    if (parameter >= 0 && parameter < kParamCount && IsFinite(value))
        m_Parameters[parameter] = value;
}

float PhysicsKitStore::GetParameter(int parameter) const
{
    return parameter >= 0 && parameter < kParamCount ? m_Parameters[parameter] : 0.0f;
}

// --- Scenes ---------------------------------------------------------------------------------------------------
SceneHandle PhysicsKitStore::CreateScene(const SceneDesc& desc)
{
    if (IsRecording())
        Record(Format("CreateScene %g %g %g", desc.gravity.x, desc.gravity.y, desc.gravity.z));
    if (!m_SDKCreated || !IsValid(desc) || IsRefused("CreateScene"))
        return 0;
    SceneRecord record;
    record.gravity = desc.gravity;
    // A new scene starts with all mask bits set, so groups collide until SetGroupCollisionFlag
    // turns a pair off, and with no pair flags.
    for (int i = 0; i < kGroupCount; ++i)
    {
        record.groupCollision[i] = 0xFFFFFFFFu;
        for (int j = 0; j < kGroupCount; ++j)
            record.actorPairFlags[i][j] = 0;
    }
    // The default material 0: friction 0.5, no bounce (the engine rewrites it).
    MaterialDesc defaultMaterial;
    defaultMaterial.dynamicFriction = 0.5f;
    defaultMaterial.staticFriction = 0.5f;
    // materials and materialLive run in parallel and must grow together. ReleaseMaterial refuses
    // slot 0, so a scene keeps its default material for life.
    record.materials.push_back(defaultMaterial);
    record.materialLive.push_back(true);
    const SceneHandle handle = m_Scenes.Add(std::move(record));
    OnSceneCreated(handle, *m_Scenes.Find(handle));
    return handle;
}

// Takes the scene apart in order: joints, cloths, actors with their shapes, then the scene itself.
// OnSceneReleased has to come before the removal because it is given a reference to the record.
void PhysicsKitStore::ReleaseScene(SceneHandle handle)
{
    if (IsRecording())
        Record(Format("ReleaseScene %08x", handle));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr)
        return;
    RemoveJoints(handle, 0);
    for (size_t i = 0; i < m_Cloths.slots.size(); ++i)
        if (m_Cloths.slots[i].live && m_Cloths.slots[i].value.scene == handle)
            m_Cloths.Remove((m_Cloths.slots[i].generation << Table<ClothRecord>::kSlotBits) |
                            static_cast<uint32_t>(i + 1));
    // A copy, because RemoveActor erases the handle from scene->actors and would upset a loop over
    // the original list.
    const std::vector<ActorHandle> actors = scene->actors;
    for (ActorHandle actor : actors)
        if (ActorRecord* record = m_Actors.Find(actor))
            RemoveActor(actor, *record, *scene);
    OnSceneReleased(handle, *scene);
    m_Scenes.Remove(handle);
}

void PhysicsKitStore::SetGravity(SceneHandle handle, const Vec3& gravity)
{
    if (IsRecording())
        Record(Format("SetGravity %08x %g %g %g", handle, gravity.x, gravity.y, gravity.z));
    if (SceneRecord* scene = m_Scenes.Find(handle); scene != nullptr && IsFinite(gravity))
        scene->gravity = gravity;
}

Vec3 PhysicsKitStore::GetGravity(SceneHandle handle) const
{
    const SceneRecord* scene = m_Scenes.Find(handle);
    return scene != nullptr ? scene->gravity : Vec3{};
}

// The three values are stored together or not at all: a time step limit that is zero, negative or
// not finite leaves the former timing in place.
void PhysicsKitStore::SetTiming(SceneHandle handle, float maxTimestep, int maxIterations, TimeStepMethod method)
{
    if (IsRecording())
        Record(Format("SetTiming %08x %g %d %d", handle, maxTimestep, maxIterations, static_cast<int>(method)));
    if (SceneRecord* scene = m_Scenes.Find(handle); scene != nullptr && IsFinite(maxTimestep) && maxTimestep > 0.0f)
    {
        scene->maxTimestep = maxTimestep;
        scene->maxIterations = maxIterations;
        scene->method = method;
    }
}

// Written in both orders, so that a lookup gives the same flags whichever group comes first. The
// flags replace the former value and are not merged with it.
void PhysicsKitStore::SetActorGroupPairFlags(SceneHandle handle, int group1, int group2, uint32_t flags)
{
    if (IsRecording())
        Record(Format("SetActorGroupPairFlags %08x %d %d %u", handle, group1, group2, flags));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || !ValidGroup(group1) || !ValidGroup(group2))
        return;
    scene->actorPairFlags[group1][group2] = flags;
    scene->actorPairFlags[group2][group1] = flags;
}

uint32_t PhysicsKitStore::GetActorGroupPairFlags(SceneHandle handle, int group1, int group2) const
{
    const SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || !ValidGroup(group1) || !ValidGroup(group2))
        return 0;
    return scene->actorPairFlags[group1][group2];
}

void PhysicsKitStore::SetGroupCollisionFlag(SceneHandle handle, int group1, int group2, bool collide)
{
    if (IsRecording())
        Record(Format("SetGroupCollisionFlag %08x %d %d %d", handle, group1, group2, collide ? 1 : 0));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || !ValidGroup(group1) || !ValidGroup(group2))
        return;
    // Bit n of a group's mask says whether it collides with group n. Both masks change to keep the
    // relation symmetric: for groups 3 and 5, bit 5 changes in mask 3 and bit 3 in mask 5.
    const uint32_t bit1 = 1u << group1, bit2 = 1u << group2;
    if (collide)
    {
        scene->groupCollision[group1] |= bit2;
        scene->groupCollision[group2] |= bit1;
    }
    else
    {
        scene->groupCollision[group1] &= ~bit2;
        scene->groupCollision[group2] &= ~bit1;
    }
}

bool PhysicsKitStore::GetGroupCollisionFlag(SceneHandle handle, int group1, int group2) const
{
    const SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || !ValidGroup(group1) || !ValidGroup(group2))
        return false;
    return (scene->groupCollision[group1] & (1u << group2)) != 0;
}

// Replaces the three receivers together; null is allowed, and BreakJoint tests for it. The raw
// pointers are kept, so a receiver must stay alive until it is replaced or the scene is released.
void PhysicsKitStore::SetReports(SceneHandle handle, TriggerReport* triggers, ContactReport* contacts,
                                 JointNotify* joints)
{
    if (IsRecording())
        Record(Format("SetReports %08x %d %d %d", handle, triggers != nullptr, contacts != nullptr, joints != nullptr));
    if (SceneRecord* scene = m_Scenes.Find(handle))
    {
        scene->triggers = triggers;
        scene->contacts = contacts;
        scene->joints = joints;
    }
}

int PhysicsKitStore::GetActorCount(SceneHandle handle) const
{
    const SceneRecord* scene = m_Scenes.Find(handle);
    return scene != nullptr ? static_cast<int>(scene->actors.size()) : 0;
}

int PhysicsKitStore::GetStaticShapeCount(SceneHandle handle) const
{
    const SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr)
        return 0;
    int count = 0;
    ForEachShape(*scene,
                 [&](ShapeHandle, const ShapeRecord& shape)
                 {
                     const ActorRecord* actor = m_Actors.Find(shape.actor);
                     if (actor != nullptr && !actor->dynamic)
                         ++count;
                 });
    return count;
}

int PhysicsKitStore::GetJointCount(SceneHandle handle) const
{
    int count = 0;
    for (const auto& slot : m_Joints.slots)
        if (slot.live && slot.value.scene == handle)
            ++count;
    return count;
}

void PhysicsKitStore::Simulate(SceneHandle handle, float elapsedTime)
{
    if (IsRecording())
        Record(Format("Simulate %08x %g", handle, elapsedTime));
    SceneRecord* scene = m_Scenes.Find(handle);
    // A zero-length step moves nothing but still reports what touches (a back end's StepBodies).
    if (scene != nullptr && IsFinite(elapsedTime) && elapsedTime >= 0.0f)
    {
        // Bodies step first, then cloths, and the cloth results are written out when both are
        // done. FetchResults does no waiting of its own and just tells whether the scene exists.
        StepBodies(handle, *scene, elapsedTime);
        StepCloths(handle, *scene, elapsedTime);
        ForEachCloth(handle, [](ClothHandle, ClothRecord& cloth) { WriteClothResults(cloth); });
    }
}

void PhysicsKitStore::FlushStream(SceneHandle handle)
{
    if (IsRecording())
        Record(Format("FlushStream %08x", handle));
}

bool PhysicsKitStore::FetchResults(SceneHandle handle, bool block)
{
    if (IsRecording())
        Record(Format("FetchResults %08x %d", handle, block ? 1 : 0));
    return m_Scenes.Find(handle) != nullptr;
}

void PhysicsKitStore::FlushCaches(SceneHandle handle)
{
    if (IsRecording())
        Record(Format("FlushCaches %08x", handle));
}

// --- Materials ------------------------------------------------------------------------------------------------
MaterialIndex PhysicsKitStore::CreateMaterial(SceneHandle handle, const MaterialDesc& desc)
{
    if (IsRecording())
        Record(Format("CreateMaterial %08x %g %g %g %g %g (%g %g %g) %u %d %d", handle, desc.dynamicFriction,
                      desc.staticFriction, desc.restitution, desc.dynamicFrictionV, desc.staticFrictionV,
                      desc.dirOfAnisotropy.x, desc.dirOfAnisotropy.y, desc.dirOfAnisotropy.z, desc.flags,
                      desc.frictionCombineMode, desc.restitutionCombineMode));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene != nullptr && !IsValid(desc))
        ReportInvalid("Supplied material descriptor is invalid.");
    if (scene == nullptr || !IsValid(desc) || IsRefused("CreateMaterial"))
        return kInvalidMaterialIndex;
    // Reuses the first released slot before growing the list. With slots 0, 1 and 2 and slot 1
    // released, the next material gets index 1. The scan skips slot 0, the default.
    for (size_t i = 1; i < scene->materials.size(); ++i)
        if (!scene->materialLive[i])
        {
            scene->materials[i] = desc;
            scene->materialLive[i] = true;
            return static_cast<MaterialIndex>(i);
        }
    // The list stops short of kInvalidMaterialIndex, because a real material with that index would
    // look like a failure.
    if (scene->materials.size() >= kInvalidMaterialIndex)
        return kInvalidMaterialIndex;
    scene->materials.push_back(desc);
    scene->materialLive.push_back(true);
    return static_cast<MaterialIndex>(scene->materials.size() - 1);
}

// Marks the slot free instead of erasing it, since erasing would shift the indices that shapes
// hold. CreateMaterial may hand the index out again.
void PhysicsKitStore::ReleaseMaterial(SceneHandle handle, MaterialIndex index)
{
    if (IsRecording())
        Record(Format("ReleaseMaterial %08x %u", handle, index));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || index == 0 || index >= scene->materials.size())
        return;
    scene->materialLive[index] = false;
}

// Overwrites a live material under the same index. Index 0 is allowed, which is how the default
// material can be rewritten; a released index is refused until CreateMaterial gives it out again.
bool PhysicsKitStore::LoadMaterial(SceneHandle handle, MaterialIndex index, const MaterialDesc& desc)
{
    if (IsRecording())
        Record(Format("LoadMaterial %08x %u %g %g %g (%g %g %g) %u", handle, index, desc.dynamicFriction,
                      desc.staticFriction, desc.restitution, desc.dirOfAnisotropy.x, desc.dirOfAnisotropy.y,
                      desc.dirOfAnisotropy.z, desc.flags));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || index >= scene->materials.size() || !scene->materialLive[index] || !IsValid(desc))
        return false;
    scene->materials[index] = desc;
    return true;
}

bool PhysicsKitStore::SaveMaterial(SceneHandle handle, MaterialIndex index, MaterialDesc& out) const
{
    const SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || index >= scene->materials.size() || !scene->materialLive[index])
        return false;
    out = scene->materials[index];
    return true;
}

// --- Actors ---------------------------------------------------------------------------------------------------
ActorHandle PhysicsKitStore::CreateStaticActor(SceneHandle handle, const StaticActorDesc& desc)
{
    const ShapeDesc& s = desc.shape;
    if (IsRecording())
        Record(Format("CreateStaticActor %08x group %u shape %d (%g %g %g) r %g h %g flags %u material %u layer %u",
                      handle, desc.group, static_cast<int>(s.kind), s.halfExtents.x, s.halfExtents.y, s.halfExtents.z,
                      s.radius, s.height, s.flags, s.materialIndex, s.group));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene != nullptr && !IsValid(desc))
        ReportInvalid("Supplied actor descriptor is invalid.");
    // Null is an error for the three mesh-based kinds but the normal answer for the others, hence
    // the test of the kind below.
    const std::shared_ptr<const MeshGeometry> geometry = FindShapeGeometry(desc.shape);
    const bool meshMissing =
        (s.kind == kShapeConvex || s.kind == kShapeTriangleMesh || s.kind == kShapeHeightField) && geometry == nullptr;
    if (scene != nullptr && IsValid(desc) && meshMissing)
        ReportInvalid("Supplied shape descriptor names no mesh of its kind.");
    if (scene == nullptr || !IsValid(desc) || meshMissing || IsRefused("CreateStaticActor"))
        return 0;
    ActorRecord actor;
    actor.scene = handle;
    actor.pose = desc.globalPose;
    actor.group = desc.group;
    actor.userData = desc.userData;
    // The actor goes in first because the shape record needs its handle. The two then refer to
    // each other by handle, and changes after this point must go to the stored records, since the
    // local ones have been moved from.
    const ActorHandle actorHandle = m_Actors.Add(std::move(actor));
    ShapeRecord shape;
    shape.actor = actorHandle;
    shape.desc = desc.shape;
    shape.geometry = geometry;
    const ShapeHandle shapeHandle = m_Shapes.Add(std::move(shape));
    ShapeRecord& stored = *m_Shapes.Find(shapeHandle);
    m_Actors.Find(actorHandle)->shapes.push_back(shapeHandle);
    scene->actors.push_back(actorHandle);
    // World pose and bounds must be ready before OnShapeAdded, which is handed this record.
    stored.worldPose = desc.globalPose * desc.shape.localPose;
    stored.worldBounds = ComputeShapeWorldBounds(stored.desc, stored.worldPose, stored.geometry.get());
    OnShapeAdded(shapeHandle, stored, *scene);
    return actorHandle;
}

// The common end of ReleaseActor and ReleaseScene. Hooks run while the records they receive still
// exist: joints, then shapes, then the body. The actor's own record goes last, and the reference
// passed in must not be used after that.
void PhysicsKitStore::RemoveActor(ActorHandle handle, ActorRecord& actor, SceneRecord& scene)
{
    // A joint cannot outlive one of its actors.
    RemoveJoints(actor.scene, handle);
    for (ShapeHandle shapeHandle : actor.shapes)
        if (ShapeRecord* shape = m_Shapes.Find(shapeHandle))
        {
            OnShapeRemoved(shapeHandle, *shape, scene);
            m_Shapes.Remove(shapeHandle);
        }
    if (actor.dynamic)
        OnBodyRemoved(handle, actor, scene);
    for (size_t i = 0; i < scene.actors.size(); ++i)
        if (scene.actors[i] == handle)
        {
            scene.actors.erase(scene.actors.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    m_Actors.Remove(handle);
}

void PhysicsKitStore::ReleaseActor(ActorHandle handle)
{
    if (IsRecording())
        Record(Format("ReleaseActor %08x", handle));
    ActorRecord* actor = m_Actors.Find(handle);
    if (actor == nullptr)
        return;
    if (SceneRecord* scene = m_Scenes.Find(actor->scene))
        RemoveActor(handle, *actor, *scene);
}

// Indices follow the order in which shapes were added; releasing a shape moves the later ones down
// by one.
ShapeHandle PhysicsKitStore::GetActorShape(ActorHandle handle, int index) const
{
    const ActorRecord* actor = m_Actors.Find(handle);
    if (actor == nullptr || index < 0 || index >= static_cast<int>(actor->shapes.size()))
        return 0;
    return actor->shapes[static_cast<size_t>(index)];
}

void* PhysicsKitStore::GetActorUserData(ActorHandle handle) const
{
    const ActorRecord* actor = m_Actors.Find(handle);
    return actor != nullptr ? actor->userData : nullptr;
}

void PhysicsKitStore::SetActorGroup(ActorHandle handle, uint16_t group)
{
    if (IsRecording())
        Record(Format("SetActorGroup %08x %u", handle, group));
    if (ActorRecord* actor = m_Actors.Find(handle); actor != nullptr && group < kGroupCount)
        actor->group = group;
}

uint16_t PhysicsKitStore::GetActorGroup(ActorHandle handle) const
{
    const ActorRecord* actor = m_Actors.Find(handle);
    return actor != nullptr ? actor->group : 0;
}

void PhysicsKitStore::SetActorGlobalPosition(ActorHandle handle, const Vec3& position)
{
    if (IsRecording())
        Record(Format("SetActorGlobalPosition %08x %g %g %g", handle, position.x, position.y, position.z));
    ActorRecord* actor = m_Actors.Find(handle);
    if (actor == nullptr || !IsFinite(position))
        return;
    actor->pose.position = position;
    // A static actor's shapes are announced one by one through OnShapeChanged. A body's shapes are
    // refreshed quietly and the body is announced once below.
    UpdateActorShapesWorld(*actor, !actor->dynamic);
    if (actor->dynamic)
    {
        // StepBodies skips sleeping bodies, so without this a moved body would hang where it was
        // put.
        actor->sleeping = false;
        OnBodyChanged(handle, *actor);
    }
}

void PhysicsKitStore::SetActorGlobalOrientation(ActorHandle handle, const Quat& rotation)
{
    if (IsRecording())
        Record(Format("SetActorGlobalOrientation %08x %g %g %g %g", handle, rotation.x, rotation.y, rotation.z,
                      rotation.w));
    ActorRecord* actor = m_Actors.Find(handle);
    if (actor == nullptr || !IsFinite(rotation))
        return;
    actor->pose.rotation = rotation;
    UpdateActorShapesWorld(*actor, !actor->dynamic);
    if (actor->dynamic)
    {
        actor->sleeping = false;
        OnBodyChanged(handle, *actor);
    }
}

Pose PhysicsKitStore::GetActorGlobalPose(ActorHandle handle) const
{
    const ActorRecord* actor = m_Actors.Find(handle);
    return actor != nullptr ? actor->pose : Pose{};
}

// Must follow a change of the actor's pose, because queries read the cached world bounds and not
// the actor. notify chooses between a hook per shape and silence, for callers that report the body
// themselves or store a step's result.
void PhysicsKitStore::UpdateActorShapesWorld(ActorRecord& actor, bool notify)
{
    for (ShapeHandle shapeHandle : actor.shapes)
        if (ShapeRecord* shape = m_Shapes.Find(shapeHandle))
        {
            if (notify)
                UpdateShapeWorld(shapeHandle, *shape);
            else
            {
                shape->worldPose = actor.pose * shape->desc.localPose;
                shape->worldBounds = ComputeShapeWorldBounds(shape->desc, shape->worldPose, shape->geometry.get());
            }
        }
}

// --- Bodies ---------------------------------------------------------------------------------------------------
namespace
{
// Triggers, swept capsules (rays) and triangle meshes add no mass.
bool AddsMass(const ShapeDesc& desc)
{
    // Wheels and height fields are left out as well. UpdateMassFromShapes applies this test in
    // both of its passes, which must agree or the mass shares would not add up to the whole.
    return (desc.flags & kTriggerEnable) == 0 && !(desc.kind == kShapeCapsule && (desc.capsuleFlags & 1u) != 0) &&
           desc.kind != kShapeTriangleMesh && desc.kind != kShapeWheel && desc.kind != kShapeHeightField;
}

// A convex mesh counts as the box of its bounds.
ShapeDesc MassShape(const ShapeDesc& desc, const PhysicsKitStore::MeshGeometry* geometry)
{
    // Other kinds pass through unchanged. The box is also moved to the middle of the bounds:
    // unrotated bounds from (0, 0, 0) to (2, 2, 2) give half sizes of 1 and a shift of (1, 1, 1).
    // Without geometry it has zero size and so adds no mass.
    if (desc.kind != kShapeConvex)
        return desc;
    ShapeDesc box = desc;
    box.kind = kShapeBox;
    if (geometry != nullptr && !geometry->points.empty())
    {
        box.halfExtents = (geometry->localBounds.max - geometry->localBounds.min) * 0.5f;
        box.localPose.position =
            desc.localPose.position +
            Rotate(desc.localPose.rotation, (geometry->localBounds.min + geometry->localBounds.max) * 0.5f);
    }
    else
        box.halfExtents = {0, 0, 0};
    return box;
}

// A box of half sizes (1, 0.5, 2) has volume 8. A capsule is a cylinder plus one full sphere for
// its two caps: radius 1 and height 2 give about 6.28 + 4.19 = 10.47. Kinds without a formula give
// 0.
float ShapeVolume(const ShapeDesc& desc)
{
    constexpr float kPi = 3.14159265f;
    switch (desc.kind)
    {
    case kShapeBox:
        return 8.0f * desc.halfExtents.x * desc.halfExtents.y * desc.halfExtents.z;
    case kShapeSphere:
        return 4.0f / 3.0f * kPi * desc.radius * desc.radius * desc.radius;
    case kShapeCapsule:
        return kPi * desc.radius * desc.radius * desc.height +
               4.0f / 3.0f * kPi * desc.radius * desc.radius * desc.radius;
    default:
        return 0.0f;
    }
}

// The diagonal inertia of a solid shape of unit mass about its centre, in its own frame.
Vec3 UnitInertia(const ShapeDesc& desc)
{
    switch (desc.kind)
    {
    case kShapeBox:
    {
        const Vec3 e = desc.halfExtents;
        // The familiar twelfth of the squared full sides becomes a third with half sizes. A cube
        // of half size 1 gives 2/3 about each axis.
        return {(e.y * e.y + e.z * e.z) / 3.0f, (e.x * e.x + e.z * e.z) / 3.0f, (e.x * e.x + e.y * e.y) / 3.0f};
    }
    case kShapeSphere:
    {
        const float i = 0.4f * desc.radius * desc.radius;
        return {i, i, i};
    }
    case kShapeCapsule:
    {
        // A cylinder of the full length: close enough for a body's response.
        const float r = desc.radius, l = desc.height + 2.0f * desc.radius;
        // The long axis is Y, so Y takes the axial value. Radius 0.5 and height 1 make a length of
        // 2, with about 0.396 sideways and 0.125 along the axis.
        const float side = (3.0f * r * r + l * l) / 12.0f;
        return {side, 0.5f * r * r, side};
    }
    default:
        return {0, 0, 0};
    }
}
} // namespace

// The gate for calls that apply to bodies alone: a static actor gives null just like an unknown
// handle, so those calls treat the two alike.
PhysicsKitStore::ActorRecord* PhysicsKitStore::FindBody(ActorHandle handle)
{
    ActorRecord* actor = m_Actors.Find(handle);
    return actor != nullptr && actor->dynamic ? actor : nullptr;
}

const PhysicsKitStore::ActorRecord* PhysicsKitStore::FindBody(ActorHandle handle) const
{
    const ActorRecord* actor = m_Actors.Find(handle);
    return actor != nullptr && actor->dynamic ? actor : nullptr;
}

// Makes a body without shapes; they follow through CreateActorShape. Mass and inertia are taken
// from the descriptor, and UpdateMassFromShapes can replace them once shapes are there.
ActorHandle PhysicsKitStore::CreateDynamicActor(SceneHandle handle, const DynamicActorDesc& desc)
{
    if (IsRecording())
        Record(Format("CreateDynamicActor %08x group %u mass %g flags %u pos (%g %g %g)", handle, desc.group,
                      desc.body.mass, desc.body.flags, desc.globalPose.position.x, desc.globalPose.position.y,
                      desc.globalPose.position.z));
    SceneRecord* scene = m_Scenes.Find(handle);
    if (scene != nullptr && !IsValid(desc))
        ReportInvalid("Supplied actor descriptor is invalid.");
    if (scene == nullptr || !IsValid(desc) || IsRefused("CreateDynamicActor"))
        return 0;
    ActorRecord actor;
    actor.scene = handle;
    actor.pose = desc.globalPose;
    actor.group = desc.group;
    actor.userData = desc.userData;
    actor.dynamic = true;
    actor.body = desc.body;
    // A counter of zero or less starts the body asleep, and StepBodies leaves it in place until
    // something wakes it.
    actor.sleeping = desc.body.wakeUpCounter <= 0.0f;
    const ActorHandle actorHandle = m_Actors.Add(std::move(actor));
    scene->actors.push_back(actorHandle);
    OnBodyAdded(actorHandle, *m_Actors.Find(actorHandle), *scene);
    return actorHandle;
}

// Works for static actors as well as bodies and takes the scene from the actor. Separate messages
// tell a malformed descriptor from one whose mesh or height field is not found; an unknown actor
// fails without a message. The body's mass does not change here.
ShapeHandle PhysicsKitStore::CreateActorShape(ActorHandle handle, const ShapeDesc& desc)
{
    if (IsRecording())
        Record(Format("CreateActorShape %08x shape %d (%g %g %g) r %g h %g flags %u material %u layer %u", handle,
                      static_cast<int>(desc.kind), desc.halfExtents.x, desc.halfExtents.y, desc.halfExtents.z,
                      desc.radius, desc.height, desc.flags, desc.materialIndex, desc.group));
    ActorRecord* actor = m_Actors.Find(handle);
    SceneRecord* scene = actor != nullptr ? m_Scenes.Find(actor->scene) : nullptr;
    if (scene != nullptr && !IsValid(desc))
        ReportInvalid("Supplied shape descriptor is invalid.");
    const bool meshMissing =
        (desc.kind == kShapeConvex || desc.kind == kShapeTriangleMesh || desc.kind == kShapeHeightField) &&
        FindShapeGeometry(desc) == nullptr;
    if (scene != nullptr && IsValid(desc) && meshMissing)
        ReportInvalid("Supplied shape descriptor names no mesh of its kind.");
    if (scene == nullptr || !IsValid(desc) || meshMissing || IsRefused("CreateActorShape"))
        return 0;
    ShapeRecord shape;
    shape.actor = handle;
    shape.desc = desc;
    shape.worldPose = actor->pose * desc.localPose;
    shape.geometry = FindShapeGeometry(desc);
    shape.worldBounds = ComputeShapeWorldBounds(desc, shape.worldPose, shape.geometry.get());
    const ShapeHandle shapeHandle = m_Shapes.Add(std::move(shape));
    actor->shapes.push_back(shapeHandle);
    OnShapeAdded(shapeHandle, *m_Shapes.Find(shapeHandle), *scene);
    return shapeHandle;
}

// The hook runs before the record is removed, then the handle leaves the actor's list. Mass and
// inertia stay as they were, so UpdateMassFromShapes has to be called again if they should follow.
void PhysicsKitStore::ReleaseShape(ShapeHandle handle)
{
    if (IsRecording())
        Record(Format("ReleaseShape %08x", handle));
    ShapeRecord* shape = m_Shapes.Find(handle);
    ActorRecord* actor = shape != nullptr ? m_Actors.Find(shape->actor) : nullptr;
    SceneRecord* scene = actor != nullptr ? m_Scenes.Find(actor->scene) : nullptr;
    if (scene == nullptr)
        return;
    OnShapeRemoved(handle, *shape, *scene);
    m_Shapes.Remove(handle);
    for (size_t i = 0; i < actor->shapes.size(); ++i)
        if (actor->shapes[i] == handle)
        {
            actor->shapes.erase(actor->shapes.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
}

int PhysicsKitStore::GetActorShapeCount(ActorHandle handle) const
{
    const ActorRecord* actor = m_Actors.Find(handle);
    return actor != nullptr ? static_cast<int>(actor->shapes.size()) : 0;
}

bool PhysicsKitStore::IsDynamic(ActorHandle handle) const
{
    return FindBody(handle) != nullptr;
}

bool PhysicsKitStore::SaveBodyDesc(ActorHandle handle, BodyDesc& out) const
{
    const ActorRecord* actor = FindBody(handle);
    if (actor == nullptr)
        return false;
    out = actor->body;
    return true;
}

// flag is used as a mask, so several bits can be set or cleared in one call.
void PhysicsKitStore::SetBodyFlag(ActorHandle handle, uint32_t flag, bool value)
{
    if (IsRecording())
        Record(Format("SetBodyFlag %08x %u %d", handle, flag, value ? 1 : 0));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr)
        return;
    if (value)
        actor->body.flags |= flag;
    else
        actor->body.flags &= ~flag;
    // A pending target belongs to kinematic motion. Dropping it keeps an old target from moving
    // the body if it turns kinematic again later.
    if ((actor->body.flags & kBodyKinematic) == 0)
        actor->hasTarget = false;
    // A frozen axis holds still from now on: its velocity is dropped.
    const uint32_t f = actor->body.flags;
    Vec3& linear = actor->body.linearVelocity;
    Vec3& angular = actor->body.angularVelocity;
    linear = {(f & kBodyFrozenPosX) ? 0.0f : linear.x, (f & kBodyFrozenPosY) ? 0.0f : linear.y,
              (f & kBodyFrozenPosZ) ? 0.0f : linear.z};
    angular = {(f & kBodyFrozenRotX) ? 0.0f : angular.x, (f & kBodyFrozenRotY) ? 0.0f : angular.y,
               (f & kBodyFrozenRotZ) ? 0.0f : angular.z};
    OnBodyChanged(handle, *actor);
}

uint32_t PhysicsKitStore::GetBodyFlags(ActorHandle handle) const
{
    const ActorRecord* actor = FindBody(handle);
    return actor != nullptr ? actor->body.flags : 0;
}

// StepBodies divides by the mass, so zero must not get in; a refused value leaves the old mass.
// The inertia is not rescaled to match.
void PhysicsKitStore::SetMass(ActorHandle handle, float mass)
{
    if (IsRecording())
        Record(Format("SetMass %08x %g", handle, mass));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(mass) || !(mass > 0.0f))
        return;
    actor->body.mass = mass;
    OnBodyChanged(handle, *actor);
}

float PhysicsKitStore::GetMass(ActorHandle handle) const
{
    const ActorRecord* actor = FindBody(handle);
    return actor != nullptr ? actor->body.mass : 0.0f;
}

void PhysicsKitStore::SetCMassOffsetLocalPosition(ActorHandle handle, const Vec3& position)
{
    if (IsRecording())
        Record(Format("SetCMassOffsetLocalPosition %08x %g %g %g", handle, position.x, position.y, position.z));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(position))
        return;
    actor->body.massLocalPosition = position;
    OnBodyChanged(handle, *actor);
}

Vec3 PhysicsKitStore::GetCMassLocalPosition(ActorHandle handle) const
{
    const ActorRecord* actor = FindBody(handle);
    return actor != nullptr ? actor->body.massLocalPosition : Vec3{};
}

// The diagonal in the body's own frame. Zero is accepted: StepBodies then gives a torque no effect
// about that axis instead of dividing by zero.
void PhysicsKitStore::SetMassSpaceInertiaTensor(ActorHandle handle, const Vec3& inertia)
{
    if (IsRecording())
        Record(Format("SetMassSpaceInertiaTensor %08x %g %g %g", handle, inertia.x, inertia.y, inertia.z));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(inertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
        return;
    actor->body.massSpaceInertia = inertia;
    OnBodyChanged(handle, *actor);
}

Vec3 PhysicsKitStore::GetMassSpaceInertiaTensor(ActorHandle handle) const
{
    const ActorRecord* actor = FindBody(handle);
    return actor != nullptr ? actor->body.massSpaceInertia : Vec3{};
}

// Works in two passes: the first finds the volume and the common centre, the second adds up the
// inertia about that centre. Shapes count as having one even density, and where they overlap the
// volume counts twice. Failure leaves the body unchanged, because the results are written at the
// end.
bool PhysicsKitStore::UpdateMassFromShapes(ActorHandle handle, float density, float totalMass)
{
    if (IsRecording())
        Record(Format("UpdateMassFromShapes %08x %g %g", handle, density, totalMass));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(density) || !IsFinite(totalMass))
        return false;
    float volume = 0.0f;
    Vec3 weightedCentre;
    for (ShapeHandle shapeHandle : actor->shapes)
        if (const ShapeRecord* shape = m_Shapes.Find(shapeHandle); shape != nullptr && AddsMass(shape->desc))
        {
            const ShapeDesc massShape = MassShape(shape->desc, shape->geometry.get());
            const float v = ShapeVolume(massShape);
            volume += v;
            weightedCentre = weightedCentre + massShape.localPose.position * v;
        }
    if (!(volume > 0.0f))
        return false;
    // A positive totalMass wins over density. With volume 2, a density of 3 gives mass 6, while a
    // totalMass of 10 gives 10.
    const float mass = totalMass > 0.0f ? totalMass : density * volume;
    if (!(mass > 0.0f))
        return false;
    const Vec3 centre = weightedCentre * (1.0f / volume);
    // Each shape's inertia about the common centre (its own axes turned into the actor's, parallel axes).
    Vec3 inertia;
    for (ShapeHandle shapeHandle : actor->shapes)
        if (const ShapeRecord* shape = m_Shapes.Find(shapeHandle); shape != nullptr && AddsMass(shape->desc))
        {
            const ShapeDesc massShape = MassShape(shape->desc, shape->geometry.get());
            // A shape's share of the mass equals its share of the volume.
            const float m = mass * ShapeVolume(massShape) / volume;
            const Vec3 own = UnitInertia(massShape) * m;
            const Quat& q = massShape.localPose.rotation;
            const Vec3 axes[3] = {Rotate(q, {1, 0, 0}), Rotate(q, {0, 1, 0}), Rotate(q, {0, 0, 1})};
            const float ownAxis[3] = {own.x, own.y, own.z};
            float diagonal[3] = {0, 0, 0};
            for (int row = 0; row < 3; ++row)
                for (int k = 0; k < 3; ++k)
                {
                    // Turns the shape's moments into the actor's frame, weighting them by the
                    // squared components of their axes. A shape turned 90 degrees about Z swaps
                    // its X and Y moments. Off-diagonal terms are dropped, since the body stores
                    // just a diagonal.
                    const float c = Component(axes[k], row);
                    diagonal[row] += ownAxis[k] * c * c;
                }
            // Parallel axis step: m times the squared distance from the axis. Two unit cubes of
            // mass 5 at x = -1 and x = 1 add 5 each about Y and Z and nothing about X, for a total
            // of about (1.67, 11.67, 11.67).
            const Vec3 d = massShape.localPose.position - centre;
            inertia =
                inertia + Vec3{diagonal[0] + m * (d.y * d.y + d.z * d.z), diagonal[1] + m * (d.x * d.x + d.z * d.z),
                               diagonal[2] + m * (d.x * d.x + d.y * d.y)};
        }
    actor->body.mass = mass;
    actor->body.massLocalPosition = centre;
    actor->body.massSpaceInertia = inertia;
    OnBodyChanged(handle, *actor);
    return true;
}

// StepBodies scales the velocity by 1 - damping * dt, so a negative value would speed the body up
// and is refused. SetAngularDamping keeps the same rule.
void PhysicsKitStore::SetLinearDamping(ActorHandle handle, float damping)
{
    if (IsRecording())
        Record(Format("SetLinearDamping %08x %g", handle, damping));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(damping) || damping < 0.0f)
        return;
    actor->body.linearDamping = damping;
    OnBodyChanged(handle, *actor);
}

void PhysicsKitStore::SetAngularDamping(ActorHandle handle, float damping)
{
    if (IsRecording())
        Record(Format("SetAngularDamping %08x %g", handle, damping));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(damping) || damping < 0.0f)
        return;
    actor->body.angularDamping = damping;
    OnBodyChanged(handle, *actor);
}

// A finite velocity of a body, which wakes it.
void PhysicsKitStore::SetBodyVelocity(ActorHandle handle, const char* operation, const Vec3& velocity,
                                      Vec3 BodyDesc::*member)
{
    // member picks the linear or angular field and operation names the call in the log. The body
    // is woken because StepBodies would otherwise skip it and the new velocity would move nothing.
    if (IsRecording())
        Record(Format("%s %08x %g %g %g", operation, handle, velocity.x, velocity.y, velocity.z));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(velocity))
        return;
    actor->body.*member = velocity;
    actor->sleeping = false;
    OnBodyChanged(handle, *actor);
}

void PhysicsKitStore::SetLinearVelocity(ActorHandle handle, const Vec3& velocity)
{
    SetBodyVelocity(handle, "SetLinearVelocity", velocity, &BodyDesc::linearVelocity);
}

Vec3 PhysicsKitStore::GetLinearVelocity(ActorHandle handle) const
{
    const ActorRecord* actor = FindBody(handle);
    return actor != nullptr ? actor->body.linearVelocity : Vec3{};
}

void PhysicsKitStore::SetAngularVelocity(ActorHandle handle, const Vec3& velocity)
{
    SetBodyVelocity(handle, "SetAngularVelocity", velocity, &BodyDesc::angularVelocity);
}

Vec3 PhysicsKitStore::GetAngularVelocity(ActorHandle handle) const
{
    const ActorRecord* actor = FindBody(handle);
    return actor != nullptr ? actor->body.angularVelocity : Vec3{};
}

// One path for forces and torques, with value in world space. Forces and accelerations gather in
// the record until a step's result is stored, while impulses and velocity changes alter the
// velocity at once. Kinematic bodies ignore the call, since they follow targets.
void PhysicsKitStore::ApplyForce(ActorHandle handle, const Vec3& value, ForceMode mode, bool wakeUp, bool torque,
                                 const char* call)
{
    if (IsRecording())
        Record(Format("%s %08x %g %g %g mode %d wake %d", call, handle, value.x, value.y, value.z,
                      static_cast<int>(mode), wakeUp ? 1 : 0));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || (actor->body.flags & kBodyKinematic) != 0 || !IsFinite(value))
        return;
    // A sleeping body drops the call altogether without wakeUp; nothing is kept for when it wakes.
    if (actor->sleeping && !wakeUp)
        return;
    // The body's resistance: its mass, or for a torque the inertia about each world axis (the diagonal,
    // turned by the actor's rotation).
    Vec3 resistance = {actor->body.mass, actor->body.mass, actor->body.mass};
    if (torque)
    {
        const Vec3 i = actor->body.massSpaceInertia;
        const Quat& q = actor->pose.rotation;
        const Vec3 axes[3] = {Rotate(q, {1, 0, 0}), Rotate(q, {0, 1, 0}), Rotate(q, {0, 0, 1})};
        const float own[3] = {i.x, i.y, i.z};
        float world[3] = {0, 0, 0};
        // Inertia (1, 2, 3) on a body turned 90 degrees about Z becomes (2, 1, 3) in world axes.
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k)
                world[row] += own[k] * Component(axes[k], row) * Component(axes[k], row);
        resistance = {world[0], world[1], world[2]};
    }
    auto divide = [](const Vec3& v, const Vec3& by) {
        return Vec3{by.x > 0.0f ? v.x / by.x : 0.0f, by.y > 0.0f ? v.y / by.y : 0.0f, by.z > 0.0f ? v.z / by.z : 0.0f};
    };
    auto multiply = [](const Vec3& v, const Vec3& by) { return Vec3{v.x * by.x, v.y * by.y, v.z * by.z}; };
    Vec3& accumulated = torque ? actor->torque : actor->force;
    Vec3& velocity = torque ? actor->body.angularVelocity : actor->body.linearVelocity;
    switch (mode)
    {
    case kForceModeForce:
        accumulated = accumulated + value;
        break;
    case kForceModeAcceleration:
        // For a force, StepBodies divides by the mass later, so the acceleration is multiplied by
        // it here to cancel out: 3 on a mass of 5 adds 15 to the force, and the step gets 3 back.
        accumulated = accumulated + multiply(value, resistance);
        break;
    case kForceModeImpulse:
        // An impulse acts in full right away, with no time step involved: 10 on a mass of 5 adds 2
        // to the velocity.
        velocity = velocity + divide(value, resistance);
        break;
    case kForceModeVelocityChange:
        velocity = velocity + value;
        break;
    default:
        // An unknown mode leaves before the body is woken or the hook is called.
        return;
    }
    if (wakeUp)
        actor->sleeping = false;
    OnBodyChanged(handle, *actor);
}

void PhysicsKitStore::AddForce(ActorHandle handle, const Vec3& force, ForceMode mode, bool wakeUp)
{
    ApplyForce(handle, force, mode, wakeUp, false, "AddForce");
}

// Turns the body-space vector into world space, so the log shows the world vector. Without a body
// the vector is passed on unturned, so that ApplyForce still logs the call before ignoring it.
// AddLocalTorque does the same.
void PhysicsKitStore::AddLocalForce(ActorHandle handle, const Vec3& force, ForceMode mode, bool wakeUp)
{
    const ActorRecord* actor = FindBody(handle);
    ApplyForce(handle, actor != nullptr ? Rotate(actor->pose.rotation, force) : force, mode, wakeUp, false,
               "AddLocalForce");
}

void PhysicsKitStore::AddTorque(ActorHandle handle, const Vec3& torque, ForceMode mode, bool wakeUp)
{
    ApplyForce(handle, torque, mode, wakeUp, true, "AddTorque");
}

void PhysicsKitStore::AddLocalTorque(ActorHandle handle, const Vec3& torque, ForceMode mode, bool wakeUp)
{
    const ActorRecord* actor = FindBody(handle);
    ApplyForce(handle, actor != nullptr ? Rotate(actor->pose.rotation, torque) : torque, mode, wakeUp, true,
               "AddLocalTorque");
}

// Says where a kinematic body should be after the next step; the pose does not change yet. A
// second call before the step replaces the first target. Other bodies ignore it, since their pose
// follows from their velocity.
void PhysicsKitStore::MoveGlobalPose(ActorHandle handle, const Pose& pose)
{
    if (IsRecording())
        Record(Format("MoveGlobalPose %08x (%g %g %g)", handle, pose.position.x, pose.position.y, pose.position.z));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || (actor->body.flags & kBodyKinematic) == 0 || !IsFinite(pose))
        return;
    actor->hasTarget = true;
    actor->target = pose;
    actor->sleeping = false;
    OnBodyChanged(handle, *actor);
}

// A finite counter of zero or less still wakes the body, unlike in CreateDynamicActor, where it
// means asleep.
void PhysicsKitStore::WakeUp(ActorHandle handle, float wakeCounter)
{
    if (IsRecording())
        Record(Format("WakeUp %08x %g", handle, wakeCounter));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr || !IsFinite(wakeCounter))
        return;
    actor->sleeping = false;
    actor->body.wakeUpCounter = wakeCounter;
    OnBodyChanged(handle, *actor);
}

// Velocities and gathered forces are cleared so that the body does not resume its old motion when
// woken.
void PhysicsKitStore::PutToSleep(ActorHandle handle)
{
    if (IsRecording())
        Record(Format("PutToSleep %08x", handle));
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr)
        return;
    actor->sleeping = true;
    actor->body.linearVelocity = {};
    actor->body.angularVelocity = {};
    actor->force = actor->torque = {};
    OnBodyChanged(handle, *actor);
}

bool PhysicsKitStore::IsSleeping(ActorHandle handle) const
{
    const ActorRecord* actor = FindBody(handle);
    return actor != nullptr && actor->sleeping;
}

// The way back from a step into the records. Gathered forces and the target have been used by then
// and are cleared, or they would act again in the next step. No body or shape hook is called, so a
// back end is not told of its own results.
void PhysicsKitStore::StoreSimulatedState(ActorHandle handle, const Pose& pose, const Vec3& linear, const Vec3& angular,
                                          bool sleeping)
{
    ActorRecord* actor = FindBody(handle);
    if (actor == nullptr)
        return;
    actor->pose = pose;
    actor->body.linearVelocity = linear;
    actor->body.angularVelocity = angular;
    actor->sleeping = sleeping;
    actor->force = actor->torque = {};
    actor->hasTarget = false;
    UpdateActorShapesWorld(*actor, false);
}

void PhysicsKitStore::StepBodies(SceneHandle, SceneRecord& scene, float dt)
{
    // NaN is caught as well, because the comparison is false for it. The kinematic branch below
    // divides by dt.
    if (!(dt > 0.0f))
        return;
    for (ActorHandle handle : scene.actors)
    {
        ActorRecord* actor = FindBody(handle);
        if (actor == nullptr || actor->sleeping)
            continue;
        BodyDesc& body = actor->body;
        if ((body.flags & kBodyKinematic) != 0)
        {
            if (actor->hasTarget)
            {
                // The velocity that covers the way to the target within this step: 0.5 units in
                // 0.02 seconds is 25 per second. The body then lands exactly on the target;
                // without one it stays put.
                const Vec3 linear = (actor->target.position - actor->pose.position) * (1.0f / dt);
                StoreSimulatedState(handle, actor->target, linear, {}, false);
            }
            continue;
        }
        // Velocity is updated first and the position then uses the new value. From rest with
        // gravity -10 and dt 0.1, the velocity becomes -1 and the body drops 0.1 in the same step.
        Vec3 linear = body.linearVelocity + actor->force * (1.0f / body.mass * dt);
        if ((body.flags & kBodyDisableGravity) == 0)
            linear = linear + scene.gravity * dt;
        Vec3 angular = body.angularVelocity;
        const Vec3 i = body.massSpaceInertia;
        angular = angular + Vec3{i.x > 0 ? actor->torque.x / i.x : 0.0f, i.y > 0 ? actor->torque.y / i.y : 0.0f,
                                 i.z > 0 ? actor->torque.z / i.z : 0.0f} *
                                dt;
        // Clamped because strong damping over a long step would make the factor negative and
        // reverse the motion: damping 20 with dt 0.1 gives 1 - 2 = -1, taken as 0.
        linear = linear * std::max(0.0f, 1.0f - body.linearDamping * dt);
        angular = angular * std::max(0.0f, 1.0f - body.angularDamping * dt);
        // Frozen axes are zeroed after gravity and forces have been added, so that neither can
        // move the body along them.
        if ((body.flags & kBodyFrozenPosX) != 0)
            linear.x = 0.0f;
        if ((body.flags & kBodyFrozenPosY) != 0)
            linear.y = 0.0f;
        if ((body.flags & kBodyFrozenPosZ) != 0)
            linear.z = 0.0f;
        if ((body.flags & kBodyFrozenRotX) != 0)
            angular.x = 0.0f;
        if ((body.flags & kBodyFrozenRotY) != 0)
            angular.y = 0.0f;
        if ((body.flags & kBodyFrozenRotZ) != 0)
            angular.z = 0.0f;
        Pose pose = actor->pose;
        pose.position = pose.position + linear * dt;
        const float speed = Length(angular);
        if (speed > 0.0f)
        {
            // A turn by speed * dt about the velocity's direction; dividing the sine by speed also
            // normalises the axis, which is why speed must not be zero. Angular velocity (0, 2, 0)
            // over 0.5 seconds gives about (0, 0.479, 0, 0.878).
            const float half = 0.5f * speed * dt, s = std::sin(half) / speed;
            const Quat turn = {angular.x * s, angular.y * s, angular.z * s, std::cos(half)};
            pose.rotation = turn * pose.rotation;
            // Rounding makes the length drift with repeated products, so the rotation is brought
            // back to length 1.
            const float n = std::sqrt(pose.rotation.x * pose.rotation.x + pose.rotation.y * pose.rotation.y +
                                      pose.rotation.z * pose.rotation.z + pose.rotation.w * pose.rotation.w);
            pose.rotation = {pose.rotation.x / n, pose.rotation.y / n, pose.rotation.z / n, pose.rotation.w / n};
        }
        StoreSimulatedState(handle, pose, linear, angular, false);
    }
}

// --- Shapes ---------------------------------------------------------------------------------------------------
void PhysicsKitStore::UpdateShapeWorld(ShapeHandle handle, ShapeRecord& shape)
{
    // To be called after a change of local pose or dimensions: it refreshes the cached world pose
    // and bounds, then tells the back end.
    const ActorRecord* actor = m_Actors.Find(shape.actor);
    shape.worldPose = actor != nullptr ? actor->pose * shape.desc.localPose : shape.desc.localPose;
    shape.worldBounds = ComputeShapeWorldBounds(shape.desc, shape.worldPose, shape.geometry.get());
    OnShapeChanged(handle, shape);
}

ActorHandle PhysicsKitStore::GetShapeActor(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->actor : 0;
}

void* PhysicsKitStore::GetShapeUserData(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.userData : nullptr;
}

// An unknown handle answers kShapeBox, the same as a real box; GetShapeActor returns 0 for it and
// tells the two apart.
ShapeKind PhysicsKitStore::GetShapeKind(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.kind : kShapeBox;
}

void PhysicsKitStore::SetShapeGlobalPose(ShapeHandle handle, const Pose& pose)
{
    if (IsRecording())
        Record(Format("SetShapeGlobalPose %08x (%g %g %g %g) (%g %g %g)", handle, pose.rotation.x, pose.rotation.y,
                      pose.rotation.z, pose.rotation.w, pose.position.x, pose.position.y, pose.position.z));
    ShapeRecord* shape = m_Shapes.Find(handle);
    const ActorRecord* actor = shape != nullptr ? m_Actors.Find(shape->actor) : nullptr;
    if (actor == nullptr || !IsFinite(pose))
        return;
    // World pose is the actor's pose times the local one, so the local pose comes from undoing the
    // actor's. With an unrotated actor at (10, 0, 0), a world position of (12, 0, 0) is stored as
    // (2, 0, 0), and that offset holds when the actor moves later.
    shape->desc.localPose = Inverse(actor->pose) * pose;
    UpdateShapeWorld(handle, *shape);
}

Pose PhysicsKitStore::GetShapeGlobalPose(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->worldPose : Pose{};
}

void PhysicsKitStore::SetShapeLocalPose(ShapeHandle handle, const Pose& pose)
{
    if (IsRecording())
        Record(Format("SetShapeLocalPose %08x (%g %g %g)", handle, pose.position.x, pose.position.y, pose.position.z));
    ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr || !IsFinite(pose))
        return;
    shape->desc.localPose = pose;
    UpdateShapeWorld(handle, *shape);
}

Bounds PhysicsKitStore::GetShapeWorldBounds(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->worldBounds : EmptyBounds();
}

// flag is a mask. Flags do not enter into pose or bounds, so the hook is called without
// recomputing them.
void PhysicsKitStore::SetShapeFlag(ShapeHandle handle, uint32_t flag, bool value)
{
    if (IsRecording())
        Record(Format("SetShapeFlag %08x %u %d", handle, flag, value ? 1 : 0));
    ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr)
        return;
    shape->desc.flags = value ? (shape->desc.flags | flag) : (shape->desc.flags & ~flag);
    OnShapeChanged(handle, *shape);
}

uint32_t PhysicsKitStore::GetShapeFlags(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.flags : 0;
}

// The group becomes a bit position in IsQueryable, so numbers from kGroupCount up are refused.
void PhysicsKitStore::SetShapeGroup(ShapeHandle handle, uint16_t group)
{
    if (IsRecording())
        Record(Format("SetShapeGroup %08x %u", handle, group));
    ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr || group >= kGroupCount)
        return;
    shape->desc.group = group;
    OnShapeChanged(handle, *shape);
}

uint16_t PhysicsKitStore::GetShapeGroup(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.group : 0;
}

void PhysicsKitStore::SetShapeMaterial(ShapeHandle handle, MaterialIndex index)
{
    if (IsRecording())
        Record(Format("SetShapeMaterial %08x %u", handle, index));
    if (ShapeRecord* shape = m_Shapes.Find(handle); shape != nullptr && index != kInvalidMaterialIndex)
        shape->desc.materialIndex = index;
}

MaterialIndex PhysicsKitStore::GetShapeMaterial(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.materialIndex : kInvalidMaterialIndex;
}

MaterialIndex PhysicsKitStore::GetShapeFaceMaterial(ShapeHandle handle, uint32_t faceID) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr)
        return kInvalidMaterialIndex;
    // Height field triangles carry their own materials. faceID counts the triangles kept in the
    // geometry, so holes take up no number, and one past the end gives the invalid index.
    if (shape->desc.kind == kShapeHeightField && shape->geometry != nullptr)
    {
        const std::vector<MaterialIndex>& materials = shape->geometry->triangleMaterials;
        return faceID < materials.size() ? materials[faceID] : kInvalidMaterialIndex;
    }
    return shape->desc.materialIndex;
}

std::shared_ptr<const PhysicsKitStore::MeshGeometry>
PhysicsKitStore::BuildHeightFieldGeometry(const HeightFieldRecord& field, const ShapeDesc& desc)
{
    // Each cell splits along its (row, column)-(row + 1, column + 1) diagonal when its first sample's
    // tessellation flag is set, else along the other; both triangles face +Y. A triangle whose material is the
    // hole material is left out, so nothing collides with it and no ray hits it.
    auto geometry = std::make_shared<MeshGeometry>();
    // Samples lie row by row, with rows along X and columns along Z. Scales and hole material come
    // from the shape, so one field can give different geometry to different shapes.
    const uint32_t rows = field.rows, columns = field.columns;
    geometry->points.resize(static_cast<size_t>(rows) * columns);
    Vec3 lo{0.0f, 0.0f, 0.0f}, hi{0.0f, 0.0f, 0.0f};
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
        {
            const HeightFieldSample& sample = field.samples[static_cast<size_t>(r) * columns + c];
            const Vec3 p{static_cast<float>(r) * desc.rowScale, static_cast<float>(sample.height) * desc.heightScale,
                         static_cast<float>(c) * desc.columnScale};
            geometry->points[static_cast<size_t>(r) * columns + c] = p;
            // Starting from the first sample keeps the origin out of the bounds: heights between 5
            // and 6 would otherwise give a box reaching down to 0. Corners of holes count too.
            if (r == 0 && c == 0)
                lo = hi = p;
            lo = Min(lo, p);
            hi = Max(hi, p);
        }
    geometry->localBounds = {lo, hi};
    // Stays within 32 bits at the largest allowed size: with 65536 rows and columns the last index
    // is 65535 * 65536 + 65535 = 4294967295.
    auto index = [columns](uint32_t r, uint32_t c) { return r * columns + c; };
    // Bit 7 of the sample's byte is masked off and the shape's high bits are joined on, so 0x83
    // with high bits 0 gives material 3.
    auto material = [&desc](uint8_t low)
    { return static_cast<MaterialIndex>((low & 0x7Fu) | desc.materialIndexHighBits); };
    // Corners and material are appended together, so that entry n of triangleMaterials belongs to
    // the three indices from 3n on. GetShapeFaceMaterial depends on that pairing.
    auto add = [&](uint32_t a, uint32_t b, uint32_t c, MaterialIndex m)
    {
        if (m == desc.holeMaterial)
            return;
        geometry->triangles.insert(geometry->triangles.end(), {a, b, c});
        geometry->triangleMaterials.push_back(m);
    };
    // The last row and column start no cell. A field of 3 by 4 samples has 6 cells and up to 12
    // triangles.
    for (uint32_t r = 0; r + 1 < rows; ++r)
        for (uint32_t c = 0; c + 1 < columns; ++c)
        {
            const HeightFieldSample& sample = field.samples[static_cast<size_t>(r) * columns + c];
            const MaterialIndex m0 = material(sample.materialIndex0), m1 = material(sample.materialIndex1);
            if (sample.tessellationFlag != 0)
            {
                add(index(r, c), index(r, c + 1), index(r + 1, c + 1), m0);
                add(index(r, c), index(r + 1, c + 1), index(r + 1, c), m1);
            }
            else
            {
                add(index(r, c), index(r, c + 1), index(r + 1, c), m0);
                add(index(r, c + 1), index(r + 1, c + 1), index(r + 1, c), m1);
            }
        }
    return geometry;
}

// The values are half sizes. The change is tried on a copy, so a refused size leaves the shape
// exactly as it was.
void PhysicsKitStore::SetBoxDimensions(ShapeHandle handle, const Vec3& halfExtents)
{
    if (IsRecording())
        Record(Format("SetBoxDimensions %08x %g %g %g", handle, halfExtents.x, halfExtents.y, halfExtents.z));
    ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr || shape->desc.kind != kShapeBox)
        return;
    ShapeDesc changed = shape->desc;
    changed.halfExtents = halfExtents;
    if (!IsValid(changed))
        return;
    shape->desc = changed;
    UpdateShapeWorld(handle, *shape);
}

Vec3 PhysicsKitStore::GetBoxDimensions(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.halfExtents : Vec3{};
}

// One non-negative dimension of a sphere or capsule; other shapes and values that are not numbers are ignored.
void PhysicsKitStore::SetShapeDimension(ShapeHandle handle, const char* operation, ShapeKind kind, float value,
                                        float ShapeDesc::*dimension)
{
    // The test of kind matters because the descriptor has the same fields whatever the shape:
    // SetSphereRadius on a capsule would otherwise change the capsule. Zero is accepted.
    if (IsRecording())
        Record(Format("%s %08x %g", operation, handle, value));
    ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr || shape->desc.kind != kind || !IsFinite(value) || value < 0.0f)
        return;
    shape->desc.*dimension = value;
    UpdateShapeWorld(handle, *shape);
}

void PhysicsKitStore::SetSphereRadius(ShapeHandle handle, float radius)
{
    SetShapeDimension(handle, "SetSphereRadius", kShapeSphere, radius, &ShapeDesc::radius);
}

void PhysicsKitStore::SetCapsuleRadius(ShapeHandle handle, float radius)
{
    SetShapeDimension(handle, "SetCapsuleRadius", kShapeCapsule, radius, &ShapeDesc::radius);
}

void PhysicsKitStore::SetCapsuleHeight(ShapeHandle handle, float height)
{
    SetShapeDimension(handle, "SetCapsuleHeight", kShapeCapsule, height, &ShapeDesc::height);
}

float PhysicsKitStore::GetRadius(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.radius : 0.0f;
}

float PhysicsKitStore::GetCapsuleHeight(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.height : 0.0f;
}

// The common path of the wheel setters. change edits a copy, which replaces the descriptor if it
// is valid as a whole, so a bad value cannot leave a half-changed wheel. The log holds the call
// and the handle but not the new value.
template <class Change> void PhysicsKitStore::ChangeWheel(ShapeHandle handle, const char* operation, Change change)
{
    if (IsRecording())
        Record(Format("%s %08x", operation, handle));
    ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr || shape->desc.kind != kShapeWheel)
        return;
    ShapeDesc changed = shape->desc;
    change(changed);
    if (!IsValid(changed))
        return;
    shape->desc = changed;
    UpdateShapeWorld(handle, *shape);
}

void PhysicsKitStore::SetWheelRadius(ShapeHandle handle, float radius)
{
    ChangeWheel(handle, "SetWheelRadius", [&](ShapeDesc& desc) { desc.radius = radius; });
}

void PhysicsKitStore::SetSuspensionTravel(ShapeHandle handle, float travel)
{
    ChangeWheel(handle, "SetSuspensionTravel", [&](ShapeDesc& desc) { desc.suspensionTravel = travel; });
}

void PhysicsKitStore::SetSuspension(ShapeHandle handle, const SpringDesc& spring)
{
    ChangeWheel(handle, "SetSuspension", [&](ShapeDesc& desc) { desc.suspension = spring; });
}

void PhysicsKitStore::SetLongitudalTireForceFunction(ShapeHandle handle, const TireFunctionDesc& function)
{
    ChangeWheel(handle, "SetLongitudalTireForceFunction",
                [&](ShapeDesc& desc) { desc.longitudalTireForceFunction = function; });
}

void PhysicsKitStore::SetLateralTireForceFunction(ShapeHandle handle, const TireFunctionDesc& function)
{
    ChangeWheel(handle, "SetLateralTireForceFunction",
                [&](ShapeDesc& desc) { desc.lateralTireForceFunction = function; });
}

void PhysicsKitStore::SetInverseWheelMass(ShapeHandle handle, float inverseMass)
{
    ChangeWheel(handle, "SetInverseWheelMass", [&](ShapeDesc& desc) { desc.inverseWheelMass = inverseMass; });
}

bool PhysicsKitStore::SaveShapeDesc(ShapeHandle handle, ShapeDesc& out) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    if (shape == nullptr)
        return false;
    out = shape->desc;
    return true;
}

void PhysicsKitStore::SetShapeCCDSkeleton(ShapeHandle handle, SkeletonHandle skeleton)
{
    if (IsRecording())
        Record(Format("SetShapeCCDSkeleton %08x %08x", handle, skeleton));
    if (ShapeRecord* shape = m_Shapes.Find(handle))
        shape->desc.ccdSkeleton = skeleton;
}

SkeletonHandle PhysicsKitStore::GetShapeCCDSkeleton(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.ccdSkeleton : 0;
}

// --- CCD skeletons --------------------------------------------------------------------------------------------
// --- Cooked meshes and height fields ---------------------------------------------------------------------------
namespace
{
Bounds PointBounds(const std::vector<Vec3>& points)
{
    Bounds bounds = EmptyBounds();
    for (const Vec3& p : points)
    {
        bounds.min = Min(bounds.min, p);
        bounds.max = Max(bounds.max, p);
    }
    return points.empty() ? Bounds{} : bounds;
}
} // namespace

// The last step of both cooking calls, reached with input already checked; it fails until
// InitCooking has succeeded. The mesh goes to the stream and not into a table, and CreateMesh
// reads it back from there.
bool PhysicsKitStore::StoreCookedMesh(CookedMesh& mesh, Stream& stream, const char* call)
{
    if (IsRecording())
        Record(Format("%s points %zu triangles %zu flags %u", call, mesh.points.size(), mesh.triangles.size() / 3,
                      mesh.flags));
    if (!m_CookingInitialized || IsRefused(call))
        return false;
    WriteCookedMesh(stream, mesh);
    return true;
}

// The caller's records may be larger than a Vec3: with a stride of 32, point 2 is read at byte 64.
// The copy goes through memcpy because the buffer need not be aligned. On failure out may be
// partly filled, and the cooking calls discard it.
bool PhysicsKitStore::ReadPoints(const void* points, uint32_t count, uint32_t stride, std::vector<Vec3>& out)
{
    if (points == nullptr || stride < sizeof(Vec3))
        return false;
    out.resize(count);
    const uint8_t* bytes = static_cast<const uint8_t*>(points);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::memcpy(&out[i], bytes + static_cast<size_t>(i) * stride, sizeof(Vec3));
        if (!IsFinite(out[i]))
            return false;
    }
    return true;
}

// Reads three indices per record and widens them to 32 bits. The stride must hold three of them, 6
// or 12 bytes. An index at or past pointCount fails the whole mesh, so that lookups into the
// points stay in range.
bool PhysicsKitStore::ReadTriangles(const void* triangles, uint32_t triangleCount, uint32_t stride, bool shortIndices,
                                    uint32_t pointCount, std::vector<uint32_t>& out)
{
    const uint32_t indexSize = shortIndices ? 2u : 4u;
    if (triangles == nullptr || stride < 3 * indexSize)
        return false;
    out.resize(static_cast<size_t>(triangleCount) * 3);
    const uint8_t* bytes = static_cast<const uint8_t*>(triangles);
    for (uint32_t t = 0; t < triangleCount; ++t)
        for (uint32_t k = 0; k < 3; ++k)
        {
            // With 16-bit indices and a stride of 6, corner 1 of triangle 2 sits at byte 2 * 6 + 1
            // * 2 = 14 and goes to out[7].
            const uint8_t* at = bytes + static_cast<size_t>(t) * stride + k * indexSize;
            uint32_t index = 0;
            if (shortIndices)
            {
                uint16_t shortIndex;
                std::memcpy(&shortIndex, at, sizeof(shortIndex));
                index = shortIndex;
            }
            else
                std::memcpy(&index, at, sizeof(index));
            if (index >= pointCount)
                return false;
            out[static_cast<size_t>(t) * 3 + k] = index;
        }
    return true;
}

bool PhysicsKitStore::CookTriangleMesh(const TriangleMeshDesc& desc, Stream& stream)
{
    CookedMesh mesh;
    mesh.kind = kCookedTriangleMesh;
    mesh.flags = desc.flags;
    const bool shortIndices = (desc.flags & kMesh16BitIndices) != 0;
    // Evaluated left to right, so the triangles are not read unless the counts and the points have
    // passed.
    bool valid = desc.pointCount >= 3 && desc.triangleCount >= 1 &&
                 ReadPoints(desc.points, desc.pointCount, desc.pointStrideBytes, mesh.points) &&
                 ReadTriangles(desc.triangles, desc.triangleCount, desc.triangleStrideBytes, shortIndices,
                               desc.pointCount, mesh.triangles);
    if (valid)
    {
        // Flipped normals: each triangle wound the other way.
        if ((desc.flags & kMeshFlipNormals) != 0)
            for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
                std::swap(mesh.triangles[t + 1], mesh.triangles[t + 2]);
    }
    if (!valid)
    {
        if (IsRecording())
            Record(Format("CookTriangleMesh refused points %u triangles %u", desc.pointCount, desc.triangleCount));
        return false;
    }
    return StoreCookedMesh(mesh, stream, "CookTriangleMesh");
}

// A hull needs at least 4 points, tested on the count given and again on the distinct ones: four
// copies of one corner pass the first test and fail the second. No triangles are stored for a
// convex mesh.
bool PhysicsKitStore::CookConvexMesh(const ConvexMeshDesc& desc, Stream& stream)
{
    CookedMesh mesh;
    mesh.kind = kCookedConvexMesh;
    mesh.flags = desc.flags;
    std::vector<Vec3> points;
    if (desc.pointCount < 4 || !ReadPoints(desc.points, desc.pointCount, desc.pointStrideBytes, points))
    {
        if (IsRecording())
            Record(Format("CookConvexMesh refused points %u", desc.pointCount));
        return false;
    }
    // The hull keeps the distinct points (the back end builds its hull over them).
    for (const Vec3& p : points)
    {
        // Compared exactly with the points kept so far, so a box given as 36 triangle corners
        // shrinks to 8 points, while nearly equal points both stay.
        bool seen = false;
        for (const Vec3& q : mesh.points)
            seen = seen || (p.x == q.x && p.y == q.y && p.z == q.z);
        if (!seen)
            mesh.points.push_back(p);
        // Caps the list that each new point is compared with: the loop ends once 4097 distinct
        // points are held, and later ones are not looked at.
        if (mesh.points.size() > 4096)
            break;
    }
    if (mesh.points.size() < 4)
    {
        if (IsRecording())
            Record(Format("CookConvexMesh refused points %u", desc.pointCount));
        return false;
    }
    return StoreCookedMesh(mesh, stream, "CookConvexMesh");
}

// The stream is read before the other checks, so data is taken from it even when the call is
// refused, and the log can show the counts. The cooked kind has to match convex: a triangle mesh
// cannot be opened as a convex one.
MeshHandle PhysicsKitStore::CreateMesh(Stream& stream, bool convex, const char* call)
{
    CookedMesh cooked;
    const bool read = ReadCookedMesh(stream, cooked);
    const bool kind = read && cooked.kind == (convex ? kCookedConvexMesh : kCookedTriangleMesh) &&
                      (convex ? cooked.points.size() >= 4 : !cooked.triangles.empty());
    if (IsRecording())
        Record(Format("%s %s points %zu triangles %zu", call, kind ? "ok" : "refused", cooked.points.size(),
                      cooked.triangles.size() / 3));
    if (!kind || !m_SDKCreated || IsRefused(call))
        return 0;
    auto geometry = std::make_shared<MeshGeometry>();
    geometry->convex = convex;
    geometry->points = std::move(cooked.points);
    geometry->triangles = std::move(cooked.triangles);
    // Taken from the geometry's own points, since cooked.points has been moved from.
    geometry->localBounds = PointBounds(geometry->points);
    return m_Meshes.Add(std::move(geometry));
}

MeshHandle PhysicsKitStore::CreateTriangleMesh(Stream& stream)
{
    return CreateMesh(stream, false, "CreateTriangleMesh");
}

MeshHandle PhysicsKitStore::CreateConvexMesh(Stream& stream)
{
    return CreateMesh(stream, true, "CreateConvexMesh");
}

// A handle of the other kind is ignored. What goes is the table's reference: a shape holds its own
// shared pointer, so its geometry lives on after the release.
void PhysicsKitStore::ReleaseMesh(MeshHandle handle, bool convex, const char* call)
{
    if (IsRecording())
        Record(Format("%s %08x", call, handle));
    const std::shared_ptr<const MeshGeometry>* mesh = m_Meshes.Find(handle);
    if (mesh != nullptr && (*mesh)->convex == convex)
        m_Meshes.Remove(handle);
}

void PhysicsKitStore::ReleaseTriangleMesh(MeshHandle mesh)
{
    ReleaseMesh(mesh, false, "ReleaseTriangleMesh");
}

void PhysicsKitStore::ReleaseConvexMesh(MeshHandle mesh)
{
    ReleaseMesh(mesh, true, "ReleaseConvexMesh");
}

int PhysicsKitStore::GetMeshCount() const
{
    int count = 0;
    for (const auto& slot : m_Meshes.slots)
        count += slot.live ? 1 : 0;
    return count;
}

uint32_t PhysicsKitStore::GetMeshPointCount(MeshHandle handle) const
{
    const std::shared_ptr<const MeshGeometry>* mesh = m_Meshes.Find(handle);
    return mesh != nullptr ? static_cast<uint32_t>((*mesh)->points.size()) : 0;
}

uint32_t PhysicsKitStore::GetMeshTriangleCount(MeshHandle handle) const
{
    const std::shared_ptr<const MeshGeometry>* mesh = m_Meshes.Find(handle);
    return mesh != nullptr ? static_cast<uint32_t>((*mesh)->triangles.size() / 3) : 0;
}

MeshHandle PhysicsKitStore::GetShapeMesh(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.mesh : 0;
}

uint32_t PhysicsKitStore::GetShapeMeshFlags(ShapeHandle handle) const
{
    const ShapeRecord* shape = m_Shapes.Find(handle);
    return shape != nullptr ? shape->desc.meshFlags : 0;
}

std::shared_ptr<const PhysicsKitStore::MeshGeometry> PhysicsKitStore::FindShapeGeometry(const ShapeDesc& desc) const
{
    // A height field is built into new geometry on each call, because the scales come from the
    // shape. A mesh is shared between the shapes that name it, and it must be of the kind the
    // shape asks for or it counts as missing.
    if (desc.kind == kShapeHeightField)
    {
        const HeightFieldRecord* field = m_HeightFields.Find(desc.heightField);
        return field != nullptr ? BuildHeightFieldGeometry(*field, desc) : nullptr;
    }
    if (desc.kind != kShapeConvex && desc.kind != kShapeTriangleMesh)
        return nullptr;
    const std::shared_ptr<const MeshGeometry>* mesh = m_Meshes.Find(desc.mesh);
    return mesh != nullptr && (*mesh)->convex == (desc.kind == kShapeConvex) ? *mesh : nullptr;
}

namespace
{
// One cell needs two rows and two columns. The upper limit of 65536 keeps the 32-bit sample index
// in BuildHeightFieldGeometry from wrapping.
bool IsValidHeightFieldDesc(const HeightFieldDesc& desc)
{
    return desc.samples != nullptr && desc.rows >= 2 && desc.columns >= 2 && desc.rows <= 0x10000u &&
           desc.columns <= 0x10000u && IsFinite(desc.thickness);
}
} // namespace

// The samples are copied, so the caller may free its array after the call. The thickness is
// checked but not kept.
HeightFieldHandle PhysicsKitStore::CreateHeightField(const HeightFieldDesc& desc)
{
    if (IsRecording())
        Record(Format("CreateHeightField %u %u", desc.rows, desc.columns));
    if (!m_SDKCreated || !IsValidHeightFieldDesc(desc) || IsRefused("CreateHeightField"))
        return 0;
    HeightFieldRecord record;
    record.rows = desc.rows;
    record.columns = desc.columns;
    record.samples.assign(desc.samples, desc.samples + static_cast<size_t>(desc.rows) * desc.columns);
    return m_HeightFields.Add(std::move(record));
}

// Replaces size and samples under the same handle. Shapes made earlier keep the geometry built for
// them; one created afterwards gets the new samples.
bool PhysicsKitStore::ReloadHeightField(HeightFieldHandle field, const HeightFieldDesc& desc)
{
    if (IsRecording())
        Record(Format("ReloadHeightField %08x %u %u", field, desc.rows, desc.columns));
    HeightFieldRecord* record = m_HeightFields.Find(field);
    if (record == nullptr || !IsValidHeightFieldDesc(desc))
        return false;
    record->rows = desc.rows;
    record->columns = desc.columns;
    record->samples.assign(desc.samples, desc.samples + static_cast<size_t>(desc.rows) * desc.columns);
    return true;
}

// Hands out a pointer into the stored record and not a copy. It stays valid until the field is
// reloaded or released.
bool PhysicsKitStore::GetHeightFieldSamples(HeightFieldHandle field, uint32_t& rows, uint32_t& columns,
                                            const HeightFieldSample*& samples) const
{
    const HeightFieldRecord* record = m_HeightFields.Find(field);
    if (record == nullptr)
        return false;
    rows = record->rows;
    columns = record->columns;
    samples = record->samples.data();
    return true;
}

void PhysicsKitStore::ReleaseHeightField(HeightFieldHandle field)
{
    if (IsRecording())
        Record(Format("ReleaseHeightField %08x", field));
    m_HeightFields.Remove(field);
}

int PhysicsKitStore::GetHeightFieldCount() const
{
    int count = 0;
    for (const auto& slot : m_HeightFields.slots)
        count += slot.live ? 1 : 0;
    return count;
}

SkeletonHandle PhysicsKitStore::CreateCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    if (IsRecording())
        Record(Format("CreateCCDSkeleton %u %u", mesh.pointCount, mesh.triangleCount));
    if (!IsValid(mesh) || IsRefused("CreateCCDSkeleton"))
        return 0;
    SkeletonRecord record;
    record.points.assign(mesh.points, mesh.points + mesh.pointCount);
    record.triangles.assign(mesh.triangles, mesh.triangles + mesh.triangleCount * 3);
    return m_Skeletons.Add(std::move(record));
}

void PhysicsKitStore::ReleaseCCDSkeleton(SkeletonHandle skeleton)
{
    if (IsRecording())
        Record(Format("ReleaseCCDSkeleton %08x", skeleton));
    m_Skeletons.Remove(skeleton);
}

uint32_t PhysicsKitStore::GetCCDSkeletonPointCount(SkeletonHandle skeleton) const
{
    const SkeletonRecord* record = m_Skeletons.Find(skeleton);
    return record != nullptr ? static_cast<uint32_t>(record->points.size()) : 0;
}

// --- Queries --------------------------------------------------------------------------------------------------
bool PhysicsKitStore::IsQueryable(const ShapeRecord& shape, ShapesType type, uint32_t groups, bool forRaycast) const
{
    // Filters by the actor's kind, then by the shape's group, then for rays by the flag that turns
    // raycasting off. With groups 0x5, shapes in groups 0 and 2 pass. A shape whose actor is not
    // found counts as static.
    const ActorRecord* actor = m_Actors.Find(shape.actor);
    const bool dynamic = actor != nullptr && actor->dynamic;
    if ((type & (dynamic ? kDynamicShapes : kStaticShapes)) == 0)
        return false;
    if ((groups & (1u << shape.desc.group)) == 0)
        return false;
    return !forRaycast || (shape.desc.flags & kShapeDisableRaycasting) == 0;
}

// Tests the cached world bounds and not the exact form, so a round or turned shape can be reported
// when just a corner of its bounds meets the box. A return value equal to capacity may mean that
// more shapes matched.
int PhysicsKitStore::OverlapBoxShapes(SceneHandle handle, const Vec3& center, const Vec3& extents, ShapesType type,
                                      int capacity, ShapeHandle* shapes, uint32_t activeGroups) const
{
    const SceneRecord* scene = m_Scenes.Find(handle);
    if (scene == nullptr || capacity <= 0 || shapes == nullptr)
        return 0;
    const Vec3 boxMin = center - extents, boxMax = center + extents;
    int count = 0;
    ForEachShape(*scene,
                 [&](ShapeHandle shapeHandle, const ShapeRecord& shape)
                 {
                     if (count >= capacity || !IsQueryable(shape, type, activeGroups, false))
                         return;
                     const Bounds& b = shape.worldBounds;
                     // The boxes meet if their ranges overlap on all three axes; equality is
                     // included, so touching faces count.
                     if (b.min.x <= boxMax.x && b.max.x >= boxMin.x && b.min.y <= boxMax.y && b.max.y >= boxMin.y &&
                         b.min.z <= boxMax.z && b.max.z >= boxMin.z)
                         shapes[count++] = shapeHandle;
                 });
    return count;
}
} // namespace physkit

// --- Joints ---------------------------------------------------------------------------------------------------
namespace physkit
{
// A record has one descriptor member per joint kind, and kind says which is in use. Callers that
// need just the shared fields, such as actors and user data, read them through this base
// reference.
const JointDesc& PhysicsKitStore::JointRecord::Desc() const
{
    switch (kind)
    {
    case kJointD6:
        return d6;
    case kJointDistance:
        return distance;
    case kJointRevolute:
        break;
    }
    return revolute;
}

// Copies the whole concrete descriptor. The record's kind must be set beforehand, and desc must
// really be of the type its kind names, because the casts rely on it.
bool PhysicsKitStore::JointRecord::Assign(const JointDesc& desc)
{
    if (desc.kind != kind)
        return false;
    switch (kind)
    {
    case kJointRevolute:
        revolute = static_cast<const RevoluteJointDesc&>(desc);
        break;
    case kJointD6:
        d6 = static_cast<const D6JointDesc&>(desc);
        break;
    case kJointDistance:
        distance = static_cast<const DistanceJointDesc&>(desc);
        break;
    }
    return true;
}

namespace
{
const char* JointKindName(JointKind kind)
{
    return kind == kJointRevolute ? "revolute" : kind == kJointD6 ? "d6" : "distance";
}
} // namespace

JointHandle PhysicsKitStore::CreateJoint(SceneHandle sceneHandle, const JointDesc& desc)
{
    if (IsRecording())
        Record(Format("CreateJoint %08x %s %08x %08x", sceneHandle, JointKindName(desc.kind), desc.actor[0],
                      desc.actor[1]));
    SceneRecord* scene = m_Scenes.Find(sceneHandle);
    if (scene == nullptr || IsRefused("CreateJoint"))
        return 0;
    bool actorsInScene = true;
    // A slot of 0 names no actor and is passed over. A named actor must be live and in this same
    // scene, because RemoveJoints searches by scene when an actor goes.
    for (ActorHandle actor : desc.actor)
        if (actor != 0)
        {
            const ActorRecord* record = m_Actors.Find(actor);
            actorsInScene = actorsInScene && record != nullptr && record->scene == sceneHandle;
        }
    if (!IsValid(desc) || !actorsInScene)
    {
        ReportInvalid("Supplied joint descriptor is invalid.");
        return 0;
    }
    JointRecord record;
    record.scene = sceneHandle;
    record.kind = desc.kind;
    record.Assign(desc);
    const JointHandle handle = m_Joints.Add(std::move(record));
    OnJointAdded(handle, *m_Joints.Find(handle), *scene);
    return handle;
}

void PhysicsKitStore::ReleaseJoint(JointHandle handle)
{
    if (IsRecording())
        Record(Format("ReleaseJoint %08x", handle));
    if (JointRecord* joint = m_Joints.Find(handle))
    {
        OnJointRemoved(handle, *joint);
        m_Joints.Remove(handle);
    }
}

// Removes the scene's joints that touch one actor or, with actor 0, the whole set. The hook is
// called for a removed joint, but nothing is logged and the scene's JointNotify is not told.
void PhysicsKitStore::RemoveJoints(SceneHandle scene, ActorHandle actor)
{
    for (size_t i = 0; i < m_Joints.slots.size(); ++i)
    {
        auto& slot = m_Joints.slots[i];
        if (!slot.live || slot.value.scene != scene)
            continue;
        const JointDesc& desc = slot.value.Desc();
        if (actor != 0 && desc.actor[0] != actor && desc.actor[1] != actor)
            continue;
        const JointHandle handle = (slot.generation << Table<JointRecord>::kSlotBits) | static_cast<uint32_t>(i + 1);
        OnJointRemoved(handle, slot.value);
        m_Joints.Remove(handle);
    }
}

// The caller chooses the type beforehand: out must really be the descriptor its kind names, since
// it is cast to that type and written in full. If the joint is of another kind, the call fails and
// out is untouched.
bool PhysicsKitStore::SaveJointDesc(JointHandle handle, JointDesc& out) const
{
    const JointRecord* joint = m_Joints.Find(handle);
    if (joint == nullptr || joint->kind != out.kind)
        return false;
    switch (joint->kind)
    {
    case kJointRevolute:
        static_cast<RevoluteJointDesc&>(out) = joint->revolute;
        break;
    case kJointD6:
        static_cast<D6JointDesc&>(out) = joint->d6;
        break;
    case kJointDistance:
        static_cast<DistanceJointDesc&>(out) = joint->distance;
        break;
    }
    return true;
}

// Replaces the descriptor but cannot change the joint's kind. An actor from another scene just
// returns false, while an invalid descriptor is also reported. The joint's state is separate and
// stays as it was.
bool PhysicsKitStore::LoadJointDesc(JointHandle handle, const JointDesc& desc)
{
    if (IsRecording())
        Record(
            Format("LoadJointDesc %08x %s %08x %08x", handle, JointKindName(desc.kind), desc.actor[0], desc.actor[1]));
    JointRecord* joint = m_Joints.Find(handle);
    if (joint == nullptr || joint->kind != desc.kind)
        return false;
    const SceneRecord* scene = m_Scenes.Find(joint->scene);
    for (ActorHandle actor : desc.actor)
        if (actor != 0)
        {
            const ActorRecord* record = m_Actors.Find(actor);
            if (record == nullptr || record->scene != joint->scene || scene == nullptr)
                return false;
        }
    if (!IsValid(desc))
    {
        ReportInvalid("Supplied joint descriptor is invalid.");
        return false;
    }
    joint->Assign(desc);
    OnJointChanged(handle, *joint);
    return true;
}

JointState PhysicsKitStore::GetJointState(JointHandle handle) const
{
    const JointRecord* joint = m_Joints.Find(handle);
    return joint != nullptr ? joint->state : kJointUnbound;
}

void* PhysicsKitStore::GetJointUserData(JointHandle handle) const
{
    const JointRecord* joint = m_Joints.Find(handle);
    return joint != nullptr ? joint->Desc().userData : nullptr;
}

// Marks the joint broken and tells the back end before asking the scene's receiver, so the
// receiver already sees the broken state. A joint that is broken already returns before the log,
// so a repeated break is neither recorded nor announced.
void PhysicsKitStore::BreakJoint(JointHandle handle, float impulse)
{
    JointRecord* joint = m_Joints.Find(handle);
    if (joint == nullptr || joint->state == kJointBroken)
        return;
    if (IsRecording())
        Record(Format("BreakJoint %08x %g", handle, impulse));
    joint->state = kJointBroken;
    OnJointChanged(handle, *joint);
    const SceneRecord* scene = m_Scenes.Find(joint->scene);
    JointNotify* notify = scene != nullptr ? scene->joints : nullptr;
    // True from the receiver asks for the joint's release. This goes by handle and not by the
    // joint pointer, because the receiver may have released the joint itself; ReleaseJoint then
    // finds nothing and does no harm.
    if (notify != nullptr && notify->OnJointBreak(impulse, handle))
        ReleaseJoint(handle);
}
} // namespace physkit
