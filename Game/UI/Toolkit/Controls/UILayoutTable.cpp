#include "Game/UI/Toolkit/Controls/UILayoutTable.h"

#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/StringCompare.h"

#include <vector>

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Bounds;
using api::Vector3;
using TransformList = GrowableList<api::Transform*>;

namespace
{
// An empty box at the origin, grown to hold b.
void Grow(Bounds& box, const Bounds& b)
{
    box.Encapsulate(b.get_min());
    box.Encapsulate(b.get_max());
}
} // namespace

TransformList* UILayoutTable::ChildList()
{
    if (children == nullptr)
        children = TransformList::Create();
    return children;
}

TransformList* UILayoutTable::GetChildren()
{
    TransformList* list = ChildList();
    if (list->count > 0)
        return list;
    api::Transform* own = get_transform();
    for (int32_t i = 0, n = own->get_childCount(); i < n; ++i)
    {
        api::Transform* child = own->GetChild(i);
        if (!UIToolkitTools::IsPresent(child) || !UIToolkitTools::IsPresent(child->get_gameObject()))
            continue;
        if (hideInactive && !UIToolkitTools::IsObjectActive(child->get_gameObject()))
            continue;
        list->Append(child);
    }
    if (sortByName)
        list->SortWith([](api::Transform* a, api::Transform* b)
                       { return scripthost::CompareCulture(a->get_name(), b->get_name()); });
    return list;
}

void UILayoutTable::Arrange(TransformList* list)
{
    const int32_t n = list->count;
    const int32_t c = columns;
    const int32_t rowCount = c > 0 ? n / c + 1 : 1;
    const int32_t columnCount = c > 0 ? c : n;
    std::vector<Bounds> cells(static_cast<size_t>(n));
    std::vector<Bounds> columnBoxes(static_cast<size_t>(columnCount));
    std::vector<Bounds> rowBoxes(static_cast<size_t>(rowCount));

    // Measuring.
    int32_t r = 0;
    int32_t k = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        api::Transform* t = (*list)[i];
        Bounds b = UIToolkitMath::LocalWidgetBounds(t);
        const Vector3 scale = t->get_localScale();
        b.SetMinMax(Vector3::Scale(b.get_min(), scale), Vector3::Scale(b.get_max(), scale));
        cells[static_cast<size_t>(i)] = b;
        Grow(columnBoxes[static_cast<size_t>(k)], b);
        Grow(rowBoxes[static_cast<size_t>(r)], b);
        if (++k >= c && c > 0)
        {
            k = 0;
            ++r;
        }
    }

    // Placing.
    float x = 0.0f;
    float y = 0.0f;
    r = 0;
    k = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        api::Transform* t = (*list)[i];
        const Bounds& b = cells[static_cast<size_t>(i)];
        const Bounds& cb = columnBoxes[static_cast<size_t>(k)];
        const Bounds& rb = rowBoxes[static_cast<size_t>(r)];
        Vector3 p = t->get_localPosition();
        p.x = x + b.get_extents().x - b.get_center().x + (b.get_min().x - cb.get_min().x) + cellPadding.x;
        const float shift = (b.get_size().y - rb.get_size().y) * 0.5f - cellPadding.y;
        if (direction == Direction::Down)
            p.y = -y - b.get_extents().y - b.get_center().y + shift;
        else
            p.y = y + b.get_extents().y - b.get_center().y - shift;
        t->set_localPosition(p);
        x += cb.get_size().x + 2.0f * cellPadding.x;
        if (++k >= c && c > 0)
        {
            k = 0;
            ++r;
            x = 0.0f;
            y += rb.get_size().y + 2.0f * cellPadding.y;
        }
    }
}

void UILayoutTable::Reposition()
{
    if (!hasStarted)
    {
        repositionRequested = true;
        return;
    }
    ChildList()->MakeEmpty();
    TransformList* list = GetChildren();
    if (list->count > 0)
        Arrange(list);
    if (UIToolkitTools::IsPresent(scrollArea))
    {
        scrollArea->RefreshBars(true);
        scrollArea->KeepContentInView(true);
    }
    else if (UIToolkitTools::IsPresent(panel))
        panel->KeepInside(get_transform(), true);
    if (repositionedHandler != nullptr)
        repositionedHandler->Invoke();
}

void UILayoutTable::Start()
{
    hasStarted = true;
    if (keepWithinPanel)
    {
        panel = UIToolkitTools::FindUpwards<UIPanel>(get_gameObject());
        scrollArea = UIToolkitTools::FindUpwards<UIScrollArea>(get_gameObject());
    }
    Reposition();
}

void UILayoutTable::LateUpdate()
{
    if (!repositionRequested)
        return;
    repositionRequested = false;
    Reposition();
}

void UILayoutTable::DeclareScriptMembers(scripthost::ClassBuilder<UILayoutTable>& c)
{
    using T = UILayoutTable;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&T::repositionedHandler>("repositionedHandler", kPrivate)
        .Field<&T::panel>("panel", kPrivate)
        .Field<&T::scrollArea>("scrollArea", kPrivate)
        .Field<&T::children>("children", kPrivate)
        .Field<&T::columns>("columns")
        .Field<&T::direction>("direction")
        .Field<&T::sortByName>("sortByName")
        .Field<&T::hideInactive>("hideInactive")
        .Field<&T::keepWithinPanel>("keepWithinPanel")
        .Field<&T::repositionRequested>("repositionRequested")
        .Field<&T::cellPadding>("cellPadding")
        .Field<&T::hasStarted>("hasStarted", kPrivate)
        .Method<&T::Reposition>("Reposition")
        .Method<&T::Start>("Start")
        .Method<&T::LateUpdate>("LateUpdate");
}

void DeclareLayoutTableClasses(scripthost::ModuleBuilder& m)
{
    m.Class<UIControlBase>();
    DeclareGrowableListClass<api::Transform*>(m, "GrowableList`1[Transform]");
    m.Enum<UILayoutTable::Direction>("Toolkit", "UILayoutTable/Direction", scripthost::GetEnumClass());
    m.Class<UILayoutTable>();
}
} // namespace Toolkit
