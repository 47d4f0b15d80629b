#pragma once
// BlendshapePropertyBinding: lets animation curves drive a SkinnedMeshRenderer's blend-shape weights. A curve
// attribute "blendShape.<channel name>" generates the CRC-32 of the channel name; binding turns it into the
// index of the first channel of the renderer's mesh with that name hash (kept in the bound curve's targetPtr
// word), and the curve then reads and writes the renderer's weight at that index. The serialized property path of a
// weight is "m_BlendShapeWeights.Array.data[<index>]". One instance, registered for class 137 with binding kind 20 when
// the renderer class initialises.

#include "Runtime/Animation/Binding/BoundCurve.h"

#include <cstdint>

// The bound kind a blend-shape curve answers (a float curve).
constexpr int kBlendShapeBoundKind = 100002;

class BlendshapePropertyBinding final : public IAnimationBinding
{
  public:
    // The bound curve: its index word is the channel index, its target the renderer.
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // Needs the target's mesh: without a mesh or a channel of the attribute's hash nothing binds.
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    core::string PropertyPathToCurveAttribute(Object& target, const core::string& path) const override;
    core::string CurveAttributeToPropertyPath(const BoundCurve& bound) const override;
    // The same from a channel index given as decimal text.
    core::string CurveAttributeToPropertyPath(const core::string& attribute) const;
};
