// 2D contacts and messages: enter, stay and exit per collider pair, triggers found in the step that makes
// them, rebuilt colliders that keep their contacts, the layer matrix, the kinematic and static trigger pairs
// our layer adds, and the report pass cut short by a handler.

#include "Tests/Physics2D/Physics2DTestSupport.h"

#include <cmath>

namespace
{
using Contacts2DTest = Physics2DTest;

TEST_F(Contacts2DTest, RestingBoxGetsOneEnterThenStaysAndBothSidesHearIt)
{
    GameObject& ground = MakeObject("ground");
    AddBox(ground, Vector2f(10.0f, 1.0f));
    Add<ContactRecorder2D>(ground);
    GameObject& box = MakeObject("box", Vector3f(0.0f, 1.2f, 0.0f));
    Add<Rigidbody2D>(box);
    AddBox(box);
    Add<ContactRecorder2D>(box);
    Step(60);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", "box"), 1);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", "ground"), 1);
    EXPECT_GT(CountMessages("OnCollisionStay2D", "box"), 10);
    EXPECT_EQ(CountMessages("OnCollisionExit2D"), 0);
    // A rigidbody and its collider on the same game object: one delivery per message and side.
    const size_t before = ContactRecorder2D::Log().size();
    Step();
    EXPECT_EQ(ContactRecorder2D::Log().size(), before + 2);
}

