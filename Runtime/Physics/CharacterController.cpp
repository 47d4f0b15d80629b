/*
 * Keeps a physics-kit capsule controller and the object's transform in step. CreateShape builds
 * the capsule from the transform and the stored sizes; Move sweeps it, passes the hits to scripts
 * and writes the result back to the transform, while TransformChanged carries outside changes the
 * other way. ApplyRootMotion adds gravity and goes through Move. All controllers share one
 * manager, which must exist before CreateShape can succeed, and one hit list, which each Move
 * empties. A zero m_Controller means there is no capsule, and most operations then do nothing.
 */
#include "Runtime/Physics/CharacterController.h"

#include "Runtime/Core/Geometry/AABB.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PrimitiveColliders.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

ZORVA_DEFINE_OBJECT_TRANSFERS(CharacterController)

namespace
{
// Floor for both kit sizes, so a zero scale or radius still gives a capsule of positive size.
constexpr float kMinimumCapsuleSize = 0.00001f;

// Every request of the controller manager goes to the C library.
class ControllerManagerAllocator : public physkit::Allocator
{
  public:
    void* Allocate(size_t size) override { return std::malloc(size); }
    void* Reallocate(void* memory, size_t size) override { return std::realloc(memory, size); }
    void Free(void* memory) override { std::free(memory); }
};

// Only stores hits while the kit is moving a controller. Move sends them afterwards, because a
// script handler may release that very controller.
class ControllerHitReport : public physkit::ControllerHitReport
{
  public:
    physkit::ControllerAction OnShapeHit(const physkit::ControllerShapeHit& hit) override
    {
        physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
        // The user data is the component pointer that CreateShape put into the descriptor.
        auto* controller = static_cast<CharacterController*>(kit.GetControllerUserData(hit.controller));
        GameObject* gameObject = controller != nullptr ? controller->GetGameObjectPtr() : nullptr;
        // Hits nobody listens for are dropped here, so no script object is created for them later.
        if (gameObject == nullptr || !WillHandle(*gameObject))
            return physkit::kActionNone;
        ControllerHitRecord record;
        record.collider = static_cast<Collider*>(kit.GetShapeUserData(hit.shape));
        for (int i = 0; i < 3; ++i)
            record.point[i] = static_cast<float>(hit.worldPos[i]);
        record.normal[0] = hit.worldNormal.x, record.normal[1] = hit.worldNormal.y,
        record.normal[2] = hit.worldNormal.z;
        record.moveDirection[0] = hit.dir.x, record.moveDirection[1] = hit.dir.y, record.moveDirection[2] = hit.dir.z;
        record.moveLength = hit.length;
        hits.push_back(record);
        return physkit::kActionNone;
    }
    physkit::ControllerAction OnControllerHit(physkit::ControllerHandle, physkit::ControllerHandle) override
    {
        // Contact between two controllers is neither recorded nor sent to scripts.
        return physkit::kActionNone;
    }
    // Whether a component of the object takes "OnControllerColliderHit" (a script with the method).
    static bool WillHandle(GameObject& gameObject)
    {
        const MessageHandlerTable* table = GetMessageHandlerTable();
        if (table == nullptr || kControllerColliderHit.messageID < 0)
            return false;
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component != nullptr &&
                table->WillHandle(component, component->GetClassID(), kControllerColliderHit.messageID))
                return true;
        }
        return false;
    }

    core::vector<ControllerHitRecord> hits;
};

// The allocator has to live as long as the manager that allocates through it; a zero manager means
// none has been created.
struct ControllerManagerHolder
{
    ControllerManagerAllocator* allocator = nullptr;
    physkit::ControllerManagerHandle manager = 0;
};

ControllerManagerHolder& Holder()
{
    static ControllerManagerHolder s_Holder;
    return s_Holder;
}

ControllerHitReport& HitReport()
{
    static ControllerHitReport s_Report;
    return s_Report;
}

void OnControllerAnimatorMove(Object* receiver, int, MessageData& data)
{
    // The message value carries a pointer to the sender's motion data, which is passed on by
    // reference so that ApplyRootMotion can mark it as applied.
    if (auto* motion = reinterpret_cast<RootMotionData*>(data.value))
        static_cast<CharacterController*>(receiver)->ApplyRootMotion(*motion);
}

