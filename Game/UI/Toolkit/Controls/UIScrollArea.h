#pragma once
// UIScrollArea: the toolkit's scroll view. It sits on the object of a clipping panel and moves that object so
// the widgets under it slide behind the clip area, while the clip centre moves the opposite way so the window
// stays in place on screen. Presses and drags on the content (forwarded by the content widgets) move it along
// the enabled axes; a momentum coasts after release and decays frame-rate independently; the content is kept
// inside the clip area at once or with a spring; up to two scroll bars follow the content and scroll it; the
// bars fade by a policy; the wheel scrolls; and a pull past a threshold locks the area in a pulled state,
// swapping two sets of objects and running a callback until the game releases it.

#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/Math/Bounds.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cstdint>

namespace Toolkit
{
class UIPanel;
class UIPanelGeometryChangedHandler;
class UIScrollThumbBar;

class UIScrollArea : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIScrollArea, ZorvaEngine::MonoBehaviour, "Toolkit", "UIScrollArea")
  public:
    // UIScrollArea/DragMode.
    enum class DragMode : int32_t
    {
        Free = 0,
        Coast = 1,
        SpringBack = 2,
    };
    // UIScrollArea/BarVisibility.
    enum class BarVisibility : int32_t
    {
        AlwaysShown = 0,
        WhenScrollable = 1,
        WhileMoving = 2,
    };
    static constexpr int32_t kNoPointer = -10;

    UIScrollThumbBar* horizontalBar = nullptr;
    UIScrollThumbBar* verticalBar = nullptr;
    UICallbackFunction* dragFinished = nullptr;
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* pullShownObjects = nullptr;
    scripthost::ArrayOf<ZorvaEngine::GameObject*>* pullHiddenObjects = nullptr;
    ZorvaEngine::Transform* cachedTransform = nullptr;
    UIPanel* panel = nullptr;
    UICallbackFunction* pullTriggered = nullptr;
    DragMode dragMode = DragMode::SpringBack;
    bool keepInside = true;
    bool lockWhenFitting = false;
    bool easeDragStart = true;
    bool resetPending = false;
    bool halveOverDrag = true;
    float wheelFactor = 0.0f;
    float inertiaGain = 35.0f;
    BarVisibility barVisibility = BarVisibility::WhenScrollable;
    ZorvaEngine::Vector3 axisScale = ZorvaEngine::Vector3(1.0f, 0.0f, 0.0f);
    ZorvaEngine::Vector2 startPosition;
    bool pullEnabled = false;
    float pullThreshold = 0.0f;
    ZorvaEngine::Plane dragPlane;
    ZorvaEngine::Vector3 lastHitPoint;
    bool pressed = false;
    ZorvaEngine::Vector3 momentum;
    float wheelMomentum = 0.0f;
    ZorvaEngine::Bounds cachedBounds;
    bool boundsValid = false;
    bool canMove = false;
    bool updatingBars = false;
    int32_t pointerId = kNoPointer;
    ZorvaEngine::Vector2 dragStartOffset;
    bool dragStarted = false;
    int32_t pullState = 0;
    // The panel's geometry-changed callback is one function: the area's own calls the one it replaced.
    UIPanelGeometryChangedHandler* ownGeometryHandler = nullptr;
    UIPanelGeometryChangedHandler* chainedGeometryHandler = nullptr;

    UIPanel* GetPanel() const { return panel; }
    ZorvaEngine::Bounds GetContentBounds();
    bool ExceedsWidth();
    bool ExceedsHeight();
    bool ComputeCanMove();
    float GetPullDistance();
    int32_t GetPullState() const { return pullState; }
    void SetPullState(int32_t value);
    void SetPullTriggered(UICallbackFunction* callback) { pullTriggered = callback; }
    ZorvaEngine::Vector3 GetMomentum() const { return momentum; }
    void SetMomentum(ZorvaEngine::Vector3 value);
    void RefreshBars(bool recalculate);
    bool KeepContentInView(bool instant);
    void StopSpring();
    void ScrollToFraction(float x, float y, bool refreshBars);
    void SnapToStartPosition();
    void MoveBy(ZorvaEngine::Vector3 offset);
    void MoveByWorld(ZorvaEngine::Vector3 offset);
    void PointerPressed(bool isPressed);
    void PointerDragged();
    void WheelScrolled(float delta);
    void ReleasePull();
    void OnHorizontalBarChanged();
    void OnVerticalBarChanged();
    void OnPanelGeometryChanged();

    // Set-up, start-up, the frame step and tear-down.
    void Awake();
    void Start();
    void LateUpdate();
    void OnDestroy();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIScrollArea>& c);

  private:
    bool IsLive();
    void EnterPulledState();
    void FrameStep();
    void FadeBars(float dt);
    void OnBarChanged();
    static void GeometryChanged(scripthost::ManagedObject* target);
};

void DeclareScrollingClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
