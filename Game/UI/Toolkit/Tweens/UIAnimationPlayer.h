#pragma once
// UIAnimationPlayer: plays the clips of a legacy animation component forwards, backwards or toggled,
// advancing them itself on the real-time clock (so interface animation runs while the game's time scale is
// 0) with the component disabled. When the played clips reach their end it reports once through its finish
// callbacks and an optional message, and can deactivate its object after a play in a chosen direction.

#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{

class UIAnimationPlayer : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIAnimationPlayer, ZorvaEngine::MonoBehaviour, "Toolkit", "UIAnimationPlayer")
  public:
    // UIAnimationPlayer/PlayDirection: multiplies the clip speed.
    enum class PlayDirection : int32_t
    {
        Reverse = -1,
        Toggle = 0,
        Forward = 1,
    };
    // UIAnimationPlayer/StartRule.
    enum class StartRule : int32_t
    {
        LeaveInactive = 0,
        ActivateThenPlay = 1,
    };
    // UIAnimationPlayer/EndRule: the object is deactivated when the value equals the direction that finished.
    enum class EndRule : int32_t
    {
        DeactivateAfterReverse = -1,
        KeepActive = 0,
        DeactivateAfterForward = 1,
    };

    UICallback::List* finishedCallbacks = nullptr;
    ZorvaEngine::GameObject* legacyReceiver = nullptr;
    scripthost::ManagedString* legacyMessage = nullptr;
    ZorvaEngine::Animation* animation = nullptr;
    PlayDirection playedDirection = PlayDirection::Toggle;
    EndRule endRule = EndRule::KeepActive;
    bool notifyPending = false;

    // The player whose finish callbacks are running, else null.
    static UIAnimationPlayer* finishing;

    // The player (added next to the animation when missing) playing the clip (all clips when the name is null
    // or empty); null when nothing is played (an inactive object left inactive, no animation).
    static UIAnimationPlayer* Launch(ZorvaEngine::Animation* animation, scripthost::ManagedString* clipName,
                                     PlayDirection direction, StartRule startRule, EndRule endRule);
    static UIAnimationPlayer* Launch(ZorvaEngine::Animation* animation, scripthost::ManagedString* clipName,
                                     PlayDirection direction);
    static UIAnimationPlayer* Launch(ZorvaEngine::Animation* animation, PlayDirection direction);

    UICallback::List* GetFinishedCallbacks();
    void PlayClip(scripthost::ManagedString* clipName, PlayDirection direction);
    bool IsRunning();
    void Rewind();

    void Awake();
    void Start();
    void Update();

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIAnimationPlayer>& c);
};

void DeclareAnimationPlayerClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
