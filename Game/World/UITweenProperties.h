#pragma once
// Tween properties over the widget toolkit: the alpha of a UIPanel and the colour of a UIWidget, so the tween
// runner can fade panels and tint widgets like any other property.
//
// Both follow one rule. When the tween starts, the start is the current value (a from-tween swaps start and
// end: it runs from the end value to the current one); the change is the end value itself for a relative
// tween that is not a from-tween, else end − start. Each tick applies start + change × the eased fraction,
// unclamped, so an ease that overshoots goes past the end value for those frames (the panel itself keeps its
// alpha within 0 … 1; a widget colour is stored as it comes). Equality is the tween kit's: two properties of
// the same class are equal, so a tween holds at most one of each.

#include "Game/Tween/GoTween.h"
#include "Runtime/ScriptInterface/Math/Color.h"

namespace Toolkit
{
class UIPanel;
class UIWidget;
} // namespace Toolkit

class PanelAlphaTweenProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(PanelAlphaTweenProperty, AbstractGoTweenProperty, "", "PanelAlphaTweenProperty")
  public:
    static PanelAlphaTweenProperty* Create(float end, bool relative);

    // Only a UIPanel can be faded.
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void Init(GoTween* tween) override;
    void PrepareForUse() override;
    void Tick(float totalElapsedTime) override;
    AbstractGoTweenProperty* Clone() const override;
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PanelAlphaTweenProperty>& c);

    Toolkit::UIPanel* panel = nullptr;
    float endValue = 0.0f;
    float startValue = 0.0f;
    float targetValue = 0.0f;
    float change = 0.0f;
};

class WidgetColourTweenProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(WidgetColourTweenProperty, AbstractGoTweenProperty, "", "WidgetColourTweenProperty")
  public:
    static WidgetColourTweenProperty* Create(ZorvaEngine::Color end, bool relative);

    // Any widget (a label, a sprite, a picture ...) can be tinted.
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void Init(GoTween* tween) override;
    void PrepareForUse() override;
    void Tick(float totalElapsedTime) override;
    AbstractGoTweenProperty* Clone() const override;
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<WidgetColourTweenProperty>& c);

    Toolkit::UIWidget* widget = nullptr;
    ZorvaEngine::Color endValue{0.0f, 0.0f, 0.0f, 0.0f};
    ZorvaEngine::Color startValue{0.0f, 0.0f, 0.0f, 0.0f};
    ZorvaEngine::Color targetValue{0.0f, 0.0f, 0.0f, 0.0f};
    ZorvaEngine::Color change{0.0f, 0.0f, 0.0f, 0.0f};
};

void DeclareUITweenPropertyScriptClasses(scripthost::ModuleBuilder& m);
