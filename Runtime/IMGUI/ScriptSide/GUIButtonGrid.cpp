// ZorvaEngine.GUI's button bars and grids: one worker, run entirely here, that lays the cells out, takes the
// pointer and draws each cell with the style of its place (first, middle, last), the selected cell last in
// its on look.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/IMGUI/ScriptSide/Event.h"
#include "Runtime/IMGUI/ScriptSide/GUI.h"
#include "Runtime/IMGUI/ScriptSide/GUIClip.h"
#include "Runtime/IMGUI/ScriptSide/GUIContent.h"
#include "Runtime/IMGUI/ScriptSide/GUIControlSupport.h"
#include "Runtime/IMGUI/ScriptSide/GUISkin.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/GUIStyleAPI.h"
#include "Runtime/ScriptInterface/GUIUtilityAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <cmath>

namespace ZorvaEngine
{
namespace
{
// The bar's style-name suffixes: the first and last are the key names of the left and right arrows.
constexpr const char* kFirstSuffix = "left";
constexpr const char* kMiddleSuffix = "mid";
constexpr const char* kLastSuffix = "right";

// The skin is asked again on each call, so a bar or grid without a style follows whichever skin is
// current at that moment.
GUIStyle* GridButtonStyle()
{
    return guicontrol::CurrentSkin().get_buttonStyle();
}

// Neighbouring margins overlap instead of adding up: a right margin of 4 beside a left margin of 6
// leaves a gap of 6, not 10. The gap totals and the cell placement both use this, so they agree.
float LargerMargin(int32_t a, int32_t b)
{
    return static_cast<float>(std::max(a, b));
}

// A null array counts as 0 cells. The bar then passes 0 columns, but RunButtonGrid tests the count
// first and returns the selection without the column warning.
int32_t BarCellCount(GUI::Contents contents)
{
    return contents != nullptr ? contents->GetLength() : 0;
}

// A bar is a grid with as many columns as cells, so it has a single row. A null style is allowed
// here, since FindSegmentStyles replaces it through the pointer before it is passed on as the base
// style.
int32_t RunButtonBar(Rect position, int32_t selected, GUI::Contents contents, GUIStyle* style)
{
    GUIStyle* first = nullptr;
    GUIStyle* middle = nullptr;
    GUIStyle* last = nullptr;
    GUI::FindSegmentStyles(&style, &first, &middle, &last, scripthost::NewStringFromUtf8(kFirstSuffix),
                           scripthost::NewStringFromUtf8(kMiddleSuffix), scripthost::NewStringFromUtf8(kLastSuffix));
    return GUI::RunButtonGrid(position, selected, contents, BarCellCount(contents), style, first, middle, last);
}
} // namespace

int32_t GUI::ButtonBar(Rect position, int32_t selected, Texts texts)
{
    return RunButtonBar(position, selected, GUIContent::ContentsFromTexts(texts), GridButtonStyle());
}
int32_t GUI::ButtonBar(Rect position, int32_t selected, Images images)
{
    return RunButtonBar(position, selected, GUIContent::ContentsFromImages(images), GridButtonStyle());
}
int32_t GUI::ButtonBar(Rect position, int32_t selected, Contents contents)
{
    return RunButtonBar(position, selected, contents, GridButtonStyle());
}
int32_t GUI::ButtonBar(Rect position, int32_t selected, Texts texts, GUIStyle* style)
{
    return RunButtonBar(position, selected, GUIContent::ContentsFromTexts(texts), style);
}
int32_t GUI::ButtonBar(Rect position, int32_t selected, Images images, GUIStyle* style)
{
    return RunButtonBar(position, selected, GUIContent::ContentsFromImages(images), style);
}
int32_t GUI::ButtonBar(Rect position, int32_t selected, Contents contents, GUIStyle* style)
{
    return RunButtonBar(position, selected, contents, style);
}

// The grid forms differ from the bars in that they look up no segment styles; the texts and images
// are turned into contents and all six forms end in RunButtonGrid.
int32_t GUI::ButtonGrid(Rect position, int32_t selected, Texts texts, int32_t columns)
{
    return ButtonGrid(position, selected, GUIContent::ContentsFromTexts(texts), columns, GridButtonStyle());
}
int32_t GUI::ButtonGrid(Rect position, int32_t selected, Images images, int32_t columns)
{
    return ButtonGrid(position, selected, GUIContent::ContentsFromImages(images), columns, GridButtonStyle());
}
int32_t GUI::ButtonGrid(Rect position, int32_t selected, Contents contents, int32_t columns)
{
    return ButtonGrid(position, selected, contents, columns, GridButtonStyle());
}
int32_t GUI::ButtonGrid(Rect position, int32_t selected, Texts texts, int32_t columns, GUIStyle* style)
{
    return ButtonGrid(position, selected, GUIContent::ContentsFromTexts(texts), columns, style);
}
int32_t GUI::ButtonGrid(Rect position, int32_t selected, Images images, int32_t columns, GUIStyle* style)
{
    return ButtonGrid(position, selected, GUIContent::ContentsFromImages(images), columns, style);
}
// One style fills all four roles, so cells look the same wherever they stand and the gaps come
// from that style's margins alone. Unlike the bars, a null style is not replaced by the skin's
// button style here.
int32_t GUI::ButtonGrid(Rect position, int32_t selected, Contents contents, int32_t columns, GUIStyle* style)
{
    return RunButtonGrid(position, selected, contents, columns, style, style, style, style);
}

// Looks for styles named after the given one plus a suffix: with the bar's suffixes, "tab" leads
// to "tabmid", "tableft" and "tabright". The style parameter is both input and output, while the
// other three are only written.
void GUI::FindSegmentStyles(GUIStyle** style, GUIStyle** first, GUIStyle** middle, GUIStyle** last, Str firstSuffix,
                            Str middleSuffix, Str lastSuffix)
{
    if (*style == nullptr)
        *style = GridButtonStyle();
    GUISkin* skin = get_skin();
    if (skin == nullptr)
        RaiseNullReferenceException("There is no current skin");
    const std::string name = scripthost::StringToUtf8((*style)->get_name());
    auto find = [&](Str suffix)
    { return skin->FindStyleByName(scripthost::NewStringFromUtf8(name + scripthost::StringToUtf8(suffix))); };
    // The middle style must be settled first, because the first and last fall back to it and not
    // to the base. A skin with only "tabmid" thus uses it for every segment of a bar with two or
    // more cells; with none of the three, all are the base style.
    GUIStyle* found = find(middleSuffix);
    *middle = found != nullptr ? found : *style;
    found = find(firstSuffix);
    *first = found != nullptr ? found : *middle;
    found = find(lastSuffix);
    *last = found != nullptr ? found : *middle;
}

// The sum of the gaps in one row, which RunButtonGrid takes off the width before dividing it among
// the columns. It has to follow the same larger-margin rule as the stepping in
// ButtonGridCellRects, or the row would not end at the right edge.
float GUI::TotalHorizontalGap(int32_t columns, GUIStyle* base, GUIStyle* first, GUIStyle* middle, GUIStyle* last)
{
    (void)base;
    if (columns < 2)
        return 0.0f;
    if (columns == 2)
        return LargerMargin(guicontrol::StyleRef(first).get_margin()->get_right(),
                            guicontrol::StyleRef(last).get_margin()->get_left());
    // From three columns on there are columns - 1 gaps: first to middle, middle to last, and
    // columns - 3 between middles. Five columns give 1 + 1 + 2 = 4 gaps; three columns make the
    // last term zero.
    RectOffset* mid = guicontrol::StyleRef(middle).get_margin();
    return LargerMargin(guicontrol::StyleRef(first).get_margin()->get_right(), mid->get_left()) +
           LargerMargin(mid->get_right(), guicontrol::StyleRef(last).get_margin()->get_left()) +
           LargerMargin(mid->get_left(), mid->get_right()) * static_cast<float>(columns - 3);
}

// Lays the cells out row by row from the top left of the position, in index order, so a cell's
// index is also its content's index. Styles matter here only through their margins. The input,
// drawing and hit code all rely on these rectangles.
std::vector<Rect> GUI::ButtonGridCellRects(Rect position, int32_t count, int32_t columns, float cellWidth,
                                           float cellHeight, GUIStyle* base, GUIStyle* first, GUIStyle* middle,
                                           GUIStyle* last, bool addMargins)
{
    std::vector<Rect> cells;
    // A negative count is raised to 0 first, since converting it to size_t would ask for an
    // enormous reservation.
    cells.reserve(static_cast<size_t>(std::max(count, 0)));
    float x = position.get_x();
    float y = position.get_y();
    int32_t column = 0;
    // A lone cell is neither first nor last, so it takes the base style, as it does when it is
    // drawn.
    GUIStyle* current = count > 1 ? first : base;
    const float rowGap = LargerMargin(guicontrol::StyleRef(base).get_margin()->get_top(),
                                      guicontrol::StyleRef(base).get_margin()->get_bottom());
    for (int32_t i = 0; i < count; ++i)
    {
        Rect cell(x, y, cellWidth, cellHeight);
        // Grows only the stored rectangle by the cell's own margin; the step to the next cell
        // stays the same. RunButtonGrid passes false and so gets the bare cells.
        if (addMargins)
            cell = guicontrol::StyleRef(current).get_margin()->Add(cell);
        // Snap to whole units, halves to the even neighbour.
        const float left = std::nearbyint(cell.get_x());
        // Both edges are rounded, not the width, so touching cells keep a common edge. Three cells
        // sharing 100 units from 0 with no gaps get edges 0, 33, 67 and 100, hence widths 33, 34
        // and 33. The running x stays unrounded, so the error does not build up.
        const float right = std::nearbyint(cell.get_xMax());
        cells.emplace_back(left, cell.get_y(), right - left, cell.get_height());
        // The next cell is the last one when i + 2 equals the count: with four cells, i = 0 and 1
        // are followed by a middle and i = 2 by the last. The choice goes by index over the whole
        // grid, not by column.
        GUIStyle* next = i + 2 == count ? last : middle;
        x += cellWidth + LargerMargin(guicontrol::StyleRef(current).get_margin()->get_right(),
                                      guicontrol::StyleRef(next).get_margin()->get_left());
        current = next;
        if (++column >= columns)
        {
            column = 0;
            x = position.get_x();
            y += cellHeight + rowGap;
        }
    }
    return cells;
}

// Returns the lowest index whose cell contains the point. Without findNearest a point in a gap
// gives -1; with it, the closest cell is taken. An empty list gives -1 either way.
int32_t GUI::ButtonGridHit(const std::vector<Rect>& cells, Vector2 point, bool findNearest)
{
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].Contains(point))
            return static_cast<int32_t>(i);
    if (!findNearest)
        return -1;
    // Distances are compared squared, so this start value also sets a reach of about 3162 units,
    // beyond which the result stays -1.
    float best = 10000000.0f;
    int32_t nearest = -1;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const Rect& r = cells[i];
        // Clamping the point into the cell gives the cell's closest point, so the distance is
        // measured to the edge and not to the centre. Because the comparison below is strict, the
        // lower index wins a tie.
        const float cx = Mathf::Clamp(point.x, r.get_x(), r.get_xMax());
        const float cy = Mathf::Clamp(point.y, r.get_y(), r.get_yMax());
        const float distance = (point.x - cx) * (point.x - cx) + (point.y - cy) * (point.y - cy);
        if (distance < best)
        {
            best = distance;
            nearest = static_cast<int32_t>(i);
        }
    }
    return nearest;
}

