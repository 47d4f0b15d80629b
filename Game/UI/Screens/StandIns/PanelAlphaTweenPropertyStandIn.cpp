/*
 * Animates a panel's alpha as one property of a tween. Init takes the panel from the tween's
 * target, PrepareForUse fixes the start value and the change, and Tick writes the alpha from those
 * two, so they must run in that order. Without a panel, the last two do nothing.
 */
#include "Game/UI/Screens/StandIns/PanelAlphaTweenPropertyStandIn.h"

#include "Game/Tween/GoEasing.h"
#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"

PanelAlphaTweenPropertyStandIn* PanelAlphaTweenPropertyStandIn::Create(float end, bool relative)
{
    auto* p =
        scripthost::Heap::New<PanelAlphaTweenPropertyStandIn>(&scripthost::ClassOf<PanelAlphaTweenPropertyStandIn>());
    p->endValue = end;
    p->isRelative = relative;
    return p;
}

bool PanelAlphaTweenPropertyStandIn::ValidateTarget(scripthost::ManagedObject* target)
{
    return dynamic_cast<Toolkit::UIPanel*>(target) != nullptr;
}

void PanelAlphaTweenPropertyStandIn::Init(GoTween* tween)
{
    if (tween != nullptr)
        if (auto* target = dynamic_cast<Toolkit::UIPanel*>(tween->GetTarget()))
            panel = target;
    AbstractGoTweenProperty::Init(tween);
}

// With alpha 0.2 and end 0.8, a plain tween gets start 0.2 and change 0.6, a relative one change
// 0.8, and a from-tween start 0.8 and change -0.6, whether relative or not.
void PanelAlphaTweenPropertyStandIn::PrepareForUse()
{
    if (panel == nullptr)
        return;
    targetValue = endValue;
    const bool from = owner != nullptr && owner->IsFrom();
    if (from)
    {
        startValue = targetValue;
        targetValue = panel->GetAlpha();
    }
    else
        startValue = panel->GetAlpha();
    change = isRelative && !from ? targetValue : targetValue - startValue;
}

void PanelAlphaTweenPropertyStandIn::Tick(float totalElapsedTime)
{
    if (panel == nullptr || owner == nullptr || easeFunction == nullptr)
        return;
    // Easing over 0 to 1 yields a fraction: 0.5 in the plain case above gives 0.5.
    const float f = easeFunction->Invoke(totalElapsedTime, 0.0f, 1.0f, owner->GetDuration());
    panel->SetAlpha(startValue + change * f);
}

AbstractGoTweenProperty* PanelAlphaTweenPropertyStandIn::Clone() const
{
    // The panel and the computed values are not copied here; the clone gets its own from Init and
    // PrepareForUse.
    PanelAlphaTweenPropertyStandIn* copy = Create(endValue, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

void PanelAlphaTweenPropertyStandIn::TraceExtraReferences(scripthost::Tracer& tracer)
{
    AbstractGoTweenProperty::TraceExtraReferences(tracer);
    tracer.Mark(panel);
}

void PanelAlphaTweenPropertyStandIn::DeclareScriptMembers(scripthost::ClassBuilder<PanelAlphaTweenPropertyStandIn>& c)
{
    c.Field<&PanelAlphaTweenPropertyStandIn::endValue>("endValue", scripthost::kFieldPrivate);
}
