#pragma once
// RunCoinsLabel: the in-run coin count that pops up when the run's coins change and hides again showDuration
// seconds (game time) after the last change that was not 0. It listens to the game-state manager's coin
// event from its start until it is destroyed, so a label whose group hides (and switches off) keeps
// listening, and a destroyed label leaves no handler behind. Main thread only.

#include "Game/Player/GameEvent.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

class TransitionGroup;

namespace Toolkit
{
class UITextWidget;
}

class RunCoinsLabel : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(RunCoinsLabel, ZorvaEngine::MonoBehaviour, "", "RunCoinsLabel")
  public:
    // ---- Serialized, in order ----
    Toolkit::UITextWidget* label = nullptr;
    TransitionGroup* group = nullptr;
    float showDuration = 2.0f; // seconds
    float remaining = 0.0f;

    void Subscribe();
    void Unsubscribe();
    void OnRunCoinsChanged(int32_t count);
    void Update();
    void RestartTimer() { remaining = showDuration; }
    bool IsSubscribed() const { return m_Subscribed; }

    void Start() { Subscribe(); }
    void OnDestroy() { Unsubscribe(); }
    static void DeclareScriptMembers(scripthost::ClassBuilder<RunCoinsLabel>& c);

  private:
    class SlopeGameManager* m_Manager = nullptr;
    GameEvent<int32_t>::Token m_Token = 0;
    bool m_Subscribed = false;
};

void DeclareRunCoinsLabelScriptClasses(scripthost::ModuleBuilder& m);
