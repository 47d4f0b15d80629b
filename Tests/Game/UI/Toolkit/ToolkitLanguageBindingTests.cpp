// The language bindings and the camera height fitter through the real player loop: bound labels, sprite names
// and input-field placeholders under every root follow a language change in the same frame, and a label keeps
// the key it took from its own text; the fitter's orthographic size per viewport and object scale.

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UIInputField.h"
#include "Game/UI/Toolkit/Layout/UILanguageBinding.h"
#include "Game/UI/Toolkit/Layout/UILanguageTable.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UILanguageTable;
using Toolkit::UITextAssetReader;

// Builds small interface trees in code, feeds the language table from in-memory text and reads
// back what the bound components show. Both binding tests fetch the single table through
// GetInstance, replace its contents with LoadEntries and destroy its object at the end, so that
// the next test starts without it. The fitter test uses no table: it checks the size formula
// directly, then expects the same numbers from cameras that have run in the player loop.
api::ManagedString* BindingText(const std::string& text)
{
    return scripthost::NewStringFromUtf8(text);
}

using ToolkitLanguageBindingTest = ToolkitTestFixture;

// Covers both sources of a key, an explicit textKey and the label's own text, and then a second
// language that lacks one of the two keys.
TEST_F(ToolkitLanguageBindingTest, BoundLabelFollowsTheLanguageAndKeepsItsOwnTextAsKey)
{
    api::GameObject* rootObject = api::GameObject::Create(BindingText("Root"));
    rootObject->AddComponent<Toolkit::UIRootScaler>();
    auto* panel = Toolkit::UIToolkitTools::CreateChildComponent<Toolkit::UIPanel>(rootObject);
    auto* keyed = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(panel->get_gameObject());
    auto* ownText = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(panel->get_gameObject());
    // The text is set before the binding is added, so it is already there whenever the binding
    // takes its key from it.
    ownText->SetText(BindingText("hello"));
    keyed->get_gameObject()->AddComponent<Toolkit::UILanguageBinding>()->textKey = BindingText("title");
    // No textKey is given here, so "hello" from the label has to serve as the key.
    ownText->get_gameObject()->AddComponent<Toolkit::UILanguageBinding>();
    UILanguageTable* table = UILanguageTable::GetInstance();
    table->LoadEntries(BindingText("One"),
                       UITextAssetReader("title = Title one\nhello = Hello one\n").ReadKeyValuePairs());
    Frame();
    EXPECT_EQ(scripthost::StringToUtf8(keyed->GetText()), "Title one");
    EXPECT_EQ(scripthost::StringToUtf8(ownText->GetText()), "Hello one");

    // This load replaces the entries instead of merging them: "title" is gone, so its label falls
    // back to the key itself. The other label shows "Hello one" by now. Looking that text up would
    // find nothing, so "Hello two" proves that the key "hello" was kept.
    table->LoadEntries(BindingText("Two"), UITextAssetReader("hello = Hello two\n").ReadKeyValuePairs());
    EXPECT_EQ(scripthost::StringToUtf8(keyed->GetText()), "title");
    EXPECT_EQ(scripthost::StringToUtf8(ownText->GetText()), "Hello two");
    // Destroy is deferred, so the frame after it is needed for the table to be gone when the test
    // ends.
    api::Object::Destroy(table->get_gameObject());
    Frame();
}

