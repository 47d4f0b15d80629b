// The scroll area, its bars, its pulled state, the panel spring and snapping to a child, through the real player
// loop with scripted touches and the real-time clock stepped by the test.

#include "Game/UI/Toolkit/Controls/UIPanelSpring.h"
#include "Game/UI/Toolkit/Controls/UISnapToChild.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Tests/Game/UI/Toolkit/Support/ScrollSceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
using Toolkit::UIPanelSpring;
using Toolkit::UIScrollArea;
using Toolkit::UIScrollThumbBar;
using Toolkit::UISnapToChild;
using DragMode = UIScrollArea::DragMode;

// Adds the row used by most of the area tests to the shared scene fixture. Tests that run several
// cases destroy their area and run one more frame at the end of each, so the next case's touches
// meet just its own quads.
class ToolkitScrollAreaTest : public ScrollSceneFixture
{
  protected:
    // Five 16-unit quads in a row (content -40..40) under a 40 by 20 clip: 20 units of free travel each way
    // before the content's edge reaches the clip's (the clip widened by the content's excess).
    UIScrollArea* MakeRowArea(Vector3 axisScale = Vector3(1.0f, 0.0f, 0.0f))
    {
        UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f), axisScale);
        // Without easing at the start of a drag, the content follows the pointer from the first
        // unit, so positions can be compared with pointer distances directly: press at 0, move to
        // 6, content at 6.
        area->easeDragStart = false;
        AddRow(area, 5, 16.0f);
        // One frame lets the new components start. Settings that a test changes on the returned
        // area therefore act on an area that is already running.
        Frame();
        return area;
    }
};

TEST_F(ToolkitScrollAreaTest, APressAndReleaseWithoutMovementLeavesTheContentUnlessItLayOutside)
{
    UIScrollArea* area = MakeRowArea();
    area->dragFinished = Counter();
    Press(0, 0);
    Release(0, 0);
    // Half a minute of script time is not needed here; 30 frames are enough for a wrongly started
    // spring or leftover momentum to show up in the exact comparison with 0.
    Frames(30);
    EXPECT_EQ(Position(area).x, 0.0f);
    EXPECT_EQ(Clip(area).x, 0.0f);
    // The callback runs on release even though the pointer never moved.
    EXPECT_EQ(s_Counted, 1);

    // 10 units beyond the free travel: the release springs the content back to the edge.
    // (The window now shows local -50..-10: the press lands on the first quad.)
    area->MoveBy(Vector3(30.0f, 0.0f, 0.0f));
    // With the content at 30, the first quad covers -10..6 on screen, so a press at 0 still hits
    // something that belongs to the area.
    Press(0, 0);
    Release(0, 0);
    EXPECT_TRUE(area->GetComponent<UIPanelSpring>()->get_enabled());
    Frames(120);
    EXPECT_FALSE(area->GetComponent<UIPanelSpring>()->get_enabled());
    // At 20 the content spans -20..60, so its left edge meets the window's left edge at -20. The
    // comparison is this tight because the spring ends by setting its target, not by coming near
    // it.
    EXPECT_FLOAT_EQ(Position(area).x, 20.0f);
    EXPECT_NEAR(Clip(area).x, -20.0f, 1e-3f);
    // Two releases, two calls: the spring's arrival at the edge adds none of its own.
    EXPECT_EQ(s_Counted, 2);
}