TEST_F(Contacts2DTest, BodyMovingIntoATriggerHearsItInThatStepsReport)
{
    GameObject& zone = MakeObject("zone", Vector3f(2.0f, 0.0f, 0.0f));
    BoxCollider2D& trigger = AddBox(zone);
    trigger.SetIsTrigger(true);
    Add<ContactRecorder2D>(zone);
    settings->m_Gravity = Vector2f(0.0f, 0.0f);
    settings->AwakeAfterLoad(0);
    GameObject& mover = MakeObject("mover", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(mover);
    AddBox(mover, Vector2f(0.5f, 0.5f));
    Add<ContactRecorder2D>(mover);
    Step();
    ASSERT_EQ(CountMessages("OnTriggerEnter2D"), 0);
    // One step of 0.02 s at 75 units/s moves it to x = 1.5 (1.25..1.75), into the zone (1.5..2.5).
    body.SetVelocity(Vector2f(75.0f, 0.0f));
    Step();
    EXPECT_EQ(CountMessages("OnTriggerEnter2D", "mover"), 1);
    EXPECT_EQ(CountMessages("OnTriggerEnter2D", "zone"), 1);
    // Box2D's own begin of the same pair in the next step is absorbed.
    body.SetVelocity(Vector2f(0.0f, 0.0f));
    Step(3);
    EXPECT_EQ(CountMessages("OnTriggerEnter2D"), 2);
    EXPECT_GT(CountMessages("OnTriggerStay2D", "mover"), 0);
    EXPECT_EQ(CountMessages("OnTriggerExit2D"), 0);
}

TEST_F(Contacts2DTest, RestingColliderMovedByScriptGetsNoExitAndNoEnter)
{
    GameObject& ground = MakeObject("ground");
    AddBox(ground, Vector2f(10.0f, 1.0f));
    GameObject& box = MakeObject("box", Vector3f(0.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(box);
    AddBox(box);
    Add<ContactRecorder2D>(box);
    Step(30);
    ASSERT_EQ(CountMessages("OnCollisionEnter2D"), 1);
    // A static collider moved by script rebuilds its fixtures and keeps the contact.
    ground.GetTransformPtr()->SetPosition(Vector3f(0.2f, 0.0f, 0.0f));
    Step(5);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D"), 1);
    EXPECT_EQ(CountMessages("OnCollisionExit2D"), 0);
}

TEST_F(Contacts2DTest, DisabledColliderSendsNoExitAndEnablingItSendsANewEnter)
{
    GameObject& ground = MakeObject("ground");
    BoxCollider2D& floor = AddBox(ground, Vector2f(10.0f, 1.0f));
    GameObject& box = MakeObject("box", Vector3f(0.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(box);
    AddBox(box);
    Add<ContactRecorder2D>(box);
    Step(10);
    ASSERT_EQ(CountMessages("OnCollisionEnter2D"), 1);
    floor.SetEnabled(false);
    Step(2);
    EXPECT_EQ(CountMessages("OnCollisionExit2D"), 0);
    box.GetTransformPtr()->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
    floor.SetEnabled(true);
    Step(3);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D"), 2);
}

TEST_F(Contacts2DTest, ExcludedLayersNeverMeetTriggersIncluded)
{
    settings->m_LayerCollisionMatrix[3] &= ~(1u << 4);
    settings->m_LayerCollisionMatrix[4] &= ~(1u << 3);
    GameObject& ground = MakeObject("ground");
    ground.SetLayer(3);
    AddBox(ground, Vector2f(10.0f, 1.0f));
    Add<ContactRecorder2D>(ground);
    GameObject& zone = MakeObject("zone", Vector3f(0.0f, -1.0f, 0.0f));
    zone.SetLayer(3);
    AddBox(zone, Vector2f(10.0f, 1.0f)).SetIsTrigger(true);
    GameObject& box = MakeObject("box", Vector3f(0.0f, 1.5f, 0.0f));
    box.SetLayer(4);
    Rigidbody2D& body = Add<Rigidbody2D>(box);
    AddBox(box);
    Add<ContactRecorder2D>(box);
    Step(60);
    EXPECT_TRUE(ContactRecorder2D::Log().empty());
    EXPECT_LT(body.GetTransformPtr()->GetPosition().y, -1.0f);
}

TEST_F(Contacts2DTest, StaticTriggerAndKinematicColliderFindEachOther)
{
    GameObject& zone = MakeObject("zone");
    AddBox(zone).SetIsTrigger(true);
    Add<ContactRecorder2D>(zone);
    GameObject& platform = MakeObject("platform", Vector3f(2.5f, 0.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(platform);
    body.SetIsKinematic(true);
    AddBox(platform);
    Add<ContactRecorder2D>(platform);
    Step();
    EXPECT_TRUE(ContactRecorder2D::Log().empty());
    body.SetVelocity(Vector2f(-100.0f, 0.0f));
    Step();
    EXPECT_EQ(CountMessages("OnTriggerEnter2D", "zone"), 1);
    EXPECT_EQ(CountMessages("OnTriggerEnter2D", "platform"), 1);
    body.SetVelocity(Vector2f(0.0f, 0.0f));
    Step();
    EXPECT_EQ(CountMessages("OnTriggerStay2D", "zone"), 1);
    body.SetVelocity(Vector2f(-200.0f, 0.0f));
    Step();
    EXPECT_EQ(CountMessages("OnTriggerExit2D", "zone"), 1);
    EXPECT_EQ(GetPhysics2DWorld()->GetOwnPairCount(), 0u);
}

TEST_F(Contacts2DTest, DeactivatingTheOtherObjectFromSideAStopsTheDeliveryToSideB)
{
    for (bool deleteStops : {true, false})
    {
        ContactRecorder2D::Log().clear();
        settings->m_DeleteStopsCallbacks = deleteStops;
        GameObject& ground = MakeObject("ground");
        AddBox(ground, Vector2f(10.0f, 1.0f));
        Add<ContactRecorder2D>(ground);
        GameObject& box = MakeObject("box", Vector3f(0.0f, 1.0f, 0.0f));
        Add<Rigidbody2D>(box);
        AddBox(box);
        Add<ContactRecorder2D>(box);
        GameObject* other = nullptr;
        ContactRecorder2D::Reaction() = [&](ContactRecorder2D& receiver, const char* message)
        {
            if (std::string(message) != "OnCollisionEnter2D" || other != nullptr)
                return;
            other = receiver.GetGameObjectPtr() == &box ? &ground : &box;
            other->Deactivate();
        };
        Step();
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(CountMessages("OnCollisionEnter2D"), deleteStops ? 1 : 2) << deleteStops;
        ContactRecorder2D::Reaction() = nullptr;
        DestroyRootGameObjects();
    }
}

// Taking an object away drops the records of its collider and rigidbody and no others, and what is left
// still goes through its states (the records are found through each owner's own list of them).
TEST_F(Contacts2DTest, DeactivatingAnObjectDropsOnlyItsOwnRecords)
{
    GameObject& ground = MakeObject("ground");
    BoxCollider2D& floor = AddBox(ground, Vector2f(20.0f, 1.0f));
    GameObject& left = MakeObject("left", Vector3f(-4.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(left);
    BoxCollider2D& leftCollider = AddBox(left);
    GameObject& right = MakeObject("right", Vector3f(4.0f, 1.0f, 0.0f));
    Add<Rigidbody2D>(right);
    BoxCollider2D& rightCollider = AddBox(right);
    GameObject& top = MakeObject("top", Vector3f(4.0f, 2.0f, 0.0f));
    Add<Rigidbody2D>(top);
    BoxCollider2D& topCollider = AddBox(top);
    Add<ContactRecorder2D>(top);
    Step(10);
    CollisionListener2D& listener = *GetCollisionListener2D();
    ASSERT_NE(listener.FindRecord(&floor, &leftCollider), nullptr);
    ASSERT_NE(listener.FindRecord(&floor, &rightCollider), nullptr);
    ASSERT_NE(listener.FindRecord(&rightCollider, &topCollider), nullptr);
    ASSERT_EQ(listener.GetRecordCount(), 3u);

    right.Deactivate();
    EXPECT_EQ(listener.FindRecord(&floor, &rightCollider), nullptr);
    EXPECT_EQ(listener.FindRecord(&rightCollider, &topCollider), nullptr);
    EXPECT_NE(listener.FindRecord(&floor, &leftCollider), nullptr);
    EXPECT_EQ(listener.GetRecordCount(), 1u);

    // The top box falls onto the ground: a new record, a second enter.
    Step(60);
    EXPECT_NE(listener.FindRecord(&floor, &topCollider), nullptr);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", "top"), 2);
    EXPECT_EQ(listener.GetRecordCount(), 2u);

    top.Deactivate();
    EXPECT_EQ(listener.FindRecord(&floor, &topCollider), nullptr);
    EXPECT_NE(listener.FindRecord(&floor, &leftCollider), nullptr);
    EXPECT_EQ(listener.GetRecordCount(), 1u);
    // Back again: the pair meets anew.
    top.Activate();
    Step(30);
    EXPECT_NE(listener.FindRecord(&floor, &topCollider), nullptr);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", "top"), 3);
}

TEST_F(Contacts2DTest, TwoSleepingRigidbodiesTouchingEachOtherGetNoStay)
{
    settings->m_Gravity = Vector2f(0.0f, 0.0f);
    settings->AwakeAfterLoad(0);
    GameObject& left = MakeObject("left");
    Rigidbody2D& leftBody = Add<Rigidbody2D>(left);
    AddBox(left);
    Add<ContactRecorder2D>(left);
    GameObject& right = MakeObject("right", Vector3f(0.99f, 0.0f, 0.0f));
    Rigidbody2D& rightBody = Add<Rigidbody2D>(right);
    AddBox(right);
    Step(2);
    ASSERT_EQ(CountMessages("OnCollisionEnter2D", "left"), 1);
    leftBody.Sleep();
    rightBody.Sleep();
    ContactRecorder2D::Log().clear();
    Step(3);
    EXPECT_EQ(CountMessages("OnCollisionStay2D"), 0);
    EXPECT_EQ(CountMessages("OnCollisionExit2D"), 0);
}
} // namespace

namespace
{
// The contact data (points, normal) only travels in collision messages: while no class handles one, the step
// leaves it out, and the records still go through their states; once a handler exists again, the next step's
// report carries the data of that step.
TEST_F(Contacts2DTest, ContactDataIsStoredOnlyWhileSomeClassHandlesACollisionMessage)
{
    MessageHandlerTable& table = *GetMessageHandlerTable();
    const MessageIdentifier* const collisionMessages[] = {&kEnterContact2D, &kStayContact2D, &kExitContact2D};
    auto setHandled = [&](bool handled)
    {
        for (const MessageIdentifier* message : collisionMessages)
            table.SetMessageCallback(ContactRecorder2D::kClassID, message->messageID, handled);
    };
    GameObject& ground = MakeObject("ground");
    BoxCollider2D& floor = AddBox(ground, Vector2f(10.0f, 1.0f));
    Add<ContactRecorder2D>(ground);
    GameObject& box = MakeObject("box", Vector3f(0.0f, 1.05f, 0.0f));
    Add<Rigidbody2D>(box);
    BoxCollider2D& boxCollider = AddBox(box);
    Add<ContactRecorder2D>(box);

    // Fewer steps than the box takes to fall asleep: an asleep pair is not updated by the step at all.
    setHandled(false);
    Step(15);
    const Collision2DReport* record = GetCollisionListener2D()->FindRecord(&floor, &boxCollider);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, Collision2DReport::kStaying);
    EXPECT_EQ(record->enterReported, 1);
    EXPECT_EQ(record->pointCount, 0);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D"), 0);
    EXPECT_EQ(CountMessages("OnCollisionStay2D"), 0);

    setHandled(true);
    Step();
    record = GetCollisionListener2D()->FindRecord(&floor, &boxCollider);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->pointCount, 2);
    EXPECT_NEAR(std::fabs(record->normal.y), 1.0f, 1e-3f);
    // The enter was reported (to nobody) while the message had no handler: the pair only stays.
    EXPECT_EQ(CountMessages("OnCollisionEnter2D"), 0);
    EXPECT_EQ(CountMessages("OnCollisionStay2D", "box"), 1);
}
} // namespace

namespace
{
// While no class takes any of the six contact messages, the report pass settles only the records that
// changed: a contact still enters (reported to nobody) and its record still goes when it ends, so a later
// touch, heard again, is one new enter.
TEST_F(Contacts2DTest, WithoutAnyReceiverRecordsStillEnterAndEnd)
{
    MessageHandlerTable& table = *GetMessageHandlerTable();
    const MessageIdentifier* const messages[] = {&kEnterContact2D, &kStayContact2D, &kExitContact2D,
                                                 &kEnterTrigger2D, &kStayTrigger2D, &kExitTrigger2D};
    auto setHandled = [&](bool handled)
    {
        for (const MessageIdentifier* message : messages)
            table.SetMessageCallback(ContactRecorder2D::kClassID, message->messageID, handled);
    };
    GameObject& ground = MakeObject("ground");
    BoxCollider2D& floor = AddBox(ground, Vector2f(10.0f, 1.0f));
    Add<ContactRecorder2D>(ground);
    GameObject& box = MakeObject("box", Vector3f(0.0f, 1.05f, 0.0f));
    Add<Rigidbody2D>(box);
    BoxCollider2D& boxCollider = AddBox(box);
    Add<ContactRecorder2D>(box);

    setHandled(false);
    Step(15);
    const Collision2DReport* record = GetCollisionListener2D()->FindRecord(&floor, &boxCollider);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->state, Collision2DReport::kStaying);
    EXPECT_EQ(record->enterReported, 1);

    box.GetTransformPtr()->SetPosition(Vector3f(0.0f, 4.0f, 0.0f));
    Step(2);
    EXPECT_EQ(GetCollisionListener2D()->FindRecord(&floor, &boxCollider), nullptr);
    EXPECT_EQ(GetCollisionListener2D()->GetRecordCount(), 0u);

    setHandled(true);
    Step(60);
    EXPECT_EQ(CountMessages("OnCollisionEnter2D", "box"), 1);
    EXPECT_EQ(CountMessages("OnCollisionExit2D"), 0);
}
} // namespace