// Returns null when the script class is unknown or the object cannot be created; Move still sends
// the message then, with a null argument.
scripthost::ManagedObject* CreateHitScriptObject(CharacterController& controller, const ControllerHitRecord& record)
{
    const MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || manager->GetCoreClassTable().controllerColliderHit == nullptr)
        return nullptr;
    auto* hit = static_cast<ZorvaEngine::ControllerColliderHit*>(
        NewScriptingObject(manager->GetCoreClassTable().controllerColliderHit));
    if (hit == nullptr)
        return nullptr;
    hit->m_Controller = GetOrCreateScriptingObject(&controller);
    hit->m_Collider = GetOrCreateScriptingObject(record.collider);
    std::copy(record.point, record.point + 3, hit->m_Point);
    std::copy(record.normal, record.normal + 3, hit->m_Normal);
    std::copy(record.moveDirection, record.moveDirection + 3, hit->m_MoveDirection);
    hit->m_MoveLength = record.moveLength;
    hit->m_Push = 0;
    return hit;
}
} // namespace

void CreateControllerManagerHolder()
{
    ControllerManagerHolder& holder = Holder();
    // Repeated calls keep the existing manager, since live controllers belong to it.
    if (holder.manager != 0)
        return;
    holder.allocator = new ControllerManagerAllocator();
    holder.manager = physkit::GetPhysicsKit().CreateControllerManager(holder.allocator);
}

void DestroyControllerManagerHolder()
{
    ControllerManagerHolder& holder = Holder();
    // The manager goes first, because it returns its memory through the allocator deleted below.
    if (holder.manager != 0)
        physkit::GetPhysicsKit().ReleaseControllerManager(holder.manager);
    holder.manager = 0;
    delete holder.allocator;
    holder.allocator = nullptr;
}

physkit::ControllerManagerHandle GetControllerManager()
{
    return Holder().manager;
}

core::vector<ControllerHitRecord>& GetControllerHitList()
{
    return HitReport().hits;
}

CharacterController::CharacterController(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}

CharacterController::~CharacterController()
{
    // The kit controller holds a raw pointer to this component, so it must not outlive it.
    ReleaseShape();
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(kClassID, kAnimatorMoveBuiltin, &OnControllerAnimatorMove);
}

