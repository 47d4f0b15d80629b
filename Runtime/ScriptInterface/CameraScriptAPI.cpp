// The script side of ZorvaEngine.Camera.

#include "Platform/ScriptHost/ScriptHostRuntime.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"

namespace ZorvaEngine
{
namespace
{
using scripthost::InternalCallSite;
using Ref = ScriptingObjectPtr;
using Arr = ScriptingArrayPtr;

// Each site pairs the name of an internal call with the signature used to call it. Both repeat
// what CameraBindings.cpp registers, so a type changed here must also change in the native. Ref
// stands for the camera itself in the sites of instance members.
const InternalCallSite<float(Ref)> s_GetFieldOfView("ZorvaEngine.Camera::get_fieldOfView");
const InternalCallSite<void(Ref, float)> s_SetFieldOfView("ZorvaEngine.Camera::set_fieldOfView");
const InternalCallSite<float(Ref)> s_GetNear("ZorvaEngine.Camera::get_nearClipPlane");
const InternalCallSite<float(Ref)> s_GetFar("ZorvaEngine.Camera::get_farClipPlane");
const InternalCallSite<float(Ref)> s_GetOrthographicSize("ZorvaEngine.Camera::get_orthographicSize");
const InternalCallSite<void(Ref, float)> s_SetOrthographicSize("ZorvaEngine.Camera::set_orthographicSize");
const InternalCallSite<bool(Ref)> s_GetOrthographic("ZorvaEngine.Camera::get_orthographic");
const InternalCallSite<void(Ref, bool)> s_SetOrthographic("ZorvaEngine.Camera::set_orthographic");
const InternalCallSite<void(Ref, int32_t)> s_SetTransparencySortMode("ZorvaEngine.Camera::set_transparencySortMode");
const InternalCallSite<float(Ref)> s_GetDepth("ZorvaEngine.Camera::get_depth");
const InternalCallSite<float(Ref)> s_GetAspect("ZorvaEngine.Camera::get_aspect");
const InternalCallSite<int32_t(Ref)> s_GetCullingMask("ZorvaEngine.Camera::get_cullingMask");
const InternalCallSite<int32_t(Ref)> s_GetEventMask("ZorvaEngine.Camera::get_eventMask");
const InternalCallSite<void(Ref, int32_t)> s_SetEventMask("ZorvaEngine.Camera::set_eventMask");
// Rectangles travel by pointer: the getter's native writes through it, while the setter's takes a
// pointer to const and only reads.
const InternalCallSite<void(Ref, Rect*)> s_GetRect("ZorvaEngine.Camera::INTERNAL_get_rect");
const InternalCallSite<void(Ref, const Rect*)> s_SetRect("ZorvaEngine.Camera::INTERNAL_set_rect");
const InternalCallSite<void(Ref, Rect*)> s_GetPixelRect("ZorvaEngine.Camera::INTERNAL_get_pixelRect");
const InternalCallSite<float(Ref)> s_GetPixelWidth("ZorvaEngine.Camera::get_pixelWidth");
const InternalCallSite<float(Ref)> s_GetPixelHeight("ZorvaEngine.Camera::get_pixelHeight");
const InternalCallSite<int32_t(Ref)> s_GetClearFlags("ZorvaEngine.Camera::get_clearFlags");
// The first Ref is the result and the one in parentheses is the camera, so this site takes one
// object and gives back another.
const InternalCallSite<Ref(Ref)> s_GetTargetTexture("ZorvaEngine.Camera::get_targetTexture");
const InternalCallSite<void(Ref, Ref)> s_SetTargetTexture("ZorvaEngine.Camera::set_targetTexture");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_WorldToScreenPoint("ZorvaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_WorldToViewportPoint("ZorvaEngine.Camera::INTERNAL_CALL_WorldToViewportPoint");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_ViewportToWorldPoint("ZorvaEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_ScreenToWorldPoint("ZorvaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint");
const InternalCallSite<Vector3(Ref, const Vector3*)>
    s_ScreenToViewportPoint("ZorvaEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint");
const InternalCallSite<Ray(Ref, const Vector3*)>
    s_ScreenPointToRay("ZorvaEngine.Camera::INTERNAL_CALL_ScreenPointToRay");
// The sites of the static members have no Ref for a camera, as their natives work on the whole set
// of cameras.
const InternalCallSite<Ref()> s_GetMain("ZorvaEngine.Camera::get_main");
const InternalCallSite<int32_t()> s_GetAllCamerasCount("ZorvaEngine.Camera::get_allCamerasCount");
const InternalCallSite<int32_t(Arr)> s_GetAllCameras("ZorvaEngine.Camera::GetAllCameras");

// Common path of the float getters. They go through the host's float wrapper and not through the
// site's own call operator, so a new float property should use this function too in order to keep
// the same null behaviour.
float FloatOf(const InternalCallSite<float(Ref)>& site, Camera* camera)
{
    return scripthost::InvokeFloatInternalCall(site, static_cast<Ref>(camera));
}
} // namespace

float Camera::get_fieldOfView()
{
    return FloatOf(s_GetFieldOfView, this);
}
void Camera::set_fieldOfView(float value)
{
    // Setters call their site directly, without the float wrapper; the check of the camera is then
    // the one that Self makes in the native.
    s_SetFieldOfView(this, value);
}
float Camera::get_nearClipPlane()
{
    return FloatOf(s_GetNear, this);
}
float Camera::get_farClipPlane()
{
    return FloatOf(s_GetFar, this);
}
float Camera::get_orthographicSize()
{
    return FloatOf(s_GetOrthographicSize, this);
}
void Camera::set_orthographicSize(float value)
{
    s_SetOrthographicSize(this, value);
}
bool Camera::get_orthographic()
{
    return s_GetOrthographic(this);
}
void Camera::set_orthographic(bool value)
{
    s_SetOrthographic(this, value);
}
bool Camera::get_usesOrthographic()
{
    // A second name for the orthographic property. It has no native and no state of its own, so a
    // change made by set_orthographic shows up here at once.
    return get_orthographic();
}
void Camera::set_transparencySortMode(int32_t value)
{
    s_SetTransparencySortMode(this, value);
}
float Camera::get_depth()
{
    return FloatOf(s_GetDepth, this);
}
float Camera::get_aspect()
{
    return FloatOf(s_GetAspect, this);
}
int32_t Camera::get_cullingMask()
{
    // The number is a bit mask in signed form: test single bits with &, and do not take a negative
    // value for an error.
    return s_GetCullingMask(this);
}
int32_t Camera::get_eventMask()
{
    return s_GetEventMask(this);
}
void Camera::set_eventMask(int32_t value)
{
    s_SetEventMask(this, value);
}
Rect Camera::get_rect()
{
    // The native fills this local, which is then returned by value. The caller therefore gets a
    // copy: changing its x does nothing to the camera until the rectangle is handed to set_rect.
    Rect value;
    s_GetRect(this, &value);
    return value;
}
void Camera::set_rect(Rect value)
{
    // The address is that of this call's own parameter, which lives until the call returns; the
    // native reads it at once and does not keep it.
    s_SetRect(this, &value);
}
Rect Camera::get_pixelRect()
{
    Rect value;
    // Works like get_rect but asks for the pixel rectangle, for which this class has no setter.
    s_GetPixelRect(this, &value);
    return value;
}
float Camera::get_pixelWidth()
{
    return FloatOf(s_GetPixelWidth, this);
}
float Camera::get_pixelHeight()
{
    return FloatOf(s_GetPixelHeight, this);
}
int32_t Camera::get_clearFlags()
{
    return s_GetClearFlags(this);
}
Object* Camera::get_targetTexture()
{
    // The native's result has the general script object type, so it is narrowed here. A null stays
    // null through dynamic_cast, and callers have to expect it for a camera without a target
    // texture.
    return dynamic_cast<Object*>(s_GetTargetTexture(this));
}
void Camera::set_targetTexture(Object* value)
{
    // The parameter type admits any Object, and no type is checked here. The native sorts it out:
    // an object that is not a render texture acts like null and raises no error.
    s_SetTargetTexture(this, value);
}
Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    // The parameter is a by-value copy whose address stays valid for the whole call, so the
    // caller's vector is never changed. The point methods that follow do the same and differ only
    // in the site they use.
    return s_WorldToScreenPoint(this, &position);
}
Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    return s_WorldToViewportPoint(this, &position);
}
Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    return s_ViewportToWorldPoint(this, &position);
}
Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    return s_ScreenToWorldPoint(this, &position);
}
Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    return s_ScreenToViewportPoint(this, &position);
}
Ray Camera::ScreenPointToRay(Vector3 position)
{
    // The z of the position has no effect, since the native passes only x and y to the engine
    // camera.
    return s_ScreenPointToRay(this, &position);
}
Camera* Camera::get_main()
{
    // dynamic_cast turns a null result into a null Camera pointer without raising, so test the
    // result before use.
    return dynamic_cast<Camera*>(s_GetMain());
}
int32_t Camera::get_allCamerasCount()
{
    return s_GetAllCamerasCount();
}
// Meant to be used with get_allCamerasCount: read the count, create an array of at least that
// length, then fill it. Go by the returned number and not by the array's length: if the array has
// 4 elements and 3 cameras are left by the time of the call, the result is 3 and the last element
// is not written.
int32_t Camera::GetAllCameras(ManagedArray* cameras)
{
    // The array goes on unchecked; the tests for null and for length are made in the native, in
    // one place.
    return s_GetAllCameras(cameras);
}

