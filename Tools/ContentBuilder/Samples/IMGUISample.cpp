// The immediate-mode GUI sample (Samples/IMGUI.app): the script-side GUI, which the game does not draw. A camera
// clears the screen to a dark slate, and the behaviour SampleIMGUIPanel (Tools/Samples/IMGUISampleBehaviours.h)
// draws its controls over it in OnGUI with the built-in skin "GameSkin/GameSkin.guiskin": a box of placed
// controls (label, push, hold and toggle buttons) and an area of rows and columns placed by the layout engine.
// Its "More controls" button loads the second level, where SampleIMGUIControlsPanel shows text and password
// fields, a button grid, sliders, a scroll bar and a group; its "Layout controls" button loads the third level,
// where SampleIMGUILayoutPanel lays out rows, columns, an area, a scroll view and a draggable window with the
// automatic-layout controls.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Tools/ContentBuilder/ContentSession.h"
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

bool BuildIMGUILevel(SampleContext& context, const char* panelBehaviour, core::string* error)
{
    SampleScene scene(context);
    GameObject* cameraObject = scene.NewObject("Main Camera", Vector3f(0.0f, 0.0f, -10.0f));
    auto* camera = scene.Session().Create<Camera>();
    if (cameraObject == nullptr || camera == nullptr)
        return Fail(error, "the camera cannot be made");
    cameraObject->SetTag(kMainCameraTag);
    camera->StoreClearMode(kClearSolidColor);
    camera->StoreBackdropColour(ColorRGBAf(0.16f, 0.19f, 0.23f, 1.0f));
    scene.AddComponent(*cameraObject, *camera);
    scene.Finish(*cameraObject);

    GameObject* panel = scene.NewObject("IMGUI Panel", Vector3f(0.0f, 0.0f, 0.0f));
    if (panel == nullptr || !scene.AddBehaviour(*panel, panelBehaviour))
        return Fail(error, "the panel's behaviour cannot be made");
    scene.Finish(*panel);
    return true;
}
} // namespace

bool BuildIMGUISample(SampleContext& context, core::string* error)
{
    return BuildIMGUILevel(context, "SampleIMGUIPanel", error);
}

bool BuildIMGUIControlsLevel(SampleContext& context, core::string* error)
{
    return BuildIMGUILevel(context, "SampleIMGUIControlsPanel", error);
}

bool BuildIMGUILayoutLevel(SampleContext& context, core::string* error)
{
    return BuildIMGUILevel(context, "SampleIMGUILayoutPanel", error);
}
