/*
 * Works out which row of a list belongs at the centre of the visible region and starts a spring
 * that moves the scroll panel there. Recenter does the work; it is reached from a finished drag
 * with no target, from a row's click with one, or directly from the owner. It announces a changed
 * row at once through onCentered, while the spring's arrival leads through OnSpringFinished to
 * onFinished. Both callbacks read the shared centeredObject, so it is updated before either runs.
 */
#include "Game/UI/Widgets/ListCentering.h"

#include "Game/UI/Toolkit/Controls/UIPanelSpring.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Controls/UIScrollThumbBar.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

namespace api = ZorvaEngine;
using api::Vector3;
using Toolkit::UIToolkitTools;

namespace
{
bool CentringPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

// The toolkit callback is a plain function plus a target object. The cast holds because Recenter
// passes itself as that target.
void CentringDragFinished(scripthost::ManagedObject* target)
{
    static_cast<ListCentering*>(target)->OnDragFinished();
}

void CentringSpringFinished(scripthost::ManagedObject* target)
{
    static_cast<ListCentering*>(target)->OnSpringFinished();
}
} // namespace

// With a null target the nearest active child is chosen, otherwise the search is skipped. Each
// early return comes before the spring starts, so those cases leave the panel where it is.
void ListCentering::Recenter(api::Transform* target)
{
    // 1. The scroll area, looked up once; the lookup installs the drag-finished callbacks.
    if (!CentringPresent(scrollArea))
    {
        scrollArea = UIToolkitTools::FindUpwards<Toolkit::UIScrollArea>(get_gameObject());
        if (!CentringPresent(scrollArea))
        {
            scrollArea = nullptr;
            const std::string text =
                scripthost::StringToUtf8(UIToolkitTools::ShortTypeName(this)) + kMissingAreaMiddle +
                scripthost::StringToUtf8(UIToolkitTools::ShortTypeName<Toolkit::UIScrollArea>()) + kMissingAreaTail;
            api::Debug::LogWarning(scripthost::NewStringFromUtf8(text), this);
            // Once disabled, the component ignores finished drags and row clicks, so the warning
            // does not repeat with each of them. A direct call to Recenter still searches again.
            set_enabled(false);
            return;
        }
        // One handler serves the area and both scroll bars, so letting go of the content or of a
        // bar ends in the same OnDragFinished.
        Toolkit::UICallbackFunction* handler =
            Toolkit::UICallbackFunction::Create(&CentringDragFinished, this, "OnDragFinished");
        scrollArea->dragFinished = handler;
        if (CentringPresent(scrollArea->horizontalBar))
            scrollArea->horizontalBar->SetDragFinishedHandler(handler);
        if (CentringPresent(scrollArea->verticalBar))
            scrollArea->verticalBar->SetDragFinishedHandler(handler);
    }
    // 2.
    Toolkit::UIPanel* panel = scrollArea->GetPanel();
    if (!CentringPresent(panel))
        return;
    // 3. The centre of the visible region in world space.
    api::Transform* panelTransform = panel->get_transform();
    const Vector3 centre = panel->GetViewCentreInWorld();
    // 4. A fling lands on the row the list was moving towards.
    const Vector3 aim = centre - scrollArea->GetMomentum() * (scrollArea->inertiaGain * 0.1f);
    // Cleared only after the aim point has used it, so that leftover momentum does not compete
    // with the spring. With a gain of 10 the factor is 1, and a momentum of (0, 20, 0) puts the
    // aim 20 units below the centre.
    scrollArea->SetMomentum(Vector3::get_zero());

    // 5. The row: the target, or the nearest active child (the earlier one of two equally near).
    api::Transform* chosen = target;
    if (chosen == nullptr)
    {
        // The largest finite float, so the first active child at any ordinary distance replaces
        // it.
        float best = 3.4028235e38f;
        api::Transform* own = get_transform();
        for (int32_t i = 0, n = own->get_childCount(); i < n; ++i)
        {
            api::Transform* child = own->GetChild(i);
            if (!child->get_gameObject()->get_activeInHierarchy())
                continue;
            // Squared distances rank the rows as true distances would (3 and 4 become 9 and 16)
            // without a square root.
            const float d = Vector3::SqrMagnitude(child->get_position() - aim);
            if (d < best)
            {
                best = d;
                chosen = child;
            }
        }
    }
    // 6.
    if (chosen == nullptr)
    {
        // A list with no active row forgets its centred object without calling onCentered, and no
        // spring starts.
        centeredObject = nullptr;
        return;
    }
    // 7. A row that names another transform centres that one.
    if (auto* redirect = chosen->GetComponent<CenterOnClick>();
        CentringPresent(redirect) && CentringPresent(redirect->target))
        chosen = redirect->target;
    // 8.
    api::GameObject* chosenObject = chosen->get_gameObject();
    // Recentring on the same row skips the callback but still runs the spring below, which brings
    // back a list dragged slightly off its row.
    if (centeredObject != chosenObject)
    {
        centeredObject = chosenObject;
        if (onCentered)
            onCentered(centeredObject);
    }
    // 9. The offset from the visible centre (not the aim point), along the axes the area may move.
    Vector3 offset =
        panelTransform->InverseTransformPoint(chosen->get_position()) - panelTransform->InverseTransformPoint(centre);
    // The scale is used here only as a switch: zero drops that axis, any other value keeps the
    // full offset. With a scale of (0, 1, 0), an offset of (12, -80, 0) becomes (0, -80, 0), and a
    // panel at local y 100 is sent to 180.
    const Vector3 axes = scrollArea->axisScale;
    if (axes.x == 0.0f)
        offset.x = 0.0f;
    if (axes.y == 0.0f)
        offset.y = 0.0f;
    if (axes.z == 0.0f)
        offset.z = 0.0f;
    // 10.
    Toolkit::UIPanelSpring* spring = Toolkit::UIPanelSpring::StartOn(
        scrollArea->get_gameObject(), panelTransform->get_localPosition() - offset, springStrength);
    spring->onArrived = Toolkit::UICallbackFunction::Create(&CentringSpringFinished, this, "OnSpringFinished");
}

