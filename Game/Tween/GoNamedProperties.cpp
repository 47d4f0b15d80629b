/*
 * Tweens a target's property, found by name or as a material colour, by writing an eased value at
 * each tick. Create stores the configuration, ValidateTarget checks the target and, for named
 * properties, binds the setter, PrepareForUse reads the current value and derives start and
 * change, and Tick evaluates the ease function and writes. The steps must run in that order, with
 * the owner set before PrepareForUse and the ease function before Tick, as neither is checked for
 * null. Clone builds a new property from the configuration and leaves bindings and captured values
 * to be made again.
 */
#include "Game/Tween/GoNamedProperties.h"

#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cmath>
#include <string>

using ZorvaEngine::Color;
using ZorvaEngine::Vector3;

namespace
{
template <class T> T* NewNamedProperty()
{
    return scripthost::Heap::New<T>(&scripthost::ClassOf<T>());
}

// The pointer is tested first, then the engine's own comparison, which can report an object as
// null although its pointer is set.
bool IsLiveEngineObject(ZorvaEngine::Object* object)
{
    return object != nullptr && !ZorvaEngine::Object::op_Equality(object, nullptr);
}

// Axis 0 is x, 1 is y, and any other number is taken as z. SetAxis follows the same rule.
float AxisOf(const Vector3& v, int32_t axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

void SetAxis(Vector3& v, int32_t axis, float value)
{
    if (axis == 0)
        v.x = value;
    else if (axis == 1)
        v.y = value;
    else
        v.z = value;
}
} // namespace

// A null name is logged as empty text, because a null pointer cannot be appended to a std::string.
void GoTweenHelpers::LogMissingMember(const char* access, const char* name)
{
    ZorvaEngine::Debug::Log(std::string("the target has no public ") + access + " property of the tweened type named " +
                            (name != nullptr ? name : ""));
}

// Looks for a material in the target itself, then in the renderer of a game object, in the target
// as a renderer, or in a transform's renderer. Another kind of target, or an object that is no
// longer live on the way, gives null.
ZorvaEngine::Material* GoTweenHelpers::MaterialOfTarget(scripthost::ManagedObject* target)
{
    if (auto* material = dynamic_cast<ZorvaEngine::Material*>(target))
        return IsLiveEngineObject(material) ? material : nullptr;
    ZorvaEngine::Object* renderer = nullptr;
    if (auto* gameObject = dynamic_cast<ZorvaEngine::GameObject*>(target))
    {
        // Liveness is checked before the object is asked for its renderer.
        if (IsLiveEngineObject(gameObject))
            renderer = gameObject->get_renderer();
    }
    else if (auto* own = dynamic_cast<ZorvaEngine::Renderer*>(target))
        renderer = own;
    else if (auto* transform = dynamic_cast<ZorvaEngine::Transform*>(target))
    {
        if (IsLiveEngineObject(transform))
            renderer = transform->get_renderer();
    }
    // The cast passes null through, so a target with no renderer ends here as null too.
    auto* found = dynamic_cast<ZorvaEngine::Renderer*>(renderer);
    return IsLiveEngineObject(found) ? found->get_material() : nullptr;
}

// ---- the colour base

bool AbstractGoColorProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    // Tests the kind of target only: a game object without a renderer passes here and is refused
    // by GoMaterialColorProperty's stricter check.
    return dynamic_cast<ZorvaEngine::Material*>(target) != nullptr ||
           dynamic_cast<ZorvaEngine::GameObject*>(target) != nullptr ||
           dynamic_cast<ZorvaEngine::Transform*>(target) != nullptr ||
           dynamic_cast<ZorvaEngine::Renderer*>(target) != nullptr;
}

void AbstractGoColorProperty::Init(GoTween* ownerTween)
{
    // The material is looked up once here, so ticks need not search for it. Without an engine
    // object as target, the field keeps its value.
    if (ownerTween != nullptr && ownerTween->GetTarget() != nullptr &&
        GoTweenHelpers::IsEngineObject(ownerTween->GetTarget()))
        material = GoTweenHelpers::MaterialOfTarget(ownerTween->GetTarget());
    AbstractGoTweenProperty::Init(ownerTween);
}

