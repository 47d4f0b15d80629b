// The camera script API in a started player: conversions of an orthographic camera, the main camera among
// others, and a destroyed render texture as the target.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/ComponentRules.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Tests/Serialize/Player/Wiring/StartedPlayerOnDataTest.h"
#include "Tests/Support/ConsoleCapture.h"
#include "Tests/Support/RaisedScriptException.h"
#include "Tests/Support/TestGameObjects.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;

// Exercises the script-side camera calls against engine cameras inside a started player. SetUp
// starts the player before each test, and MakeCamera then adds an engine camera to a new object
// and returns its script counterpart. The tests change state through that script object and check
// it through script getters or on the engine camera itself. They cover orthographic conversions,
// the choice of main camera, a destroyed target texture, a null camera and the transparency sort
// mode.
class CameraScriptAPITest : public StartedPlayerOnDataTest
{
  protected:
    void SetUp() override { StartPlayer("zorva-camera-api"); }
    // The dynamic_cast yields null when the scripting object is not a script camera.
    api::Camera* MakeCamera(const char* name, uint16_t tag = 0)
    {
        GameObject* object = MakeGameObjectFromCode(name);
        object->SetTag(tag);
        auto* camera = static_cast<Camera*>(AddComponent(*object, Camera::kClassID));
        return dynamic_cast<api::Camera*>(static_cast<scripthost::ManagedObject*>(GetOrCreateScriptingObject(camera)));
    }
};

TEST_F(CameraScriptAPITest, AnOrthographicScreenPointAtDepthFiveLiesFiveUnitsInFront)
{
    api::Camera* camera = MakeCamera("ortho");
    ASSERT_NE(camera, nullptr);
    camera->set_orthographic(true);
    camera->set_orthographicSize(3.0f);
    EXPECT_TRUE(camera->get_usesOrthographic());
    EXPECT_EQ(camera->get_orthographicSize(), 3.0f);
    // The camera is not rotated and looks along +z, so a point at depth 5 lies at world z = -4 + 5
    // = 1, wherever it is on the screen.
    camera->get_transform()->set_position(api::Vector3(1.0f, 2.0f, -4.0f));
    const float width = camera->get_pixelWidth(), height = camera->get_pixelHeight();
    ASSERT_GT(width, 0.0f);
    for (const api::Vector3 screen : {api::Vector3(0.0f, 0.0f, 5.0f), api::Vector3(width * 0.5f, height * 0.5f, 5.0f),
                                      api::Vector3(width, height * 0.25f, 5.0f)})
    {
        const api::Vector3 world = camera->ScreenToWorldPoint(screen);
        EXPECT_NEAR(world.z, 1.0f, 1e-4f) << screen.x << " " << screen.y;
        const api::Vector3 back = camera->WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 1e-2f);
        EXPECT_NEAR(back.z, 5.0f, 1e-4f);
    }
    // The viewport centre lies on the view axis, so x and y equal the camera's own 1 and 2
    // whatever the size, aspect or depth.
    const api::Vector3 centre = camera->ViewportToWorldPoint(api::Vector3(0.5f, 0.5f, 2.0f));
    EXPECT_NEAR(centre.x, 1.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 2.0f, 1e-4f);
    const api::Ray ray = camera->ScreenPointToRay(api::Vector3(width * 0.5f, height * 0.5f, 0.0f));
    EXPECT_NEAR(ray.get_direction().z, 1.0f, 1e-4f);
}

TEST_F(CameraScriptAPITest, TheMainCameraIsNullWhenTheOnlyTaggedOneIsDisabled)
{
    // The player's own level may bring a camera; this test owns the tag.
    for (api::Camera* existing = api::Camera::get_main(); existing != nullptr; existing = api::Camera::get_main())
        existing->get_gameObject()->set_tag(CreateScriptingString("Untagged"));
    api::Camera* main = MakeCamera("main", kMainCameraTag);
    // This camera stays enabled and untagged, so the null expected below also shows that an
    // enabled camera without the tag is not taken instead.
    MakeCamera("other");
    EXPECT_EQ(api::Camera::get_main(), main);
    main->set_enabled(false);
    EXPECT_EQ(api::Camera::get_main(), nullptr);
    // A lower bound, because the level may bring cameras besides "other".
    EXPECT_GE(api::Camera::get_allCamerasCount(), 1);
    EXPECT_EQ("(null)", RaisedMessage([] { api::Camera::GetAllCameras(nullptr); }));
}

TEST_F(CameraScriptAPITest, ADestroyedRenderTextureTargetRendersToTheScreenWithoutAnError)
{
    api::Camera* camera = MakeCamera("camera");
    auto* texture =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    // The script object is fetched while the texture is alive, because the same reference is
    // assigned again after the texture is destroyed.
    auto* script =
        static_cast<api::Object*>(static_cast<scripthost::ManagedObject*>(GetOrCreateScriptingObject(texture)));
    camera->set_targetTexture(script);
    // Steps from the script camera to the engine camera it wraps, so the stored target can be read
    // without the script getter.
    auto* engine = static_cast<Camera*>(
        static_cast<ScriptingObject*>(static_cast<scripthost::ManagedObject*>(camera))->m_CachedPtr);
    // Proves that the first assignment took effect; otherwise the 0 expected later could be just
    // the initial value.
    EXPECT_EQ(engine->GetTargetTexture().m_InstanceID, texture->GetInstanceID());
    DestroySingleObject(texture);
    std::vector<std::string> console;
    CaptureConsoleLines(&console);
    camera->set_targetTexture(script);
    // Capture ends right after the assignment, so the list holds only lines logged during it.
    CaptureConsoleLines(nullptr);
    EXPECT_EQ(engine->GetTargetTexture().m_InstanceID, 0);
    EXPECT_TRUE(console.empty());
    EXPECT_EQ(camera->get_targetTexture(), nullptr);
}

TEST_F(CameraScriptAPITest, ANullCameraRaisesInTheFloatWrapperBeforeAnyNative)
{
    // The wrapper the float properties go through, on the camera's own internal call.
    static const scripthost::InternalCallSite<float(scripthost::ManagedObject*)> fieldOfView(
        "ZorvaEngine.Camera::get_fieldOfView");
    std::string exceptionClass;
    // The null needs its cast: a bare nullptr carries no object type for the call to work with.
    RaisedMessage(
        [&] { scripthost::InvokeFloatInternalCall(fieldOfView, static_cast<scripthost::ManagedObject*>(nullptr)); },
        &exceptionClass);
    EXPECT_EQ("System.NullReferenceException", exceptionClass);
    api::Camera* camera = MakeCamera("camera");
    // The same call site with a live camera must agree exactly with the property, so the exception
    // above came from the null argument.
    EXPECT_EQ(scripthost::InvokeFloatInternalCall(fieldOfView, static_cast<scripthost::ManagedObject*>(camera)),
              camera->get_fieldOfView());
}
TEST_F(CameraScriptAPITest, TheTransparencySortModeSetByScriptIsTheOneTheCameraSortsWith)
{
    // Built by hand rather than with MakeCamera because the test also needs the engine pointer, to
    // read back the mode set by script.
    GameObject* object = MakeGameObjectFromCode("sorting");
    auto* engineCamera = static_cast<Camera*>(AddComponent(*object, Camera::kClassID));
    auto* camera =
        dynamic_cast<api::Camera*>(static_cast<scripthost::ManagedObject*>(GetOrCreateScriptingObject(engineCamera)));
    ASSERT_NE(camera, nullptr);
    camera->set_transparencySortMode(2);
    EXPECT_EQ(engineCamera->GetTransparencySortMode(), 2);
}
} // namespace
