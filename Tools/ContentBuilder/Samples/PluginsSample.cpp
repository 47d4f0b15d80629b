// The native plugins' sample (Samples/Plugins.app): the plugins' demonstration screens, each in a level of its
// own with its plugin's event listener, over the real native sides of this platform. Level 0 holds the two
// game-services plugins' receivers (AGSCallbackReceiver, and GPGEventLogger over GPGCallbackManager) and
// GameServicesSampleScreen, which signs in and loads scores through the first plugin's social platform and
// opens the other levels by name. The three device-utilities screens follow each other through their
// "Next scene" buttons and show a textured cube turned by DemoSpinner (the third screen loads a picked image
// onto it); the game network screen has the "FriendPhoto" quad its photo button fills, and its last button
// opens the ads screen. No credential is written: the ads screen's token and secret and the push service's key
// and secret stay empty, so the native sides take the configured ones.

#include "Game/Plugins/Pellucet/PellucetDemoScreenThree.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"
#include "Tools/ContentBuilder/MeshContent.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include <cstdint>

namespace
{
const ColorRGBAf kBackdrop(0.13f, 0.16f, 0.21f, 1.0f);

bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// A checker of two blues with a white border: the device-utilities screens' cube and the photo quad.
ColorRGBA32 CheckerPixel(int x, int y)
{
    if (x < 4 || y < 4 || x >= 60 || y >= 60)
        return ColorRGBA32(245, 245, 250, 255);
    return ((x / 14 + y / 14) % 2 == 0) ? ColorRGBA32(60, 130, 220, 255) : ColorRGBA32(150, 200, 245, 255);
}

// The camera and the key light every level has.
bool AddCameraAndLight(SampleScene& scene)
{
    return scene.AddMainCamera(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 0.0f), kBackdrop, 60.0f, 100.0f) &&
           scene.AddDirectionalLight(Vector3f(0.0f, 4.0f, -6.0f), Vector3f(30.0f, -30.0f, 0.0f),
                                     ColorRGBAf(1.0f, 0.97f, 0.92f, 1.0f), 0.9f);
}

// A behaviour of the game's module on an object of its own, written at once unless `finish` is false (the
// caller sets its fields first, then finishes the object); null when it cannot be made.
MonoBehaviour* AddBehaviourObject(SampleScene& scene, const char* objectName, const char* className,
                                  GameObject** object = nullptr)
{
    GameObject* made = scene.NewObject(objectName, Vector3f(0.0f, 0.0f, 0.0f));
    MonoBehaviour* behaviour = made != nullptr ? scene.AddGameBehaviour(*made, className, "") : nullptr;
    if (behaviour == nullptr)
        return nullptr;
    if (object != nullptr)
        *object = made;
    else
        scene.Finish(*made);
    return behaviour;
}

// A demonstration screen and its listener, after the camera and the light.
bool AddScreenAndListener(SampleScene& scene, const char* screenObject, const char* screenClass,
                          const char* listenerClass, core::string* error)
{
    if (!AddCameraAndLight(scene))
        return Fail(error, "the camera or the light cannot be made");
    if (AddBehaviourObject(scene, screenObject, screenClass) == nullptr)
        return Fail(error, "the demonstration screen cannot be made");
    if (AddBehaviourObject(scene, listenerClass, listenerClass) == nullptr)
        return Fail(error, "the event listener cannot be made");
    return true;
}

// A textured object below the screen's columns (not yet finished); null when a part cannot be made.
GameObject* AddTexturedObject(SampleScene& scene, const char* name, const Vector3f& position,
                              const SampleMeshData& shape)
{
    Shader* diffuse = scene.BuiltinShader("Diffuse");
    Texture2D* texture = scene.AddTexture(name, 64, 64, &CheckerPixel);
    Material* material = diffuse != nullptr && texture != nullptr
                             ? scene.AddMaterial(name, *diffuse, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), texture)
                             : nullptr;
    Mesh* mesh = scene.AddMesh(name, shape);
    GameObject* object = scene.NewObject(name, position);
    if (material == nullptr || mesh == nullptr || object == nullptr ||
        scene.AddMeshRenderer(*object, *mesh, *material) == nullptr)
        return nullptr;
    return object;
}

