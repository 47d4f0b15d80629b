#include "Tools/ContentBuilder/SceneContent.h"

#include "Game/Module/GameScriptModule.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"

#include <vector>

namespace
{
// Built-in tag numbers and layers the scenes use (the tag manager's defaults).
constexpr uint16_t kUntagged = 0;
constexpr uint16_t kFinishTag = 2;
constexpr uint16_t kMainCameraTag = 5;
constexpr uint16_t kGameControllerTag = 7;
constexpr uint32_t kDefaultLayer = 0;
constexpr uint32_t kUILayer = 5;

const Vector3f kZero(0.0f, 0.0f, 0.0f);
const Vector3f kOne(1.0f, 1.0f, 1.0f);

// Level 0, in "mainData": the camera (the scene's ear), the game's controller object (the slope itself is the
// terrain worlds of TerrainContent; the skier is a prefab the game-state manager spawns for a run, made by
// PlayerContent), the pause overlay, kept inactive until the game shows it, and the sun (a directional light).
// Units are metres and degrees.
const SceneObjectDescription kLevel0Objects[] = {
    {"Main Camera", -1, Vector3f(0.0f, 1.0f, -10.0f), kZero, kOne, kMainCameraTag, kDefaultLayer, true, true, true},
    {"Game", -1, kZero, kZero, kOne, kGameControllerTag, kDefaultLayer, true},
    {"Pause Overlay", -1, kZero, kZero, kOne, kUntagged, kUILayer, false},
    {"Directional Light", -1, Vector3f(0.0f, 3.0f, 0.0f), Vector3f(50.0f, -30.0f, 0.0f), kOne, kUntagged, kDefaultLayer,
     true, false, false, true},
};

// Level 1: a course of three slope segments, each lower and further right than the last, and the finish.
const SceneObjectDescription kLevel1Objects[] = {
    {"Main Camera", -1, Vector3f(0.0f, 1.0f, -10.0f), kZero, kOne, kMainCameraTag, kDefaultLayer, true, true},
    {"Course", -1, kZero, kZero, kOne, kGameControllerTag, kDefaultLayer, true},
    {"Segment 1", 1, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, -15.0f), Vector3f(20.0f, 1.0f, 1.0f), kUntagged,
     kDefaultLayer, true},
    {"Segment 2", 1, Vector3f(19.0f, -5.0f, 0.0f), Vector3f(0.0f, 0.0f, -25.0f), Vector3f(20.0f, 1.0f, 1.0f), kUntagged,
     kDefaultLayer, true},
    {"Segment 3", 1, Vector3f(37.0f, -13.0f, 0.0f), Vector3f(0.0f, 0.0f, -10.0f), Vector3f(20.0f, 1.0f, 1.0f),
     kUntagged, kDefaultLayer, true},
    {"Finish Line", 1, Vector3f(47.0f, -14.5f, 0.0f), kZero, Vector3f(1.0f, 4.0f, 1.0f), kFinishTag, kDefaultLayer,
     true},
};

const SceneDescription kScenes[] = {
    {kLevel0Objects, sizeof(kLevel0Objects) / sizeof(kLevel0Objects[0])},
    {kLevel1Objects, sizeof(kLevel1Objects) / sizeof(kLevel1Objects[0])},
};
} // namespace

const SceneDescription* GetSceneDescription(int levelIndex)
{
    if (levelIndex < 0 || static_cast<size_t>(levelIndex) >= sizeof(kScenes) / sizeof(kScenes[0]))
        return nullptr;
    return &kScenes[levelIndex];
}

bool AddSceneObjects(ContentSession& session, const SceneDescription& scene, ContentFile& file)
{
    std::vector<Transform*> transforms;
    transforms.reserve(scene.count);
    for (size_t i = 0; i < scene.count; ++i)
    {
        const SceneObjectDescription& description = scene.objects[i];
        GameObject* gameObject = session.Create<GameObject>();
        Transform* transform = session.Create<Transform>();
        if (gameObject == nullptr || transform == nullptr)
            return false;

        gameObject->SetName(description.name);
        gameObject->SetTag(description.tag);
        gameObject->SetLayer(description.layer);
        transform->SetLocalPosition(description.localPosition);
        transform->SetLocalEulerAngles(description.localEulerDegrees);
        transform->SetLocalScale(description.localScale);
        gameObject->AppendComponentNoNotify(transform);
        Camera* camera = nullptr;
        if (description.hasCamera)
        {
            camera = session.Create<Camera>();
            if (camera == nullptr)
                return false;
            gameObject->AppendComponentNoNotify(camera);
        }
        Light* light = nullptr;
        if (description.hasDirectionalLight)
        {
            light = session.Create<Light>();
            if (light == nullptr)
                return false;
            light->SetType(LightKind::Directional);
            gameObject->AppendComponentNoNotify(light);
        }
        AudioListener* listener = nullptr;
        if (description.hasAudioListener)
        {
            listener = session.Create<AudioListener>();
            if (listener == nullptr)
                return false;
            gameObject->AppendComponentNoNotify(listener);
        }

        // The hierarchy is assembled as data: the children list and the parent reference, nothing notified.
        if (description.parent >= 0 && static_cast<size_t>(description.parent) < i)
        {
            Transform* parent = transforms[static_cast<size_t>(description.parent)];
            parent->GetChildrenForAssembly().push_back(transform);
            transform->SetParentReferenceForAssembly(parent);
        }
        // Session objects are persistent, so this only sets the stored flag: nothing becomes active here.
        if (description.active)
            gameObject->Activate();

        transforms.push_back(transform);
        file.Add(*gameObject);
        file.Add(*transform);
        if (camera != nullptr)
            file.Add(*camera);
        if (listener != nullptr)
            file.Add(*listener);
        if (light != nullptr)
            file.Add(*light);
    }
    return true;
}

bool AddTweenRunnerObject(ContentSession& session, ContentFile& levelFile, ContentFile& sharedFile)
{
    MonoScript* script = session.Create<MonoScript>();
    GameObject* gameObject = session.Create<GameObject>();
    Transform* transform = session.Create<Transform>();
    MonoBehaviour* runner = session.Create<MonoBehaviour>();
    if (script == nullptr || gameObject == nullptr || transform == nullptr || runner == nullptr)
        return false;
    script->SetName("TweenRunner");
    script->InitMonoScript(core::string(), core::string("TweenRunner"), core::string(),
                           core::string(kGameScriptModuleName), false);
    sharedFile.Add(*script);

    gameObject->SetName("TweenRunner");
    transform->SetLocalPosition(kZero);
    transform->SetLocalScale(kOne);
    gameObject->AppendComponentNoNotify(transform);
    // The script reference only: the behaviour binds to its class when the level loads.
    runner->m_Script = script->GetInstanceID();
    gameObject->AppendComponentNoNotify(runner);
    gameObject->Activate();
    levelFile.Add(*gameObject);
    levelFile.Add(*transform);
    levelFile.Add(*runner);
    return true;
}
