/*
 * Builds the sample's content at run time in three steps that Start runs once: a row of
 * primitives, a lens flare and a wind source. The steps do not depend on each other, and one whose
 * named object is not found ends without effect while the rest still run. The flare step paints
 * its texture pixel by pixel, then links texture to flare and flare to light through instance IDs.
 * OnDestroy takes back the wind and the flare, unhooking the flare from its light before
 * destroying it.
 */
#include "Tools/Samples/LightEffectsSampleBehaviours.h"

#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/ForceSources.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Objects/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The awake mode of objects made from code.
constexpr int kGlowAwakeMode = 4;
constexpr int kFlareTextureSize = 64;

// The scene's active game object of that name, or null.
GameObject* FindActive(const char* name)
{
    // The match is exact and case-sensitive, and inactive objects are passed over. When several
    // active objects share the name, the first one in the returned list wins.
    core::vector<Object*> objects;
    Object::FindObjectsOfClass(GameObject::kClassID, &objects, false);
    for (Object* object : objects)
    {
        GameObject* gameObject = static_cast<GameObject*>(object);
        if (gameObject->IsActive() && std::strcmp(gameObject->GetName(), name) == 0)
            return gameObject;
    }
    return nullptr;
}

// A white glow with a bright core, its alpha following the light: the flare shader adds texture x colour.
Texture2D* MakeGlowTexture()
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetName("Sample Flare Glow");
    if (!texture->InitTexture(kFlareTextureSize, kFlareTextureSize, kTexFormatARGB32, 0, 1))
        return nullptr;
    texture->AwakeAfterLoad(kGlowAwakeMode);
    uint8_t* bytes = texture->GetRawImageData();
    // Half of 63 is 31.5, so the centre falls between texels 31 and 32, and u and v run from -1 at
    // texel 0 to exactly 1 at texel 63. The glow is therefore symmetric.
    const float half = 0.5f * (kFlareTextureSize - 1);
    for (int y = 0; y < kFlareTextureSize; ++y)
        for (int x = 0; x < kFlareTextureSize; ++x)
        {
            const float u = (x - half) / half, v = (y - half) / half;
            const float r = std::sqrt(u * u + v * v);
            // Clamping before squaring matters: in a corner r is about 1.41, and the square of
            // -0.41 would light it up again. With the clamp everything from r = 1 outwards is
            // black and transparent, so the square's edges do not show.
            const float glow = std::max(0.0f, 1.0f - r);
            const float core = std::max(0.0f, 1.0f - r / 0.3f);
            // The core reaches out to r = 0.3 only. At r = 0.15 the sum is 0.85 * 0.85 + 0.6 * 0.5
            // * 0.5 = 0.8725, stored as 222. At the centre it would be 1.6, so it is capped at 1
            // to stay within a byte.
            const float level = std::min(1.0f, glow * glow + 0.6f * core * core);
            const auto byte = static_cast<uint8_t>(255.0f * level + 0.5f);
            uint8_t* p = bytes + (static_cast<size_t>(y) * kFlareTextureSize + x) * 4;
            p[0] = byte; // ARGB: alpha, red, green, blue
            p[1] = byte;
            p[2] = byte;
            p[3] = byte;
        }
    texture->SetFilterMode(kTexFilterBilinear); // the elements are drawn many times the texture's size
    texture->Apply(false, false);
    return texture;
}
} // namespace

// Constructor and destructor are defined here, not in the header, because the unique_ptr member
// needs the complete DirectionalForceSource to delete it, and the header only forward-declares
// that type.
SampleLightEffects::SampleLightEffects() = default;
SampleLightEffects::~SampleLightEffects() = default;

void SampleLightEffects::Start()
{
    MakePrimitives();
    MakeFlare();
    StartWind();
}

void SampleLightEffects::MakePrimitives()
{
    for (int kind = 0; kind < 6; ++kind)
    {
        ZorvaEngine::GameObject* primitive = ZorvaEngine::GameObject::CreatePrimitive(kind);
        ZorvaEngine::Transform* transform = primitive != nullptr ? primitive->get_transform() : nullptr;
        if (transform == nullptr)
            continue;
        // The place follows from the kind, not from a count of successes, so a primitive that
        // could not be made leaves a gap and the others keep their spots. The row runs from -3.0
        // to -3.0 + 5 * 1.2 = 3.0, centred on x = 0.
        const float x = kFirstX + kStepX * static_cast<float>(kind);
        // The capsule and the cylinder are 2 m tall, the plane 10 m wide: all are brought to about 1 m.
        float scale = 0.8f;
        float y = kRowY;
        // Kinds 1 and 2 are the tall shapes: 2 m * 0.5 = 1 m. Kind 4, the plane, becomes 10 m *
        // 0.08 = 0.8 m wide and is set lower than the rest.
        if (kind == 1 || kind == 2)
        {
            scale = 0.5f;
        }
        else if (kind == 4)
        {
            scale = 0.08f;
            y = 0.12f;
        }
        transform->set_position(ZorvaEngine::Vector3(x, y, kRowZ));
        transform->set_localScale(ZorvaEngine::Vector3(scale, scale, scale));
        if (kind == 4) // the plane faces the camera a little
            transform->set_eulerAngles(ZorvaEngine::Vector3(-35.0f, 0.0f, 0.0f));
    }
}