// Sets startValue and endValue from the current and the configured colour. The configured one is
// kept in its own field, so Clone and later runs still find it unchanged.
void AbstractGoColorProperty::CaptureStartAndEnd(const Color& current)
{
    GoTweenHelpers::CaptureTweenEnds(owner->IsFrom(), configuredEndValue, current, startValue, endValue);
}

// Needs the values set by CaptureStartAndEnd, so a derived class must call that first.
void AbstractGoColorProperty::PrepareForUse()
{
    diffValue = GoTweenHelpers::TweenChange(isRelative, owner->IsFrom(), startValue, endValue);
}

// Used by the Clone methods. The captured start, end and change are not copied here, because
// PrepareForUse works them out for the copy.
void AbstractGoColorProperty::CopyColorConfigurationTo(AbstractGoColorProperty& copy) const
{
    CopyConfigurationTo(copy);
    copy.configuredEndValue = configuredEndValue;
}

void AbstractGoColorProperty::DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoColorProperty>& c)
{
    c.Field<&AbstractGoColorProperty::material>("material", scripthost::kFieldPrivate);
}

// ---- a material's colour

GoMaterialColorProperty* GoMaterialColorProperty::Create(Color end, GoMaterialColorKind kind, bool relative)
{
    auto* p = NewNamedProperty<GoMaterialColorProperty>();
    p->configuredEndValue = end;
    p->kind = kind;
    p->isRelative = relative;
    // Derived once from the kind: SpecColor gives "_SpecColor". Equals and PrepareForUse both rely
    // on this name.
    p->materialColorName = ShaderPropertyNameFor(kind);
    return p;
}

const char* GoMaterialColorProperty::ShaderPropertyNameFor(GoMaterialColorKind kind)
{
    switch (kind)
    {
    case GoMaterialColorKind::Color:
        return "_Color";
    case GoMaterialColorKind::SpecColor:
        return "_SpecColor";
    case GoMaterialColorKind::Emission:
        return "_Emission";
    case GoMaterialColorKind::TintColor:
        return "_TintColor";
    case GoMaterialColorKind::ReflectColor:
        return "_ReflectColor";
    }
    // Reached by a number outside the enumerators, which is treated as the main colour.
    return "_Color";
}

bool GoMaterialColorProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    // A target without a material is refused here, so that no tick reaches a missing material.
    return AbstractGoColorProperty::ValidateTarget(target) && GoTweenHelpers::MaterialOfTarget(target) != nullptr;
}

// Two properties are equal when they drive the same shader colour. End value and relative flag do
// not count, so two tweens of "_Color" to different colours are equal.
bool GoMaterialColorProperty::Equals(const AbstractGoTweenProperty* other) const
{
    auto* colour = dynamic_cast<const GoMaterialColorProperty*>(other);
    return colour != nullptr && colour->materialColorName == materialColorName;
}

void GoMaterialColorProperty::PrepareForUse()
{
    // The material may have gone since Init. Clearing the pointer makes Tick do nothing, and start
    // and change stay uncomputed.
    if (material == nullptr || !IsLiveEngineObject(material))
    {
        material = nullptr;
        return;
    }
    // The name is turned into its shader property ID once, so ticks pass no string.
    materialColorID = ZorvaEngine::Shader::PropertyToID(scripthost::NewStringFromUtf8(materialColorName.c_str()));
    // The current colour is read now, not at creation, so the tween takes account of what the
    // material shows when it begins.
    CaptureStartAndEnd(material->GetColor(materialColorID));
    AbstractGoColorProperty::PrepareForUse();
}

void GoMaterialColorProperty::Tick(float t)
{
    if (material == nullptr)
        return;
    // Start 0 and change 1 turn the curve into a fraction shared by all channels: quadratic
    // EaseOut at t 1 of 2 gives 0.75. Back and elastic curves leave 0..1, which is why the blend
    // is unclamped.
    const float eased = easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration());
    material->SetColor(materialColorID, GoTweenHelpers::UnclampedLerp(startValue, diffValue, eased));
}

