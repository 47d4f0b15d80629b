#pragma once
// The script side of ZorvaEngine.Camera: float properties through the host's in-place float wrapper (a null
// camera raises there, before any native runs), rectangles and points passed by reference to the internal
// calls (CameraBindings.h).

#include "Runtime/ScriptInterface/Math/Ray.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

namespace ZorvaEngine
{
class Camera : public Behaviour
{
    ZORVA_SCRIPT_CLASS(Camera, Behaviour, "ZorvaEngine", "Camera")
  public:
    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    float get_farClipPlane();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    bool get_usesOrthographic();
    void set_transparencySortMode(int32_t value);
    float get_depth();
    float get_aspect();
    int32_t get_cullingMask();
    int32_t get_eventMask();
    void set_eventMask(int32_t value);
    Rect get_rect();
    void set_rect(Rect value);
    Rect get_pixelRect();
    float get_pixelWidth();
    float get_pixelHeight();
    int32_t get_clearFlags();
    Object* get_targetTexture();
    void set_targetTexture(Object* value);
    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);
    // The first enabled camera of the "MainCamera"-tagged objects, or null; looked up on every call.
    static Camera* get_main();
    static int32_t get_allCamerasCount();
    // Raises "(null)" for a null array and an argument error for one shorter than the count.
    static int32_t GetAllCameras(ManagedArray* cameras);

    static void DeclareScriptMembers(scripthost::ClassBuilder<Camera>& c);
};
} // namespace ZorvaEngine
