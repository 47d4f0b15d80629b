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
// - "Screen Yaw": three windows that yaw after their place in the view (DemoScreenYaw);
// - "Idle Breaks": a box bobbing on its idle clip that now and then hops or squashes (DemoIdleBreaks over a legacy
//   Animation with the three clips);
// - "Inventory" and "Interaction": buttons that open the other two scenes (DemoSceneButton).
// The inventory scene (level 1) shows the inventory demonstration on the toolkit's 2D interface, written the way
// the game writes its own interface (a "UI Root" with the root scaler, widgets under it, then the interface
// dressing: the interface camera, the layer, the engine font and the generated interface atlas):
// - a catalog of ten items (InvItemCatalog) with stats, generated icons in an atlas of their own (one item has
//   no icon atlas: its slot shows its name only) and, for four slot kinds, mount prefabs;
// - a hero whose loadout (InvLoadout) shows the equipped prefabs at its mount points (InvMountPoint), a
//   starting loadout (InvStartingLoadout) and a button that equips a random item (InvRandomEquipButton);
// - eight loadout slots (UIInvLoadoutSlot), a storage of ten places in a grid of twelve cells (UIInvStorage,
//   UIInvStorageSlot), the drag icon that follows the pointer with the carried item (UIDragIcon), and the
//   tooltip that lists the item's stats (UIHoverTip with the slots' tooltip text).
// The interaction scene (level 2) shows every interaction demonstration on the same kind of interface, each
// exhibit captioned: a typewriter text (DemoTextReveal), a slider tinting a swatch (DemoSliderTint), a colour
// picker on a popup menu (DemoColorPicker), tokens to drag onto a drop area or a stamp pad (DemoDraggable,
// DemoDragLayer, DemoDropArea, DemoSpawnSurface), a picture fetched from a file:// address in the Data
// folder's "Raw" files (DemoTextureFetch), a chat box over a text feed and an input field (DemoChatBox), a
// language picker over two generated language files (DemoLanguagePicker with the toolkit's language table), the
// shader detail switch (DemoShaderDetail) and a scene button that opens the inventory scene (DemoSceneButton).

#include "Game/UI/Toolkit/Controls/UIPopupMenu.h"
#include "Game/UI/Toolkit/Controls/UIValueSlider.h"
#include "Game/UI/Toolkit/Controls/ValueControlLiterals.h"
#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Examples/ExampleLiterals.h"
#include "Game/UI/Toolkit/Examples/InteractionDemos.h"
#include "Game/UI/Toolkit/Examples/InvInterface.h"
#include "Game/UI/Toolkit/Examples/InvItems.h"
#include "Game/UI/Toolkit/Examples/InvLoadout.h"
#include "Game/UI/Toolkit/Examples/MotionDemos.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Layout/LayoutLiterals.h"
#include "Game/UI/Toolkit/Layout/UIHoverTip.h"
#include "Game/UI/Toolkit/Layout/UILanguageBinding.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Layout/UITextFeed.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Platform/Shell/PNGImage.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Legacy/Animation.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Shader.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/Text/Font.h"
#include "Tools/ContentBuilder/AnimationContent.h"
#include "Tools/ContentBuilder/AtlasContent.h"
#include "Tools/ContentBuilder/AudioContent.h"
#include "Tools/ContentBuilder/ContentFile.h"
#include "Tools/ContentBuilder/ContentSession.h"
#include "Tools/ContentBuilder/FontContent.h"
#include "Tools/ContentBuilder/InterfaceAtlasContent.h"
#include "Tools/ContentBuilder/InterfaceContent.h"
#include "Tools/ContentBuilder/InterfaceDressingContent.h"
#include "Tools/ContentBuilder/InterfaceRootContent.h"
#include "Tools/ContentBuilder/MeshContent.h"
#include "Tools/ContentBuilder/RunBuilder.h"
#include "Tools/ContentBuilder/Samples/SampleBundle.h"
#include "Tools/ContentBuilder/Samples/SampleContent.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
// The three scenes put this tag on their camera object, so it has to stay the same value in
// ToolkitScene::MainCamera and in both Camera methods further down.
constexpr uint16_t kMainCameraTag = 5;
constexpr float kLabelSize = 0.13f;
const ColorRGBA32 kLabelColour(235, 235, 240, 255);

// Returns false so that a build step can report and leave in one statement, as in "return
// Fail(error, ...)". The text replaces whatever error held before, and a null error is accepted,
// in which case the reason is dropped.
bool Fail(core::string* error, const char* reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

// Gives the script-side wrapper of an engine object, which is what the behaviours' fields hold
// instead of the engine object itself. Null goes in and comes out as null, and a wrapper of
// another class also gives null, so a caller tests one result for both cases.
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

    // Adds the behaviour by its class name and returns its instance, so that its fields can be set
    // directly in C++. The name decides what is added and T merely checks it: if the two disagree
    // the cast gives null and the build step fails. The object is not finished here, so further
    // components can follow.
    template <class T> T* Behaviour(GameObject& object, const char* className, const char* nameSpace = "Toolkit")
    {
        MonoBehaviour* behaviour = m_Scene.AddGameBehaviour(object, className, nameSpace);
        return behaviour != nullptr ? dynamic_cast<T*>(behaviour->GetInstance()) : nullptr;
    }

    // Null when the built-in Diffuse shader is not found or the material cannot be added; Box,
    // Sphere and MountPrefab test for that together with their other parts.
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
        // The order of the tests matters: the last one dereferences all three pointers to add the
        // renderer, so it may run only once they are known not to be null.
        if (material == nullptr || mesh == nullptr || object == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, *material) == nullptr)
            return nullptr;
        return object;
    }

    // Unlike Box, which builds its size into the mesh and leaves the scale alone, this puts the
    // diameter into the object's local scale. A child placed under a sphere would therefore have
    // its offset and size multiplied by the diameter, for example by 0.45 under the trail's
    // follower.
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
        // The camera's settings and the input camera go on before Finish, which closes the object.
        // The drag-rotate box and the scene buttons get their pointer input through this input
        // camera, so it is treated as a required part: without it the method fails.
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

    // The light is directional, so its angles alone decide how the scene is lit; the position
    // given to the object has no effect on the shading.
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

    // The text stands in the scene at a world position and has no parent, so it stays still and
    // upright while the exhibit beside it turns or tilts. True means the label was made.
    bool Label(const char* text, const Vector3f& position)
    {
        return m_Scene.AddLabel(text, position, kLabelSize, kLabelColour) != nullptr;
    }

  private:
    // Held by value: the reference that Scene() returns stays valid for as long as this object
    // lives, and the scene classes below keep such a reference.
    SampleScene m_Scene;
};

// Builds the motion level one exhibit at a time. Two results are carried between the steps:
// m_Camera, which the screen-yaw windows refer to, and m_Leader, which the face-target pointer
// turns to. The camera must therefore come before ScreenYaw and the trail before FaceTarget; the
// remaining exhibits do not depend on each other.
class MotionScene
{
  public:
    explicit MotionScene(SampleContext& context) : m_Toolkit(context), m_Scene(m_Toolkit.Scene()) {}