TEST_F(ToolkitScrollAreaTest, ADiagonalDragMovesAlongTheScaledAxesOnly)
{
    struct Case
    {
        Vector3 axisScale;
        Vector3 expected;
    };
    // Each case feeds the same pointer path, 6 right and 5 up, through a different scale. An axis
    // scaled by 0 must drop its part of the movement completely.
    const Case cases[] = {
        {Vector3(1, 0, 0), Vector3(6, 0, 0)},
        {Vector3(0, 1, 0), Vector3(0, 5, 0)},
    };
    for (const Case& c : cases)
    {
        UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f), c.axisScale);
        area->easeDragStart = false;
        // The row is 16 tall in a window 20 tall, so moving it 5 up carries its top to 13, 3 past
        // the window's edge at 10. With keepInside off, nothing corrects that before the checks.
        area->keepInside = false;
        AddRow(area, 5, 16.0f);
        Frame();
        Press(0, 0);
        MoveTo(6, 5);
        EXPECT_NEAR(Position(area).x, c.expected.x, 1e-4f);
        EXPECT_NEAR(Position(area).y, c.expected.y, 1e-4f);
        // The clip moves by the opposite of the content's movement. Their sum stays 0, which is
        // what keeps the window still on screen while the content slides under it.
        EXPECT_NEAR(Clip(area).x, -c.expected.x, 1e-4f);
        EXPECT_NEAR(Clip(area).y, -c.expected.y, 1e-4f);
        Release(6, 5);
        Toolkit::UIToolkitTools::DestroyNow(area->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitScrollAreaTest, PastTheClipEdgeADragMovesHalfThePointersDistanceAndHalvesTheMomentum)
{
    for (bool halve : {true, false})
    {
        UIScrollArea* area = MakeRowArea();
        // Both settings run through the same three moves, so the halving is the one difference
        // between the two passes.
        area->halveOverDrag = halve;
        area->keepInside = false;
        Press(0, 0);
        MoveTo(20, 0); // up to the edge: whole
        MoveTo(30, 0); // starts at the edge: still whole
        EXPECT_NEAR(Position(area).x, 30.0f, 1e-4f);
        // Taken after two moves, so it already contains their momentum and the decay of their
        // frames. The next step is checked relative to it, not from zero.
        const Vector3 before = area->GetMomentum();
        MoveTo(40, 0); // starts outside
        // Whether a move is halved depends on where the content lies when the move begins. The
        // second move began exactly at the edge and counted in full; this one begins 10 outside,
        // so its 10 units become 5.
        const float step = halve ? 5.0f : 10.0f;
        EXPECT_NEAR(Position(area).x, 30.0f + step, 1e-4f) << halve;
        // The frame step of the same frame decays the held momentum once more: compare without it.
        const float added = before.x + 0.67f * 10.0f * 0.35f;
        // The factor 0.991 taken 17 times is about 0.858. A move of 10 adds 0.67 × 10 × 0.35 =
        // 2.345 to the momentum before this decay.
        const float decay = std::pow(1.0f - 9.0f * 0.001f, 17.0f);
        // The halving applies to the whole momentum, what was held before as well as the new part,
        // and not just to the amount this move added.
        EXPECT_NEAR(area->GetMomentum().x, (halve ? added * 0.5f : added) * decay, 1e-3f) << halve;
        Release(40, 0);
        Toolkit::UIToolkitTools::DestroyNow(area->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitScrollAreaTest, AfterAQuickDragTheContentCoastsAndDragFinishedRunsAtReleaseAndAtRest)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    // Fifteen quads give far more free travel than the 24 units dragged below, so the release
    // happens well inside the edges and the coasting is not mixed up with a spring.
    area->easeDragStart = false;
    AddRow(area, 15, 16.0f); // -120..120: 100 units of free travel each way
    area->dragFinished = Counter();
    Frame();
    Press(0, 0);
    MoveTo(8, 0);
    MoveTo(16, 0);
    MoveTo(24, 0);
    Release(24, 0);
    // The first call comes at the release, while the content still has momentum; the second is due
    // when it comes to rest.
    EXPECT_EQ(s_Counted, 1);
    // Each frame's travel is measured as a difference from this position, so the test can show
    // that the second frame covers less ground than the first without fixing the exact speeds.
    const float atRelease = Position(area).x;
    Frame();
    const float first = Position(area).x - atRelease;
    EXPECT_GT(first, 0.0f);
    Frame();
    const float second = Position(area).x - atRelease - first;
    EXPECT_GT(second, 0.0f);
    EXPECT_LT(second, first); // slowing down
    EXPECT_EQ(s_Counted, 1);
    // Long enough for the momentum to run out, at which point the second call is made.
    Frames(180);
    EXPECT_EQ(s_Counted, 2);
    EXPECT_LT(area->GetMomentum().get_magnitude(), 0.0001f);
    const float rest = Position(area).x;
    // Further frames at rest must neither move the content nor call dragFinished again, so the
    // report of coming to rest is made once.
    Frames(30);
    EXPECT_EQ(Position(area).x, rest);
    EXPECT_EQ(s_Counted, 2);
}

TEST_F(ToolkitScrollAreaTest, FreeAndCoastKeepTheContentInsideDuringTheDragSpringBackOnlyAfterTheRelease)
{
    struct Case
    {
        DragMode mode;
        float whileDragged;
    };
    // A drag of 40 is twice the free travel of 20. Free and Coast stop at the edge during the
    // drag, while SpringBack follows the pointer to 40 and has 20 units to give back after the
    // release.
    const Case cases[] = {{DragMode::Free, 20.0f}, {DragMode::Coast, 20.0f}, {DragMode::SpringBack, 40.0f}};
    for (const Case& c : cases)
    {
        UIScrollArea* area = MakeRowArea();
        area->dragMode = c.mode;
        // Over-drag halving is switched off so that the distance past the edge can be read as the
        // pointer's own.
        area->halveOverDrag = false;
        Press(0, 0);
        MoveTo(40, 0);
        EXPECT_NEAR(Position(area).x, c.whileDragged, 1e-4f) << static_cast<int>(c.mode);
        Release(40, 0);
        Frames(240);
        // All three modes end at the same place. For the first two the release has nothing left to
        // correct; for the third this is where the spring stops.
        EXPECT_NEAR(Position(area).x, 20.0f, 1e-3f) << static_cast<int>(c.mode);
        Toolkit::UIToolkitTools::DestroyNow(area->get_gameObject());
        Frame();
    }
}

TEST_F(ToolkitScrollAreaTest, WhileMovingBarsFadeOutAtThreeAndInAtSixAlphaPerSecond)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    area->easeDragStart = false;
    area->barVisibility = UIScrollArea::BarVisibility::WhileMoving;
    area->inertiaGain = 0.0f; // released without momentum
    AddRow(area, 5, 16.0f);
    area->horizontalBar = MakeBar("HBar", Vector3(-30, -28, 0), 60, 6, UIScrollThumbBar::Axis::Horizontal);
    Frame();
    UIScrollThumbBar* bar = area->horizontalBar;
    // The start value is read instead of assumed, because the bar may already have faded a little
    // during the first frame.
    const float shown = bar->GetAlpha();
    // The two fades below take 0.75 in total (3 × 0.05 + 3 × 0.2). Starting above 0.8 keeps the
    // alpha from reaching 0, where a clamped value would spoil the arithmetic.
    EXPECT_GT(shown, 0.8f); // the content exceeds the clip: shown at start-up, then fading
    Frame(0.05);
    EXPECT_NEAR(bar->GetAlpha(), shown - 0.15f, 1e-4f);
    Frame(0.2);
    EXPECT_NEAR(bar->GetAlpha(), shown - 0.75f, 1e-4f);

    Press(0, 0);
    MoveTo(2, 0); // the first drag step: from now on the bar fades in
    // The base is taken after the first drag step, since the press itself does not yet turn the
    // fade around. From here 0.05 s at 6 per second adds 0.3.
    const float dragging = bar->GetAlpha();
    MoveTo(3, 0, 0.05);
    EXPECT_NEAR(bar->GetAlpha(), dragging + 0.3f, 1e-4f);
    // The pointer stays where it is in this frame, yet the bar goes on fading in: being held
    // counts as moving.
    Frame(0.05); // still held
    EXPECT_NEAR(bar->GetAlpha(), dragging + 0.6f, 1e-4f);
    Release(3, 0);
    const float released = bar->GetAlpha();
    Frame(0.1);
    EXPECT_NEAR(bar->GetAlpha(), released - 0.3f, 1e-4f);
    // Momentum near zero is the condition for the fade-out just measured. A coasting area would
    // still count as moving.
    EXPECT_LE(area->GetMomentum().get_magnitude(), 0.01f);
}

