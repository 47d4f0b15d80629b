// The sprite flipbook, the scrolling text feed, the tooltip, the region camera and the debug overlay through
// the real player loop (the mouse on a desktop platform where the pointer matters).

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/LayoutHelperLiterals.h"
#include "Game/UI/Toolkit/Layout/UIDebugOverlay.h"
#include "Game/UI/Toolkit/Layout/UIHoverTip.h"
#include "Game/UI/Toolkit/Layout/UIRegionCamera.h"
#include "Game/UI/Toolkit/Layout/UISpriteFlipbook.h"
#include "Game/UI/Toolkit/Layout/UITextFeed.h"
#include "Game/UI/Toolkit/Widgets/UIBitmapFont.h"
#include "Game/UI/Toolkit/Widgets/UIFontAsset.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUILayout.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Game/UI/Toolkit/Support/InputSceneFixture.h"
#include "Tests/Game/UI/Toolkit/Support/ToolkitTestScripts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace api = ZorvaEngine;
using api::Vector2;
using api::Vector3;
using Toolkit::UIDebugOverlay;
using Toolkit::UIHoverTip;
using Toolkit::UISpriteAtlas;
using Toolkit::UISpriteData;
using Toolkit::UISpriteFlipbook;
using Toolkit::UISpriteWidget;
using Toolkit::UITextFeed;
using Toolkit::UITextWidget;
using Toolkit::UIToolkitTools;

// Builds small toolkit scenes in code, advances them with simulated frames and checks the state
// each helper leaves behind. A shared fixture makes the atlases, flipbooks, fonts and labels, and
// the text feed and tooltip fixtures derive from it to add their own scene parts. Components start
// inside a frame, so tests set fields before the first frame when start-up reads them and after it
// when start-up would replace them. The tooltip and the debug overlay are reached through static
// current pointers, so those tests also check what happens once the object behind the pointer is
// destroyed.
std::string HelperText(api::ManagedString* text)
{
    return text != nullptr ? scripthost::StringToUtf8(text) : std::string();
}

class ToolkitLayoutHelperTest : public InputSceneFixture
{
  protected:
    // The overlay's GUI run by hand as the GUI manager runs it, a layout pass and then a repaint: the
    // rectangles the real GUI's layout handed its labels.
    static std::vector<api::Rect> OverlayLabels()
    {
        // The overlay pointer is dereferenced below, so a caller has to add a line first to make
        // sure an overlay exists.
        MonoBehaviour* overlay = ScriptingObjectToObject<MonoBehaviour>(UIDebugOverlay::current);
        api::Event* current = api::Event::get_currentEvent();
        // The layout pass has to come first, because it builds the entries whose rectangles are
        // read after the repaint. The current event is shared state and keeps the repaint type
        // when this returns.
        current->set_type(8);
        overlay->DoGUI(1, 0);
        current->set_type(7);
        overlay->DoGUI(1, 0);
        std::vector<api::Rect> rects;
        // The layout cache is looked up by the overlay's instance ID, so layouts of other scripts
        // do not mix in. Rectangles come out in the order the labels were laid out.
        for (api::GUILayoutItem* item :
             api::GUILayoutUtility::SelectCache(overlay->GetInstanceID(), false)->topStack->items)
            rects.push_back(item->rect);
        return rects;
    }
    api::ManagedString* T(const std::string& text) { return InputText(text); }

