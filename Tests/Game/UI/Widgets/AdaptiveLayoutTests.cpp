// The adaptive layout behaviours through the real player loop under a root 768 units high: the scaler and
// the sizer on 4:3, 16:10 and 16:9 screens (re-applied when the screen changes), and the build-variant
// switch, position and sprite at start.

#include "Game/Flow/FlowText.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextureWidget.h"
#include "Game/UI/Widgets/AdaptiveLayout.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/Input/ScreenManagerIPhone.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using Toolkit::UIToolkitTools;

// Only the ratio matters to the layout tests: under a root of fixed height the visible width is
// 768 * width / height, so these shapes give 1024, 1228.8 and about 1365.33 units. The name is
// there for failure messages.
struct ScreenShape
{
    const char* name;
    int width;
    int height;
};
constexpr ScreenShape k4by3{"4:3", 1024, 768};
constexpr ScreenShape k16by10{"16:10", 1280, 800};
constexpr ScreenShape k16by9{"16:9", 1920, 1080};

// Builds a root with one panel below it and leaves the rest to each test. A test sets the screen
// with UseScreen, then calls Frame so that the components see it, and only then reads sizes back.
class AdaptiveLayoutTest : public ToolkitTestFixture
{
  protected:
    void SetUp() override
    {
        ToolkitTestFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before any object is created. GoogleTest then skips the test body but still
        // runs TearDown.
        if (HasFatalFailure())
            return;
        m_Root = api::GameObject::Create(flowtext::Str("Root"));
        auto* scaler = m_Root->AddComponent<Toolkit::UIRootScaler>();
        // The fixed rule keeps the root at 768 units on each screen shape. All the expected widths
        // and scales below are worked out from that height.
        scaler->heightRule = Toolkit::UIRootScaler::HeightRule::Fixed;
        scaler->fixedHeight = 768;
        m_Panel = UIToolkitTools::CreateChildComponent<Toolkit::UIPanel>(m_Root);
    }
    void TearDown() override
    {
        // The screen size is set through free functions and not on an object of the fixture, so it
        // is put back to the square test size before the base class ends the player.
        UseScreen({"", kScreenSize, kScreenSize});
        ToolkitTestFixture::TearDown();
    }
    // Sets the surface and the rendering size to the same values, so the two cannot disagree about
    // the shape. Nothing is laid out here: a component follows at the next Frame or an explicit
    // Apply.
    static void UseScreen(const ScreenShape& shape)
    {
        ScreenSurfaceSizeChanged(shape.width, shape.height, 1);
        ScreenSetRenderingSize(shape.width, shape.height);
    }
    // A sprite widget under the root drawing a sprite of that size (atlas pixel size 1).
    Toolkit::UISpriteWidget* Sprite(int width, int height, api::GameObject* parent = nullptr)
    {
        // Each call makes its own atlas, so a test can add sprites to one widget's atlas or pick
        // an unknown name without touching the other widgets.
        auto* atlas = api::GameObject::Create(flowtext::Str("Atlas"))->AddComponent<Toolkit::UISpriteAtlas>();
        Toolkit::UISpriteData* data = Toolkit::UISpriteData::Create();
        data->name = flowtext::Str("Picture");
        data->AssignRect(0, 0, width, height);
        atlas->AddSprite(data);
        auto* sprite = UIToolkitTools::CreateChildWidget<Toolkit::UISpriteWidget>(
            parent != nullptr ? parent : m_Panel->get_gameObject());
        sprite->SetAtlas(atlas);
        // This must be the name given to the sprite data above, since the widget finds its picture
        // in the atlas by name.
        sprite->SetSpriteName(flowtext::Str("Picture"));
        return sprite;
    }

    // Plain pointers to objects of the running player; the fixture never deletes them. Both stay
    // null when SetUp stops early.
    api::GameObject* m_Root = nullptr;
    Toolkit::UIPanel* m_Panel = nullptr;
};