TEST_F(ToolkitScrollAreaTest, DraggingTheContentMovesBothBarsAndMovingABarScrollsTheContent)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f), Vector3(1.0f, 1.0f, 0.0f));
    area->easeDragStart = false;
    area->keepInside = false;
    for (int row = -1; row <= 1; ++row)
        for (int col = -2; col <= 2; ++col)
            AddItem(area, area->get_gameObject(), Vector3(col * 16.0f, row * 16.0f, 0.0f));
    area->horizontalBar = MakeBar("HBar", Vector3(-30, -28, 0), 60, 6, UIScrollThumbBar::Axis::Horizontal);
    area->verticalBar = MakeBar("VBar", Vector3(28, 30, 0), 6, 60, UIScrollThumbBar::Axis::Vertical);
    // The bars' own listeners see the area writing them (so its handlers ignore those changes).
    static int s_WrittenByArea = 0;
    // These are static because the listener is a lambda without captures, and so can reach nothing
    // but static variables.
    static int s_Other = 0;
    // Static values outlive one run of the test, so they are set again here for a repeated run in
    // the same process.
    s_WrittenByArea = s_Other = 0;
    static UIScrollArea* s_Area = nullptr;
    s_Area = area;
    // One listener serves both bars and sorts each change by the updatingBars flag at the moment
    // of the call, so it tells the area's own writes from those made by others.
    for (UIScrollThumbBar* bar : {area->horizontalBar, area->verticalBar})
        Toolkit::UICallback::AddFunction(
            bar->GetChangeCallbacks(),
            Toolkit::UICallbackFunction::Create([](scripthost::ManagedObject*)
                                                { ++(s_Area->updatingBars ? s_WrittenByArea : s_Other); },
                                                nullptr, "Watch"));
    area->inertiaGain = 0.0f;
    Frame();
    Frame();
    // Start-up writes the bars as well. Counting starts again here so that the checks below see
    // just the drag.
    s_WrittenByArea = s_Other = 0;
    // Content 80 by 48 under a 40 by 20 clip, centred: half the width shows, the value in the middle.
    EXPECT_NEAR(area->horizontalBar->GetBarSize(), 0.5f, 1e-4f);
    EXPECT_NEAR(area->horizontalBar->GetScrollValue(), 0.5f, 1e-4f);
    // The bar size is the visible share of the content: 20 of 48 units, about 0.417.
    EXPECT_NEAR(area->verticalBar->GetBarSize(), 20.0f / 48.0f, 1e-4f);
    EXPECT_NEAR(area->verticalBar->GetScrollValue(), 0.5f, 1e-4f);

    Press(0, 0);
    MoveTo(-10, 7);
    EXPECT_NEAR(Position(area).x, -10.0f, 1e-4f);
    EXPECT_NEAR(Position(area).y, 7.0f, 1e-4f);
    // 10 more of the content left of the window, 7 more of it below.
    EXPECT_NEAR(area->horizontalBar->GetScrollValue(), 30.0f / 40.0f, 1e-4f);
    // Moved up by 7, the content spans -17..31 on screen, so 21 of the 28 hidden units lie above
    // the window: 21 / 28 = 0.75. The vertical value counts from the top.
    EXPECT_NEAR(area->verticalBar->GetScrollValue(), 1.0f - 7.0f / 28.0f, 1e-4f);
    Release(-10, 7);
    EXPECT_GT(s_WrittenByArea, 0);
    // Every change during the drag came with the flag set, and the flag must be off again
    // afterwards, or the area would ignore the next change that a user makes on a bar.
    EXPECT_EQ(s_Other, 0);
    EXPECT_FALSE(area->updatingBars);

    // Moving a bar scrolls the content: value 1 shows the content's right edge.
    area->horizontalBar->SetScrollValue(1.0f);
    // Exactly one unflagged change, the one made by the test: the area's answer to it does not
    // come back as another.
    EXPECT_EQ(s_Other, 1);
    // The window is 40 wide, so a right edge at 40 puts the clip's centre at 20 and the content at
    // -20.
    EXPECT_NEAR(Clip(area).x + 20.0f, 40.0f, 1e-4f);
    EXPECT_NEAR(Position(area).x + Clip(area).x, 0.0f, 1e-4f);
}