void SampleLightEffects::MakeFlare()
{
    ::GameObject* holder = FindActive("Flare Light");
    ::Light* light =
        holder != nullptr ? static_cast<::Light*>(holder->FindComponentDerivedFrom(::Light::kClassID)) : nullptr;
    ::Texture2D* texture = light != nullptr ? MakeGlowTexture() : nullptr;
    // One test covers three cases: no active holder, no light on it, or no texture. Past this
    // point the light is known to be non-null as well.
    if (texture == nullptr)
        return;
    m_FlareTexture = texture->GetInstanceID();
    // The flare's class is not among the player's registered ones, so it cannot be produced by class ID.
    m_Flare = new (kMemBaseObject) Flare(kMemBaseObject, kCreateObjectDefault);
    ::Object::AssignNewInstanceID(m_Flare);
    m_Flare->SetName("Sample Flare");
    m_Flare->m_FlareTexture = PPtr<::Object>(m_FlareTexture);
    m_Flare->m_TextureLayout = 2; // one image: the whole texture
    m_Flare->m_UseFog = false;
    // Position counts along the line from the light (0) through the screen centre (1), so 0.45
    // lies just short of halfway and 1.4 beyond the centre.
    struct Element
    {
        float position, size;
        ColorRGBAf colour;
        bool rotate;
    };
    const Element elements[] = {
        {0.0f, 36.0f, ColorRGBAf(1.0f, 0.95f, 0.8f, 1.0f), false}, // the glare on the light
        {0.45f, 12.0f, ColorRGBAf(0.4f, 0.7f, 1.0f, 1.0f), false},
        {1.0f, 8.0f, ColorRGBAf(0.5f, 1.0f, 0.5f, 1.0f), false}, // on the screen centre
        {1.4f, 16.0f, ColorRGBAf(1.0f, 0.5f, 0.3f, 1.0f), false},
        {2.0f, 24.0f, ColorRGBAf(0.7f, 0.4f, 1.0f, 1.0f), true}, // mirrored across the centre
    };
    for (const Element& e : elements)
    {
        FlareElement element;
        element.position = e.position;
        element.size = e.size;
        // Dimmed to 60 %, so a red of 1.0 becomes 0.6. As the elements are added to the picture,
        // full colours would burn out to white sooner where they overlap.
        element.color = e.colour * 0.6f;
        element.useLightColor = false;
        element.rotate = e.rotate;
        element.fade = true;
        m_Flare->m_Elements.push_back(element);
    }
    // The light is given an ID, not a pointer, so the flare must have been assigned its instance
    // ID by now. The cached state is recomputed after the change, as it is in OnDestroy.
    light->SetFlare(m_Flare->GetInstanceID());
    light->RecomputeCachedState();
}

void SampleLightEffects::StartWind()
{
    ::GameObject* wind = FindActive("Wind");
    if (wind == nullptr)
        return;
    m_Wind = std::make_unique<DirectionalForceSource>(wind->GetTransformPtr());
    m_Wind->mode = DirectionalForceSource::kModeDirectional;
    m_Wind->strength = kWindStrength;
    m_Wind->pulseMagnitude = 0.3f;
    m_Wind->pulseFrequency = 0.5f;
    // Switched on last, once mode, strength and pulse are set.
    m_Wind->SetEnabled(true);
}

void SampleLightEffects::OnDestroy()
{
    m_Wind.reset();
    // Null when MakeFlare gave up early or Start did not run; there is then no flare to unhook.
    // The light is looked up afresh because it may already be gone, in which case only the flare
    // is destroyed.
    if (m_Flare != nullptr)
    {
        if (::GameObject* holder = FindActive("Flare Light"))
            if (::Light* light = static_cast<::Light*>(holder->FindComponentDerivedFrom(::Light::kClassID)))
            {
                // Clearing the ID first keeps the light from referring to a flare that no longer
                // exists.
                light->SetFlare(0);
                light->RecomputeCachedState();
            }
        DestroySingleObject(m_Flare);
        m_Flare = nullptr;
    }
}

void SampleLightEffects::DeclareScriptMembers(scripthost::ClassBuilder<SampleLightEffects>& c)
{
    c.Method<&SampleLightEffects::Start>("Start");
    c.Method<&SampleLightEffects::OnDestroy>("OnDestroy");
}

void DeclareLightEffectsSampleClasses(scripthost::ModuleBuilder& m)
{
    m.Class<SampleLightEffects>();
}
