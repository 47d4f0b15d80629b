// The 3D reports on Bullet through the fixed-step hook: trigger and collision messages to the game objects
// concerned under the actor-group rules, and the collision record as each side receives it.

#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Physics/PhysicsTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One message as a probe component heard it. The tests let real Bullet steps run, the engine sends
// its messages to the game objects, and the handlers registered for the probe class turn each into
// such an entry in a shared log. The tests then count entries by object and message name. The log
// outlives a single test, so the fixture empties it during set-up.
struct Received
{
    std::string object, message;
    // Other messages use the field for their own number: the impulse of a broken joint, or the y
    // part of a velocity. It stays 0 if the message carries none of these.
    float normalY = 0.0f; // collisions: the first point's normal as the receiving side sees it
};

// Handlers are plain function pointers and cannot reach the fixture, so the log is a static that
// they and the tests share.
std::vector<Received>& Log()
{
    static std::vector<Received> log;
    return log;
}

// The handler's arguments do not name the message, so each message gets its own instantiation. The
// receiver is cast to Component unchecked, so register this for component classes only.
template <const MessageIdentifier* Message> void LogMessage(Object* receiver, int, MessageData& data)
{
    Received received{static_cast<Component*>(receiver)->GetGameObject().GetName(), Message->messageName};
    if (data.kind == kMessageParameterFloat)
    {
        // A float travels as its bit pattern in the low 32 bits of the value. Copying the bits
        // restores it, where a numeric cast would not: 12.5 arrives as 0x41480000.
        const uint32_t bits = static_cast<uint32_t>(static_cast<uintptr_t>(data.value));
        std::memcpy(&received.normalY, &bits, sizeof(bits));
    }
    if (data.kind == kMessageParameterVelocity)
        received.normalY = reinterpret_cast<const Vector3f*>(data.value)->y;
    if (data.kind == kMessageParameterCollision)
    {
        const auto& record = *reinterpret_cast<const ContactRecord*>(data.value);
        if (!record.points.empty())
            received.normalY = record.points[0].normal.y * (record.swapped ? -1.0f : 1.0f);
    }
    Log().push_back(received);
}

