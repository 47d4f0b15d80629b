#pragma once
// The generic binding cache's kind 24 for class 114: a behaviour's enabled flag ("m_Enabled"). The script
// runtime owns the behaviour's binding (GetMonoBehaviourPropertyBinding) but ranks below the animation
// target, so this adapter on the animation side presents it as an IAnimationBinding and registers it from the
// animation classes' initialisation. Binding answers kBindResultBoolean; the value reads 1.0 while the
// behaviour is enabled, and a written value enables it when its magnitude is above 0.001.

#include "Runtime/Animation/Binding/BoundCurve.h"

class MonoBehaviourAnimationBinding final : public IAnimationBinding
{
  public:
    static constexpr int kBindingKind = 24;
    static constexpr int kBehaviourClassID = 114;

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // Unbound while the script runtime has not made its binding, or for a target that is no behaviour.
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    core::string PropertyPathToCurveAttribute(Object&, const core::string&) const override { return core::string(); }
    core::string CurveAttributeToPropertyPath(const BoundCurve&) const override { return core::string(); }
};

// Registration with the global cache (kind 24, class 114) and its clean-up; the adapter is one static object.
void RegisterMonoBehaviourAnimationBinding();
void UnregisterMonoBehaviourAnimationBinding();
