/*
 * Owns the 2D world, its contact listener and the manager that steps them, and carries poses
 * between Box2D bodies and Transforms. Rigidbodies hang in intrusive lists by hierarchy depth, so
 * a walk over the lists meets parents before children. A fixed step takes snapshots, steps the
 * world, writes awake bodies back to their Transforms and then reports contacts. After the fixed
 * steps, interpolated or extrapolated poses are written from the snapshots and velocities. During
 * both write-backs the colliders' transform messages are switched off, and they must be switched
 * on again before control leaves.
 */
#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Modules/SeamRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <memory>

// --- Lists ---------------------------------------------------------------------------------------------------

void Rigidbody2DListNode::Unlink()
{
    // A null prev marks a node that is in no list, so unlinking twice is harmless. RemoveRigidbody
    // relies on this for rigidbodies that never entered the interpolation list.
    if (prev == nullptr)
        return;
    // The list is circular through its root, so a linked node has two non-null neighbours. For a
    // sole node both are the root, which ends up linked to itself again.
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
}

Rigidbody2DList::Rigidbody2DList()
{
    // A root linked to itself is the empty list. Nodes store the root's address, so a list must
    // stay where it was built.
    m_Root.prev = &m_Root;
    m_Root.next = &m_Root;
}

void Rigidbody2DList::PushBack(Rigidbody2DListNode& node)
{
    // A node that already sits in a list is moved instead of being linked twice, so AddToDepthList
    // can be called again after a depth change.
    node.Unlink();
    node.prev = m_Root.prev;
    node.next = &m_Root;
    m_Root.prev->next = &node;
    m_Root.prev = &node;
}

void Rigidbody2DList::Clear()
{
    // Each node gets its links nulled, so rigidbodies that outlive the list keep no pointer to its
    // root.
    while (!IsEmpty())
        m_Root.next->Unlink();
}

// --- Module state --------------------------------------------------------------------------------------------

