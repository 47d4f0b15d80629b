#pragma once
// UISnapToChild: sits on the object whose children are the items of a scroll area (a row of pages, say).
// When dragging or coasting of the area ends, and when it is enabled, it springs the area so that the child
// nearest the clip centre (allowing for the remaining momentum) comes to lie in the centre.

#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIScrollArea;

class UISnapToChild : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UISnapToChild, ZorvaEngine::MonoBehaviour, "Toolkit", "UISnapToChild")
  public:
    UICallbackFunction* snapFinished = nullptr;
    UIScrollArea* scrollArea = nullptr;
    ZorvaEngine::GameObject* snappedChild = nullptr;
    float snapStrength = 8.0f;

    ZorvaEngine::GameObject* get_snappedObject() { return snappedChild; }
    void OnEnable();
    void OnScrollStopped();
    void Snap();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UISnapToChild>& c);
};
} // namespace Toolkit
