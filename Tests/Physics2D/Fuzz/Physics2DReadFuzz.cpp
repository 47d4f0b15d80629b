// Reads arbitrary bytes as a stored 2D physics record (the first byte chooses: box, circle or edge collider,
// rigidbody, material or settings), repairs it as loading does, and for a collider or rigidbody puts it on an
// active game object and steps the world, so loaded geometry of any value reaches Box2D through our layer.
// Nothing may crash, assert inside Box2D or read outside the records.

#include "Runtime/Core/Objects/ClassRegistrationLists.h"
#include "Runtime/Core/Objects/ClassRegistry.h"
#include "Runtime/Core/Objects/MessageHandler.h"
#include "Runtime/Core/Objects/MessageHandlerRegistration.h"
#include "Runtime/Core/Scene/Behaviour.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/GameManager.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/DistanceJoint2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/Physics2DClassRegistrations.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SliderJoint2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Runtime/Serialize/ObjectDataCopy.h"
#include "Tests/Support/FuzzConsole.h"
#include "Tests/Support/TestGameObjects.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SilenceConsole();
    static const bool initialized = []
    {
        InitializeObjectModule();
        AddSceneClassRegistrations();
        AddClassRegistration(Behaviour::kClassID, &Behaviour::RegisterClass, nullptr, nullptr, nullptr);
        ProvidePhysics2DClassRegistrations();
        AddProvidedClassRegistrations(nullptr);
        RunClassRegistrations();
        MessageHandlerTable& table = CreateMessageHandlerTable();
        NumberMessages(table);
        RunClassInitializers();
        BuildMessageHandlerTableFromForwarders(table, GetRegisteredMessageForwarders());
        return true;
    }();
    (void)initialized;
    if (size == 0)
        return 0;

    const int kClassIDs[] = {BoxCollider2D::kClassID,     CircleCollider2D::kClassID,  EdgeCollider2D::kClassID,
                             Rigidbody2D::kClassID,       PhysicsMaterial2D::kClassID, Physics2DSettings::kClassID,
                             PolygonCollider2D::kClassID, DistanceJoint2D::kClassID,   HingeJoint2D::kClassID,
                             SliderJoint2D::kClassID,     SpringJoint2D::kClassID,     WheelJoint2D::kClassID};
    const int classID = kClassIDs[data[0] % (sizeof(kClassIDs) / sizeof(kClassIDs[0]))];
    SerializationBuffer bytes(data + 1, data + size);
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    object->Reset();
    ReadObjectFromVector(*object, bytes, 0);
    object->CheckConsistency();
    if (auto* component = dynamic_cast<Component*>(object))
    {
        // A component read from bytes references no game object; give it one as loading would, with a
        // falling rigidbody under a collider so its shapes go into a body's space.
        GameObject* holder = MakeGameObjectFromCode("holder");
        if (classID != Rigidbody2D::kClassID)
        {
            Object* body = Object::Produce(Rigidbody2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
            body->Reset();
            holder->AddComponentInternal(static_cast<Component*>(body));
            body->AwakeAfterLoad(0);
        }
        holder->AddComponentInternal(component);
        component->AwakeAfterLoad(0);
        for (int i = 0; i < 3; ++i)
            GetPhysics2DManager()->FixedStep2D();
        DestroyObjectImmediate(holder);
    }
    else
    {
        if (classID == Physics2DSettings::kClassID)
            static_cast<Physics2DSettings*>(object)->GetIgnoreLayerCollision(data[0] % 40, 3);
        DestroySingleObject(object);
    }
    return 0;
}
