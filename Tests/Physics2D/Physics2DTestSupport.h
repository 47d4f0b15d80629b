/*
 * Brings the object system up and down around each test, so tests share no classes, world or
 * settings. Physics messages sent to a game object with a ContactRecorder2D reach one of two
 * handlers, which append to a static log and then call an optional reaction; tests read that log
 * through CountMessages. Log and reaction outlive a single test, which is why SetUp clears both.
 * The builder helpers need the world and the settings, so they work only between SetUp and
 * TearDown.
 */
#pragma once
// The 2D physics tests' set-up: the scene classes, the 2D physics classes and a recording component
// registered as at engine start-up (messages numbered, class initialisers run, so the 2D module and its
// world exist), the settings made from code in slot 16, and helpers that build objects and step the world.

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Objects/MessageIdentifiers.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DClassRegistrations.h"
#include "Runtime/Physics2D/Physics2DModule.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/LiveObjects.h"
#include "Tests/Support/RuntimeTestEnvironment.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// One received physics message.
struct Received2DMessage
{
    // The name as GetMessageName gives it, for example OnCollisionEnter2D; CountMessages compares
    // it whole.
    std::string message;
    std::string receiver;      // the receiving game object's name
    // Left empty when a trigger message carries no collider.
    std::string otherCollider; // game object of the collider passed (triggers) or seen from the receiver
};

// Records every 2D contact and trigger message its game object receives; an optional reaction runs after.
class ContactRecorder2D : public Component
{
    ZORVA_DECLARE_OBJECT_CLASS(ContactRecorder2D, Component, 111, false)
  public:
    using Component::Component;
    static void RegisterClass() { RegisterObjectClass<ContactRecorder2D>(); }
    static void InitializeClass();

    // A static inside an inline member gives one log to all sources that include this header.
    // Entries stay in the order of delivery.
    static std::vector<Received2DMessage>& Log()
    {
        static std::vector<Received2DMessage> s_Log;
        return s_Log;
    }
    // An empty function means no reaction, so the handlers test it before calling. A reaction set
    // by a test may capture its locals and must not be called after the test body has ended.
    static std::function<void(ContactRecorder2D&, const char* message)>& Reaction()
    {
        static std::function<void(ContactRecorder2D&, const char*)> s_Reaction;
        return s_Reaction;
    }
};

// The message value is the other collider's address, which may be null here. The entry is appended
// before the reaction runs, so the reaction sees it in the log, and the names are already copied
// should the reaction destroy the objects.
inline void OnRecordedTrigger2D(Object* receiver, int messageID, MessageData& data)
{
    auto& recorder = *static_cast<ContactRecorder2D*>(receiver);
    const auto* other = reinterpret_cast<Collider2D*>(data.value);
    ContactRecorder2D::Log().push_back(
        {GetMessageName(messageID), recorder.GetName(), other != nullptr ? other->GetName() : ""});
    if (ContactRecorder2D::Reaction())
        ContactRecorder2D::Reaction()(recorder, GetMessageName(messageID));
}

// The value is the address of a report naming both colliders of the contact, and sideA says which
// of them is the receiver's. Both colliders must be set: unlike the trigger handler, this one
// reads the other's name without a null test.
inline void OnRecordedCollision2D(Object* receiver, int messageID, MessageData& data)
{
    auto& recorder = *static_cast<ContactRecorder2D*>(receiver);
    const auto* report = reinterpret_cast<Collision2DReport*>(data.value);
    // When the receiver is side A, the other is colliderB, and the reverse; mixing them up would
    // log the receiver as its own partner.
    const Collider2D* other = report->sideA ? report->colliderB : report->colliderA;
    ContactRecorder2D::Log().push_back({GetMessageName(messageID), recorder.GetName(), other->GetName()});
    if (ContactRecorder2D::Reaction())
        ContactRecorder2D::Reaction()(recorder, GetMessageName(messageID));
}

// Runs from RunClassInitializers. One handler serves the three phases of each kind, since the
// message number passed to it tells enter, stay and exit apart.
inline void ContactRecorder2D::InitializeClass()
{
    for (const MessageIdentifier* message : {&kEnterTrigger2D, &kStayTrigger2D, &kExitTrigger2D})
        RegisterMessageHandler(kClassID, *message, &OnRecordedTrigger2D);
    for (const MessageIdentifier* message : {&kEnterContact2D, &kStayContact2D, &kExitContact2D})
        RegisterMessageHandler(kClassID, *message, &OnRecordedCollision2D);
}

