// A button wired by method name in level data: the content builder writes a UIClickButton whose click
// callbacks name a behaviour of the level and one of its functions (one record runs once), the player reads
// the level back through the serialized-file reader, and scripted taps through the real player loop call the
// named functions.

#include "Game/UI/Toolkit/Controls/UIButtonFeedback.h"
#include "Game/UI/Toolkit/Core/HostLists.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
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

constexpr int kButtonMenuLevelIndex = kContentLevelCount;
constexpr int kListenerObject = 2;

// A menu whose panel holds a listener (a CallbackProbe) and a button filling the screen whose click pings the
// listener and, once, pongs it.
std::vector<InterfaceLevelDescription> ButtonMenuLevel()
{
    InterfaceLevelDescription level = ToolkitMenuLevel("Assets/Scenes/ToolkitButtonMenu.scene");

    InterfaceObjectDescription listener;
    listener.name = "Listener";
    listener.parent = kToolkitMenuPanel;
    listener.behaviours.push_back({"Tests.Probes",
                                   "CallbackProbe",
                                   "ToolkitTestScripts.dll",
                                   {InterfaceFieldValue::Int(0), InterfaceFieldValue::Int(0)}});
    level.objects.push_back(listener); // kListenerObject

    InterfaceObjectDescription button;
    button.name = "Play";
    button.parent = kToolkitMenuPanel;
    button.layer = kToolkitMenuLayer;
    InterfaceWidgetSettings widget;
    widget.width = widget.height = 64;
    button.behaviours.push_back(WidgetBehaviour("", "TestQuadWidget", "ToolkitTestScripts.dll", widget,
                                                {InterfaceFieldValue::MaterialAt(0), InterfaceFieldValue::Int(0)}));
    InterfaceClickButtonSettings settings;
    settings.clickCallbacks = {{kListenerObject, 0, "Ping", false}, {kListenerObject, 0, "Pong", true}};
    button.behaviours.push_back(ClickButtonBehaviour(settings));
    button.hasBoxCollider = true;
    button.boxSize = Vector3f(64.0f, 64.0f, 0.0f);
    level.objects.push_back(button);
    return {level};
}

class ToolkitLevelButtonTest : public ToolkitTestFixture
{
  protected:
    const std::vector<InterfaceLevelDescription>* ExtraLevels() const override { return &m_Levels; }
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        Frame(1.0);
    }
    void Tap()
    {
        Touch(0, kTouchBegan, kToolkitMenuHalf, kToolkitMenuHalf);
        Frame();
        Touch(0, kTouchEnded, kToolkitMenuHalf, kToolkitMenuHalf);
        Frame();
    }
    template <class T> static T* Find(const char* objectName)
    {
        api::GameObject* object = api::GameObject::Find(scripthost::NewStringFromUtf8(objectName));
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    std::vector<InterfaceLevelDescription> m_Levels = ButtonMenuLevel();
};

TEST_F(ToolkitLevelButtonTest, ALoadedButtonCallsTheFunctionsItsDataNames)
{
    api::Application::LoadLevel(kButtonMenuLevelIndex);
    Frames(3);
    // (On the null device the widgets' shader has no pass it can use; that error is the only one.)
    ASSERT_EQ(CountReports(kLogTypeError, "") - CountReports(kLogTypeError, "subshader"), 0) << ReportText();
    auto* probe = Find<CallbackProbe>("Listener");
    auto* button = Find<Toolkit::UIClickButton>("Play");
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(Toolkit::HostLists::Count(button->clickCallbacks), 2);
    Toolkit::UICallback* first = Toolkit::UICallback::At(button->clickCallbacks, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->targetBehaviour, probe) << "the record's target is the level's behaviour";
    EXPECT_EQ(scripthost::StringToUtf8(first->functionName), "Ping");
    EXPECT_FALSE(first->runOnce);
    EXPECT_TRUE(Toolkit::UICallback::At(button->clickCallbacks, 1)->runOnce);

    Tap();
    EXPECT_EQ(probe->pings, 1);
    EXPECT_EQ(probe->pongs, 1);
    Tap();
    EXPECT_EQ(probe->pings, 2);
    EXPECT_EQ(probe->pongs, 1) << "the run-once record left the list after its first click";
    EXPECT_EQ(Toolkit::HostLists::Count(button->clickCallbacks), 1);
    EXPECT_EQ(CountReports(kLogTypeError, "") - CountReports(kLogTypeError, "subshader"), 0) << ReportText();
}
} // namespace