namespace
{
// Sole owner of the three module objects. The world holds a raw pointer to the listener, so the
// listener has to outlive it.
struct Physics2DModuleState
{
    std::unique_ptr<Physics2DManager> manager;
    std::unique_ptr<physics2d::World> world;
    std::unique_ptr<CollisionListener2D> listener;
};

Physics2DModuleState& ModuleState()
{
    // Built on the first call, so the getters work whatever the order of static initialisation;
    // until start-up they return null.
    static Physics2DModuleState s_State;
    return s_State;
}

int DepthOf(const Transform* transform)
{
    // Counts the ancestors: a root gives 0, its grandchild 2, and a null Transform also 0.
    int depth = 0;
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

// The rotation's Euler angles with z replaced. A rotation about z alone (the usual 2D case) gives Euler x and
// y of exactly 0, and EulerToQuaternion of (0, 0, z) is exactly (0, 0, sin z/2, cos z/2): that is built
// directly, without the round trip through the angles.
Quaternionf RotationWithZAngle(const Quaternionf& rotation, float z)
{
    if (rotation.x == 0.0f && rotation.y == 0.0f)
        return RotationAboutZ(z);
    // A rotation tilted about x or y keeps that tilt; the body's angle replaces only the z part.
    Vector3f euler = QuaternionToEuler(rotation);
    euler.z = z;
    return EulerToQuaternion(euler);
}

int FixedStepVelocityIterations(const Physics2DSettings* settings)
{
    // Without a settings object the step still runs, with 8 velocity and 3 position iterations.
    return settings != nullptr ? settings->m_VelocityIterations : 8;
}

int FixedStepPositionIterations(const Physics2DSettings* settings)
{
    return settings != nullptr ? settings->m_PositionIterations : 3;
}
} // namespace

void InitializePhysics2DModule()
{
    Physics2DModuleState& state = ModuleState();
    state.manager = std::make_unique<Physics2DManager>();
    // The interface gets a plain pointer while the module state keeps ownership, so clean-up has
    // to withdraw it before the manager is destroyed.
    SetIPhysics2D(state.manager.get());
    MarkSeamFilledByProduction("SetIPhysics2D");
    state.world = std::make_unique<physics2d::World>(b2Vec2(0.0f, -9.81f));
    state.listener = std::make_unique<CollisionListener2D>();
    // The sink and the two callbacks are in place before the world is handed to any caller, so no
    // step runs without them.
    state.world->SetContactSink(state.listener.get());
    state.world->SetMassRule(&ApplyRigidbody2DMass);
    state.world->SetJointGoodbye(&OnJoint2DGoodbye);
}

void CleanupPhysics2DModule()
{
    Physics2DModuleState& state = ModuleState();
    // The world takes every body and fixture with it; components that still point at them are gone or are
    // about to go with the object module.
    state.world.reset();
    if (state.listener)
        state.listener->Clear();
    state.listener.reset();
    // Withdraws the interface only if it still points at this manager; another implementation
    // installed in the meantime stays.
    if (GetIPhysics2D() == state.manager.get())
        SetIPhysics2D(nullptr);
    state.manager.reset();
}

physics2d::World* GetPhysics2DWorld()
{
    return ModuleState().world.get();
}

b2Body* GetPhysics2DGroundBody()
{
    physics2d::World* world = GetPhysics2DWorld();
    // Yields null before start-up and after clean-up, when there is no world to ask.
    return world != nullptr ? world->GetGroundBody() : nullptr;
}

Physics2DManager* GetPhysics2DManager()
{
    return ModuleState().manager.get();
}

CollisionListener2D* GetCollisionListener2D()
{
    return ModuleState().listener.get();
}

// --- Physics2DManager ----------------------------------------------------------------------------------------

size_t Physics2DManager::PairHash::operator()(const std::pair<const Collider2D*, const Collider2D*>& pair) const
{
    const size_t a = reinterpret_cast<uintptr_t>(pair.first);
    const size_t b = reinterpret_cast<uintptr_t>(pair.second);
    return physics2d::MixPointerPair(a, b);
}

Physics2DManager::Physics2DManager()
{
    // The ID list is gathered once. A collider class registered after this point would be missing
    // from it, and SetTransformMessagesEnabled would not switch its messages.
    Object::FindDerivedClassIDs(Collider2D::kClassID, &m_ColliderClassIDs, true);
}

Physics2DManager::~Physics2DManager()
{
    for (Rigidbody2DList& list : m_DepthLists)
        list.Clear();
    m_InterpolationList.Clear();
}

void Physics2DManager::AddToDepthList(Rigidbody2D& rigidbody)
{
    // Depths from 63 up share the last list: a rigidbody with 70 ancestors goes into list 63.
    // Within one list the order is that of insertion.
    const int depth = std::min(DepthOf(rigidbody.GetTransformPtr()), kDepthListCount - 1);
    m_DepthLists[depth].PushBack(rigidbody.GetDepthNode());
    // Makes the next write-back rebuild the interpolation list, which is how a new rigidbody gets
    // into it.
    m_ListsDirty = 1;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& rigidbody)
{
    // Both nodes live inside the rigidbody, so both must be out of the lists before its memory
    // goes away.
    rigidbody.GetDepthNode().Unlink();
    rigidbody.GetInterpolationNode().Unlink();
    m_ListsDirty = 1;
}

int Physics2DManager::FindDepthListOf(const Rigidbody2D& rigidbody)
{
    for (int depth = 0; depth < kDepthListCount; ++depth)
        for (Rigidbody2DListNode* node = m_DepthLists[depth].First(); node != nullptr;
             node = m_DepthLists[depth].Next(node))
            if (node->owner == &rigidbody)
                return depth;
    return -1;
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    if (MessageHandlerTable* table = GetMessageHandlerTable())
        for (int classID : m_ColliderClassIDs)
            table->SetMessageCallback(classID, kTransformChanged.messageID, enabled);
    // The flag is stored even when there is no message table, so AreTransformMessagesEnabled
    // reports the last request.
    m_TransformMessagesEnabled = enabled ? 1 : 0;
}

bool Physics2DManager::IsPairIgnored(const Collider2D* a, const Collider2D* b) const
{
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.empty())
        return false;
    // The set compares pairs in order, so a pair is found only under the key with the lower
    // instance ID first. Asking for (a, b) or (b, a) gives the same answer.
    if (b->GetInstanceID() < a->GetInstanceID())
        std::swap(a, b);
    return m_IgnoredPairs.count({a, b}) != 0;
}

void Physics2DManager::RemoveIgnoredPairsWith(const Collider2D* collider)
{
    // Keys are raw pointers: an entry left behind could match a later collider allocated at the
    // same address. Taking the iterator that erase returns keeps the walk valid.
    for (auto it = m_IgnoredPairs.begin(); it != m_IgnoredPairs.end();)
        it = (it->first == collider || it->second == collider) ? m_IgnoredPairs.erase(it) : std::next(it);
}

