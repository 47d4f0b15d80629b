/*
 * Shows one tooltip beside the pointer and fades it in and out. ShowText passes a text to the
 * current tip, whose ShowHere sets the target visibility, sizes the backdrop and works out a
 * resting position that stays on screen. Update then moves the visibility towards its target frame
 * by frame and applies it to the widgets Start collected. Awake publishes the tip before Start has
 * run, so ShowHere can be reached with the cached transform still unset.
 */
#include "Game/UI/Toolkit/Layout/UIHoverTip.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Game/UI/Toolkit/Widgets/UITextWidget.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/InputScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cmath>

namespace Toolkit
{
namespace
{
namespace api = ZorvaEngine;
using api::Mathf;
using api::Vector3;
} // namespace

// The tip that woke last; ShowText does nothing while there is none.
UIHoverTip* UIHoverTip::current = nullptr;

void UIHoverTip::ShowText(scripthost::ManagedString* text)
{
    if (UIToolkitTools::IsPresent(current))
        current->ShowHere(text);
}

void UIHoverTip::ShowHere(scripthost::ManagedString* text)
{
    // Hiding leaves contentSize and restPosition alone, so the fade-out plays where the tip was
    // shown.
    if (!UIToolkitTools::IsPresent(tipLabel) || text == nullptr || text->text.empty())
    {
        // The text stays while the tip fades out.
        targetVisibility = 0.0f;
        return;
    }
    targetVisibility = 1.0f;
    tipLabel->SetText(text);
    const Vector3 pointer = api::Input::get_mousePosition();
    float x = pointer.x;
    float y = pointer.y;

    if (UIToolkitTools::IsPresent(backdrop))
    {
        api::Transform* labelTransform = tipLabel->get_transform();
        const Vector3 o = labelTransform->get_localPosition();
        const Vector3 k = labelTransform->get_localScale();
        const api::Vector2 printed = tipLabel->GetMeasuredSize();
        const api::Vector4 b = backdrop->GetInsets(); // left, bottom, right, top
        // The label's offset from the tip's origin, less the inset, counts as padding on both
        // sides; o.y is negated because the label lies below the origin. Printed size 100 x 20 at
        // scale 1, offset (10, -8) and insets of 4 give 100 + 8 + 12 = 120 by 20 + 8 + 8 = 36.
        contentSize = Vector3(printed.x * k.x + b.x + b.z + (o.x - b.x) * 2.0f,
                              printed.y * k.y + b.y + b.w + (-o.y - b.y) * 2.0f, 0.0f);
        backdrop->SetWidth(Mathf::RoundToInt(contentSize.x));
        backdrop->SetHeight(Mathf::RoundToInt(contentSize.y));
    }

    const float screenWidth = static_cast<float>(api::Screen::get_width());
    const float screenHeight = static_cast<float>(api::Screen::get_height());
    if (!UIToolkitTools::IsPresent(viewCamera))
    {
        // The tip hangs down and to the right of the pointer: keep it on screen.
        if (x + contentSize.x > screenWidth)
            x = screenWidth - contentSize.x;
        if (y - contentSize.y < 0.0f)
            y = contentSize.y;
        // Moves the origin from the screen's lower left corner to its centre. On an 800 x 600
        // screen a 120 wide tip at pointer x 780 is first pulled back to 680 and ends at 280.
        x -= screenWidth * 0.5f;
        y -= screenHeight * 0.5f;
        restPosition = Vector3(x, y, pointer.z);
        return;
    }
    if (!UIToolkitTools::IsPresent(cachedTransform))
        cachedTransform = get_transform();
    x = Mathf::Clamp01(x / screenWidth);
    y = Mathf::Clamp01(y / screenHeight);
    float parentScale = 1.0f;
    if (api::Transform* parent = cachedTransform->get_parent(); UIToolkitTools::IsPresent(parent))
        parentScale = parent->get_lossyScale().y;
    // m is half the view's height in the parent's units, so r is the number of pixels per local
    // unit, and the extents are the tip's share of the screen. At 800 x 600 with r = 1, a 120 x 36
    // tip has extents 0.15 and 0.06, which limits x to at most 0.85 and y to at least 0.06.
    const float m = viewCamera->get_orthographicSize() / parentScale;
    const float r = (screenHeight * 0.5f) / m;
    const float extentX = r * contentSize.x / screenWidth;
    const float extentY = r * contentSize.y / screenHeight;
    x = std::fmin(x, 1.0f - extentX);
    y = std::fmax(y, extentY);
    cachedTransform->set_position(viewCamera->ViewportToWorldPoint(Vector3(x, y, 0.0f)));
    Vector3 local = cachedTransform->get_localPosition();
    // Snaps to whole local units; restPosition takes the rounded value, so the slide in Update
    // ends exactly there.
    local.x = Mathf::Round(local.x);
    local.y = Mathf::Round(local.y);
    cachedTransform->set_localPosition(local);
    restPosition = local;
}

void UIHoverTip::SetWidgetAlpha(float alpha)
{
    // The array is null until Start has filled it.
    if (widgets == nullptr)
        return;
    for (int32_t i = 0; i < widgets->GetLength(); ++i)
    {
        UIWidget* widget = (*widgets)[i];
        if (!UIToolkitTools::IsPresent(widget))
            continue;
        api::Color c = widget->GetColor();
        c.a = alpha;
        widget->SetColor(c);
    }
}

void UIHoverTip::Awake()
{
    current = this;
}

void UIHoverTip::OnDestroy()
{
    // A later tip may have taken over current; only the tip still registered clears it.
    if (current == this)
        current = nullptr;
}

void UIHoverTip::Start()
{
    cachedTransform = get_transform();
    scripthost::ManagedArray* found = get_gameObject()->GetComponentsInChildren<UIWidget>(false);
    widgets = scripthost::NewArrayOf<UIWidget*>(&scripthost::ClassOf<UIWidget>(), found->GetLength());
    for (int32_t i = 0; i < found->GetLength(); ++i)
        (*widgets)[i] = UIToolkitTools::ElementOf<UIWidget>(found, i);
    restPosition = cachedTransform->get_localPosition();
    // A camera already set is kept; otherwise one is looked up by the object's layer.
    if (!UIToolkitTools::IsPresent(viewCamera))
        viewCamera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
    // Has to follow the filling of widgets, or the tip would start out visible.
    SetWidgetAlpha(0.0f);
}

void UIHoverTip::Update()
{
    if (currentVisibility == targetVisibility)
        return;
    // Covers a fraction of the remaining distance each frame: a step of 0.2 from 0 towards 1 gives
    // 0.2, 0.36, 0.488. The snap below ends the approach, which lets the equality test above stop
    // the work.
    currentVisibility = Mathf::Lerp(currentVisibility, targetVisibility, api::Time::get_deltaTime() * fadeSpeed);
    if (std::fabs(currentVisibility - targetVisibility) < 0.001f)
        currentVisibility = targetVisibility;
    // Squaring keeps the tip fainter midway: visibility 0.5 gives alpha 0.25.
    SetWidgetAlpha(currentVisibility * currentVisibility);
    if (scaleTransition)
    {
        // The scale runs from 1.5 down to 1 while the tip slides in from the upper left. A 120
        // wide tip starts 30 to the left at width 180, so a tip that extends right and down from
        // its origin keeps its centre in place.
        Vector3 offset = contentSize * 0.25f;
        offset.y = -offset.y;
        cachedTransform->set_localScale(Vector3::get_one() * (1.5f - currentVisibility * 0.5f));
        cachedTransform->set_localPosition(Vector3::Lerp(restPosition - offset, restPosition, currentVisibility));
    }
}

void UIHoverTip::DeclareScriptMembers(scripthost::ClassBuilder<UIHoverTip>& c)
{
    // Marks the state the methods work out for themselves; the fields without it are the tip's
    // settings.
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using H = UIHoverTip;
    c.Field<&H::viewCamera>("viewCamera")
        .Field<&H::tipLabel>("tipLabel")
        .Field<&H::backdrop>("backdrop")
        .Field<&H::cachedTransform>("cachedTransform", kPrivate)
        .Field<&H::widgets>("widgets", kPrivate)
        .Field<&H::fadeSpeed>("fadeSpeed")
        .Field<&H::scaleTransition>("scaleTransition")
        .Field<&H::targetVisibility>("targetVisibility", kPrivate)
        .Field<&H::currentVisibility>("currentVisibility", kPrivate)
        .Field<&H::restPosition>("restPosition", kPrivate)
        .Field<&H::contentSize>("contentSize", kPrivate)
        .Field<&H::current>("current", kPrivate)
        .Method<&H::ShowText>("ShowText")
        .Method<&H::ShowHere>("ShowHere")
        .Method<&H::SetWidgetAlpha>("SetWidgetAlpha")
        .Method<&H::Awake>("Awake")
        .Method<&H::OnDestroy>("OnDestroy")
        .Method<&H::Start>("Start")
        .Method<&H::Update>("Update");
}
} // namespace Toolkit
