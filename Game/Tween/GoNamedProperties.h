#pragma once
// Colour properties (a material's colour, a named colour member) and the named properties that reach a
// settable member of any target object by its name: float, int, Vector2, Vector3, one axis of a Vector3,
// Vector4, colour and a Vector3 along a path. Members are found through the script host's class model
// (the target class's registered properties), once per tween: the setter when the property is added, the
// getter when it prepares.

#include "Game/Tween/GoPath.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/GoTweenProperties.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/Math/Color.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GoTweenHelpers
{
// Writes a member of one target through its registered setter; empty when the member was not found.
template <class T> class GoMemberSetter
{
  public:
    GoMemberSetter() = default;
    GoMemberSetter(scripthost::ManagedObject* target, const scripthost::HostProperty* property)
        : m_Target(target), m_Property(property)
    {
    }
    explicit operator bool() const { return m_Property != nullptr; }
    void operator()(const T& value) const { m_Property->setter(m_Target, &value); }

  private:
    scripthost::ManagedObject* m_Target = nullptr;
    const scripthost::HostProperty* m_Property = nullptr;
};

// Reads a member of one target through its registered getter; empty when the member was not found.
template <class T> class GoMemberGetter
{
  public:
    GoMemberGetter() = default;
    GoMemberGetter(scripthost::ManagedObject* target, const scripthost::HostProperty* property)
        : m_Target(target), m_Property(property)
    {
    }
    explicit operator bool() const { return m_Property != nullptr; }
    T operator()() const
    {
        T value{};
        m_Property->getter(m_Target, &value);
        return value;
    }

  private:
    scripthost::ManagedObject* m_Target = nullptr;
    const scripthost::HostProperty* m_Property = nullptr;
};

// Logs that the target's type has no public settable (or readable) member of that type and name; the
// message ends with the name.
void LogMissingMember(const char* access, const char* name);

// The public instance property `name` of type T on the target's run-time type (or a base), as a setter
// bound to the target; an empty setter, with the name logged, when there is none.
template <class T> GoMemberSetter<T> SetterForProperty(scripthost::ManagedObject* target, const char* name)
{
    const scripthost::HostProperty* property =
        target != nullptr && target->GetClass() != nullptr && name != nullptr
            ? target->GetClass()->FindPublicWritableProperty(name, scripthost::registration::TypeOf<T>())
            : nullptr;
    if (property == nullptr)
    {
        LogMissingMember("settable", name);
        return {};
    }
    return GoMemberSetter<T>(target, property);
}

template <class T> GoMemberGetter<T> GetterForProperty(scripthost::ManagedObject* target, const char* name)
{
    const scripthost::HostProperty* property =
        target != nullptr && target->GetClass() != nullptr && name != nullptr
            ? target->GetClass()->FindPublicReadableProperty(name, scripthost::registration::TypeOf<T>())
            : nullptr;
    if (property == nullptr)
    {
        LogMissingMember("readable", name);
        return {};
    }
    return GoMemberGetter<T>(target, property);
}

// start + change * t, component by component, t not clamped.
inline ZorvaEngine::Color UnclampedLerp(const ZorvaEngine::Color& start, const ZorvaEngine::Color& change, float t)
{
    return ZorvaEngine::Color(start.r + change.r * t, start.g + change.g * t, start.b + change.b * t,
                              start.a + change.a * t);
}
inline ZorvaEngine::Vector2 UnclampedLerp(const ZorvaEngine::Vector2& start, const ZorvaEngine::Vector2& change,
                                          float t)
{
    return ZorvaEngine::Vector2(start.x + change.x * t, start.y + change.y * t);
}
inline ZorvaEngine::Vector4 UnclampedLerp(const ZorvaEngine::Vector4& start, const ZorvaEngine::Vector4& change,
                                          float t)
{
    return ZorvaEngine::Vector4(start.x + change.x * t, start.y + change.y * t, start.z + change.z * t,
                                start.w + change.w * t);
}

// The material a colour property animates: a material itself, the material of a game object's, a
// transform's (its component's) or a renderer's renderer; null for anything else or without renderer.
ZorvaEngine::Material* MaterialOfTarget(scripthost::ManagedObject* target);
} // namespace GoTweenHelpers

// The interface of every property that animates a member by its name (its `propertyName`); in C++ the
// name is AbstractGoTweenProperty::GetPropertyName.
struct IGoNamedProperty;

