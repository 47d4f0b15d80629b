// The toolkit demos sample (Samples/ToolkitDemos.app): the interface toolkit's demonstration behaviours of the
// game's module (Game/UI/Toolkit/Examples), which the game itself does not use, in scenes written with their
// fields set. The motion scene shows, each exhibit labelled:
// - "Rotator": a box turning a quarter turn a second (DemoRotator);
// - "Trail": a leader circling on a turning arm, leaning against its sideways movement (DemoMotionTilt), and a
//   follower under it that lags behind its position and rotation (DemoTrailPosition, DemoTrailRotation);
// - "Face Target": a pointer that turns to the leader (DemoFaceTarget);
// - "Pointer Tilt": a board that tilts after the pointer's place on the screen (DemoPointerTilt);
// - "Drag Rotate": a box with a collider that a horizontal drag turns (DemoDragRotate, through the toolkit's
//   input camera on the main camera);
// - "Screen Yaw": three windows that yaw after their place in the view (DemoScreenYaw).

#include "Game/UI/Toolkit/Examples/MotionDemos.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/MeshContent.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;
constexpr float kLabelSize = 0.13f;
const ColorRGBA32 kLabelColour(235, 235, 240, 255);

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

template <class T> T* ScriptObjectFor(Object* object)
{
    return object != nullptr ? dynamic_cast<T*>(GetOrCreateScriptingObject(object)) : nullptr;
}

// What the toolkit scenes share: the scene, shaded materials by colour and the script instances of the game's
// behaviours.
class ToolkitScene
{
  public:
    explicit ToolkitScene(SampleContext& context) : m_Scene(context) {}

    SampleScene& Scene() { return m_Scene; }

    template <class T> T* Behaviour(GameObject& object, const char* className, const char* nameSpace = "Toolkit")
    {
        MonoBehaviour* behaviour = m_Scene.AddGameBehaviour(object, className, nameSpace);
        return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
    }

    Material* Shaded(const char* name, const ColorRGBAf& colour)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        return diffuse != nullptr ? m_Scene.AddMaterial(name, *diffuse, colour) : nullptr;
    }

    // A shaded box of the size (not yet finished: behaviours may follow).
    GameObject* Box(const char* name, const Vector3f& position, const Vector3f& size, const ColorRGBAf& colour,
                    GameObject* parent = nullptr)
    {
        Material* material = Shaded(name, colour);
        Mesh* mesh = m_Scene.AddMesh(name, MakeBoxMeshData(size));
        GameObject* object = m_Scene.NewObject(name, position, parent);
        if (material == nullptr || mesh == nullptr || object == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, *material) == nullptr)
            return nullptr;
        return object;
    }

    GameObject* Sphere(const char* name, const Vector3f& position, float diameter, const ColorRGBAf& colour,
                       GameObject* parent = nullptr)
    {
        Material* material = Shaded(name, colour);
        Mesh* mesh = m_Scene.AddMesh(name, &BuildSphereMesh);
        GameObject* object = m_Scene.NewObject(name, position, parent);
        if (material == nullptr || mesh == nullptr || object == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, *material) == nullptr)
            return nullptr;
        object->GetTransformPtr()->SetLocalScale(Vector3f(diameter, diameter, diameter));
        return object;
    }

    // A perspective main camera looking a little down, with the toolkit's input camera on it.
    Camera* MainCamera(const Vector3f& position, float pitch, const ColorRGBAf& backdrop)
    {
        GameObject* object = m_Scene.NewObject("Main Camera", position);
        auto* camera = m_Scene.Session().Create<Camera>();
        if (object == nullptr || camera == nullptr)
            return nullptr;
        object->SetTag(kMainCameraTag);
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(pitch, 0.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(backdrop);
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(100.0f);
        m_Scene.AddComponent(*object, *camera);
        if (Behaviour<Toolkit::UICamera>(*object, "UICamera") == nullptr)
            return nullptr;
        m_Scene.Finish(*object);
        return camera;
    }

    bool Sun(const Vector3f& angles)
    {
        GameObject* object = m_Scene.NewObject("Sun", Vector3f(0.0f, 6.0f, -4.0f));
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(angles);
        light->SetType(LightKind::Directional);
        light->SetColor(ColorRGBAf(1.0f, 0.97f, 0.92f, 1.0f));
        light->SetIntensity(0.9f);
        light->SetRenderMode(LightPriority::Important);
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return true;
    }

    bool Label(const char* text, const Vector3f& position)
    {
        return m_Scene.AddLabel(text, position, kLabelSize, kLabelColour) != nullptr;
    }

  private:
    SampleScene m_Scene;
};

