// The light-effects sample (Samples/LightEffects.app): what lights show besides lighting, and the primitives.
// - Three coloured point lights over a dark floor draw halos, the soft glows of Light.m_DrawHalo.
// - A warm point light high up at the back left carries a lens flare (made by the SampleLightEffects
//   behaviour); the camera's FlareLayer draws its row of glows from the light through the screen centre.
// - A directional force source on "Wind" (started by the behaviour) blows the sparks of a particle system with
//   the external-forces module to the right.
// - The behaviour makes one primitive of each kind through GameObject.CreatePrimitive: sphere, capsule,
//   cylinder, cube, plane and quad, in the built-in default material, lined up before the camera and lit by a
//   soft directional key light from the camera's side (the point lights are all behind them).
//
// Units are metres and degrees. The camera looks at the row from the front, from z = -7.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Tools/ContentBuilder/ParticleContent.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint16_t kMainCameraTag = 5;

// The sparks: their texture times their colour, added to what is behind.
const char* const kGlowShader = R"shader(// Glowing particles: texture times vertex colour, added.
Shader "Samples/Glow" {
Properties {
    _MainTex ("Particle Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Blend One One
    Cull Off
    Lighting Off
    ZWrite Off
    Fog { Mode Off }
    BindChannels {
        Bind "Color", color
        Bind "Vertex", vertex
        Bind "TexCoord", texcoord
    }
    Pass {
        SetTexture [_MainTex] {
            Combine texture * primary
        }
    }
}
Fallback Off
}
)shader";

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

class LightEffectsScene
{
  public:
    explicit LightEffectsScene(SampleContext& context) : m_Scene(context) {}