TEST_F(AdaptiveLayoutTest, TheExtraWidthIsTheWidthBeyondTheLayoutAtTheRootsHeight)
{
    // The layout is 1024 units wide at height 768, which 4:3 fills exactly. For 16:10 the sum is
    // 768 * 1280 / 800 - 1024 = 204.8, and for 16:9 it is 768 * 1920 / 1080 - 1024 = 341.33.
    EXPECT_FLOAT_EQ(AdaptiveLayout::ExtraWidth(768, 1024, 768), 0.0f);
    EXPECT_FLOAT_EQ(AdaptiveLayout::ExtraWidth(768, 1280, 800), 204.8f);
    EXPECT_FLOAT_EQ(AdaptiveLayout::ExtraWidth(768, 1920, 1080), 341.33334f);
}

TEST_F(AdaptiveLayoutTest, TheScalerGrowsBetweenItsLimitsWithTheExtraWidth)
{
    auto* scaler = UIToolkitTools::CreateChildComponent<WideScreenScaler>(m_Panel->get_gameObject());
    scaler->narrowScale = 1.0f;
    scaler->wideScale = 1.2f;
    scaler->narrowExtraWidth = 0.0f;
    // Slightly below the 341.33 units of a 16:9 screen, so that shape lies past the upper limit
    // and must give exactly 1.2 and not a little more.
    scaler->wideExtraWidth = 341.0f;
    struct Case
    {
        ScreenShape shape;
        float scale;
    };
    // The 16:10 case lies between the limits: 1 + 0.2 * 204.8 / 341 is about 1.1201. Going back to
    // 4:3 at the end shows that the scale is computed afresh from the screen and does not build up
    // or stay at its largest value.
    for (const Case& c :
         {Case{k4by3, 1.0f}, Case{k16by10, 1.0f + 0.2f * 204.8f / 341.0f}, Case{k16by9, 1.2f}, Case{k4by3, 1.0f}})
    {
        UseScreen(c.shape);
        Frame();
        const api::Vector3 scale = scaler->get_transform()->get_localScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-5f) << c.shape.name;
        // The scale is the same on all three axes, so the picture grows without distortion.
        EXPECT_FLOAT_EQ(scale.y, scale.x);
        EXPECT_FLOAT_EQ(scale.z, scale.x);
    }
    EXPECT_NEAR(scaler->ScaleFor(204.8f), 1.12f, 0.001f);

    // With equal limits the range between them is zero, and interpolating would divide by it. The
    // result becomes a step: 99 is below the limit and gives 1.0, while 100 reaches it and gives
    // 1.2. A NaN width also ends at the wide scale, so no NaN gets into the transform.
    scaler->narrowExtraWidth = scaler->wideExtraWidth = 100.0f;
    EXPECT_FLOAT_EQ(scaler->ScaleFor(100.0f), 1.2f) << "equal limits give the end value";
    EXPECT_FLOAT_EQ(scaler->ScaleFor(99.0f), 1.0f);
    EXPECT_FLOAT_EQ(scaler->ScaleFor(std::numeric_limits<float>::quiet_NaN()), 1.2f);
}

