// Mouse messages to game objects from the player loop's mouse-event step: a finger scripted at the screen's
// centre reaches the touch table as the shell hands its touch events over (the first touch is the emulated
// mouse), each frame is preceded by the shell's touch-phase step, and each frame's messages are logged by a
// behaviour on the objects hit. Cameras made here are the only ones enabled.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Runtime/Input/TouchInput.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Runtime/ScriptInterface/SendMouseEvents.h"
#include "Runtime/ScriptInterface/TextAPI.h"
#include "Runtime/Serialize/Player/BuildSettings.h"
#include "Runtime/Serialize/Player/PlayerServices.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Tests/GfxDevice/RecordingGfxDevice.h"
#include "Tests/ScriptInterface/PlayerLoop/ScriptAPIPlayerTest.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using namespace scriptapitest;
namespace api = ZorvaEngine;

std::vector<std::string>& MouseLog()
{
    static std::vector<std::string> log;
    return log;
}

// Logs every mouse message it gets as "<object>:<message>".
class MouseLogger : public api::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MouseLogger, api::MonoBehaviour, "", "MouseLogger")
  public:
    void Log(const char* message)
    {
        MouseLog().push_back(scripthost::StringToUtf8(get_gameObject()->get_name()) + ":" + message);
    }
    void OnMousePress() { Log("Press"); }
    void OnMouseHold() { Log("Hold"); }
    void OnMouseClick() { Log("Click"); }
    void OnMouseRelease() { Log("Release"); }
    void OnMouseHoverBegin() { Log("HoverBegin"); }
    void OnMouseHover() { Log("Hover"); }
    void OnMouseHoverEnd() { Log("HoverEnd"); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<MouseLogger>& c)
    {
        c.Method<&MouseLogger::OnMousePress>("OnMousePress")
            .Method<&MouseLogger::OnMouseHold>("OnMouseHold")
            .Method<&MouseLogger::OnMouseClick>("OnMouseClick")
            .Method<&MouseLogger::OnMouseRelease>("OnMouseRelease")
            .Method<&MouseLogger::OnMouseHoverBegin>("OnMouseHoverBegin")
            .Method<&MouseLogger::OnMouseHover>("OnMouseHover")
            .Method<&MouseLogger::OnMouseHoverEnd>("OnMouseHoverEnd");
    }
};

void DeclareMouseModule(scripthost::ModuleBuilder& m)
{
    m.Class<MouseLogger>();
}

using Log = std::vector<std::string>;

class MouseEventsScriptAPITest : public ScriptAPIPlayerTest
{
  protected:
    void SetUp() override
    {
        scripthost::RegisterModule("MouseAPIProbe.dll", &DeclareMouseModule);
        ScriptAPIPlayerTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(GetBuildSettings(), nullptr);
        GetBuildSettings()->usesOnMouseEvents = true;
        // Only the cameras of the test take part.
        const int32_t count = api::Camera::get_allCamerasCount();
        auto* cameras = scripthost::NewArrayOf<api::Camera*>(&scripthost::ClassOf<api::Camera>(), count);
        api::Camera::GetAllCameras(cameras);
        for (int32_t i = 0; i < count; ++i)
            (*cameras)[i]->set_enabled(false);
        // The surface size the shell reports and renders at, which touches are located on.
        const Rectf window = GetRenderManager().WindowArea();
        const int width = window.width > 0.0f ? static_cast<int>(window.width) : 128;
        const int height = window.height > 0.0f ? static_cast<int>(window.height) : 128;
        ScreenSurfaceSizeChanged(width, height, 1);
        ScreenSetRenderingSize(width, height);
        ResetTouches();
        ResetTouchEmulationState();
        MouseLog().clear();
    }

    void TearDown() override
    {
        ScriptAPIPlayerTest::TearDown();
        ResetTouches();
        ResetTouchEmulationState();
        ResetScreenState();
    }

    // A perspective camera at the origin looking along +z; clear flags 1 sky box, 2 colour, 3 depth only.
    api::Camera* MakeCamera(const char* name, float depth, uint32_t clearFlags)
    {
        api::Camera* camera = AddComponentOnNew<api::Camera>(name);
        ::Camera& engine = EngineCamera(camera);
        engine.SetDepth(depth);
        engine.StoreClearMode(clearFlags);
        return camera;
    }