void Physics2DManager::MarkColliderContacts(const Collider2D* collider, int state)
{
    // The listener is gone before the manager during clean-up, hence the null check here and in
    // the two methods below.
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->MarkColliderContacts(collider, state);
}

void Physics2DManager::ForgetCollider(const Collider2D* collider)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ForgetCollider(collider);
}

void Physics2DManager::ForgetRigidbody(const Rigidbody2D* rigidbody)
{
    if (CollisionListener2D* listener = GetCollisionListener2D())
        listener->ForgetRigidbody(rigidbody);
}

namespace
{
// The first, the middle and the last byte of an object of up to three cache lines, which hold what the write-back
// reads of it (more fetches at once would hold up the reads themselves). The address may be stale: fetching never
// faults.
template <class T> void PrefetchObject(const void* address)
{
    // For a type of 192 bytes the fetched offsets are 0, 96 and 191, one in each 64-byte line of
    // an aligned object.
    static_assert(sizeof(T) <= 192, "three lines");
    const char* bytes = static_cast<const char*>(address);
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof(T) / 2);
    __builtin_prefetch(bytes + sizeof(T) - 1);
}
} // namespace

void Physics2DManager::PrefetchWriteBack(const WriteBackHint& hint)
{
    // The pointers in a hint serve as addresses only and are not read through, so null or stale
    // ones do no harm.
    PrefetchObject<Rigidbody2D>(hint.rigidbody);
    PrefetchObject<Transform>(hint.transform);
    // The owner's component list: its head (the list) and its entries (read for the Transform and the message).
    __builtin_prefetch(hint.gameObject);
    __builtin_prefetch(static_cast<const char*>(hint.gameObject) + sizeof(GameObject) - 1);
    __builtin_prefetch(hint.components);
}

Physics2DManager::WriteBackHint& Physics2DManager::NoteWriteBack(size_t visit, const Rigidbody2D& rigidbody)
{
    // Grows when this write-back visits more rigidbodies than the last. Growing may move the
    // entries, so the returned reference holds only until the next call.
    if (visit >= m_WriteBackHints.size())
        m_WriteBackHints.resize(visit + 1);
    WriteBackHint& hint = m_WriteBackHints[visit];
    // The transform field keeps its earlier value here. FixedStep2D sets it once it has fetched
    // the Transform of an awake body, so a sleeping one keeps an older hint.
    hint.rigidbody = &rigidbody;
    const GameObject* gameObject = rigidbody.GetGameObjectPtr();
    hint.gameObject = gameObject;
    hint.components = gameObject != nullptr ? gameObject->GetComponentContainer().data() : nullptr;
    return hint;
}