void ListCentering::OnDragFinished()
{
    // The handler stays installed while the component is disabled, so the state has to be tested
    // here.
    if (get_enabled())
        Recenter(nullptr);
}

void ListCentering::OnSpringFinished()
{
    // Reports the object centred at the time of arrival, which may differ from the one the spring
    // started for if centeredObject has changed since.
    if (onFinished)
        onFinished(centeredObject);
}

void ListCentering::DeclareScriptMembers(scripthost::ClassBuilder<ListCentering>& c)
{
    using L = ListCentering;
    // The two std::function callbacks are not declared to the script side; owners set them from
    // C++.
    c.Field<&L::scrollArea>("scrollArea")
        .Field<&L::centeredObject>("centeredObject", scripthost::kFieldPrivate)
        .Field<&L::springStrength>("springStrength")
        .Method<&L::Recenter>("Recenter")
        .Method<&L::GetCenteredObject>("GetCenteredObject")
        .Method<&L::OnDragFinished>("OnDragFinished")
        .Method<&L::OnSpringFinished>("OnSpringFinished");
}

void CenterOnClick::Start()
{
    // A centering assigned beforehand is kept; the search upwards runs only when there is none.
    if (!CentringPresent(centering))
        centering = UIToolkitTools::FindUpwards<ListCentering>(get_gameObject());
}

void CenterOnClick::OnActivated()
{
    if (!CentringPresent(centering) || !centering->get_enabled())
        return;
    // If the target has its own CenterOnClick with a target, Recenter follows that one too. It
    // takes a single step and does not loop, so longer chains stop there.
    centering->Recenter(CentringPresent(target) ? target : get_transform());
}

void CenterOnClick::DeclareScriptMembers(scripthost::ClassBuilder<CenterOnClick>& c)
{
    c.Field<&CenterOnClick::centering>("centering")
        .Field<&CenterOnClick::target>("target")
        .Method<&CenterOnClick::Start>("Start")
        .Method<&CenterOnClick::OnActivated>("OnActivated");
}

void DeclareListCenteringScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ListCentering>();
    m.Class<CenterOnClick>();
}