TEST_F(ToolkitScrollAreaTest, ScrollingToAFractionShowsTheMatchingEdgesAndFittingContentFillsTheBar)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f), Vector3(1.0f, 1.0f, 0.0f));
    for (int row = -1; row <= 1; ++row)
        for (int col = -2; col <= 2; ++col)
            AddItem(area, area->get_gameObject(), Vector3(col * 16.0f, row * 16.0f, 0.0f));
    Frame();
    // Content -40..40 by -24..24 under a 40 by 20 window.
    area->ScrollToFraction(0.0f, 0.0f, false);
    // The fractions run from the left and from the top: (0, 0) is the upper left corner, with the
    // clip's centre at (-20, 14), and (1, 1) is the lower right one, with the centre at (20, -14).
    EXPECT_NEAR(Clip(area).x - 20.0f, -40.0f, 1e-4f); // the left edge
    EXPECT_NEAR(Clip(area).y + 10.0f, 24.0f, 1e-4f);  // the top edge
    EXPECT_NEAR(Position(area).x + Clip(area).x, 0.0f, 1e-4f);
    EXPECT_NEAR(Position(area).y + Clip(area).y, 0.0f, 1e-4f);
    area->ScrollToFraction(1.0f, 1.0f, false);
    EXPECT_NEAR(Clip(area).x + 20.0f, 40.0f, 1e-4f);
    EXPECT_NEAR(Clip(area).y - 10.0f, -24.0f, 1e-4f);
    EXPECT_NEAR(Position(area).x + Clip(area).x, 0.0f, 1e-4f);
    Toolkit::UIToolkitTools::DestroyNow(area->get_gameObject());
    Frame();

    // Three quads (-16..16) fit the window: the whole bar, at 0.
    area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    AddRow(area, 3, 8.0f);
    area->horizontalBar = MakeBar("HBar", Vector3(-30, -28, 0), 60, 6, UIScrollThumbBar::Axis::Horizontal);
    // The bar is given wrong values first. Otherwise the 1 and 0 expected below could be defaults
    // that the area never wrote.
    area->horizontalBar->SetScrollValue(0.5f);
    area->horizontalBar->SetBarSize(0.5f);
    Frame();
    EXPECT_EQ(area->horizontalBar->GetBarSize(), 1.0f);
    EXPECT_EQ(area->horizontalBar->GetScrollValue(), 0.0f);
    EXPECT_EQ(area->horizontalBar->GetAlpha(), 0.0f); // not exceeding: hidden at start-up
}

