#pragma once
// UILanguageBinding keeps the text of a text widget, or the sprite name of a sprite widget, on the same
// object equal to the language table's entry for its key, and applies it again on each language change.
// UICameraHeightFitter sizes an orthographic camera so that one world unit is one screen pixel vertically
// inside the camera's viewport.

#include "Runtime/ScriptInterface/CameraScriptClasses.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UILanguageBinding : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UILanguageBinding, ZorvaEngine::MonoBehaviour, "Toolkit", "UILanguageBinding")
  public:
    scripthost::ManagedString* textKey = nullptr;
    scripthost::ManagedString* appliedLanguage = nullptr;
    bool bindingStarted = false;

    void Start();
    void OnEnable();
    void OnLanguageChanged(scripthost::ManagedObject* table);
    void Apply();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UILanguageBinding>& c);
};

class UICameraHeightFitter : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UICameraHeightFitter, ZorvaEngine::MonoBehaviour, "Toolkit", "UICameraHeightFitter")
  public:
    ZorvaEngine::Camera* fittedCamera = nullptr;
    ZorvaEngine::Transform* ownTransform = nullptr;

    void Start();
    void Update();
    // The orthographic size for a viewport of the given normalised height on a screen of the given height,
    // seen from an object of the given world scale y.
    static float FittedSize(float viewportY, float viewportHeight, float screenHeight, float scaleY);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UICameraHeightFitter>& c);
};
} // namespace Toolkit
