// The scroll bar, the grid layout and the table layout through the real player loop, the bar's presses by
// scripted touches.

#include "Game/UI/Toolkit/Controls/UIGridLayout.h"
#include "Game/UI/Toolkit/Controls/UILayoutTable.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Tests/Game/UI/Toolkit/Support/ScrollSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Toolkit::UIGridLayout;
using Toolkit::UILayoutTable;
using Toolkit::UIScrollThumbBar;
using Axis = UIScrollThumbBar::Axis;

// Checks where the scroll bar, the grid and the table put their parts and when they do it. The
// fixtures build each control from code with known sizes, so the expected positions can be worked
// out by hand, and an index passed to At means the sibling order and not the order of layout.
// Setters and Reposition act at once on a started control, while a Reposition before the first
// frame is merely recorded and carried out at start-up. Scripted presses drive the bar, and a
// shared counter records its notifications and those of the table.
void ExpectVector(ZorvaEngine::Vector3 actual, ZorvaEngine::Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// ---- Scroll bar ----

class ToolkitScrollBarTest : public ScrollSceneFixture
{
  protected:
    // Gives null when the widget has no collider or one of another kind; the callers use the
    // result unchecked, so they need a bar whose sprites have boxes.
    static ZorvaEngine::BoxCollider* BoxOf(Toolkit::UIWidget* widget)
    {
        return dynamic_cast<ZorvaEngine::BoxCollider*>(widget->get_gameObject()->get_collider());
    }
};

TEST_F(ToolkitScrollBarTest, AValueIsClampedAndNotifiedOnlyWhenItChanges)
{
    UIScrollThumbBar* bar = MakeBar("Bar", Vector3(-30, 0, 0), 60, 6, Axis::Horizontal);
    Frame();
    // Static so that the lambda can write it without a capture, as the counter is.
    static UIScrollThumbBar* s_Current = nullptr;
    Toolkit::UICallback::AddFunction(bar->GetChangeCallbacks(), Toolkit::UICallbackFunction::Create(
                                                                    [](scripthost::ManagedObject*)
                                                                    {
                                                                        ++s_Counted;
                                                                        s_Current = UIScrollThumbBar::current;
                                                                    },
                                                                    nullptr, "Count"));
    // The value is clamped before it is stored and reported, so 1.7 arrives as 1 with one
    // notification.
    bar->SetScrollValue(1.7f);
    EXPECT_EQ(bar->GetScrollValue(), 1.0f);
    EXPECT_EQ(s_Counted, 1);
    // The bar is published as current just while its callbacks run, so a shared callback can tell
    // which bar called it. Afterwards the pointer is null again.
    EXPECT_EQ(s_Current, bar);
    EXPECT_EQ(UIScrollThumbBar::current, nullptr);
    // Equal to the stored value, so nobody is notified. This is what keeps two objects that update
    // each other from looping.
    bar->SetScrollValue(1.0f);
    EXPECT_EQ(s_Counted, 1);
    // The size is clamped as well, and its change goes through the same callbacks as the value,
    // which makes the count 2.
    bar->SetBarSize(-3.0f);
    EXPECT_EQ(bar->GetBarSize(), 0.0f);
    EXPECT_EQ(s_Counted, 2);
}

TEST_F(ToolkitScrollBarTest, WithBarSizeOneTheThumbFillsTheFreeLengthAtEveryValue)
{
    for (Axis axis : {Axis::Horizontal, Axis::Vertical})
    {
        // Either bar starts at its low end, left or top, and has a length of 60, so both axes can
        // be checked with the same numbers.
        UIScrollThumbBar* bar = axis == Axis::Horizontal ? MakeBar("H", Vector3(-30, 0, 0), 60, 6, axis)
                                                         : MakeBar("V", Vector3(0, 30, 0), 6, 60, axis);
        Frame();
        // The bar size is still one here, which leaves the thumb no room to travel, so its
        // position may not depend on the value.
        for (float value : {0.0f, 0.5f, 1.0f})
        {
            bar->SetScrollValue(value);
            Frame();
            EXPECT_EQ(bar->GetForeground()->GetWidth(), bar->GetBackground()->GetWidth());
            EXPECT_EQ(bar->GetForeground()->GetHeight(), bar->GetBackground()->GetHeight());
            ExpectVector(bar->GetForeground()->get_transform()->get_localPosition(), Vector3::get_zero());
        }
        // Half a bar: the thumb travels the other half.
        bar->SetBarSize(0.5f);
        Frame();
        // The value is still 1 from the last pass of the loop, so the thumb is at the far end.
        // Half of 60 gives a thumb of 30 and a travel of 30.
        const Vector3 end = bar->GetForeground()->get_transform()->get_localPosition();
        if (axis == Axis::Horizontal)
        {
            EXPECT_EQ(bar->GetForeground()->GetWidth(), 30);
            ExpectVector(end, Vector3(30, 0, 0));
        }
        else
        {
            EXPECT_EQ(bar->GetForeground()->GetHeight(), 30);
            // A vertical bar runs downwards, so the far end has a negative y.
            ExpectVector(end, Vector3(0, -30, 0));
        }
    }
}

TEST_F(ToolkitScrollBarTest, PressingTheBackgroundJumpsTheValueAndReleasingTheThumbKeepsIt)
{
    // Background -30..30 in world x, a 15-unit thumb: a travel of 45.
    UIScrollThumbBar* bar = MakeBar("Bar", Vector3(-30, 0, 0), 60, 6, Axis::Horizontal);
    // A quarter of 60 gives the 15-unit thumb.
    bar->SetBarSize(0.25f);
    bar->SetDragFinishedHandler(Counter());
    Frame();
    // The background needs a box of its own to be hit by a press, and the frame after this lets
    // the bar settle before the first touch.
    Toolkit::UIToolkitTools::EnsureBoxCollider(bar->GetBackground()->get_gameObject());
    Frame();
    EXPECT_EQ(bar->GetForeground()->GetWidth(), 15);

    // A press on the background centres the thumb on the pointer: 30 units from the left edge less
    // half a thumb is 22.5, and 22.5 / 45 = 0.5.
    Press(0, 0); // the centre
    EXPECT_NEAR(bar->GetScrollValue(), 0.5f, 1e-4f);
    Release(0, 0);
    EXPECT_EQ(s_Counted, 1);
    // Here 7.5 units from the edge less half a thumb leaves 0. The press at 22.5 below gives 45 /
    // 45 = 1.
    Press(-22.5f, 0); // 7.5 from the inner left edge
    EXPECT_NEAR(bar->GetScrollValue(), 0.0f, 1e-4f);
    Release(-22.5f, 0);
    Press(22.5f, 0);
    EXPECT_NEAR(bar->GetScrollValue(), 1.0f, 1e-4f);
    Release(22.5f, 0);
    EXPECT_EQ(s_Counted, 3);

    // The thumb now spans 15..30: pressed and released without a move.
    Press(22.0f, 0);
    // Treated as a background press, 22 would give (52 - 7.5) / 45, about 0.989. The value stays 1
    // because pressing the thumb does not move it, yet the release still counts as a finished
    // drag.
    Release(22.0f, 0);
    EXPECT_EQ(s_Counted, 4);
    EXPECT_NEAR(bar->GetScrollValue(), 1.0f, 1e-4f);
    // Dragged 9 back: 9 / 45 of the travel.
    Press(22.0f, 0);
    MoveTo(13.0f, 0);
    // A drag is relative to where the thumb was grabbed: 1 - 9 / 45 = 0.8.
    EXPECT_NEAR(bar->GetScrollValue(), 0.8f, 1e-3f);
    Release(13.0f, 0);
    EXPECT_EQ(s_Counted, 5);
}

TEST_F(ToolkitScrollBarTest, TurningAVerticalBarHorizontalSwapsItsBackgroundsSides)
{
    UIScrollThumbBar* bar = MakeBar("Bar", Vector3(0, 0, 0), 20, 200, Axis::Vertical);
    EXPECT_EQ(bar->GetBackground()->GetWidth(), 20);
    // No frame runs in this test, so the swap, the new thumb layout and the collider size all have
    // to be done inside this call.
    bar->SetDirection(Axis::Horizontal);
    EXPECT_EQ(bar->GetBackground()->GetWidth(), 200);
    EXPECT_EQ(bar->GetBackground()->GetHeight(), 20);
    EXPECT_EQ(bar->GetForeground()->GetWidth(), 200); // laid out at once
    // The collider has to follow the sprite, or presses would still land on the old upright shape.
    EXPECT_NEAR(BoxOf(bar->GetBackground())->get_size().x, 200.0f, 1e-4f);
}

TEST_F(ToolkitScrollBarTest, AnAlphaBelowTheVisibleLimitDisablesTheSpritesColliders)
{
    UIScrollThumbBar* bar = MakeBar("Bar", Vector3(-30, 0, 0), 60, 6, Axis::Horizontal);
    Frame();
    // The two values lie on either side of the limit. Below it the bar cannot be seen, so it must
    // not catch presses either.
    bar->SetAlpha(0.0005f);
    EXPECT_FALSE(BoxOf(bar->GetBackground())->get_enabled());
    EXPECT_FALSE(BoxOf(bar->GetForeground())->get_enabled());
    // The alpha is kept as given and not rounded to zero, although the colliders are off.
    EXPECT_NEAR(bar->GetAlpha(), 0.0005f, 1e-7f);
    bar->SetAlpha(0.002f);
    EXPECT_TRUE(BoxOf(bar->GetBackground())->get_enabled());
    EXPECT_TRUE(BoxOf(bar->GetForeground())->get_enabled());
}

// ---- Grid layout ----

class ToolkitGridLayoutTest : public ScrollSceneFixture
{
  protected:
    UIGridLayout* MakeGrid(const std::vector<std::string>& names)
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(InputText("Grid"));
        for (const std::string& name : names)
        {
            ZorvaEngine::GameObject* child = Toolkit::UIToolkitTools::CreateChildObject(object);
            child->set_name(InputText(name));
            // An odd starting place makes a child that was not laid out easy to spot, and the
            // depth of 3 shows that a layout changes x and y but leaves z alone.
            child->get_transform()->set_localPosition(Vector3(-7.0f, -7.0f, 3.0f));
        }
        // The grid is added last and no frame is run, so a test can set its fields before start-up
        // does the first layout.
        return object->AddComponent<UIGridLayout>();
    }
    static Vector3 At(UIGridLayout* grid, int index)
    {
        return grid->get_transform()->GetChild(index)->get_localPosition();
    }
};