// Makes the methods known to the script host under the given names. A method added to the class
// cannot be found by name through this table until it has a line here.
void Camera::DeclareScriptMembers(scripthost::ClassBuilder<Camera>& c)
{
    using C = Camera;
    // Static and instance members use the same Method call, since the type of the function pointer
    // tells them apart. No name is overloaded in this class, so no casts are needed to pick one.
    c.Method<&C::get_fieldOfView>("get_fieldOfView")
        .Method<&C::set_fieldOfView>("set_fieldOfView")
        .Method<&C::get_nearClipPlane>("get_nearClipPlane")
        .Method<&C::get_farClipPlane>("get_farClipPlane")
        .Method<&C::get_orthographicSize>("get_orthographicSize")
        .Method<&C::set_orthographicSize>("set_orthographicSize")
        .Method<&C::get_orthographic>("get_orthographic")
        .Method<&C::set_orthographic>("set_orthographic")
        .Method<&C::get_usesOrthographic>("get_usesOrthographic")
        .Method<&C::set_transparencySortMode>("set_transparencySortMode")
        .Method<&C::get_depth>("get_depth")
        .Method<&C::get_aspect>("get_aspect")
        .Method<&C::get_cullingMask>("get_cullingMask")
        .Method<&C::get_eventMask>("get_eventMask")
        .Method<&C::set_eventMask>("set_eventMask")
        .Method<&C::get_rect>("get_rect")
        .Method<&C::set_rect>("set_rect")
        .Method<&C::get_pixelRect>("get_pixelRect")
        .Method<&C::get_pixelWidth>("get_pixelWidth")
        .Method<&C::get_pixelHeight>("get_pixelHeight")
        .Method<&C::get_clearFlags>("get_clearFlags")
        .Method<&C::get_targetTexture>("get_targetTexture")
        .Method<&C::set_targetTexture>("set_targetTexture")
        .Method<&C::WorldToScreenPoint>("WorldToScreenPoint")
        .Method<&C::WorldToViewportPoint>("WorldToViewportPoint")
        .Method<&C::ViewportToWorldPoint>("ViewportToWorldPoint")
        .Method<&C::ScreenToWorldPoint>("ScreenToWorldPoint")
        .Method<&C::ScreenToViewportPoint>("ScreenToViewportPoint")
        .Method<&C::ScreenPointToRay>("ScreenPointToRay")
        .Method<&C::get_main>("get_main")
        .Method<&C::get_allCamerasCount>("get_allCamerasCount")
        .Method<&C::GetAllCameras>("GetAllCameras");
}
} // namespace ZorvaEngine