    // Stops at the first step that fails and names it in the error. What the earlier steps made is
    // not taken back, so after a false result the level is incomplete and should not be used.
    bool Build(core::string* error)
    {
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.35f, 0.35f, 0.38f, 1.0f)))
            return Fail(error, "the level has no render settings");
        // From a height of 2.6 and 9 units back, a pitch of 12 degrees drops the middle of the
        // view by about 1.9 on the way to z = 0, where it passes some 0.7 above the floor, and it
        // meets the floor near z = 3.2. The exhibits are placed around that line.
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
        if (!SceneButtons())
            return Fail(error, "the scene buttons cannot be made");
        if (!IdleBreaks())
            return Fail(error, "the idle-breaks box cannot be made");
        return true;
    }

  private:
    bool Floor()
    {
        // The box is 0.2 thick and centred at -0.1, so its top lies at y = 0. The heights of the
        // other exhibits are counted from there: the drag-rotate box, 0.9 high and centred at
        // 0.45, stands exactly on it.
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
        // A quarter turn a second about the vertical axis is 90 degrees a second, a full turn in
        // four seconds. The box is 1 high and centred at 0.6, so it turns 0.1 clear of the floor.
        rotator->turnsPerSecond = ZorvaEngine::Vector3(0.0f, 0.25f, 0.0f);
        m_Scene.Finish(*box);
        return m_Toolkit.Label("Rotator", Vector3f(-5.0f, 1.6f, 0.0f));
    }

    // Builds a chain of three objects, arm, leader and follower, each the child of the one before.
    // Only the arm has a rotator; the leader is carried round by it at a distance of 1.2, which
    // makes about 1.9 units a second at a quarter turn a second, and that movement is what the
    // tilt and the two lags respond to.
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
        // Kept for FaceTarget, which runs later and points its box at this transform.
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
        // The two behaviours are tested together: if the sphere was not made, both pointers are
        // null, so this one test also covers a missing follower.
        if (position == nullptr || rotation == nullptr)
            return false;
        position->speed = ZorvaEngine::Vector3(3.0f, 3.0f, 3.0f);
        rotation->speed = 3.0f;
        m_Scene.Finish(*follower);
        return m_Toolkit.Label("Trail", Vector3f(-1.8f, 2.0f, 1.0f));
    }

    // The box is 1.2 long on z and 0.25 on the other two axes, so its forward direction can be
    // seen and it is plain where it is facing.
    bool FaceTarget()
    {
        GameObject* pointer = m_Toolkit.Box("Face Target Pointer", Vector3f(1.4f, 0.8f, -1.0f),
                                            Vector3f(0.25f, 0.25f, 1.2f), ColorRGBAf(0.85f, 0.3f, 0.6f, 1.0f));
        auto* face =
            pointer != nullptr ? m_Toolkit.Behaviour<Toolkit::DemoFaceTarget>(*pointer, "DemoFaceTarget") : nullptr;
        if (face == nullptr)
            return false;
        // The field takes the script-side transform. If the trail has not been built, m_Leader is
        // still null, the wrapper is null too, and the step fails instead of leaving a pointer
        // with no target.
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
        // The largest tilt in degrees, one value for each of the two directions of the pointer.
        // The board is 0.1 thick and faces the camera, so the tilt shows as a change of its
        // outline.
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
        // Repeats the size of the mesh. Box leaves the object's scale alone, so the collider has
        // to be given the full 0.9 itself to cover what is seen; if the box is resized, both
        // numbers change together.
        collider->SetSize(Vector3f(0.9f, 0.9f, 0.9f));
        m_Scene.AddComponent(*box, *collider);
        auto* drag = m_Toolkit.Behaviour<Toolkit::DemoDragRotate>(*box, "DemoDragRotate");
        if (drag == nullptr)
            return false;
        // The object that receives the drag and the object that turns are separate things to the
        // behaviour. Here they are the same box, so it is given its own transform.
        drag->target = ScriptObjectFor<ZorvaEngine::Transform>(box->GetTransformPtr());
        if (drag->target == nullptr)
            return false;
        m_Scene.Finish(*box);
        return m_Toolkit.Label("Drag Rotate", Vector3f(-2.6f, 1.3f, -4.0f));
    }

    bool ScreenYaw()
    {
        const char* names[] = {"Screen Yaw Left", "Screen Yaw Centre", "Screen Yaw Right"};
        // Relies on Build having stored the main camera first. The three windows share this one
        // wrapper, so it is fetched once before the loop, and a null m_Camera ends the step here.
        ZorvaEngine::Camera* camera = ScriptObjectFor<ZorvaEngine::Camera>(m_Camera);
        if (camera == nullptr)
            return false;
        for (int i = 0; i < 3; ++i)
        {
            // Gives -3.2, 0 and 3.2 for the left, centre and right window. The windows are 2 wide,
            // so 1.2 stays free between neighbours, and the outer two sit far enough from the
            // middle of the view to yaw.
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

    // Two buttons at the front that open the other scenes (DemoSceneButton, through the input camera).
    bool SceneButtons()
    {
        // One row for each button: the object's name, the caption, the name of the scene to open
        // and the x position. The interaction scene's own button uses the scene name "Inventory"
        // as well, so a renamed scene has to be changed in both places. The buttons are 1.2 wide
        // at 1.9 and 3.4, which leaves 0.3 between them.
        const struct
        {
            const char* name;
            const char* label;
            const char* scene;
            float x;
        } buttons[] = {{"Inventory Scene Button", "Inventory", "Inventory", 1.9f},
                       {"Interaction Scene Button", "Interaction", "Interaction", 3.4f}};
        for (const auto& button : buttons)
        {
            GameObject* box = m_Toolkit.Box(button.name, Vector3f(button.x, 0.12f, -2.8f), Vector3f(1.2f, 0.25f, 0.5f),
                                            ColorRGBAf(0.3f, 0.45f, 0.8f, 1.0f));
            auto* collider = m_Scene.Session().Create<BoxCollider>();
            if (box == nullptr || collider == nullptr)
                return false;
            // Same size as the mesh, so the whole visible button can be pressed. The collider is
            // added before the object is finished, as are the other components here.
            collider->SetSize(Vector3f(1.2f, 0.25f, 0.5f));
            m_Scene.AddComponent(*box, *collider);
            auto* opener = m_Toolkit.Behaviour<Toolkit::DemoSceneButton>(*box, "DemoSceneButton");
            if (opener == nullptr)
                return false;
            opener->sceneName = flowtext::Str(button.scene);
            m_Scene.Finish(*box);
            if (!m_Toolkit.Label(button.label, Vector3f(button.x, 0.5f, -2.8f)))
                return false;
        }
        return true;
    }

    // A box that bobs on its looping "idle" clip and now and then plays one of two breaks, a hop and a squash,
    // on the layer above (DemoIdleBreaks over a legacy Animation).
    bool IdleBreaks()
    {
        // Where the box rests. The clips below animate the local position itself, so this place is
        // used twice: to put the object down and as the base of the position keys.
        const Vector3f place(-0.4f, 0.45f, -3.3f);
        GameObject* box =
            m_Toolkit.Box("Idle Breaks Box", place, Vector3f(0.7f, 0.7f, 0.7f), ColorRGBAf(0.95f, 0.55f, 0.7f, 1.0f));
        if (box == nullptr)
            return false;
        // Position curves over x, y and z: y through the keys (time, height above the place), x and z held.
        const auto positionClip =
            [&](const char* name, int32_t wrapMode, std::initializer_list<std::pair<float, float>> heights)
        {
            content::ClipDescription clip;
            clip.name = name;
            clip.wrapMode = wrapMode;
            // One curve is written for each axis, also for those that do not move. The values are
            // absolute local positions, so x and z are keyed at the place and y at the place plus
            // the height. For the hop's key (0.4, 0.8) this gives x = -0.4, y = 0.45 + 0.8 = 1.25
            // and z = -3.3. Without the added place the clip would pull the box to the origin.
            for (int axis = 0; axis < 3; ++axis)
            {
                const char* attributes[] = {"m_LocalPosition.x", "m_LocalPosition.y", "m_LocalPosition.z"};
                clip.curves.push_back({"", 4, attributes[axis], AnimationCurve()});
                // The height is ignored for x and z, which get the same value at every key. The
                // two zeros are the slopes into and out of the key: the curve is level there, so
                // the box eases in and out, and the end of the idle clip joins its start without a
                // jerk.
                for (const auto& [time, height] : heights)
                    clip.curves.back().curve.AddKey(
                        Keyframe(time, axis == 1 ? place.y + height : place[axis], 0.0f, 0.0f));
            }
            return clip;
        };
        // The second break changes the scale and not the position, so the positionClip helper does
        // not serve for it and its curves are written out here.
        content::ClipDescription squash;
        squash.name = "idle_squash";
        squash.wrapMode = 1;
        for (int axis = 0; axis < 3; ++axis)
        {
            const char* attributes[] = {"m_LocalScale.x", "m_LocalScale.y", "m_LocalScale.z"};
            squash.curves.push_back({"", 4, attributes[axis], AnimationCurve()});
            // At the middle of the squash the box is 0.6 as high and 1.3 as wide and deep. 1.3 x
            // 1.3 x 0.6 is about 1.01, so it seems to keep its volume while it flattens. The first
            // and last keys are 1, which brings the box back to its own shape.
            const float middle = axis == 1 ? 0.6f : 1.3f;
            squash.curves.back().curve.AddKey(Keyframe(0.0f, 1.0f, 0.0f, 0.0f));
            squash.curves.back().curve.AddKey(Keyframe(0.4f, middle, 0.0f, 0.0f));
            squash.curves.back().curve.AddKey(Keyframe(0.8f, 1.0f, 0.0f, 0.0f));
        }
        const content::ClipDescription descriptions[] = {
            positionClip("idle", 2, {{0.0f, 0.0f}, {1.0f, 0.12f}, {2.0f, 0.0f}}),
            positionClip("idle_hop", 1, {{0.0f, 0.0f}, {0.4f, 0.8f}, {0.8f, 0.0f}}), squash};
        // Collects the clips in the order of the descriptions, idle first and then the breaks, for
        // the Animation made below.
        std::vector<AnimationClip*> clips;
        for (const content::ClipDescription& description : descriptions)
        {
            AnimationClip* clip = content::MakeAnimationClip(m_Scene.Session(), description);
            if (clip == nullptr)
                return false;
            // A clip is an asset, so it goes to the shared file and not to the level; the level's
            // Animation refers to it there. This is done for each clip before the Animation that
            // lists them is made.
            m_Scene.Context().shared.Add(*clip);
            clips.push_back(clip);
        }
        Animation* animation = content::MakeLegacyAnimation(m_Scene.Session(), clips);
        if (animation == nullptr)
            return false;
        m_Scene.AddComponent(*box, *animation);
        // No field of the behaviour is set. What it has to work with is the Animation added to the
        // same object just before, so the names of the clips, their wrap modes and their order are
        // what tell the idle clip from the breaks. Keep them in step when adding a clip.
        if (m_Toolkit.Behaviour<Toolkit::DemoIdleBreaks>(*box, "DemoIdleBreaks") == nullptr)
            return false;
        m_Scene.Finish(*box);
        return m_Toolkit.Label("Idle Breaks", Vector3f(place.x, 1.5f, place.z));
    }

    // m_Scene refers into m_Toolkit, and members are initialised in the order they are declared,
    // so m_Toolkit has to stay above m_Scene whatever order the constructor lists them in.
    ToolkitScene m_Toolkit;
    SampleScene& m_Scene;
    Camera* m_Camera = nullptr;
    Transform* m_Leader = nullptr;
};

// The rounded box of the interface shapes atlas.
constexpr const char* kRoundedSprite = "Rounded";

// A level's toolkit interface, written the way the game's level 0 writes its own: a "UI Root" with the root
// scaler and one panel under it for the widgets, the engine font's asset, and, once every widget is written,
// the interface dressing (the interface camera, the interface layer, fonts and the generated interface atlas
// for the widgets left without them).
class InterfaceLevel
{
  public:
    explicit InterfaceLevel(SampleContext& context)
        : m_Context(context), m_Builder(context.session, context.scripts, true)
    {
    }

    runcontent::RunBuilder& Builder() { return m_Builder; }
    ContentFile& Level() { return m_Context.level; }
    // The built-in engine font and the asset that wraps it (after Begin).
    ZorvaEngine::Font* EngineFont() { return m_EngineFont; }
    Toolkit::UIFontAsset* EngineFontAsset() { return m_EngineFontAsset; }

    // An atlas of one white rounded box whose corners stay crisp however far it is stretched (nine-sliced); null
    // when it cannot be made.
    Toolkit::UISpriteAtlas* ShapeAtlas()
    {
        // The atlas is made at the first request and kept, so the cards, swatches and popup menus
        // of a level share it. A failed attempt is not remembered: the pointer stays null and the
        // next call tries again.
        if (m_Shapes != nullptr)
            return m_Shapes;
        constexpr int kSize = 24;
        constexpr float kRadius = 7.0f;
        AtlasImage box = AtlasImage::Filled(kRoundedSprite, kSize, kSize, 0x00000000u);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                // Measured at the middle of the pixel, hence the added half.
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // The nearest point of the inner square from 7 to 17, the box without its rounded
                // rim. For a pixel inside that square the point is the pixel itself and the
                // distance is 0.
                const float cx = std::clamp(px, kRadius, kSize - kRadius);
                const float cy = std::clamp(py, kRadius, kSize - kRadius);
                // Coverage falls from 1 to 0 over one pixel around the radius, which smooths the
                // corners. Pixel (1, 2) is 5.5 and 4.5 away from the corner's centre, a distance
                // of 7.11, so it covers 7 - 7.11 + 0.5 = 0.39 and gets alpha 100. Pixel (0, 0),
                // 9.19 away, is clear, and a pixel in the middle of an edge, 6.5 away, is full.
                const float cover = std::clamp(kRadius - std::hypot(px - cx, py - cy) + 0.5f, 0.0f, 1.0f);
                uint8_t* pixel = box.At(x, y);
                // White also where the pixel is clear: the shape is held by the alpha alone. A
                // widget's colour then shows unchanged, and filtering at the rim does not mix in a
                // dark edge.
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = static_cast<uint8_t>(std::lround(cover * 255.0f));
            }
        // The borders must be at least as wide as the radius of 7, so that the whole curve lies in
        // the corner pieces, which are not stretched. With 8 on each side, 24 - 16 = 8 plain
        // pixels remain in the middle to be stretched.
        box.sliceLeft = box.sliceRight = box.sliceTop = box.sliceBottom = 8;
        AtlasDescription description;
        description.name = "Interface Shapes";
        description.trim = false;
        description.images.push_back(std::move(box));
        BuiltAtlas built;
        core::string reason;
        // mainData is tested first because it is put in the list of files handed to AddAtlas. The
        // reason that AddAtlas gives is not passed on; a caller sees a null atlas and reports its
        // own step.
        if (m_Context.mainData == nullptr ||
            !AddAtlas(m_Context.session, m_Context.scripts, description, Shared(),
                      {&m_Context.defaultResources, m_Context.mainData}, nullptr, &built, &reason))
            return nullptr;
        // Read only after AddAtlas has succeeded, since that call is what fills in the built
        // atlas.
        m_Shapes = static_cast<Toolkit::UISpriteAtlas*>(built.atlas->GetInstance());
        return m_Shapes;
    }

    // The sprite shows the rounded box, nine-sliced.
    bool Rounded(Toolkit::UISpriteWidget& sprite)
    {
        // The atlas is set here, so the sprite does not depend on the dressing for one. The result
        // is false when the atlas could not be made, and the callers then give up the exhibit.
        sprite.atlas = ShapeAtlas();
        sprite.spriteName = flowtext::Str(kRoundedSprite);
        sprite.mode = Toolkit::SpriteMode::NineSlice;
        return sprite.atlas != nullptr;
    }
    ContentFile& Shared() { return m_Context.shared; }

    // The root and its panel; null when they cannot be made. With bitmap fonts the level also gets the game's
    // interface fonts (the bitmap font and its wrappers of the engine font, registered as resources), for widgets
    // that measure their text with a font asset's glyph table.
    GameObject* Begin(bool bitmapFonts = false)
    {
        // The root is finished before its child is made and the panel before the fonts. The
        // returned panel is the parent of the widgets that the scenes add, so this has to run
        // before the first of them.
        GameObject* root = m_Builder.NewObject(kInterfaceRootName);
        if (root == nullptr ||
            m_Builder.AddBehaviour<Toolkit::UIRootScaler>(*root, "UIRootScaler", Shared(), "Toolkit") == nullptr)
            return nullptr;
        m_Builder.Finish(*root, Level());
        GameObject* panel = m_Builder.NewChild("Interface Panel", *root);
        if (panel == nullptr ||
            m_Builder.AddBehaviour<Toolkit::UIPanel>(*panel, "UIPanel", Shared(), "Toolkit") == nullptr)
            return nullptr;
        m_Builder.Finish(*panel, Level());
        // Exactly one of the two ways runs. Both end with an asset under the name
        // kEngineFontAssetName, so running both would leave two of that name. The inventory scene
        // takes the engine font alone; the interaction scene asks for bitmap fonts because its
        // chat feed needs them.
        if (bitmapFonts)
            return AddBitmapFonts() ? panel : nullptr;
        return AddEngineFont() ? panel : nullptr;
    }

    // The bitmap font's asset (after Begin with bitmap fonts).
    Toolkit::UIFontAsset* BitmapFontAsset() { return m_BitmapFontAsset; }

    // Makes a text widget on a child object and returns the widget, not the object. Callers that
    // want to add a behaviour to the same object look it up again by its name, so such a label
    // needs a name that is unique in the level. Null when the label could not be made, in which
    // case the text and size are not touched.
    Toolkit::UITextWidget* Label(GameObject& parent, const char* name, const char* text, int32_t width,
                                 const Vector3f& position, int32_t size = 22)
    {
        Toolkit::UITextWidget* label =
            runcontent::AddLabel(m_Builder, Level(), Shared(), parent, name, width, position);
        if (label != nullptr)
        {
            label->text = flowtext::Str(text);
            label->engineFontSize = size;
        }
        return label;
    }

    // The sprite gets a size but no atlas and no picture: the caller sets them, or the dressing
    // supplies an atlas. With no file given the object goes to the level. A part of a prefab must
    // be given the prefab's own file, as SlotParts does for the storage template, so that parent
    // and child end up together.
    Toolkit::UISpriteWidget* Sprite(GameObject& parent, const char* name, int32_t width, int32_t height,
                                    const Vector3f& position, ContentFile* file = nullptr)
    {
        GameObject* object = m_Builder.NewChild(name, parent, position);
        auto* sprite = object != nullptr ? m_Builder.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget",
                                                                                           Shared(), "Toolkit")
                                         : nullptr;
        if (sprite == nullptr)
            return nullptr;
        sprite->width = width;
        sprite->height = height;
        m_Builder.Finish(*object, file != nullptr ? *file : Level());
        return sprite;
    }

    // Has to be the last step of a scene: a widget made after it would miss the dressing. Both
    // interface scenes therefore return its result directly. If the dressing fails without a
    // reason, a general text is used so that the error is not left empty.
    bool Dress(core::string* error)
    {
        std::string reason;
        if (m_Context.mainData == nullptr ||
            !DressInterface(m_Context.session, m_Context.scripts, Level(), Shared(),
                            {&m_Context.defaultResources, m_Context.mainData}, &reason))
            return Fail(error, reason.empty() ? "the interface cannot be dressed" : reason.c_str());
        return true;
    }

  private:
    bool AddBitmapFonts()
    {
        if (m_Context.mainData == nullptr || !AddFontContent(m_Context.session, m_Context.scripts, *m_Context.mainData,
                                                             Shared(), m_Context.defaultResources))
            return false;
        // AddFontContent hands back no pointers, so its two assets are looked up by name in the
        // shared file. The engine font is then taken from the asset that wraps it, and both the
        // font and the bitmap asset must be there for the fonts to count as made.
        m_EngineFontAsset = FindPrefabAsset(kEngineFontAssetName);
        m_BitmapFontAsset = FindPrefabAsset(kBitmapFontName);
        m_EngineFont = m_EngineFontAsset != nullptr ? m_EngineFontAsset->engineFont : nullptr;
        return m_EngineFont != nullptr && m_BitmapFontAsset != nullptr;
    }

    // Looks through the components of the named object for the first behaviour whose instance is a
    // font asset, skipping components of other classes. The loop tests the object as well as the
    // index, so an unknown name runs no pass and gives null.
    Toolkit::UIFontAsset* FindPrefabAsset(const char* name)
    {
        GameObject* prefab = FindObjectNamed(Shared(), name);
        for (int i = 0; prefab != nullptr && i < prefab->GetComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<MonoBehaviour*>(prefab->GetComponentPtrAtIndex(i)))
                if (auto* asset = dynamic_cast<Toolkit::UIFontAsset*>(behaviour->GetInstance()))
                    return asset;
        return nullptr;
    }

    // The asset that wraps the built-in engine font, which the dressing gives every label.
    bool AddEngineFont()
    {
        ::Font* font = nullptr;
        // Goes through all the default resources, so if more than one font had this name the last
        // would be used. If none has it, font stays null and the step fails below without adding
        // the asset.
        for (const ContentFile::Entry& entry : m_Context.defaultResources.GetObjects())
            if (auto* found = dynamic_cast<::Font*>(entry.object);
                found != nullptr && core::string(found->NamedObject::GetName()) == "Arial")
                font = found;
        GameObject* object = m_Builder.NewObject(kEngineFontAssetName);
        auto* asset = object != nullptr && font != nullptr
                          ? m_Builder.AddBehaviour<Toolkit::UIFontAsset>(*object, "UIFontAsset", Shared(), "Toolkit")
                          : nullptr;
        if (asset == nullptr)
            return false;
        asset->engineFont = ScriptObjectFor<ZorvaEngine::Font>(font);
        m_EngineFont = asset->engineFont;
        m_EngineFontAsset = asset;
        asset->engineFontSize = kEngineFontPixelSize;
        // The asset gets a bitmap font object of its own here even though it wraps the engine
        // font, so the field is not left null.
        asset->bitmapData = Toolkit::UIBitmapFont::Create();
        // Finished into the shared file: the asset is a prefab that the level's labels refer to
        // and not an object of the level.
        m_Builder.Finish(*object, Shared());
        return asset->engineFont != nullptr;
    }

    // A reference, so the context has to outlive this object. The build functions at the end of
    // the file keep it that way, since they hold the scene only for the length of a call.
    SampleContext& m_Context;
    runcontent::RunBuilder m_Builder;
    ZorvaEngine::Font* m_EngineFont = nullptr;
    Toolkit::UIFontAsset* m_EngineFontAsset = nullptr;
    Toolkit::UIFontAsset* m_BitmapFontAsset = nullptr;
    Toolkit::UISpriteAtlas* m_Shapes = nullptr;
};

