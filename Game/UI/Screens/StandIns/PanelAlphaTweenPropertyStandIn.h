#pragma once
// PanelAlphaTweenPropertyStandIn: the tween property that drives a toolkit panel's alpha, until the world's
// tween properties land (they replace this file). It follows their rule: the start is the panel's alpha when
// the tween starts (a from-tween swaps start and end), the change is the end value itself when relative, and
// each tick applies start + change × the eased fraction, unclamped (the panel clamps to 0 … 1).

#include "Game/Tween/GoTween.h"

namespace Toolkit
{
class UIPanel;
}

class PanelAlphaTweenPropertyStandIn : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(PanelAlphaTweenPropertyStandIn, AbstractGoTweenProperty, "", "PanelAlphaTweenPropertyStandIn")
  public:
    static PanelAlphaTweenPropertyStandIn* Create(float end, bool relative);

    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void Init(GoTween* tween) override;
    void PrepareForUse() override;
    void Tick(float totalElapsedTime) override;
    AbstractGoTweenProperty* Clone() const override;
    bool Equals(const AbstractGoTweenProperty* other) const override { return other == this; }
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PanelAlphaTweenPropertyStandIn>& c);

    Toolkit::UIPanel* panel = nullptr;
    float endValue = 0.0f;
    float startValue = 0.0f;
    float targetValue = 0.0f;
    float change = 0.0f;
};
