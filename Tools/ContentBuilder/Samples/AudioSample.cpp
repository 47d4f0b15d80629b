// The audio sample (Samples/Audio.app): looping sources heard by the camera's listener, each a speaker (a
// cylinder) with its label: a plain tone; tones through the engine's built-in filter components (low-pass,
// high-pass, echo, chorus, distortion, reverb), each on its source's object after the source, which the mixer
// runs in component order; a beep in a reverb zone around its speaker, whose room the listener hears at the
// share its distance gives; and a tone through a script audio filter (SampleTremolo's OnAudioFilterRead), which
// swells and fades it four times a second on the mixer thread. Only the zone's source sends to the zone.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MeshRenderer.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Text/GUILayer.h"
#include "Runtime/Text/GUIText.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/MeshContent.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

namespace
{
constexpr uint16_t kMainCameraTag = 5;
// Each sound lasts a second and loops; all play together.
constexpr int kToneFrames = 44100;
constexpr int kToneRate = 44100;
// A beep: the tone's first 120 ms of each second, for the echo and the reverbs to ring after.
constexpr int kBeepFrames = kToneRate * 12 / 100;
constexpr float kToneLevel = 0.5f;
constexpr float kSourceVolume = 0.15f;
// The zone around its speaker: the listener, 9.4 m away, hears its room at (14 - 9.4) / (14 - 6), a little
// over half.
constexpr float kZoneMinDistance = 6.0f;
constexpr float kZoneMaxDistance = 14.0f;
constexpr int kZonePreset = 11;  // the kit's hangar
constexpr int kFilterPreset = 7; // the kit's auditorium

bool Fail(core::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

enum class Exhibit
{
    Plain,
    LowPass,
    HighPass,
    Echo,
    Chorus,
    Distortion,
    ReverbFilter,
    ReverbZone,
    ScriptFilter,
};

struct SourceExhibit
{
    Exhibit kind;
    const char* name;
    const char* label;
    float toneHz;
    bool beep;
};

const SourceExhibit kExhibits[] = {
    {Exhibit::Plain, "Plain Source", "Audio source\n(440 Hz tone)", 440.0f, false},
    {Exhibit::LowPass, "Low-pass Source", "Low-pass filter\n(2637 Hz tone, 1 kHz cutoff)", 2637.0f, false},
    {Exhibit::HighPass, "High-pass Source", "High-pass filter\n(150 Hz tone, 400 Hz cutoff)", 150.0f, false},
    {Exhibit::Echo, "Echo Source", "Echo filter\n(659 Hz beep, 250 ms)", 659.0f, true},
    {Exhibit::Chorus, "Chorus Source", "Chorus filter\n(880 Hz tone)", 880.0f, false},
    {Exhibit::Distortion, "Distortion Source", "Distortion filter\n(247 Hz tone)", 247.0f, false},
    {Exhibit::ReverbFilter, "Reverb Filter Source", "Reverb filter: auditorium\n(1047 Hz beep)", 1047.0f, true},
    {Exhibit::ReverbZone, "Reverb Zone Source", "Reverb zone: hangar\n(1319 Hz beep)", 1319.0f, true},
    {Exhibit::ScriptFilter, "Script Filter Source", "Script audio filter:\ntremolo (550 Hz tone)", 550.0f, false},
};

// The exhibit's filter or zone after its source on the object; false when it cannot be made.
bool AddExhibitEffect(SampleScene& scene, GameObject& object, const SourceExhibit& exhibit)
{
    auto& session = scene.Session();
    switch (exhibit.kind)
    {
    case Exhibit::Plain:
        return true;
    case Exhibit::LowPass:
        if (auto* filter = session.Create<AudioLowPassFilter>())
        {
            filter->m_CutoffFrequency = 1000.0f;
            filter->m_LowpassResonanceQ = 1.0f;
            scene.AddComponent(object, *filter);
            return true;
        }
        return false;
    case Exhibit::HighPass:
        if (auto* filter = session.Create<AudioHighPassFilter>())
        {
            filter->m_CutoffFrequency = 400.0f;
            scene.AddComponent(object, *filter);
            return true;
        }
        return false;
    case Exhibit::Echo:
        if (auto* filter = session.Create<AudioEchoFilter>())
        {
            filter->m_Delay = 250;
            filter->m_DecayRatio = 0.5f;
            filter->m_WetMix = 0.8f;
            scene.AddComponent(object, *filter);
            return true;
        }
        return false;
    case Exhibit::Chorus:
        if (auto* filter = session.Create<AudioChorusFilter>())
        {
            filter->m_Delay = 20.0f;
            filter->m_Rate = 1.5f;
            filter->m_Depth = 0.2f;
            scene.AddComponent(object, *filter);
            return true;
        }
        return false;
    case Exhibit::Distortion:
        if (auto* filter = session.Create<AudioDistortionFilter>())
        {
            filter->m_DistortionLevel = 0.8f;
            scene.AddComponent(object, *filter);
            return true;
        }
        return false;
    case Exhibit::ReverbFilter:
        if (auto* filter = session.Create<AudioReverbFilter>())
        {
            filter->m_ReverbPreset = kFilterPreset;
            scene.AddComponent(object, *filter);
            return true;
        }
        return false;
    case Exhibit::ReverbZone:
        if (auto* zone = session.Create<AudioReverbZone>())
        {
            zone->m_MinDistance = kZoneMinDistance;
            zone->m_MaxDistance = kZoneMaxDistance;
            zone->m_ReverbPreset = kZonePreset;
            scene.AddComponent(object, *zone);
            return true;
        }
        return false;
    case Exhibit::ScriptFilter:
        return scene.AddBehaviour(object, "SampleTremolo");
    }
    return false;
}

Camera* AddMainCamera(SampleScene& scene)
{
    GameObject* object = scene.NewObject("Main Camera", Vector3f(0.0f, 1.6f, -9.0f));
    auto* camera = scene.Session().Create<Camera>();
    auto* listener = scene.Session().Create<AudioListener>();
    auto* guiLayer = scene.Session().Create<GUILayer>();
    if (object == nullptr || camera == nullptr || listener == nullptr || guiLayer == nullptr)
        return nullptr;
    object->SetTag(kMainCameraTag);
    object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(8.0f, 0.0f, 0.0f));
    camera->StoreClearMode(kClearSolidColor);
    camera->StoreBackdropColour(ColorRGBAf(0.1f, 0.12f, 0.16f, 1.0f));
    camera->SetFieldOfView(50.0f);
    scene.AddComponent(*object, *camera);
    scene.AddComponent(*object, *listener);
    scene.AddComponent(*object, *guiLayer);
    scene.Finish(*object);
    return camera;
}

bool AddTitle(SampleScene& scene)
{
    GameObject* object = scene.NewObject("Title", Vector3f(0.5f, 0.97f, 0.0f));
    auto* text = scene.Session().Create<GUIText>();
    if (object == nullptr || text == nullptr)
        return false;
    text->m_Text = "Zorva engine sample: audio";
    text->m_Anchor = 1; // upper centre
    text->m_Font = PPtr<Font>(scene.BuiltinFont());
    text->m_FontSize = 22;
    scene.AddComponent(*object, *text);
    scene.Finish(*object);
    return true;
}

bool AddLight(SampleScene& scene)
{
    GameObject* object = scene.NewObject("Directional Light", Vector3f(0.0f, 4.0f, -4.0f));
    auto* light = scene.Session().Create<Light>();
    if (object == nullptr || light == nullptr)
        return false;
    object->GetTransformPtr()->SetLocalEulerAngles(Vector3f(35.0f, -20.0f, 0.0f));
    light->SetType(LightKind::Directional);
    light->SetIntensity(0.6f);
    scene.AddComponent(*object, *light);
    scene.Finish(*object);
    return true;
}
} // namespace