    // All sprites share one 8 by 8 rectangle because the tests tell them apart by name alone. They
    // are added in the order given, which lets a test pass a scrambled list and see the flipbook
    // sort it.
    UISpriteAtlas* MakeAtlas(const std::vector<const char*>& names)
    {
        auto* atlas = api::GameObject::Create(T("Atlas"))->AddComponent<UISpriteAtlas>();
        for (const char* name : names)
        {
            UISpriteData* s = UISpriteData::Create();
            s->name = T(name);
            s->AssignRect(0, 0, 8, 8);
            atlas->AddSprite(s);
        }
        return atlas;
    }
    UISpriteFlipbook* MakeFlipbook(UISpriteAtlas* atlas, const char* prefix, const char* shown)
    {
        api::GameObject* object = api::GameObject::Create(T("Spinner"));
        object->AddComponent<Toolkit::UIPanel>();
        auto* sprite = object->AddComponent<UISpriteWidget>();
        sprite->SetAtlas(atlas);
        // The starting sprite is set by hand and need not match the prefix, so a test can tell
        // whether the flipbook has written to the widget.
        sprite->SetSpriteName(T(shown));
        auto* flipbook = object->AddComponent<UISpriteFlipbook>();
        // The prefix has to be in place before the first frame, since the frame list is built from
        // it at start-up.
        flipbook->namePrefix = T(prefix);
        // Started (the frame list built) by one short frame, whose time is then forgotten.
        Frame(0.001);
        // Without this reset the 0.001 seconds of the start-up frame would be added to the times
        // the tests calculate.
        flipbook->elapsed = 0.0f;
        return flipbook;
    }
    static std::string Shown(UISpriteFlipbook* f) { return HelperText(f->sprite->GetSpriteName()); }

    // A bitmap font whose glyphs are 10 units wide and 16 high (its size).
    Toolkit::UIFontAsset* BitmapFont()
    {
        auto* font = api::GameObject::Create(T("Font"))->AddComponent<Toolkit::UIFontAsset>();
        Toolkit::UIBitmapFont* data = font->GetBitmapData();
        data->cellSize = 16;
        data->pageWidth = 256;
        data->pageHeight = 64;
        // Just these characters get a glyph, so a text whose width is measured has to be made of
        // them.
        for (char ch : std::string("abcdefghijklmnopqrstuvwxyzH0123456789 "))
        {
            Toolkit::BMGlyph* g = data->FindGlyph(ch, true);
            // Twice the character code puts 'a' at 194 and 'z' at 244, so a 10-unit glyph still
            // ends inside the 256-unit page. Neighbouring glyphs overlap there, which does not
            // matter to tests that read sizes and not pixels.
            g->x = static_cast<float>((ch * 2) % 256);
            // A space has no area but still advances by 10 below, so a text's width is simply 10
            // times its character count.
            g->width = ch == ' ' ? 0.0f : 10.0f;
            g->height = ch == ' ' ? 0.0f : 16.0f;
            g->xAdvance = 10.0f;
        }
        return font;
    }
    // Each label gets a font of its own, so destroying one test object leaves no other label
    // without its glyphs.
    UITextWidget* MakeLabel(api::GameObject* parent, int32_t width, int32_t height)
    {
        auto* label = UIToolkitTools::CreateChildWidget<UITextWidget>(parent);
        label->SetFontAsset(BitmapFont());
        label->SetWidth(width);
        label->SetHeight(height);
        return label;
    }

    // Stays null until a test or a derived SetUp makes the camera; tests that never convert
    // between world and screen leave it so.
    Toolkit::UICamera* m_Camera = nullptr;
};

// ---- Flipbook ----

TEST_F(ToolkitLayoutHelperTest, AFlipbookAdvancesOneFramePerUpdateAndKeepsTheSurplus)
{
    // The empty prefix matches all three sprites, and "a" is already the first frame, so the first
    // visible change is to "b".
    UISpriteFlipbook* flipbook = MakeFlipbook(MakeAtlas({"a", "b", "c"}), "", "a");
    Frame(0.1);
    EXPECT_EQ(flipbook->frameIndex, 1);
    EXPECT_EQ(Shown(flipbook), "b");
    // One frame time of 1/30 second is taken from the 0.1 that passed, and the remaining 0.0667 is
    // carried over instead of being dropped.
    EXPECT_NEAR(flipbook->elapsed, 0.1f - 1.0f / 30.0f, 1e-4f);
    Frame(0.1);
    EXPECT_EQ(flipbook->frameIndex, 2); // still one frame, though three frame times have passed
    Frame(0.1);
    // The step after index 2 wraps to 0. Looping was not switched off, so the flipbook goes on
    // playing.
    EXPECT_EQ(flipbook->frameIndex, 0);
    EXPECT_EQ(Shown(flipbook), "a");
    EXPECT_TRUE(flipbook->IsPlaying());
}