    bool Build(core::string* error)
    {
        Shader* diffuse = m_Scene.BuiltinShader("Diffuse");
        if (diffuse == nullptr)
            return Fail(error, "the built-in Diffuse shader is missing");
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.16f, 0.17f, 0.2f, 1.0f)))
            return Fail(error, "the level has no render settings");
        Material* floor = m_Scene.AddMaterial("Effects Floor", *diffuse, ColorRGBAf(0.55f, 0.56f, 0.6f, 1.0f));
        Mesh* slab = m_Scene.AddMesh("Effects Floor Slab", MakeBoxMeshData(Vector3f(16.0f, 0.2f, 10.0f)));
        if (floor == nullptr || slab == nullptr)
            return Fail(error, "the floor cannot be made");
        GameObject* ground = m_Scene.NewObject("Floor", Vector3f(0.0f, -0.1f, 2.0f));
        if (ground == nullptr || m_Scene.AddMeshRenderer(*ground, *slab, *floor) == nullptr)
            return Fail(error, "the floor cannot be made");
        m_Scene.Finish(*ground);
        if (!MainCamera())
            return Fail(error, "the camera cannot be made");
        if (!HaloLight("Red Halo", Vector3f(-3.2f, 2.2f, 1.5f), ColorRGBAf(1.0f, 0.35f, 0.25f, 1.0f)) ||
            !HaloLight("Green Halo", Vector3f(-0.4f, 2.6f, 1.5f), ColorRGBAf(0.4f, 1.0f, 0.45f, 1.0f)) ||
            !HaloLight("Blue Halo", Vector3f(2.4f, 2.2f, 1.5f), ColorRGBAf(0.35f, 0.55f, 1.0f, 1.0f)))
            return Fail(error, "a halo light cannot be made");
        if (!FlareLight())
            return Fail(error, "the flare light cannot be made");
        if (!KeyLight())
            return Fail(error, "the key light cannot be made");
        if (!Sparks())
            return Fail(error, "the particle system cannot be made");
        GameObject* effects = m_Scene.NewObject("Light Effects", Vector3f(0.0f, 0.0f, 0.0f));
        if (effects == nullptr || !m_Scene.AddBehaviour(*effects, "SampleLightEffects"))
            return Fail(error, "the behaviour cannot be added");
        m_Scene.Finish(*effects);
        return true;
    }

  private:
    bool MainCamera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 2.4f, -7.0f));
        auto* camera = m_Scene.Session().Create<Camera>();
        auto* flares = m_Scene.Session().Create<FlareLayer>();
        if (object == nullptr || camera == nullptr || flares == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(12.0f, 0.0f, 0.0f));
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.03f, 0.035f, 0.06f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(100.0f);
        m_Scene.AddComponent(*object, *camera);
        m_Scene.AddComponent(*object, *flares);
        m_Scene.Finish(*object);
        return true;
    }

    Light* PointLight(const char* name, const Vector3f& position, const ColorRGBAf& colour, float range)
    {
        GameObject* object = m_Scene.NewObject(name, position);
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return nullptr;
        light->SetType(LightKind::Point);
        light->SetColor(colour);
        light->SetIntensity(1.0f);
        light->SetRange(range);
        light->SetRenderMode(LightPriority::Important);
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return light;
    }

    // The halo's size is the render settings' halo strength (0.5) times the range.
    bool HaloLight(const char* name, const Vector3f& position, const ColorRGBAf& colour)
    {
        Light* light = PointLight(name, position, colour, 2.4f);
        if (light == nullptr)
            return false;
        light->SetDrawHalo(true);
        return true;
    }

    bool FlareLight()
    {
        return PointLight("Flare Light", Vector3f(-4.5f, 5.2f, 8.0f), ColorRGBAf(1.0f, 0.9f, 0.7f, 1.0f), 14.0f) !=
               nullptr;
    }

    // The point lights all sit above and behind the row, so they light none of the faces the camera sees: a
    // soft directional light from the camera's side shows the primitives' shapes.
    bool KeyLight()
    {
        GameObject* object = m_Scene.NewObject("Key Light", Vector3f(0.0f, 4.0f, -6.0f));
        auto* light = m_Scene.Session().Create<Light>();
        if (object == nullptr || light == nullptr)
            return false;
        object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(35.0f, 25.0f, 0.0f));
        light->SetType(LightKind::Directional);
        light->SetColor(ColorRGBAf(0.9f, 0.92f, 1.0f, 1.0f));
        light->SetIntensity(0.35f);
        light->SetRenderMode(LightPriority::Important);
        m_Scene.AddComponent(*object, *light);
        m_Scene.Finish(*object);
        return true;
    }

    bool Sparks()
    {
        Shader* glow = m_Scene.AddShader("Samples/Glow", kGlowShader);
        Texture2D* dot = m_Scene.AddTexture("Effects Spark", 32, 32,
                                            [](int x, int y)
                                            {
                                                const float u = (x - 15.5f) / 15.5f, v = (y - 15.5f) / 15.5f;
                                                const float fade = std::max(0.0f, 1.0f - std::sqrt(u * u + v * v));
                                                const auto level = static_cast<uint8_t>(255.0f * fade * fade);
                                                return ColorRGBA32(level, level, level, level);
                                            });
        Material* material = glow != nullptr && dot != nullptr
                                 ? m_Scene.AddMaterial("Effects Spark", *glow, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), dot)
                                 : nullptr;
        GameObject* wind = m_Scene.NewObject("Wind", Vector3f(-2.0f, 1.0f, 3.0f));
        GameObject* emitter = m_Scene.NewObject("Windblown Sparks", Vector3f(-1.5f, 0.2f, 3.0f));
        if (material == nullptr || wind == nullptr || emitter == nullptr)
            return false;
        // The source pushes along its forward axis: turned to blow towards +x.
        wind->GetTransformPtr()->SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
        m_Scene.Finish(*wind);
        // The shape's cone opens along the system's z axis: turned to point up.
        emitter->GetTransformPtr()->SetLocalEulerAngles(Vector3f(-90.0f, 0.0f, 0.0f));
        ParticleSystemDescription description;
        description.startLifetime = 2.4f;
        description.startSpeed = 1.4f;
        description.startSize = 0.22f;
        description.startColor = ColorRGBA32(255, 190, 90, 255);
        description.rate = 24.0f;
        description.randomSeed = 11;
        description.maxNumParticles = 200;
        description.moveWithTransform = false;
        ParticleSystem* system = AddParticleSystem(m_Scene.Session(), *emitter, description);
        ParticleSystemRendererDescription look;
        look.materialInstanceID = material->GetInstanceID();
        ParticleSystemRenderer* renderer =
            system != nullptr ? AddParticleSystemRenderer(m_Scene.Session(), *emitter, look) : nullptr;
        if (renderer == nullptr)
            return false;
        ExternalForcesModule& forces = system->GetExternalForcesModule();
        forces.SetEnabled(true);
        forces.multiplier = 1.0f;
        m_Scene.AddAppended(*system);
        m_Scene.AddAppended(*renderer);
        m_Scene.Finish(*emitter);
        return true;
    }

    SampleScene m_Scene;
};
} // namespace

bool BuildLightEffectsSample(SampleContext& context, core::string* error)
{
    LightEffectsScene scene(context);
    return scene.Build(error);
}