// A device-utilities level: the spinning textured cube, the screen and the listener. The third screen loads a
// picked image onto the cube (its texture target).
bool BuildPellucetLevel(SampleContext& context, const char* screenObject, const char* screenClass,
                        bool cubeIsTextureTarget, core::string* error)
{
    SampleScene scene(context);
    if (!AddCameraAndLight(scene))
        return Fail(error, "the camera or the light cannot be made");
    GameObject* cube = AddTexturedObject(scene, "Spinning Cube", Vector3f(-1.2f, -2.9f, 0.0f),
                                         MakeBoxMeshData(Vector3f(1.5f, 1.5f, 1.5f)));
    if (cube == nullptr || !scene.AddGameBehaviour(*cube, "DemoSpinner", ""))
        return Fail(error, "the spinning cube cannot be made");
    cube->GetTransformPtr()->SetLocalEulerAngles(Vector3f(20.0f, 30.0f, 0.0f));
    scene.Finish(*cube);

    GameObject* object = nullptr;
    MonoBehaviour* screen = AddBehaviourObject(scene, screenObject, screenClass, &object);
    if (screen == nullptr)
        return Fail(error, "the demonstration screen cannot be made");
    if (cubeIsTextureTarget)
    {
        auto* three = dynamic_cast<PellucetDemoScreenThree*>(screen->GetInstance());
        if (three == nullptr)
            return Fail(error, "the third device-utilities screen has no script instance");
        three->textureTarget = dynamic_cast<ZorvaEngine::GameObject*>(GetOrCreateScriptingObject(cube));
    }
    scene.Finish(*object);
    if (AddBehaviourObject(scene, "PellucetEventListener", "PellucetEventListener") == nullptr)
        return Fail(error, "the event listener cannot be made");
    return true;
}
} // namespace

bool BuildPluginsServicesLevel(SampleContext& context, core::string* error)
{
    SampleScene scene(context);
    if (!AddCameraAndLight(scene))
        return Fail(error, "the camera or the light cannot be made");
    // The receiver renames its object to its own class name when it wakes.
    if (AddBehaviourObject(scene, "AGSCallbackReceiver", "AGSCallbackReceiver") == nullptr ||
        AddBehaviourObject(scene, "GPGEventLogger", "GPGEventLogger") == nullptr ||
        AddBehaviourObject(scene, "Game Services Sample", "GameServicesSampleScreen") == nullptr)
        return Fail(error, "a game-services behaviour cannot be made");
    return true;
}

bool BuildPellucetDemoOneLevel(SampleContext& context, core::string* error)
{
    return BuildPellucetLevel(context, "Pellucet Demo One", "PellucetDemoScreenOne", false, error);
}

bool BuildPellucetDemoTwoLevel(SampleContext& context, core::string* error)
{
    return BuildPellucetLevel(context, "Pellucet Demo Two", "PellucetDemoScreenTwo", false, error);
}

bool BuildPellucetDemoThreeLevel(SampleContext& context, core::string* error)
{
    return BuildPellucetLevel(context, "Pellucet Demo Three", "PellucetDemoScreenThree", true, error);
}

bool BuildGameCenterDemoLevel(SampleContext& context, core::string* error)
{
    SampleScene scene(context);
    if (!AddScreenAndListener(scene, "Game Center Demo", "GameCenterDemoScreen", "GameCenterEventLogger", error))
        return false;
    SampleMeshData quad;
    const Vector3f corners[4] = {Vector3f(-0.8f, -0.8f, 0.0f), Vector3f(-0.8f, 0.8f, 0.0f), Vector3f(0.8f, 0.8f, 0.0f),
                                 Vector3f(0.8f, -0.8f, 0.0f)};
    quad.Quad(corners, Vector3f(0.0f, 0.0f, -1.0f));
    GameObject* photo = AddTexturedObject(scene, "FriendPhoto", Vector3f(-1.2f, -2.9f, 0.0f), quad);
    if (photo == nullptr)
        return Fail(error, "the friend photo quad cannot be made");
    scene.Finish(*photo);
    return true;
}

bool BuildAdsDemoLevel(SampleContext& context, core::string* error)
{
    SampleScene scene(context);
    return AddScreenAndListener(scene, "Ads Demo", "BrandrelDemoScreen", "BrandrelEventListener", error);
}

bool BuildCloudDemoLevel(SampleContext& context, core::string* error)
{
    SampleScene scene(context);
    return AddScreenAndListener(scene, "Cloud Demo", "iCloudDemoScreen", "iCloudEventListener", error);
}