TEST_F(ToolkitScrollAreaTest, APanelGeometryChangeRefreshesTheBarsAndTheAreasTearDownGivesThePanelItsHandlerBack)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    AddRow(area, 5, 16.0f);
    // Drawn quads (with a material), so the panel pass reports their geometry.
    ZorvaEngine::Material* material =
        ZorvaEngine::Material::Create(ZorvaEngine::Shader::Find(InputText(Toolkit::DefaultTextureShaderName)));
    for (int i = 0; i < 5; ++i)
        area->get_transform()->GetChild(i)->GetComponent<TestQuadWidget>()->material = material;
    area->horizontalBar = MakeBar("HBar", Vector3(-30, -28, 0), 60, 6, UIScrollThumbBar::Axis::Horizontal);
    Frame();
    Frame();
    EXPECT_NEAR(area->horizontalBar->GetBarSize(), 0.5f, 1e-4f);
    // The last quad grows to 48 (content -40..56): the panel pass reports it and the bar follows.
    auto* last = area->get_transform()->GetChild(4)->GetComponent<TestQuadWidget>();
    // The quad's centre stays at 32, so 48 units of width reach from 8 to 56. The content is then
    // 96 wide and the bar shows 40 / 96.
    last->SetWidth(48);
    Frame();
    Frame();
    EXPECT_NEAR(area->horizontalBar->GetBarSize(), 40.0f / 96.0f, 1e-4f);

    // Fetched while the area exists, because the panel is reached through it and has to be
    // examined after the area is gone.
    Toolkit::UIPanel* panel = area->GetPanel();
    EXPECT_NE(panel->onGeometryChanged, nullptr);
    // This destroys the component alone. Its object and the panel live on, and the panel must not
    // keep a handler that leads to the destroyed area; the frame at the end runs the panel once
    // more without it.
    ZorvaEngine::Object::DestroyImmediate(area);
    EXPECT_EQ(panel->onGeometryChanged, nullptr);
    Frame();
}

TEST_F(ToolkitScrollAreaTest, LockWhenFittingHoldsFittingContentAndAPressStopsTheSpring)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    area->easeDragStart = false;
    area->lockWhenFitting = true;
    AddRow(area, 3, 8.0f); // -16..16 inside the window
    Frame();
    Press(0, 0);
    MoveTo(10, 0);
    Release(10, 0);
    Frames(30);
    // The quads cover -16..16 inside -20..20. With the lock on, the drag is ignored altogether,
    // not undone by a spring later, so the position is exactly 0.
    EXPECT_EQ(Position(area).x, 0.0f);

    area->lockWhenFitting = false;
    Press(0, 0);
    MoveTo(10, 0);
    EXPECT_NEAR(Position(area).x, 10.0f, 1e-4f);
    // The content now spans -6..26.
    Release(10, 0); // 6 beyond the window's right edge: springs back
    UIPanelSpring* spring = area->GetComponent<UIPanelSpring>();
    EXPECT_TRUE(spring->get_enabled());
    Press(8, 0);
    EXPECT_FALSE(spring->get_enabled());
    // A release without movement still finds the content outside the window, so the spring that
    // the press stopped starts again.
    Release(8, 0);
    Frames(120);
    // At 4 the content spans -12..20: it goes back just far enough to touch the window's right
    // edge, not to its old place at 0.
    EXPECT_NEAR(Position(area).x, 4.0f, 1e-3f);
}