TEST_F(ToolkitLayoutHelperTest, ANonLoopingFlipbookStopsOnWrappingAndKeepsShowingTheLastFrame)
{
    UISpriteFlipbook* flipbook = MakeFlipbook(MakeAtlas({"a", "b", "c"}), "", "a");
    flipbook->loop = false;
    std::vector<std::string> shown;
    for (int i = 0; i < 5; ++i)
    {
        // A step of 0.05 seconds is longer than the 1/30 second frame time, so every update is due
        // to advance while the flipbook plays.
        Frame(0.05);
        shown.push_back(Shown(flipbook));
    }
    // The third update wraps the index to 0 and stops before the widget is written. That is why
    // the widget still shows "c" while the index below is already 0.
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "c", "c", "c", "c"}));
    EXPECT_EQ(flipbook->frameIndex, 0);
    EXPECT_FALSE(flipbook->IsPlaying());
    // No frame runs between the restart and the checks, so Restart itself has to put the first
    // sprite back on the widget.
    flipbook->Restart();
    EXPECT_TRUE(flipbook->IsPlaying());
    EXPECT_EQ(Shown(flipbook), "a");
}

TEST_F(ToolkitLayoutHelperTest, FramesOfThePrefixPlayInTheHostsStringOrder)
{
    // The atlas order differs from the sorted order, and "Walk1" lies outside the prefix, so both
    // the filter and the sort have to work for the list to come out right.
    UISpriteFlipbook* flipbook = MakeFlipbook(MakeAtlas({"Run2", "Walk1", "Run10", "Run1"}), "Run", "Walk1");
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.05);
        shown.push_back(Shown(flipbook));
    }
    ASSERT_EQ(flipbook->GetFrameCount(), 3);
    // Run1, Run10, Run2: the first frame is index 0, so the updates show the next ones and wrap.
    EXPECT_EQ(shown, (std::vector<std::string>{"Run10", "Run2", "Run1"}));
    // The list is rebuilt inside the setter: the new count is read without a frame in between, and
    // just "Walk1" matches.
    flipbook->SetNamePrefix(T("Walk"));
    EXPECT_EQ(flipbook->GetFrameCount(), 1);
}

TEST_F(ToolkitLayoutHelperTest, AFlipbookWithOneFrameOrNoneNeverTouchesTheWidget)
{
    // "Run" matches one sprite of the atlas and "Jump" matches none, which covers both lists that
    // are too short to animate.
    for (const char* prefix : {"Run", "Jump"})
    {
        UISpriteFlipbook* flipbook = MakeFlipbook(MakeAtlas({"Run1", "Walk1"}), prefix, "Walk1");
        // Ten steps of 0.05 seconds make half a second, or fifteen frame times, so a flipbook that
        // animated at all would have had many chances to replace "Walk1".
        Frames(10, 0.05);
        EXPECT_EQ(Shown(flipbook), "Walk1") << prefix;
        EXPECT_EQ(flipbook->frameIndex, 0) << prefix;
        UIToolkitTools::DestroyNow(flipbook->get_gameObject());
    }
}

// ---- Text feed ----