// Runs on Bullet so that contacts and triggers come from real simulation. The helpers are public
// because DropOnGround is a free function that takes the fixture.
class PhysicsReportsTest : public PhysicsTestBase<physkit::BulletPhysicsKit>
{
  public:
    BoxCollider* StaticBox(const char* name, Vector3f position, Vector3f size) { return MakeBox(name, position, size); }
    // The probe's handlers join the table once the messages are numbered.
    void SetUp() override
    {
        PhysicsTestBase::SetUp();
        Log().clear();
        const int probe = CollisionMessageProbe::kClassID;
        RegisterMessageHandler(probe, kEnterTrigger, &LogMessage<&kEnterTrigger>);
        RegisterMessageHandler(probe, kExitTrigger, &LogMessage<&kExitTrigger>);
        RegisterMessageHandler(probe, kStayTrigger, &LogMessage<&kStayTrigger>);
        RegisterMessageHandler(probe, kEnterContact, &LogMessage<&kEnterContact>);
        RegisterMessageHandler(probe, kExitContact, &LogMessage<&kExitContact>);
        RegisterMessageHandler(probe, kStayContact, &LogMessage<&kStayContact>);
        RegisterMessageHandler(probe, kDidVelocityChange, &LogMessage<&kDidVelocityChange>);
        RegisterMessageHandler(probe, kJointBreak, &LogMessage<&kJointBreak>);
        // The table is built again from the registered handlers, so this has to follow the last
        // registration.
        BuildMessageHandlerTableFromForwarders(*GetMessageHandlerTable(), GetRegisteredMessageForwarders());
    }
    // The mask says which messages the probe claims to handle: here 1 is stay, 2 is enter and 0x20
    // is velocity. It is set before the object gathers its supported messages, since that is where
    // the claim is picked up. With a mask of 0 the handlers still log whatever is sent to the
    // object.
    void AddProbe(GameObject& gameObject, uint32_t mask)
    {
        auto* probe = static_cast<CollisionMessageProbe*>(
            Object::Produce(CollisionMessageProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        probe->mask = mask;
        gameObject.AddComponentInternal(probe);
        gameObject.UpdateSupportedMessages();
    }
    // Reset gives the body its defaults before it awakens. The tests place the object first and
    // add the box afterwards, so the body starts at the right spot and the box joins it.
    Rigidbody* AddBody(GameObject& gameObject)
    {
        auto* body =
            static_cast<Rigidbody*>(Object::Produce(Rigidbody::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        body->Reset();
        gameObject.AddComponentInternal(body);
        body->AwakeAfterLoad(0);
        return body;
    }
    BoxCollider* AddBox(GameObject& gameObject)
    {
        BoxCollider* box = AddCollider<BoxCollider>(gameObject);
        box->AwakeAfterLoad(0);
        return box;
    }
    int Count(const std::string& object, const std::string& message) const
    {
        int count = 0;
        for (const Received& r : Log())
            count += r.object == object && r.message == message ? 1 : 0;
        return count;
    }
};

TEST_F(PhysicsReportsTest, ANonTriggerChildOfABodyEnteringATriggerReachesTheBodysObject)
{
    BoxCollider* zone = MakeBox("zone", Vector3f(0.0f, 0.0f, 0.0f), Vector3f(4.0f, 1.0f, 4.0f));
    zone->SetIsTrigger(true);
    AddProbe(zone->GetGameObject(), 0);
    GameObject* body = MakeGameObjectFromCode("body");
    body->GetTransformPtr()->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    AddProbe(*body, 0);
    AddBody(*body);
    GameObject* child = MakeGameObjectFromCode("child", body->GetTransformPtr());
    AddProbe(*child, 0);
    AddBox(*child);
    // The steps have to cover the whole fall from y = 3 through the zone and out below it, because
    // the exit is checked too.
    for (int i = 0; i < 60; ++i)
        PhysicsFixedStep();
    EXPECT_EQ(Count("zone", "OnTriggerEnter"), 1);
    EXPECT_EQ(Count("body", "OnTriggerEnter"), 1);
    // The child owns the shape that touches the zone, but the body's object is the one told. The
    // child's probe is there to show that nothing reaches it.
    EXPECT_EQ(Count("child", "OnTriggerEnter"), 0);
    EXPECT_GE(Count("body", "OnTriggerStay"), 1);
    EXPECT_EQ(Count("body", "OnTriggerExit"), 1) << "fallen through";
}

// A box on a body dropped onto the ground, with a probe of the mask on the box: stay reported or not.
void DropOnGround(PhysicsReportsTest& test, uint32_t mask, bool stay);

TEST_F(PhysicsReportsTest, AnEnterHandlerGetsEnterAndExitButNeverStay)
{
    DropOnGround(*this, 2u, false);
}

TEST_F(PhysicsReportsTest, AStayHandlerGetsStayEveryStepAndSide1SeesTheNormalReversed)
{
    // A probe that asks only for stay still hears enter and exit, which DropOnGround checks for
    // both masks.
    DropOnGround(*this, 1u, true);
}

TEST_F(PhysicsReportsTest, WithoutHandlersNoCollisionIsReportedYetTriggersAre)
{
    BoxCollider* ground = MakeBox("ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f));
    AddProbe(ground->GetGameObject(), 0);
    GameObject* box = MakeGameObjectFromCode("box");
    box->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.6f, 0.0f));
    AddProbe(*box, 0);
    AddBody(*box);
    AddBox(*box);
    for (int i = 0; i < 20; ++i)
        PhysicsFixedStep();
    // The box has landed by now, but neither object claims a collision message, so the pair is not
    // reported at all.
    EXPECT_EQ(Count("box", "OnCollisionEnter"), 0);
    // Time standing still: the zero-length step still reports a trigger the body was put into.
    BoxCollider* zone = MakeBox("zone", Vector3f(0.0f, 0.5f, 0.0f), Vector3f(2.0f, 2.0f, 2.0f));
    zone->SetIsTrigger(true);
    AddProbe(zone->GetGameObject(), 0);
    PhysicsWhileTimeStandsStill();
    EXPECT_EQ(Count("box", "OnTriggerEnter"), 1);
    EXPECT_EQ(Count("zone", "OnTriggerEnter"), 1);
}
TEST_F(PhysicsReportsTest, ABodyWhoseObjectAsksHearsItsVelocityAfterEachWriteBack)
{
    // The first body keeps falling and logging during the second round. Its entries do not disturb
    // the count, which goes by name, and the distance of 10 keeps the two boxes apart.
    for (const uint32_t mask : {0x20u, 0u})
    {
        Log().clear();
        const char* name = mask != 0 ? "asking" : "silent";
        GameObject* box = MakeGameObjectFromCode(name);
        box->GetTransformPtr()->SetPosition(Vector3f(mask != 0 ? 0.0f : 10.0f, 5.0f, 0.0f));
        AddProbe(*box, mask);
        AddBody(*box);
        AddBox(*box);
        for (int i = 0; i < 3; ++i)
            PhysicsFixedStep();
        EXPECT_EQ(Count(name, "OnDidVelocityChange"), mask != 0 ? 3 : 0) << mask;
        for (const Received& r : Log())
            EXPECT_LT(r.normalY, 0.0f) << "falling";
    }
}

TEST_F(PhysicsReportsTest, ABrokenJointHearsItsImpulseAndIsGoneAfterTheStep)
{
    GameObject* active = MakeGameObjectFromCode("active");
    AddProbe(*active, 0);
    // Further probes stand in for joints, because the report needs only a component's instance ID.
    // Each object thus holds two probes, which is why the active one logs two messages.
    auto* joint = static_cast<CollisionMessageProbe*>(
        Object::Produce(CollisionMessageProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    active->AddComponentInternal(joint);
    GameObject* inactive = MakeGameObjectFromCode("inactive");
    AddProbe(*inactive, 0);
    auto* hidden = static_cast<CollisionMessageProbe*>(
        Object::Produce(CollisionMessageProbe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    inactive->AddComponentInternal(hidden);
    inactive->SetActive(false);
    // The IDs are taken now because the step destroys both components, after which the pointers
    // must not be used.
    const int jointID = joint->GetInstanceID(), hiddenID = hidden->GetInstanceID();
    PhysicsReportLists& lists = GetPhysicsReportLists();
    // The breaks are put into the list directly, as if the simulation had reported them; the next
    // step works the list off.
    lists.RecordBrokenJoint(12.5f, jointID);
    lists.RecordBrokenJoint(3.0f, hiddenID);
    lists.RecordBrokenJoint(1.0f, 999999); // no longer resolves
    PhysicsFixedStep();
    EXPECT_EQ(Count("active", "OnJointBreak"), 2) << "every component of the object hears it";
    EXPECT_EQ(Count("inactive", "OnJointBreak"), 0);
    for (const Received& r : Log())
        if (r.message == "OnJointBreak")
        {
            EXPECT_EQ(r.normalY, 12.5f);
        }
    EXPECT_EQ(ResolveInstanceID(jointID), nullptr);
    // An inactive object hears nothing, but its joint is removed all the same.
    EXPECT_EQ(ResolveInstanceID(hiddenID), nullptr);
    EXPECT_TRUE(lists.brokenJoints.empty());
}

// The ground's top lies at -0.5 + 1 / 2 = 0, and the box starts slightly above it so that the
// touch begins during the steps. The ground's probe claims nothing, so whatever it hears is due to
// the mask on the box.
void DropOnGround(PhysicsReportsTest& test, uint32_t mask, bool stay)
{
    BoxCollider* ground = test.StaticBox("ground", Vector3f(0.0f, -0.5f, 0.0f), Vector3f(20.0f, 1.0f, 20.0f));
    test.AddProbe(ground->GetGameObject(), 0);
    GameObject* box = MakeGameObjectFromCode("box");
    box->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.6f, 0.0f));
    test.AddProbe(*box, mask);
    Rigidbody* body = test.AddBody(*box);
    test.AddBox(*box);
    for (int i = 0; i < 20; ++i)
        PhysicsFixedStep();
    // Enter comes once per touch, however many of the 20 steps the box then spends resting.
    EXPECT_EQ(test.Count("box", "OnCollisionEnter"), 1);
    EXPECT_EQ(test.Count("ground", "OnCollisionEnter"), 1);
    EXPECT_EQ(test.Count("box", "OnCollisionStay") > 0, stay);
    EXPECT_EQ(test.Count("ground", "OnCollisionStay") > 0, stay) << "a pair's flags are the OR of both sides";
    // Each side sees the normal pointing at itself from the other.
    for (const Received& r : Log())
        if (r.message == "OnCollisionEnter")
        {
            EXPECT_NEAR(r.normalY, r.object == "box" ? 1.0f : -1.0f, 1e-3f) << r.object;
        }
    // Moving the body far above the ground ends the touch, and a single step has to be enough to
    // report the exit.
    body->SetPosition(Vector3f(0.0f, 10.0f, 0.0f));
    PhysicsFixedStep();
    EXPECT_EQ(test.Count("box", "OnCollisionExit"), 1);
}
} // namespace
