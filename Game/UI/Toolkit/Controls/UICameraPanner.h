#pragma once
// UICameraPanner: moves a camera by dragging, for a map or a view larger than the screen. The drags move the
// camera against the pointer, the movement glides on after the release and the camera is kept (at once or by
// a spring) where the widgets under a bounds root still cover its view. The panner takes no input itself:
// UIPanForwarder on the objects with colliders hands it their press, drag and wheel notifications, and
// UIScrollForwarder does the same for a scroll area, so that the widgets inside a scroll area drag it.

#include "Game/UI/Toolkit/Controls/UIDragMover.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIRootScaler;
class UIScrollArea;

class UICameraPanner : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UICameraPanner, ZorvaEngine::MonoBehaviour, "Toolkit", "UICameraPanner")
  public:
    // ---- Configuration ----
    ZorvaEngine::Transform* boundsRoot = nullptr; // its enabled widgets bound what the camera may show
    ZorvaEngine::Vector2 panScale = ZorvaEngine::Vector2(1.0f, 1.0f); // 0 locks an axis
    float wheelFactor = 0.0f;
    UIDragMover::Release release = UIDragMover::Release::GlideAndSpring;
    bool smoothStart = true;   // the first drag step of every press moves nothing
    float glideAmount = 35.0f; // percent of each drag step added to the glide

    // ---- Run-time ----
    ZorvaEngine::Camera* panCamera = nullptr;
    ZorvaEngine::Transform* panTransform = nullptr;
    UIRootScaler* rootScaler = nullptr;
    bool pressed = false;
    ZorvaEngine::Vector2 glide;
    ZorvaEngine::Bounds contentBounds; // world bounds of the widgets under boundsRoot
    float wheelGlide = 0.0f;
    bool dragStarted = false;

    ZorvaEngine::Vector2 get_glideVelocity() const { return glide; }
    void set_glideVelocity(ZorvaEngine::Vector2 value) { glide = value; }

    // The world offset that would bring the bounds back over the camera's view (x and y only).
    ZorvaEngine::Vector3 ConstrainOffset();
    // Moves the camera back over the bounds, at once or by a spring; true when it had to.
    bool Constrain(bool immediate);
    void Press(bool isPressed);
    void Drag(ZorvaEngine::Vector2 delta);
    void Wheel(float delta);

    void Awake();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UICameraPanner>& c);

  private:
    bool IsLive();
    void StopSpring();
};

// UIPanForwarder: hands its object's press, drag and wheel notifications to the panner above it.
class UIPanForwarder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIPanForwarder, ZorvaEngine::MonoBehaviour, "Toolkit", "UIPanForwarder")
  public:
    UICameraPanner* panner = nullptr;

    void Start();
    void OnPressChanged(bool isPressed);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnWheelScrolled(float delta);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPanForwarder>& c);

  private:
    bool CanForward();
};

// UIScrollForwarder: hands its object's press, drag and wheel notifications to the scroll area above it.
class UIScrollForwarder : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIScrollForwarder, ZorvaEngine::MonoBehaviour, "Toolkit", "UIScrollForwarder")
  public:
    UIScrollArea* scrollArea = nullptr;

    void Start();
    void OnPressChanged(bool isPressed);
    void OnDragDelta(ZorvaEngine::Vector2 delta);
    void OnWheelScrolled(float delta);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIScrollForwarder>& c);

  private:
    bool CanForward();
};
} // namespace Toolkit
