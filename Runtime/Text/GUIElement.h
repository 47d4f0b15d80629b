#pragma once
// GUIElement (class 133, abstract): a screen-space element on a game object, drawn and hit-tested in front of
// a camera's scene by the camera's GUILayer (GUILayer.h). Enabled elements are known to one registry of element
// instance IDs; enabling and disabling only queue the change, which the next GUI layer render applies. GUIText
// (GUIText.h) is the one kind of element. Main thread only.

#include "Runtime/Core/Containers/CoreContainers.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Scene/Behaviour.h"

#include <set>

class GUIElement : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(GUIElement, Behaviour, 133, true)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit GUIElement(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<GUIElement>(); }

    // Queue the element's entry into (leave from) the registry.
    void AddToManagers() override;
    void RemoveFromManagers() override;

    // Draws the element for a camera whose pixel rectangle is given.
    virtual void RenderGUIElement(const Rectf& cameraRect) = 0;
    // The element's rectangle in screen pixels (y up).
    virtual Rectf GetScreenRect(const Rectf& cameraRect) = 0;
    // Whether the screen point lies in GetScreenRect (left and bottom edges inside, right and top outside).
    bool HitTest(const Vector2f& screenPoint, const Rectf& cameraRect);

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};

// The registry of enabled elements: instance IDs ordered by ID, and the queued changes.
class GUIElementRegistry
{
  public:
    struct Change
    {
        bool add;
        int element;
    };

    void Queue(bool add, int element) { m_Pending.push_back(Change{add, element}); }
    // Applies the queued changes in order, then forgets them.
    void ApplyPending();

    const std::set<int>& GetElements() const { return m_Elements; }
    const core::vector<Change>& GetPending() const { return m_Pending; }

  private:
    std::set<int> m_Elements;
    core::vector<Change> m_Pending;
};

// The registry; null outside the GUILayer class's lifetime (its initialisation makes it, its clean-up frees it).
GUIElementRegistry* GetGUIElementRegistry();
void CreateGUIElementRegistry();
void DestroyGUIElementRegistry();
