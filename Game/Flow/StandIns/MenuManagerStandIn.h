#pragma once
// MenuManagerStandIn: the overlay layer of the menu manager and the objects dialogs are made from, until
// the front end lands. The overlay layer is a stack of screen objects: pushing shows the object on top,
// popping hides the top one again.

#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>
#include <vector>

class MenuManagerStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(MenuManagerStandIn, ZorvaEngine::MonoBehaviour, "", "MenuManagerStandIn")
  public:
    static MenuManagerStandIn* Instance;

    // Configured: the dialog prefab and the transform dialogs are made under.
    ZorvaEngine::GameObject* messageDialogPrefab = nullptr;
    ZorvaEngine::Transform* dialogRoot = nullptr;

    // Pushes the screen on the overlay layer and activates it; false for a missing screen or one already on
    // the layer.
    bool PushOverlay(ZorvaEngine::GameObject* screen);
    // True at once when the layer is empty; else deactivates the top screen and removes it.
    bool PopOverlay();
    // The top screen of the overlay layer, or null.
    ZorvaEngine::GameObject* GetOverlayTop();
    int32_t GetOverlayCount() const { return static_cast<int32_t>(overlayLayer.size()); }

    void Awake();
    void OnDestroy();
    void TraceExtraReferences(scripthost::Tracer& tracer) override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<MenuManagerStandIn>& c);

  private:
    std::vector<ZorvaEngine::GameObject*> overlayLayer;
};
