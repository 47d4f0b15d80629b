/*
 * Implements the engine half of the script camera: small native functions that unwrap a script
 * object to the engine's ::Camera through Self and forward a getter, setter or conversion to it.
 * No state is kept here; it lives in the engine camera and the render manager. Values change type
 * at this border: rectangles through ToScript, vectors through ToEngine and FromEngine, engine
 * objects through GetOrCreateScriptingObject. RegisterCameraInternalCalls publishes the functions
 * under the names that the call sites in CameraScriptAPI.cpp use, so it must run before scripts
 * call into a camera. In this namespace a plain Ray is the script type and ::Ray the engine's.
 */
#include "Runtime/ScriptInterface/CameraBindings.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Scene/SceneQueries.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingUtility.h"
#include "Runtime/ScriptInterface/InternalCallRegistration.h"
#include "Runtime/ScriptInterface/Math/EngineMathConversions.h"
#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/ScriptingObjectUnwrap.h"

#include <cstring>
#include <type_traits>

namespace ZorvaEngine
{
namespace
{
::Camera& Self(ScriptingObjectPtr self)
{
    // The result is dereferenced without a test, so this relies on the unwrap raising, and not
    // returning, when the script object has no engine camera behind it. The accessors below that
    // take a self get their camera here and need no check of their own.
    return *ScriptingObjectToObjectOrRaise<::Camera>(self);
}

float Camera_Get_Custom_PropFieldOfView(ScriptingObjectPtr self)
{
    return Self(self).GetFieldOfView();
}
void Camera_Set_Custom_PropFieldOfView(ScriptingObjectPtr self, float value)
{
    Self(self).SetFieldOfView(value);
}
float Camera_Get_Custom_PropNearClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetNear();
}
float Camera_Get_Custom_PropFarClipPlane(ScriptingObjectPtr self)
{
    return Self(self).GetFar();
}
float Camera_Get_Custom_PropOrthographicSize(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographicSize();
}
void Camera_Set_Custom_PropOrthographicSize(ScriptingObjectPtr self, float value)
{
    Self(self).SetOrthographicSize(value);
}
bool Camera_Get_Custom_PropOrthographic(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographic();
}
void Camera_Set_Custom_PropOrthographic(ScriptingObjectPtr self, bool value)
{
    Self(self).SetOrthographic(value);
}
float Camera_Get_Custom_PropDepth(ScriptingObjectPtr self)
{
    return Self(self).GetDepth();
}
float Camera_Get_Custom_PropAspect(ScriptingObjectPtr self)
{
    return Self(self).GetAspect();
}
int32_t Camera_Get_Custom_PropCullingMask(ScriptingObjectPtr self)
{
    // Scripts see the mask as a signed integer, so a mask with bit 31 set reads as a negative
    // number; the bits are what counts, not the sign.
    return static_cast<int32_t>(Self(self).GetCullingMask());
}
int32_t Camera_Get_Custom_PropEventMask(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetEventMask());
}
void Camera_Set_Custom_PropEventMask(ScriptingObjectPtr self, int32_t value)
{
    // The cast keeps the bit pattern: a script value of -1 becomes 0xFFFFFFFF, which is all 32
    // bits set, and 5 sets bits 0 and 2.
    Self(self).SetEventMask(static_cast<uint32_t>(value));
}
void Camera_Set_Custom_PropTransparencySortMode(ScriptingObjectPtr self, int32_t value)
{
    // The integer goes on as it came from the script; no range check is made on this side.
    Self(self).SetTransparencySortMode(value);
}
Rect ToScript(const Rectf& r)
{
    // Both types are built from a corner and a size, not from two corners: a rectangle with x 0.5
    // and width 0.5 keeps the width 0.5 and does not turn into a right edge of 1.
    return Rect(r.x, r.y, r.width, r.height);
}
// The rectangle goes back through the pointer and not as a return value, so the caller must supply
// storage that is valid during the call.
void Camera_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rect* value)
{
    *value = ToScript(Self(self).GetNormalizedViewportRect());
}
void Camera_CUSTOM_INTERNAL_set_rect(ScriptingObjectPtr self, const Rect* value)
{
    // Reads the script rectangle through its getters and builds a temporary engine one, so the
    // caller's pointer is not needed after the call.
    Self(self).SetNormalizedViewportRect(
        Rectf(value->get_x(), value->get_y(), value->get_width(), value->get_height()));
}
void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rect* value)
{
    *value = ToScript(Self(self).GetPixelRect(false));
}
float Camera_Get_Custom_PropPixelWidth(ScriptingObjectPtr self)
{
    // Takes the width from the same GetPixelRect(false) call that serves the pixelRect getter, so
    // the two agree as long as the argument is the same in both. The value stays a float and is
    // not rounded here.
    return Self(self).GetPixelRect(false).width;
}
float Camera_Get_Custom_PropPixelHeight(ScriptingObjectPtr self)
{
    return Self(self).GetPixelRect(false).height;
}
int32_t Camera_Get_Custom_PropClearFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetClearFlags());
}
ScriptingObjectPtr Camera_Get_Custom_PropTargetTexture(ScriptingObjectPtr self)
{
    // The camera refers to its texture by instance ID, so the object is resolved from that ID on
    // each call and then turned into its script object.
    return GetOrCreateScriptingObject(ResolveInstanceID(Self(self).GetTargetTexture().m_InstanceID));
}
// The camera is unwrapped first, so a bad camera raises before the texture is looked at. A bad
// texture, in contrast, does not raise.
void Camera_Set_Custom_PropTargetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    ::Camera& camera = Self(self);
    // A null, destroyed or other object is the screen.
    RenderTextureRef target;
    // This uses the unwrap that gives null, not the raising one, because having no texture is a
    // valid choice here. Only the instance ID is stored, so the camera's reference does not hold a
    // pointer to the texture.
    if (::RenderTexture* renderTexture = ScriptingObjectToObject<::RenderTexture>(texture))
        target.m_InstanceID = renderTexture->GetInstanceID();
    // Also runs when no texture was found: the reference is then still as it was constructed,
    // which takes the camera off its earlier texture.
    camera.SetTargetTexture(target);
}
Vector3 Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3* position)
{
    // The point is read through the pointer without a null check, so callers must pass a valid
    // address; the script class passes that of its own parameter. The other point conversions
    // follow the same pattern of converting in, calling the camera and converting out.
    return FromEngine(Self(self).WorldToScreenPoint(ToEngine(*position)));
}
Vector3 Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3* position)
{
    return FromEngine(Self(self).WorldToViewportPoint(ToEngine(*position)));
}
Vector3 Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3* position)
{
    return FromEngine(Self(self).ViewportToWorldPoint(ToEngine(*position)));
}
Vector3 Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3* position)
{
    return FromEngine(Self(self).ScreenToWorldPoint(ToEngine(*position)));
}
Vector3 Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3* position)
{
    return FromEngine(Self(self).ScreenToViewportPoint(ToEngine(*position)));
}
Ray Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3* position)
{
    // Only x and y take part: the points (10, 20, 0) and (10, 20, 5) give the same ray.
    const ::Ray ray = Self(self).ScreenPointToRay(Vector2f(position->x, position->y));
    Ray out;
    static_assert(sizeof(Ray) == sizeof(::Ray), "the script ray is laid out as the engine's");
    // Both are trivially copyable: their bytes are the value (the void* says so to the compiler).
    static_assert(std::is_trivially_copyable_v<Ray> && std::is_trivially_copyable_v<::Ray>);
    // A byte copy carries the value between two types that are unrelated to the compiler. The size
    // check above does not see the order of the fields, so a change to the layout of one ray type
    // has to be made in the other as well.
    std::memcpy(static_cast<void*>(&out), &ray, sizeof(out));
    return out;
}
ScriptingObjectPtr Camera_Get_Custom_PropMain()
{
    // Takes no self, as the property is static. Nothing is cached here, so a loop that needs the
    // main camera many times does better to keep the result.
    return GetOrCreateScriptingObject(FindMainCamera());
}
int32_t Camera_Get_Custom_PropAllCamerasCount()
{
    return GetRenderManager().GetCameraCount();
}
// Fills an array owned by the caller and returns how many cameras were written. With 3 cameras and
// an array of 5, elements 0 to 2 are set, 3 and 4 keep what they held, and the result is 3.
int32_t Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    // The raise must not return, since the length of the array is read further down without
    // another test.
    if (cameras == nullptr)
        RaiseNullReferenceException("(null)");
    // This is a local copy of the list, so the size that is checked, the loop and the returned
    // count all speak of the same set of cameras.
    const std::vector<::Camera*> all = GetRenderManager().GetAllCameras();
    // The check comes before the first write, so an array that is too short is left untouched:
    // length 2 with 3 cameras raises, length 3 passes.
    if (ScriptingArrayLength(cameras) < static_cast<int>(all.size()))
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                               "Camera.allCamerasCount to get the needed size.");
    for (size_t i = 0; i < all.size(); ++i)
        SetScriptingArrayElement(cameras, static_cast<int>(i), GetOrCreateScriptingObject(all[i]));
    return static_cast<int32_t>(all.size());
}
} // namespace