// One item of the inventory scene's catalog.
struct InventoryItem
{
    // Must be unique in the catalog. Together with kInventoryCatalogId it makes the full id by
    // which the starting loadout names its items.
    int32_t id;
    const char* name;
    Toolkit::InvItemDefinition::SlotKind slot;
    std::vector<Toolkit::InvStat*> stats;
    const char* icon;  // null: no icon atlas
    // Compared as text with the names in m_Mounts. A name that is not in that list leaves the item
    // without a mount prefab and raises no error, so the two have to be spelled alike.
    const char* mount; // the mount prefab's name, or null
    ColorRGBAf tint;
};

// Used for the catalog and again when the hero's starting items are turned into full ids; both
// have to use the same number or the starting items would not be found.
constexpr int32_t kInventoryCatalogId = 1;
// The side of a loadout slot. Build sets the slots 124 apart, which leaves 14 between neighbours.
constexpr int32_t kSlotSize = 110;
// The step of the storage grid. The slot in a cell is 12 smaller, 100, so neighbouring slots stand
// 12 apart.
constexpr int32_t kStorageCell = 112;
// The icon atlas's clear picture: empty slots and the drag icon with nothing held show it.
constexpr const char* kNothingHeldSprite = "Nothing Held";

// Builds a small 3D scene with the hero and, over it, the interface. Results pass from step to
// step: the panel, the sounds and the icon atlas are needed by the slots, the icon atlas by the
// catalog and the drag icon, and the hero's loadout by the eight slots and the random button. The
// order of the calls in Build follows from that.
class InventoryScene
{
  public:
    explicit InventoryScene(SampleContext& context) : m_Toolkit(context), m_Scene(m_Toolkit.Scene()), m_Ui(context) {}

