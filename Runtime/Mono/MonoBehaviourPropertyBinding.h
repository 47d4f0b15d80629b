#pragma once
// The animation binding of a script component's enabled flag: curves on the property "m_Enabled" switch the
// component on and off. The value reads 1.0 while the component is enabled and 0.0 otherwise; a written
// value enables the component when its magnitude is above 0.001. It binds float curves only, never
// object-reference curves, and is created by the class's initialisation (kind 24 for class 114 in the
// generic animation binding cache, which joins the engine with the animation system; until then the binding
// is reached through GetMonoBehaviourPropertyBinding).

#include <cstdint>

class Object;

class MonoBehaviourPropertyBinding
{
  public:
    static constexpr int kBindingKind = 24;
    // The bound value is a boolean (the message parameter kind of booleans).
    static constexpr int kBoundValueKind = 100001;

    float GetFloatValue(const Object& component) const;
    void SetFloatValue(Object& component, float value) const;
    // Object-reference curves do nothing and give none.
    int32_t GetObjectReferenceValue(const Object&) const { return 0; }
    void SetObjectReferenceValue(Object&, int32_t) const {}
    // True only for the path "m_Enabled" on a float curve.
    bool GenerateBinding(const char* propertyPath, bool isObjectReferenceCurve) const;
    int GetBoundValueKind() const { return kBoundValueKind; }
};

// The binding made by the class's initialisation (under the "Animation" label), null outside the class's life.
const MonoBehaviourPropertyBinding* GetMonoBehaviourPropertyBinding();
void CreateMonoBehaviourPropertyBinding();
void DestroyMonoBehaviourPropertyBinding();