AbstractGoTweenProperty* GoMaterialColorProperty::Clone() const
{
    // Create derives the shader name again from the kind, and the copy gets its own material and
    // property ID through Init and PrepareForUse.
    GoMaterialColorProperty* copy = Create(configuredEndValue, kind, isRelative);
    CopyColorConfigurationTo(*copy);
    return copy;
}

// ---- a named colour

GoColorProperty* GoColorProperty::Create(const char* propertyName, Color end, bool relative)
{
    auto* p = NewNamedProperty<GoColorProperty>();
    // A null name becomes empty text, since a std::string cannot be assigned from a null pointer.
    // The other Create functions that take a name do the same.
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->configuredEndValue = end;
    p->isRelative = relative;
    return p;
}

bool GoColorProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    // Checking also binds: the setter kept here is what Tick calls, so a property that skipped
    // this step would tick without writing.
    setter = GoTweenHelpers::SetterForProperty<Color>(target, propertyName.c_str());
    return static_cast<bool>(setter);
}

void GoColorProperty::PrepareForUse()
{
    // The getter is needed just once, to read the start, so it is not kept. If the property cannot
    // be read, the tween uses a default Color as its current value.
    const auto getter = GoTweenHelpers::GetterForProperty<Color>(owner->GetTarget(), propertyName.c_str());
    CaptureStartAndEnd(getter ? getter() : Color());
    AbstractGoColorProperty::PrepareForUse();
}

void GoColorProperty::Tick(float t)
{
    if (!setter)
        return;
    const float eased = easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration());
    setter(GoTweenHelpers::UnclampedLerp(startValue, diffValue, eased));
}

AbstractGoTweenProperty* GoColorProperty::Clone() const
{
    GoColorProperty* copy = Create(propertyName.c_str(), configuredEndValue, isRelative);
    CopyColorConfigurationTo(*copy);
    return copy;
}

void GoColorProperty::DeclareScriptMembers(scripthost::ClassBuilder<GoColorProperty>& c)
{
    c.Implements<IGoNamedProperty>();
}

// ---- named numbers and vectors

GoFloatProperty* GoFloatProperty::Create(const char* propertyName, float end, bool relative)
{
    auto* p = NewNamedProperty<GoFloatProperty>();
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->configuredEndValue = end;
    p->isRelative = relative;
    return p;
}

void GoFloatProperty::Tick(float t)
{
    // A single number needs no separate blend: the curve receives the real start and change and
    // returns the value to write.
    if (setter)
        setter(easeFunction->Invoke(t, startValue, static_cast<float>(diffValue), owner->GetDuration()));
}

GoIntProperty* GoIntProperty::Create(const char* propertyName, int32_t end, bool relative)
{
    auto* p = NewNamedProperty<GoIntProperty>();
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->configuredEndValue = end;
    p->isRelative = relative;
    return p;
}

void GoIntProperty::Tick(float t)
{
    if (!setter)
        return;
    // Interpolates in float and rounds at the end, so steps do not accumulate error. From 0 by 10
    // over 4 with the linear curve, t 1 gives 2.5 and writes 2, while t 3 gives 7.5 and writes 8.
    const float value =
        easeFunction->Invoke(t, static_cast<float>(startValue), static_cast<float>(diffValue), owner->GetDuration());
    // The default rounding mode rounds halves to the even neighbour.
    setter(static_cast<int32_t>(std::nearbyint(value)));
}

GoVector2Property* GoVector2Property::Create(const char* propertyName, ZorvaEngine::Vector2 end, bool relative)
{
    auto* p = NewNamedProperty<GoVector2Property>();
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->configuredEndValue = end;
    p->isRelative = relative;
    return p;
}

void GoVector2Property::Tick(float t)
{
    // One eased fraction serves both components, so they move in step along a straight line.
    if (setter)
        setter(GoTweenHelpers::UnclampedLerp(startValue, diffValue,
                                             easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration())));
}

GoVector4Property* GoVector4Property::Create(const char* propertyName, ZorvaEngine::Vector4 end, bool relative)
{
    auto* p = NewNamedProperty<GoVector4Property>();
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->configuredEndValue = end;
    p->isRelative = relative;
    return p;
}

