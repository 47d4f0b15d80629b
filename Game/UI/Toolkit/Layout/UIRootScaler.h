#pragma once
// UIRootScaler: the behaviour at the top of an interface hierarchy. It scales its object uniformly by
// 2 / active height, so that below it one virtual unit is one screen pixel (Flexible, within a range of
// screen heights) or the screen is a fixed number of virtual units high (Fixed). It answers the factor
// between virtual units and screen pixels, and sends a message through every enabled root's hierarchy.

#include "Game/UI/Toolkit/Core/GrowableList.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UIRootScaler : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIRootScaler, ZorvaEngine::MonoBehaviour, "Toolkit", "UIRootScaler")
  public:
    enum class HeightRule : int32_t
    {
        Flexible = 0,
        Fixed = 1,
        FixedAlternative = 2,
    };

    ZorvaEngine::Transform* cachedTransform = nullptr;
    HeightRule heightRule = HeightRule::Fixed;
    int32_t fixedHeight = 720;
    int32_t lowestHeight = 320;
    int32_t highestHeight = 1536;

    // The roots that are enabled now, in the order they were enabled (made on first use).
    static GrowableList<UIRootScaler*>* enabledRoots;
    static GrowableList<UIRootScaler*>* EnabledRoots();

    int32_t GetActiveHeight();
    float PixelAdjustmentForHeight(int32_t height);
    float GetPixelAdjustment();
    // The adjustment of the nearest root on the object or above it; 1 outside any root.
    static float PixelAdjustmentFor(ZorvaEngine::GameObject* object);
    // The named message to every enabled root's object and all its descendants, no receiver required.
    static void BroadcastToRoots(scripthost::ManagedString* name);
    // As above with an argument; a missing argument logs BroadcastMissingArgumentError and sends nothing.
    static void BroadcastToRoots(scripthost::ManagedString* name, scripthost::ManagedObject* argument);
    static void BroadcastToRoots(const char* name, scripthost::ManagedObject* argument);

    virtual void Start();
    virtual void OnDisable();
    virtual void OnEnable();
    virtual void Awake();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIRootScaler>& c);

  private:
    void UpdateScale();
};
} // namespace Toolkit
