#pragma once
// BlendshapePropertyBinding: lets animation curves drive a SkinnedMeshRenderer's blend-shape weights. A curve
// attribute "blendShape.<channel name>" generates the CRC-32 of the channel name; binding turns it into the
// index of the first channel of the renderer's mesh with that name hash, and the curve then reads and writes
// the renderer's weight at that index. The serialized property path of a weight is
// "m_BlendShapeWeights.Array.data[<index>]". One instance, registered for class 137 with binding kind 20 when
// the renderer class initialises.

#include "Runtime/Camera/GenericBindingCacheStandIn.h"

#include <cstdint>

// The bound kind a blend-shape curve answers (a float curve).
constexpr int kBlendShapeBoundKind = 100002;

class BlendshapePropertyBinding : public IAnimationBinding
{
  public:
    // The bound curve: its attribute is the channel index, its target the renderer.
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, uint32_t& outAttribute) const override;
    // Binding needs the target's mesh: without a target nothing binds.
    int BindValue(uint32_t&) const override { return -1; }
    int BindValue(Object& target, uint32_t& inOutAttribute) const override;
    core::string PropertyPathToCurveAttribute(const core::string&) const override { return core::string(); }
    core::string PropertyPathToCurveAttribute(Object& target, const core::string& path) const override;
    // The attribute text given is the bound channel index in decimal.
    core::string CurveAttributeToPropertyPath(const core::string& attribute) const override;
    core::string CurveAttributeToPropertyPath(const BoundCurve& bound) const override;
};
