#pragma once
// UIScreenStretch: sizes its object (its widget, sprite, panel clip area, box collider or plain scale) to a
// fraction of a reference rectangle, the one UIScreenAnchor follows, with several aspect-ratio rules, every
// frame. As for the anchor, the set-up step (SetUp) and the sizing step (Place) are public.

#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/Math/Rect.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/PhysicsScriptClasses.h"

#include <cstdint>

namespace Toolkit
{
class UIPanel;
class UIRootScaler;
class UISpriteWidget;
class UIWidget;

class UIScreenStretch : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIScreenStretch, ZorvaEngine::MonoBehaviour, "Toolkit", "UIScreenStretch")
  public:
    // UIScreenStretch/Rule.
    enum class Rule : int32_t
    {
        Off = 0,
        WidthOnly = 1,
        HeightOnly = 2,
        WidthAndHeight = 3,
        FromHeight = 4,
        CoverKeepRatio = 5,
        ContainKeepRatio = 6,
    };

    // ---- Configuration ----
    ZorvaEngine::Camera* viewCamera = nullptr;
    ZorvaEngine::GameObject* referenceObject = nullptr;
    UIWidget* legacyWidget = nullptr; // older form of referenceObject, moved there by the set-up step
    Rule stretchRule = Rule::Off;
    bool singleShot = false;
    ZorvaEngine::Vector2 sizeFraction = ZorvaEngine::Vector2(1.0f, 1.0f);
    ZorvaEngine::Vector2 aspectSource = ZorvaEngine::Vector2(1.0f, 1.0f); // kept by the two ratio rules
    ZorvaEngine::Vector2 sizeInset;                                       // taken off the computed size
    bool fitCollider = false;

    // ---- Run-time ----
    ZorvaEngine::Transform* cachedTransform = nullptr;
    UIWidget* ownWidget = nullptr;
    UISpriteWidget* ownSprite = nullptr;
    ZorvaEngine::BoxCollider* ownCollider = nullptr;
    UIPanel* ownPanel = nullptr;
    UIRootScaler* root = nullptr;
    ZorvaEngine::Animation* cachedAnimation = nullptr;
    ZorvaEngine::Rect referenceRect;

    // Start's set-up: the legacy container moved into referenceObject, the camera found when missing and
    // the root. Safe to call before the object ever woke.
    void SetUp();
    // One sizing against the current reference (what every Update does).
    void Place();

    void Awake();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIScreenStretch>& c);

  private:
    void CacheComponents();
};
} // namespace Toolkit