void Physics2DManager::FixedStep2D()
{
    physics2d::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    // 1. The poses before the step, for interpolation.
    for (Rigidbody2DListNode* node = m_InterpolationList.First(); node != nullptr;
         node = m_InterpolationList.Next(node))
    {
        Rigidbody2D& rigidbody = *node->owner;
        if (rigidbody.GetBody() == nullptr || !rigidbody.GetBody()->IsEnabled())
            continue;
        // The snapshot has to be taken before Step overwrites the body's pose. A rigidbody whose
        // mode was switched to none loses its snapshot, so an old pose cannot be blended in if the
        // mode comes back.
        if (rigidbody.m_Interpolate != Rigidbody2D::kInterpolateNone)
            rigidbody.TakeSnapshot();
        else
            rigidbody.m_SnapshotValid = 0;
    }

    // 2. The step.
    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    TimeManager* time = GetTimeManagerIfExists();
    // Steps by 0.02 seconds when there is no time manager.
    const float fixedDelta = time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
    CollisionListener2D* listener = GetCollisionListener2D();
    // The listener is the world's contact sink, so it is made ready before Step can report to it.
    if (listener != nullptr)
        listener->PrepareStep();
    world->Step(fixedDelta, FixedStepVelocityIterations(settings), FixedStepPositionIterations(settings));

    // 3-7. Write-back, parents first.
    SetTransformMessagesEnabled(false);
    // A rigidbody ignores the message of its own write (it is dynamic and awake, and marked writing); only a
    // rigidbody below a written Transform needs it. With every rigidbody at the root there is none, and the
    // message is not delivered to rigidbodies at all: the Transform's other receivers still get it.
    MessageHandlerTable* table = GetMessageHandlerTable();
    // Remembers whether the message was on at all, so the restore after the walk does not enable a
    // callback that was off before.
    const bool rigidbodyCallback =
        table != nullptr && table->HasMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID);
    // List 0 holds the roots, so one entry in any deeper list settles the question and ends the
    // scan.
    bool rootsOnly = true;
    for (int depth = 1; depth < kDepthListCount && rootsOnly; ++depth)
        rootsOnly = m_DepthLists[depth].IsEmpty();
    if (rootsOnly && rigidbodyCallback)
        table->SetMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID, false);
    // The list is emptied here and refilled during the walk below, so it takes on the
    // parents-first order of the depth lists.
    const bool rebuildInterpolation = m_ListsDirty != 0;
    if (rebuildInterpolation)
        m_InterpolationList.Clear();
    // The rigidbodies and their objects lie scattered through the heap and the step has pushed them out of the
    // cache: fetch those of the rigidbody kPrefetchAhead visits ahead, as the previous write-back found them.
    constexpr size_t kPrefetchAhead = 4;
    size_t visit = 0;
    // Taken before the walk, because NoteWriteBack can lengthen the vector. Indices below this
    // count hold entries of the previous write-back when they are fetched.
    const size_t hintCount = m_WriteBackHints.size();
    // Primes the first four, after which each visit fetches the one four ahead. With 10 hints,
    // entries 0 to 3 are fetched here, visit 0 fetches entry 4, visit 5 fetches entry 9 and later
    // visits fetch nothing.
    for (size_t i = 0; i < kPrefetchAhead && i < hintCount; ++i)
        PrefetchWriteBack(m_WriteBackHints[i]);
    // Writing a parent's Transform carries its children along. Going from shallow to deep lets a
    // child's own body pose be written last and stand.
    for (Rigidbody2DList& list : m_DepthLists)
    {
        for (Rigidbody2DListNode* node = list.First(); node != nullptr; ++visit)
        {
            if (visit + kPrefetchAhead < hintCount)
                PrefetchWriteBack(m_WriteBackHints[visit + kPrefetchAhead]);
            // Read before any work on this rigidbody: if its node were unlinked meanwhile, its
            // next link would be null and the walk of this list would stop early.
            Rigidbody2DListNode* next = list.Next(node);
            Rigidbody2D& rigidbody = *node->owner;
            WriteBackHint& hint = NoteWriteBack(visit, rigidbody);
            b2Body* body = rigidbody.GetBody();
            if (body != nullptr && body->IsEnabled())
            {
                rigidbody.RestorePendingAngularVelocity();
                if (rebuildInterpolation && rigidbody.m_Interpolate != Rigidbody2D::kInterpolateNone)
                    m_InterpolationList.PushBack(rigidbody.GetInterpolationNode());
                // A sleeping body has not moved, so its Transform is left alone and no change
                // message is sent for it.
                if (body->IsAwake())
                {
                    // A NaN or infinite pose is replaced by the origin at angle 0 before it can
                    // reach the Transform and, through it, the children.
                    if (!physics2d::IsFinite(body->GetPosition()) || !physics2d::IsFinite(body->GetAngle()))
                    {
                        world->SetBodyTransform(body, b2Vec2(0.0f, 0.0f), 0.0f);
                        // Static bodies have no velocity in Box2D, so only the other types need
                        // theirs cleared; a non-finite velocity would spoil the pose again in the
                        // next step.
                        if (body->GetType() != b2_staticBody)
                        {
                            body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
                            body->SetAngularVelocity(0.0f);
                        }
                        rigidbody.RecreateJoints();
                    }
                    Transform* transform = rigidbody.GetTransformPtr();
                    hint.transform = transform;
                    if (transform != nullptr)
                    {
                        // Box2D knows only x and y, so z comes from the Transform: a Transform at
                        // (1, 2, 5) with its body at (3, 4) is written as (3, 4, 5).
                        const b2Vec2 position = body->GetPosition();
                        Vector3f worldPosition;
                        Quaternionf worldRotation;
                        transform->GetPositionAndRotation(worldPosition, worldRotation);
                        worldPosition.x = position.x;
                        worldPosition.y = position.y;
                        rigidbody.WritePose(*transform, worldPosition,
                                            RotationWithZAngle(worldRotation, body->GetAngle()));
                    }
                }
            }
            node = next;
        }
    }
    m_ListsDirty = 0;
    // Drops entries beyond the rigidbodies visited this time, so the next write-back does not
    // fetch for removed ones.
    m_WriteBackHints.resize(visit);
    if (rootsOnly && rigidbodyCallback)
        table->SetMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID, true);
    // Switched on before the contact reports, so a Transform changed during them reaches the
    // colliders again.
    SetTransformMessagesEnabled(true);

    // 8. Contact reports.
    if (listener != nullptr)
    {
        // The earlier value is put back instead of false, so a ban already set by the caller
        // survives the reports.
        const bool wasForbidden = IsImmediateDestroyForbidden();
        SetImmediateDestroyForbidden(true);
        listener->ReportContacts();
        SetImmediateDestroyForbidden(wasForbidden);
    }
}