TEST_F(ToolkitGridLayoutTest, CellsFollowTheArrangementAndTheLineLength)
{
    struct Case
    {
        UIGridLayout::Arrangement arrangement;
        // Counts the cells in a row or in a column, depending on the arrangement; zero means that
        // the line never wraps.
        int32_t lineLength;
        std::vector<Vector3> expected;
    };
    // The fifth child, index 4, shows the difference. In rows of two it opens the third row at (0,
    // -100), and in columns of two it opens the third column at (200, 0).
    const Case cases[] = {
        {UIGridLayout::Arrangement::Rows, 2, {{0, 0, 3}, {100, 0, 3}, {0, -50, 3}, {100, -50, 3}, {0, -100, 3}}},
        {UIGridLayout::Arrangement::Columns, 2, {{0, 0, 3}, {0, -50, 3}, {100, 0, 3}, {100, -50, 3}, {200, 0, 3}}},
        {UIGridLayout::Arrangement::Rows, 0, {{0, 0, 3}, {100, 0, 3}, {200, 0, 3}, {300, 0, 3}, {400, 0, 3}}},
    };
    for (const Case& c : cases)
    {
        UIGridLayout* grid = MakeGrid({"a", "b", "c", "d", "e"});
        grid->arrangement = c.arrangement;
        grid->lineLength = c.lineLength;
        grid->cellWidth = 100.0f;
        grid->cellHeight = 50.0f;
        Frame();
        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(i);
            ExpectVector(At(grid, i), c.expected[static_cast<size_t>(i)]);
        }
        Toolkit::UIToolkitTools::DestroyNow(grid->get_gameObject());
    }
}

