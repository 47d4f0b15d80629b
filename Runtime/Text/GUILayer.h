#pragma once
// GUILayer (class 92): on a camera's game object it draws the enabled GUI elements (GUIElement.h) over the
// camera's scene, in the order of their Transform's local z (smallest first), and answers which element lies
// under a screen point. Main thread only.

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Scene/Behaviour.h"

class Camera;
class GUIElement;

class GUILayer : public Behaviour
{
    ZORVA_DECLARE_OBJECT_CLASS(GUILayer, Behaviour, 92, false)
    ZORVA_DECLARE_OBJECT_TRANSFERS()

  public:
    explicit GUILayer(MemLabelIdentifier label, ObjectCreationMode mode = kCreateObjectDefault);

    static void RegisterClass() { RegisterObjectClass<GUILayer>(); }
    // The element registry lives from here to the clean-up.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManagers() override {}
    void RemoveFromManagers() override {}

    // Applies the queued registry changes and draws every element whose layer the camera renders.
    void RenderGUILayer();
    // The element under the screen point (pixels), or null. Elements on layer 2 are never hit.
    GUIElement* HitTest(const Vector2f& screenPoint);

    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }

  private:
    Camera* GetCamera() const;
};

// The camera render's GUI-layer step: the enabled GUILayer on the camera's game object draws.
void RenderCameraGUILayer(Camera& camera);
