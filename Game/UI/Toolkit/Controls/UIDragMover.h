#pragma once
// UIDragMover: lets a pointer drag a target transform (a window, a map, a list). It sits on the object with
// the collider and answers the input camera's press, drag and wheel notifications: the target moves in the
// plane through the pressed point that faces the camera, scaled per axis in the target's local space, glides
// on after the release and can keep its widgets inside the clip area of their panel, at once or by a spring.

#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cstdint>

namespace Toolkit
{
class UIPanel;

class UIDragMover : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIDragMover, ZorvaEngine::MonoBehaviour, "Toolkit", "UIDragMover")
  public:
    // UIDragMover/Release: what happens after the pointer lets go.
    enum class Release : int32_t
    {
        Stop = 0,           // no glide
        Glide = 1,          // glide on; kept inside at once while dragging
        GlideAndSpring = 2, // glide on; content dragged outside springs back on release
    };

    // ---- Configuration ----
    ZorvaEngine::Transform* moveTarget = nullptr;
    UIPanel* clipPanel = nullptr;                                            // found on demand
    ZorvaEngine::Vector3 dragScale = ZorvaEngine::Vector3(1.0f, 1.0f, 1.0f); // in the target's local axes; 0 locks
    float wheelFactor = 0.0f;                                                // 0 ignores the wheel
    bool keepInPanel = false;
    Release release = Release::GlideAndSpring;
    float glideAmount = 35.0f; // percent of each drag step added to the glide

    // ---- Run-time ----
    ZorvaEngine::Plane dragPlane;
    ZorvaEngine::Vector3 lastPoint;
    bool pressed = false;
    ZorvaEngine::Vector3 glide; // world units per second
    float wheelGlide = 0.0f;
    ZorvaEngine::Bounds contentBounds; // the target's widgets in the panel's space
    int32_t pressPointerId = 0;
    bool moved = false;

    // clipPanel = the panel above the target (none is made); keepInPanel goes off without one.
    void FindPanel();

    // ---- Notifications ----
    void OnPressChanged(bool isPressed);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnWheelScrolled(float delta);
    // The glide step, every frame.
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIDragMover>& c);

  private:
    bool IsLive();
    void StopTargetSpring();
};
} // namespace Toolkit