TEST_F(ToolkitGridLayoutTest, InactiveChildrenSortingAndCentring)
{
    UIGridLayout* grid = MakeGrid({"b", "a", "c"});
    grid->cellWidth = 100.0f;
    // Switched off before the first frame, so that the start-up layout already has to skip it.
    grid->get_transform()->GetChild(2)->get_gameObject()->SetActive(false);
    Frame();
    ExpectVector(At(grid, 0), Vector3(0, 0, 3));
    ExpectVector(At(grid, 1), Vector3(100, 0, 3));
    ExpectVector(At(grid, 2), Vector3(-7, -7, 3)); // skipped: kept where it was, no cell

    // With this off an inactive child takes a cell like the others, the third one at 200.
    grid->skipInactive = false;
    grid->Reposition();
    ExpectVector(At(grid, 2), Vector3(200, 0, 3));

    // Sorting decides which cell a child gets but leaves the sibling order alone, so "a" is still
    // child 1 although it now stands first.
    grid->sortByName = true;
    grid->Reposition();
    ExpectVector(At(grid, 1), Vector3(0, 0, 3));   // a
    ExpectVector(At(grid, 0), Vector3(100, 0, 3)); // b

    grid->sortByName = false;
    // Three cells of 100 reach from 0 to 200, so everything moves back by half of that, 100. With
    // a single row there is nothing to shift vertically.
    grid->centring = UIGridLayout::Centring::CentreBoth;
    grid->Reposition();
    ExpectVector(At(grid, 0), Vector3(-100, 0, 3));
    ExpectVector(At(grid, 1), Vector3(0, 0, 3));
    ExpectVector(At(grid, 2), Vector3(100, 0, 3));
}

