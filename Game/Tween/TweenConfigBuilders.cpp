// The property builders of TweenConfig: each makes the property object and appends it.

#include "Game/Tween/GoNamedProperties.h"
#include "Game/Tween/GoTween.h"
#include "Game/Tween/GoTweenProperties.h"

using ZorvaEngine::Color;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;
using ZorvaEngine::Vector4;

// Shares its property class with the local variant below; the last Create argument, false here and
// true there, is what separates the two. The pointer from AddTweenProperty is passed back, so
// builder calls can be chained.
TweenConfig* TweenConfig::AddPositionProperty(Vector3 end, bool relative)
{
    return AddTweenProperty(GoPositionProperty::Create(end, relative, false));
}
TweenConfig* TweenConfig::AddLocalPositionProperty(Vector3 end, bool relative)
{
    return AddTweenProperty(GoPositionProperty::Create(end, relative, true));
}
// The path is taken by value and moved on, so a caller that passes a copy goes on sharing the same
// GoPath object with the property.
TweenConfig* TweenConfig::AddPositionPathProperty(std::shared_ptr<GoPath> path, bool relative, GoLookMode lookMode,
                                                  ZorvaEngine::Transform* lookTarget)
{
    return AddTweenProperty(GoPositionPathProperty::Create(std::move(path), relative, false, lookMode, lookTarget));
}
// Goes through AddScaleProperty, so a scale of 2 is the same as asking for (2, 2, 2).
TweenConfig* TweenConfig::AddUniformScaleProperty(float scale, bool relative)
{
    return AddScaleProperty(Vector3(scale, scale, scale), relative);
}
TweenConfig* TweenConfig::AddScaleProperty(Vector3 end, bool relative)
{
    return AddTweenProperty(GoScaleProperty::Create(end, relative));
}
TweenConfig* TweenConfig::AddScalePathProperty(std::shared_ptr<GoPath> path, bool relative)
{
    return AddTweenProperty(GoScalePathProperty::Create(std::move(path), relative));
}
// Euler angles and rotation are separate property classes behind identical signatures, so swapping
// the two builders compiles without a complaint.
TweenConfig* TweenConfig::AddEulerAnglesProperty(Vector3 end, bool relative)
{
    return AddTweenProperty(GoEulerAnglesProperty::Create(end, relative, false));
}
TweenConfig* TweenConfig::AddLocalEulerAnglesProperty(Vector3 end, bool relative)
{
    return AddTweenProperty(GoEulerAnglesProperty::Create(end, relative, true));
}
TweenConfig* TweenConfig::AddRotationProperty(Vector3 end, bool relative)
{
    return AddTweenProperty(GoRotationProperty::Create(end, relative, false));
}
TweenConfig* TweenConfig::AddLocalRotationProperty(Vector3 end, bool relative)
{
    return AddTweenProperty(GoRotationProperty::Create(end, relative, true));
}
// The kind comes before the relative flag, unlike the builders where the flag directly follows the
// end value.
TweenConfig* TweenConfig::AddMaterialColorProperty(Color end, GoMaterialColorKind kind, bool relative)
{
    return AddTweenProperty(GoMaterialColorProperty::Create(end, kind, relative));
}
// There is no relative flag here: the trailing bool selects local, so a true carried over from
// another builder changes its meaning.
TweenConfig* TweenConfig::AddShakeProperty(Vector3 magnitude, int32_t shakeFlags, int32_t frameModulus, bool local)
{
    return AddTweenProperty(GoShakeProperty::Create(magnitude, shakeFlags, frameModulus, local));
}
// In the builders from here on the name is handed to Create as given; it is not checked or copied
// at this level.
TweenConfig* TweenConfig::AddVector2Property(const char* propertyName, Vector2 end, bool relative)
{
    return AddTweenProperty(GoVector2Property::Create(propertyName, end, relative));
}
TweenConfig* TweenConfig::AddVector3Property(const char* propertyName, Vector3 end, bool relative)
{
    return AddTweenProperty(GoVector3Property::Create(propertyName, end, relative));
}
TweenConfig* TweenConfig::AddVector4Property(const char* propertyName, Vector4 end, bool relative)
{
    return AddTweenProperty(GoVector4Property::Create(propertyName, end, relative));
}
TweenConfig* TweenConfig::AddVector3PathProperty(const char* propertyName, std::shared_ptr<GoPath> path, bool relative)
{
    return AddTweenProperty(GoVector3PathProperty::Create(propertyName, std::move(path), relative));
}
// The X, Y and Z builders take the same arguments and a single float; the class whose Create is
// called is their sole difference.
TweenConfig* TweenConfig::AddVector3XProperty(const char* propertyName, float end, bool relative)
{
    return AddTweenProperty(GoVector3XProperty::Create(propertyName, end, relative));
}
TweenConfig* TweenConfig::AddVector3YProperty(const char* propertyName, float end, bool relative)
{
    return AddTweenProperty(GoVector3YProperty::Create(propertyName, end, relative));
}
TweenConfig* TweenConfig::AddVector3ZProperty(const char* propertyName, float end, bool relative)
{
    return AddTweenProperty(GoVector3ZProperty::Create(propertyName, end, relative));
}
TweenConfig* TweenConfig::AddColorProperty(const char* propertyName, Color end, bool relative)
{
    return AddTweenProperty(GoColorProperty::Create(propertyName, end, relative));
}
// A float passed as the end is truncated by the implicit conversion, so 2.7 becomes 2.
TweenConfig* TweenConfig::AddIntProperty(const char* propertyName, int32_t end, bool relative)
{
    return AddTweenProperty(GoIntProperty::Create(propertyName, end, relative));
}
// Large integers lose precision on the way in: 16777217 arrives as 16777216 in a 32-bit float.
TweenConfig* TweenConfig::AddFloatProperty(const char* propertyName, float end, bool relative)
{
    return AddTweenProperty(GoFloatProperty::Create(propertyName, end, relative));
}