TEST_F(ToolkitScrollAreaTest, APendingResetMovesTheWindowToTheStartPositionOnce)
{
    UIScrollArea* area = MakeRowArea();
    area->startPosition = Vector2(1.0f, 0.0f);
    area->resetPending = true;
    // The reset is carried out by the area's own frame step, which also clears the flag.
    Frame();
    EXPECT_FALSE(area->resetPending);
    EXPECT_NEAR(Clip(area).x + 20.0f, 40.0f, 1e-4f); // the right edge, by the window alone
    EXPECT_EQ(Position(area).x, 0.0f);
    // A position set by hand must survive the next frame. If the reset were still pending, or ran
    // in each frame, the content or window would be moved again.
    area->get_transform()->set_localPosition(Vector3(3.0f, 0.0f, 0.0f));
    Frame();
    EXPECT_EQ(Position(area).x, 3.0f);
}

TEST_F(ToolkitScrollAreaTest, AZeroWheelFactorIgnoresTheWheelAndAReversedWheelDropsItsMomentum)
{
    UIScrollArea* area = MakeRowArea();
    ZorvaEngine::GameObject* item = area->get_transform()->GetChild(2)->get_gameObject();
    const auto wheel = [&](float delta)
    {
        // The message goes to a quad and not to the area, so the test also covers the way from an
        // item to its area. The delta is boxed because a message carries its argument as an
        // object.
        item->SendMessage(InputText("OnWheelScrolled"),
                          scripthost::Box(scripthost::registration::TypeOf<float>().klass, &delta),
                          ZorvaEngine::DontRequireReceiver);
    };
    wheel(1.0f);
    Frames(10);
    EXPECT_EQ(area->wheelMomentum, 0.0f);
    EXPECT_EQ(Position(area).x, 0.0f);

    area->wheelFactor = 2.0f;
    wheel(1.0f);
    // No frame runs between the messages, so nothing decays and the sum is exactly 2 × 1 + 2 × 1 =
    // 4.
    wheel(1.0f);
    EXPECT_FLOAT_EQ(area->wheelMomentum, 4.0f);
    wheel(-1.0f);
    // A turn of the wheel first drops the 4 gathered so far and then adds 2 × -1. Plain adding
    // would have left 2.
    EXPECT_FLOAT_EQ(area->wheelMomentum, -2.0f);
    Frames(10);
    EXPECT_GT(Position(area).x, 0.0f); // momentum −= axisScale × wheel × 0.05: a negative wheel moves right
}

TEST_F(ToolkitScrollAreaTest, AReleasePastThePullThresholdEntersThePulledStateUntilReleasePull)
{
    // Three rows (content -24..24) under a clip of the same height, pulled down.
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 48.0f), Vector3(0.0f, 1.0f, 0.0f));
    area->easeDragStart = false;
    // With halving off, the pull distance equals the pointer's distance and can be set against the
    // threshold of 10 directly.
    area->halveOverDrag = false;
    area->pullEnabled = true;
    area->pullThreshold = 10.0f;
    for (int row = -1; row <= 1; ++row)
        AddItem(area, area->get_gameObject(), Vector3(0.0f, row * 16.0f, 0.0f));
    ZorvaEngine::GameObject* shown = ZorvaEngine::GameObject::Create(InputText("Spinner"));
    ZorvaEngine::GameObject* hidden = ZorvaEngine::GameObject::Create(InputText("Hint"));
    // Each object starts in the state opposite to the one it takes while pulled, so both switches
    // can be seen.
    shown->SetActive(false);
    area->pullShownObjects =
        scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
    (*area->pullShownObjects)[0] = shown;
    area->pullHiddenObjects =
        scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(), 1);
    (*area->pullHiddenObjects)[0] = hidden;
    area->SetPullTriggered(Counter());
    Frame();

    // Pulled 5: below the threshold, springs back to rest.
    Press(0, 0);
    MoveTo(0, -5);
    Release(0, -5);
    Frames(120);
    EXPECT_EQ(area->GetPullState(), 0);
    EXPECT_NEAR(Position(area).y, 0.0f, 1e-4f);

    Press(0, 0);
    MoveTo(0, -20);
    EXPECT_NEAR(area->GetPullDistance(), 20.0f, 1e-4f);
    Release(0, -20);
    // The state, the callback and both objects change at the release itself, before any further
    // frame; the spring to the pulled place follows afterwards.
    EXPECT_EQ(area->GetPullState(), 1);
    EXPECT_EQ(s_Counted, 1);
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_FALSE(hidden->get_activeSelf());
    Frames(120);
    EXPECT_NEAR(Position(area).y, -10.0f, 1e-3f); // the rest place lowered by the threshold
    EXPECT_NEAR(Position(area).y + Clip(area).y, 0.0f, 1e-4f);

    // Drags are ignored while pulled.
    Press(0, -10);
    // This drag would pass the threshold again. Neither the position nor the count may change, so
    // a pull in progress cannot trigger a second one.
    MoveTo(0, -30);
    Release(0, -30);
    Frames(60);
    EXPECT_NEAR(Position(area).y, -10.0f, 1e-3f);
    EXPECT_EQ(s_Counted, 1);

    area->ReleasePull();
    EXPECT_EQ(area->GetPullState(), 0);
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_TRUE(hidden->get_activeSelf());
    // No frame has run since ReleasePull, so the content is put back at once and not by the
    // spring.
    EXPECT_NEAR(Position(area).y, 0.0f, 1e-4f);
    Press(0, 0);
    MoveTo(0, 4);
    EXPECT_NEAR(Position(area).y, 4.0f, 1e-4f);
    Release(0, 4);
    EXPECT_EQ(s_Counted, 1);
}