TEST_F(ToolkitGridLayoutTest, ARepositionAskedBeforeStartUpRunsOnceThere)
{
    UIGridLayout* grid = MakeGrid({"a", "b"});
    grid->cellWidth = 10.0f;
    // The grid has not started, so this records the request and moves nothing, as the next two
    // checks show.
    grid->Reposition();
    EXPECT_TRUE(grid->repositionRequested);
    ExpectVector(At(grid, 1), Vector3(-7, -7, 3));
    Frame();
    ExpectVector(At(grid, 1), Vector3(10, 0, 3));
    EXPECT_FALSE(grid->repositionRequested);
    // Moving a child by hand reveals whether the grid lays out every frame; two frames later it
    // has to be where it was put.
    grid->get_transform()->GetChild(1)->set_localPosition(Vector3(99, 0, 0));
    Frames(2);
    ExpectVector(At(grid, 1), Vector3(99, 0, 0)); // not laid out again
    // Setting the flag is the delayed way to ask: the next update does the layout and clears it.
    grid->repositionRequested = true;
    Frame();
    // The depth is 0 and no longer 3, because the child keeps the z it was given by hand above.
    ExpectVector(At(grid, 1), Vector3(10, 0, 0));
}

TEST_F(ToolkitGridLayoutTest, AMeasuredGridPlacesByColliderSizesAndRefusesWhatItCannotMeasure)
{
    UIGridLayout* grid = MakeGrid({"a", "b", "c"});
    grid->measureCells = true;
    grid->lineLength = 3;
    // Different widths are used so that a child's place depends on the sizes before it: 0, then
    // 10, then 10 + 20 = 30. A fixed cell width could not produce these steps.
    const float widths[] = {10.0f, 20.0f, 30.0f};
    for (int i = 0; i < 3; ++i)
    {
        auto* box = dynamic_cast<ZorvaEngine::BoxCollider*>(
            grid->get_transform()->GetChild(i)->get_gameObject()->AddComponent(InputText("BoxCollider")));
        box->set_size(Vector3(widths[i], 5.0f, 1.0f));
    }
    Frame();
    ExpectVector(At(grid, 0), Vector3(0, 0, 3));
    ExpectVector(At(grid, 1), Vector3(10, 0, 3));
    ExpectVector(At(grid, 2), Vector3(30, 0, 3));

    grid->arrangement = UIGridLayout::Arrangement::Columns;
    grid->Reposition();
    // In a single column the heights add up instead: two boxes of 5 put the third child at -10.
    ExpectVector(At(grid, 2), Vector3(0, -10, 3));

    // Rows without a line length, then a counted child without a box: refused before anything moves.
    for (int i = 0; i < 3; ++i)
        grid->get_transform()->GetChild(i)->set_localPosition(Vector3(-7, -7, 3));
    grid->arrangement = UIGridLayout::Arrangement::Rows;
    grid->lineLength = 0;
    grid->Reposition();
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::MeasuredGridNeedsLineLengthWarning), 1) << ReportText();
    grid->lineLength = 3;
    // Destroyed immediately, because a delayed destroy would leave the box in place for the
    // Reposition on the next line.
    ZorvaEngine::Object::DestroyImmediate(grid->get_transform()->GetChild(1)->get_gameObject()->get_collider());
    grid->Reposition();
    EXPECT_EQ(CountReports(kLogTypeWarning, Toolkit::MeasuredGridNeedsColliderWarning), 1) << ReportText();
    // All three are still at the marker position, so both refusals came before the first child was
    // moved.
    for (int i = 0; i < 3; ++i)
        ExpectVector(At(grid, i), Vector3(-7, -7, 3));
    // The last child's own size is never summed: without its box the grid still lays out.
    grid->get_transform()->GetChild(1)->SetAsLastSibling();
    grid->Reposition();
    // The order is now a, c, b, so the child without a box follows widths of 10 and 30 and stands
    // at 40.
    ExpectVector(At(grid, 2), Vector3(40, 0, 3));
}

