/*
 * Collects what the kit reports during a step and delivers it afterwards as messages to game
 * objects. The callbacks resolve kit shapes and actors to components and append records to one
 * shared PhysicsReportLists, which InstallSceneCallbacks empties and connects to a scene.
 * ProcessReports then moves each list out and sends trigger messages first, contact messages
 * second and joint breaks last. Trigger and contact records hold raw component pointers, so
 * immediate destruction stays forbidden while their handlers run.
 */
#include "Runtime/Physics/PhysicsReports.h"

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/KitConversions.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cstring>

namespace
{
Collider* ColliderOfShape(physkit::ShapeHandle shape)
{
    // The shape's user data must have been stored as a Collider pointer, since the cast from void*
    // cannot check it. Shape 0 gives null without asking the kit.
    return shape != 0 ? static_cast<Collider*>(physkit::GetPhysicsKit().GetShapeUserData(shape)) : nullptr;
}

Collider* FirstColliderOfActor(physkit::ActorHandle actor)
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    // An actor without shapes gives null, which SendTo later skips.
    return kit.GetActorShapeCount(actor) > 0 ? ColliderOfShape(kit.GetActorShape(actor, 0)) : nullptr;
}

Vector3f VelocityOf(physkit::ActorHandle actor)
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    return kit.IsDynamic(actor) ? FromKit(kit.GetLinearVelocity(actor)) : Vector3f(0.0f, 0.0f, 0.0f);
}

// A collider's body: its attached rigidbody, else the collider itself.
Component* BodyOf(Collider& collider)
{
    Component* body = collider.GetAttachedRigidbody();
    return body != nullptr ? body : &collider;
}

void SendTo(Component* target, const MessageIdentifier& message, MessageData& data)
{
    if (target != nullptr && target->GetGameObjectPtr() != nullptr)
        target->SendMessage(message, data);
}
} // namespace

void PhysicsReportLists::OnTrigger(physkit::ShapeHandle triggerShape, physkit::ShapeHandle otherShape, uint32_t status)
{
    TriggerRecord record;
    record.status = status;
    record.trigger = ColliderOfShape(triggerShape);
    record.other = ColliderOfShape(otherShape);
    // A record is kept only when both sides resolve, because ProcessReports dereferences both
    // colliders without a test.
    if (record.trigger != nullptr && record.other != nullptr)
        triggers.push_back(record);
}

void PhysicsReportLists::OnContact(const physkit::ContactPairInfo& pair, uint32_t events)
{
    physkit::PhysicsKit& kit = physkit::GetPhysicsKit();
    ContactRecord record;
    record.events = events;
    // Null user data leaves the body null; the message for that side then goes to the actor's
    // first collider.
    record.body0 = static_cast<Rigidbody*>(kit.GetActorUserData(pair.actors[0]));
    record.body1 = static_cast<Rigidbody*>(kit.GetActorUserData(pair.actors[1]));
    record.collider0 = FirstColliderOfActor(pair.actors[0]);
    record.collider1 = FirstColliderOfActor(pair.actors[1]);
    record.normalForce = FromKit(pair.sumNormalForce);
    record.frictionForce = FromKit(pair.sumFrictionForce);
    // With actor 0 moving at (3, 0, 0) and actor 1 not dynamic, this gives (3, 0, 0); with the two
    // swapped it gives (-3, 0, 0).
    record.relativeVelocity = VelocityOf(pair.actors[0]) - VelocityOf(pair.actors[1]);
    record.points.reserve(pair.points.size());
    // Points are converted now, while the pair is at hand, because the messages go out only after
    // the step.
    for (const physkit::ContactPointInfo& point : pair.points)
        record.points.push_back({ColliderOfShape(point.shape0), ColliderOfShape(point.shape1), FromKit(point.point),
                                 FromKit(point.normal)});
    contacts.push_back(std::move(record));
}

void PhysicsReportLists::RecordBrokenJoint(float impulse, int jointInstanceID)
{
    // Only the ID is kept, so a joint destroyed before delivery fails to resolve instead of
    // leaving a dangling pointer.
    brokenJoints.push_back({impulse, jointInstanceID});
}

PhysicsReportLists& GetPhysicsReportLists()
{
    static PhysicsReportLists s_Lists;
    return s_Lists;
}

void InstallSceneCallbacks(physkit::SceneHandle scene)
{
    PhysicsReportLists& lists = GetPhysicsReportLists();
    // Old records may point at components of the scene being replaced. Clearing happens for scene
    // 0 too, so such a call just drops pending reports.
    lists.triggers.clear();
    lists.contacts.clear();
    lists.brokenJoints.clear();
    // The same object serves as trigger and contact report. The kit keeps using these pointers
    // during steps, which works because the lists are a function-local static.
    if (scene != 0)
        physkit::GetPhysicsKit().SetReports(scene, &lists, &lists, &Zorva::GetJointBreakReport());
}