class ToolkitTextFeedTest : public ToolkitLayoutHelperTest
{
  protected:
    // A feed with a 200 × 64 box collider (four 16-unit lines) over a label, lines "line0", "line1", ...
    UITextFeed* MakeFeed(int lines, bool withCollider)
    {
        api::GameObject* object = api::GameObject::Create(T("Feed"));
        object->AddComponent<Toolkit::UIPanel>();
        // The feed is never handed this label; it finds its output label among its children, so
        // the label has to be created before the feed is used.
        MakeLabel(object, 300, 64);
        if (withCollider)
        {
            // Adding a component by name returns a general component pointer, so it is cast to
            // reach the box's size.
            auto* box = dynamic_cast<api::BoxCollider*>(object->AddComponent(T("BoxCollider")));
            box->set_size(Vector3(200.0f, 64.0f, 1.0f));
        }
        // The collider is already there when the feed is added, so the feed can take its visible
        // height from the box.
        auto* feed = object->AddComponent<UITextFeed>();
        for (int i = 0; i < lines; ++i)
            feed->Add(T("line" + std::to_string(i)));
        return feed;
    }
    static std::string Text(UITextFeed* feed) { return HelperText(feed->outputLabel->GetText()); }
    // Both ends are included and no line break follows the last line: 6 and 9 give "line6" to
    // "line9" joined by three breaks.
    static std::string Lines(int first, int last)
    {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += (i > first ? "\n" : "") + std::string("line") + std::to_string(i);
        return text;
    }
};

TEST_F(ToolkitTextFeedTest, AWheelOfAHalfScrollsFiveLinesBackInTopDownClampedAtTheStart)
{
    SetPlatform(0);
    m_Camera = MakeCamera("UICam");
    Frame();
    UITextFeed* feed = MakeFeed(10, true);
    // The test never sets this height; it comes from the 64-unit box, which holds four lines of
    // 16.
    EXPECT_FLOAT_EQ(feed->visibleHeight, 64.0f);
    // Ten lines with four in view leave 10 - 4 = 6 as the largest offset, so 8 is pulled back to 6
    // and the last four lines show.
    feed->scrollOffset = 8.0f;
    feed->RefreshVisibleText();
    EXPECT_FLOAT_EQ(feed->scrollOffset, 6.0f); // clamped to the content
    EXPECT_EQ(Text(feed), Lines(6, 9));

    // A click selects the feed, which then takes the wheel.
    MouseAt(Screen(m_Camera, 0, 0));
    Frame();
    // Press and release are given a frame each, so that the input code sees both changes and
    // counts them as one click.
    MouseButton(0, true);
    Frame();
    MouseButton(0, false);
    Frame();
    ASSERT_TRUE(feed->hasFocus);
    ScrollWheel(5.0f); // 0.5 on the axis
    Frame();
    // Half a unit on the axis moves five lines, and scrolling back lowers the offset in this
    // anchoring: 6 - 5 = 1.
    EXPECT_FLOAT_EQ(feed->scrollOffset, 1.0f);
    EXPECT_EQ(Text(feed), Lines(1, 4));
    ScrollWheel(5.0f);
    Frame();
    // The same step would give 1 - 5 = -4, which is clamped to the first line.
    EXPECT_FLOAT_EQ(feed->scrollOffset, 0.0f);
    EXPECT_EQ(Text(feed), Lines(0, 3));
}

TEST_F(ToolkitTextFeedTest, WithoutAVisibleHeightEveryLineShowsAndBottomUpKeepsTheNewestInView)
{
    // With no box there is no height to limit the text, so all twelve lines are joined. The text
    // is up to date straight after Add, without a frame.
    UITextFeed* feed = MakeFeed(12, false);
    EXPECT_EQ(Text(feed), Lines(0, 11));
    Toolkit::UIToolkitTools::DestroyNow(feed->get_gameObject());

    // Starts empty so that the anchoring, the height and the limit are set before the first line
    // is added.
    UITextFeed* bottom = MakeFeed(0, false);
    bottom->anchoring = UITextFeed::Anchoring::BottomUp;
    bottom->visibleHeight = 64.0f;
    // Ten lines against a limit of eight drop "line0" and "line1", leaving "line2" to "line9".
    bottom->historyLimit = 8;
    for (int i = 0; i < 10; ++i)
        bottom->Add(T("line" + std::to_string(i)));
    EXPECT_EQ(bottom->entries->count, 8); // the two oldest are gone
    EXPECT_EQ(Text(bottom), Lines(6, 9));
    bottom->scrollOffset = 2.0f;
    bottom->RefreshVisibleText();
    EXPECT_EQ(Text(bottom), Lines(4, 7));
}