void GoVector4Property::Tick(float t)
{
    if (setter)
        setter(GoTweenHelpers::UnclampedLerp(startValue, diffValue,
                                             easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration())));
}

// ---- a named Vector3

GoVector3Property* GoVector3Property::Create(const char* propertyName, Vector3 end, bool relative)
{
    auto* p = NewNamedProperty<GoVector3Property>();
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->configuredEndValue = end;
    p->isRelative = relative;
    return p;
}

bool GoVector3Property::ValidateTarget(scripthost::ManagedObject* target)
{
    // Binds the setter as a side effect, and Tick depends on it.
    setter = GoTweenHelpers::SetterForProperty<Vector3>(target, propertyName.c_str());
    return static_cast<bool>(setter);
}

void GoVector3Property::PrepareForUse()
{
    const auto getter = GoTweenHelpers::GetterForProperty<Vector3>(owner->GetTarget(), propertyName.c_str());
    // An unreadable property counts as a default Vector3. The capture has to come before the base
    // PrepareForUse, as in the colour classes.
    CaptureStartAndEnd(getter ? getter() : Vector3());
    AbstractGoVector3Property::PrepareForUse();
}

void GoVector3Property::Tick(float t)
{
    if (setter)
        setter(GoTweenHelpers::UnclampedLerp(startValue, diffValue, EasedFraction(t)));
}

AbstractGoTweenProperty* GoVector3Property::Clone() const
{
    GoVector3Property* copy = Create(propertyName.c_str(), configuredEndValue, isRelative);
    CopyVector3ConfigurationTo(*copy);
    return copy;
}

// ---- one axis of a named Vector3

template <class Derived>
Derived* GoVector3XProperty::CreateAxis(const char* propertyName, float end, bool relative, int32_t axis)
{
    // Shared by the three axis classes, which differ in their type and in the axis number set
    // here. Tick and PrepareForUse read that number instead of being overridden per axis.
    auto* p = NewNamedProperty<Derived>();
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->configuredAxisEnd = end;
    p->isRelative = relative;
    p->axis = axis;
    return p;
}

GoVector3XProperty* GoVector3XProperty::Create(const char* propertyName, float end, bool relative)
{
    return CreateAxis<GoVector3XProperty>(propertyName, end, relative, 0);
}

GoVector3YProperty* GoVector3YProperty::Create(const char* propertyName, float end, bool relative)
{
    return CreateAxis<GoVector3YProperty>(propertyName, end, relative, 1);
}

GoVector3ZProperty* GoVector3ZProperty::Create(const char* propertyName, float end, bool relative)
{
    return CreateAxis<GoVector3ZProperty>(propertyName, end, relative, 2);
}

bool GoVector3XProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    setter = GoTweenHelpers::SetterForProperty<Vector3>(target, propertyName.c_str());
    return static_cast<bool>(setter);
}

void GoVector3XProperty::PrepareForUse()
{
    // Kept in a field, unlike in the whole-vector property, because Tick reads the vector again
    // before each write.
    getter = GoTweenHelpers::GetterForProperty<Vector3>(owner->GetTarget(), propertyName.c_str());
    const float current = getter ? AxisOf(getter(), axis) : 0.0f;
    // Captures one component only, so the tween's ends and change are plain floats.
    GoTweenHelpers::CaptureTweenEnds(owner->IsFrom(), configuredAxisEnd, current, axisStart, axisEnd);
    axisDiff = GoTweenHelpers::TweenChange(isRelative, owner->IsFrom(), axisStart, axisEnd);
}

void GoVector3XProperty::Tick(float t)
{
    if (!setter || !getter)
        return;
    // Reads the vector afresh so that the two other components keep whatever was written to them
    // meanwhile. With (3, 5, 7), axis 1 and an eased value of 9, (3, 9, 7) is written. Tweens of
    // different axes can thus share one property.
    Vector3 value = getter();
    SetAxis(value, axis, easeFunction->Invoke(t, axisStart, axisDiff, owner->GetDuration()));
    setter(value);
}

