/*
 * Draws the registered GUI elements for the camera on the same game object and picks the frontmost
 * one under a screen point. Drawing starts in RenderCameraGUILayer, which leads to RenderGUILayer;
 * that applies the queued registry changes before it sorts and draws. HitTest reads the same
 * registry without applying the queue, so a change queued since the last render isn't seen by it.
 * The registry holds instance IDs, not pointers, so both paths look each ID up again and pass over
 * those that no longer give an element.
 */
#include "Runtime/Text/GUILayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"
#include "Runtime/Core/Objects/PPtr.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Scene/Transform.h"
#include "Runtime/Text/GUIElement.h"

#include <algorithm>

ZORVA_DEFINE_OBJECT_TRANSFERS(GUILayer)

namespace
{
// Layer 2 ("Ignore Raycast") is drawn but never hit.
constexpr uint32_t kIgnoreRaycastLayerMask = 1u << 2;

float LocalZOf(const GUIElement& element)
{
    const GameObject* owner = element.GetGameObjectPtr();
    const Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

// An element without a game object gets an empty mask, which fails both mask tests below, so it is
// neither drawn nor hit.
uint32_t LayerMaskOf(const GUIElement& element)
{
    const GameObject* owner = element.GetGameObjectPtr();
    return owner != nullptr ? owner->GetLayerMask() : 0u;
}
} // namespace

GUILayer::GUILayer(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void GUILayer::InitializeClass()
{
    CreateGUIElementRegistry();
}

void GUILayer::CleanupClass()
{
    DestroyGUIElementRegistry();
}

Camera* GUILayer::GetCamera() const
{
    const GameObject* owner = GetGameObjectPtr();
    return owner != nullptr ? static_cast<Camera*>(owner->FindComponentDerivedFrom(Camera::kClassID)) : nullptr;
}

void GUILayer::RenderGUILayer()
{
    GUIElementRegistry* registry = GetGUIElementRegistry();
    if (registry == nullptr)
        return;
    // Must precede the loop, so that elements enabled since the last render are drawn in this one.
    // It also runs when no camera is found further down.
    registry->ApplyPending();

    core::vector<GUIElement*> elements;
    elements.reserve(registry->GetElements().size());
    for (int id : registry->GetElements())
    {
        Object* object = Object::FindLiveObject(id);
        if (object != nullptr && object->IsDerivedFrom(GUIElement::kClassID))
            elements.push_back(static_cast<GUIElement*>(object));
    }
    std::sort(elements.begin(), elements.end(),
              [](const GUIElement* a, const GUIElement* b) { return LocalZOf(*a) < LocalZOf(*b); });

    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetPixelRect(false);
    for (GUIElement* element : elements)
    {
        if ((LayerMaskOf(*element) & cullingMask) != 0)
            element->RenderGUIElement(cameraRect);
    }
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPoint)
{
    Camera* camera = GetCamera();
    GUIElementRegistry* registry = GetGUIElementRegistry();
    if (camera == nullptr || registry == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPoint.x, screenPoint.y, 0.0f));
    // The negated form also rejects NaN coordinates, for which every comparison is false.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const RenderManager* manager = GetRenderManagerPtr();
    const Rectf window = manager != nullptr ? manager->WindowArea() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    // Scales by the window because GUIText::GetScreenRect measures against it too: viewport x 0.25
    // in a window 800 wide gives pixel 200.
    const Vector2f pixel(viewport.x * window.width, viewport.y * window.height);
    const Rectf cameraRect = camera->GetPixelRect(false);
    const uint32_t mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerMask;

    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (int id : registry->GetElements())
    {
        Object* object = Object::FindLiveObject(id);
        if (object == nullptr || !object->IsDerivedFrom(GUIElement::kClassID))
            continue;
        GUIElement* element = static_cast<GUIElement*>(object);
        if ((LayerMaskOf(*element) & mask) == 0 || !element->HitTest(pixel, cameraRect))
            continue;
        const float z = LocalZOf(*element);
        // Elements drawn later have the larger z, so the largest z wins. On equal z the first one
        // met stays, which is the lowest instance ID.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

void RenderCameraGUILayer(Camera& camera)
{
    GameObject* owner = camera.GetGameObjectPtr();
    if (owner == nullptr)
        return;
    auto* layer = static_cast<GUILayer*>(owner->FindComponentOfExactClass(GUILayer::kClassID));
    if (layer != nullptr && layer->GetEnabled())
        layer->RenderGUILayer();
}
