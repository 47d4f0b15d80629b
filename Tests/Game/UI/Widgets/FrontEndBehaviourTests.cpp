// The front end's small behaviours in the player started on level 0: the picture list, the version label
// over the application-version plugin's natives (this binary is the only one to bind them, so they answer
// as the test says) and the render-queue override on a renderer that shares its material.

#include "Game/Flow/FlowText.h"
#include "Game/Plugins/AppVersion.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Game/UI/Widgets/FrontEndBehaviours.h"
#include "Game/UI/Widgets/PictureList.h"
#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"
#include "Tests/Game/Flow/FlowTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
namespace api = ZorvaEngine;

// Drives the small behaviours inside a running player and reads back what they changed. The
// version label and the overridden renderer are built on a switched-off object, given their parts
// and fields, then switched on and run for a frame, so they start with complete data. The version
// texts travel through two file-level optionals: the test fills them, the registered natives hand
// out copies, and the label's text is read back here as UTF-8.
std::string LabelText(Toolkit::UITextWidget* label)
{
    return flowtext::Utf8(label->GetText());
}

class PictureListTest : public FlowPlayerTest
{
};

TEST_F(PictureListTest, GetGivesThePictureBelowTheLengthAndNoneFromItOn)
{
    auto* list = NewBehaviour<PictureList>("Pictures");
    // A new list has no array at all yet; the lookup must answer null for that too, not only for
    // an index out of range.
    EXPECT_EQ(list->Get(0), nullptr) << "no list";
    list->pictures = scripthost::NewArrayOf<api::Texture2D*>(&scripthost::ClassOf<api::Texture2D>(), 2);
    (*list->pictures)[0] = api::Texture2D::Create(2, 2);
    (*list->pictures)[1] = api::Texture2D::Create(2, 2);
    EXPECT_EQ(list->Get(0), (*list->pictures)[0]);
    EXPECT_EQ(list->Get(1), (*list->pictures)[1]);
    EXPECT_EQ(list->Get(2), nullptr) << "an index equal to the length";
    EXPECT_EQ(list->Get(-1), nullptr);
}

// Unset makes the native return null, which is a different answer from an empty string.
std::optional<std::string> g_LabelShort;
std::optional<std::string> g_LabelBuild;
// Returns a new malloc block on each call, not a pointer into the optional, whose text the next
// case replaces.
char* VersionCopy(const std::optional<std::string>& text)
{
    if (!text)
        return nullptr;
    // The extra byte is for the terminator: "2.1" has three characters, so four bytes are
    // allocated and copied.
    char* copy = static_cast<char*>(std::malloc(text->size() + 1));
    std::memcpy(copy, text->c_str(), text->size() + 1);
    return copy;
}
char* LabelShortVersion()
{
    return VersionCopy(g_LabelShort);
}
char* LabelBuildVersion()
{
    return VersionCopy(g_LabelBuild);
}

class SmallBehaviourTest : public FlowPlayerTest
{
};

TEST_F(SmallBehaviourTest, TheVersionLabelWritesShortVersionAndBuildInParentheses)
{
    using scripthost::InternalCallFunction;
    // Both natives are bound before the first label is switched on, because its text is made from
    // their answers.
    scripthost::AddInternalCall(AppVersion::kShortVersionEntryPoint,
                                reinterpret_cast<InternalCallFunction>(&LabelShortVersion));
    scripthost::AddInternalCall(AppVersion::kBuildVersionEntryPoint,
                                reinterpret_cast<InternalCallFunction>(&LabelBuildVersion));
    struct Case
    {
        std::optional<std::string> shortVersion, build;
        const char* shown;
    };
    // A null answer leaves its part empty but keeps the parentheses: null and "57" give "(57)",
    // "3.0" and null give "3.0()".
    for (const Case& c :
         {Case{"2.1", "57", "2.1(57)"}, Case{std::nullopt, "57", "(57)"}, Case{"3.0", std::nullopt, "3.0()"}})
    {
        g_LabelShort = c.shortVersion;
        g_LabelBuild = c.build;
        // Each case gets a new object, so its text cannot be left over from the case before.
        api::GameObject* object = NewObject("Version");
        object->SetActive(false);
        auto* label = object->AddComponent<Toolkit::UITextWidget>();
        object->AddComponent<VersionLabel>();
        object->SetActive(true);
        Frame();
        EXPECT_EQ(LabelText(label), c.shown);
    }
    // The joining rule alone, without a component or a native.
    EXPECT_EQ(VersionLabel::Compose(std::string("2.1"), std::string("57")), "2.1(57)");
}

TEST_F(SmallBehaviourTest, TheRenderQueueOverrideChangesItsRenderersOwnMaterialCopyOnly)
{
    api::Material* shared = api::Material::Create(api::Shader::Find(flowtext::Str("Diffuse")));
    ASSERT_NE(shared, nullptr);
    const int32_t queue = shared->get_renderQueue();
    // Makes a new array on each call, so the two renderers have the material in common but not the
    // array that holds it.
    auto sharedArray = [&]
    {
        auto* array = scripthost::NewArrayOf<api::Material*>(&scripthost::ClassOf<api::Material>(), 1);
        (*array)[0] = shared;
        return array;
    };
    api::GameObject* overridden = NewObject("Overridden");
    overridden->SetActive(false);
    auto* renderer = dynamic_cast<api::Renderer*>(overridden->AddComponent(flowtext::Str("MeshRenderer")));
    ASSERT_NE(renderer, nullptr);
    renderer->set_sharedMaterials(sharedArray());
    // Set while the object is still off; the queue differs from the shared one by 100, so a
    // changed copy can be told from an untouched one.
    overridden->AddComponent<RenderQueueOverride>()->renderQueue = queue + 100;
    api::GameObject* other = NewObject("Other");
    auto* otherRenderer = dynamic_cast<api::Renderer*>(other->AddComponent(flowtext::Str("MeshRenderer")));
    otherRenderer->set_sharedMaterials(sharedArray());
    // Without a renderer nothing happens.
    api::GameObject* bare = NewObject("Bare");
    bare->AddComponent<RenderQueueOverride>()->renderQueue = 5;
    overridden->SetActive(true);
    Frame();
    EXPECT_NE(renderer->get_sharedMaterial(), shared) << "the renderer has its own copy";
    EXPECT_EQ(renderer->get_sharedMaterial()->get_renderQueue(), queue + 100);
    EXPECT_EQ(shared->get_renderQueue(), queue) << "the shared material keeps its queue";
    // The second renderer shows that the override does not reach others using the same material.
    EXPECT_EQ(otherRenderer->get_sharedMaterial(), shared);
}

} // namespace