TEST_F(AdaptiveLayoutTest, TheSizerStretchesItsSpriteKeepingThePicturesAspect)
{
    Toolkit::UISpriteWidget* picture = Sprite(64, 32);
    auto* sizer = picture->get_gameObject()->AddComponent<WideScreenSizer>();
    // Half of the 341.33 extra units is 170.67, which is cut to 170 and not rounded to 171. The
    // height follows the picture: 170 * 32 / 64 = 85.
    sizer->widthPerExtraUnit = 0.5f;
    UseScreen(k16by9);
    Frame();
    // The sizer was given no root, so it has found the scaler above it by itself.
    EXPECT_EQ(sizer->root, m_Root->GetComponent<Toolkit::UIRootScaler>());
    EXPECT_EQ(picture->GetWidth(), 170);
    EXPECT_EQ(picture->GetHeight(), 85);

    // The limit is applied before the height is derived, so the height shrinks too: 100 * 32 / 64
    // = 50. Apply works at once, without waiting for a frame.
    sizer->maxWidth = 100;
    sizer->Apply();
    EXPECT_EQ(picture->GetWidth(), 100);
    EXPECT_EQ(picture->GetHeight(), 50);

    UseScreen(k4by3);
    Frame();
    // A 4:3 screen has no extra width, so the computed width is 0 and the widget's own minimum
    // takes over.
    EXPECT_EQ(picture->GetWidth(), picture->GetMinimumWidth()) << "width 0 is raised to the minimum";

    // Odd sizes show how the aspect is taken: 63 x 31 used as it is would give a height of 170 *
    // 31 / 63, about 83, while the expected 85 needs both sides raised to even numbers.
    Toolkit::UISpriteWidget* odd = Sprite(63, 31);
    auto* oddSizer = odd->get_gameObject()->AddComponent<WideScreenSizer>();
    oddSizer->widthPerExtraUnit = 0.5f;
    oddSizer->widthOnly = true;
    // The height is set by hand to a value the aspect could not give, so the check after the frame
    // can tell an untouched height from a computed one.
    odd->SetHeight(40);
    UseScreen(k16by9);
    Frame();
    EXPECT_EQ(odd->GetWidth(), 170);
    EXPECT_EQ(odd->GetHeight(), 40) << "width only";
    oddSizer->widthOnly = false;
    oddSizer->Apply();
    EXPECT_EQ(odd->GetHeight(), 85) << "63 x 31 counts as 64 x 32";
}

TEST_F(AdaptiveLayoutTest, TheSizerStretchesATextureWidgetByItsTexturesSize)
{
    struct Case
    {
        int textureWidth;
        int textureHeight;
        int width;
        int height; // -1: the widget's minimum height
    };
    // With 0.5 per extra unit each width is 170 on 16:9. The heights come from the texture: 32 /
    // 64 gives 85, 63 x 31 counts as 64 x 32, and a height of 0 ends at the widget's minimum.
    const Case cases[] = {{64, 32, 170, 85}, {63, 31, 170, 85}, {64, 0, 170, -1}};
    std::vector<Toolkit::UITextureWidget*> widgets;
    for (const Case& c : cases)
    {
        auto* widget = UIToolkitTools::CreateChildWidget<Toolkit::UITextureWidget>(m_Panel->get_gameObject());
        widget->SetMainTexture(api::Texture2D::Create(c.textureWidth, c.textureHeight));
        widget->get_gameObject()->AddComponent<WideScreenSizer>()->widthPerExtraUnit = 0.5f;
        widgets.push_back(widget);
    }
    // The width of 30 is a marker: it differs from the 170 the sizer would compute, so it shows
    // that a widget without a texture is skipped entirely.
    auto* empty = UIToolkitTools::CreateChildWidget<Toolkit::UITextureWidget>(m_Panel->get_gameObject());
    empty->SetWidth(30);
    empty->get_gameObject()->AddComponent<WideScreenSizer>()->widthPerExtraUnit = 0.5f;
    UseScreen(k16by9);
    Frame();
    for (size_t i = 0; i < widgets.size(); ++i)
    {
        const Case& c = cases[i];
        // Checked first because a widget without a texture keeps its width; a texture that failed
        // to be created would otherwise look like a sizing error.
        ASSERT_TRUE(UIToolkitTools::IsPresent(widgets[i]->GetMainTexture()))
            << c.textureWidth << " x " << c.textureHeight;
        EXPECT_EQ(widgets[i]->GetWidth(), c.width) << c.textureWidth << " x " << c.textureHeight;
        EXPECT_EQ(widgets[i]->GetHeight(), c.height >= 0 ? c.height : widgets[i]->GetMinimumHeight())
            << c.textureWidth << " x " << c.textureHeight;
    }
    EXPECT_EQ(empty->GetWidth(), 30) << "no texture: nothing to keep the aspect of";
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
}