// ---- Tooltip ----

class ToolkitHoverTipTest : public ToolkitLayoutHelperTest
{
  protected:
    void SetUp() override
    {
        ToolkitLayoutHelperTest::SetUp();
        SetPlatform(0);
        m_Camera = MakeCamera("UICam");
        // Shortened so that the tip appears after about six frames at sixty a second, well within
        // the thirty that the waiting loop allows.
        m_Camera->tooltipWait = 0.1f;
        Frame();
    }
    // The tip: a panel object with a backdrop sprite and a label at the backdrop's top-left corner.
    UIHoverTip* MakeTip()
    {
        api::GameObject* object = api::GameObject::Create(T("Tip"));
        object->AddComponent<Toolkit::UIPanel>();
        auto* backdrop = UIToolkitTools::CreateChildWidget<UISpriteWidget>(object);
        UITextWidget* label = MakeLabel(object, 400, 16);
        // The label has to grow with its text, because the tip's measured size follows from it; at
        // a fixed 400 units every text would seem equally wide.
        label->SetFitMode(Toolkit::TextFitMode::GrowBoth);
        auto* tip = object->AddComponent<UIHoverTip>();
        // Both references are assigned before any frame runs, so they are set when the tip starts
        // and hides its widgets.
        tip->tipLabel = label;
        tip->backdrop = backdrop;
        return tip;
    }
    // A hover target with a tip text.
    void MakeSource(const char* text)
    {
        api::GameObject* source = MakeTarget("Source", 0, 0);
        source->AddComponent<TipSource>()->tipText = T(text);
    }
};

TEST_F(ToolkitHoverTipTest, AtSixtyFramesASecondTheTipMovesASixthOfTheWayPerUpdateWithTheSquareAsAlpha)
{
    UIHoverTip* tip = MakeTip();
    MakeSource("hello");
    MouseAt(Screen(m_Camera, 0, 0));
    Frame();
    EXPECT_EQ(tip->tipLabel->GetAlpha(), 0.0f); // hidden from the start
    int waited = 0;
    // The wait is bounded at thirty frames, so a tip that never shows fails the assertion below
    // instead of hanging the test.
    while (tip->targetVisibility == 0.0f && waited++ < 30)
        Frame();
    ASSERT_EQ(tip->targetVisibility, 1.0f);
    EXPECT_EQ(HelperText(tip->tipLabel->GetText()), "hello");
    // The frame that set the target may already have moved the tip, so the calculation starts from
    // the value reached and not from zero.
    float expected = tip->currentVisibility;
    for (int i = 0; i < 4; ++i)
    {
        Frame();
        // Each update covers a sixth of what is left. From 0 that gives 0.1667 and then 0.3056,
        // where the alpha is 0.3056 squared, about 0.093, and the scale about 1.347.
        expected += (1.0f - expected) / 6.0f;
        EXPECT_NEAR(tip->currentVisibility, expected, 1e-4f) << i;
        EXPECT_NEAR(tip->tipLabel->GetAlpha(), expected * expected, 1e-4f) << i;
        EXPECT_NEAR(tip->backdrop->GetAlpha(), expected * expected, 1e-4f) << i;
        // Scaling down from 1.5 while it fades in.
        EXPECT_NEAR(tip->get_transform()->get_localScale().x, 1.5f - expected * 0.5f, 1e-4f) << i;
    }
}