// Handles one pass of the grid. A press makes it the hot control, drags are consumed while it is
// hot, the release picks the cell, and repaint draws. Only the release returns a new index; the
// other passes hand back the selection they were given.
int32_t GUI::RunButtonGrid(Rect position, int32_t selected, Contents contents, int32_t columns, GUIStyle* base,
                           GUIStyle* first, GUIStyle* middle, GUIStyle* last)
{
    GUIUtility::RequireGUIPass();
    const int32_t count = contents != nullptr ? contents->GetLength() : 0;
    // An empty grid, or one without columns, leaves before taking a control ID. This also keeps
    // the divisions by columns and rows below away from zero.
    if (count == 0)
        return selected;
    if (columns <= 0)
    {
        Debug::LogWarning("A button grid needs at least one column: nothing is drawn");
        return selected;
    }
    const int32_t id = GUIUtility::GetControlID(GetControlHint(kGUIKindButtonGrid), 0, position);
    // Rounds up, so a partly filled last row counts: 7 cells in 3 columns make 2 + 1 = 3 rows.
    const int32_t rows = count / columns + (count % columns != 0 ? 1 : 0);
    const float horizontalGap = TotalHorizontalGap(columns, base, first, middle, last);
    const float verticalGap = LargerMargin(guicontrol::StyleRef(base).get_margin()->get_top(),
                                           guicontrol::StyleRef(base).get_margin()->get_bottom()) *
                              static_cast<float>(rows - 1);
    // The gaps come off first and the rest is shared evenly: a width of 310 with three columns and
    // two gaps of 5 gives (310 - 10) / 3 = 100.
    float cellWidth = (position.get_width() - horizontalGap) / static_cast<float>(columns);
    float cellHeight = (position.get_height() - verticalGap) / static_cast<float>(rows);
    // A non-zero fixed size of the base style replaces the computed one, so the cells may then
    // fall short of the position or reach past it.
    if (base->get_fixedWidth() != 0.0f)
        cellWidth = base->get_fixedWidth();
    if (base->get_fixedHeight() != 0.0f)
        cellHeight = base->get_fixedHeight();

    Event& current = guicontrol::CurrentEvent();
    // Read once before the switch, because the release branch clears the hot control while
    // handling the event.
    const bool hot = GUIUtility::get_hotControl() == id;
    switch (current.GetTypeForControl(id))
    {
    case guicontrol::kMouseDown:
        if (position.Contains(current.get_mousePosition()))
        {
            const std::vector<Rect> cells =
                ButtonGridCellRects(position, count, columns, cellWidth, cellHeight, base, first, middle, last, false);
            // The nearest cell counts, so a press in the gap between two cells also takes the
            // pointer. The selection does not change yet.
            if (ButtonGridHit(cells, current.get_mousePosition(), true) != -1)
            {
                GUIUtility::set_hotControl(id);
                current.Use();
            }
        }
        return selected;
    case guicontrol::kMouseDrag:
        if (hot)
            current.Use();
        return selected;
    case guicontrol::kMouseUp:
        if (hot)
        {
            GUIUtility::set_hotControl(0);
            current.Use();
            const std::vector<Rect> cells =
                ButtonGridCellRects(position, count, columns, cellWidth, cellHeight, base, first, middle, last, false);
            // The pointer need not be inside: letting go beside the grid picks the nearest cell.
            // Changed is set even when that cell was already selected.
            set_changed(true);
            return ButtonGridHit(cells, current.get_mousePosition(), true);
        }
        return selected;
    case guicontrol::kRepaint:
    {
        static const scripthost::InternalCallSite<bool()> s_GridGetMouseUsed("ZorvaEngine.GUIUtility::get_mouseUsed");
        static const scripthost::InternalCallSite<void(bool)> s_GridSetMouseUsed(
            "ZorvaEngine.GUIUtility::set_mouseUsed");
        // Tested before the clip is pushed, while the pointer and the position share the outer
        // coordinates. After the push the cells are laid out from a local rectangle at 0, 0, and
        // the pointer is read again to match.
        const bool inside = position.Contains(current.get_mousePosition());
        GUIClip::Push(position, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
        const Rect local(0.0f, 0.0f, position.get_width(), position.get_height());
        const std::vector<Rect> cells =
            ButtonGridCellRects(local, count, columns, cellWidth, cellHeight, base, first, middle, last, false);
        // While the grid is held, the nearest cell is highlighted, as the release would pick it;
        // otherwise the pointer must be over a cell, and a gap gives -1.
        const int32_t hover = ButtonGridHit(cells, current.get_mousePosition(), hot);
        // Joined with the old value so that a flag set by an earlier control is not lost when the
        // pointer is outside this grid.
        s_GridSetMouseUsed(s_GridGetMouseUsed() || inside);
        const bool enabled = get_enabled();
        const bool anyHot = GUIUtility::get_hotControl() != 0;
        auto styleOf = [&](int32_t i) -> GUIStyle&
        {
            if (count == 1)
                return guicontrol::StyleRef(base);
            if (i == 0)
                return guicontrol::StyleRef(first);
            return guicontrol::StyleRef(i == count - 1 ? last : middle);
        };
        // A cell lights up only when the GUI is enabled or the grid is held, and not while some
        // other control is hot.
        auto hovered = [&](int32_t i) { return i == hover && (enabled || hot) && (hot || !anyHot); };
        for (int32_t i = 0; i < count; ++i)
            if (i != selected)
                styleOf(i).Draw(cells[i], (*contents)[i], hovered(i), hot && enabled, false, false);
        // Drawn after the others so that it lies on top where cells overlap. An index outside the
        // range, such as -1, is legal and leaves no cell in the on look.
        if (selected >= 0 && selected < count)
            styleOf(selected).Draw(cells[selected], (*contents)[selected], hovered(selected), hot, true, false);
        // Written only when a cell is hovered, so a tooltip set by another control survives.
        if (hover >= 0)
        {
            GUIContent* content = (*contents)[hover];
            set_tooltip(content != nullptr ? content->get_tooltip() : nullptr);
        }
        // Must balance the push above; the drawing code between them therefore has no early
        // return.
        GUIClip::Pop();
        return selected;
    }
    default:
        return selected;
    }
}

void GUI::DeclareGridMembers(scripthost::ClassBuilder<GUI>& c)
{
    using C = GUI;
    using BarTexts = int32_t (*)(Rect, int32_t, Texts);
    using BarImages = int32_t (*)(Rect, int32_t, Images);
    using BarContents = int32_t (*)(Rect, int32_t, Contents);
    using BarTextsStyle = int32_t (*)(Rect, int32_t, Texts, GUIStyle*);
    using BarImagesStyle = int32_t (*)(Rect, int32_t, Images, GUIStyle*);
    using BarContentsStyle = int32_t (*)(Rect, int32_t, Contents, GUIStyle*);
    using GridTexts = int32_t (*)(Rect, int32_t, Texts, int32_t);
    using GridImages = int32_t (*)(Rect, int32_t, Images, int32_t);
    using GridContents = int32_t (*)(Rect, int32_t, Contents, int32_t);
    using GridTextsStyle = int32_t (*)(Rect, int32_t, Texts, int32_t, GUIStyle*);
    using GridImagesStyle = int32_t (*)(Rect, int32_t, Images, int32_t, GUIStyle*);
    using GridContentsStyle = int32_t (*)(Rect, int32_t, Contents, int32_t, GUIStyle*);
    // The casts pick one overload each, as the name alone is ambiguous; script code sees all six
    // under the same name. The last two methods have a single form and need no cast.
    c.Method<static_cast<BarTexts>(&C::ButtonBar)>("ButtonBar")
        .Method<static_cast<BarImages>(&C::ButtonBar)>("ButtonBar")
        .Method<static_cast<BarContents>(&C::ButtonBar)>("ButtonBar")
        .Method<static_cast<BarTextsStyle>(&C::ButtonBar)>("ButtonBar")
        .Method<static_cast<BarImagesStyle>(&C::ButtonBar)>("ButtonBar")
        .Method<static_cast<BarContentsStyle>(&C::ButtonBar)>("ButtonBar")
        .Method<static_cast<GridTexts>(&C::ButtonGrid)>("ButtonGrid")
        .Method<static_cast<GridImages>(&C::ButtonGrid)>("ButtonGrid")
        .Method<static_cast<GridContents>(&C::ButtonGrid)>("ButtonGrid")
        .Method<static_cast<GridTextsStyle>(&C::ButtonGrid)>("ButtonGrid")
        .Method<static_cast<GridImagesStyle>(&C::ButtonGrid)>("ButtonGrid")
        .Method<static_cast<GridContentsStyle>(&C::ButtonGrid)>("ButtonGrid")
        .Method<&C::RunButtonGrid>("RunButtonGrid")
        .Method<&C::TotalHorizontalGap>("TotalHorizontalGap");
}
} // namespace ZorvaEngine