    bool Build(core::string* error)
    {
        using Slot = Toolkit::InvItemDefinition::SlotKind;
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.4f, 0.4f, 0.44f, 1.0f)) || !Camera() ||
            !m_Toolkit.Sun(Vector3f(35.0f, -30.0f, 0.0f)))
            return Fail(error, "the camera, the light or the render settings cannot be made");
        m_Panel = m_Ui.Begin();
        // Icons writes its own reason, which includes the atlas builder's text, so that path
        // returns false without replacing it. A missing panel is reported here.
        if (m_Panel == nullptr || !Sounds() || !Icons(error))
            return m_Panel == nullptr ? Fail(error, "the interface root cannot be made") : false;
        if (!Catalog())
            return Fail(error, "the item catalog cannot be made");
        if (!Hero())
            return Fail(error, "the hero and its mount points cannot be made");
        const Slot kinds[] = {Slot::Weapon,  Slot::Shield, Slot::Body,    Slot::Shoulders,
                              Slot::Bracers, Slot::Boots,  Slot::Trinket, Slot::Goggles};
        // Fills two columns of four, row by row: i % 2 picks the column and i / 2 the row. Slot 0
        // is at (-560, 150), slot 1 at (-436, 150) and slot 7 at (-436, -222). The middle of the
        // two columns is x = -498, where the "Loadout" caption is placed.
        for (int i = 0; i < 8; ++i)
            if (!LoadoutSlot(kinds[i], Vector3f(-560.0f + 124.0f * static_cast<float>(i % 2),
                                                150.0f - 124.0f * static_cast<float>(i / 2), 0.0f)))
                return Fail(error, "a loadout slot cannot be made");
        if (!Storage())
            return Fail(error, "the storage cannot be made");
        if (!Controls())
            return Fail(error, "the random button, the drag icon or the tooltip cannot be made");
        return m_Ui.Dress(error);
    }

  private:
    // Makes a camera without the toolkit's input camera, because in this scene the pointer works
    // on the interface, whose own camera comes with the dressing. The method's name hides the
    // engine class inside this scene class, which is why the class is written ::Camera below.
    bool Camera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 1.1f, -5.5f));
        auto* camera = m_Scene.Session().Create<::Camera>();
        if (object == nullptr || camera == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.16f, 0.18f, 0.24f, 1.0f));
        camera->SetFieldOfView(50.0f);
        camera->SetFarClipPlane(50.0f);
        m_Scene.AddComponent(*object, *camera);
        // The slots' sounds play on the listener's source.
        auto* listener = m_Scene.Session().Create<AudioListener>();
        if (listener == nullptr)
            return false;
        m_Scene.AddComponent(*object, *listener);
        m_Scene.Finish(*object);
        return true;
    }

    // Makes the three sounds in a fixed order that SlotParts relies on: index 0 for picking up, 1
    // for placing and 2 for refusing. The clips go to the shared file. A clip that cannot be made
    // gives a null wrapper, so the one test covers both.
    bool Sounds()
    {
        const SynthesisedSoundDescription tones[] = {{"Pick", 660.0f, 0.3f, 2205, 22050, 1, false},
                                                     {"Place", 440.0f, 0.3f, 2205, 22050, 1, false},
                                                     {"Refuse", 160.0f, 0.3f, 3308, 22050, 1, false}};
        for (int i = 0; i < 3; ++i)
        {
            AudioClip* clip = AddSynthesisedClip(m_Scene.Session(), m_Ui.Shared(), tones[i]);
            m_Sounds[i] = ScriptObjectFor<ZorvaEngine::AudioClip>(clip);
            if (m_Sounds[i] == nullptr)
                return false;
        }
        return true;
    }

    // The items' icons: a generated picture each, and a clear one the drag icon shows while nothing is held.
    bool Icons(core::string* error)
    {
        AtlasDescription description;
        description.name = "Inventory Icons";
        // The pictures go in at their full size. The clear picture added below has no visible
        // pixel, so there is nothing in it that trimming could keep.
        description.trim = false;
        for (const char* name : {"Sword Icon", "Axe Icon", "Shield Icon", "Mail Icon", "Pauldron Icon", "Bracer Icon",
                                 "Boot Icon", "Charm Icon", "Goggle Icon"})
        {
            AtlasImage image = GeneratedInterfaceSprite(name);
            // The name is what a sprite asks for later: Catalog writes the same texts into the
            // items' iconName, so an icon renamed here has to be renamed there too.
            image.name = name;
            description.images.push_back(std::move(image));
        }
        // A sprite that shows this entry draws nothing but still has a valid atlas and picture, so
        // the slots and the drag icon need no separate hidden state.
        description.images.push_back(AtlasImage::Filled(kNothingHeldSprite, 2, 2, 0x00000000u));
        BuiltAtlas built;
        core::string reason;
        if (!AddAtlas(m_Scene.Session(), m_Scene.Context().scripts, description, m_Ui.Shared(),
                      {&m_Scene.Context().defaultResources, m_Scene.Context().mainData}, nullptr, &built, &reason))
            return Fail(error, ("the icon atlas cannot be made: " + reason).c_str());
        m_Icons = static_cast<Toolkit::UISpriteAtlas*>(built.atlas->GetInstance());
        return m_Icons != nullptr;
    }

    // A mount prefab: a shaded box (white, so the item's tint shows).
    ZorvaEngine::GameObject* MountPrefab(const char* name, const Vector3f& size)
    {
        Material* material = m_Toolkit.Shaded(name, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        Mesh* mesh = m_Scene.AddMesh(name, MakeBoxMeshData(size));
        GameObject* object = m_Scene.NewObject(name, Vector3f(0.0f, 0.0f, 0.0f));
        if (material == nullptr || mesh == nullptr || object == nullptr ||
            m_Scene.AddMeshRenderer(*object, *mesh, *material) == nullptr)
            return nullptr;
        // Finished as a prefab and not as an object of the scene, so no loose model stands at the
        // origin. The wrapper is returned because the item definitions hold script-side objects.
        m_Scene.FinishPrefab(*object);
        return ScriptObjectFor<ZorvaEngine::GameObject>(object);
    }

    // Makes the mount prefabs first, then the table of items, and last the catalog object with one
    // definition for each row. Icons has to have run, because the definitions refer to its atlas.
    bool Catalog()
    {
        using Slot = Toolkit::InvItemDefinition::SlotKind;
        using Stat = Toolkit::InvStat;
        using Kind = Stat::StatKind;
        using Mode = Stat::ApplyMode;
        const auto stat = [](Kind kind, Mode mode, int32_t amount) { return Stat::Create(kind, mode, amount); };
        ZorvaEngine::GameObject* sword = MountPrefab("Sword Model", Vector3f(0.08f, 1.0f, 0.08f));
        ZorvaEngine::GameObject* axe = MountPrefab("Axe Model", Vector3f(0.32f, 0.8f, 0.1f));
        ZorvaEngine::GameObject* shield = MountPrefab("Shield Model", Vector3f(0.5f, 0.6f, 0.06f));
        ZorvaEngine::GameObject* mail = MountPrefab("Mail Model", Vector3f(0.68f, 0.78f, 0.38f));
        ZorvaEngine::GameObject* goggles = MountPrefab("Goggles Model", Vector3f(0.38f, 0.1f, 0.08f));
        if (sword == nullptr || axe == nullptr || shield == nullptr || mail == nullptr || goggles == nullptr)
            return false;
        // Pairs each prefab with the name that the items use for it in their mount column.
        m_Mounts = {{"Sword Model", sword},
                    {"Axe Model", axe},
                    {"Shield Model", shield},
                    {"Mail Model", mail},
                    {"Goggles Model", goggles}};
        const std::vector<InventoryItem> items = {
            {1,
             "Sword",
             Slot::Weapon,
             {stat(Kind::Damage, Mode::Flat, 12), stat(Kind::Strength, Mode::Flat, 3)},
             "Sword Icon",
             "Sword Model",
             ColorRGBAf(0.85f, 0.87f, 0.92f, 1.0f)},
            {2,
             "Axe",
             Slot::Weapon,
             {stat(Kind::Damage, Mode::Flat, 16), stat(Kind::Agility, Mode::Flat, -2)},
             "Axe Icon",
             "Axe Model",
             ColorRGBAf(0.7f, 0.45f, 0.25f, 1.0f)},
            {3,
             "Round Shield",
             Slot::Shield,
             {stat(Kind::Armor, Mode::Flat, 10)},
             "Shield Icon",
             "Shield Model",
             ColorRGBAf(0.35f, 0.5f, 0.9f, 1.0f)},
            {4,
             "Chain Mail",
             Slot::Body,
             {stat(Kind::Armor, Mode::Flat, 20), stat(Kind::Speed, Mode::Percentage, -5)},
             "Mail Icon",
             "Mail Model",
             ColorRGBAf(0.6f, 0.62f, 0.66f, 1.0f)},
            {5,
             "Spiked Pauldrons",
             Slot::Shoulders,
             {stat(Kind::Armor, Mode::Flat, 6)},
             "Pauldron Icon",
             nullptr,
             ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)},
            {6,
             "Leather Bracers",
             Slot::Bracers,
             {stat(Kind::Agility, Mode::Flat, 4)},
             "Bracer Icon",
             nullptr,
             ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)},
            {7,
             "Fur Boots",
             Slot::Boots,
             {stat(Kind::Speed, Mode::Percentage, 8)},
             "Boot Icon",
             nullptr,
             ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)},
            {8,
             "Lucky Charm",
             Slot::Trinket,
             {stat(Kind::Crit, Mode::Percentage, 5)},
             "Charm Icon",
             nullptr,
             ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)},
            {9,
             "Snow Goggles",
             Slot::Goggles,
             {stat(Kind::Intelligence, Mode::Flat, 2)},
             "Goggle Icon",
             "Goggles Model",
             ColorRGBAf(0.95f, 0.7f, 0.2f, 1.0f)},
            // No icon atlas: its slot hides the icon and shows the name in the quality colour.
            {10,
             "Plain Stone",
             Slot::Trinket,
             {stat(Kind::Health, Mode::Flat, 1)},
             nullptr,
             nullptr,
             ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)},
        };
        GameObject* object = m_Scene.NewObject("Item Catalog", Vector3f(0.0f, 0.0f, 0.0f));
        auto* catalog =
            object != nullptr ? m_Toolkit.Behaviour<Toolkit::InvItemCatalog>(*object, "InvItemCatalog") : nullptr;
        if (catalog == nullptr)
            return false;
        catalog->catalogId = kInventoryCatalogId;
        // Copies each row into a definition of its own. The optional parts are written only when
        // the row has them: item 10 has neither icon nor mount, so its atlas, icon name and prefab
        // stay as Create left them.
        for (const InventoryItem& item : items)
        {
            Toolkit::InvItemDefinition* d = Toolkit::InvItemDefinition::Create();
            d->itemId = item.id;
            d->name = flowtext::Str(item.name);
            d->description = flowtext::Str(std::string("A demonstration item: ") + item.name + ".");
            d->slot = item.slot;
            for (Toolkit::InvStat* s : item.stats)
                Toolkit::HostLists::Append(d->stats, s);
            d->tint = ZorvaEngine::Color(item.tint.r, item.tint.g, item.tint.b, item.tint.a);
            if (item.icon != nullptr)
            {
                d->iconAtlas = m_Icons;
                d->iconName = flowtext::Str(item.icon);
            }
            if (item.mount != nullptr)
                for (const auto& [name, prefab] : m_Mounts)
                    if (name == item.mount)
                        d->mountPrefab = prefab;
            Toolkit::HostLists::Append(catalog->Definitions(), d);
        }
        m_Scene.Finish(*object);
        return true;
    }

    // The hero: a figure of boxes with the mount points of four slot kinds, its loadout and starting items.
    bool Hero()
    {
        using Slot = Toolkit::InvItemDefinition::SlotKind;
        GameObject* hero = m_Scene.NewObject("Hero", Vector3f(-1.1f, 0.0f, 0.0f));
        m_Loadout = hero != nullptr ? m_Toolkit.Behaviour<Toolkit::InvLoadout>(*hero, "InvLoadout") : nullptr;
        auto* starting =
            hero != nullptr ? m_Toolkit.Behaviour<Toolkit::InvStartingLoadout>(*hero, "InvStartingLoadout") : nullptr;
        if (m_Loadout == nullptr || starting == nullptr)
            return false;
        // Sword, round shield, chain mail, snow goggles and plain stone: five items for five
        // different slot kinds, so none of them displaces another. The first four have mount
        // prefabs and can be seen on the hero; the stone shows how a slot looks without an icon.
        const int32_t startingItems[] = {1, 3, 4, 9, 10};
        // The length has to match startingItems and the loop below. The array takes full ids,
        // which join the catalog's id with the item's, and not the bare numbers of the list.
        starting->itemIds = scripthost::NewArrayOf<int32_t>(&scripthost::ClassOf<int32_t>(), 5);
        for (int32_t i = 0; i < 5; ++i)
            (*starting->itemIds)[i] = Toolkit::InvItemCatalog::FullId(kInventoryCatalogId, startingItems[i]);
        m_Scene.Finish(*hero);
        const ColorRGBAf skin(0.8f, 0.55f, 0.4f, 1.0f), cloth(0.25f, 0.45f, 0.32f, 1.0f),
            trousers(0.3f, 0.3f, 0.45f, 1.0f);
        struct Part
        {
            const char* name;
            Vector3f position, size;
            ColorRGBAf colour;
        };
        // Positions are relative to the hero, with the feet at y = 0. The legs reach from 0 to 0.8
        // and the torso from 0.8 to 1.5, and the head, 0.42 across and centred at 1.72, starts at
        // 1.51, so the parts meet without a visible gap.
        const Part parts[] = {{"Hero Legs", Vector3f(0.0f, 0.4f, 0.0f), Vector3f(0.46f, 0.8f, 0.26f), trousers},
                              {"Hero Torso", Vector3f(0.0f, 1.15f, 0.0f), Vector3f(0.6f, 0.7f, 0.3f), cloth},
                              {"Hero Left Arm", Vector3f(-0.42f, 1.1f, 0.0f), Vector3f(0.18f, 0.7f, 0.18f), skin},
                              {"Hero Right Arm", Vector3f(0.42f, 1.1f, 0.0f), Vector3f(0.18f, 0.7f, 0.18f), skin}};
        for (const Part& part : parts)
        {
            GameObject* box = m_Toolkit.Box(part.name, part.position, part.size, part.colour, hero);
            if (box == nullptr)
                return false;
            m_Scene.Finish(*box);
        }
        GameObject* head = m_Toolkit.Sphere("Hero Head", Vector3f(0.0f, 1.72f, 0.0f), 0.42f, skin, hero);
        if (head == nullptr)
            return false;
        m_Scene.Finish(*head);
        struct Mount
        {
            const char* name;
            Slot slot;
            Vector3f position;
        };
        // The prefabs are built around their own centre, so a mount point is where the middle of
        // the model goes. The body mount is the torso's centre, and the mail is 0.08 larger than
        // the torso on each axis, so it encloses it. The other three lie at negative z, in front
        // of the figure as the camera sees it.
        const Mount mounts[] = {{"Weapon Mount", Slot::Weapon, Vector3f(0.44f, 1.1f, -0.16f)},
                                {"Shield Mount", Slot::Shield, Vector3f(-0.5f, 1.0f, -0.16f)},
                                {"Body Mount", Slot::Body, Vector3f(0.0f, 1.15f, 0.0f)},
                                {"Goggles Mount", Slot::Goggles, Vector3f(0.0f, 1.76f, -0.2f)}};
        for (const Mount& m : mounts)
        {
            GameObject* object = m_Scene.NewObject(m.name, m.position, hero);
            auto* point =
                object != nullptr ? m_Toolkit.Behaviour<Toolkit::InvMountPoint>(*object, "InvMountPoint") : nullptr;
            if (point == nullptr)
                return false;
            point->slot = m.slot;
            m_Scene.Finish(*object);
        }
        return m_Toolkit.Label("Hero", Vector3f(-1.1f, 2.2f, 0.0f));
    }

    // A slot's parts: its touch box and background (the object itself), its icon and its label.
    template <class T> T* SlotParts(GameObject& object, ContentFile& file, const char* fallback, int32_t size)
    {
        // Serves both slot classes, the loadout slots in the level and the storage template in the
        // shared file, so the file is a parameter and every part is finished into it. T has to
        // supply kScriptName and the icon, background, label and sound fields. It needs the sounds
        // and the icon atlas to be made already.
        runcontent::RunBuilder& b = m_Ui.Builder();
        T* slot = b.AddBehaviour<T>(object, T::kScriptName, m_Ui.Shared(), "Toolkit");
        auto* background = b.AddBehaviour<Toolkit::UISpriteWidget>(object, "UISpriteWidget", m_Ui.Shared(), "Toolkit");
        if (slot == nullptr || background == nullptr || b.AddButtonBox(object, Vector3f(size, size, 0.0f)) == nullptr)
            return nullptr;
        background->width = size;
        background->height = size;
        background->spriteName = flowtext::Str(kInterfaceFrameSprite);
        background->mode = Toolkit::SpriteMode::NineSlice;
        // The object is finished once its three components are on it, the slot, the background and
        // the touch box; the icon and the label follow as children with components of their own.
        b.Finish(object, file);
        // The icon is 40 smaller than the slot and raised by 10, and the label sits 16 above the
        // bottom edge. In a slot of 110 the icon is 70 and covers y from -25 to 45, while the
        // label at -39, 24 high, covers -51 to -27, so the two do not overlap.
        Toolkit::UISpriteWidget* icon =
            m_Ui.Sprite(object, "Icon", size - 40, size - 40, Vector3f(0.0f, 10.0f, 0.0f), &file);
        GameObject* labelObject =
            b.NewChild("Label", object, Vector3f(0.0f, -static_cast<float>(size) / 2.0f + 16.0f, 0.0f));
        auto* label = labelObject != nullptr ? b.AddBehaviour<Toolkit::UITextWidget>(*labelObject, "UITextWidget",
                                                                                     m_Ui.Shared(), "Toolkit")
                                             : nullptr;
        if (icon == nullptr || label == nullptr)
            return nullptr;
        label->width = size - 6;
        label->height = 24;
        label->engineFontSize = 16;
        label->text = flowtext::Str(fallback);
        // The label is drawn over the icon, which has order 2, and both over the background.
        label->drawOrder = 3;
        b.Finish(*labelObject, file);
        // Clear until the slot shows an item with an icon.
        icon->atlas = m_Icons;
        icon->spriteName = flowtext::Str(kNothingHeldSprite);
        icon->drawOrder = 2;
        // These links are what the slot uses to show its item; it gets the widgets directly and
        // has no need to search its children.
        slot->icon = icon;
        slot->background = background;
        slot->label = label;
        slot->pickSound = m_Sounds[0];
        slot->placeSound = m_Sounds[1];
        slot->refuseSound = m_Sounds[2];
        return slot;
    }

    bool LoadoutSlot(Toolkit::InvItemDefinition::SlotKind kind, const Vector3f& position)
    {
        // The text of the slot kind serves twice: with " Slot" added as the object's name, and
        // alone as the slot's first label text.
        const std::string name = scripthost::StringToUtf8(Toolkit::InvItemDefinition::SlotText(kind));
        GameObject* object = m_Ui.Builder().NewChild((name + " Slot").c_str(), *m_Panel, position);
        auto* slot = object != nullptr
                         ? SlotParts<Toolkit::UIInvLoadoutSlot>(*object, m_Ui.Level(), name.c_str(), kSlotSize)
                         : nullptr;
        if (slot == nullptr)
            return false;
        // Set after SlotParts has finished the object. Field values set on an instance after
        // finishing still count, and this file depends on that in many places; it is new
        // components that have to be finished.
        slot->loadout = m_Loadout;
        slot->slot = kind;
        return true;
    }

    bool Storage()
    {
        runcontent::RunBuilder& b = m_Ui.Builder();
        // The template the storage clones into its cells: a prefab in the shared assets.
        GameObject* cell = b.NewObject("Storage Slot");
        // The parts go to the shared file together with their parent. The size is the cell less
        // 12, that is 100.
        if (cell == nullptr ||
            SlotParts<Toolkit::UIInvStorageSlot>(*cell, m_Ui.Shared(), "Empty", kStorageCell - 12) == nullptr)
            return false;
        GameObject* object = b.NewChild("Storage", *m_Panel, Vector3f(80.0f, 210.0f, 0.0f));
        auto* storage = object != nullptr
                            ? b.AddBehaviour<Toolkit::UIInvStorage>(*object, "UIInvStorage", m_Ui.Shared(), "Toolkit")
                            : nullptr;
        if (storage == nullptr)
            return false;
        storage->slotTemplate = runcontent::Wrap(cell);
        // Ten places in a grid of 3 x 4 = 12 cells, so the last two cells get no slot.
        storage->capacity = 10;
        storage->rows = 3;
        storage->columns = 4;
        storage->cellSize = kStorageCell;
        storage->margin = 10;
        b.Finish(*object, m_Ui.Level());
        // A one-unit backdrop from the storage's top left corner, which the storage scales to its grid.
        Toolkit::UISpriteWidget* backdrop = m_Ui.Sprite(*object, "Storage Backdrop", 1, 1, Vector3f(0.0f, 0.0f, 0.0f));
        if (backdrop == nullptr)
            return false;
        backdrop->spriteName = flowtext::Str(kInterfaceWhiteSprite);
        // The picture grows from this corner, so scaling it covers the grid to the right and down
        // from the storage's own position, and not an area around it.
        backdrop->pivotPoint = Toolkit::PivotPoint::UpperLeft;
        backdrop->widgetColor = ZorvaEngine::Color(0.1f, 0.12f, 0.18f, 0.75f);
        // Behind the slots, whose icons and labels use the orders 2 and 3.
        backdrop->drawOrder = -1;
        storage->background = backdrop;
        // The caption is centred over the grid: four cells of 112 and a margin of 10 on both sides
        // make 468, and half of that from the storage's left edge at 80 is 314. The random button
        // uses the same x.
        return m_Ui.Label(*m_Panel, "Storage Caption", "Storage", 460, Vector3f(314.0f, 240.0f, 0.0f), 26) != nullptr;
    }

    // Makes the captions and the three single controls: the random button, the drag icon and the
    // tooltip. The button needs the loadout from Hero, and the drag icon needs the icon atlas from
    // Icons.
    bool Controls()
    {
        runcontent::RunBuilder& b = m_Ui.Builder();
        if (m_Ui.Label(*m_Panel, "Title", "Inventory", 600, Vector3f(0.0f, 310.0f, 0.0f), 40) == nullptr ||
            m_Ui.Label(*m_Panel, "Loadout Caption", "Loadout", 240, Vector3f(-498.0f, 240.0f, 0.0f), 26) == nullptr ||
            m_Ui.Label(*m_Panel, "Hint", "Tap an item to pick it up, then tap a slot to put it there", 1000,
                       Vector3f(0.0f, -320.0f, 0.0f), 22) == nullptr)
            return false;
        // The button's script, face and touch box share one object, and the box has the size of
        // the face, 260 by 70, so the whole face reacts. The face is given no atlas and leaves
        // that to the dressing.
        GameObject* button = b.NewChild("Random Item Button", *m_Panel, Vector3f(314.0f, -230.0f, 0.0f));
        auto* random = button != nullptr ? b.AddBehaviour<Toolkit::InvRandomEquipButton>(
                                               *button, "InvRandomEquipButton", m_Ui.Shared(), "Toolkit")
                                         : nullptr;
        auto* face = button != nullptr
                         ? b.AddBehaviour<Toolkit::UISpriteWidget>(*button, "UISpriteWidget", m_Ui.Shared(), "Toolkit")
                         : nullptr;
        if (random == nullptr || face == nullptr || b.AddButtonBox(*button, Vector3f(260.0f, 70.0f, 0.0f)) == nullptr)
            return false;
        random->loadout = m_Loadout;
        face->width = 260;
        face->height = 70;
        b.Finish(*button, m_Ui.Level());
        Toolkit::UITextWidget* caption =
            m_Ui.Label(*button, "Caption", "Random item", 240, Vector3f(0.0f, 0.0f, 0.0f), 24);
        if (caption == nullptr)
            return false;
        // Keeps the text above the button's face.
        caption->drawOrder = 2;
        // The drag icon: its sprite shows the clear picture until an item is carried.
        GameObject* drag = b.NewChild("Drag Icon", *m_Panel);
        if (drag == nullptr ||
            b.AddBehaviour<Toolkit::UIDragIcon>(*drag, "UIDragIcon", m_Ui.Shared(), "Toolkit") == nullptr)
            return false;
        b.Finish(*drag, m_Ui.Level());
        Toolkit::UISpriteWidget* dragSprite = m_Ui.Sprite(*drag, "Drag Sprite", 64, 64, Vector3f(0.0f, 0.0f, 0.0f));
        if (dragSprite == nullptr)
            return false;
        // The atlas is the same one that the items' icons come from, so showing a carried item is
        // a change of the sprite's name.
        dragSprite->atlas = m_Icons;
        dragSprite->spriteName = flowtext::Str(kNothingHeldSprite);
        // The tooltip: a label on a dark backdrop that the slots fill with their item's text.
        GameObject* tip = b.NewChild("Tooltip", *m_Panel, Vector3f(0.0f, 0.0f, 0.0f));
        auto* hover = tip != nullptr ? b.AddBehaviour<Toolkit::UIHoverTip>(*tip, "UIHoverTip", m_Ui.Shared(), "Toolkit")
                                     : nullptr;
        if (hover == nullptr)
            return false;
        b.Finish(*tip, m_Ui.Level());
        Toolkit::UISpriteWidget* tipBackdrop =
            m_Ui.Sprite(*tip, "Tooltip Backdrop", 320, 120, Vector3f(0.0f, 0.0f, 0.0f));
        // The tip hangs down and to the right of its place: both from their top left corners, the text inset.
        Toolkit::UITextWidget* tipLabel = m_Ui.Label(*tip, "Tooltip Text", "", 300, Vector3f(12.0f, -12.0f, 0.0f), 18);
        if (tipBackdrop == nullptr || tipLabel == nullptr)
            return false;
        tipBackdrop->spriteName = flowtext::Str(kInterfaceWhiteSprite);
        tipBackdrop->widgetColor = ZorvaEngine::Color(0.05f, 0.06f, 0.1f, 0.9f);
        // Far above the other orders in this scene, which go up to 3, so the tip covers any slot
        // or caption it opens over. The text is one higher, to lie on the backdrop.
        tipBackdrop->drawOrder = 200;
        tipBackdrop->pivotPoint = Toolkit::PivotPoint::UpperLeft;
        tipLabel->drawOrder = 201;
        tipLabel->pivotPoint = Toolkit::PivotPoint::UpperLeft;
        // Items have different numbers of stats, so the width stays fixed and the height follows
        // the text.
        tipLabel->fitMode = Toolkit::TextFitMode::GrowHeight;
        hover->tipLabel = tipLabel;
        hover->backdrop = tipBackdrop;
        return true;
    }

    // m_Scene refers into m_Toolkit, so m_Toolkit has to stay declared before it. m_Ui works on
    // the same context, which is how the 3D objects and the interface come to be in one level.
    ToolkitScene m_Toolkit;
    SampleScene& m_Scene;
    InterfaceLevel m_Ui;
    GameObject* m_Panel = nullptr;
    Toolkit::UISpriteAtlas* m_Icons = nullptr;
    Toolkit::InvLoadout* m_Loadout = nullptr;
    // In the order pick, place, refuse, set by Sounds and read by SlotParts.
    ZorvaEngine::AudioClip* m_Sounds[3] = {nullptr, nullptr, nullptr};
    std::vector<std::pair<std::string, ZorvaEngine::GameObject*>> m_Mounts;
};