TEST_F(ToolkitHoverTipTest, AtTheRightEdgeA200PixelTipStartsAtTheScreenWidthLessItsWidth)
{
    UIHoverTip* tip = MakeTip();
    // The tip has to start first, because start-up looks up a camera for its layer and would fill
    // in the one cleared below.
    Frame();
    tip->viewCamera = nullptr; // screen placement
    // From 60 a tip of 200 would run past the right edge, which forces the horizontal correction,
    // while 40 needs none vertically.
    MoveMouse(60.0f, 40.0f);
    Frame();
    UIHoverTip::ShowText(T("abcdefghijklmnopqrst")); // 20 glyphs of 10
    EXPECT_FLOAT_EQ(tip->contentSize.x, 200.0f);
    EXPECT_EQ(tip->backdrop->GetWidth(), 200);
    // Then centred on the screen.
    EXPECT_FLOAT_EQ(tip->restPosition.x, kScreenSize - 200.0f - kScreenSize * 0.5f);
    EXPECT_FLOAT_EQ(tip->restPosition.y, 40.0f - kScreenSize * 0.5f);
    // After 120 steps of a sixth the distance left is (5/6)^120, about 3e-10 of the start, so fade
    // and position count as arrived.
    Frames(120);
    EXPECT_FLOAT_EQ(tip->currentVisibility, 1.0f);
    EXPECT_NEAR(tip->get_transform()->get_localPosition().x, tip->restPosition.x, 1e-3f);
}

