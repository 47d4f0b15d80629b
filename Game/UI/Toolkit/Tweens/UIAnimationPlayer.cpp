/*
 * Plays animation clips by hand on the real-time clock instead of letting the engine advance them.
 * Launch prepares the object and its player, PlayClip sets speeds and start times and enables the
 * component, and Update moves each playing state, samples the pose and detects the end. At the end
 * the player disables itself, runs the callbacks once per PlayClip and may deactivate the object.
 * The direction stored by PlayClip steers IsRunning, Rewind, the next Toggle and the end rule.
 */
#include "Game/UI/Toolkit/Tweens/UIAnimationPlayer.h"

#include "Game/UI/Toolkit/Core/UIPanel.h"
#include "Game/UI/Toolkit/Core/UIRealClock.h"
#include "Game/UI/Toolkit/Core/UIToolkitTools.h"
#include "Game/UI/Toolkit/Input/UICallback.h"
#include "Platform/ScriptHost/ScriptHostValues.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

namespace Toolkit
{
namespace api = ZorvaEngine;

// The player whose finish callbacks are running, so that a callback can tell who called it; reset
// to null once they return.
UIAnimationPlayer* UIAnimationPlayer::finishing = nullptr;

namespace
{
bool PlayerPresent(api::Object* object)
{
    return UIToolkitTools::IsPresent(object);
}

bool NameIsEmpty(scripthost::ManagedString* name)
{
    return name == nullptr || name->GetLength() == 0;
}

// Compares the text, since two separate string objects can hold the same name.
bool SameName(scripthost::ManagedString* a, scripthost::ManagedString* b)
{
    return scripthost::StringToUtf8(a) == scripthost::StringToUtf8(b);
}
} // namespace

// Returns null when there is no animation, or when the object is inactive and the rule is not
// ActivateThenPlay, so callers must check the result.
UIAnimationPlayer* UIAnimationPlayer::Launch(api::Animation* animation, scripthost::ManagedString* clipName,
                                             PlayDirection direction, StartRule startRule, EndRule endRule)
{
    if (!PlayerPresent(animation))
        return nullptr;
    api::GameObject* object = animation->get_gameObject();
    if (!UIToolkitTools::IsObjectActive(object))
    {
        if (startRule != StartRule::ActivateThenPlay)
            return nullptr;
        UIToolkitTools::SetTreeActive(object, true);
        // Freshly activated widgets are built before the animation starts.
        if (object->GetComponentsInChildren<UIPanel>()->GetLength() > 0)
            UIPanel::ForceUpdateNow();
    }
    UIAnimationPlayer* player = object->GetComponent<UIAnimationPlayer>();
    if (!PlayerPresent(player))
        player = object->AddComponent<UIAnimationPlayer>();
    player->animation = animation;
    player->endRule = endRule;
    // An existing player is reused, so callbacks from its previous launch are removed; new ones
    // have to be added after Launch returns.
    HostLists::Clear(player->GetFinishedCallbacks());
    player->PlayClip(clipName, direction);
    return player;
}

UIAnimationPlayer* UIAnimationPlayer::Launch(api::Animation* animation, scripthost::ManagedString* clipName,
                                             PlayDirection direction)
{
    return Launch(animation, clipName, direction, StartRule::LeaveInactive, EndRule::KeepActive);
}

// The null clip name makes PlayClip act on all clips.
UIAnimationPlayer* UIAnimationPlayer::Launch(api::Animation* animation, PlayDirection direction)
{
    return Launch(animation, nullptr, direction, StartRule::LeaveInactive, EndRule::KeepActive);
}

UICallback::List* UIAnimationPlayer::GetFinishedCallbacks()
{
    if (finishedCallbacks == nullptr)
        finishedCallbacks = UICallback::NewList();
    return finishedCallbacks;
}

void UIAnimationPlayer::PlayClip(scripthost::ManagedString* clipName, PlayDirection direction)
{
    if (!PlayerPresent(animation))
        return;
    set_enabled(true);
    // The engine stops advancing the component; this player drives it.
    animation->set_enabled(false);
    // Toggle is resolved to a real direction here, before it is stored. Anything other than
    // Forward as the last direction toggles to Forward.
    if (direction == PlayDirection::Toggle)
        direction = playedDirection == PlayDirection::Forward ? PlayDirection::Reverse : PlayDirection::Forward;
    // In both cases below, an animation that is already playing is not started again, so it can
    // turn round in mid-clip.
    const bool allClips = NameIsEmpty(clipName);
    if (allClips)
    {
        if (!animation->get_isPlaying())
            animation->Play();
    }
    else if (!animation->IsPlaying(clipName))
    {
        animation->Play(clipName);
    }
    // The enum's number is used directly as the sign of the speed, so Forward has to stay positive
    // and Reverse negative.
    const float sign = static_cast<float>(static_cast<int32_t>(direction));
    for (int32_t i = 0; i < animation->GetStateCount(); ++i)
    {
        api::AnimationState* state = animation->GetStateAtIndex(i);
        if (state == nullptr || (!allClips && !SameName(state->get_name(), clipName)))
            continue;
        // Abs removes the sign left by an earlier run: a speed of -1 played Forward becomes 1,
        // where a plain multiplication would keep it at -1.
        state->set_speed(api::Mathf::Abs(state->get_speed()) * sign);
        // A state resting at the end it is about to run towards is moved to the opposite end, or
        // it would finish at once. One stopped in between, say at 0.4 of 1.0, carries on from
        // there.
        if (direction == PlayDirection::Reverse && state->get_time() == 0.0f)
            state->set_time(state->get_length());
        else if (direction == PlayDirection::Forward && state->get_time() == state->get_length())
            state->set_time(0.0f);
    }
    playedDirection = direction;
    notifyPending = true;
    // Shows the starting pose now instead of after the next Update.
    animation->Sample();
}

// True while a playing state still has time left in the played direction; a state that has reached
// its end no longer counts.
bool UIAnimationPlayer::IsRunning()
{
    if (!PlayerPresent(animation))
        return false;
    for (int32_t i = 0; i < animation->GetStateCount(); ++i)
    {
        api::AnimationState* state = animation->GetStateAtIndex(i);
        if (state == nullptr || !animation->IsPlaying(state->get_name()))
            continue;
        if (playedDirection == PlayDirection::Forward)
        {
            if (state->get_time() < state->get_length())
                return true;
        }
        else if (playedDirection == PlayDirection::Reverse)
        {
            if (state->get_time() > 0.0f)
                return true;
        }
        else
        {
            return true;
        }
    }
    return false;
}

// Moves every state to the start of the last played direction, which for Reverse is the clip's
// end. It does not sample, so the visible pose stays until something else does.
void UIAnimationPlayer::Rewind()
{
    if (!PlayerPresent(animation))
        return;
    for (int32_t i = 0; i < animation->GetStateCount(); ++i)
        if (api::AnimationState* state = animation->GetStateAtIndex(i); state != nullptr)
        {
            if (playedDirection == PlayDirection::Reverse)
                state->set_time(state->get_length());
            else if (playedDirection == PlayDirection::Forward)
                state->set_time(0.0f);
        }
}

void UIAnimationPlayer::Awake()
{
    GetFinishedCallbacks();
}

// A receiver is dropped only when the list has a usable callback; otherwise Update still sends it
// the message.
void UIAnimationPlayer::Start()
{
    // The callback list supersedes the older receiver-and-message pair.
    if (PlayerPresent(legacyReceiver) && UICallback::AnyUsable(finishedCallbacks))
    {
        legacyReceiver = nullptr;
        legacyMessage = nullptr;
    }
}

void UIAnimationPlayer::Update()
{
    const float delta = UIRealClock::GetDeltaTime();
    // A zero step would give a move of 0, which is handled as forward below: a reversed state
    // waiting at its full length would then count as finished.
    if (delta == 0.0f)
        return;
    if (!PlayerPresent(animation))
    {
        set_enabled(false);
        return;
    }
    bool playing = false;
    for (int32_t i = 0; i < animation->GetStateCount(); ++i)
    {
        api::AnimationState* state = animation->GetStateAtIndex(i);
        if (state == nullptr || !animation->IsPlaying(state->get_name()))
            continue;
        const float move = state->get_speed() * delta;
        state->set_time(state->get_time() + move);
        // The sign of the move decides which end is tested. At time 0.05 with speed -1 and a delta
        // of 0.1 the state reaches -0.05, is put back to 0 and no longer counts as playing.
        if (move < 0.0f)
        {
            if (state->get_time() > 0.0f)
                playing = true;
            else
                state->set_time(0.0f);
        }
        else if (state->get_time() < state->get_length())
        {
            playing = true;
        }
        else
        {
            state->set_time(state->get_length());
        }
    }
    // Sampled after the limits are applied, so the last frame shows the exact end pose.
    animation->Sample();
    if (playing)
        return;

    // Disabling and clearing notifyPending come before the callbacks, because a callback may call
    // PlayClip, which sets both again; done afterwards, they would cancel that new run.
    set_enabled(false);
    if (!notifyPending)
        return;
    notifyPending = false;
    finishing = this;
    UICallback::RunAll(finishedCallbacks);
    if (PlayerPresent(legacyReceiver) && !NameIsEmpty(legacyMessage))
        legacyReceiver->SendMessage(legacyMessage, api::DontRequireReceiver);
    finishing = nullptr;
    // Compares the two enums by number, so EndRule values must stay matched to the PlayDirection
    // values: the object is deactivated only after a run in the direction its rule names.
    if (endRule != EndRule::KeepActive && static_cast<int32_t>(endRule) == static_cast<int32_t>(playedDirection))
        UIToolkitTools::SetTreeActive(get_gameObject(), false);
}

void UIAnimationPlayer::DeclareScriptMembers(scripthost::ClassBuilder<UIAnimationPlayer>& c)
{
    using P = UIAnimationPlayer;
    using Full = P* (*)(api::Animation*, scripthost::ManagedString*, PlayDirection, StartRule, EndRule);
    using Named = P* (*)(api::Animation*, scripthost::ManagedString*, PlayDirection);
    using All = P* (*)(api::Animation*, PlayDirection);
    c.Field<&P::finishedCallbacks>("finishedCallbacks")
        .Field<&P::legacyReceiver>("legacyReceiver")
        .Field<&P::legacyMessage>("legacyMessage")
        .Field<&P::animation>("animation", scripthost::kFieldPrivate)
        .Field<&P::playedDirection>("playedDirection", scripthost::kFieldPrivate)
        .Field<&P::endRule>("endRule", scripthost::kFieldPrivate)
        .Field<&P::notifyPending>("notifyPending", scripthost::kFieldPrivate)
        .Field<&P::finishing>("finishing")
        .Method<static_cast<Full>(&P::Launch)>("Launch")
        .Method<static_cast<Named>(&P::Launch)>("Launch")
        .Method<static_cast<All>(&P::Launch)>("Launch")
        .Method<&P::PlayClip>("PlayClip")
        .Method<&P::IsRunning>("IsRunning")
        .Method<&P::Rewind>("Rewind")
        .Method<&P::Awake>("Awake")
        .Method<&P::Start>("Start")
        .Method<&P::Update>("Update");
    // The field name is repeated here as a string and has to match the one registered above.
    UICallback::DeclareListField(c.GetClass(), "finishedCallbacks");
}

void DeclareAnimationPlayerClasses(scripthost::ModuleBuilder& m)
{
    m.Enum<UIAnimationPlayer::PlayDirection>("Toolkit", "UIAnimationPlayer/PlayDirection", scripthost::GetEnumClass());
    m.Enum<UIAnimationPlayer::StartRule>("Toolkit", "UIAnimationPlayer/StartRule", scripthost::GetEnumClass());
    m.Enum<UIAnimationPlayer::EndRule>("Toolkit", "UIAnimationPlayer/EndRule", scripthost::GetEnumClass());
    m.Class<UIAnimationPlayer>();
}
} // namespace Toolkit
