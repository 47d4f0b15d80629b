#pragma once
// GenericBindingCacheStandIn: the animation system's cache of custom curve bindings, until animation binding
// lands. Engine classes register an IAnimationBinding per (class ID, binding kind) at their initialisation and
// drop it at clean-up; curve binding looks the binding up by the target's class and the kind.
//
// IAnimationBinding, the operations in the animation system's order: get float value, set float value, set
// object-reference value, get object-reference value, generate binding, bind value, property path to curve
// attribute, curve attribute to property path.

#include "Runtime/Core/Containers/CoreString.h"

#include <cstdint>

class Object;

// A curve bound to an object: the bound attribute word and the target object.
struct BoundCurve
{
    uint32_t attribute = 0;
    Object* targetObject = nullptr;
};

class IAnimationBinding
{
  public:
    virtual ~IAnimationBinding() = default;
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int objectInstanceID) const = 0;
    virtual int GetPPtrValue(const BoundCurve& bound) const = 0;
    // From a curve's attribute text: false when this binding does not take it; else the generated attribute.
    virtual bool GenerateBinding(const core::string& attribute, bool isPPtrCurve, uint32_t& outAttribute) const = 0;
    // Turns a generated attribute into the bound one and answers the binding type.
    virtual int BindValue(uint32_t& inOutAttribute) const = 0;
    virtual core::string PropertyPathToCurveAttribute(const core::string& path) const = 0;
    virtual core::string CurveAttributeToPropertyPath(const core::string& attribute) const = 0;

    // The forms that see the curve's target (a binding whose values depend on the target's data, such as the
    // blend-shape channels of a renderer's mesh, overrides these); by default the target plays no part. The
    // bound value lands in inOutAttribute, or the bound curve's attribute, as above.
    virtual int BindValue(Object& target, uint32_t& inOutAttribute) const
    {
        (void)target;
        return BindValue(inOutAttribute);
    }
    virtual core::string PropertyPathToCurveAttribute(Object& target, const core::string& path) const
    {
        (void)target;
        return PropertyPathToCurveAttribute(path);
    }
    virtual core::string CurveAttributeToPropertyPath(const BoundCurve& bound) const
    {
        (void)bound;
        return core::string();
    }
};

class GenericBindingCacheStandIn
{
  public:
    // A later registration of the same class and kind replaces the earlier one; null unregisters.
    void RegisterBinding(int classID, int kind, IAnimationBinding* binding);
    // Null when nothing is registered for the class and kind.
    IAnimationBinding* FindBinding(int classID, int kind) const;
    void Clear();

  private:
    struct Entry
    {
        int classID;
        int kind;
        IAnimationBinding* binding;
    };
    Entry* m_Entries = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
};

GenericBindingCacheStandIn& GetGenericAnimationBindingCache();