// A colour of the target's material (or of a member): start, end and change on colours.
class AbstractGoColorProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(AbstractGoColorProperty, AbstractGoTweenProperty, "", "AbstractGoColorProperty")
  public:
    // Materials, game objects, transforms and renderers.
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    // Resolves the material, then attaches.
    void Init(GoTween* owner) override;
    // The change rule on colours; subclasses call it after reading start and end.
    void PrepareForUse() override;

    static void DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoColorProperty>& c);

    ZorvaEngine::Material* material = nullptr;
    ZorvaEngine::Color configuredEndValue;
    ZorvaEngine::Color startValue;
    ZorvaEngine::Color endValue;
    ZorvaEngine::Color diffValue;

  protected:
    void CaptureStartAndEnd(const ZorvaEngine::Color& current);
    void CopyColorConfigurationTo(AbstractGoColorProperty& copy) const;
};

// The material colours a tween can animate; the shader property name is "_" followed by the kind's name.
enum class GoMaterialColorKind : int32_t
{
    Color = 0,
    SpecColor = 1,
    Emission = 2,
    TintColor = 3,
    ReflectColor = 4,
};

class GoMaterialColorProperty : public AbstractGoColorProperty
{
    ZORVA_SCRIPT_CLASS(GoMaterialColorProperty, AbstractGoColorProperty, "", "GoMaterialColorProperty")
  public:
    static GoMaterialColorProperty*
    Create(ZorvaEngine::Color end, GoMaterialColorKind kind = GoMaterialColorKind::Color, bool relative = false);
    // "_Color", "_SpecColor", ...; "_Color" for a value outside the list.
    static const char* ShaderPropertyNameFor(GoMaterialColorKind kind);

    // Also refuses a target that yields no material.
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    bool Equals(const AbstractGoTweenProperty* other) const override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;

    GoMaterialColorKind kind = GoMaterialColorKind::Color;
    std::string materialColorName;
    int32_t materialColorID = -1;
};

class GoColorProperty : public AbstractGoColorProperty
{
    ZORVA_SCRIPT_CLASS(GoColorProperty, AbstractGoColorProperty, "", "GoColorProperty")
  public:
    static GoColorProperty* Create(const char* propertyName, ZorvaEngine::Color end, bool relative = false);
    const char* GetPropertyName() const override { return propertyName.c_str(); }
    bool Equals(const AbstractGoTweenProperty* other) const override { return AbstractGoTweenProperty::Equals(other); }
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<GoColorProperty>& c);

    std::string propertyName;
    GoTweenHelpers::GoMemberSetter<ZorvaEngine::Color> setter;
};

// A named member of a value type eased through a progress factor (Vector2, Vector4) or directly (float,
// int): the configured end, start, end and change, the setter found for the target and the getter read at
// the start.
template <class T> class GoNamedValueProperty : public AbstractGoTweenProperty
{
  public:
    const char* GetPropertyName() const override { return propertyName.c_str(); }
    bool ValidateTarget(scripthost::ManagedObject* target) override
    {
        setter = GoTweenHelpers::SetterForProperty<T>(target, propertyName.c_str());
        return static_cast<bool>(setter);
    }
    void PrepareForUse() override
    {
        const GoTweenHelpers::GoMemberGetter<T> getter =
            GoTweenHelpers::GetterForProperty<T>(owner->GetTarget(), propertyName.c_str());
        const T current = getter ? getter() : T{};
        GoTweenHelpers::CaptureTweenEnds(owner->IsFrom(), configuredEndValue, current, startValue, endValue);
        diffValue = GoTweenHelpers::TweenChange(isRelative, owner->IsFrom(), startValue, endValue);
    }

    std::string propertyName;
    T configuredEndValue{};
    T startValue{};
    T endValue{};
    T diffValue{};
    GoTweenHelpers::GoMemberSetter<T> setter;

  protected:
    template <class Derived> Derived* CloneAs() const
    {
        Derived* copy = Derived::Create(propertyName.c_str(), configuredEndValue, isRelative);
        CopyConfigurationTo(*copy);
        return copy;
    }
};

class GoFloatProperty : public GoNamedValueProperty<float>
{
    ZORVA_SCRIPT_CLASS(GoFloatProperty, AbstractGoTweenProperty, "", "GoFloatProperty")
  public:
    static GoFloatProperty* Create(const char* propertyName, float end, bool relative = false);
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override { return CloneAs<GoFloatProperty>(); }
};

