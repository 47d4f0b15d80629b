/*
 * Keeps a transform's local scale at 2 / active height and converts screen pixels to the units
 * that result below it. GetActiveHeight picks the height from the rule and its limits, UpdateScale
 * turns it into a scale, and the adjustment methods apply the same choice as a ratio to a real
 * height. Awake has to fetch the transform before UpdateScale has any effect. OnEnable and
 * OnDisable maintain one static list shared by the roots, and the broadcasts walk it.
 */
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"

#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Layout/LayoutLiterals.h"
#include "Game/UI/Toolkit/Layout/UILanguageBinding.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Toolkit
{
GrowableList<UIRootScaler*>* UIRootScaler::enabledRoots = nullptr;

GrowableList<UIRootScaler*>* UIRootScaler::EnabledRoots()
{
    if (enabledRoots == nullptr)
        enabledRoots = GrowableList<UIRootScaler*>::Create();
    return enabledRoots;
}

int32_t UIRootScaler::GetActiveHeight()
{
    // Both fixed rules take this path and behave alike. The limits are not applied to fixedHeight,
    // so UpdateScale checks for a result of zero or less itself.
    if (heightRule != HeightRule::Flexible)
        return fixedHeight;
    // With the default limits of 320 and 1536, a 200 pixel screen answers 320, a 1080 pixel screen
    // 1080 and a 2160 pixel screen 1536.
    const int32_t h = std::max(2, ZorvaEngine::Screen::get_height());
    if (h < lowestHeight)
        return lowestHeight;
    if (h > highestHeight)
        return highestHeight;
    return h;
}

float UIRootScaler::PixelAdjustmentForHeight(int32_t height)
{
    // The floor of 2 keeps the divisors below away from zero and matches the one in
    // GetActiveHeight.
    const int32_t h = std::max(2, height);
    const float fh = static_cast<float>(h);
    // The result is virtual units per screen pixel: a fixedHeight of 720 on a height of 1440 gives
    // 0.5.
    if (heightRule != HeightRule::Flexible)
        return static_cast<float>(fixedHeight) / fh;
    // Below the range the interface shrinks instead of losing units: height 200 with a limit of
    // 320 gives 1.6 units per pixel.
    if (h < lowestHeight)
        return static_cast<float>(lowestHeight) / fh;
    if (h > highestHeight)
        return static_cast<float>(highestHeight) / fh;
    return 1.0f;
}

float UIRootScaler::GetPixelAdjustment()
{
    return PixelAdjustmentForHeight(ZorvaEngine::Screen::get_height());
}

float UIRootScaler::PixelAdjustmentFor(ZorvaEngine::GameObject* object)
{
    UIRootScaler* root = UIToolkitTools::FindUpwards<UIRootScaler>(object);
    return root != nullptr ? root->GetPixelAdjustment() : 1.0f;
}

void UIRootScaler::BroadcastToRoots(scripthost::ManagedString* name)
{
    GrowableList<UIRootScaler*>* roots = EnabledRoots();
    for (int32_t i = 0; i < roots->count; ++i)
    {
        UIRootScaler* root = (*roots)[i];
        if (UIToolkitTools::IsPresent(root))
            root->get_gameObject()->BroadcastMessage(name, ZorvaEngine::DontRequireReceiver);
    }
}

void UIRootScaler::BroadcastToRoots(scripthost::ManagedString* name, scripthost::ManagedObject* argument)
{
    // Refused before any root is reached, so a message never goes out to only some of them for
    // this reason.
    if (argument == nullptr)
    {
        ZorvaEngine::Debug::LogError(BroadcastMissingArgumentError);
        return;
    }
    GrowableList<UIRootScaler*>* roots = EnabledRoots();
    for (int32_t i = 0; i < roots->count; ++i)
    {
        UIRootScaler* root = (*roots)[i];
        if (UIToolkitTools::IsPresent(root))
            root->get_gameObject()->BroadcastMessage(name, argument, ZorvaEngine::DontRequireReceiver);
    }
}

void UIRootScaler::BroadcastToRoots(const char* name, scripthost::ManagedObject* argument)
{
    BroadcastToRoots(scripthost::NewStringFromUtf8(name), argument);
}

void UIRootScaler::Awake()
{
    cachedTransform = get_transform();
}

void UIRootScaler::OnEnable()
{
    // Each enable adds one entry and each disable takes one out, so the two must stay paired for
    // the broadcasts to reach a root exactly once.
    EnabledRoots()->Append(this);
}

void UIRootScaler::OnDisable()
{
    EnabledRoots()->RemoveFirst(this);
}

void UIRootScaler::Start()
{
    // A height fitter below the root would size the camera against the root's own scaling: the root takes
    // over, with the camera two world units high, and scales itself from the next frame on.
    auto* fitter = GetComponentInChildren<UICameraHeightFitter>();
    if (!UIToolkitTools::IsPresent(fitter))
    {
        UpdateScale();
        return;
    }
    ZorvaEngine::Debug::LogWarning(scripthost::NewStringFromUtf8(RootCameraHelperWarning), fitter);
    fitter->set_enabled(false);
    // An orthographic size is half the view's height, so 1 shows two world units, the same two
    // that UpdateScale divides by the active height.
    if (auto* camera = fitter->GetComponent<ZorvaEngine::Camera>(); UIToolkitTools::IsPresent(camera))
        camera->set_orthographicSize(1.0f);
}

void UIRootScaler::Update()
{
    UpdateScale();
}

void UIRootScaler::UpdateScale()
{
    // Without a transform there is nothing to scale; this holds until Awake has run.
    if (!UIToolkitTools::IsPresent(cachedTransform))
        return;
    const int32_t h = GetActiveHeight();
    if (h <= 0)
        return;
    // For an active height of 720 the scale is about 0.00278, so 720 local units span two world
    // units.
    const float s = 2.0f / static_cast<float>(h);
    const ZorvaEngine::Vector3 scale = cachedTransform->get_localScale();
    // The smallest positive float makes this practically a test for equality. It spares the
    // transform a write on each frame in which the height has not changed.
    constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
    if (std::fabs(scale.x - s) <= kEpsilon && std::fabs(scale.y - s) <= kEpsilon && std::fabs(scale.z - s) <= kEpsilon)
        return;
    cachedTransform->set_localScale(ZorvaEngine::Vector3(s, s, s));
}

// Registers fields and methods with the script host under the given names. The broadcasts,
// EnabledRoots and UpdateScale are not registered, so they are reached from C++ only.
void UIRootScaler::DeclareScriptMembers(scripthost::ClassBuilder<UIRootScaler>& c)
{
    c.Field<&UIRootScaler::cachedTransform>("cachedTransform", scripthost::kFieldPrivate)
        .Field<&UIRootScaler::heightRule>("heightRule")
        .Field<&UIRootScaler::fixedHeight>("fixedHeight")
        .Field<&UIRootScaler::lowestHeight>("lowestHeight")
        .Field<&UIRootScaler::highestHeight>("highestHeight")
        .Field<&UIRootScaler::enabledRoots>("enabledRoots", scripthost::kFieldPrivate)
        .Method<&UIRootScaler::GetActiveHeight>("GetActiveHeight")
        .Method<&UIRootScaler::PixelAdjustmentForHeight>("PixelAdjustmentForHeight")
        .Method<&UIRootScaler::GetPixelAdjustment>("GetPixelAdjustment")
        .Method<&UIRootScaler::PixelAdjustmentFor>("PixelAdjustmentFor")
        .Method<&UIRootScaler::Start>("Start")
        .Method<&UIRootScaler::OnDisable>("OnDisable")
        .Method<&UIRootScaler::OnEnable>("OnEnable")
        .Method<&UIRootScaler::Awake>("Awake")
        .Method<&UIRootScaler::Update>("Update");
}
} // namespace Toolkit