TEST_F(AdaptiveLayoutTest, ASizerWithoutRootPictureOrHeightChangesNothingItCannotCompute)
{
    UseScreen(k16by9);
    // A height of 0 does not stop the sizer: the width needs only the screen and the factor and
    // still becomes 170, while the height computes to 0 and is raised to the minimum.
    Toolkit::UISpriteWidget* flat = Sprite(64, 0);
    auto* flatSizer = flat->get_gameObject()->AddComponent<WideScreenSizer>();
    flatSizer->widthPerExtraUnit = 0.5f;

    // This object is not under m_Root, so neither the sizer nor the scaler below it finds a
    // UIRootScaler. Without a root height there is no extra width to compute, and both must leave
    // their object alone.
    api::GameObject* outside = api::GameObject::Create(flowtext::Str("Outside"));
    auto* panel = outside->AddComponent<Toolkit::UIPanel>();
    Toolkit::UISpriteWidget* rootless = Sprite(64, 32, panel->get_gameObject());
    rootless->SetWidth(30);
    auto* rootlessSizer = rootless->get_gameObject()->AddComponent<WideScreenSizer>();
    rootlessSizer->widthPerExtraUnit = 0.5f;
    auto* rootlessScaler = UIToolkitTools::CreateChildComponent<WideScreenScaler>(outside);
    // Far from 1, so a scaler that ran without a root would show up in the scale checked below.
    rootlessScaler->wideScale = 3.0f;

    Toolkit::UISpriteWidget* unknown = Sprite(64, 32);
    // The atlas has no sprite of this name, so the widget has an atlas but no picture size to take
    // an aspect from.
    unknown->SetSpriteName(flowtext::Str("Nothing"));
    unknown->SetWidth(20);
    unknown->get_gameObject()->AddComponent<WideScreenSizer>()->widthPerExtraUnit = 0.5f;
    Frame();

    EXPECT_EQ(flat->GetWidth(), 170);
    EXPECT_EQ(flat->GetHeight(), flat->GetMinimumHeight()) << "a picture of height 0 ends at height 0";
    EXPECT_EQ(rootlessSizer->root, nullptr);
    EXPECT_EQ(rootless->GetWidth(), 30);
    EXPECT_FLOAT_EQ(rootlessScaler->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(unknown->GetWidth(), 20) << "no sprite data";
    EXPECT_EQ(CountReports(kLogTypeError, ""), 0) << ReportText();
}

TEST_F(AdaptiveLayoutTest, BuildVariantsApplyTheEntryOfThisBuildAtStart)
{
    // The expected results show that this build is variant 1 and that the switch falls back to an
    // entry for variant 0 when there is none for 1. An entry for another variant, such as 2, is
    // ignored.
    struct SwitchCase
    {
        const char* what;
        std::vector<std::pair<int32_t, bool>> entries;
        bool startActive;
        bool active;
    };
    const SwitchCase cases[] = {
        {"(0, active), (1, inactive) switches off", {{0, true}, {1, false}}, true, false},
        {"only (0, active) switches on", {{0, true}}, false, true},
        {"only (2, active) does nothing", {{2, true}}, false, false},
        {"the first entry of the variant decides", {{1, true}, {1, false}}, false, true},
    };
    std::vector<std::pair<const SwitchCase*, api::GameObject*>> objects;
    for (const SwitchCase& c : cases)
    {
        api::GameObject* holder = api::GameObject::Create(flowtext::Str("Holder"));
        api::GameObject* object = UIToolkitTools::CreateChildObject(holder);
        auto* variant = object->AddComponent<BuildVariantSwitch>();
        variant->entries = scripthost::NewArrayOf<BuildVariantSwitchEntry*>(
            &scripthost::ClassOf<BuildVariantSwitchEntry>(), static_cast<int32_t>(c.entries.size()));
        // The entries are filled in after AddComponent but before the first Frame, so they are in
        // place when the component starts.
        for (size_t i = 0; i < c.entries.size(); ++i)
            (*variant->entries)[static_cast<int32_t>(i)] =
                BuildVariantSwitchEntry::Create(c.entries[i].first, c.entries[i].second);
        // An inactive object runs no start: the entries act through an explicit Apply.
        if (!c.startActive)
        {
            object->SetActive(false);
            variant->Apply();
        }
        // The stored address points into the cases array, which lives until the end of the test,
        // so it is still valid in the checking loop.
        objects.emplace_back(&c, object);
    }

    // Variant 0 is listed first with a different position, so reaching (1, 2, 3) shows that the
    // entry is chosen by its variant and not by its place in the array.
    auto* placed = UIToolkitTools::CreateChildComponent<BuildVariantPosition>(m_Root);
    placed->entries =
        scripthost::NewArrayOf<BuildVariantPositionEntry*>(&scripthost::ClassOf<BuildVariantPositionEntry>(), 2);
    (*placed->entries)[0] = BuildVariantPositionEntry::Create(0, api::Vector3(9.0f, 9.0f, 9.0f));
    (*placed->entries)[1] = BuildVariantPositionEntry::Create(1, api::Vector3(1.0f, 2.0f, 3.0f));
    // Unlike the switch, the position has no fallback to variant 0: with only that entry the
    // object must stay at x = 5 and not move to 9.
    auto* unplaced = UIToolkitTools::CreateChildComponent<BuildVariantPosition>(m_Root);
    unplaced->get_transform()->set_localPosition(api::Vector3(5.0f, 0.0f, 0.0f));
    unplaced->entries =
        scripthost::NewArrayOf<BuildVariantPositionEntry*>(&scripthost::ClassOf<BuildVariantPositionEntry>(), 1);
    (*unplaced->entries)[0] = BuildVariantPositionEntry::Create(0, api::Vector3(9.0f, 9.0f, 9.0f));

    Toolkit::UISpriteWidget* hidden = Sprite(8, 8);
    auto* hiding = hidden->get_gameObject()->AddComponent<BuildVariantSprite>();
    // Sprite entries take the name first and the variant second, the reverse of the switch and
    // position entries.
    hiding->entries =
        scripthost::NewArrayOf<BuildVariantSpriteEntry*>(&scripthost::ClassOf<BuildVariantSpriteEntry>(), 1);
    (*hiding->entries)[0] = BuildVariantSpriteEntry::Create(flowtext::Str(""), 1);
    Toolkit::UISpriteWidget* swapped = Sprite(8, 8);
    // The second sprite goes into this widget's own atlas before the frame, so the name of the
    // variant 1 entry can be found at start.
    swapped->GetAtlas()->AddSprite(
        []
        {
            Toolkit::UISpriteData* other = Toolkit::UISpriteData::Create();
            other->name = flowtext::Str("Other");
            other->AssignRect(8, 0, 16, 4);
            return other;
        }());
    auto* swapping = swapped->get_gameObject()->AddComponent<BuildVariantSprite>();
    swapping->entries =
        scripthost::NewArrayOf<BuildVariantSpriteEntry*>(&scripthost::ClassOf<BuildVariantSpriteEntry>(), 2);
    (*swapping->entries)[0] = BuildVariantSpriteEntry::Create(flowtext::Str("Picture"), 0);
    (*swapping->entries)[1] = BuildVariantSpriteEntry::Create(flowtext::Str("Other"), 1);
    // One frame runs the start of all the active components set up above; the inactive switches
    // have already been applied by hand.
    Frame();

    for (const auto& [c, object] : objects)
        EXPECT_EQ(object->get_activeSelf(), c->active) << c->what;
    const api::Vector3 at = placed->get_transform()->get_localPosition();
    EXPECT_EQ(at.x, 1.0f);
    EXPECT_EQ(at.z, 3.0f);
    EXPECT_EQ(unplaced->get_transform()->get_localPosition().x, 5.0f) << "no entry of this build, no fallback";
    EXPECT_FALSE(hidden->get_enabled()) << "an empty name hides the sprite";
    EXPECT_TRUE(swapped->get_enabled());
    EXPECT_EQ(scripthost::StringToUtf8(swapped->GetSpriteName()), "Other");
}
} // namespace
