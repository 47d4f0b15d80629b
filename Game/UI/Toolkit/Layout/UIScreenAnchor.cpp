/*
 * Computes a point on a reference rectangle and moves the object's transform there. SetUp gathers
 * what a placement depends on (container, root, camera, half-pixel need), and Place does the work,
 * once from Start and then on every Update. Place asks UIReferenceRect for the rectangle, picks
 * the point, adds the offsets and converts the result to world space, by way of the camera or of a
 * transform. The cached components are fetched on demand, so SetUp and Place also work when called
 * ahead of Awake.
 */
#include "Game/UI/Toolkit/Layout/UIScreenAnchor.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Layout/UIReferenceRect.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

namespace Toolkit
{
namespace
{
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;

// The platforms whose older shader levels sample texels half a pixel off.
bool PlatformNeedsHalfPixel()
{
    const int32_t platform = ZorvaEngine::Application::get_platform();
    const bool listed = platform == 2 || platform == 10 || platform == 5 || platform == 7;
    // Both conditions must hold: a listed platform at shader level 40 or above needs no shift.
    return listed && ZorvaEngine::SystemInfo::get_graphicsShaderLevel() < 40;
}
} // namespace

UIScreenAnchor::Point UIScreenAnchor::PointFromPivot(PivotPoint pivot)
{
    switch (pivot)
    {
    case PivotPoint::UpperLeft:
        return Point::UpperLeft;
    case PivotPoint::UpperCentre:
        return Point::UpperCentre;
    case PivotPoint::UpperRight:
        return Point::UpperRight;
    case PivotPoint::MiddleLeft:
        return Point::MiddleLeft;
    case PivotPoint::Middle:
        return Point::Middle;
    case PivotPoint::MiddleRight:
        return Point::MiddleRight;
    case PivotPoint::LowerLeft:
        return Point::LowerLeft;
    case PivotPoint::LowerCentre:
        return Point::LowerCentre;
    case PivotPoint::LowerRight:
        return Point::LowerRight;
    }
    // Reached only for a value outside the nine named pivots.
    return Point::Middle;
}

void UIScreenAnchor::CacheComponents()
{
    cachedTransform = get_transform();
    cachedAnimation = get_gameObject()->GetComponent<ZorvaEngine::Animation>();
}

void UIScreenAnchor::Awake()
{
    CacheComponents();
}

void UIScreenAnchor::SetUp()
{
    if (!UIToolkitTools::IsPresent(cachedTransform))
        CacheComponents();
    // The old field counts only when no container is set. Clearing it afterwards makes this a
    // single move; when both are set, referenceObject wins and legacyWidget stays as it is.
    if (!UIToolkitTools::IsPresent(referenceObject) && UIToolkitTools::IsPresent(legacyWidget))
    {
        referenceObject = legacyWidget->get_gameObject();
        legacyWidget = nullptr;
    }
    // The root is looked up here and not in Place, so an object moved under another root needs
    // SetUp again.
    root = UIToolkitTools::FindUpwards<UIRootScaler>(get_gameObject());
    needsHalfPixel = PlatformNeedsHalfPixel();
    // A camera that was assigned is kept; only a missing one is chosen by the object's layer.
    if (!UIToolkitTools::IsPresent(viewCamera))
        viewCamera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
}

void UIScreenAnchor::Start()
{
    SetUp();
    Place();
}

void UIScreenAnchor::Update()
{
    Place();
}

void UIScreenAnchor::Place()
{
    if (!UIToolkitTools::IsPresent(cachedTransform))
        CacheComponents();
    // A running animation may be moving this object, so placement waits until it ends. The
    // single-shot removal at the end waits with it.
    if (UIToolkitTools::IsPresent(cachedAnimation) && cachedAnimation->get_enabled() &&
        cachedAnimation->get_isPlaying())
        return;

    // Stays null without a container, and also when the container has no parent; the conversion
    // further down tells these cases apart.
    ZorvaEngine::Transform* containerParent = nullptr;
    if (UIToolkitTools::IsPresent(referenceObject))
        containerParent = referenceObject->get_transform()->get_parent();
    const UIReferenceRect reference = UIReferenceRect::Find(referenceObject, viewCamera, root, containerParent);
    if (!reference.Found())
        return;
    referenceRect = reference.rect;

    const ZorvaEngine::Rect& r = referenceRect;
    // Starts at the centre, and the two switches then move each axis on its own. For a rectangle
    // from (0, 0) to (800, 600), UpperRight turns (400, 300) into (800, 600), while UpperCentre
    // changes y only and gives (400, 600).
    const float cx = r.get_x() + r.get_width() * 0.5f;
    const float cy = r.get_y() + r.get_height() * 0.5f;
    Vector3 v(cx, cy, 0.0f);
    switch (anchorPoint)
    {
    case Point::MiddleRight:
    case Point::UpperRight:
    case Point::LowerRight:
        v.x = r.get_xMax();
        break;
    case Point::MiddleLeft:
    case Point::UpperLeft:
    case Point::LowerLeft:
        v.x = r.get_xMin();
        break;
    default:
        break;
    }
    switch (anchorPoint)
    {
    case Point::UpperCentre:
    case Point::UpperLeft:
    case Point::UpperRight:
        v.y = r.get_yMax();
        break;
    case Point::LowerCentre:
    case Point::LowerLeft:
    case Point::LowerRight:
        v.y = r.get_yMin();
        break;
    default:
        break;
    }
    // The fraction is of the rectangle's size. On a right edge at 800 with width 800, a fraction
    // of -0.1 and 5 units give 800 + 5 - 80 = 725.
    v.x += offsetUnits.x + offsetFraction.x * r.get_width();
    v.y += offsetUnits.y + offsetFraction.y * r.get_height();

    const Vector3 current = cachedTransform->get_position();
    // In camera mode v is in screen pixels; otherwise it is in the local space of the panel or
    // container.
    if (reference.InCameraMode())
    {
        if (viewCamera->get_orthographic())
        {
            // Whole pixels matter only where the projection does not shrink with distance. With
            // the shift, (10.4, 20.6) becomes (10, 21) and then (9.5, 21.5).
            v.x = Mathf::Round(v.x);
            v.y = Mathf::Round(v.y);
            if (halfPixelFix && needsHalfPixel)
            {
                v.x -= 0.5f;
                v.y += 0.5f;
            }
        }
        // ScreenToWorldPoint reads z as the distance from the camera, so the object's present
        // depth is put in first; otherwise the object would change depth with each placement.
        v.z = viewCamera->WorldToScreenPoint(current).z;
        v = viewCamera->ScreenToWorldPoint(v);
    }
    else
    {
        // Rounding has to come before the transform. Under a root scaled by 2 / 720 one world unit
        // is 360 virtual units, so rounding world coordinates would throw the position away.
        v.x = Mathf::Round(v.x);
        v.y = Mathf::Round(v.y);
        // The first space that applies wins: the panel's, then that of the container's parent,
        // then the container's own. If none applies, v is taken as a world position.
        if (UIToolkitTools::IsPresent(reference.panel))
            v = reference.panel->GetOwnTransform()->TransformPoint(v);
        else if (UIToolkitTools::IsPresent(containerParent))
            v = containerParent->TransformPoint(v);
        else if (reference.source == UIReferenceRect::Source::Widgets)
            v = referenceObject->get_transform()->TransformPoint(v); // bounds taken in the container's own space
        // The transform may have changed z, and anchoring must not alter the object's depth.
        v.z = current.z;
    }

    if (v != current)
        cachedTransform->set_position(v);
    // Reached only after a real placement, so a missing reference leaves the component in place to
    // try again next frame.
    if (singleShot && ZorvaEngine::Application::get_isPlaying())
        ZorvaEngine::Object::Destroy(this);
}

void UIScreenAnchor::DeclareScriptMembers(scripthost::ClassBuilder<UIScreenAnchor>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    c.Field<&UIScreenAnchor::viewCamera>("viewCamera")
        .Field<&UIScreenAnchor::referenceObject>("referenceObject")
        .Field<&UIScreenAnchor::legacyWidget>("legacyWidget")
        .Field<&UIScreenAnchor::cachedTransform>("cachedTransform", kPrivate)
        .Field<&UIScreenAnchor::cachedAnimation>("cachedAnimation", kPrivate)
        .Field<&UIScreenAnchor::root>("root", kPrivate)
        .Field<&UIScreenAnchor::needsHalfPixel>("needsHalfPixel", kPrivate)
        .Field<&UIScreenAnchor::anchorPoint>("anchorPoint")
        .Field<&UIScreenAnchor::halfPixelFix>("halfPixelFix")
        .Field<&UIScreenAnchor::singleShot>("singleShot")
        .Field<&UIScreenAnchor::offsetFraction>("offsetFraction")
        .Field<&UIScreenAnchor::offsetUnits>("offsetUnits")
        .Field<&UIScreenAnchor::referenceRect>("referenceRect", kPrivate)
        .Method<&UIScreenAnchor::SetUp>("SetUp")
        .Method<&UIScreenAnchor::Place>("Place")
        .Method<&UIScreenAnchor::Awake>("Awake")
        .Method<&UIScreenAnchor::Start>("Start")
        .Method<&UIScreenAnchor::Update>("Update");
}
} // namespace Toolkit
