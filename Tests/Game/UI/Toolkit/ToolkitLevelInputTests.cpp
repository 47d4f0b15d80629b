// The input camera of a level written by the content builder and read back through the serialized-file
// reader when the player loads it: the level's camera carries the UICamera, its widgets the box colliders the
// toolkit fits to them (no depth) and a recorder; scripted touches through the real player loop reach the
// widget under the finger, the front-most by touch depth where two overlap.

#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Tests/Game/UI/Toolkit/Support/InputTestScripts.h"
#include "Tests/Game/UI/Toolkit/Support/MenuLevelSupport.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"
#include "Tools/ContentBuilder/InterfaceContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UICamera;
using Transcript = std::vector<std::string>;

constexpr uint32_t kMenuLayer = kToolkitMenuLayer;
constexpr int kMenuHalf = kToolkitMenuHalf;
constexpr int kMenuLevelIndex = kContentLevelCount;

InterfaceObjectDescription Button(const char* name, int parent, float x, float y, int size, int order)
{
    InterfaceObjectDescription object;
    object.name = name;
    object.parent = parent;
    object.localPosition = Vector3f(x, y, 0.0f);
    object.layer = kMenuLayer;
    InterfaceWidgetSettings widget;
    widget.width = widget.height = size;
    widget.drawOrder = order;
    object.behaviours.push_back(WidgetBehaviour("", "TestQuadWidget", "ToolkitTestScripts.dll", widget,
                                                {InterfaceFieldValue::MaterialAt(0), InterfaceFieldValue::Int(0)}));
    object.behaviours.push_back({"", "NoticeRecorder", "ToolkitTestScripts.dll", {}});
    object.hasBoxCollider = true;
    // As the toolkit fits them: the widget's rectangle, no depth.
    object.boxSize = Vector3f(static_cast<float>(size), static_cast<float>(size), 0.0f);
    return object;
}

// A menu: the camera with the input camera 10 units before a panel; "Back" fills the screen, "Play" (16 × 16
// at (-16, 16)) lies over it, drawn later, so it is touched first.
std::vector<InterfaceLevelDescription> MenuLevel()
{
    InterfaceLevelDescription level = ToolkitMenuLevel("Assets/Scenes/ToolkitMenu.scene");
    level.objects.push_back(Button("Back", 1, 0, 0, 64, 0));
    level.objects.push_back(Button("Play", 1, -16, 16, 16, 1));
    return {level};
}

class ToolkitLevelInputTest : public ToolkitTestFixture
{
  protected:
    const std::vector<InterfaceLevelDescription>* ExtraLevels() const override { return &m_Levels; }
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        NoticeRecorder::log.clear();
        Frame(1.0);
    }
    void TearDown() override
    {
        NoticeRecorder::log.clear();
        ToolkitTestFixture::TearDown();
    }
    // A tap at view units (x, y) from the screen's centre.
    void Tap(float x, float y)
    {
        Touch(0, kTouchBegan, kMenuHalf + x, kMenuHalf + y);
        Frame();
        Touch(0, kTouchEnded, kMenuHalf + x, kMenuHalf + y);
        Frame();
    }
    static Transcript TakeLog()
    {
        Transcript out = NoticeRecorder::log;
        NoticeRecorder::log.clear();
        return out;
    }

    std::vector<InterfaceLevelDescription> m_Levels = MenuLevel();
};

TEST_F(ToolkitLevelInputTest, ATapOnALoadedMenuReachesTheWidgetUnderTheFinger)
{
    api::Application::LoadLevel(kMenuLevelIndex);
    Frames(3);
    // (On the null device the widgets' shader has no pass it can use; that error is the only one.)
    ASSERT_EQ(CountReports(kLogTypeError, "") - CountReports(kLogTypeError, "subshader"), 0) << ReportText();
    UICamera* input = UICamera::eventOwner();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(scripthost::StringToUtf8(input->get_gameObject()->get_name()), "MenuCamera");
    // The level's input camera reads back the class's defaults (the device turns mouse and keys off).
    EXPECT_EQ(input->hitMode, UICamera::WidgetDepth);
    // -1 (every layer) becomes the camera's culling mask at wake-up.
    EXPECT_EQ(input->receiverLayers, static_cast<int32_t>(1u << kMenuLayer));
    EXPECT_FALSE(input->mouseInput);
    EXPECT_TRUE(input->touchInput);
    {
        api::GameObject* other = api::GameObject::Create(scripthost::NewStringFromUtf8("Fresh"));
        UICamera* fresh = other->AddComponent<UICamera>();
        auto text = [](api::ManagedString* s) { return s != nullptr ? scripthost::StringToUtf8(s) : "<none>"; };
        EXPECT_EQ(text(input->wheelAxis), text(fresh->wheelAxis));
        EXPECT_EQ(text(input->navVerticalAxis), text(fresh->navVerticalAxis));
        EXPECT_EQ(text(input->navHorizontalAxis), text(fresh->navHorizontalAxis));
        EXPECT_EQ(input->multiTouch, fresh->multiTouch);
        EXPECT_EQ(input->pressStaysOnTarget, fresh->pressStaysOnTarget);
        EXPECT_EQ(input->keepTooltipOnMove, fresh->keepTooltipOnMove);
        EXPECT_EQ(input->tooltipWait, fresh->tooltipWait);
        EXPECT_EQ(input->mouseDragStart, fresh->mouseDragStart);
        EXPECT_EQ(input->mouseClickSlop, fresh->mouseClickSlop);
        EXPECT_EQ(input->touchDragStart, fresh->touchDragStart);
        EXPECT_EQ(input->touchClickSlop, fresh->touchClickSlop);
        EXPECT_EQ(input->rayLength, fresh->rayLength);
        EXPECT_EQ(input->confirmKeyPrimary, fresh->confirmKeyPrimary);
        EXPECT_EQ(input->confirmKeySecondary, fresh->confirmKeySecondary);
        EXPECT_EQ(input->backKeyPrimary, fresh->backKeyPrimary);
        EXPECT_EQ(input->backKeySecondary, fresh->backKeySecondary);
        api::Object::DestroyImmediate(other);
    }
    ASSERT_EQ(UICamera::eventOwner(), input);

    Tap(-16, 16);
    const Transcript onPlay = {
        "Play OnPressChanged(true) id=0 cam=MenuCamera hit=Play",
        "Play OnPressChanged(false) id=0 cam=MenuCamera hit=Play",
        "Play OnSelectionChanged(true) id=0 cam=MenuCamera hit=Play",
        "Play OnActivated id=0 cam=MenuCamera hit=Play",
    };
    EXPECT_EQ(TakeLog(), onPlay);

    Tap(20, -20);
    const Transcript onBack = {
        "Back OnPressChanged(true) id=0 cam=MenuCamera hit=Back",
        "Play OnSelectionChanged(false) id=0 cam=MenuCamera hit=Back",
        "Back OnPressChanged(false) id=0 cam=MenuCamera hit=Back",
        "Back OnSelectionChanged(true) id=0 cam=MenuCamera hit=Back",
        "Back OnActivated id=0 cam=MenuCamera hit=Back",
    };
    EXPECT_EQ(TakeLog(), onBack);
}
} // namespace
