#pragma once
// UIPanelSpring: springs a clipped panel that scrolls its content by moving itself. The panel object's local
// position moves towards a target while the panel's clip rectangle shifts the opposite way, so the visible
// window stays in place on screen and the content slides through it. Runs on the interface's real-time clock.

#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/Math/Vectors.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

namespace Toolkit
{
class UIPanel;
class UIScrollArea;

class UIPanelSpring : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIPanelSpring, ZorvaEngine::MonoBehaviour, "Toolkit", "UIPanelSpring")
  public:
    UICallbackFunction* onArrived = nullptr;
    UIPanel* targetPanel = nullptr;
    ZorvaEngine::Transform* ownTransform = nullptr;
    UIScrollArea* scrollArea = nullptr;
    ZorvaEngine::Vector3 targetPosition;
    float springStrength = 10.0f;
    float stopDistance = 0.0f; // arrival distance; 0 until the first step of a run computes it

    // The object's spring (added when missing) aimed at the position, restarted with a fresh arrival distance.
    static UIPanelSpring* StartOn(ZorvaEngine::GameObject* object, ZorvaEngine::Vector3 position, float strength);

    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIPanelSpring>& c);

  private:
    void FetchParts();
};
} // namespace Toolkit
