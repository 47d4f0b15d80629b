/*
 * Elements queue their instance ID with one shared registry when added or removed, and
 * ApplyPending later moves those changes into its element set. While no registry exists, such
 * changes are dropped, not kept for later.
 */
#include "Runtime/Text/GUIElement.h"

#include "Runtime/Core/Objects/ObjectTransferDefinitions.h"

ZORVA_DEFINE_OBJECT_TRANSFERS(GUIElement)

namespace
{
GUIElementRegistry* g_GUIElementRegistry = nullptr;
} // namespace

GUIElement::GUIElement(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void GUIElement::AddToManagers()
{
    if (g_GUIElementRegistry != nullptr)
        g_GUIElementRegistry->Queue(true, GetInstanceID());
}

void GUIElement::RemoveFromManagers()
{
    if (g_GUIElementRegistry != nullptr)
        g_GUIElementRegistry->Queue(false, GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& screenPoint, const Rectf& cameraRect)
{
    const Rectf r = GetScreenRect(cameraRect);
    // Left and top edges count, right and bottom do not: x 10 with width 5 hits from 10 to just
    // under 15, and a zero-sized rectangle is never hit.
    return r.x <= screenPoint.x && screenPoint.x < r.x + r.width && r.y <= screenPoint.y &&
           screenPoint.y < r.y + r.height;
}

void GUIElementRegistry::ApplyPending()
{
    // Order matters: an add followed by a remove of the same element leaves it out.
    for (const Change& change : m_Pending)
    {
        if (change.add)
            m_Elements.insert(change.element);
        else
            m_Elements.erase(change.element);
    }
    m_Pending.clear();
}

GUIElementRegistry* GetGUIElementRegistry()
{
    return g_GUIElementRegistry;
}

void CreateGUIElementRegistry()
{
    if (g_GUIElementRegistry == nullptr)
        g_GUIElementRegistry = new GUIElementRegistry();
}

void DestroyGUIElementRegistry()
{
    delete g_GUIElementRegistry;
    g_GUIElementRegistry = nullptr;
}