class Physics2DTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // TearDown and other tests leave the object module running, so it is taken down first to
        // start from an empty class registry.
        CleanupObjectModule();
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        // The provided list is emptied so that nothing added earlier is registered along with the
        // 2D physics classes.
        ClearProvidedClassRegistrations();
        ProvidePhysics2DClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        AddClassRegistration(ContactRecorder2D::kClassID, &ContactRecorder2D::RegisterClass,
                             &ContactRecorder2D::InitializeClass, nullptr, nullptr);
        // Has to come before RunClassRegistrations, or the classes a derived fixture adds would
        // miss registration.
        AddTestClassRegistrations();
        RunClassRegistrations();
        // The order matters: messages are numbered first, then the class initialisers register
        // their handlers, and the table is built last from what they registered.
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        // Made after the class initialisers because AwakeAfterLoad pushes values such as gravity
        // into the world, which must exist by then. Reset supplies the defaults, and the slot is
        // filled before waking.
        settings = static_cast<Physics2DSettings*>(
            Object::Produce(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        SetManagerInTable(kPhysics2DSettingsSlot, settings);
        settings->AwakeAfterLoad(0);
        ContactRecorder2D::Log().clear();
        ContactRecorder2D::Reaction() = nullptr;
        // Capture starts last, so start-up output does not reach a test's console checks.
        CaptureConsoleLines(&console);
    }
    void TearDown() override
    {
        // The capture writes into a member of this fixture, so it ends before the member goes
        // away.
        CaptureConsoleLines(nullptr);
        // Destroying objects may still send exit messages; a reaction left in place could then use
        // locals of the finished test.
        ContactRecorder2D::Reaction() = nullptr;
        // Game objects go first, then components left without one, then the remaining objects.
        DestroyRootGameObjects();
        DestroyLiveObjects(Component::kClassID);
        DestroyLiveObjects();
        // The settings are a live object too, so the slot must not keep pointing at them during
        // the class cleanups.
        SetManagerInTable(kPhysics2DSettingsSlot, nullptr);
        RunClassCleanups();
        DestroyMessageHandlerTable();
        ClearRegisteredMessageForwarders();
        ClearProvidedClassRegistrations();
        // Leaves a fresh, running module behind for whatever test comes next.
        CleanupObjectModule();
        InitializeObjectModule();
    }

    // Classes a test adds (registered with the others).
    virtual void AddTestClassRegistrations() {}

    GameObject& MakeObject(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f),
                           Transform* parent = nullptr)
    {
        GameObject* gameObject = MakeGameObjectFromCode(name, parent);
        gameObject->GetTransformPtr()->SetPosition(position);
        return *gameObject;
    }
    template <class T> T& Add(GameObject& gameObject)
    {
        Component* component = AddComponent(gameObject, T::kClassID);
        EXPECT_NE(component, nullptr);
        return *static_cast<T*>(component);
    }
    // Writing the size does not change shapes that already exist; RecreateFixtures builds them
    // again from it.
    BoxCollider2D& AddBox(GameObject& gameObject, const Vector2f& size = Vector2f(1.0f, 1.0f))
    {
        BoxCollider2D& box = Add<BoxCollider2D>(gameObject);
        box.m_Size = size;
        box.RecreateFixtures(false, nullptr);
        return box;
    }
    EdgeCollider2D& AddEdge(GameObject& gameObject, std::initializer_list<Vector2f> points)
    {
        EdgeCollider2D& edge = Add<EdgeCollider2D>(gameObject);
        const std::vector<Vector2f> list(points);
        EXPECT_TRUE(edge.SetPoints(list.data(), static_cast<unsigned>(list.size())));
        return edge;
    }
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            GetPhysics2DManager()->FixedStep2D();
    }
    // An empty receiver counts the message for all recorders. Counts run from the start of the
    // test, so a test interested in one phase takes a difference.
    static int CountMessages(const std::string& message, const std::string& receiver = "")
    {
        int count = 0;
        for (const Received2DMessage& entry : ContactRecorder2D::Log())
            if (entry.message == message && (receiver.empty() || entry.receiver == receiver))
                ++count;
        return count;
    }
    // Matches part of a line, so a test can name just the telling words of a message. Lines stay
    // until the test clears the console.
    bool ConsoleHas(const std::string& text) const
    {
        for (const std::string& line : console)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Not owned by the fixture alone: TearDown destroys it along with the other live objects.
    Physics2DSettings* settings = nullptr;
    std::vector<std::string> console;
};
