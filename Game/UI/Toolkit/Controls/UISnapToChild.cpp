/*
 * Picks one child of its own object and hands the scroll area's object to a spring that brings
 * this child to the view centre. Snap does all the work: it finds and wires the scroll area on
 * first use, takes over its momentum, searches the children and starts the spring. Later snaps
 * arrive through the drag-finished callbacks of the area and its bars, which all lead to
 * OnScrollStopped.
 */
#include "Game/UI/Toolkit/Controls/UISnapToChild.h"

#include "Game/UI/Toolkit/Controls/UIPanelSpring.h"
#include "Game/UI/Toolkit/Controls/UIScrollArea.h"
#include "Game/UI/Toolkit/Controls/UIScrollThumbBar.h"
#include "Game/UI/Toolkit/Core/ToolkitLiterals.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Debug.h"

#include <string>

namespace Toolkit
{
namespace api = ZorvaEngine;
using api::Vector3;

namespace
{
void ScrollStopped(scripthost::ManagedObject* target)
{
    static_cast<UISnapToChild*>(target)->OnScrollStopped();
}
} // namespace

void UISnapToChild::OnEnable()
{
    Snap();
}

void UISnapToChild::OnScrollStopped()
{
    // The callbacks stay registered while this component is disabled, so the state is checked
    // here.
    if (get_enabled())
        Snap();
}

void UISnapToChild::Snap()
{
    if (!UIToolkitTools::IsPresent(scrollArea))
    {
        scrollArea = UIToolkitTools::FindUpwards<UIScrollArea>(get_gameObject());
        if (!UIToolkitTools::IsPresent(scrollArea))
        {
            scrollArea = nullptr;
            const std::string text =
                scripthost::StringToUtf8(UIToolkitTools::ShortTypeName(this)) + ParentMissingMiddle +
                scripthost::StringToUtf8(UIToolkitTools::ShortTypeName<UIScrollArea>()) + ParentMissingTail;
            api::Debug::LogWarning(scripthost::NewStringFromUtf8(text), this);
            // Without a scroll area above it the component turns itself off, so later stop
            // callbacks are ignored.
            set_enabled(false);
            return;
        }
        // One handler serves the area and both bars, replacing whatever drag-finished handler each
        // had.
        UICallbackFunction* handler = UICallbackFunction::Create(&ScrollStopped, this, "OnScrollStopped");
        scrollArea->dragFinished = handler;
        if (UIToolkitTools::IsPresent(scrollArea->horizontalBar))
            scrollArea->horizontalBar->SetDragFinishedHandler(handler);
        if (UIToolkitTools::IsPresent(scrollArea->verticalBar))
            scrollArea->verticalBar->SetDragFinishedHandler(handler);
    }
    UIPanel* panel = scrollArea->GetPanel();
    if (!UIToolkitTools::IsPresent(panel))
        return;
    api::Transform* panelTransform = panel->get_transform();
    const Vector3 viewCentre = panel->GetViewCentreInWorld();
    // Looks ahead along the movement: at an inertiaGain of 35 the factor is 3.5, so a momentum of
    // x 2 moves the search centre 7 to the left, towards children about to drift in.
    const Vector3 searchCentre = viewCentre - scrollArea->GetMomentum() * (scrollArea->inertiaGain * 0.1f);
    // Must follow the line above, which still needs the momentum; cleared so that coasting does
    // not work against the spring.
    scrollArea->SetMomentum(Vector3::get_zero());

    api::Transform* own = get_transform();
    api::Transform* nearest = nullptr;
    float best = 3.4028235e38f;
    for (int32_t i = 0, n = own->get_childCount(); i < n; ++i)
    {
        api::Transform* child = own->GetChild(i);
        const float d = Vector3::SqrMagnitude(child->get_position() - searchCentre);
        // The first child is always taken, so nearest stays null only when there are no children.
        // On a tie the earlier child wins.
        if (nearest == nullptr || d < best)
        {
            best = d;
            nearest = child;
        }
    }
    if (nearest == nullptr)
    {
        snappedChild = nullptr;
        return;
    }
    // Set when the spring starts, not when it arrives.
    snappedChild = nearest->get_gameObject();
    // Measured from the true view centre, not the search centre, in the panel's local space. A
    // child 120 to the right gives a target x 120 lower; axes the area does not scroll are zeroed
    // below.
    Vector3 offset = panelTransform->InverseTransformPoint(nearest->get_position()) -
                     panelTransform->InverseTransformPoint(viewCentre);
    const Vector3 axes = scrollArea->axisScale;
    if (axes.x == 0.0f)
        offset.x = 0.0f;
    if (axes.y == 0.0f)
        offset.y = 0.0f;
    if (axes.z == 0.0f)
        offset.z = 0.0f;
    UIPanelSpring* spring = UIPanelSpring::StartOn(scrollArea->get_gameObject(),
                                                   panelTransform->get_localPosition() - offset, snapStrength);
    spring->onArrived = snapFinished;
}

void UISnapToChild::DeclareScriptMembers(scripthost::ClassBuilder<UISnapToChild>& c)
{
    using S = UISnapToChild;
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&S::snapFinished>("snapFinished")
        .Field<&S::scrollArea>("scrollArea", kPrivate)
        .Field<&S::snappedChild>("snappedChild", kPrivate)
        .Field<&S::snapStrength>("snapStrength")
        .Method<&S::get_snappedObject>("get_snappedObject")
        .Method<&S::OnEnable>("OnEnable")
        .Method<&S::OnScrollStopped>("OnScrollStopped")
        .Method<&S::Snap>("Snap");
}
} // namespace Toolkit