// ---- Table layout ----

class ToolkitTableLayoutTest : public ScrollSceneFixture
{
  protected:
    // Children with a 20 by 10 quad each (centred on the child).
    UILayoutTable* MakeTable(const std::vector<std::string>& names, int32_t columns)
    {
        ZorvaEngine::GameObject* object = ZorvaEngine::GameObject::Create(InputText("Table"));
        for (const std::string& name : names)
        {
            // The quad gives the table something to measure: it places children by their widget
            // bounds and has no cell size to set.
            auto* widget = Toolkit::UIToolkitTools::CreateChildWidget<TestQuadWidget>(object);
            widget->get_gameObject()->set_name(InputText(name));
            widget->SetWidth(20);
            widget->SetHeight(10);
        }
        auto* table = object->AddComponent<UILayoutTable>();
        // Zero columns means one endless row. The value is set before the first frame, in which
        // the table makes its first layout.
        table->columns = columns;
        return table;
    }
    static Vector3 At(UILayoutTable* table, int index)
    {
        return table->get_transform()->GetChild(index)->get_localPosition();
    }
};

TEST_F(ToolkitTableLayoutTest, FiveChildrenInTwoColumnsFormThreeRowsDownOrUp)
{
    // Rows grow down or up from the table's origin, and the columns are the same for both
    // directions.
    struct Case
    {
        UILayoutTable::Direction direction;
        float firstRowY;
        float rowStep;
    };
    // A quad 10 high is centred on its child, so the first row's centre lies 5 from the origin and
    // the next ones 10 further each.
    const Case cases[] = {{UILayoutTable::Direction::Down, -5.0f, -10.0f}, {UILayoutTable::Direction::Up, 5.0f, 10.0f}};
    for (const Case& c : cases)
    {
        UILayoutTable* table = MakeTable({"a", "b", "c", "d", "e"}, 2);
        table->direction = c.direction;
        Frame();
        for (int i = 0; i < 5; ++i)
        {
            // The remainder is the column and the whole quotient the row. Child 4 is in column 0
            // of row 2, so x is 10 and y is -5 - 20 = -25, or 25 when going up.
            EXPECT_EQ(At(table, i).x, i % 2 == 0 ? 10.0f : 30.0f) << i;
            EXPECT_EQ(At(table, i).y, c.firstRowY + c.rowStep * static_cast<float>(i / 2)) << i;
        }
        Toolkit::UIToolkitTools::DestroyNow(table->get_gameObject());
    }

    // An exact multiple (four in two columns) keeps an empty third row box and places the same.
    UILayoutTable* table = MakeTable({"a", "b", "c", "d"}, 2);
    Frame();
    // Child 3 is in the second column of the second row: 20 + 10 = 30 across and -5 - 10 = -15
    // down.
    ExpectVector(At(table, 3), Vector3(30, -15, 0));
}