void CharacterController::Reset()
{
    Collider::Reset();
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::ResetFromContext()
{
    AABB bounds;
    if (GetContextBounds(*this, bounds))
    {
        // Measures from the origin to the far side of the box, not across the box. Centre y 1 and
        // extent y 1 give a height of 4; a box centred on the origin gives its own height.
        const Vector3f c = bounds.GetCenter(), e = bounds.GetExtent();
        SetRadius(std::max(c.x + e.x, c.z + e.z));
        SetHeight(2.0f * (c.y + e.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void CharacterController::AwakeAfterLoad(int awakeMode)
{
    // CreateShape replaces an existing controller, so a repeated awake rebuilds the capsule with
    // the loaded settings.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActiveInHierarchy())
        CreateShape(nullptr);
    Collider::AwakeAfterLoad(awakeMode);
}

float CharacterController::GetKitRadius() const
{
    const Vector3f s = WorldScaleOf(GetTransform());
    return std::max(kMinimumCapsuleSize, m_Radius * std::max(std::fabs(s.x), std::fabs(s.z)));
}

// The kit's height excludes the two round caps, while m_Height spans the whole capsule. At scale
// 1, height 2 and radius 0.3 give 2 - 0.6 = 1.4. If the caps alone exceed the height, as with
// height 1 and radius 0.6, the floor applies and the capsule is nearly a sphere.
float CharacterController::GetKitHeight() const
{
    const Vector3f s = WorldScaleOf(GetTransform());
    const float q = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    return std::max(kMinimumCapsuleSize, std::max(kMinimumCapsuleSize, std::fabs(m_Height * s.y)) - 2.0f * q);
}

// Converts degrees to the cosine the kit takes: 60 becomes 0.5, and a steeper limit gives a
// smaller value. Angles from 90 to 180 degrees end at 0.
float CharacterController::GetKitSlopeLimit() const
{
    return std::max(0.0f, std::cos(m_SlopeLimit / 360.0f * 2.0f * 3.1415927f));
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

// Sends both sizes whichever one changed, because the kit height depends on the radius. Without a
// controller the stored values simply wait for CreateShape.
void CharacterController::ScaleChanged()
{
    if (m_Controller == 0)
        return;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    kit.SetControllerRadius(m_Controller, GetKitRadius());
    kit.SetControllerHeight(m_Controller, GetKitHeight());
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ReportMessage("A Character Controller cannot be a trigger.", 0, "", 0, kModeError, GetInstanceID());
    m_IsTrigger = false;
}

void CharacterController::CreateShape(Component*)
{
    const physkit::SceneHandle scene = GetPhysicsScene();
    const physkit::ControllerManagerHandle manager = GetControllerManager();
    const Transform* transform = GetTransform();
    // Returns before anything is released, so a failed precondition leaves an existing controller
    // in place.
    if (scene == 0 || manager == 0 || transform == nullptr || GetGameObjectPtr() == nullptr)
        return;
    physkit::CapsuleControllerDesc desc;
    // The full transform is applied, so an offset m_Center follows the object's rotation and
    // scale.
    const Vector3f centre = transform->TransformPoint(m_Center);
    desc.position[0] = centre.x;
    desc.position[1] = centre.y;
    desc.position[2] = centre.z;
    desc.upDirection = 1;
    desc.slopeLimit = GetKitSlopeLimit();
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    desc.callback = &HitReport();
    desc.interactionFlag = physkit::kInteractionUseFilter;
    desc.userData = this;
    desc.radius = GetKitRadius();
    desc.height = GetKitHeight();
    desc.climbingMode = 1;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // The old controller must go before its handle is overwritten, or nothing could release it any
    // more.
    if (m_Controller != 0)
        ReleaseShape();
    m_Controller = kit.CreateController(manager, scene, desc);
    if (m_Controller == 0)
        return;
    // The shape belongs to the controller's actor. It is only borrowed here and is never released
    // on its own.
    m_Shape = kit.GetActorShape(kit.GetControllerActor(m_Controller), 0);
    // The shape answers for this component in reports and queries, in the object's layer.
    kit.SetShapeGroup(m_Shape, static_cast<uint16_t>(GetGameObject().GetLayer()));
    // The descriptor does not carry this setting, so it has to be applied again to each new
    // controller.
    kit.SetControllerCollision(m_Controller, m_DetectCollisions);
}

// May be called repeatedly; the handles are zeroed so that later calls, and a Move still in
// progress, see that the capsule is gone.
void CharacterController::ReleaseShape()
{
    if (m_Controller != 0)
        physkit::GetPhysicsKit().ReleaseController(GetControllerManager(), m_Controller);
    m_Controller = 0;
    m_Shape = 0;
}

// Runs in three stages: the kit sweeps the capsule, the collected hits go to scripts, then flags,
// velocity and transform are updated. Returns the kit's collision flags, or 0 without a
// controller.
uint32_t CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == 0)
        return 0;
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    double before[3];
    kit.GetControllerPosition(m_Controller, before);
    kit.ReportSceneChanged(m_Controller);
    // All bits set means every layer collides; the matrix row of the object's own layer replaces
    // that when there is one.
    uint32_t groups = 0xFFFFFFFFu;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const uint32_t layer = GetGameObject().GetLayer();
    if (manager != nullptr && layer < manager->m_LayerCollisionMatrix.size())
        groups = manager->m_LayerCollisionMatrix[layer];
    const uint32_t flags = kit.MoveController(m_Controller, ToKit(motion), groups, m_MinMoveDistance, 1.0f);

    // Handlers run arbitrary script code, and an immediate destroy could delete this component
    // during the loop. The earlier setting is kept and restored, so nested moves do not lift the
    // ban too soon.
    const bool wasForbidden = IsImmediateDestroyForbidden();
    SetImmediateDestroyForbidden(true);
    // The list is shared, and a handler may call Move again, which would change it during the
    // loop. Taking the records out first prevents that; the clear is needed because a moved-from
    // vector has no guaranteed content.
    core::vector<ControllerHitRecord> hits = std::move(GetControllerHitList());
    GetControllerHitList().clear();
    for (const ControllerHitRecord& record : hits)
    {
        MessageData data;
        data.kind = kMessageParameterScriptObject;
        data.scriptObject = CreateHitScriptObject(*this, record);
        GetGameObject().SendMessage(kControllerColliderHit, data);
        // There is no controller left to ask for a position, so stored flags, velocity and
        // transform stay as they were.
        if (m_Controller == 0)
        {
            // A handler disabled the controller or deactivated its object: the move ends here.
            SetImmediateDestroyForbidden(wasForbidden);
            return flags;
        }
    }
    SetImmediateDestroyForbidden(wasForbidden);

    m_CollisionFlags = flags;
    // Landing ends a fall but leaves an upward speed alone. Without this, gravity would keep
    // adding up in ApplyRootMotion while the object stands on the ground.
    if ((flags & physkit::kCollisionDown) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    double after[3];
    kit.GetControllerPosition(m_Controller, after);
    const Vector3f position(static_cast<float>(after[0]), static_cast<float>(after[1]), static_cast<float>(after[2]));
    const Vector3f old(static_cast<float>(before[0]), static_cast<float>(before[1]), static_cast<float>(before[2]));
    // The inverse frame time is 1 while there is no time manager (or no time passes), as for a frame of 0.
    const TimeManager* time = GetTimeManagerIfExists();
    // Uses the distance actually covered, not the requested motion, so a blocked move gives a low
    // velocity. Covering 0.1 units in a 0.02 s frame gives 0.1 × 50 = 5 units per second.
    m_Velocity = (position - old) * (time != nullptr ? time->GetInvDeltaTime() : 1.0f);
    // The transform follows without its change notice reaching this controller, which would place it again.
    Transform* transform = GetTransform();
    MessageHandlerTable* table = GetMessageHandlerTable();
    const bool handled = table != nullptr && kTransformChanged.messageID >= 0 &&
                         table->HasMessageCallback(kClassID, kTransformChanged.messageID);
    // The switch is per class, not per object, so it is off only around this one SetPosition, and
    // it is turned back on only if it was on before.
    if (handled)
        table->SetMessageCallback(kClassID, kTransformChanged.messageID, false);
    // The controller's position is the capsule's centre, so the offset of m_Center in world space
    // is taken off. With m_Center (0, 1, 0), no rotation and scale 1, a controller at (3, 1, 0)
    // puts the transform at (3, 0, 0).
    if (transform != nullptr)
        transform->SetPosition(position - (transform->TransformPoint(m_Center) - transform->GetPosition()));
    if (handled)
        table->SetMessageCallback(kClassID, kTransformChanged.messageID, true);
    return flags;
}

void CharacterController::ApplyRootMotion(RootMotionData& motion)
{
    if (!m_Enabled)
        return;
    const TimeManager* time = GetTimeManagerIfExists();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    const float gravity = manager != nullptr ? manager->GetGravity().y : -9.81f;
    // Gravity builds up at full strength whatever the weight; the weight only scales how much of
    // the speed enters the move.
    m_VerticalSpeed += gravity * dt;
    const float weight = std::clamp(motion.gravityWeight, 0.0f, 1.0f);
    Vector3f move = motion.deltaPosition;
    // Blends the fall with the animation's own vertical motion. From rest with a 0.02 s frame and
    // gravity -9.81, the speed is -0.1962 and the fall -0.003924; at weight 0.5 and an animated
    // rise of 0.01 the move is -0.001962 + 0.005 = 0.003038.
    move.y = dt * m_VerticalSpeed * weight + motion.deltaPosition.y * (1.0f - weight);
    Move(move);
    if (Transform* transform = GetTransform())
        transform->SetRotation(motion.targetRotation);
    // Set even when there is no capsule to move; only a disabled controller leaves it untouched.
    motion.didApply = 1;
}

// Handles changes made from outside. Move silences the notice for its own write, which would
// otherwise reset the fall speed here on every move.
void CharacterController::TransformChanged(int mask)
{
    if (m_Controller == 0)
        return;
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    if ((mask & kPositionChanged) != 0)
        if (const Transform* transform = GetTransform())
        {
            const Vector3f centre = transform->TransformPoint(m_Center);
            const double position[3] = {centre.x, centre.y, centre.z};
            // Places the capsule directly, without a sweep through Move, so no hits are sent and
            // the collision flags stay as they were.
            physkit::GetPhysicsKit().SetControllerPosition(m_Controller, position);
            m_VerticalSpeed = 0.0f;
        }
}

AABB CharacterController::GetWorldBounds() const
{
    const Transform* transform = GetTransform();
    if (m_Shape == 0 || transform == nullptr)
        return Collider::GetWorldBounds();
    const physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // Reads the sizes in use from the kit, already scaled. The half height adds one cap to half
    // the straight part: 0.5 × 1.4 + 0.3 = 1.
    const float h = kit.GetControllerHeight(m_Controller), r = kit.GetControllerRadius(m_Controller);
    return AABB(transform->TransformPoint(m_Center), Vector3f(r, 0.5f * h + r, r));
}