// ---- Panel spring ----

class ToolkitPanelSpringTest : public ScrollSceneFixture, public ::testing::WithParamInterface<float>
{
};

// Runs once per time scale. The stop distance is worked out on the first step from the distance to
// go, which is why it is read after a frame: 0.5 for 100 units, 1e-5 when there is nothing to go.
TEST_P(ToolkitPanelSpringTest, StartedAHundredAwayItStopsWithinHalfAUnitSnapsExactlyAndMovesTheClipOpposite)
{
    SetTimeScale(GetParam());
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    AddRow(area, 5, 16.0f);
    Frame();
    ZorvaEngine::GameObject* object = area->get_gameObject();
    UIPanelSpring* spring = UIPanelSpring::StartOn(object, Vector3(100.0f, 0.0f, 0.0f), 10.0f);
    spring->onArrived = Counter();
    Frame();
    EXPECT_FLOAT_EQ(spring->stopDistance, 0.5f);
    int frames = 0;
    // The limit of 600 frames turns a spring that never arrives into a failed check instead of an
    // endless loop.
    while (spring->get_enabled() && frames < 600)
    {
        const Vector3 p = Position(area);
        // As long as the spring is enabled it must be more than the stop distance away; the step
        // that comes within it has to finish in the same frame.
        EXPECT_GT((p - Vector3(100.0f, 0.0f, 0.0f)).get_magnitude(), 0.5f);
        EXPECT_NEAR(p.x + Clip(area).x, 0.0f, 1e-3f); // the window stays in place on screen
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 0);
    EXPECT_FALSE(spring->get_enabled());
    EXPECT_EQ(Position(area).x, 100.0f);
    EXPECT_NEAR(Clip(area).x, -100.0f, 1e-3f);
    EXPECT_EQ(s_Counted, 1);

    // Started at its target: arrives on its first step.
    spring = UIPanelSpring::StartOn(object, Vector3(100.0f, 0.0f, 0.0f), 10.0f);
    Frame();
    EXPECT_FLOAT_EQ(spring->stopDistance, 1e-5f);
    EXPECT_FALSE(spring->get_enabled());
    // Put back for the tests that follow. A failed EXPECT does not leave the test, so this line is
    // reached in that case too.
    SetTimeScale(1.0f);
}

// At a time scale of 0 game time stands still, and the spring must arrive all the same, so it has
// to run on real time.
INSTANTIATE_TEST_SUITE_P(TimeScale, ToolkitPanelSpringTest, ::testing::Values(1.0f, 0.0f));

// ---- Snap to child ----

class ToolkitSnapToChildTest : public ScrollSceneFixture
{
  protected:
    // Pages 30 apart under a row object of the area.
    UISnapToChild* MakePages(UIScrollArea* area, std::initializer_list<Vector3> pages)
    {
        ZorvaEngine::GameObject* row = Toolkit::UIToolkitTools::CreateChildObject(area->get_gameObject());
        for (const Vector3& at : pages)
            AddItem(area, row, at);
        // Adding the component enables it, and that already makes a first snap. The pages must
        // exist by then, and the callback set on the next line misses that snap.
        auto* snap = row->AddComponent<UISnapToChild>();
        snap->snapFinished = Counter();
        return snap;
    }
    ZorvaEngine::Transform* Page(UISnapToChild* snap, int index) { return snap->get_transform()->GetChild(index); }
};