class MotionScene
{
  public:
    explicit MotionScene(SampleContext& context) : m_Toolkit(context), m_Scene(m_Toolkit.Scene()) {}

    bool Build(core::string* error)
    {
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.35f, 0.35f, 0.38f, 1.0f)))
            return Fail(error, "the level has no render settings");
        m_Camera = m_Toolkit.MainCamera(Vector3f(0.0f, 2.6f, -9.0f), 12.0f, ColorRGBAf(0.12f, 0.13f, 0.18f, 1.0f));
        if (m_Camera == nullptr || !m_Toolkit.Sun(Vector3f(50.0f, 30.0f, 0.0f)))
            return Fail(error, "the camera or the light cannot be made");
        if (!Floor())
            return Fail(error, "the floor cannot be made");
        if (!Rotator())
            return Fail(error, "the rotator cannot be made");
        if (!Trail())
            return Fail(error, "the trail cannot be made");
        if (!FaceTarget())
            return Fail(error, "the face-target pointer cannot be made");
        if (!PointerTilt())
            return Fail(error, "the pointer-tilt board cannot be made");
        if (!DragRotate())
            return Fail(error, "the drag-rotate box cannot be made");
        if (!ScreenYaw())
            return Fail(error, "the screen-yaw windows cannot be made");
        return true;
    }

  private:
    bool Floor()
    {
        GameObject* floor = m_Toolkit.Box("Floor", Vector3f(0.0f, -0.1f, 1.0f), Vector3f(16.0f, 0.2f, 10.0f),
                                          ColorRGBAf(0.42f, 0.44f, 0.46f, 1.0f));
        if (floor == nullptr)
            return false;
        m_Scene.Finish(*floor);
        return true;
    }

    bool Rotator()
    {
        GameObject* box = m_Toolkit.Box("Rotator Box", Vector3f(-5.0f, 0.6f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f),
                                        ColorRGBAf(0.9f, 0.45f, 0.2f, 1.0f));
        auto* rotator = box != nullptr ? m_Toolkit.Behaviour<Toolkit::DemoRotator>(*box, "DemoRotator") : nullptr;
        if (rotator == nullptr)
            return false;
        rotator->turnsPerSecond = ZorvaEngine::Vector3(0.0f, 0.25f, 0.0f);
        m_Scene.Finish(*box);
        return m_Toolkit.Label("Rotator", Vector3f(-5.0f, 1.6f, 0.0f));
    }

    bool Trail()
    {
        // The arm turns once in four seconds; the leader sits at its end, the follower trails it.
        GameObject* arm = m_Scene.NewObject("Trail Arm", Vector3f(-1.8f, 0.8f, 1.0f));
        auto* turning = arm != nullptr ? m_Toolkit.Behaviour<Toolkit::DemoRotator>(*arm, "DemoRotator") : nullptr;
        if (turning == nullptr)
            return false;
        turning->turnsPerSecond = ZorvaEngine::Vector3(0.0f, 0.25f, 0.0f);
        m_Scene.Finish(*arm);
        GameObject* leader = m_Toolkit.Box("Trail Leader", Vector3f(1.2f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f),
                                           ColorRGBAf(0.95f, 0.85f, 0.2f, 1.0f), arm);
        auto* tilt =
            leader != nullptr ? m_Toolkit.Behaviour<Toolkit::DemoMotionTilt>(*leader, "DemoMotionTilt") : nullptr;
        if (tilt == nullptr)
            return false;
        m_Leader = leader->GetTransformPtr();
        m_Scene.Finish(*leader);
        GameObject* follower = m_Toolkit.Sphere("Trail Follower", Vector3f(0.0f, 0.0f, 0.9f), 0.45f,
                                                ColorRGBAf(0.3f, 0.8f, 0.95f, 1.0f), leader);
        auto* position = follower != nullptr
                             ? m_Toolkit.Behaviour<Toolkit::DemoTrailPosition>(*follower, "DemoTrailPosition")
                             : nullptr;
        auto* rotation = follower != nullptr
                             ? m_Toolkit.Behaviour<Toolkit::DemoTrailRotation>(*follower, "DemoTrailRotation")
                             : nullptr;
        if (position == nullptr || rotation == nullptr)
            return false;
        position->speed = ZorvaEngine::Vector3(3.0f, 3.0f, 3.0f);
        rotation->speed = 3.0f;
        m_Scene.Finish(*follower);
        return m_Toolkit.Label("Trail", Vector3f(-1.8f, 2.0f, 1.0f));
    }

    bool FaceTarget()
    {
        GameObject* pointer = m_Toolkit.Box("Face Target Pointer", Vector3f(1.4f, 0.8f, -1.0f),
                                            Vector3f(0.25f, 0.25f, 1.2f), ColorRGBAf(0.85f, 0.3f, 0.6f, 1.0f));
        auto* face =
            pointer != nullptr ? m_Toolkit.Behaviour<Toolkit::DemoFaceTarget>(*pointer, "DemoFaceTarget") : nullptr;
        if (face == nullptr)
            return false;
        face->target = ScriptObjectFor<ZorvaEngine::Transform>(m_Leader);
        if (face->target == nullptr)
            return false;
        m_Scene.Finish(*pointer);
        return m_Toolkit.Label("Face Target", Vector3f(1.4f, 1.6f, -1.0f));
    }

    bool PointerTilt()
    {
        GameObject* board = m_Toolkit.Box("Pointer Tilt Board", Vector3f(4.6f, 1.0f, 0.0f), Vector3f(1.6f, 1.0f, 0.1f),
                                          ColorRGBAf(0.35f, 0.75f, 0.4f, 1.0f));
        auto* tilt =
            board != nullptr ? m_Toolkit.Behaviour<Toolkit::DemoPointerTilt>(*board, "DemoPointerTilt") : nullptr;
        if (tilt == nullptr)
            return false;
        tilt->maxAngles = ZorvaEngine::Vector2(25.0f, 25.0f);
        m_Scene.Finish(*board);
        return m_Toolkit.Label("Pointer Tilt", Vector3f(4.6f, 1.9f, 0.0f));
    }

    bool DragRotate()
    {
        GameObject* box = m_Toolkit.Box("Drag Rotate Box", Vector3f(-2.6f, 0.45f, -4.0f), Vector3f(0.9f, 0.9f, 0.9f),
                                        ColorRGBAf(0.55f, 0.5f, 0.95f, 1.0f));
        auto* collider = m_Scene.Session().Create<BoxCollider>();
        if (box == nullptr || collider == nullptr)
            return false;
        collider->SetSize(Vector3f(0.9f, 0.9f, 0.9f));
        m_Scene.AddComponent(*box, *collider);
        auto* drag = m_Toolkit.Behaviour<Toolkit::DemoDragRotate>(*box, "DemoDragRotate");
        if (drag == nullptr)
            return false;
        drag->target = ScriptObjectFor<ZorvaEngine::Transform>(box->GetTransformPtr());
        if (drag->target == nullptr)
            return false;
        m_Scene.Finish(*box);
        return m_Toolkit.Label("Drag Rotate", Vector3f(-2.6f, 1.3f, -4.0f));
    }

    bool ScreenYaw()
    {
        const char* names[] = {"Screen Yaw Left", "Screen Yaw Centre", "Screen Yaw Right"};
        ZorvaEngine::Camera* camera = ScriptObjectFor<ZorvaEngine::Camera>(m_Camera);
        if (camera == nullptr)
            return false;
        for (int i = 0; i < 3; ++i)
        {
            const float x = -3.2f + 3.2f * static_cast<float>(i);
            GameObject* window = m_Toolkit.Box(names[i], Vector3f(x, 3.4f, 2.5f), Vector3f(2.0f, 1.1f, 0.08f),
                                               ColorRGBAf(0.25f, 0.55f, 0.85f, 1.0f));
            auto* yaw =
                window != nullptr ? m_Toolkit.Behaviour<Toolkit::DemoScreenYaw>(*window, "DemoScreenYaw") : nullptr;
            if (yaw == nullptr)
                return false;
            yaw->uiCamera = camera;
            yaw->maxYaw = 30.0f;
            m_Scene.Finish(*window);
        }
        return m_Toolkit.Label("Screen Yaw", Vector3f(0.0f, 4.25f, 2.5f));
    }

    ToolkitScene m_Toolkit;
    SampleScene& m_Scene;
    Camera* m_Camera = nullptr;
    Transform* m_Leader = nullptr;
};
} // namespace

bool BuildToolkitMotionDemo(SampleContext& context, core::string* error)
{
    MotionScene scene(context);
    return scene.Build(error);
}