// The interaction scene's picture, which DemoTextureFetch reads from the Data folder's "Raw" files.
constexpr const char* kFetchedPictureFile = "Raw/ToolkitDemos/Slope.png";
// The picture's pixels and the widget's size both come from these two numbers, so the picture is
// shown undistorted, one pixel to one interface unit.
constexpr int kFetchedPictureWidth = 160;
constexpr int kFetchedPictureHeight = 100;
// What the typewriter types out.
constexpr const char* kRevealedText = "Hello! This text types itself out.\nA short pause after each sentence.";
// The language files' greeting key.
constexpr const char* kGreetingKey = "GREETING";

// Builds the interaction level: after the camera, the panel and the title, nine methods each build
// one exhibit. They share three helpers: Exhibit makes the captioned card, Swatch a coloured box
// that may take touches, and Popup a menu on top of such a box. The exhibits stand in three
// columns at x = -420, 0 and 420 and three rows at y = 190, -40 and -250.
class InteractionScene
{
  public:
    explicit InteractionScene(SampleContext& context) : m_Toolkit(context), m_Scene(m_Toolkit.Scene()), m_Ui(context) {}

    bool Build(core::string* error)
    {
        if (!UseSampleRenderSettings(m_Scene, ColorRGBAf(0.4f, 0.4f, 0.44f, 1.0f)) || !Camera())
            return Fail(error, "the camera or the render settings cannot be made");
        // Bitmap fonts are asked for because the chat feed measures its lines with a font asset's
        // glyph table.
        m_Panel = m_Ui.Begin(true);
        if (m_Panel == nullptr)
            return Fail(error, "the interface root or its fonts cannot be made");
        if (m_Ui.Label(*m_Panel, "Title", "Interaction", 600, Vector3f(0.0f, 318.0f, 0.0f), 40) == nullptr)
            return Fail(error, "the title cannot be made");
        if (!TextReveal() || !SliderTint() || !ColourPicker())
            return Fail(error, "the text reveal, the slider tint or the colour picker cannot be made");
        if (!DragAndDrop() || !TextureFetch(error) || !Chat())
            return Fail(error, "the drag and drop, the texture fetch or the chat box cannot be made");
        if (!Language() || !ShaderDetail() || !SceneButton())
            return Fail(error, "the language picker, the shader detail or the scene button cannot be made");
        return m_Ui.Dress(error);
    }