    static ::Camera& EngineCamera(api::Camera* camera) { return *static_cast<::Camera*>(camera->m_CachedPtr); }

    // A unit box with the logger in front of the cameras.
    api::GameObject* MakeBox(const char* name, float z = 5.0f)
    {
        auto* box = api::GameObject::Create(S(name));
        box->get_transform()->set_position(api::Vector3(0.0f, 0.0f, z));
        box->AddComponent(api::TypeOf<api::BoxCollider>());
        box->AddComponent(api::TypeOf<MouseLogger>());
        return box;
    }

    // One frame as the shell runs it: the finger's event at the screen's centre (none: no event), the touch
    // phases settled, the frame; its messages.
    static constexpr int kNoTouch = -1;
    Log Step(int phase = kNoTouch)
    {
        if (phase != kNoTouch)
        {
            PlatformTouch touch;
            touch.identity = 1;
            touch.phase = phase;
            touch.timestamp = m_TouchTime += 0.02;
            // View points with the origin at the top left; without a view geometry they are screen pixels.
            touch.x = touch.previousX = m_ScreenRect.get_x() + m_ScreenRect.get_width() * 0.5f;
            touch.y = touch.previousY =
                m_ScreenRect.get_height() - (m_ScreenRect.get_y() + m_ScreenRect.get_height() * 0.5f);
            UpdateTouches(&touch, 1, &touch, 1);
        }
        UpdateTouchPhases();
        MouseLog().clear();
        Frame();
        return MouseLog();
    }

    api::Rect m_ScreenRect;
    double m_TouchTime = 0.0;
};

TEST_F(MouseEventsScriptAPITest, PressHoldAndReleaseOverOneObjectSendTheMessagesInOrder)
{
    api::Camera* camera = MakeCamera("Main", 0.0f, 2);
    m_ScreenRect = camera->get_pixelRect();
    MakeBox("Box");
    // No finger yet: the pointer is not over the box.
    EXPECT_EQ(Step(), Log{});
    EXPECT_EQ(Step(kTouchBegan), (Log{"Box:Press", "Box:HoverBegin", "Box:Hover"}));
    EXPECT_EQ(Step(kTouchStationary), (Log{"Box:Hold", "Box:Hover"}));
    EXPECT_EQ(Step(), (Log{"Box:Hold", "Box:Hover"}));
    EXPECT_EQ(Step(kTouchEnded), (Log{"Box:Click", "Box:Release", "Box:Hover"}));
    // The emulated mouse stays where the finger left.
    EXPECT_EQ(Step(), (Log{"Box:Hover"}));
}

TEST_F(MouseEventsScriptAPITest, AFrameWhoseMouseTheGUITookEmptiesEveryHitButKeepsTheHeldPress)
{
    api::Camera* camera = MakeCamera("Main", 0.0f, 2);
    m_ScreenRect = camera->get_pixelRect();
    MakeBox("Box");
    EXPECT_EQ(Step(kTouchBegan), (Log{"Box:Press", "Box:HoverBegin", "Box:Hover"}));
    PlayerServices& services = GetPlayerServices();
    const auto saved = services.guiMouseEventsFlag;
    services.guiMouseEventsFlag = [] { return true; };
    EXPECT_EQ(Step(kTouchStationary), (Log{"Box:Hold", "Box:HoverEnd"}));
    services.guiMouseEventsFlag = saved;
    EXPECT_EQ(Step(kTouchEnded), (Log{"Box:Click", "Box:Release", "Box:HoverBegin", "Box:Hover"}));
}