void Physics2DManager::AfterFixedSteps2D()
{
    if (m_InterpolationList.IsEmpty())
        return;
    MessageHandlerTable* table = GetMessageHandlerTable();
    SetTransformMessagesEnabled(false);
    // The poses written below are for display between steps. With rigidbodies and colliders not
    // told of them, the bodies keep their simulated poses for the next step.
    if (table != nullptr)
        table->SetMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID, false);

    TimeManager* time = GetTimeManagerIfExists();
    float dt = 0.0f;
    float factor = 0.0f;
    if (time != nullptr)
    {
        // Time passed since the last fixed step. Without a time manager dt and factor stay 0:
        // interpolation then shows the snapshot and extrapolation the current pose.
        dt = static_cast<float>(time->GetDynamicTime().curFrameTime) -
             static_cast<float>(time->GetFixedTime().curFrameTime);
        const float fixedDelta = time->GetFixedDeltaTime();
        // With 0.005 seconds elapsed and a fixed step of 0.02 the factor is 0.25. A fixed step of
        // zero gives 1, the current pose.
        const float t = fixedDelta > 0.0f ? dt / fixedDelta : 1.0f;
        // The clamp bounds interpolation between its two poses; extrapolation uses the unclamped
        // dt.
        factor = std::min(std::max(t, 0.0f), 1.0f);
    }
    for (Rigidbody2DListNode* node = m_InterpolationList.First(); node != nullptr;
         node = m_InterpolationList.Next(node))
    {
        Rigidbody2D& rigidbody = *node->owner;
        b2Body* body = rigidbody.GetBody();
        // A valid snapshot is required in both modes, although only interpolation reads it. A
        // rigidbody that joined the list in the latest write-back therefore waits until a later
        // step has taken one.
        if (body == nullptr || !body->IsEnabled() || !rigidbody.m_SnapshotValid ||
            rigidbody.m_Interpolate == Rigidbody2D::kInterpolateNone || !body->IsAwake())
            continue;
        const Vector3f current = rigidbody.GetBodyPosition3D();
        const Quaternionf currentRotation = rigidbody.GetBodyRotation();
        Vector3f position;
        Quaternionf rotation;
        if (rigidbody.m_Interpolate == Rigidbody2D::kInterpolate)
        {
            // Blends from the pose before the last step to the one after it, so the display trails
            // the simulation: x going from 1 to 2 at factor 0.25 gives 1.25.
            const Vector3f& before = rigidbody.m_SnapshotPosition;
            position = Vector3f(before.x * (1.0f - factor) + current.x * factor,
                                before.y * (1.0f - factor) + current.y * factor,
                                before.z * (1.0f - factor) + current.z * factor);
            rotation = QuaternionSlerp(rigidbody.m_SnapshotRotation, currentRotation, factor);
        }
        else
        {
            // Carries the current pose forward: at 4 units per second and 0.005 seconds, x moves
            // by 0.02. z is unchanged.
            const Vector2f velocity = rigidbody.GetVelocity();
            position = Vector3f(current.x + velocity.x * dt, current.y + velocity.y * dt, current.z);
            const float angularVelocity = rigidbody.GetAngularVelocity();
            rotation = currentRotation;
            // A body that hardly turns keeps its rotation exactly, with no rounding from a
            // needless multiplication.
            if (std::fabs(angularVelocity) >= 1e-6f)
            {
                // Angular velocity is in degrees per second, and a quaternion takes half the angle
                // in radians. 90 degrees per second over 0.01 seconds is 0.9 degrees, a half angle
                // of about 0.00785.
                const float halfAngle = angularVelocity * 0.017453292f * dt * 0.5f;
                Quaternionf advance(0.0f, 0.0f, std::sin(halfAngle), std::cos(halfAngle));
                const float norm = Magnitude(advance);
                advance = norm < 1e-5f ? Quaternionf::identity : advance / norm;
                rotation = advance * currentRotation;
            }
        }
        rigidbody.WritePose(position, rotation);
    }

    if (table != nullptr)
        table->SetMessageCallback(Rigidbody2D::kClassID, kTransformChanged.messageID, true);
    SetTransformMessagesEnabled(true);
}
