/*
 * Keeps a camera-mounted backdrop filled, drifting and scrolling. Start first sizes the quad to
 * the view and then lets the layers create their items, because the items are parented to the quad
 * and must not be scaled along with it. Each Update then sets the vertical offset from the game
 * camera's height, moves the layer items by elapsed time and scrolls the texture by the camera's
 * x. ScrollingTexture shares that last step through ScrollMaterial, and GameCameraTransform
 * supplies the camera position to both.
 */
#include "Game/World/ParallaxBackdrop.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/FollowCamera.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"
#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/Math/Quaternion.h"

#include <cmath>

using ZorvaEngine::Mathf;
using ZorvaEngine::Transform;
using ZorvaEngine::Vector2;
using ZorvaEngine::Vector3;

namespace
{
// The texture offset x for a camera x: the remainder of x / distance after whole turns, with the sign of x.
float ScrollOffset(float cameraX, float distance)
{
    // Needs a nonzero distance, which ScrollMaterial checks. With distance 10000, x = 25000 gives
    // 0.5 and x = -25000 gives -0.5.
    return std::fmod(cameraX / distance, 1.0f);
}

void ScrollMaterial(ZorvaEngine::Material* material, float distance)
{
    Transform* camera = GameCameraTransform();
    if (!flowtext::IsLive(material) || camera == nullptr || distance == 0.0f)
        return;
    // Only x is scrolled; the material's own y offset is carried over.
    const Vector2 previous = material->get_mainTextureOffset();
    material->set_mainTextureOffset(Vector2(ScrollOffset(camera->get_position().x, distance), previous.y));
}
} // namespace

Transform* GameCameraTransform()
{
    // A live FollowCamera wins over the main camera. FitToView does not use this choice: it always
    // hangs the quad from the main camera.
    if (FollowCamera* camera = FollowCamera::Live())
        return camera->get_transform();
    ZorvaEngine::Camera* main = ZorvaEngine::Camera::get_main();
    return flowtext::IsLive(main) ? main->get_transform() : nullptr;
}

// ---- ParallaxBackdrop/Layer ----

void ParallaxLayer::Populate(Transform* parent)
{
    // The wrap range is the view plus spread on both sides. With spread 0.5 it runs from -1 to 1,
    // so Scroll moves an item by 2 when it wraps.
    left = -0.5f - spread;
    right = 0.5f + spread;
    const float r1 = ZorvaEngine::Random::get_value();
    const float r2 = ZorvaEngine::Random::get_value();
    // The row starts somewhere between left and the view's left edge and ends between the view's
    // right edge and right, so it spans the view for any random draw.
    float x = -0.5f + Mathf::Lerp(-spread, 0.0f, r1);
    const float end = 0.5f + Mathf::Lerp(0.0f, spread, r2);
    const int32_t count = prefabs != nullptr ? prefabs->GetLength() : 0;
    while (x < end && count > 0)
    {
        Transform* prefab = (*prefabs)[ZorvaEngine::Random::Range(0, count)];
        auto* item =
            flowtext::IsLive(prefab) ? dynamic_cast<Transform*>(ZorvaEngine::Object::Instantiate(prefab)) : nullptr;
        if (item != nullptr)
        {
            // Scale is set before parenting and position after it: the size is chosen free of the
            // quad's stretch, while the position is in the quad's local units. A height fraction
            // of 0.75 becomes local y 0.25, since the quad's centre is 0.
            item->set_localScale(prefab->get_localScale() * scale);
            item->set_parent(parent);
            item->set_localPosition(Vector3(x, ZorvaEngine::Random::Range(minY, maxY) - 0.5f, z));
            items.push_back(item);
        }
        // x moves on even if no item was made, which leaves a gap there. The loop relies on gaps
        // above zero to reach end.
        x += ZorvaEngine::Random::Range(spread, maxGap);
    }
}

void ParallaxLayer::Scroll()
{
    const float drift = speed * ZorvaEngine::Time::get_deltaTime();
    for (Transform* item : items)
    {
        if (!flowtext::IsLive(item))
            continue;
        Vector3 p = item->get_localPosition();
        p.x -= drift;
        // Adding the full range instead of jumping to right keeps the overshoot, and with it the
        // spacing between items. In a range from -1 to 1, an item at -1.02 goes to 0.98.
        if (p.x <= left)
            p.x += right - left;
        item->set_localPosition(p);
    }
}

// items is a plain vector that is not declared as a script field, so its transforms are reported
// to the tracer here.
void ParallaxLayer::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (Transform* item : items)
        tracer.Mark(item);
}

void ParallaxLayer::DeclareScriptMembers(scripthost::ClassBuilder<ParallaxLayer>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&ParallaxLayer::prefabs>("prefabs")
        .Field<&ParallaxLayer::spread>("spread")
        .Field<&ParallaxLayer::maxGap>("maxGap")
        .Field<&ParallaxLayer::minY>("minY")
        .Field<&ParallaxLayer::maxY>("maxY")
        .Field<&ParallaxLayer::speed>("speed")
        .Field<&ParallaxLayer::z>("z")
        .Field<&ParallaxLayer::scale>("scale")
        .Field<&ParallaxLayer::left>("left", scripthost::kFieldPrivate)
        .Field<&ParallaxLayer::right>("right", scripthost::kFieldPrivate);
}

