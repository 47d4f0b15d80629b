#pragma once
// BoundCurve and IAnimationBinding: what one bind of a GenericBinding produces, and the interface through which
// components expose properties that are not plain fields (material slots and properties, blend-shape weights,
// a behaviour's enabled flag) to the generic binding cache.
//
// A BoundCurve is filled once by a bind and then read and written every frame. bindType says how:
//   0 unbound, 5 a float field (targetPtr points at it), 6 a float driving a one-byte boolean field,
//   7 the GameObject's active flag (targetObject is the GameObject), 20..24 a custom kind served by
//   customBinding (targetPtr holds whatever the binding stored, usually a small index or code).
// These numbers are the generic binder's own; the legacy curve binder numbers its kinds differently.

#include "Runtime/Animation/GenericBinding.h"
#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class Object;
class IAnimationBinding;

// Value type codes a bind answers.
constexpr int kBindResultUnbound = -1;
constexpr int kBindResultBoolean = 100001;
constexpr int kBindResultFloat = 100002;

enum BoundCurveType : int32_t
{
    kUnbound = 0,
    kBindFloat = 5,
    kBindFloatToBool = 6,
    kBindGameObjectActive = 7,
};

// Number of custom binding kinds (slots 0..24; the components use 20 to 24).
constexpr int kCustomBindingKindCount = 25;

// 16 bytes on a 32-bit device; 32 here.
struct BoundCurve
{
    void* targetPtr = nullptr;
    int32_t bindType = kUnbound;
    const IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
};

// A custom binding keeps a small number (a slot, an index, a property code) in targetPtr.
inline void SetBoundCurveIndex(BoundCurve& bound, uint32_t value)
{
    bound.targetPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}
inline uint32_t GetBoundCurveIndex(const BoundCurve& bound)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.targetPtr));
}

// Class IDs a GenericBinding names that the binding layer treats specially. The Animator class lives above
// the clips, so only its number is known here.
constexpr int kGenericBindingTransformClassID = 4;
constexpr int kGenericBindingAnimatorClassID = 95;
// Custom type of the Animator's muscle curves.
constexpr int kGenericBindingMuscleType = 8;

// Curves on the Animator with custom type 8 carry muscle values of a humanoid pose.
inline bool IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == kGenericBindingAnimatorClassID && binding.customType == kGenericBindingMuscleType;
}

// Operations in the engine's slot order. The cache never deletes a binding: its registrant owns it, so the
// interface has no public destructor.
class IAnimationBinding
{
  public:
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const = 0;
    virtual int32_t GetPPtrValue(const BoundCurve& bound) const = 0;
    // Turns a curve's property path into the binding's attribute; false when this binding does not take it.
    virtual bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, GenericBinding& outBinding) const = 0;
    // Completes bound (prepared with this binding, its kind and the target) for the target and answers the
    // value's type code (kBindResultFloat, kBindResultBoolean, or for an object reference the referenced class
    // ID), or kBindResultUnbound.
    virtual int BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const = 0;
    // Tool conversions between a serialized property path and a curve attribute; empty when not served.
    virtual core::string PropertyPathToCurveAttribute(Object& target, const core::string& propertyPath) const = 0;
    virtual core::string CurveAttributeToPropertyPath(const BoundCurve& bound) const = 0;

  protected:
    ~IAnimationBinding() = default;
};
