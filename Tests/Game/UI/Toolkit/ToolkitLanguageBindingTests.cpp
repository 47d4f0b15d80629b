// The language bindings and the camera height fitter through the real player loop: a bound label under a
// root follows a language change in the same frame and keeps the key it took from its own text; the fitter's
// orthographic size per viewport and object scale.

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/UILanguageBinding.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UILanguageTable;
using Toolkit::UITextAssetReader;

api::ManagedString* BindingText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

using ToolkitLanguageBindingTest = ToolkitTestFixture;

TEST_F(ToolkitLanguageBindingTest, BoundLabelFollowsTheLanguageAndKeepsItsOwnTextAsKey)
{
    api::GameObject* rootObject = api::GameObject::Create(BindingText("Root"));
    rootObject->AddComponent<Toolkit::UIRootScaler>();
    auto* panel = Toolkit::UIToolkitTools::CreateChildComponent<Toolkit::UIPanel>(rootObject);
    auto* keyed = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(panel->get_gameObject());
    auto* ownText = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(panel->get_gameObject());
    ownText->SetText(BindingText("hello"));
    keyed->get_gameObject()->AddComponent<Toolkit::UILanguageBinding>()->textKey = BindingText("title");
    ownText->get_gameObject()->AddComponent<Toolkit::UILanguageBinding>();
    UILanguageTable* table = UILanguageTable::GetInstance();
    table->LoadEntries(BindingText("One"),
                       UITextAssetReader("title = Title one\nhello = Hello one\n").ReadKeyValuePairs());
    Frame();
    EXPECT_EQ(scripthost::StringToUtf8(keyed->GetText()), "Title one");
    EXPECT_EQ(scripthost::StringToUtf8(ownText->GetText()), "Hello one");

    table->LoadEntries(BindingText("Two"), UITextAssetReader("hello = Hello two\n").ReadKeyValuePairs());
    EXPECT_EQ(scripthost::StringToUtf8(keyed->GetText()), "title");
    EXPECT_EQ(scripthost::StringToUtf8(ownText->GetText()), "Hello two");
    api::Object::Destroy(table->get_gameObject());
    Frame();
}

TEST_F(ToolkitLanguageBindingTest, HeightFitterSizesTheCameraToTheViewport)
{
    struct Case
    {
        float viewportHeight;
        float scaleY;
        float size;
    };
    for (const Case& c : {Case{1.0f, 1.0f, 320.0f}, Case{0.5f, 1.0f, 160.0f}, Case{1.0f, 0.01f, 3.2f}})
        EXPECT_FLOAT_EQ(Toolkit::UICameraHeightFitter::FittedSize(0.0f, c.viewportHeight, 640.0f, c.scaleY), c.size);

    api::GameObject* owner = api::GameObject::Create(BindingText("Fitted"));
    auto* camera = dynamic_cast<api::Camera*>(owner->AddComponent(BindingText("Camera")));
    ASSERT_NE(camera, nullptr);
    owner->AddComponent<Toolkit::UICameraHeightFitter>();
    camera->set_rect(api::Rect(0.0f, 0.25f, 1.0f, 0.5f));
    owner->get_transform()->set_localScale(api::Vector3(1.0f, 0.5f, 1.0f));
    Frame();
    Frame();
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_FLOAT_EQ(camera->get_orthographicSize(), static_cast<float>(api::Screen::get_height()) * 0.125f);
}
} // namespace