void RegisterCameraInternalCalls()
{
    // The name joins a native to its call site on the script side, and the function's parameters
    // and result must match the signature declared there. Change both files together when a name
    // or a signature changes.
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_fieldOfView", &Camera_Get_Custom_PropFieldOfView);
    RegisterInternalCallFunction("ZorvaEngine.Camera::set_fieldOfView", &Camera_Set_Custom_PropFieldOfView);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_nearClipPlane", &Camera_Get_Custom_PropNearClipPlane);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_farClipPlane", &Camera_Get_Custom_PropFarClipPlane);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_orthographicSize", &Camera_Get_Custom_PropOrthographicSize);
    RegisterInternalCallFunction("ZorvaEngine.Camera::set_orthographicSize", &Camera_Set_Custom_PropOrthographicSize);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_orthographic", &Camera_Get_Custom_PropOrthographic);
    RegisterInternalCallFunction("ZorvaEngine.Camera::set_orthographic", &Camera_Set_Custom_PropOrthographic);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_depth", &Camera_Get_Custom_PropDepth);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_aspect", &Camera_Get_Custom_PropAspect);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_cullingMask", &Camera_Get_Custom_PropCullingMask);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_eventMask", &Camera_Get_Custom_PropEventMask);
    RegisterInternalCallFunction("ZorvaEngine.Camera::set_eventMask", &Camera_Set_Custom_PropEventMask);
    RegisterInternalCallFunction("ZorvaEngine.Camera::set_transparencySortMode",
                                 &Camera_Set_Custom_PropTransparencySortMode);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_get_rect", &Camera_CUSTOM_INTERNAL_get_rect);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_set_rect", &Camera_CUSTOM_INTERNAL_set_rect);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_get_pixelRect", &Camera_CUSTOM_INTERNAL_get_pixelRect);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_pixelWidth", &Camera_Get_Custom_PropPixelWidth);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_pixelHeight", &Camera_Get_Custom_PropPixelHeight);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_clearFlags", &Camera_Get_Custom_PropClearFlags);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_targetTexture", &Camera_Get_Custom_PropTargetTexture);
    RegisterInternalCallFunction("ZorvaEngine.Camera::set_targetTexture", &Camera_Set_Custom_PropTargetTexture);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint",
                                 &Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_CALL_WorldToViewportPoint",
                                 &Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint",
                                 &Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint",
                                 &Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint",
                                 &Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint);
    RegisterInternalCallFunction("ZorvaEngine.Camera::INTERNAL_CALL_ScreenPointToRay",
                                 &Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_main", &Camera_Get_Custom_PropMain);
    RegisterInternalCallFunction("ZorvaEngine.Camera::get_allCamerasCount", &Camera_Get_Custom_PropAllCamerasCount);
    RegisterInternalCallFunction("ZorvaEngine.Camera::GetAllCameras", &Camera_CUSTOM_GetAllCameras);
}
} // namespace ZorvaEngine
