#pragma once
// UIAnimationTrigger and UITweenTrigger: start playback when a chosen pointer notification or toggle message
// reaches their object. The animation trigger plays an animation through UIAnimationPlayer, the tween trigger
// runs every tween of one group on a target. Both play forwards or backwards by the event, can rewind first,
// activate an inactive target and deactivate it afterwards, and report the end of the playback once through
// their finish list (and, as an older path, a message to a receiver).

#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"
#include "Runtime/ScriptInterface/AnimationAPI.h"
#include "Runtime/ScriptInterface/MonoBehaviourAPI.h"

#include <cstdint>

namespace Toolkit
{
class UITweenBase;

// The event that starts a trigger's playback.
enum class UIPlayTrigger : int32_t
{
    Activation = 0,
    HoverAny = 1,
    PressAny = 2,
    HoverIn = 3,
    HoverOut = 4,
    PressDown = 5,
    PressUp = 6,
    ToggleAny = 7,
    ToggleOn = 8,
    ToggleOff = 9,
    DoubleActivation = 10,
    SelectAny = 11,
    SelectIn = 12,
    SelectOut = 13,
};

class UIAnimationTrigger : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UIAnimationTrigger, ZorvaEngine::MonoBehaviour, "Toolkit", "UIAnimationTrigger")
  public:
    ZorvaEngine::Animation* targetAnimation = nullptr;
    scripthost::ManagedString* clipName = nullptr;
    UICallback::List* finishList = nullptr;
    ZorvaEngine::GameObject* finishReceiver = nullptr;
    scripthost::ManagedString* finishMessageName = nullptr;
    UIPlayTrigger trigger = UIPlayTrigger::Activation;
    UIAnimationPlayer::PlayDirection playDirection = UIAnimationPlayer::PlayDirection::Forward;
    bool rewindOnPlay = false;
    bool clearSelection = false;
    UIAnimationPlayer::StartRule startRule = UIAnimationPlayer::StartRule::LeaveInactive;
    UIAnimationPlayer::EndRule endRule = UIAnimationPlayer::EndRule::KeepActive;
    bool started = false;
    bool lastHover = false;
    int32_t pendingFinishes = 0;

    UICallback::List* GetFinishList();
    void Play(bool forward);
    void OnPlayerFinished();
    void DropLegacyReceiver();
    void StartUp();
    void Reactivated();

    // ---- Engine messages and notifications ----
    void Awake() { DropLegacyReceiver(); }
    void Start() { StartUp(); }
    void OnEnable() { Reactivated(); }
    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnActivated();
    void OnDoubleActivated();
    void OnSelectionChanged(bool selected);
    void OnToggleChanged(bool state);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UIAnimationTrigger>& c);
};

class UITweenTrigger : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UITweenTrigger, ZorvaEngine::MonoBehaviour, "Toolkit", "UITweenTrigger")
  public:
    ZorvaEngine::GameObject* tweenTarget = nullptr;
    UICallback::List* finishList = nullptr;
    ZorvaEngine::GameObject* finishReceiver = nullptr;
    scripthost::ManagedString* finishMessageName = nullptr;
    scripthost::ManagedArray* activeTweens = nullptr;
    int32_t tweenGroup = 0;
    UIPlayTrigger trigger = UIPlayTrigger::Activation;
    UIAnimationPlayer::PlayDirection playDirection = UIAnimationPlayer::PlayDirection::Forward;
    bool rewindOnPlay = false;
    bool rewindIfDisabled = false;
    UIAnimationPlayer::StartRule startRule = UIAnimationPlayer::StartRule::LeaveInactive;
    UIAnimationPlayer::EndRule endRule = UIAnimationPlayer::EndRule::KeepActive;
    bool includeChildren = false;
    bool started = false;
    bool lastHover = false;
    int32_t pendingFinishes = 0;

    UICallback::List* GetFinishList();
    void Play(bool forward);
    void OnTweenFinished();
    void DropLegacyReceiver();
    void StartUp();
    void Reactivated();
    // The end rule: once every group tween stopped, deactivates the target when all ended in its direction.
    void FrameStep();

    // ---- Engine messages and notifications ----
    void Awake() { DropLegacyReceiver(); }
    void Start() { StartUp(); }
    void OnEnable() { Reactivated(); }
    void Update() { FrameStep(); }
    void OnHoverChanged(bool over);
    void OnPressChanged(bool pressed);
    void OnActivated();
    void OnDoubleActivated();
    void OnSelectionChanged(bool selected);
    void OnToggleChanged(bool state);

    static void DeclareScriptMembers(scripthost::ClassBuilder<UITweenTrigger>& c);
};

void DeclarePlayTriggerClasses(scripthost::ModuleBuilder& m);
} // namespace Toolkit