  private:
    // The exhibits of this scene are all interface widgets, so the camera supplies the backdrop
    // colour, no light is made, and the field of view keeps its default. The listener is on the
    // same object, as in the inventory scene.
    bool Camera()
    {
        GameObject* object = m_Scene.NewObject("Main Camera", Vector3f(0.0f, 0.0f, -10.0f));
        auto* camera = m_Scene.Session().Create<::Camera>();
        auto* listener = m_Scene.Session().Create<AudioListener>();
        if (object == nullptr || camera == nullptr || listener == nullptr)
            return false;
        object->SetTag(kMainCameraTag);
        camera->StoreClearMode(kClearSolidColor);
        camera->StoreBackdropColour(ColorRGBAf(0.14f, 0.17f, 0.22f, 1.0f));
        m_Scene.AddComponent(*object, *camera);
        m_Scene.AddComponent(*object, *listener);
        m_Scene.Finish(*object);
        return true;
    }

    // An exhibit's captioned place: a dark card with the caption at its top.
    GameObject* Exhibit(const char* name, const Vector3f& centre)
    {
        // The name is used both for the object and as the caption's text. The object is finished
        // at once, before its children, so a behaviour added to it later needs
        // FinishComponentsOnly, as in ShaderDetail.
        runcontent::RunBuilder& b = m_Ui.Builder();
        GameObject* object = b.NewChild(name, *m_Panel, centre);
        if (object == nullptr)
            return nullptr;
        b.Finish(*object, m_Ui.Level());
        // The card reaches 200 to each side and 95 up and down. With columns 420 apart, 20 remain
        // between neighbouring cards. The caption at y = 72 takes the top, and the exhibits keep
        // their own parts below it.
        Toolkit::UISpriteWidget* card = m_Ui.Sprite(*object, "Card", 400, 190, Vector3f(0.0f, 0.0f, 0.0f));
        Toolkit::UITextWidget* caption = m_Ui.Label(*object, "Caption", name, 380, Vector3f(0.0f, 72.0f, 0.0f), 22);
        if (card == nullptr || caption == nullptr)
            return nullptr;
        if (!m_Ui.Rounded(*card))
            return nullptr;
        card->widgetColor = ZorvaEngine::Color(0.08f, 0.1f, 0.15f, 0.85f);
        // Behind the exhibit's parts, whose draw orders are not below zero where they are set.
        card->drawOrder = -2;
        caption->widgetColor = ZorvaEngine::Color(0.75f, 0.85f, 1.0f, 1.0f);
        return object;
    }

    // A child with a white sprite of the size and colour, and optionally a touch box.
    Toolkit::UISpriteWidget* Swatch(GameObject& parent, const char* name, int32_t width, int32_t height,
                                    const Vector3f& position, const ZorvaEngine::Color& colour, bool touchable = false,
                                    GameObject** made = nullptr)
    {
        // The touch box has the sprite's size and is centred on the object, which fits a sprite
        // that is centred too. The slider's track starts at its left end, so it asks for no box
        // here and adds a shifted one itself.
        runcontent::RunBuilder& b = m_Ui.Builder();
        GameObject* object = b.NewChild(name, parent, position);
        auto* sprite = object != nullptr ? b.AddBehaviour<Toolkit::UISpriteWidget>(*object, "UISpriteWidget",
                                                                                   m_Ui.Shared(), "Toolkit")
                                         : nullptr;
        // The object is dereferenced for the touch box only after the sprite is known to exist,
        // which in turn means that the object does.
        if (sprite == nullptr ||
            (touchable &&
             b.AddButtonBox(*object, Vector3f(static_cast<float>(width), static_cast<float>(height), 0.0f)) == nullptr))
            return nullptr;
        sprite->width = width;
        sprite->height = height;
        sprite->widgetColor = colour;
        if (!m_Ui.Rounded(*sprite))
            return nullptr;
        b.Finish(*object, m_Ui.Level());
        // Written only on success. Callers start with a null pointer and test the returned sprite
        // before they use the object.
        if (made != nullptr)
            *made = object;
        return sprite;
    }

    bool TextReveal()
    {
        // The reveal types out its label's own text.
        GameObject* exhibit = Exhibit("Text Reveal", Vector3f(-420.0f, 190.0f, 0.0f));
        Toolkit::UITextWidget* label = exhibit != nullptr ? m_Ui.Label(*exhibit, "Revealed Text", kRevealedText, 360,
                                                                       Vector3f(0.0f, -10.0f, 0.0f), 22)
                                                          : nullptr;
        // Label returns the widget alone, so its object is found again by name. The pointer is
        // used only when the label was made, and then the object of that name is in the level.
        GameObject* object = FindObjectNamed(m_Ui.Level(), "Revealed Text");
        auto* reveal = label != nullptr ? m_Ui.Builder().AddBehaviour<Toolkit::DemoTextReveal>(
                                              *object, "DemoTextReveal", m_Ui.Shared(), "Toolkit")
                                        : nullptr;
        if (reveal == nullptr)
            return false;
        // The object was already finished along with its label; this finishes just the behaviour
        // added since. The same call follows wherever a behaviour joins a finished object.
        m_Ui.Builder().FinishComponentsOnly(*object, m_Ui.Level());
        // The box keeps a fixed height and clips, so the card's layout does not move while the
        // text grows letter by letter.
        label->height = 110;
        label->fitMode = Toolkit::TextFitMode::Clip;
        reveal->charsPerSecond = 40;
        return true;
    }

