/*
 * Works out a size from a reference rectangle and stores it in whichever component holds this
 * object's size. SetUp resolves the container, camera and root, and Place runs from Start and on
 * every Update. Place takes the rectangle through several stages: conversion to virtual units, the
 * stretch rule, the optional collider, then the sprite, widget, panel or plain scale. A single
 * vector carries the size through these stages and ends as the local scale, so their order
 * matters.
 */
#include "Game/UI/Toolkit/Layout/UIScreenStretch.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Core/UIWidget.h"
#include "Game/UI/Toolkit/Layout/UIReferenceRect.h"
#include "Game/UI/Toolkit/Layout/UIRootScaler.h"
#include "Game/UI/Toolkit/Widgets/UISpriteAtlas.h"
#include "Game/UI/Toolkit/Widgets/UISpriteWidget.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

namespace Toolkit
{
namespace
{
using ZorvaEngine::Mathf;
using ZorvaEngine::Vector3;
} // namespace

// The components are looked up once and kept. One added to the object later goes unnoticed until
// this runs again.
void UIScreenStretch::CacheComponents()
{
    ZorvaEngine::GameObject* object = get_gameObject();
    cachedTransform = get_transform();
    cachedAnimation = object->GetComponent<ZorvaEngine::Animation>();
    ownWidget = object->GetComponent<UIWidget>();
    ownSprite = object->GetComponent<UISpriteWidget>();
    ownCollider = object->GetComponent<ZorvaEngine::BoxCollider>();
    ownPanel = object->GetComponent<UIPanel>();
}

void UIScreenStretch::Awake()
{
    CacheComponents();
    referenceRect = ZorvaEngine::Rect();
}

void UIScreenStretch::SetUp()
{
    if (!UIToolkitTools::IsPresent(cachedTransform))
        CacheComponents();
    // Moves the old field over once; a container already set takes precedence.
    if (!UIToolkitTools::IsPresent(referenceObject) && UIToolkitTools::IsPresent(legacyWidget))
    {
        referenceObject = legacyWidget->get_gameObject();
        legacyWidget = nullptr;
    }
    if (!UIToolkitTools::IsPresent(viewCamera))
        viewCamera = UIToolkitTools::CameraForLayer(get_gameObject()->get_layer());
    root = UIToolkitTools::FindUpwards<UIRootScaler>(get_gameObject());
}

void UIScreenStretch::Start()
{
    SetUp();
    Place();
}

void UIScreenStretch::Update()
{
    Place();
}

void UIScreenStretch::Place()
{
    if (!UIToolkitTools::IsPresent(cachedTransform))
        CacheComponents();
    // A playing animation may be driving the size, so nothing is written until it stops.
    if (UIToolkitTools::IsPresent(cachedAnimation) && cachedAnimation->get_isPlaying())
        return;
    if (stretchRule == Rule::Off)
        return;

    // The space passed in is this object's own parent, because the size is applied below that
    // parent.
    const UIReferenceRect reference =
        UIReferenceRect::Find(referenceObject, viewCamera, root, cachedTransform->get_parent());
    if (!reference.Found())
        return;
    referenceRect = reference.rect;

    // Camera rectangles are in pixels while sizes below a root are in virtual units, so only that
    // combination needs converting.
    float adjustment = 1.0f;
    if (reference.InCameraMode() && UIToolkitTools::IsPresent(root))
        adjustment = root->GetPixelAdjustment();
    float w = referenceRect.get_width();
    float h = referenceRect.get_height();
    // The adjustment only decides whether to convert; the factor comes from the active height. A
    // 1920 x 1080 rectangle with an active height of 720 becomes 1280 x 720. Requiring h above 1
    // also keeps the division away from zero.
    if (adjustment != 1.0f && h > 1.0f)
    {
        // The screen becomes active-height units high.
        const float toVirtual = static_cast<float>(root->GetActiveHeight()) / h;
        w *= toVirtual;
        h *= toVirtual;
    }

    const bool writeX = stretchRule != Rule::HeightOnly;
    const bool writeY = stretchRule != Rule::WidthOnly;
    // Starting from the current size gives an axis that the rule leaves alone a meaningful value
    // in the steps below.
    Vector3 s = UIToolkitTools::IsPresent(ownWidget) ? Vector3(static_cast<float>(ownWidget->GetWidth()),
                                                               static_cast<float>(ownWidget->GetHeight()), 0.0f)
                                                     : cachedTransform->get_localScale();
    switch (stretchRule)
    {
    // Both axes follow the height, so the shape does not depend on the screen's width: fractions
    // (0.5, 1) at height 720 give 360 x 720.
    case Rule::FromHeight:
        s.x = sizeFraction.x * h;
        s.y = sizeFraction.y * h;
        break;
    case Rule::CoverKeepRatio:
    {
        // Fills the whole rectangle and lets one axis overflow. In 1280 x 720 (ratio 1.78), a 400
        // x 300 source (1.33) takes the full width and becomes 1280 x 960, while a 1000 x 500
        // source (2.0) takes the full height and becomes 1440 x 720, both at fraction 1.
        const float r = w / h;
        const float q = aspectSource.x / aspectSource.y;
        if (r <= q)
        {
            s.x = sizeFraction.x * aspectSource.x * (h / aspectSource.y);
            s.y = sizeFraction.y * h;
        }
        else
        {
            s.x = sizeFraction.x * w;
            s.y = sizeFraction.y * aspectSource.y * (w / aspectSource.x);
        }
        break;
    }
    case Rule::ContainKeepRatio:
    {
        // Fits inside the rectangle, so the comparison picks the opposite axis from the cover
        // rule. In 1280 x 720, a 400 x 300 source becomes 960 x 720 and a 1000 x 500 source 1280 x
        // 640. sizeFraction plays no part here.
        const float r = w / h;
        const float q = aspectSource.x / aspectSource.y;
        if (q <= r)
        {
            s.x = aspectSource.x * (h / aspectSource.y);
            s.y = h;
        }
        else
        {
            s.x = w;
            s.y = aspectSource.y * (w / aspectSource.x);
        }
        break;
    }
    // Handles WidthOnly, HeightOnly and WidthAndHeight; Off has already returned.
    default:
        if (writeX)
            s.x = sizeFraction.x * w;
        if (writeY)
            s.y = sizeFraction.y * h;
        break;
    }

    // The collider must be sized while s still holds the size, since the sprite, widget and panel
    // branches reset s to one.
    if (fitCollider && UIToolkitTools::IsPresent(ownCollider))
    {
        // s itself shrinks, so the widget below loses the inset once more.
        s.x -= sizeInset.x;
        s.y -= sizeInset.y;
        ownCollider->set_size(Vector3(writeX ? Mathf::Round(s.x) : 0.0f, writeY ? Mathf::Round(s.y) : 0.0f, 0.0f));
    }

    // Only the first component present in this chain receives the size: sprite, widget, panel,
    // then the transform's scale.
    if (UIToolkitTools::IsPresent(ownSprite))
    {
        UISpriteAtlas* atlas = ownSprite->GetAtlas();
        const float p = UIToolkitTools::IsPresent(atlas) ? atlas->GetPixelScale() : 1.0f;
        // The inset is multiplied by the atlas's pixel scale: 10 at a scale of 2 takes off 20
        // units.
        s.x -= sizeInset.x * p;
        s.y -= sizeInset.y * p;
        if (writeX)
            ownSprite->SetWidth(Mathf::RoundToInt(s.x));
        if (writeY)
            ownSprite->SetHeight(Mathf::RoundToInt(s.y));
        // The sprite now holds the size itself, so a scale other than one would apply it twice.
        s = Vector3::get_one();
    }
    else if (UIToolkitTools::IsPresent(ownWidget))
    {
        if (writeX)
            ownWidget->SetWidth(Mathf::RoundToInt(s.x - sizeInset.x));
        if (writeY)
            ownWidget->SetHeight(Mathf::RoundToInt(s.y - sizeInset.y));
        s = Vector3::get_one();
    }
    else if (UIToolkitTools::IsPresent(ownPanel))
    {
        // The rectangle is read, changed and written back so that its x and y, and any size axis
        // the rule does not drive, survive.
        ZorvaEngine::Vector4 clip = ownPanel->GetClipRect();
        if (writeX)
            clip.z = s.x - sizeInset.x;
        if (writeY)
            clip.w = s.y - sizeInset.y;
        ownPanel->SetClipRect(clip);
        s = Vector3::get_one();
    }
    else
    {
        // Here s began as the current scale, so this subtraction on an axis the rule does not
        // drive would add up frame after frame.
        if (writeX)
            s.x -= sizeInset.x;
        if (writeY)
            s.y -= sizeInset.y;
    }

    if (s != cachedTransform->get_localScale())
        cachedTransform->set_localScale(s);
    // Not reached while the rule is Off, an animation plays or no reference is found, so a
    // single-shot component waits for its first real sizing.
    if (singleShot && ZorvaEngine::Application::get_isPlaying())
        ZorvaEngine::Object::Destroy(this);
}

void UIScreenStretch::DeclareScriptMembers(scripthost::ClassBuilder<UIScreenStretch>& c)
{
    constexpr uint32_t kPrivate = scripthost::kFieldPrivate;
    using S = UIScreenStretch;
    c.Field<&S::viewCamera>("viewCamera")
        .Field<&S::referenceObject>("referenceObject")
        .Field<&S::legacyWidget>("legacyWidget")
        .Field<&S::cachedTransform>("cachedTransform", kPrivate)
        .Field<&S::ownWidget>("ownWidget", kPrivate)
        .Field<&S::ownSprite>("ownSprite", kPrivate)
        .Field<&S::ownCollider>("ownCollider", kPrivate)
        .Field<&S::ownPanel>("ownPanel", kPrivate)
        .Field<&S::root>("root", kPrivate)
        .Field<&S::cachedAnimation>("cachedAnimation", kPrivate)
        .Field<&S::stretchRule>("stretchRule")
        .Field<&S::singleShot>("singleShot")
        .Field<&S::sizeFraction>("sizeFraction")
        .Field<&S::aspectSource>("aspectSource")
        .Field<&S::sizeInset>("sizeInset")
        .Field<&S::fitCollider>("fitCollider")
        .Field<&S::referenceRect>("referenceRect", kPrivate)
        .Method<&S::SetUp>("SetUp")
        .Method<&S::Place>("Place")
        .Method<&S::Awake>("Awake")
        .Method<&S::Start>("Start")
        .Method<&S::Update>("Update");
}
} // namespace Toolkit
