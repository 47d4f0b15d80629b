#pragma once
// VertexColorFlasher: gives a mesh its base vertex colours, then at random moments makes vertices 1 and 3
// flash, each jumping to its flash colour and fading back to its base colour on its own routine.

#include "Game/Flow/GameEnumerator.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"
#include "Runtime/ScriptInterface/RenderingAPI.h"

class VertexColorFlasher : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(VertexColorFlasher, ZorvaEngine::MonoBehaviour, "", "VertexColorFlasher")
  public:
    scripthost::ArrayOf<ZorvaEngine::Color>* baseColors = nullptr;
    scripthost::ArrayOf<ZorvaEngine::Color>* flashColors = nullptr;

    // Activation pairs with the disable hook, so re-enabling starts both routines again.
    void OnEnable();
    void OnDisable();
    // The routine that flashes vertex `index` for ever.
    GameEnumerator* Flash(int32_t index);

    static void DeclareScriptMembers(scripthost::ClassBuilder<VertexColorFlasher>& c);
};

// One vertex's routine: a random pause, then a fade from the flash colour to the base colour over 1 / rate
// seconds of game time, one step per frame end.
class VertexColorFlash : public GameEnumerator
{
    ZORVA_SCRIPT_CLASS(VertexColorFlash, GameEnumerator, "", "VertexColorFlasher/<Flash>c__Iterator0")
  public:
    VertexColorFlasher* owner = nullptr;
    int32_t index = 0;
    ZorvaEngine::Mesh* mesh = nullptr;
    float t = 0.0f;
    float rate = 0.0f;
    scripthost::ArrayOf<ZorvaEngine::Color>* scratch = nullptr;

    static void DeclareScriptMembers(scripthost::ClassBuilder<VertexColorFlash>& c);

  protected:
    int32_t Step(int32_t from) override;
};