AbstractGoTweenProperty* GoVector3XProperty::Clone() const
{
    GoVector3XProperty* copy = Create(propertyName.c_str(), configuredAxisEnd, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

AbstractGoTweenProperty* GoVector3YProperty::Clone() const
{
    // Each axis class clones through its own Create, which fixes both the type and the axis. The
    // inherited version would produce an x property.
    GoVector3YProperty* copy = Create(propertyName.c_str(), configuredAxisEnd, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

AbstractGoTweenProperty* GoVector3ZProperty::Clone() const
{
    GoVector3ZProperty* copy = Create(propertyName.c_str(), configuredAxisEnd, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

// ---- a named Vector3 along a path

GoVector3PathProperty* GoVector3PathProperty::Create(const char* propertyName, std::shared_ptr<GoPath> path,
                                                     bool relative)
{
    auto* p = NewNamedProperty<GoVector3PathProperty>();
    p->propertyName = propertyName != nullptr ? propertyName : "";
    p->path = std::move(path);
    p->isRelative = relative;
    return p;
}

bool GoVector3PathProperty::ValidateTarget(scripthost::ManagedObject* target)
{
    // Without a path there is nothing to follow, so the target is refused before a setter is
    // bound.
    if (path == nullptr)
        return false;
    setter = GoTweenHelpers::SetterForProperty<Vector3>(target, propertyName.c_str());
    return static_cast<bool>(setter);
}

// Sets the direction on each run, also back to forward, because clones share the path object and a
// from-tween may have left it reversed.
void GoVector3PathProperty::PrepareForUse()
{
    if (path == nullptr)
        return;
    // A from-tween runs along the reversed path.
    if (owner->IsFrom())
        path->ReverseNodes();
    else
        path->UnreverseNodes();
    // Built after the direction is set and before LastNode and GetPointOnPath are used, so that
    // they work on the nodes in their final order.
    path->BuildPath();
    if (owner->IsFrom())
        startValue = path->LastNode();
    else
    {
        const auto getter = GoTweenHelpers::GetterForProperty<Vector3>(owner->GetTarget(), propertyName.c_str());
        // The current value is the offset for a relative tween; a property that cannot be read
        // gives a default Vector3.
        startValue = getter ? getter() : Vector3();
    }
}

void GoVector3PathProperty::Tick(float t)
{
    if (!setter || path == nullptr)
        return;
    // The curve gives the fraction of the path to look up. For a relative tween the point is an
    // offset: (1, 0, 0) with start (5, 2, 0) writes (6, 2, 0).
    Vector3 point = path->GetPointOnPath(easeFunction->Invoke(t, 0.0f, 1.0f, owner->GetDuration()));
    if (isRelative)
        point = point + startValue;
    setter(point);
}

AbstractGoTweenProperty* GoVector3PathProperty::Clone() const
{
    // Passes the same shared pointer, so original and copy use one GoPath, and reversing or
    // building it through either affects both.
    GoVector3PathProperty* copy = Create(propertyName.c_str(), path, isRelative);
    CopyConfigurationTo(*copy);
    return copy;
}

void DeclareNamedPropertyScriptClasses(scripthost::ModuleBuilder& m)
{
    // The interface is declared ahead of the classes that name it, and the colour base ahead of
    // its two derived classes. GoColorProperty adds the interface in its own DeclareScriptMembers,
    // so its line here does not.
    m.Declaration<IGoNamedProperty>("", "IGoNamedProperty", nullptr, scripthost::kClassInterface);
    m.Class<AbstractGoColorProperty>();
    m.Class<GoMaterialColorProperty>();
    m.Class<GoColorProperty>();
    m.Class<GoFloatProperty>().Implements<IGoNamedProperty>();
    m.Class<GoIntProperty>().Implements<IGoNamedProperty>();
    m.Class<GoVector2Property>().Implements<IGoNamedProperty>();
    m.Class<GoVector3Property>().Implements<IGoNamedProperty>();
    m.Class<GoVector4Property>().Implements<IGoNamedProperty>();
    m.Class<GoVector3XProperty>().Implements<IGoNamedProperty>();
    m.Class<GoVector3YProperty>().Implements<IGoNamedProperty>();
    m.Class<GoVector3ZProperty>().Implements<IGoNamedProperty>();
    m.Class<GoVector3PathProperty>().Implements<IGoNamedProperty>();
}