bool BuildAudioSample(SampleContext& context, core::string* error)
{
    SampleScene scene(context);
    Shader* diffuse = scene.BuiltinShader("Diffuse");
    Material* speaker =
        diffuse != nullptr ? scene.AddMaterial("Sample Speaker", *diffuse, ColorRGBAf(0.3f, 0.75f, 0.95f, 1)) : nullptr;
    Mesh* cylinder = scene.AddMesh("Sample Speaker", &BuildCylinderMesh);
    if (speaker == nullptr || cylinder == nullptr)
        return Fail(error, "a material or mesh cannot be made");
    if (AddMainCamera(scene) == nullptr || !AddTitle(scene) || !AddLight(scene))
        return Fail(error, "the camera, its listener, the title or the light cannot be made");

    // Two rows: five speakers above, four below, each with its label under it.
    constexpr size_t kTopRow = 5;
    constexpr float kSpacing = 2.9f;
    const size_t count = sizeof(kExhibits) / sizeof(kExhibits[0]);
    for (size_t i = 0; i < count; ++i)
    {
        const SourceExhibit& exhibit = kExhibits[i];
        const bool top = i < kTopRow;
        const size_t inRow = top ? kTopRow : count - kTopRow;
        const size_t column = top ? i : i - kTopRow;
        const float x = kSpacing * (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2.0f);
        const float y = top ? 2.5f : -0.7f;
        SynthesisedSoundDescription tone{exhibit.name, exhibit.toneHz, kToneLevel, kToneFrames, kToneRate, 1, false};
        tone.soundingFrames = exhibit.beep ? kBeepFrames : 0;
        AudioClip* clip = AddSynthesisedClip(scene.Session(), context.shared, tone);
        GameObject* object = scene.NewObject(exhibit.name, Vector3f(x, y, 0.0f));
        auto* source = scene.Session().Create<AudioSource>();
        if (clip == nullptr || object == nullptr || source == nullptr)
            return Fail(error, "a source or its clip cannot be made");
        object->GetTransformPtr()->SetLocalScale(Vector3f(0.8f, 0.6f, 0.8f));
        if (scene.AddMeshRenderer(*object, *cylinder, *speaker) == nullptr)
            return Fail(error, "a speaker cannot be made");
        source->SetAudioClip(clip);
        source->SetLoop(true);
        source->SetPlayOnAwake(true);
        source->SetVolume(kSourceVolume);
        // The zone is heard through its own speaker only.
        source->m_BypassReverbZones = exhibit.kind != Exhibit::ReverbZone;
        scene.AddComponent(*object, *source);
        // A filter follows the source on its object: the mixer runs the filters in component order.
        if (!AddExhibitEffect(scene, *object, exhibit))
            return Fail(error, "a filter or the reverb zone cannot be made");
        scene.Finish(*object);
        if (scene.AddLabel(exhibit.label, Vector3f(x, y - 1.05f, 0.0f), 0.13f, ColorRGBA32(235, 235, 240, 255)) ==
            nullptr)
            return Fail(error, "a label cannot be made");
    }
    return true;
}