TEST_F(MouseEventsScriptAPITest, ALaterDepthOnlyCameraKeepsTheHitAndOneClearingToAColourEmptiesIt)
{
    api::Camera* first = MakeCamera("First", 0.0f, 2);
    m_ScreenRect = first->get_pixelRect();
    MakeBox("Box");
    EXPECT_EQ(Step(kTouchBegan), (Log{"Box:Press", "Box:HoverBegin", "Box:Hover"}));
    EXPECT_EQ(Step(kTouchEnded), (Log{"Box:Click", "Box:Release", "Box:Hover"}));
    // The overlay looks away from the box: it hits nothing.
    api::Camera* overlay = MakeCamera("Overlay", 1.0f, 3);
    overlay->get_transform()->set_position(api::Vector3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(Step(), (Log{"Box:Hover"})) << "a depth-only camera leaves the earlier hit";
    EngineCamera(overlay).StoreClearMode(2);
    EXPECT_EQ(Step(), (Log{"Box:HoverEnd"})) << "a camera clearing to a colour empties it";
    EngineCamera(overlay).StoreClearMode(3);
    EXPECT_EQ(Step(), (Log{"Box:HoverBegin", "Box:Hover"}));
}

TEST_F(MouseEventsScriptAPITest, TheBodysObjectGetsTheMessagesAndRenderTextureCamerasAreSkipped)
{
    api::Camera* camera = MakeCamera("Main", 0.0f, 2);
    m_ScreenRect = camera->get_pixelRect();
    // The collider's rigid body sits on its parent.
    auto* body = api::GameObject::Create(S("Body"));
    body->AddComponent(api::TypeOf<api::Rigidbody>());
    body->AddComponent(api::TypeOf<MouseLogger>());
    api::GameObject* part = MakeBox("Part");
    part->get_transform()->set_parent(body->get_transform());
    EXPECT_EQ(Step(kTouchBegan), (Log{"Body:Press", "Body:HoverBegin", "Body:Hover"}));

    // The same camera drawing into a render texture takes no part.
    auto* texture = static_cast<::RenderTexture*>(
        Object::Produce(::RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->SetWidth(16);
    texture->SetHeight(16);
    texture->AwakeAfterLoad(4);
    camera->set_targetTexture(dynamic_cast<api::Object*>(GetOrCreateScriptingObject(texture)));
    // The press stays with the body: it is held, no longer hovered.
    EXPECT_EQ(Step(kTouchStationary), (Log{"Body:Hold", "Body:HoverEnd"}));
    EXPECT_EQ(Step(kTouchEnded), (Log{"Body:Release"})) << "released elsewhere: no click";
}

TEST_F(MouseEventsScriptAPITest, ACameraWithEventMaskZeroStillGivesGUIElementHits)
{
    api::Camera* camera = MakeCamera("Main", 0.0f, 2);
    m_ScreenRect = camera->get_pixelRect();
    camera->get_gameObject()->AddComponent(api::TypeOf<api::GUILayer>());
    camera->set_eventMask(0);
    MakeBox("Box");

    // A GUI text over the screen's centre in a dynamic font.
    auto* font = static_cast<::Font*>(Object::Produce(::Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    font->SetConvertCase(kDynamicFont);
    font->SetFontSize(64);
    font->SetLineSpacing(75.0f); // what the content builder stores for the face at this size
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto* fontTexture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateObjectDefault));
    fontTexture->Reset();
    font->SetTexture(PPtr<Texture>(fontTexture->GetInstanceID()));
    font->AwakeAfterLoad(1);
    api::Material* material = api::Material::Create(api::Shader::Find(S("Diffuse")));
    ASSERT_NE(material, nullptr);
    font->SetMaterialInstanceID(material->GetInstanceID());
    auto* label = api::GameObject::Create(S("Label"));
    label->get_transform()->set_position(api::Vector3(0.5f, 0.5f, 0.0f));
    auto* text = dynamic_cast<api::GUIText*>(label->AddComponent(api::TypeOf<api::GUIText>()));
    ASSERT_NE(text, nullptr);
    label->AddComponent(api::TypeOf<MouseLogger>());
    auto& engineText = *static_cast<::GUIText*>(text->m_CachedPtr);
    engineText.m_Font = PPtr<::Font>(font->GetInstanceID());
    engineText.m_Anchor = 4; // middle centre
    text->set_text(S("WWWWWWWW"));

    // The GUI layer learns of the new element when it renders: frames drawn on a recording device.
    RecordingGfxDevice device;
    GfxDevice* previous = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    SetGfxDevice(&device);
    Frame();
    // The GUI element is hit; the box is not (event mask 0 skips the physics kinds).
    EXPECT_EQ(Step(kTouchBegan), (Log{"Label:Press", "Label:HoverBegin", "Label:Hover"}));
    EXPECT_EQ(Step(kTouchEnded), (Log{"Label:Click", "Label:Release", "Label:Hover"}));
    SetGfxDevice(previous);
}
} // namespace
