// The shadows sample (Samples/Shadows.app): a cube floating over a plane, both in the built-in "Diffuse", under
// three shadow-casting lights: a warm spot light from the back right, a cool point light from the back left and a
// pale directional light from the left. Each light throws its own shadow of the cube onto the plane; where two
// overlap the plane is darker still. The quality level's shadow settings decide the maps' sizes and fade.
//
// Units are metres and degrees. The camera looks down at the cube from the front, from z = -9.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;
// The box is 1.6 m high, so it spans 0.8 m to 2.4 m and leaves a 0.8 m gap above the plane, whose
// top is at 0.
const Vector3f kCubePosition(0.0f, 1.6f, 0.0f);

// Returning false lets a caller store the reason and leave in one statement. A null error drops
// the reason but still reports the failure.
bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// Builds the sample in one pass through its SampleScene, which keeps a reference to the context,
// so the context has to outlive this object.
class ShadowsScene
{
  public:
    explicit ShadowsScene(SampleContext& context) : m_Scene(context) {}

    // Assets come before the objects that refer to them. The first failure ends the build, and
    // what was added up to then is not taken out again.
    bool Build(core::string* error)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return Fail(error, "the built-in Diffuse shader is missing");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.22f, 0.23f, 0.26f, 1.0f)))
            return Fail(error, "the level has no render settings");
        Material* floor = m_Scene.AddMaterial("Shadow Floor", *diffuse, ColorRGBAf(0.85f, 0.85f, 0.82f, 1.0f));
        Material* cube = m_Scene.AddMaterial("Shadow Cube", *diffuse, ColorRGBAf(0.9f, 0.45f, 0.25f, 1.0f));
        Mesh* plane = m_Scene.AddMesh("Shadow Plane", MakeBoxMeshData(Vector3f(14.0f, 0.2f, 14.0f)));
        Mesh* box = m_Scene.AddMesh("Shadow Box", MakeBoxMeshData(Vector3f(1.6f, 1.6f, 1.6f)));
        // One check serves all four, since a failed call gives null and the later calls do not
        // depend on it.
        if (floor == nullptr || cube == nullptr || plane == nullptr || box == nullptr)
            return Fail(error, "a material or mesh cannot be made");
        // The plane is a box 0.2 m thick, so placing its centre at -0.1 brings its top face to y =
        // 0.
        if (!MeshObject("Plane", Vector3f(0.0f, -0.1f, 0.0f), *plane, *floor) ||
            !MeshObject("Cube", kCubePosition, *box, *cube))
            return Fail(error, "the plane or the cube cannot be made");
        if (!MainCamera())
            return Fail(error, "the camera cannot be made");
        // The spot stands at +x and +z of the cube, so a yaw of 225 degrees points it back towards
        // -x and -z. The point light shines all round, so its angles have no effect. The
        // directional light's yaw of 70 degrees sends its light mostly towards +x.
        if (!AddLight("Spot Light", LightKind::Spot, Vector3f(2.4f, 6.5f, 2.2f), Vector3f(64.0f, 225.0f, 0.0f),
                      ColorRGBAf(1.0f, 0.85f, 0.6f, 1.0f), 1.1f) ||
            !AddLight("Point Light", LightKind::Point, Vector3f(-2.6f, 5.2f, 2.6f), Vector3f(0.0f, 0.0f, 0.0f),
                      ColorRGBAf(0.55f, 0.7f, 1.0f, 1.0f), 0.9f) ||
            !AddLight("Directional Light", LightKind::Directional, Vector3f(0.0f, 6.0f, -6.0f),
                      Vector3f(45.0f, 70.0f, 0.0f), ColorRGBAf(1.0f, 1.0f, 0.95f, 1.0f), 0.35f))
            return Fail(error, "a light cannot be made");
        return true;
    }

  private:
    bool MeshObject(const char* name, const Vector3f& position, Mesh& mesh, Material& material)
    {
        GameObject* object = m_Scene.NewObject(name, position);
        if (object == nullptr || m_Scene.AddMeshRenderer(*object, mesh, material) == nullptr)
            return false;
        // Finishing comes after the filter and renderer are attached, so that they are written
        // with this object.
        m_Scene.Finish(*object);
        return true;
    }

    bool MainCamera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 6.5f, -9.0f));
        auto* camera = m_Scene.Session().Create<Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        // Pitched 32 degrees down from 6.5 m, the view's centre line passes z = 0 at about 6.5 - 9
        // * tan 32 = 0.9 m, low on the cube, which keeps the shadows on the plane in view.
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(32.0f, 0.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.1f, 0.11f, 0.14f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(100.0f);
        m_Scene.AddComponent(*object, *camera);
        m_Scene.Finish(*object);
        return true;
    }

    bool AddLight(const char* name, LightKind kind, const Vector3f& position, const Vector3f& angles,
                  const ColorRGBAf& colour, float intensity)
    {
        GameObject* object = m_Scene.NewObject(name, position);
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(angles);
        light->SetType(kind);
        light->SetColor(colour);
        light->SetIntensity(intensity);
        // Range and cone angle are set whatever the kind: a directional light uses neither and a
        // point light ignores the cone. A range of 20 m reaches the whole plane, whose farthest
        // corner is about 15 m from the spot light.
        light->SetRange(20.0f);
        light->SetSpotAngle(75.0f);
        light->SetRenderMode(LightPriority::Important);
        // Has to be a reference: with a copy, the two assignments below would not reach the light.
        ShadowSettings& shadows = light->GetShadows();
        shadows.m_Type = 1;
        // Below 1, so a shadowed spot keeps a fifth of this light and overlapping shadows can
        // still be told apart.
        shadows.m_Strength = 0.8f;
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return true;
    }

    SampleScene m_Scene;
};
} // namespace

// The scene object lives only for this call; what it made has by then been added to the context's
// files.
bool BuildShadowsSample(SampleContext& context, core::string* error)
{
    ShadowsScene scene(context);
    return scene.Build(error);
}