TEST_F(ToolkitSnapToChildTest, TheNearestChildIsCentredOrTheOneAStrongMomentumCoastsTowards)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    UISnapToChild* snap = MakePages(area, {Vector3(0, 0, 0), Vector3(30, 0, 0), Vector3(60, 0, 0), Vector3(90, 0, 0)});
    Frames(120);
    EXPECT_EQ(snap->get_snappedObject(), Page(snap, 0)->get_gameObject());

    // Page 1 lies 8 right of the window's centre.
    area->MoveBy(Vector3(-22.0f, 0.0f, 0.0f));
    // Page 0 now lies 22 left of the centre and page 1 lies 8 right of it, so page 1 is the
    // nearest.
    snap->Snap();
    Frames(120);
    EXPECT_EQ(snap->get_snappedObject(), Page(snap, 1)->get_gameObject());
    EXPECT_NEAR(Page(snap, 1)->get_position().x, 0.0f, 1e-3f);
    EXPECT_EQ(s_Counted, 1); // snapFinished (it was not set yet for the snap when the behaviour was enabled)

    // Coasting left at 10: the search centre lies 35 right of the window's centre, at page 2.
    area->SetMomentum(Vector3(-10.0f, 0.0f, 0.0f));
    snap->Snap();
    // Snap takes the momentum into account for its choice and then clears it, so that coasting
    // does not work against the spring.
    EXPECT_EQ(area->GetMomentum().x, 0.0f);
    Frames(120);
    // Pages 2 and 3 lie 30 and 60 right of the centre, 5 and 25 away from the search centre at 35.
    EXPECT_EQ(snap->get_snappedObject(), Page(snap, 2)->get_gameObject());
    EXPECT_NEAR(Page(snap, 2)->get_position().x, 0.0f, 1e-3f);
}

TEST_F(ToolkitSnapToChildTest, TheFirstOfTwoEquallyNearChildrenWinsAndALockedAxisStays)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    UISnapToChild* snap = MakePages(area, {Vector3(-15, 6, 0), Vector3(15, -6, 0)});
    Frames(120);
    EXPECT_EQ(snap->get_snappedObject(), Page(snap, 0)->get_gameObject());
    // Both pages are equally far from the centre, so the order of the children decides. Centring
    // the page at -15 moves the content 15 right.
    EXPECT_NEAR(Position(area).x, 15.0f, 1e-3f);
    EXPECT_EQ(Position(area).y, 0.0f); // axisScale y 0
}

TEST_F(ToolkitSnapToChildTest, ADragEndingOnTheAreaSnapsThroughItsDragFinished)
{
    UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    area->easeDragStart = false;
    area->inertiaGain = 0.0f;
    // The pages span -8..68, so the left edge lies inside the window from the start and the
    // content counts as over-dragged. With halving on, the pointer's 20 units would not arrive
    // whole.
    area->halveOverDrag = false;
    UISnapToChild* snap = MakePages(area, {Vector3(0, 0, 0), Vector3(30, 0, 0), Vector3(60, 0, 0)});
    Frames(60);
    Press(0, 0);
    MoveTo(-10, 0);
    MoveTo(-20, 0);
    Release(-20, 0);
    Frames(120);
    // The test never calls Snap. At -20 page 1 is 10 from the centre and page 0 is 20 away, and
    // without momentum the nearer one wins.
    EXPECT_EQ(snap->get_snappedObject(), Page(snap, 1)->get_gameObject());
    EXPECT_NEAR(Page(snap, 1)->get_position().x, 0.0f, 1e-3f);
}

TEST_F(ToolkitSnapToChildTest, WithoutAScrollAreaItWarnsOnceAndDisablesItself)
{
    ZorvaEngine::GameObject* row = ZorvaEngine::GameObject::Create(InputText("Loose"));
    auto* snap = row->AddComponent<UISnapToChild>();
    Frame();
    EXPECT_FALSE(snap->get_enabled());
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::ParentMissingTail), 1) << ReportText();
    EXPECT_EQ(CountReports(kLogTypeWarning, "UISnapToChild"), 1) << ReportText();
    EXPECT_EQ(CountReports(kLogTypeWarning, "UIScrollArea"), 1) << ReportText();
    // The second warning comes from the enabling itself, with no frame in between.
    snap->set_enabled(true); // enabling snaps again: a second warning
    EXPECT_FALSE(snap->get_enabled());
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::ParentMissingTail), 2);
}
} // namespace
