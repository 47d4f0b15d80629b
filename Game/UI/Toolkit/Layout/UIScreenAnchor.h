#pragma once
// UIScreenAnchor: keeps its object at a side, a corner or the centre of a reference rectangle (a container
// widget or panel, the widgets under a container object, or a camera's viewport), plus offsets, every frame.
// The set-up step (SetUp) and the placement step (Place) are public as well, so that code showing a hidden
// piece of interface can place it at once, before its first frame.

#include "Game/UI/Toolkit/Core/UIToolkitMath.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIRootScaler;
class UIWidget;

class UIScreenAnchor : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIScreenAnchor, ZorvaEngine::MonoBehaviour, "Toolkit", "UIScreenAnchor")
  public:
    // UIScreenAnchor/Point: round the rectangle from the lower-left corner, then the centre. The names are
    // those of UIWidget/PivotPoint but the numbers are not: convert with PointFromPivot.
    enum class Point : int32_t
    {
        LowerLeft = 0,
        MiddleLeft = 1,
        UpperLeft = 2,
        UpperCentre = 3,
        UpperRight = 4,
        MiddleRight = 5,
        LowerRight = 6,
        LowerCentre = 7,
        Middle = 8,
    };

    // ---- Configuration ----
    ZorvaEngine::Camera* viewCamera = nullptr;
    ZorvaEngine::GameObject* referenceObject = nullptr;
    UIWidget* legacyWidget = nullptr; // older form of referenceObject, moved there by the set-up step
    Point anchorPoint = Point::Middle;
    bool halfPixelFix = true;
    bool singleShot = false; // remove the component after its first placement while playing
    ZorvaEngine::Vector2 offsetFraction;
    ZorvaEngine::Vector2 offsetUnits; // pixels for a camera, virtual units otherwise

    // ---- Run-time ----
    ZorvaEngine::Transform* cachedTransform = nullptr;
    ZorvaEngine::Animation* cachedAnimation = nullptr;
    UIRootScaler* root = nullptr;
    bool needsHalfPixel = false;
    ZorvaEngine::Rect referenceRect; // the rectangle of the last placement

    // The point of the same name.
    static Point PointFromPivot(PivotPoint pivot);

    // Start's set-up: the legacy container moved into referenceObject, the root, the half-pixel need and
    // the camera found when missing. Safe to call before the object ever woke.
    void SetUp();
    // One placement against the current reference (what every Update does).
    void Place();

    void Awake();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIScreenAnchor>& c);

  private:
    void CacheComponents();
};
} // namespace Toolkit
