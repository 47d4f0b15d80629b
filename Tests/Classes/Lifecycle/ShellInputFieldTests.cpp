// The toolkit's text input field in the shipped program's process: the headless shell runs the built game,
// a scripted touch taps a field under an input camera, the field opens the shell's on-screen keyboard with
// its text and keyboard type, scripted typing reaches the field filtered by its character rule, and the
// keyboard's return key (or its Cancel button) ends the editing.

#include "Classes/KeyboardDelegate.h"
#include "Classes/ZorvaAppController.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Input/UICamera.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/Shell/TextInput.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"
#include "Tests/Classes/Lifecycle/HeadlessShellRun.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
namespace api = ZorvaEngine;

int g_Submits = 0;
void CountSubmit(scripthost::ManagedObject*)
{
    ++g_Submits;
}

api::ManagedString* Text(const char* text)
{
    return scripthost::NewStringFromUtf8(text);
}

std::string Utf8(api::ManagedString* s)
{
    return s != nullptr ? scripthost::StringToUtf8(s) : std::string();
}

// An orthographic input camera and a field whose collider covers the whole view, so any touch taps it.
Toolkit::UIInputField* MakeFieldScene()
{
    api::GameObject* cameraObject = api::GameObject::Create(Text("Field Camera"));
    cameraObject->get_transform()->set_position(api::Vector3(0.0f, 0.0f, -10.0f));
    auto* camera = dynamic_cast<api::Camera*>(cameraObject->AddComponent(Text("Camera")));
    camera->set_orthographic(true);
    camera->set_orthographicSize(240.0f);
    cameraObject->AddComponent<Toolkit::UICamera>();

    api::GameObject* fieldObject = api::GameObject::Create(Text("Field"));
    auto* box = dynamic_cast<api::BoxCollider*>(fieldObject->AddComponent(Text("BoxCollider")));
    box->set_size(api::Vector3(10000.0f, 10000.0f, 1.0f));
    auto* label = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(fieldObject);
    label->SetText(Text("Your name"));
    auto* field = fieldObject->AddComponent<Toolkit::UIInputField>();
    field->textLabel = label;
    field->keyboardKind = 5;
    field->charRule = Toolkit::UIInputField::CharRule::PersonName;
    Toolkit::UICallback::AddFunction(field->GetSubmitCallbacks(),
                                     Toolkit::UICallbackFunction::Create(&CountSubmit, nullptr, "Count"));
    return field;
}

struct Seen
{
    bool opened = false;
    bool selected = false;
    int keyboardType = -1;
    bool secure = true;
    std::string typed;
    std::string shown;
    bool deselected = false;
    std::string content;
    std::string finalShown;
};

Seen RunField(const char* script)
{
    Seen seen;
    Toolkit::UIInputField* field = nullptr;
    ZorvaAppController controller;
    RunHeadlessFrames(controller, "320x480", 14, script,
                      [&](long long tick)
                      {
                          if (field == nullptr && tick >= 1)
                              field = MakeFieldScene();
                          if (field == nullptr)
                              return;
                          if (tick == 5 && !seen.opened)
                          {
                              seen.opened = Toolkit::UIInputField::touchKeyboard != nullptr;
                              seen.selected = field->get_isSelected();
                              seen.keyboardType = KeyboardDelegate::Instance().textField().keyboardType;
                              seen.secure = KeyboardDelegate::Instance().textField().secureTextEntry;
                          }
                          if (tick == 8)
                          {
                              seen.typed = Utf8(field->get_content());
                              seen.shown = Utf8(field->textLabel->GetText());
                          }
                          if (tick == 12)
                          {
                              seen.deselected =
                                  !field->get_isSelected() && Toolkit::UIInputField::focusedField == nullptr;
                              seen.content = Utf8(field->get_content());
                              seen.finalShown = Utf8(field->textLabel->GetText());
                          }
                      });
    return seen;
}

// Each case starts the shell's process state over the built bundle.
class ShellInputFieldTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        const ShellTestBundle& bundle = ShellTestBundle::Get();
        ASSERT_FALSE(bundle.bundle.empty());
        StartShellProcess(bundle);
        g_Submits = 0;
    }
};

TEST_F(ShellInputFieldTest, ATapOpensTheKeyboardTypingIsFilteredAndReturnSubmits)
{
    const Seen seen = RunField("2:touch-began 1 160 240;3:touch-ended 1 160 240;6:type aNNa  maRIE;9:key-return");
    EXPECT_TRUE(seen.opened);
    EXPECT_TRUE(seen.selected);
    EXPECT_EQ(seen.keyboardType, 5);
    EXPECT_FALSE(seen.secure);
    EXPECT_EQ(seen.typed, "Anna Marie");
    EXPECT_EQ(seen.shown, "Anna Marie");
    EXPECT_EQ(g_Submits, 1);
    EXPECT_TRUE(seen.deselected);
    EXPECT_EQ(seen.content, "Anna Marie");
    EXPECT_EQ(seen.finalShown, "Anna Marie");
}

TEST_F(ShellInputFieldTest, TheKeyboardsCancelEndsEditingWithoutSubmitting)
{
    const Seen seen = RunField("2:touch-began 1 160 240;3:touch-ended 1 160 240;6:type bob;9:keyboard-cancel");
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.typed, "Bob");
    EXPECT_EQ(g_Submits, 0);
    EXPECT_TRUE(seen.deselected);
    // The keyboard gives back the text it opened with: the field is empty again and shows its placeholder.
    EXPECT_EQ(seen.content, "");
    EXPECT_EQ(seen.finalShown, "Your name");
}
} // namespace
