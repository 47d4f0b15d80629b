#pragma once
// The renderer's two animation bindings, registered for class 25 with the animation binding cache:
//   RendererAnimationBinding          kind 21: material references, "m_Materials.Array.data[<index>]"
//   RendererMaterialAnimationBinding  kind 22: material properties, "material.<name>" (a float) or
//                                     "material.<name>.<letter>" (r g b a: a colour, x y z w: a vector)
//
// A bound material-property code is one word: bits 0-27 the property name's index, bits 28-29 the
// component (0 x or r ... 3 w or a), bits 30-31 the kind (0 vector, 1 colour, 2 float). In the curve's
// GenericBinding attribute the low 28 bits hold the name's hash instead of its index; binding turns the hash
// into the index. Both bindings keep their bound number (the slot, the property code) in the BoundCurve's
// targetPtr word.

#include "Runtime/Animation/Binding/BoundCurve.h"

#include <cstdint>

constexpr int kRendererMaterialReferenceBindingKind = 21;
constexpr int kRendererMaterialPropertyBindingKind = 22;
// The binding type a bound material property answers (a float curve).
constexpr int kRendererMaterialPropertyBindingType = 100002;

enum RendererMaterialPropertyKind : uint32_t
{
    kMaterialPropertyVector = 0,
    kMaterialPropertyColor = 1,
    kMaterialPropertyFloat = 2,
};

constexpr uint32_t kMaterialPropertyNameMask = 0x0FFFFFFFu;
constexpr uint32_t MakeMaterialPropertyAttribute(uint32_t name, uint32_t component, uint32_t kind)
{
    return (name & kMaterialPropertyNameMask) | ((component & 3u) << 28) | ((kind & 3u) << 30);
}

// The property code of a generated attribute word (the hash turned into the name's index; a name nobody
// registered keeps all 28 name bits set and names nothing).
uint32_t BindMaterialPropertyAttribute(uint32_t attribute);

class RendererAnimationBinding final : public IAnimationBinding
{
  public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve& bound, int32_t objectInstanceID) const override;
    int32_t GetPPtrValue(const BoundCurve& bound) const override;
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    // The slot is the binding's attribute; answers the class ID of Material.
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    core::string PropertyPathToCurveAttribute(Object&, const core::string&) const override { return core::string(); }
    core::string CurveAttributeToPropertyPath(const BoundCurve&) const override { return core::string(); }
};

class RendererMaterialAnimationBinding final : public IAnimationBinding
{
  public:
    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const override;
    int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    core::string PropertyPathToCurveAttribute(Object&, const core::string&) const override { return core::string(); }
    core::string CurveAttributeToPropertyPath(const BoundCurve&) const override { return core::string(); }
};