// Writes the eased value rounded to the nearest integer, ties to even.
class GoIntProperty : public GoNamedValueProperty<int32_t>
{
    ZORVA_SCRIPT_CLASS(GoIntProperty, AbstractGoTweenProperty, "", "GoIntProperty")
  public:
    static GoIntProperty* Create(const char* propertyName, int32_t end, bool relative = false);
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override { return CloneAs<GoIntProperty>(); }
};

class GoVector2Property : public GoNamedValueProperty<ZorvaEngine::Vector2>
{
    ZORVA_SCRIPT_CLASS(GoVector2Property, AbstractGoTweenProperty, "", "GoVector2Property")
  public:
    static GoVector2Property* Create(const char* propertyName, ZorvaEngine::Vector2 end, bool relative = false);
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override { return CloneAs<GoVector2Property>(); }
};

class GoVector4Property : public GoNamedValueProperty<ZorvaEngine::Vector4>
{
    ZORVA_SCRIPT_CLASS(GoVector4Property, AbstractGoTweenProperty, "", "GoVector4Property")
  public:
    static GoVector4Property* Create(const char* propertyName, ZorvaEngine::Vector4 end, bool relative = false);
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override { return CloneAs<GoVector4Property>(); }
};

class GoVector3Property : public AbstractGoVector3Property
{
    ZORVA_SCRIPT_CLASS(GoVector3Property, AbstractGoVector3Property, "", "GoVector3Property")
  public:
    static GoVector3Property* Create(const char* propertyName, ZorvaEngine::Vector3 end, bool relative = false);
    const char* GetPropertyName() const override { return propertyName.c_str(); }
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;

    std::string propertyName;
    GoTweenHelpers::GoMemberSetter<ZorvaEngine::Vector3> setter;
};

// One axis of a named Vector3 member: the whole vector is read each tick, the axis replaced and the vector
// written back.
class GoVector3XProperty : public AbstractGoVector3Property
{
    ZORVA_SCRIPT_CLASS(GoVector3XProperty, AbstractGoVector3Property, "", "GoVector3XProperty")
  public:
    static GoVector3XProperty* Create(const char* propertyName, float end, bool relative = false);
    const char* GetPropertyName() const override { return propertyName.c_str(); }
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;

    std::string propertyName;
    int32_t axis = 0;
    float configuredAxisEnd = 0.0f;
    float axisStart = 0.0f;
    float axisEnd = 0.0f;
    float axisDiff = 0.0f;
    GoTweenHelpers::GoMemberSetter<ZorvaEngine::Vector3> setter;
    GoTweenHelpers::GoMemberGetter<ZorvaEngine::Vector3> getter;

  protected:
    template <class Derived>
    static Derived* CreateAxis(const char* propertyName, float end, bool relative, int32_t axis);
};

class GoVector3YProperty : public GoVector3XProperty
{
    ZORVA_SCRIPT_CLASS(GoVector3YProperty, GoVector3XProperty, "", "GoVector3YProperty")
  public:
    static GoVector3YProperty* Create(const char* propertyName, float end, bool relative = false);
    AbstractGoTweenProperty* Clone() const override;
};

class GoVector3ZProperty : public GoVector3XProperty
{
    ZORVA_SCRIPT_CLASS(GoVector3ZProperty, GoVector3XProperty, "", "GoVector3ZProperty")
  public:
    static GoVector3ZProperty* Create(const char* propertyName, float end, bool relative = false);
    AbstractGoTweenProperty* Clone() const override;
};

// A named Vector3 member along a path (relative: the path's points are added to the start value).
class GoVector3PathProperty : public AbstractGoTweenProperty
{
    ZORVA_SCRIPT_CLASS(GoVector3PathProperty, AbstractGoTweenProperty, "", "GoVector3PathProperty")
  public:
    static GoVector3PathProperty* Create(const char* propertyName, std::shared_ptr<GoPath> path, bool relative = false);
    const char* GetPropertyName() const override { return propertyName.c_str(); }
    bool ValidateTarget(scripthost::ManagedObject* target) override;
    void PrepareForUse() override;
    void Tick(float t) override;
    AbstractGoTweenProperty* Clone() const override;

    std::string propertyName;
    std::shared_ptr<GoPath> path;
    ZorvaEngine::Vector3 startValue;
    GoTweenHelpers::GoMemberSetter<ZorvaEngine::Vector3> setter;
};

void DeclareNamedPropertyScriptClasses(scripthost::ModuleBuilder& m);
