// The 3D physics sample (Samples/Physics3D.app): joints, wheels and a character controller on the physics kit.
// - A door on a hinge at its left edge, driven by the hinge's motor, swings open until the hinge's limit holds
//   it at 70 degrees.
// - A chain hangs from a fixed block: three links on hinges, each connected to the one above, and a weight on a
//   breakable hinge at the bottom. The SampleChainWeight behaviour makes the weight heavy a second in; its
//   joint breaks ("OnJointBreak") and the weight drops to the floor.
// - A cart of four wheel colliders on sprung suspensions rolls down a ramp to a buffer stop.
// - At the back, a character controller that the SampleWalker behaviour walks along the back wall slides along
//   it and climbs the three steps in its way ("OnControllerColliderHit" for each shape it touches).
//
// Units are metres, kilograms and degrees. The camera looks at the scene from the front, from z = -11.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/CharacterController.h"
#include "Runtime/Physics/Joints.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/WheelCollider.h"
#include "Tools/ContentBuilder/MeshContent.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

class Physics3DScene
{
  public:
    explicit Physics3DScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return Fail(error, "the built-in Diffuse shader is missing");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.32f, 0.33f, 0.36f, 1.0f)))
            return Fail(error, "the level has no render settings");
        m_Stone = m_Scene.AddMaterial("Physics Stone", *diffuse, ColorRGBAf(0.62f, 0.62f, 0.6f, 1.0f));
        m_Wood = m_Scene.AddMaterial("Physics Wood", *diffuse, ColorRGBAf(0.72f, 0.5f, 0.3f, 1.0f));
        m_Steel = m_Scene.AddMaterial("Physics Steel", *diffuse, ColorRGBAf(0.45f, 0.55f, 0.7f, 1.0f));
        m_Paint = m_Scene.AddMaterial("Physics Paint", *diffuse, ColorRGBAf(0.85f, 0.25f, 0.2f, 1.0f));
        m_Rubber = m_Scene.AddMaterial("Physics Rubber", *diffuse, ColorRGBAf(0.12f, 0.12f, 0.13f, 1.0f));
        m_Suit = m_Scene.AddMaterial("Physics Walker", *diffuse, ColorRGBAf(0.3f, 0.75f, 0.35f, 1.0f));
        m_Capsule = m_Scene.AddMesh("Physics Walker Capsule", &BuildCapsuleMesh);
        m_Cylinder = m_Scene.AddMesh("Physics Wheel", &BuildCylinderMesh);
        if (m_Stone == nullptr || m_Wood == nullptr || m_Steel == nullptr || m_Paint == nullptr ||
            m_Rubber == nullptr || m_Suit == nullptr || m_Capsule == nullptr || m_Cylinder == nullptr)
            return Fail(error, "the materials or meshes cannot be made");
        if (!Camera() || !Sun())
            return Fail(error, "the camera or the light cannot be made");
        if (StaticBox("Floor", Vector3f(0.0f, -0.1f, 1.5f), Vector3f(20.0f, 0.2f, 11.0f), *m_Stone) == nullptr)
            return Fail(error, "the floor cannot be made");
        if (!Door())
            return Fail(error, "the door cannot be made");
        if (!Chain())
            return Fail(error, "the chain cannot be made");
        if (!Cart())
            return Fail(error, "the cart cannot be made");
        if (!Walk())
            return Fail(error, "the walk cannot be made");
        return true;
    }

  private:
    bool Camera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 4.6f, -11.0f));
        auto* camera = m_Scene.Session().Create<::Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(16.0f, 0.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.55f, 0.68f, 0.82f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(100.0f);
        m_Scene.AddComponent(*object, *camera);
        m_Scene.Finish(*object);
        return true;
    }

    bool Sun()
    {
        GameObject* object = m_Scene.NewObject("Sun", Vector3f(0.0f, 8.0f, -4.0f));
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(50.0f, -30.0f, 0.0f));
        light->SetType(LightKind::Directional);
        light->SetColor(ColorRGBAf(1.0f, 0.97f, 0.9f, 1.0f));
        light->SetIntensity(0.55f);
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return true;
    }

    // A box shown by its mesh with a box collider of its size; the caller adds more and finishes it.
    GameObject* Box(const char* name, const Vector3f& position, const Vector3f& size, Material& material,
                    GameObject* parent = nullptr)
    {
        Mesh* mesh = m_Scene.AddMesh(name, MakeBoxMeshData(size));
        GameObject* object = m_Scene.NewObject(name, position, parent);
        auto* collider = m_Scene.Session().Create<BoxCollider>();
        if (mesh == nullptr || object == nullptr || collider == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, material) == nullptr)
            return nullptr;
        collider->m_Size = size;
        m_Scene.AddComponent(*object, *collider);
        return object;
    }

    GameObject* StaticBox(const char* name, const Vector3f& position, const Vector3f& size, Material& material,
                          float rollDegrees = 0.0f)
    {
        GameObject* object = Box(name, position, size, material);
        if (object == nullptr)
            return nullptr;
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 0.0f, rollDegrees));
        m_Scene.Finish(*object);
        return object;
    }

    Rigidbody* AddBody(GameObject& object, float mass)
    {
        auto* body = m_Scene.Session().Create<Rigidbody>();
        if (body == nullptr)
            return nullptr;
        body->m_Mass = mass;
        body->m_AngularDrag = 0.3f;
        m_Scene.AddComponent(object, *body);
        return body;
    }

    Zorva::HingeJoint* AddHinge(GameObject& object, const Vector3f& anchor, const Vector3f& axis, Rigidbody* connected)
    {
        auto* hinge = m_Scene.Session().Create<Zorva::HingeJoint>();
        if (hinge == nullptr)
            return nullptr;
        hinge->m_Anchor = anchor;
        hinge->m_Axis = axis;
        hinge->m_ConnectedBody = PPtr<Rigidbody>(connected);
        m_Scene.AddComponent(object, *hinge);
        return hinge;
    }

    // The door turns about its left edge; the motor drives it towards the camera side until the limit.
    bool Door()
    {
        const Vector3f size(1.4f, 2.2f, 0.12f);
        // The post only shows where the hinge is: it has no collider, so the door's edge never grinds on it.
        Mesh* postMesh = m_Scene.AddMesh("Door Post", MakeBoxMeshData(Vector3f(0.16f, 2.3f, 0.3f)));
        GameObject* post = m_Scene.NewObject("Door Post", Vector3f(-7.08f, 1.15f, 0.0f));
        if (postMesh == nullptr || post == nullptr || m_Scene.AddMeshRenderer(*post, *postMesh, *m_Stone) == nullptr)
            return false;
        m_Scene.Finish(*post);
        GameObject* door = Box("Door", Vector3f(-6.2f, 1.15f, 0.0f), size, *m_Wood);
        Rigidbody* body = door != nullptr ? AddBody(*door, 6.0f) : nullptr;
        Zorva::HingeJoint* hinge = body != nullptr ? AddHinge(*door, Vector3f(-0.5f * size.x - 0.04f, 0.0f, 0.0f),
                                                              Vector3f(0.0f, 1.0f, 0.0f), nullptr)
                                                   : nullptr;
        if (hinge == nullptr)
            return false;
        hinge->m_UseMotor = true;
        hinge->m_Motor.targetVelocity = 45.0f;
        hinge->m_Motor.force = 40.0f;
        hinge->m_UseLimits = true;
        hinge->m_Limits.min = -70.0f;
        hinge->m_Limits.max = 70.0f;
        m_Scene.Finish(*door);
        return m_Scene.AddLabel("HingeJoint", Vector3f(-6.4f, 2.75f, 0.0f), 0.11f, ColorRGBA32(30, 30, 40, 255)) !=
               nullptr;
    }

    bool Chain()
    {
        const float x = -2.8f;
        if (StaticBox("Chain Mount", Vector3f(x, 4.2f, 0.0f), Vector3f(0.8f, 0.2f, 0.4f), *m_Stone) == nullptr)
            return false;
        Rigidbody* above = nullptr;
        float top = 4.1f;
        const char* const names[] = {"Chain Link 1", "Chain Link 2", "Chain Link 3"};
        for (const char* name : names)
        {
            const float length = 0.5f;
            GameObject* link =
                Box(name, Vector3f(x, top - 0.5f * length, 0.0f), Vector3f(0.1f, length, 0.1f), *m_Steel);
            Rigidbody* body = link != nullptr ? AddBody(*link, 1.0f) : nullptr;
            if (body == nullptr ||
                AddHinge(*link, Vector3f(0.0f, 0.5f * length, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), above) == nullptr)
                return false;
            m_Scene.Finish(*link);
            above = body;
            top -= length;
        }
        // 2 kg hangs well within the joint; 40 kg pulls about 390 N on it.
        const float side = 0.45f;
        GameObject* weight =
            Box("Chain Weight", Vector3f(x, top - 0.5f * side, 0.0f), Vector3f(side, side, side), *m_Paint);
        Rigidbody* body = weight != nullptr ? AddBody(*weight, 2.0f) : nullptr;
        Zorva::HingeJoint* hinge =
            body != nullptr ? AddHinge(*weight, Vector3f(0.0f, 0.5f * side, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), above)
                            : nullptr;
        if (hinge == nullptr || !m_Scene.AddBehaviour(*weight, "SampleChainWeight"))
            return false;
        hinge->m_BreakForce = 150.0f;
        m_Scene.Finish(*weight);
        return m_Scene.AddLabel("Breakable joints", Vector3f(x, 4.6f, 0.0f), 0.11f, ColorRGBA32(30, 30, 40, 255)) !=
               nullptr;
    }

    // The ramp falls towards -x; the cart starts at its high end, on four wheels with sprung suspensions.
    bool Cart()
    {
        constexpr float kSlope = 8.0f;
        if (StaticBox("Ramp", Vector3f(3.2f, 0.6f, 0.0f), Vector3f(5.0f, 0.2f, 1.8f), *m_Stone, kSlope) == nullptr ||
            StaticBox("Buffer Stop", Vector3f(-0.7f, 0.25f, 0.0f), Vector3f(0.3f, 0.5f, 1.8f), *m_Stone) == nullptr)
            return false;
        GameObject* cart = Box("Cart", Vector3f(4.6f, 1.45f, 0.0f), Vector3f(1.1f, 0.3f, 0.8f), *m_Paint);
        Rigidbody* body = cart != nullptr ? AddBody(*cart, 40.0f) : nullptr;
        if (body == nullptr)
            return false;
        body->m_Drag = 0.4f;
        cart->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 0.0f, kSlope));
        m_Scene.Finish(*cart);
        const char* const names[] = {"Wheel Front Left", "Wheel Front Right", "Wheel Back Left", "Wheel Back Right"};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f at(i < 2 ? -0.4f : 0.4f, -0.2f, (i % 2) == 0 ? -0.45f : 0.45f);
            GameObject* wheel = m_Scene.NewObject(names[i], at, cart);
            auto* collider = m_Scene.Session().Create<WheelCollider>();
            if (wheel == nullptr || collider == nullptr)
                return false;
            collider->m_Radius = 0.18f;
            collider->m_SuspensionDistance = 0.12f;
            collider->m_SuspensionSpring = Zorva::JointSpring{4000.0f, 400.0f, 0.0f};
            collider->m_Mass = 1.0f;
            // The default tyre curves are for a car of a tonne or more: a cart this light would be thrown about.
            collider->m_ForwardFriction.stiffnessFactor = 0.01f;
            collider->m_SidewaysFriction.stiffnessFactor = 0.02f;
            // A wheel rolls along its own z axis: turned to roll along the cart's x.
            wheel->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
            m_Scene.AddComponent(*wheel, *collider);
            m_Scene.Finish(*wheel);
            // The tyre seen from the side: the cylinder turned onto its axle (the wheel's x), 0.36 across and 0.1
            // wide.
            GameObject* tyre = m_Scene.NewObject("Tyre", Vector3f(0.0f, 0.0f, 0.0f), wheel);
            if (tyre == nullptr || m_Scene.AddMeshRenderer(*tyre, *m_Cylinder, *m_Rubber) == nullptr)
                return false;
            tyre->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 0.0f, 90.0f));
            tyre->GetTransformPtr()->SetLocalScale(Vector3f(0.36f, 0.05f, 0.36f));
            m_Scene.Finish(*tyre);
        }
        return m_Scene.AddLabel("WheelCollider", Vector3f(3.4f, 2.6f, 0.0f), 0.11f, ColorRGBA32(30, 30, 40, 255)) !=
               nullptr;
    }

    // The walker leans into the back wall while it walks along it (+x) and climbs the steps.
    bool Walk()
    {
        if (StaticBox("Back Wall", Vector3f(0.0f, 0.7f, 4.4f), Vector3f(12.0f, 1.4f, 0.2f), *m_Stone) == nullptr)
            return false;
        const char* const steps[] = {"Step 1", "Step 2", "Step 3"};
        for (int i = 0; i < 3; ++i)
        {
            // Each step is 0.2 m higher and 0.6 m further; they run on to x = 4.
            const float height = 0.2f * static_cast<float>(i + 1);
            const float start = 0.4f + 0.6f * static_cast<float>(i);
            const float end = 4.0f;
            if (StaticBox(steps[i], Vector3f(0.5f * (start + end), 0.5f * height, 3.6f),
                          Vector3f(end - start, height, 1.4f), *m_Wood) == nullptr)
                return false;
        }
        GameObject* walker = m_Scene.NewObject("Walker", Vector3f(-3.0f, 0.85f, 3.7f));
        auto* controller = m_Scene.Session().Create<CharacterController>();
        if (walker == nullptr || controller == nullptr)
            return false;
        controller->m_Height = 1.6f;
        controller->m_Radius = 0.3f;
        controller->m_StepOffset = 0.3f;
        controller->m_SlopeLimit = 45.0f;
        m_Scene.AddComponent(*walker, *controller);
        if (!m_Scene.AddBehaviour(*walker, "SampleWalker"))
            return false;
        m_Scene.Finish(*walker);
        // The body seen: the built-in capsule (2 m tall, 0.5 m radius) brought to the controller's size.
        GameObject* body = m_Scene.NewObject("Walker Body", Vector3f(0.0f, 0.0f, 0.0f), walker);
        if (body == nullptr || m_Scene.AddMeshRenderer(*body, *m_Capsule, *m_Suit) == nullptr)
            return false;
        body->GetTransformPtr()->SetLocalScale(Vector3f(0.6f, 0.8f, 0.6f));
        m_Scene.Finish(*body);
        return m_Scene.AddLabel("CharacterController", Vector3f(-2.0f, 1.9f, 4.2f), 0.11f,
                                ColorRGBA32(30, 30, 40, 255)) != nullptr;
    }

    SampleScene m_Scene;
    Material* m_Stone = nullptr;
    Material* m_Wood = nullptr;
    Material* m_Steel = nullptr;
    Material* m_Paint = nullptr;
    Material* m_Rubber = nullptr;
    Material* m_Suit = nullptr;
    Mesh* m_Capsule = nullptr;
    Mesh* m_Cylinder = nullptr;
};
} // namespace

bool BuildPhysics3DSample(SampleContext& context, core::string* error)
{
    Physics3DScene scene(context);
    return scene.Build(error);
}