TEST_F(ToolkitHoverTipTest, WithACameraTheTipStaysInsideTheViewportOnWholeUnits)
{
    UIHoverTip* tip = MakeTip();
    Frame();
    ASSERT_NE(tip->viewCamera, nullptr); // found by the tip's layer
    // Points the tip at the fixture's own camera, so the expected numbers rest on a known view.
    tip->viewCamera = m_Camera->engineCamera();
    // 60 of 64 pixels is 0.9375 of the view, past the 0.8 at which the tip still fits, so the
    // clamp has to act.
    MoveMouse(60.0f, 40.0f);
    Frame();
    UIHoverTip::ShowText(T("ab"));
    ASSERT_FLOAT_EQ(tip->contentSize.x, 20.0f);
    // 100 units over 64 pixels: the 20-unit tip takes a fifth of the width, so x stops at 0.8 of the view,
    // 30 units right of the centre; y 0.625 of the view is 12.5 units up, rounded to even.
    EXPECT_FLOAT_EQ(tip->restPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(tip->restPosition.y, 12.0f);
    // No frame has passed since ShowText, so with a camera the tip is placed at once and does not
    // glide there.
    EXPECT_FLOAT_EQ(tip->get_transform()->get_localPosition().x, 30.0f);
}

TEST_F(ToolkitHoverTipTest, AnEmptyTextFadesTheTipOutAndKeepsItsText)
{
    UIHoverTip* tip = MakeTip();
    Frame();
    UIHoverTip::ShowText(T("hello"));
    Frames(120);
    ASSERT_FLOAT_EQ(tip->currentVisibility, 1.0f);
    // An empty text means hide. It only turns the target visibility around, and the old words stay
    // on the label so that they remain readable during the fade.
    UIHoverTip::ShowText(T(""));
    Frame();
    EXPECT_LT(tip->currentVisibility, 1.0f);
    Frames(120);
    EXPECT_FLOAT_EQ(tip->currentVisibility, 0.0f);
    EXPECT_FLOAT_EQ(tip->tipLabel->GetAlpha(), 0.0f);
    EXPECT_EQ(HelperText(tip->tipLabel->GetText()), "hello");
    // Without an active tip showing does nothing.
    UIToolkitTools::DestroyNow(tip->get_gameObject());
    Frame();
    EXPECT_EQ(UIHoverTip::current, nullptr);
    // Nothing is checked after this call; it passes by returning normally while there is no
    // current tip.
    UIHoverTip::ShowText(T("again"));
}

// ---- Region camera ----

TEST_F(ToolkitLayoutHelperTest, TwoMarkersGiveTheRegionOfTheViewportAndAMissingOneChangesNothing)
{
    // A square of 1000 pixels makes the expected values easy to read: 100 pixels are 0.1 of the
    // viewport.
    SetScreenSize(1000, 1000);
    m_Camera = MakeCamera("UICam");
    Frame();
    api::Camera* reference = m_Camera->engineCamera();
    // Places a marker at the world point that the reference camera shows at the given pixel, 10
    // units in front of it, so the region can be written in pixels.
    const auto marker = [&](const char* name, float x, float y)
    {
        api::GameObject* object = api::GameObject::Create(T(name));
        object->get_transform()->set_position(reference->ScreenToWorldPoint(Vector3(x, y, 10.0f)));
        return object->get_transform();
    };
    api::GameObject* viewObject = api::GameObject::Create(T("Preview"));
    auto* view = dynamic_cast<api::Camera*>(viewObject->AddComponent(T("Camera")));
    auto* region = viewObject->AddComponent<Toolkit::UIRegionCamera>();
    region->referenceCamera = reference;
    region->upperLeftMarker = marker("UpperLeft", 100.0f, 700.0f);
    region->lowerRightMarker = marker("LowerRight", 300.0f, 500.0f);
    Frame();
    const api::Rect r = view->get_rect();
    // The pixels run from 100 to 300 across and from 500 to 700 up. The rectangle starts at the
    // lower left, so y comes from the lower right marker: 500 / 1000 = 0.5.
    EXPECT_NEAR(r.get_x(), 0.1f, 1e-4f);
    EXPECT_NEAR(r.get_y(), 0.5f, 1e-4f);
    EXPECT_NEAR(r.get_width(), 0.2f, 1e-4f);
    EXPECT_NEAR(r.get_height(), 0.2f, 1e-4f);
    // The view's orthographic size follows the height of the region, 200 of 1000 pixels.
    EXPECT_NEAR(view->get_orthographicSize(), 0.2f, 1e-4f);

    region->lowerRightMarker = nullptr;
    // Both values are set to something the markers would not give, so any write by the region
    // camera in the next frame would show.
    view->set_rect(api::Rect(0.0f, 0.0f, 1.0f, 1.0f));
    view->set_orthographicSize(5.0f);
    Frame();
    EXPECT_FLOAT_EQ(view->get_rect().get_width(), 1.0f);
    EXPECT_FLOAT_EQ(view->get_orthographicSize(), 5.0f);
}

// ---- Debug overlay ----

TEST_F(ToolkitLayoutHelperTest, TheOverlayShowsTheLatestTwentyOneTextsOfOneObjectAndOnlyLogsOutsidePlay)
{
    // The first line creates the overlay object and the later ones reuse it. Twenty-five texts
    // against a limit of twenty-one drop calls 1 to 4.
    for (int i = 1; i <= 25; ++i)
        UIDebugOverlay::AddLine(T("call " + std::to_string(i)));
    ASSERT_TRUE(UIToolkitTools::IsPresent(UIDebugOverlay::current));
    EXPECT_EQ(UIToolkitTools::FindAllOfType<UIDebugOverlay>()->GetLength(), 1);
    EXPECT_EQ(HelperText(UIDebugOverlay::current->get_gameObject()->get_name()), Toolkit::DebugOverlayObjectName);

    // The GUI pass run by hand: one label per text, calls 5 to 25, one under the other from the top left.
    Frame();
    std::vector<api::Rect> labels = OverlayLabels();
    ASSERT_EQ(labels.size(), 21u);
    for (size_t i = 1; i < labels.size(); ++i)
        EXPECT_GT(labels[i].get_y(), labels[i - 1].get_y()) << i;
    EXPECT_LT(labels.front().get_y(), 20.0f) << "at the top";
    // The list runs from oldest to newest, so index 0 is the oldest text still kept and index 20
    // the latest.
    EXPECT_EQ(HelperText(static_cast<api::ManagedString*>(Toolkit::HostLists::At(UIDebugOverlay::Lines(), 0))),
              "call 5");
    EXPECT_EQ(HelperText(static_cast<api::ManagedString*>(Toolkit::HostLists::At(UIDebugOverlay::Lines(), 20))),
              "call 25");

    SetPlaying(false);
    UIDebugOverlay::AddLine(T("outside play"));
    EXPECT_EQ(CountReports(kLogTypeLog, "outside play"), 1) << ReportText();
    // The text went to the log alone; the on-screen list keeps its length.
    EXPECT_EQ(Toolkit::HostLists::Count(UIDebugOverlay::Lines()), 21);
    // Play has to be on again before the next AddLine, which otherwise would log its text and
    // create no overlay.
    SetPlaying(true);

    // The texts outlive the object: the next text makes a new one that shows them all.
    UIToolkitTools::DestroyNow(UIDebugOverlay::current->get_gameObject());
    Frame();
    UIDebugOverlay::AddLine(T("call 26"));
    ASSERT_TRUE(UIToolkitTools::IsPresent(UIDebugOverlay::current));
    // Call 26 pushes out call 5, so the new object draws calls 6 to 26, again twenty-one labels.
    EXPECT_EQ(OverlayLabels().size(), 21u);
    EXPECT_EQ(HelperText(static_cast<api::ManagedString*>(Toolkit::HostLists::At(UIDebugOverlay::Lines(), 0))),
              "call 6");
}
TEST_F(ToolkitLayoutHelperTest, ABoundsOutlineIsFourRedLinesRoundTheBoxsXAndYExtentAtTheCentresDepth)
{
    struct Case
    {
        Vector3 centre;
        Vector3 extents;
        // The lines are expected in a fixed order: bottom, left, right, top.
        float expected[4][4]; // x0, y0, x1, y1 per line
    };
    // Centre (1, 2) with extents (2, 1) spans x from -1 to 3 and y from 1 to 3; the depth extent
    // of 5 must leave no trace. A box of no size still gives four lines, each of zero length.
    const Case cases[] = {
        {Vector3(1, 2, 3), Vector3(2, 1, 5), {{-1, 1, 3, 1}, {-1, 1, -1, 3}, {3, 1, 3, 3}, {-1, 3, 3, 3}}},
        {Vector3(1, 2, 3), Vector3(0, 0, 0), {{1, 2, 1, 2}, {1, 2, 1, 2}, {1, 2, 1, 2}, {1, 2, 1, 2}}},
    };
    for (const Case& c : cases)
    {
        DebugLines().clear();
        // Bounds takes the full size, so the extents, which are half sizes, are doubled.
        UIDebugOverlay::DrawBoundsOutline(api::Bounds(c.centre, c.extents * 2.0f));
        ASSERT_EQ(DebugLines().size(), 4u);
        for (int i = 0; i < 4; ++i)
        {
            const DebugLine& line = DebugLines()[static_cast<size_t>(i)];
            EXPECT_EQ(line.start[0], c.expected[i][0]) << i;
            EXPECT_EQ(line.start[1], c.expected[i][1]) << i;
            EXPECT_EQ(line.end[0], c.expected[i][2]) << i;
            EXPECT_EQ(line.end[1], c.expected[i][3]) << i;
            EXPECT_EQ(line.start[2], 3.0f);
            EXPECT_EQ(line.end[2], 3.0f);
            EXPECT_EQ(line.color[0], 1.0f);
            EXPECT_EQ(line.color[1], 0.0f);
            // A duration of zero keeps a line for a single frame, so the outline has to be drawn
            // again every frame to stay visible.
            EXPECT_EQ(line.duration, 0.0f);
            EXPECT_TRUE(line.depthTest);
        }
    }
}
} // namespace