// Two roots with the same three bound components show that a change is not limited to the first
// root found.
TEST_F(ToolkitLanguageBindingTest, ALanguageChangeReachesLabelsSpritesAndFieldsUnderEveryRoot)
{
    UILanguageTable* table = UILanguageTable::GetInstance();
    table->LoadEntries(BindingText("One"),
                       UITextAssetReader("title = Title one\nicon = Icon one\nhint = Hint one\n").ReadKeyValuePairs());
    std::vector<Toolkit::UITextWidget*> labels;
    std::vector<Toolkit::UISpriteWidget*> sprites;
    std::vector<Toolkit::UIInputField*> fields;
    for (const char* name : {"First root", "Second root"})
    {
        api::GameObject* rootObject = api::GameObject::Create(BindingText(name));
        rootObject->AddComponent<Toolkit::UIRootScaler>();
        auto* panel = Toolkit::UIToolkitTools::CreateChildComponent<Toolkit::UIPanel>(rootObject);
        auto* label = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(panel->get_gameObject());
        label->get_gameObject()->AddComponent<Toolkit::UILanguageBinding>()->textKey = BindingText("title");
        auto* sprite = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UISpriteWidget>(panel->get_gameObject());
        sprite->get_gameObject()->AddComponent<Toolkit::UILanguageBinding>()->textKey = BindingText("icon");
        // A field's label: the binding changes the placeholder the field shows while empty.
        auto* fieldLabel = Toolkit::UIToolkitTools::CreateChildWidget<Toolkit::UITextWidget>(panel->get_gameObject());
        // This differs from both the key and the translation, so a binding that did nothing would
        // be noticed.
        fieldLabel->SetText(BindingText("label text"));
        // Field, label and binding share one object. The binding has to prefer the field's
        // placeholder over the label's text, or a language change would overwrite what was typed.
        auto* field = fieldLabel->get_gameObject()->AddComponent<Toolkit::UIInputField>();
        field->textLabel = fieldLabel;
        fieldLabel->get_gameObject()->AddComponent<Toolkit::UILanguageBinding>()->textKey = BindingText("hint");
        labels.push_back(label);
        sprites.push_back(sprite);
        fields.push_back(field);
    }
    Frame();
    // Typed after the first frame, when the placeholder is already translated. From here on field
    // 0 is empty and field 1 has content, which is why the label checks below differ per field.
    fields[1]->set_content(BindingText("typed"));
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(scripthost::StringToUtf8(labels[i]->GetText()), "Title one");
        EXPECT_EQ(scripthost::StringToUtf8(sprites[i]->GetSpriteName()), "Icon one");
        EXPECT_EQ(scripthost::StringToUtf8(fields[i]->get_placeholder()), "Hint one");
    }
    EXPECT_EQ(scripthost::StringToUtf8(fields[0]->textLabel->GetText()), "Hint one");

    // The change reaches every root's bindings at once, without a frame.
    table->LoadEntries(BindingText("Two"),
                       UITextAssetReader("title = Title two\nicon = Icon two\nhint = Hint two\n").ReadKeyValuePairs());
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(scripthost::StringToUtf8(labels[i]->GetText()), "Title two");
        EXPECT_EQ(scripthost::StringToUtf8(sprites[i]->GetSpriteName()), "Icon two");
        EXPECT_EQ(scripthost::StringToUtf8(fields[i]->get_placeholder()), "Hint two");
    }
    EXPECT_EQ(scripthost::StringToUtf8(fields[0]->textLabel->GetText()), "Hint two") << "the empty field shows it";
    EXPECT_EQ(scripthost::StringToUtf8(fields[1]->textLabel->GetText()), "typed") << "the field keeps its text";
    EXPECT_EQ(scripthost::StringToUtf8(fields[1]->get_content()), "typed");
    api::Object::Destroy(table->get_gameObject());
    Frame();
}

TEST_F(ToolkitLanguageBindingTest, HeightFitterSizesTheCameraToTheViewport)
{
    struct Case
    {
        // A fraction of the screen's height, not pixels.
        float viewportHeight;
        float scaleY;
        float size;
    };
    for (const Case& c : {Case{1.0f, 1.0f, 320.0f}, Case{0.5f, 1.0f, 160.0f}, Case{1.0f, 0.01f, 3.2f}})
        EXPECT_FLOAT_EQ(Toolkit::UICameraHeightFitter::FittedSize(0.0f, c.viewportHeight, 640.0f, c.scaleY), c.size);

    // On a 1136 × 640 screen: full screen, half the viewport's height, an object scaled by 0.01.
    SetScreenSize(1136, 640);
    struct Placed
    {
        api::Rect viewport;
        float scaleY;
        float size;
    };
    // The second viewport starts at 0.25, yet its size is still 160: the height of the rectangle
    // counts, not its position.
    const Placed placed[] = {{api::Rect(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 320.0f},
                             {api::Rect(0.0f, 0.25f, 1.0f, 0.5f), 1.0f, 160.0f},
                             {api::Rect(0.0f, 0.0f, 1.0f, 1.0f), 0.01f, 3.2f}};
    std::vector<api::Camera*> cameras;
    for (const Placed& p : placed)
    {
        api::GameObject* owner = api::GameObject::Create(BindingText("Fitted"));
        auto* camera = dynamic_cast<api::Camera*>(owner->AddComponent(BindingText("Camera")));
        // Stops the test here, since the lines below dereference the camera.
        ASSERT_NE(camera, nullptr);
        owner->AddComponent<Toolkit::UICameraHeightFitter>();
        // Viewport and scale are set after the fitter is added, so the sizes below come out right
        // only if the fitter reads them later, during the frames.
        camera->set_rect(p.viewport);
        owner->get_transform()->set_localScale(api::Vector3(1.0f, p.scaleY, 1.0f));
        cameras.push_back(camera);
    }
    Frames(2);
    for (size_t i = 0; i < cameras.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The test never sets this itself.
        EXPECT_TRUE(cameras[i]->get_orthographic());
        EXPECT_NEAR(cameras[i]->get_orthographicSize(), placed[i].size, 1e-4f);
    }
}
} // namespace