// ---- ParallaxBackdrop ----

ParallaxBackdrop* ParallaxBackdrop::instance = nullptr;

ParallaxBackdrop* ParallaxBackdrop::Live()
{
    return flowtext::IsLive(instance) ? instance : nullptr;
}

void ParallaxBackdrop::Awake()
{
    instance = this;
}

void ParallaxBackdrop::OnDestroy()
{
    // Clears the pointer only if it is still this object's. A replacement that awoke earlier has
    // already put itself there and must stay registered.
    if (instance == this)
        instance = nullptr;
}

void ParallaxBackdrop::Start()
{
    FitToView();
    for (int32_t i = 0; layers != nullptr && i < layers->GetLength(); ++i)
        if (ParallaxLayer* layer = (*layers)[i])
            layer->Populate(get_transform());
}

void ParallaxBackdrop::FitToView()
{
    ZorvaEngine::Camera* camera = ZorvaEngine::Camera::get_main();
    if (!flowtext::IsLive(camera))
        return;
    Transform* transform = get_transform();
    transform->set_parent(camera->get_transform());
    transform->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    const int32_t childCount = children != nullptr ? children->GetLength() : 0;
    // The listed children are detached while the quad is rescaled and attached again afterwards,
    // so the stretch does not reach them.
    for (int32_t i = 0; i < childCount; ++i)
        if (Transform* child = (*children)[i]; flowtext::IsLive(child))
            child->set_parent(nullptr);
    // One unit short of the far plane, so that the quad is not clipped.
    const float depth = camera->get_farClipPlane() - 1.0f;
    const Vector3 edge = camera->ViewportToWorldPoint(Vector3(0.0f, 0.5f, depth));
    // Twice the distance from the view's centre to its left edge, measured along world x, so the
    // camera's right axis is taken to be world x. The quad sits at the camera's own position at
    // this point, which makes its x the centre.
    const float width = 2.0f * Mathf::Abs(transform->get_position().x - edge.x);
    const float height = width / camera->get_aspect();
    transform->set_localScale(Vector3(width, height * heightFactor, 1.0f));
    for (int32_t i = 0; i < childCount; ++i)
        if (Transform* child = (*children)[i]; flowtext::IsLive(child))
            child->set_parent(transform);
    // For a view 80 wide with aspect 2, height is 40; heightFactor 4 makes the quad 160 tall and
    // verticalRange 60. At offset -60 the quad's top edge meets the view's top, at 60 its bottom
    // edge meets the view's bottom.
    verticalRange = (heightFactor - 1.0f) * height * 0.5f;
    transform->set_localPosition(Vector3(0.0f, -verticalRange, depth));
    transform->set_localRotation(ZorvaEngine::Quaternion::get_identity());
}

void ParallaxBackdrop::Update()
{
    Transform* transform = get_transform();
    if (Transform* camera = GameCameraTransform())
    {
        // The clamp keeps the view covered, given a heightFactor of at least 1. With range 60 and
        // parallax 0.1, a camera at y = 0 or higher gives -60, one at -600 gives 0, and from -1200
        // down it stays at 60.
        const float y =
            Mathf::Clamp(-verticalRange - camera->get_position().y * verticalParallax, -verticalRange, verticalRange);
        Vector3 p = transform->get_localPosition();
        p.y = y;
        transform->set_localPosition(p);
    }
    for (int32_t i = 0; layers != nullptr && i < layers->GetLength(); ++i)
        if (ParallaxLayer* layer = (*layers)[i])
            layer->Scroll();
    ScrollMaterial(material, textureScrollDistance);
}

void ParallaxBackdrop::DeclareScriptMembers(scripthost::ClassBuilder<ParallaxBackdrop>& c)
{
    using B = ParallaxBackdrop;
    c.Field<&B::instance>("instance", scripthost::kFieldPrivate)
        .Field<&B::layers>("layers")
        .Field<&B::children>("children")
        .Field<&B::material>("material")
        .Field<&B::heightFactor>("heightFactor")
        .Field<&B::verticalParallax>("verticalParallax")
        .Field<&B::textureScrollDistance>("textureScrollDistance")
        .Field<&B::verticalRange>("verticalRange", scripthost::kFieldPrivate)
        .Method<&B::Awake>("Awake")
        .Method<&B::Start>("Start")
        .Method<&B::Update>("Update")
        .Method<&B::OnDestroy>("OnDestroy");
}

// ---- ScrollingTexture ----

void ScrollingTexture::Update()
{
    // With the default distance of 0, ScrollMaterial returns without touching the material.
    ScrollMaterial(material, scrollDistance);
}

void ScrollingTexture::DeclareScriptMembers(scripthost::ClassBuilder<ScrollingTexture>& c)
{
    c.Field<&ScrollingTexture::material>("material")
        .Field<&ScrollingTexture::scrollDistance>("scrollDistance")
        .Method<&ScrollingTexture::Update>("Update");
}

void DeclareParallaxBackdropScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ParallaxLayer>();
    m.Class<ParallaxBackdrop>();
    m.Class<ScrollingTexture>();
}
