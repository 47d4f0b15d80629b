// The audio sample (Samples/Audio.app): two looping sources heard by the camera's listener, a plain tone and a
// tone through a script audio filter (SampleTremolo's OnAudioFilterRead), which swells and fades it four times
// a second on the mixer thread. Each source is a speaker (a cylinder) with its label.
//
// The engine's built-in filter components (low-pass, high-pass, echo, chorus, distortion, reverb) and the
// reverb zone are not here: the audio kit's built-in DSP units and reverbs keep their parameters but do not
// process the sound yet, so they would not be heard.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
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
// Each tone lasts a second and loops; both play together.
constexpr int kToneFrames = 44100;
constexpr int kToneRate = 44100;
constexpr float kToneLevel = 0.5f;
constexpr float kSourceVolume = 0.3f;

bool Fail(core::string* error, const char* text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

struct SourceExhibit
{
    const char* name;
    const char* label;
    float toneHz;
    const char* filterBehaviour; // a behaviour of the samples' module after the source, or null
};

const SourceExhibit kExhibits[] = {
    {"Plain Source", "Audio source\n(440 Hz tone)", 440.0f, nullptr},
    {"Script Filter Source", "Script audio filter: tremolo\n(550 Hz tone, 4 swells a second)", 550.0f, "SampleTremolo"},
};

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

    const float spacing = 5.0f;
    const size_t count = sizeof(kExhibits) / sizeof(kExhibits[0]);
    const float first = -spacing * static_cast<float>(count - 1) / 2.0f;
    for (size_t i = 0; i < count; ++i)
    {
        const SourceExhibit& exhibit = kExhibits[i];
        const float x = first + spacing * static_cast<float>(i);
        SynthesisedSoundDescription tone{exhibit.name, exhibit.toneHz, kToneLevel, kToneFrames, kToneRate, 1, false};
        AudioClip* clip = AddSynthesisedClip(scene.Session(), context.shared, tone);
        GameObject* object = scene.NewObject(exhibit.name, Vector3f(x, 0.8f, 0.0f));
        auto* source = scene.Session().Create<AudioSource>();
        if (clip == nullptr || object == nullptr || source == nullptr)
            return Fail(error, "a source or its clip cannot be made");
        object->GetTransformPtr()->SetLocalScale(Vector3f(1.4f, 1.0f, 1.4f));
        if (scene.AddMeshRenderer(*object, *cylinder, *speaker) == nullptr)
            return Fail(error, "a speaker cannot be made");
        source->SetAudioClip(clip);
        source->SetLoop(true);
        source->SetPlayOnAwake(true);
        source->SetVolume(kSourceVolume);
        scene.AddComponent(*object, *source);
        // A filter follows the source on its object: the mixer runs the filters in component order.
        if (exhibit.filterBehaviour != nullptr && !scene.AddBehaviour(*object, exhibit.filterBehaviour))
            return Fail(error, "a filter cannot be made");
        scene.Finish(*object);
        if (scene.AddLabel(exhibit.label, Vector3f(x, -0.95f, 0.0f), 0.2f, ColorRGBA32(235, 235, 240, 255)) == nullptr)
            return Fail(error, "a label cannot be made");
    }
    return true;
}
