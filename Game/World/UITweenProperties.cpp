/*
 * Animates one value of a UI object, a panel's alpha or a widget's colour, between numbers
 * captured when the tween starts. Init finds the target, PrepareForUse turns the configured end
 * value into a start and a change, and Tick writes the eased result to the target. They must run
 * in that order: without a target the last two return at once, and Tick relies on the numbers
 * PrepareForUse left. The two classes match step for step and differ only in target type and value
 * type, so a change to one usually belongs in the other too.
 */
#include "Game/World/UITweenProperties.h"

#include "Game/Tween/GoEasing.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using ZorvaEngine::Color;

namespace
{
// A property with no owner counts as an ordinary tween, not a from-tween.
bool TweensFrom(const GoTween* owner)
{
    return owner != nullptr && owner->IsFrom();
}

// Start + change × f in float, channel by channel.
Color ApplyColourChange(const Color& start, const Color& change, float f)
{
    return Color(start.r + change.r * f, start.g + change.g * f, start.b + change.b * f, start.a + change.a * f);
}
} // namespace

// ---- PanelAlphaTweenProperty

PanelAlphaTweenProperty* PanelAlphaTweenProperty::Create(float end, bool relative)
{
    // The object lives on the script heap, so nothing here deletes it. Its panel stays null until
    // Init.
    auto* p = scripthost::Heap::New<PanelAlphaTweenProperty>(&scripthost::ClassOf<PanelAlphaTweenProperty>());
    p->endValue = end;
    p->isRelative = relative;
    return p;
}

bool PanelAlphaTweenProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    return dynamic_cast<Toolkit::UIPanel*>(target) != nullptr;
}

void PanelAlphaTweenProperty::Init(GoTween* tween)
{
    // A null tween or a target of another class leaves panel unchanged, which on a new property
    // means null.
    if (tween != nullptr)
        if (auto* target = dynamic_cast<Toolkit::UIPanel*>(tween->GetTarget()))
            panel = target;
    AbstractGoTweenProperty::Init(tween);
}

void PanelAlphaTweenProperty::PrepareForUse()
{
    if (panel == nullptr)
        return;
    // endValue itself is never altered, so a second PrepareForUse starts from the configured value
    // again; targetValue is the working copy that a from-tween overwrites.
    targetValue = endValue;
    const bool from = TweensFrom(owner);
    if (from)
    {
        startValue = targetValue;
        targetValue = panel->GetAlpha();
    }
    else
        startValue = panel->GetAlpha();
    // With the alpha at 0.25 and an end value of 0.5, a plain tween gets change 0.25, a relative
    // one 0.5 (ending at 0.75), and a from-tween starts at 0.5 with change -0.25.
    change = isRelative && !from ? targetValue : targetValue - startValue;
}

void PanelAlphaTweenProperty::Tick(float totalElapsedTime)
{
    if (panel == nullptr || owner == nullptr || easeFunction == nullptr)
        return;
    // Easing from 0 by 1 yields a bare fraction, so one call serves whatever is scaled by it.
    const float f = easeFunction->Invoke(totalElapsedTime, 0.0f, 1.0f, owner->GetDuration());
    panel->SetAlpha(startValue + change * f);
}

AbstractGoTweenProperty* PanelAlphaTweenProperty::Clone() const
{
    // The panel and the captured numbers are not copied here, so the copy needs its own Init and
    // PrepareForUse before it can tick.
    PanelAlphaTweenProperty* copy = Create(endValue, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

void PanelAlphaTweenProperty::TraceExtraReferences(scripthost::Tracer& tracer)
{
    AbstractGoTweenProperty::TraceExtraReferences(tracer);
    // panel is not among the fields declared below, so it is reported to the collector here.
    tracer.Mark(panel);
}

void PanelAlphaTweenProperty::DeclareScriptMembers(scripthost::ClassBuilder<PanelAlphaTweenProperty>& c)
{
    c.Field<&PanelAlphaTweenProperty::endValue>("endValue", scripthost::kFieldPrivate)
        .Field<&PanelAlphaTweenProperty::startValue>("startValue", scripthost::kFieldPrivate)
        .Field<&PanelAlphaTweenProperty::targetValue>("targetValue", scripthost::kFieldPrivate)
        .Field<&PanelAlphaTweenProperty::change>("change", scripthost::kFieldPrivate);
}

// ---- WidgetColourTweenProperty

WidgetColourTweenProperty* WidgetColourTweenProperty::Create(Color end, bool relative)
{
    auto* p = scripthost::Heap::New<WidgetColourTweenProperty>(&scripthost::ClassOf<WidgetColourTweenProperty>());
    p->endValue = end;
    p->isRelative = relative;
    return p;
}

bool WidgetColourTweenProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    return dynamic_cast<Toolkit::UIWidget*>(target) != nullptr;
}

void WidgetColourTweenProperty::Init(GoTween* tween)
{
    if (tween != nullptr)
        if (auto* target = dynamic_cast<Toolkit::UIWidget*>(tween->GetTarget()))
            widget = target;
    AbstractGoTweenProperty::Init(tween);
}

void WidgetColourTweenProperty::PrepareForUse()
{
    if (widget == nullptr)
        return;
    targetValue = endValue;
    const bool from = TweensFrom(owner);
    if (from)
    {
        startValue = targetValue;
        targetValue = widget->GetColor();
    }
    else
        startValue = widget->GetColor();
    // All four channels take part: a relative end value of (0.1, 0, 0, 0) adds 0.1 red and leaves
    // the alpha alone.
    change = isRelative && !from ? targetValue : targetValue - startValue;
}

void WidgetColourTweenProperty::Tick(float totalElapsedTime)
{
    if (widget == nullptr || owner == nullptr || easeFunction == nullptr)
        return;
    const float f = easeFunction->Invoke(totalElapsedTime, 0.0f, 1.0f, owner->GetDuration());
    widget->SetColor(ApplyColourChange(startValue, change, f));
}

AbstractGoTweenProperty* WidgetColourTweenProperty::Clone() const
{
    WidgetColourTweenProperty* copy = Create(endValue, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

void WidgetColourTweenProperty::TraceExtraReferences(scripthost::Tracer& tracer)
{
    AbstractGoTweenProperty::TraceExtraReferences(tracer);
    tracer.Mark(widget);
}

void WidgetColourTweenProperty::DeclareScriptMembers(scripthost::ClassBuilder<WidgetColourTweenProperty>& c)
{
    c.Field<&WidgetColourTweenProperty::endValue>("endValue", scripthost::kFieldPrivate)
        .Field<&WidgetColourTweenProperty::startValue>("startValue", scripthost::kFieldPrivate)
        .Field<&WidgetColourTweenProperty::targetValue>("targetValue", scripthost::kFieldPrivate)
        .Field<&WidgetColourTweenProperty::change>("change", scripthost::kFieldPrivate);
}

void DeclareUITweenPropertyScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PanelAlphaTweenProperty>();
    m.Class<WidgetColourTweenProperty>();
}