TEST_F(ToolkitTableLayoutTest, OneRowWithPaddingSortedByNameAndADeactivatedChildDropped)
{
    UILayoutTable* table = MakeTable({"b", "a", "c"}, 0);
    table->cellPadding = Vector2(2.0f, 1.0f);
    table->sortByName = true;
    Frame();
    // a, b, c left to right, each column box 20 wide plus 2 × 2 of padding.
    // Rows: half the height below the top, then down by the padding (the row box is as tall as the cells).
    ExpectVector(At(table, 1), Vector3(12, -6, 0));
    // Each column is 24 wide, so the centres are at 12, 36 and 60. Child 0 is "b" and stands
    // second, since sorting leaves the sibling order as it was.
    ExpectVector(At(table, 0), Vector3(36, -6, 0));
    ExpectVector(At(table, 2), Vector3(60, -6, 0));

    // The inactive "a" gives up its column, so "b" and "c" each move 24 to the left and the child
    // list shrinks to two.
    table->get_transform()->GetChild(1)->get_gameObject()->SetActive(false);
    table->Reposition();
    ExpectVector(At(table, 0), Vector3(12, -6, 0));
    ExpectVector(At(table, 2), Vector3(36, -6, 0));
    EXPECT_EQ(table->GetChildren()->count, 2);
}

TEST_F(ToolkitTableLayoutTest, ARequestBeforeStartLaysOutAtStartAndOnceMoreInTheNextCheck)
{
    UILayoutTable* table = MakeTable({"a", "b"}, 0);
    table->repositionedHandler = Counter();
    // Before start-up there is no layout and so no notification, just the recorded request.
    table->Reposition();
    EXPECT_EQ(s_Counted, 0);
    EXPECT_TRUE(table->repositionRequested);
    Frame();
    // Start-up lays out once, and the request still being set brings a second layout in the same
    // frame. A handler therefore has to cope with being called twice.
    EXPECT_EQ(s_Counted, 2);
    EXPECT_FALSE(table->repositionRequested);
    Frames(2);
    EXPECT_EQ(s_Counted, 2);
    ExpectVector(At(table, 1), Vector3(30, -5, 0));
}

TEST_F(ToolkitTableLayoutTest, KeptWithinAnEnclosingScrollAreaAfterEachLayout)
{
    // The clip area is centred on the origin and 40 by 20 in size, too narrow for three quads of
    // 20 side by side.
    Toolkit::UIScrollArea* area = MakeArea(Vector4(0.0f, 0.0f, 40.0f, 20.0f));
    auto* row = Toolkit::UIToolkitTools::CreateChildObject(area->get_gameObject());
    for (int i = 0; i < 3; ++i)
    {
        auto* widget = Toolkit::UIToolkitTools::CreateChildWidget<TestQuadWidget>(row);
        widget->SetWidth(20);
        widget->SetHeight(10);
    }
    // The table sits on a child of the scroll area and is never given the area; it finds it among
    // its parents, as checked below.
    auto* table = row->AddComponent<UILayoutTable>();
    table->keepWithinPanel = true;
    Frame();
    EXPECT_EQ(table->scrollArea, area);
    // Content 0..60 wide under the window -20..20: pushed back into the widened window at once.
    const ZorvaEngine::Bounds b = Toolkit::UIToolkitMath::LocalWidgetBounds(area->get_transform());
    // The bounds are in the area's own space, where the content still ends at 60. The clip centre
    // therefore has to be 20, since 20 + 20 + 20 = 60, and it balances the area's own shift of
    // -20.
    const Vector4 clip = area->GetPanel()->GetClipRect();
    EXPECT_NEAR(b.get_max().x, clip.x + 20.0f + 20.0f, 1e-3f);
    EXPECT_NEAR(area->get_transform()->get_localPosition().x, -20.0f, 1e-3f);
}
} // namespace