void ProcessReports()
{
    PhysicsReportLists& lists = GetPhysicsReportLists();
    if (lists.triggers.empty() && lists.contacts.empty() && lists.brokenJoints.empty())
        return;
    SetImmediateDestroyForbidden(true);
    // Handlers may cause further reports only in a later step, so the lists are taken as they are.
    const core::vector<TriggerRecord> triggers = std::move(lists.triggers);
    // Clearing after the move guarantees an empty list, whatever state the move left behind.
    lists.triggers.clear();
    for (const TriggerRecord& record : triggers)
    {
        // The status is compared as a whole value and not as bits; one that is neither enter nor
        // leave is sent as stay.
        const MessageIdentifier& message = record.status == physkit::kTriggerOnEnter   ? kEnterTrigger
                                           : record.status == physkit::kTriggerOnLeave ? kExitTrigger
                                                                                       : kStayTrigger;
        MessageData withOther(Collider::kClassID, reinterpret_cast<intptr_t>(record.other));
        MessageData withTrigger(Collider::kClassID, reinterpret_cast<intptr_t>(record.trigger));
        SendTo(record.trigger, message, withOther);
        Component* otherBody = BodyOf(*record.other);
        SendTo(otherBody, message, withTrigger);
        // The game object comparisons here and below keep one object from getting the same message
        // twice. Example: a trigger on a child of a car's rigidbody meets a plain collider on a
        // player's rigidbody. The child and the car each receive the player's collider, and the
        // player receives the trigger: three messages.
        if (record.other->GetIsTrigger() && otherBody->GetGameObjectPtr() != record.other->GetGameObjectPtr())
            SendTo(record.other, message, withTrigger);
        Component* triggerBody = BodyOf(*record.trigger);
        if (triggerBody->GetGameObjectPtr() != record.trigger->GetGameObjectPtr())
            SendTo(triggerBody, message, withOther);
    }
    core::vector<ContactRecord> contacts = std::move(lists.contacts);
    lists.contacts.clear();
    // The bits are tested one by one in this order, so a record can cause several messages. Events
    // of 10 (2 start touch plus 8 touch) send enter to both sides, then stay to both sides.
    const struct
    {
        uint32_t event;
        const MessageIdentifier* message;
    } kEvents[3] = {{physkit::kNotifyOnStartTouch, &kEnterContact},
                    {physkit::kNotifyOnEndTouch, &kExitContact},
                    {physkit::kNotifyOnTouch, &kStayContact}};
    for (ContactRecord& record : contacts)
        for (const auto& event : kEvents)
        {
            if ((record.events & event.event) == 0)
                continue;
            // The message carries the address of the record itself, so contacts must stay alive
            // and unmoved until the loop ends.
            MessageData data(kMessageParameterCollision, reinterpret_cast<intptr_t>(&record));
            // Both sides share one record, and this flag tells the receiver which side it is. It
            // must be set right before each send, which is why contacts is not const.
            record.swapped = false;
            SendTo(record.body0 != nullptr ? static_cast<Component*>(record.body0) : record.collider0, *event.message,
                   data);
            record.swapped = true;
            SendTo(record.body1 != nullptr ? static_cast<Component*>(record.body1) : record.collider1, *event.message,
                   data);
        }
    const core::vector<BrokenJointRecord> broken = std::move(lists.brokenJoints);
    lists.brokenJoints.clear();
    for (const BrokenJointRecord& record : broken)
    {
        // A joint that no longer resolves is skipped; one on an inactive object is destroyed unannounced.
        auto* joint = dynamic_cast<Component*>(ResolveInstanceID(record.jointInstanceID));
        if (joint == nullptr)
            continue;
        GameObject* gameObject = joint->GetGameObjectPtr();
        if (gameObject != nullptr && gameObject->IsActiveInHierarchy())
        {
            uint32_t bits;
            // The float travels as its bit pattern, not as a converted number: an impulse of 1.0
            // is sent as 0x3F800000, which is 1065353216. The receiver has to turn the bits back.
            std::memcpy(&bits, &record.impulse, sizeof(bits));
            MessageData data(kMessageParameterFloat, static_cast<intptr_t>(bits));
            gameObject->SendMessage(kJointBreak, data);
        }
        // A handler has run since the first lookup, so the joint is resolved again by ID and the
        // earlier pointer is not reused.
        joint = dynamic_cast<Component*>(ResolveInstanceID(record.jointInstanceID));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
        {
            // The ban is lifted for this one destruction and put back at once, because the next
            // broken joint may run handlers again.
            SetImmediateDestroyForbidden(false);
            DestroyObjectImmediate(joint);
            SetImmediateDestroyForbidden(true);
        }
    }
    SetImmediateDestroyForbidden(false);
}