    bool SliderTint()
    {
        GameObject* exhibit = Exhibit("Slider Tint", Vector3f(0.0f, 190.0f, 0.0f));
        if (exhibit == nullptr)
            return false;
        runcontent::RunBuilder& b = m_Ui.Builder();
        // The slider's origin is the left end of its track: the fill grows from there and the thumb sits at the
        // fill's end.
        GameObject* sliderObject = nullptr;
        // 300 long from x = -150, so the track is centred in the card although its origin is at
        // its left end. The touch flag is off because the box has to be placed by hand below.
        Toolkit::UISpriteWidget* track = Swatch(*exhibit, "Slider", 300, 16, Vector3f(-150.0f, -50.0f, 0.0f),
                                                ZorvaEngine::Color(0.35f, 0.38f, 0.45f, 1.0f), false, &sliderObject);
        auto* slider = track != nullptr ? b.AddBehaviour<Toolkit::UIValueSlider>(*sliderObject, "UIValueSlider",
                                                                                 m_Ui.Shared(), "Toolkit")
                                        : nullptr;
        BoxCollider* box = slider != nullptr ? b.AddButtonBox(*sliderObject, Vector3f(300.0f, 16.0f, 0.0f)) : nullptr;
        if (box == nullptr)
            return false;
        // The touch box is centred on the object by default, which would cover -150 to 150 from
        // the track's left end. Moved by half the length it covers 0 to 300, the same stretch as
        // the track.
        box->SetCenter(Vector3f(150.0f, 0.0f, 0.0f));
        b.FinishComponentsOnly(*sliderObject, m_Ui.Level());
        track->pivotPoint = Toolkit::PivotPoint::MiddleLeft;
        Toolkit::UISpriteWidget* fill = Swatch(*sliderObject, "Slider Fill", 300, 16, Vector3f(0.0f, 0.0f, 0.0f),
                                               ZorvaEngine::Color(0.45f, 0.75f, 1.0f, 1.0f));
        Toolkit::UISpriteWidget* thumb = Swatch(*sliderObject, "Slider Thumb", 30, 40, Vector3f(0.0f, 0.0f, 0.0f),
                                                ZorvaEngine::Color(0.95f, 0.95f, 1.0f, 1.0f));
        Toolkit::UISpriteWidget* tinted = Swatch(*exhibit, "Tinted Swatch", 160, 60, Vector3f(0.0f, 10.0f, 0.0f),
                                                 ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        if (fill == nullptr || thumb == nullptr || tinted == nullptr)
            return false;
        // The same pivot as the track, so that the fill shortens towards the left end and not
        // towards its middle.
        fill->pivotPoint = Toolkit::PivotPoint::MiddleLeft;
        fill->drawOrder = 1;
        thumb->drawOrder = 2;
        // The slider takes transforms and not sprites, so the two objects are looked up by name. A
        // failed lookup shows in the test further down, before the tint is accepted.
        slider->foreground = runcontent::TransformOf(FindObjectNamed(m_Ui.Level(), "Slider Fill"));
        slider->thumb = runcontent::TransformOf(FindObjectNamed(m_Ui.Level(), "Slider Thumb"));
        // The slider starts at a quarter, which on the track of 300 is 75 from the left end.
        slider->rawValue = 0.25f;
        // The tint reads the slider on its own object.
        auto* tint = b.AddBehaviour<Toolkit::DemoSliderTint>(*sliderObject, "DemoSliderTint", m_Ui.Shared(), "Toolkit");
        if (tint == nullptr || slider->foreground == nullptr || slider->thumb == nullptr)
            return false;
        // A second call for the same object: the slider and its touch box were finished above, and
        // the tint was added after that.
        b.FinishComponentsOnly(*sliderObject, m_Ui.Level());
        tint->sprite = tinted;
        tint->slider = slider;
        // Written out: a saved scene reads an unset list as an empty one.
        tint->ramp = scripthost::NewArrayOf<ZorvaEngine::Color>(&scripthost::ClassOf<ZorvaEngine::Color>(), 3);
        (*tint->ramp)[0] = ZorvaEngine::Color(1.0f, 0.0f, 0.0f, 1.0f);
        (*tint->ramp)[1] = ZorvaEngine::Color(1.0f, 1.0f, 0.0f, 1.0f);
        (*tint->ramp)[2] = ZorvaEngine::Color(0.0f, 1.0f, 0.0f, 1.0f);
        return true;
    }

    // A popup menu of the items with its value label (its list's atlas comes after the dressing).
    Toolkit::UIPopupMenu* Popup(GameObject& parent, const char* name, const Vector3f& position,
                                const std::vector<const char*>& items, GameObject** made)
    {
        // The caller's made pointer is required here, because further components go on the object
        // it receives. It is dereferenced only after Swatch has returned a sprite, which is when
        // it has been set.
        runcontent::RunBuilder& b = m_Ui.Builder();
        Toolkit::UISpriteWidget* face =
            Swatch(parent, name, 220, 48, position, ZorvaEngine::Color(0.3f, 0.42f, 0.7f, 1.0f), true, made);
        auto* popup = face != nullptr
                          ? b.AddBehaviour<Toolkit::UIPopupMenu>(**made, "UIPopupMenu", m_Ui.Shared(), "Toolkit")
                          : nullptr;
        if (popup == nullptr)
            return nullptr;
        b.FinishComponentsOnly(**made, m_Ui.Level());
        // Starts empty; the menu is given this label as the place to write the current choice.
        Toolkit::UITextWidget* value = m_Ui.Label(**made, "Value", "", 200, Vector3f(0.0f, 0.0f, 0.0f), 22);
        if (value == nullptr)
            return nullptr;
        value->drawOrder = 2;
        popup->valueLabel = value;
        popup->engineFont = m_Ui.EngineFont();
        // The open list: rounded boxes behind the items and the highlighted one.
        popup->atlas = m_Ui.ShapeAtlas();
        popup->backgroundSpriteName = flowtext::Str(kRoundedSprite);
        popup->highlightSpriteName = flowtext::Str(kRoundedSprite);
        popup->backgroundColor = ZorvaEngine::Color(0.2f, 0.24f, 0.34f, 1.0f);
        popup->highlightColor = ZorvaEngine::Color(0.45f, 0.6f, 0.95f, 1.0f);
        for (const char* item : items)
            Toolkit::HostLists::Append(popup->GetItems(), flowtext::Str(item));
        // The atlas is tested last, so a menu without pictures for its open list counts as a
        // failure.
        return popup->atlas != nullptr ? popup : nullptr;
    }

    bool ColourPicker()
    {
        GameObject* exhibit = Exhibit("Colour Picker", Vector3f(420.0f, 190.0f, 0.0f));
        if (exhibit == nullptr)
            return false;
        GameObject* swatchObject = nullptr;
        Toolkit::UISpriteWidget* swatch = Swatch(*exhibit, "Picked Colour", 90, 90, Vector3f(120.0f, -15.0f, 0.0f),
                                                 ZorvaEngine::Color(1.0f, 1.0f, 1.0f, 1.0f), false, &swatchObject);
        GameObject* popupObject = nullptr;
        // The entries are the toolkit's own list of colour names, in its order, so the menu
        // follows that list without a second copy of the names here.
        std::vector<const char*> names(std::begin(Toolkit::ColorChoiceTexts), std::end(Toolkit::ColorChoiceTexts));
        Toolkit::UIPopupMenu* popup =
            swatch != nullptr ? Popup(*exhibit, "Colour Menu", Vector3f(-60.0f, -15.0f, 0.0f), names, &popupObject)
                              : nullptr;
        // The picker goes on the swatch's object and not on the menu's, so the menu has to be told
        // where to report a choice, which the last lines of this method do.
        auto* picker = popup != nullptr ? m_Ui.Builder().AddBehaviour<Toolkit::DemoColorPicker>(
                                              *swatchObject, "DemoColorPicker", m_Ui.Shared(), "Toolkit")
                                        : nullptr;
        if (picker == nullptr)
            return false;
        m_Ui.Builder().FinishComponentsOnly(*swatchObject, m_Ui.Level());
        picker->widget = swatch;
        // The menu tells the picker's object of a choice by its selection message.
        popup->legacyReceiver = runcontent::Wrap(swatchObject);
        popup->legacyFunctionName = flowtext::Str(Toolkit::SelectionChangedMessage);
        return true;
    }

    bool DragAndDrop()
    {
        GameObject* exhibit = Exhibit("Drag and Drop", Vector3f(-420.0f, -40.0f, 0.0f));
        if (exhibit == nullptr)
            return false;
        runcontent::RunBuilder& b = m_Ui.Builder();
        // A child of the whole panel and not of the exhibit, so it belongs to no single card. It
        // is made before the tokens that are dragged.
        GameObject* layer = b.NewChild("Drag Layer", *m_Panel);
        if (layer == nullptr ||
            b.AddBehaviour<Toolkit::DemoDragLayer>(*layer, "DemoDragLayer", m_Ui.Shared(), "Toolkit") == nullptr)
            return false;
        b.Finish(*layer, m_Ui.Level());
        GameObject* area = nullptr;
        GameObject* pad = nullptr;
        // Both boxes are touchable, since a drop has to land on something the pointer can hit. The
        // first is made before the second, and both object pointers are set once the whole test
        // has passed.
        if (Swatch(*exhibit, "Drop Area", 170, 110, Vector3f(-95.0f, -25.0f, 0.0f),
                   ZorvaEngine::Color(0.2f, 0.45f, 0.3f, 1.0f), true, &area) == nullptr ||
            Swatch(*exhibit, "Stamp Pad", 170, 110, Vector3f(95.0f, -25.0f, 0.0f),
                   ZorvaEngine::Color(0.45f, 0.3f, 0.2f, 1.0f), true, &pad) == nullptr)
            return false;
        auto* drop = b.AddBehaviour<Toolkit::DemoDropArea>(*area, "DemoDropArea", m_Ui.Shared(), "Toolkit");
        auto* surface = b.AddBehaviour<Toolkit::DemoSpawnSurface>(*pad, "DemoSpawnSurface", m_Ui.Shared(), "Toolkit");
        if (drop == nullptr || surface == nullptr)
            return false;
        b.FinishComponentsOnly(*area, m_Ui.Level());
        b.FinishComponentsOnly(*pad, m_Ui.Level());
        Toolkit::UITextWidget* dropCaption =
            m_Ui.Label(*area, "Drop Caption", "Drop here", 160, Vector3f(0.0f, -36.0f, 0.0f), 18);
        Toolkit::UITextWidget* stampCaption =
            m_Ui.Label(*pad, "Stamp Caption", "Stamp here", 160, Vector3f(0.0f, -36.0f, 0.0f), 18);
        if (dropCaption == nullptr || stampCaption == nullptr)
            return false;
        dropCaption->drawOrder = 2;
        stampCaption->drawOrder = 2;
        // What the stamp pad makes of a dropped token: a star of its colour.
        GameObject* stamp = b.NewObject("Token Stamp");
        auto* stampSprite = stamp != nullptr ? b.AddBehaviour<Toolkit::UISpriteWidget>(*stamp, "UISpriteWidget",
                                                                                       m_Ui.Shared(), "Toolkit")
                                             : nullptr;
        if (stampSprite == nullptr)
            return false;
        stampSprite->width = 40;
        stampSprite->height = 40;
        stampSprite->spriteName = flowtext::Str("Star Stamp");
        // Stamps lie above the pad and its caption, which has order 2, and below the tokens, which
        // have 4.
        stampSprite->drawOrder = 3;
        b.Finish(*stamp, m_Ui.Shared());
        const char* names[] = {"Red Token", "Blue Token"};
        const ZorvaEngine::Color colours[] = {ZorvaEngine::Color(0.95f, 0.35f, 0.3f, 1.0f),
                                              ZorvaEngine::Color(0.35f, 0.55f, 0.95f, 1.0f)};
        for (int i = 0; i < 2; ++i)
        {
            GameObject* token = nullptr;
            // The tokens stand at x = -30 and 30. They are 44 wide, so 16 remain between them.
            Toolkit::UISpriteWidget* sprite =
                Swatch(*exhibit, names[i], 44, 44, Vector3f(-30.0f + 60.0f * static_cast<float>(i), 40.0f, 0.0f),
                       colours[i], true, &token);
            auto* draggable = sprite != nullptr ? b.AddBehaviour<Toolkit::DemoDraggable>(*token, "DemoDraggable",
                                                                                         m_Ui.Shared(), "Toolkit")
                                                : nullptr;
            if (draggable == nullptr)
                return false;
            b.FinishComponentsOnly(*token, m_Ui.Level());
            // The tokens overlap the two boxes: the red one covers y from 18 to 62, while the drop
            // area reaches up to 30. The highest order in this exhibit keeps the whole token
            // visible.
            sprite->drawOrder = 4;
            // Both tokens refer to the one stamp prefab.
            draggable->spawnPrefab = runcontent::Wrap(stamp);
        }
        return true;
    }

    bool TextureFetch(core::string* error)
    {
        // The picture: a sky over two snowy ridges, written into the Data folder's raw files.
        shell::RGBAImage picture;
        picture.width = kFetchedPictureWidth;
        picture.height = kFetchedPictureHeight;
        // Four bytes a pixel, 160 x 100 x 4 = 64000 in all. The first factor is widened so that
        // the product is worked out in size_t and not in int.
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
            {
                // Both run from 0 to just under 1, u to the right and v downwards, so a small v is
                // sky and a large one is snow.
                const float u = static_cast<float>(x) / picture.width, v = static_cast<float>(y) / picture.height;
                // The two ridge lines are sine waves across the picture. In the left column the
                // far one lies at 0.55 and the near one at 0.71, so rows 0 to 55 are sky, 56 to 70
                // the far ridge and 71 to 99 the near one.
                const float far = 0.45f + 0.12f * std::sin(u * 7.0f + 1.0f);
                const float near = 0.65f + 0.1f * std::sin(u * 4.0f + 2.5f);
                uint8_t* p = &picture.pixels[(static_cast<size_t>(y) * picture.width + x) * 4];
                const bool onNear = v > near, onFar = v > far;
                // The near ridge is tested first, so it covers the far one where both apply. The
                // sky brightens downwards: its red goes from 90 at the top to 130 at half height.
                p[0] = static_cast<uint8_t>(onNear ? 245 : onFar ? 190 : 90 + 80 * v);
                p[1] = static_cast<uint8_t>(onNear ? 248 : onFar ? 205 : 150 + 70 * v);
                p[2] = static_cast<uint8_t>(onNear ? 255 : onFar ? 235 : 235);
                p[3] = 255;
            }
        const std::filesystem::path file = std::filesystem::absolute(
            std::filesystem::path(m_Scene.Context().dataFolder.c_str()) / kFetchedPictureFile);
        // An error here is not reported at once: if the folder is missing, the file cannot be
        // opened, the stream is left in a failed state, and the test after the write catches it.
        std::error_code ignored;
        std::filesystem::create_directories(file.parent_path(), ignored);
        const std::vector<uint8_t> png = shell::EncodePNG(picture);
        // Binary, so that no byte of the picture is changed as a line end, and truncated, so that
        // nothing of a longer earlier file remains behind the new data.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out)
            return Fail(error, "the fetched picture cannot be written");

        GameObject* exhibit = Exhibit("Texture Fetch", Vector3f(0.0f, -40.0f, 0.0f));
        runcontent::RunBuilder& b = m_Ui.Builder();
        GameObject* object =
            exhibit != nullptr ? b.NewChild("Fetched Picture", *exhibit, Vector3f(0.0f, -15.0f, 0.0f)) : nullptr;
        auto* widget = object != nullptr ? b.AddBehaviour<Toolkit::UITextureWidget>(*object, "UITextureWidget",
                                                                                    m_Ui.Shared(), "Toolkit")
                                         : nullptr;
        auto* fetch = widget != nullptr ? b.AddBehaviour<Toolkit::DemoTextureFetch>(*object, "DemoTextureFetch",
                                                                                    m_Ui.Shared(), "Toolkit")
                                        : nullptr;
        // The widget's shader is looked up in the default resources and set explicitly; without it
        // the exhibit is refused.
        Shader* shader = FindBuildShader({&m_Scene.Context().defaultResources}, Toolkit::DefaultTextureShaderName);
        if (fetch == nullptr || shader == nullptr)
            return false;
        widget->width = kFetchedPictureWidth;
        widget->height = kFetchedPictureHeight;
        widget->shader = ScriptObjectFor<ZorvaEngine::Shader>(shader);
        // generic_string writes the path with forward slashes on every platform, as an address
        // needs.
        fetch->url = flowtext::Str("file://" + file.generic_string());
        b.Finish(*object, m_Ui.Level());
        return widget->shader != nullptr;
    }

    bool Chat()
    {
        GameObject* exhibit = Exhibit("Chat", Vector3f(420.0f, -40.0f, 0.0f));
        if (exhibit == nullptr)
            return false;
        runcontent::RunBuilder& b = m_Ui.Builder();
        Toolkit::UITextWidget* feedLabel = m_Ui.Label(*exhibit, "Chat Lines", "", 360, Vector3f(0.0f, 10.0f, 0.0f), 18);
        // Looked up by name because Label returns just the widget. The result is used only if the
        // label was made.
        GameObject* feedObject = FindObjectNamed(m_Ui.Level(), "Chat Lines");
        auto* feed = feedLabel != nullptr
                         ? b.AddBehaviour<Toolkit::UITextFeed>(*feedObject, "UITextFeed", m_Ui.Shared(), "Toolkit")
                         : nullptr;
        if (feed == nullptr)
            return false;
        b.FinishComponentsOnly(*feedObject, m_Ui.Level());
        // The feed breaks its lines with its label's font asset: the bitmap font (a label turns a wrapper of
        // the engine font into the engine font itself).
        feedLabel->fontAsset = m_Ui.BitmapFontAsset();
        // The same height as the feed's visibleHeight below. The feed chooses its lines by its own
        // number and the label clips at this one, so the two have to change together.
        feedLabel->height = 84;
        feedLabel->fitMode = Toolkit::TextFitMode::Clip;
        feed->outputLabel = feedLabel;
        feed->anchoring = Toolkit::UITextFeed::Anchoring::BottomUp;
        feed->visibleHeight = 84.0f;
        GameObject* fieldObject = nullptr;
        // The field covers y from -80 to -44 and the lines above it -32 to 52, so both fit between
        // the caption and the lower edge of the card.
        if (Swatch(*exhibit, "Chat Field", 360, 36, Vector3f(0.0f, -62.0f, 0.0f),
                   ZorvaEngine::Color(0.85f, 0.88f, 0.95f, 1.0f), true, &fieldObject) == nullptr)
            return false;
        // The input field and the chat box share one object, and the single finishing call after
        // them covers both.
        auto* field = b.AddBehaviour<Toolkit::UIInputField>(*fieldObject, "UIInputField", m_Ui.Shared(), "Toolkit");
        auto* chat = field != nullptr
                         ? b.AddBehaviour<Toolkit::DemoChatBox>(*fieldObject, "DemoChatBox", m_Ui.Shared(), "Toolkit")
                         : nullptr;
        if (chat == nullptr)
            return false;
        b.FinishComponentsOnly(*fieldObject, m_Ui.Level());
        // The field takes its placeholder from its label's first text and colour.
        Toolkit::UITextWidget* typed =
            m_Ui.Label(*fieldObject, "Typed Text", "Tap to type a line", 340, Vector3f(0.0f, 0.0f, 0.0f), 18);
        if (typed == nullptr)
            return false;
        typed->drawOrder = 2;
        typed->widgetColor = ZorvaEngine::Color(0.35f, 0.38f, 0.46f, 1.0f);
        field->textLabel = typed;
        // Darker than the placeholder's grey, so typed text can be told from the hint.
        field->typingColor = ZorvaEngine::Color(0.1f, 0.12f, 0.2f, 1.0f);
        // The chat box adds its submit handler to the field when it starts.
        chat->textList = feed;
        chat->inputField = field;
        chat->fillSampleLines = true;
        return true;
    }

    // Two generated language files, the language table over them, a popup that picks one and a greeting bound to
    // the table's text.
    bool Language()
    {
        GameObject* exhibit = Exhibit("Language", Vector3f(-420.0f, -250.0f, 0.0f));
        if (exhibit == nullptr)
            return false;
        // The first text is the language and becomes the asset's name. It has to be the spelling
        // used for initialLanguage below.
        const std::pair<const char*, const char*> files[] = {{"English", "Hello, skier!"},
                                                             {"French", "Bonjour, skieur !"}};
        std::vector<ZorvaEngine::TextAsset*> assets;
        for (const auto& [language, greeting] : files)
        {
            auto* file = m_Scene.Session().Create<TextAsset>();
            if (file == nullptr)
                return false;
            file->SetName(language);
            // Makes a file of two lines: a comment line with the language's name, then the key and
            // its text, as in "GREETING = Hello, skier!". Both files use the same key, so a text
            // bound to it can change with the language.
            file->SetScriptText(
                core::string((std::string(Toolkit::CommentMarkerText) + " " + language +
                              " texts of the interaction scene\n" + kGreetingKey + " = " + greeting + "\n")
                                 .c_str()),
                false);
            m_Ui.Shared().Add(*file);
            assets.push_back(ScriptObjectFor<ZorvaEngine::TextAsset>(file));
        }
        runcontent::RunBuilder& b = m_Ui.Builder();
        GameObject* tableObject = b.NewChild("Language Table", *m_Panel);
        auto* table = tableObject != nullptr ? b.AddBehaviour<Toolkit::UILanguageTable>(*tableObject, "UILanguageTable",
                                                                                        m_Ui.Shared(), "Toolkit")
                                             : nullptr;
        if (table == nullptr)
            return false;
        // The table and its files are ready before the menu, the picker and the bound label that
        // work with them.
        table->initialLanguage = flowtext::Str("English");
        table->languageAssets = ArrayOf<ZorvaEngine::TextAsset>(assets);
        b.Finish(*tableObject, m_Ui.Level());
        GameObject* popupObject = nullptr;
        // The menu is written without entries; the picker is put on the menu's own object.
        Toolkit::UIPopupMenu* popup =
            Popup(*exhibit, "Language Menu", Vector3f(-80.0f, -15.0f, 0.0f), {}, &popupObject);
        auto* picker = popup != nullptr ? b.AddBehaviour<Toolkit::DemoLanguagePicker>(
                                              *popupObject, "DemoLanguagePicker", m_Ui.Shared(), "Toolkit")
                                        : nullptr;
        // Left empty, because the label's text is to come from the table through the binding's key
        // and not from here.
        Toolkit::UITextWidget* greeting =
            picker != nullptr ? m_Ui.Label(*exhibit, "Greeting", "", 170, Vector3f(110.0f, -15.0f, 0.0f), 22) : nullptr;
        // This lookup runs even if the label was not made, but its result is dereferenced only
        // when the label exists.
        GameObject* greetingObject = FindObjectNamed(m_Ui.Level(), "Greeting");
        auto* binding = greeting != nullptr ? b.AddBehaviour<Toolkit::UILanguageBinding>(
                                                  *greetingObject, "UILanguageBinding", m_Ui.Shared(), "Toolkit")
                                            : nullptr;
        if (binding == nullptr)
            return false;
        b.FinishComponentsOnly(*popupObject, m_Ui.Level());
        b.FinishComponentsOnly(*greetingObject, m_Ui.Level());
        binding->textKey = flowtext::Str(kGreetingKey);
        return true;
    }

    bool ShaderDetail()
    {
        GameObject* exhibit = Exhibit("Shader Detail", Vector3f(0.0f, -250.0f, 0.0f));
        if (exhibit == nullptr || m_Ui.Label(*exhibit, "Detail Note", "Shaders follow the quality level", 360,
                                             Vector3f(0.0f, -15.0f, 0.0f), 20) == nullptr)
            return false;
        // Goes on the exhibit's own object, which Exhibit has already finished, so the behaviour
        // is finished separately below. It is given no fields.
        auto* detail = m_Ui.Builder().AddBehaviour<Toolkit::DemoShaderDetail>(*exhibit, "DemoShaderDetail",
                                                                              m_Ui.Shared(), "Toolkit");
        if (detail == nullptr)
            return false;
        m_Ui.Builder().FinishComponentsOnly(*exhibit, m_Ui.Level());
        return true;
    }

    bool SceneButton()
    {
        GameObject* exhibit = Exhibit("Scene Button", Vector3f(420.0f, -250.0f, 0.0f));
        GameObject* buttonObject = nullptr;
        // The exhibit is tested before it is dereferenced as the swatch's parent, and buttonObject
        // is set once this whole test has passed.
        if (exhibit == nullptr || Swatch(*exhibit, "Open Inventory Button", 280, 60, Vector3f(0.0f, -15.0f, 0.0f),
                                         ZorvaEngine::Color(0.3f, 0.42f, 0.7f, 1.0f), true, &buttonObject) == nullptr)
            return false;
        auto* button = m_Ui.Builder().AddBehaviour<Toolkit::DemoSceneButton>(*buttonObject, "DemoSceneButton",
                                                                             m_Ui.Shared(), "Toolkit");
        Toolkit::UITextWidget* caption =
            button != nullptr ? m_Ui.Label(*buttonObject, "Caption", "Open the inventory", 260, Vector3f(), 22)
                              : nullptr;
        if (caption == nullptr)
            return false;
        m_Ui.Builder().FinishComponentsOnly(*buttonObject, m_Ui.Level());
        caption->drawOrder = 2;
        // The same scene name as in the motion scene's row of buttons.
        button->sceneName = flowtext::Str("Inventory");
        return true;
    }

    // This scene takes nothing from m_Toolkit but the reference below, and m_Toolkit has to stay
    // declared before it.
    ToolkitScene m_Toolkit;
    SampleScene& m_Scene;
    InterfaceLevel m_Ui;
    GameObject* m_Panel = nullptr;
};
} // namespace

// The scene object lives for this call alone; what it builds stays in the context's session and
// files. The result is false with the failed step in error, which may be null, and the level is
// then incomplete.
bool BuildToolkitMotionDemo(SampleContext& context, core::string* error)
{
    MotionScene scene(context);
    return scene.Build(error);
}

// Writes to the shared file as well as to the level: the icon and shape pictures, the sounds, the
// prefabs and the font asset that the level refers to are added there.
bool BuildToolkitInventoryDemo(SampleContext& context, core::string* error)
{
    InventoryScene scene(context);
    return scene.Build(error);
}

// Besides the level and the shared assets, this writes a picture into the context's data folder,
// so the folder has to be writable or the build fails.
bool BuildToolkitInteractionDemo(SampleContext& context, core::string* error)
{
    InteractionScene scene(context);
    return scene.Build(error);
}
