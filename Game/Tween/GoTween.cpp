/*
 * Runs tweens: a base timeline turns frame time into a position within a repetition, and GoTween
 * feeds that position to its properties. A TweenConfig gathers settings and properties,
 * GoTween::Create copies them into a new tween, and Init binds each accepted property to it.
 * GoTween::Update then handles a lost target and the delay, advances the timeline, ticks the
 * properties and reports completion. Playback controls and Update share the state and elapsed
 * fields, so Complete, for one, merely sets them and leaves the rest to the next Update.
 */
#include "Game/Tween/GoTween.h"

#include "Game/Tween/TweenRunner.h"
#include "Platform/ScriptHost/CoreLibrary.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

GoTweenHandler* GoTweenHandler::Create(Function function, scripthost::ManagedObject* target)
{
    auto* handler = scripthost::Heap::New<GoTweenHandler>(&scripthost::ClassOf<GoTweenHandler>());
    handler->m_Function = function;
    handler->m_Target = target;
    return handler;
}

void GoTweenHandler::Invoke(AbstractGoTween* tween)
{
    // A handler without a function does nothing. The stored target goes in as the first argument,
    // so a plain function can act on that object.
    if (m_Function != nullptr)
        m_Function(m_Target, tween);
}

void GoTweenHandler::DeclareScriptMembers(scripthost::ClassBuilder<GoTweenHandler>& c)
{
    c.Field<&GoTweenHandler::m_Target>("m_Target", scripthost::kFieldPrivate).Method<&GoTweenHandler::Invoke>("Invoke");
}

// ---- helpers

GoEaseFunction* GoTweenHelpers::EaseFunctionFor(GoEase ease)
{
    return GoEaseFunction::Create(GoEaseEquationFor(static_cast<int32_t>(ease)));
}

bool GoTweenHelpers::IsEngineObject(scripthost::ManagedObject* target)
{
    return dynamic_cast<ZorvaEngine::Object*>(target) != nullptr;
}

bool GoTweenHelpers::IsTargetGone(scripthost::ManagedObject* target)
{
    // Finds out the kind of target on the spot; a running tween passes the flag cached by
    // SetTarget instead, which saves a dynamic_cast per frame.
    return IsTargetGone(target, IsEngineObject(target));
}

bool GoTweenHelpers::IsTargetGone(scripthost::ManagedObject* target, bool isEngineObject)
{
    if (target == nullptr)
        return true;
    // A plain script object counts as present as long as the reference is not null. This test also
    // guards the static_cast below, which is valid only for an engine object.
    if (!isEngineObject)
        return false;
    auto* engineObject = static_cast<ZorvaEngine::Object*>(target);
    // A wrapper that still caches its native object is alive: the equality's own first answer, without
    // the internal call.
    if (engineObject->m_CachedPtr != nullptr)
        return false;
    return ZorvaEngine::Object::op_Equality(engineObject, nullptr);
}

// ---- properties

bool AbstractGoTweenProperty::Equals(const AbstractGoTweenProperty* other) const
{
    if (other == nullptr)
        return false;
    const char* name = GetPropertyName();
    const char* otherName = other->GetPropertyName();
    // Two names decide the matter alone, even between different classes; if either is missing, the
    // same class is enough. GoTween relies on this to refuse a second property of the same kind
    // and to find the one to remove.
    if (name != nullptr && otherName != nullptr)
        return std::strcmp(name, otherName) == 0;
    if (GetClass() == other->GetClass())
        return true;
    return this == other;
}

bool AbstractGoTweenProperty::ValidateTarget(scripthost::ManagedObject*)
{
    // By default any target will do; a false answer makes GoTween::AddTweenProperty refuse the
    // property.
    return true;
}

void AbstractGoTweenProperty::Init(GoTween* ownerTween)
{
    isInitialized = true;
    owner = ownerTween;
    // An ease already set on the property is kept. Otherwise it takes the tween's ease, which
    // therefore has to be in place before the property is added.
    if (easeFunction == nullptr && owner != nullptr)
        SetEaseType(static_cast<int32_t>(owner->GetEase()));
}

void AbstractGoTweenProperty::SetEaseType(int32_t ease)
{
    easeFunction = GoTweenHelpers::EaseFunctionFor(static_cast<GoEase>(ease));
}

void AbstractGoTweenProperty::CopyConfigurationTo(AbstractGoTweenProperty& copy) const
{
    // Of the fields here, only the relative flag carries over. With owner, mark and ease function
    // cleared, the copy can join another tween, where Init gives it that tween's ease.
    copy.isRelative = isRelative;
    copy.owner = nullptr;
    copy.isInitialized = false;
    copy.easeFunction = nullptr;
}

void AbstractGoTweenProperty::DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoTweenProperty>& c)
{
    c.Field<&AbstractGoTweenProperty::owner>("owner", scripthost::kFieldPrivate)
        .Field<&AbstractGoTweenProperty::easeFunction>("easeFunction", scripthost::kFieldPrivate)
        .Field<&AbstractGoTweenProperty::isInitialized>("isInitialized", scripthost::kFieldPrivate)
        .Field<&AbstractGoTweenProperty::isRelative>("isRelative", scripthost::kFieldPrivate);
}

// ---- AbstractGoTween

void AbstractGoTween::OnStart()
{
    // Set before the handler runs, so that a handler which gets back into Update, for instance
    // through GoTo, does not start the tween a second time.
    started = true;
    if (startHandler != nullptr)
        startHandler->Invoke(this);
}

void AbstractGoTween::OnComplete()
{
    // Set first as well: GoTween::Update skips this call once the flag is up, so a handler cannot
    // trigger itself again.
    completed = true;
    if (completeHandler != nullptr)
        completeHandler->Invoke(this);
}

void AbstractGoTween::Destroy()
{
    // This state also ends a GoTweenCompletionWait on the tween.
    state = GoTweenStatus::Destroyed;
    TweenRunner::RemoveTween(this);
}

void AbstractGoTween::Pause()
{
    state = GoTweenStatus::Paused;
}
void AbstractGoTween::Play()
{
    state = GoTweenStatus::Running;
}
void AbstractGoTween::PlayForward()
{
    reversed = false;
    state = GoTweenStatus::Running;
}
void AbstractGoTween::PlayBackwards()
{
    // The position is left alone, so playback turns round from where it stands.
    reversed = true;
    state = GoTweenStatus::Running;
}
void AbstractGoTween::Reverse()
{
    reversed = !reversed;
}
void AbstractGoTween::Restart()
{
    // Clearing the flag lets the completion handler run again at the next end. The state is set
    // after Rewind so that Running is what remains, whatever Rewind leaves.
    completed = false;
    Rewind();
    state = GoTweenStatus::Running;
}
void AbstractGoTween::GoToAndPlay(float time)
{
    // Running comes first because GoTo may reach the end and set Complete, which must not be
    // overwritten.
    state = GoTweenStatus::Running;
    GoTo(time);
}

void AbstractGoTween::Complete()
{
    // An endless tween has no end to jump to.
    if (iterations < 0)
        return;
    // The end lies at zero for reversed play and at the total duration otherwise. The state stays
    // Running, so the next Update finds the end, applies the final values and runs the handler.
    if (reversed)
    {
        elapsed = 0.0f;
        totalElapsed = 0.0f;
        completedLoops = 0;
    }
    else
    {
        elapsed = duration;
        totalElapsed = totalDuration;
        completedLoops = iterations;
    }
    state = GoTweenStatus::Running;
}

void AbstractGoTween::GoTo(float time)
{
    // Time counts over the whole timeline, repetitions included: with a duration of 2 and 3
    // iterations, 5 lands halfway through the third. The zero-length Update then works out the
    // repetition and the position within it.
    time = ZorvaEngine::Mathf::Clamp(time, 0.0f, totalDuration);
    totalElapsed = time;
    elapsed = time;
    Update(0.0f);
}

bool AbstractGoTween::Update(float deltaTime)
{
    if (!started)
        OnStart();
    if (reversed)
        totalElapsed -= deltaTime;
    else
        totalElapsed += deltaTime;
    // Reversed play stops at zero and forward play at the total. For an endless tween the total is
    // infinity, so there is no upper limit.
    totalElapsed = ZorvaEngine::Mathf::Clamp(totalElapsed, 0.0f, totalDuration);

    // A zero duration has no repetitions to count: the timeline is at its end at once.
    if (duration > 0.0f)
        completedLoops = static_cast<int32_t>(ZorvaEngine::Mathf::Floor(totalElapsed / duration));
    else
        completedLoops = iterations > 0 ? iterations : 0;

    pingPongReturning = false;
    // Odd repetitions run back. At the very end the count has already moved past the last
    // repetition, so the test is inverted: after 2 iterations the count is 2, which is even, yet
    // the tween has just come back and rests at its start. After 3 it rests at its end.
    if (loopMode == GoLoopMode::PingPong)
    {
        const bool odd = (completedLoops % 2) != 0;
        if (iterations < 0)
            pingPongReturning = odd;
        else if (iterations > 0)
            pingPongReturning = completedLoops < iterations ? odd : !odd;
    }

    // At the end the remainder would be zero, as with 6 over a duration of 2, and the value would
    // jump back to the start, so elapsed is pinned to the duration. A reversed tween standing here
    // is not complete, since it still has to run back.
    if (iterations > 0 && completedLoops >= iterations)
    {
        elapsed = duration;
        if (!reversed)
            state = GoTweenStatus::Complete;
    }
    else if (duration <= 0.0f)
        elapsed = 0.0f;
    else if (totalElapsed < duration)
        elapsed = totalElapsed;
    else
        elapsed = static_cast<float>(std::fmod(static_cast<double>(totalElapsed), static_cast<double>(duration)));

    // Reversed play completes on reaching zero, and so does a reversed endless tween.
    if (reversed && totalElapsed <= 0.0f)
        state = GoTweenStatus::Complete;
    // The result says nothing about completion here; GoTween::Update reads the state instead.
    return false;
}

scripthost::ManagedObject* AbstractGoTween::WaitForCompletion()
{
    auto* wait = scripthost::Heap::New<GoTweenCompletionWait>(&scripthost::ClassOf<GoTweenCompletionWait>());
    wait->tween = this;
    return wait;
}

void AbstractGoTween::DeclareScriptMembers(scripthost::ClassBuilder<AbstractGoTween>& c)
{
    c.Field<&AbstractGoTween::id>("id", scripthost::kFieldPrivate)
        .Field<&AbstractGoTween::duration>("duration", scripthost::kFieldPrivate)
        .Field<&AbstractGoTween::totalDuration>("totalDuration", scripthost::kFieldPrivate)
        .Field<&AbstractGoTween::timeScale>("timeScale", scripthost::kFieldPrivate)
        .Field<&AbstractGoTween::iterations>("iterations", scripthost::kFieldPrivate)
        .Field<&AbstractGoTween::startHandler>("startHandler", scripthost::kFieldPrivate)
        .Field<&AbstractGoTween::completeHandler>("completeHandler", scripthost::kFieldPrivate);
}

bool GoTweenCompletionWait::MoveNext()
{
    // A paused tween keeps the wait going, and an endless one does so until it is destroyed or
    // played back to zero. Without a tween the wait ends at once.
    return tween != nullptr && tween->GetState() != GoTweenStatus::Complete &&
           tween->GetState() != GoTweenStatus::Destroyed;
}

void GoTweenCompletionWait::DeclareScriptMembers(scripthost::ClassBuilder<GoTweenCompletionWait>& c)
{
    c.Implements<scripthost::corlib::IEnumerator>()
        .Field<&GoTweenCompletionWait::tween>("tween", scripthost::kFieldPrivate)
        .Method<&GoTweenCompletionWait::MoveNext>("MoveNext")
        .Method<&GoTweenCompletionWait::GetCurrent>("get_Current");
}

// ---- TweenConfig

TweenConfig* TweenConfig::Create()
{
    auto* config = scripthost::Heap::New<TweenConfig>(&scripthost::ClassOf<TweenConfig>());
    // The runner's defaults are read once, here; changing them later does not affect an existing
    // configuration.
    config->loopMode = static_cast<GoLoopMode>(TweenRunner::defaultLoopMode);
    config->ease = static_cast<GoEase>(TweenRunner::defaultEase);
    config->updatePass = static_cast<GoUpdatePass>(TweenRunner::defaultUpdatePass);
    return config;
}

TweenConfig* TweenConfig::AddTweenProperty(AbstractGoTweenProperty* property)
{
    // Nothing is checked at this point: GoTween::Create skips null entries, and
    // GoTween::AddTweenProperty refuses duplicates and unsuitable targets.
    properties.push_back(property);
    return this;
}
TweenConfig* TweenConfig::ClearProperties()
{
    properties.clear();
    return this;
}
TweenConfig* TweenConfig::SetDelay(float seconds)
{
    delay = seconds;
    return this;
}
TweenConfig* TweenConfig::SetIterations(int32_t count)
{
    // A negative count means endless. The loop mode stays as it was.
    iterations = count;
    return this;
}
TweenConfig* TweenConfig::SetIterations(int32_t count, GoLoopMode mode)
{
    iterations = count;
    loopMode = mode;
    return this;
}
TweenConfig* TweenConfig::SetTimeScale(int32_t scale)
{
    timeScale = scale;
    return this;
}
TweenConfig* TweenConfig::SetEase(GoEase value)
{
    ease = value;
    return this;
}
TweenConfig* TweenConfig::StartPaused()
{
    startPaused = true;
    return this;
}
TweenConfig* TweenConfig::SetUpdatePass(GoUpdatePass pass)
{
    updatePass = pass;
    return this;
}
TweenConfig* TweenConfig::SetFrom()
{
    isFrom = true;
    return this;
}
TweenConfig* TweenConfig::OnComplete(GoTweenHandler* handler)
{
    completeHandler = handler;
    return this;
}
TweenConfig* TweenConfig::OnStart(GoTweenHandler* handler)
{
    startHandler = handler;
    return this;
}
TweenConfig* TweenConfig::SetId(int32_t value)
{
    id = value;
    return this;
}

void TweenConfig::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The list is not among the declared fields, so its entries are marked here; otherwise the
    // collector could free properties that are still to be used.
    for (AbstractGoTweenProperty* property : properties)
        tracer.Mark(property);
}

void TweenConfig::DeclareScriptMembers(scripthost::ClassBuilder<TweenConfig>& c)
{
    c.Field<&TweenConfig::completeHandler>("completeHandler", scripthost::kFieldPrivate)
        .Field<&TweenConfig::startHandler>("startHandler", scripthost::kFieldPrivate)
        .Field<&TweenConfig::id>("id")
        .Field<&TweenConfig::delay>("delay")
        .Field<&TweenConfig::iterations>("iterations")
        .Field<&TweenConfig::timeScale>("timeScale")
        .Field<&TweenConfig::startPaused>("startPaused")
        .Field<&TweenConfig::isFrom>("isFrom");
}

// ---- GoTween

GoTween* GoTween::Create(scripthost::ManagedObject* target, float duration, TweenConfig* config,
                         GoTweenHandler* onComplete)
{
    auto* tween = scripthost::Heap::New<GoTween>(&scripthost::ClassOf<GoTween>());
    // Adding properties can create clones and ease functions on the script heap, so the objects in
    // use are rooted until the tween is ready.
    scripthost::ManagedObject* slots[] = {tween, target, config, onComplete};
    scripthost::RootScope keep(slots, 4);
    tween->removeWhenComplete = true;
    // The target must be known before properties are added below, because each is validated
    // against it. The ease is copied ahead of them too, since Init reads it.
    tween->SetTarget(target);
    tween->duration = duration;
    if (config != nullptr)
    {
        tween->id = config->id;
        tween->delay = config->delay;
        tween->loopMode = config->loopMode;
        tween->iterations = config->iterations;
        tween->ease = config->ease;
        tween->updatePass = config->updatePass;
        tween->isFrom = config->isFrom;
        tween->timeScale = static_cast<float>(config->timeScale);
        tween->completeHandler = config->completeHandler;
        tween->startHandler = config->startHandler;
        if (config->startPaused)
            tween->state = GoTweenStatus::Paused;
    }
    // A handler passed in directly wins over the one from the configuration.
    if (onComplete != nullptr)
        tween->completeHandler = onComplete;
    if (config != nullptr)
    {
        // Properties are added in order; one already attached to an earlier tween is cloned.
        for (size_t i = 0; i < config->properties.size(); ++i)
        {
            AbstractGoTweenProperty* property = config->properties[i];
            if (property == nullptr)
                continue;
            // Init ties a property to one owner, so using a configuration for a second tween must
            // not rebind the properties of the first.
            if (property->IsInitialized())
                property = property->Clone();
            tween->AddTweenProperty(property);
        }
    }
    // A duration of 2 with 3 iterations gives 6. Infinity lets the clamp in Update work unchanged
    // for endless tweens.
    if (tween->iterations < 0)
        tween->totalDuration = std::numeric_limits<float>::infinity();
    else
        tween->totalDuration = static_cast<float>(tween->iterations) * duration;
    return tween;
}

namespace
{
void LogProperty(const char* message, AbstractGoTweenProperty* property)
{
    const char* name = property->GetPropertyName();
    ZorvaEngine::Debug::Log(std::string(message) + property->GetClass()->name.c_str() +
                            (name != nullptr ? std::string(" (") + name + ")" : std::string()));
}
} // namespace

void GoTween::SetTarget(scripthost::ManagedObject* value)
{
    target = value;
    // Cached for the per-frame target check, so a new target has to be set through this method to
    // keep the flag in step.
    targetIsEngineObject = GoTweenHelpers::IsEngineObject(value);
}

void GoTween::AddTweenProperty(AbstractGoTweenProperty* property)
{
    if (property == nullptr)
        return;
    // A refused property is logged and dropped before Init, so it is not bound to this tween.
    if (!property->ValidateTarget(target))
    {
        LogProperty("a property was rejected by its target, not added: ", property);
        return;
    }
    if (ContainsTweenProperty(property))
    {
        LogProperty("the tween already animates this property, not added: ", property);
        return;
    }
    // Stored before Init, so the tween already holds the property while its ease function is
    // created.
    properties.push_back(property);
    property->Init(this);
}

bool GoTween::RemoveTweenProperty(AbstractGoTweenProperty* property)
{
    for (size_t i = 0; i < properties.size(); ++i)
    {
        // Removes the first property that counts as equal, which need not be the same object. Null
        // matches nothing.
        if (properties[i]->Equals(property))
        {
            properties.erase(properties.begin() + static_cast<ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

bool GoTween::ContainsTweenProperty(AbstractGoTweenProperty* property)
{
    for (AbstractGoTweenProperty* held : properties)
    {
        if (held->Equals(property))
            return true;
    }
    return false;
}

void GoTween::SetEase(GoEase value)
{
    ease = value;
    // Replaces the ease of the properties held now, including one they brought along themselves.
    for (AbstractGoTweenProperty* property : properties)
        property->SetEaseType(static_cast<int32_t>(value));
}

void GoTween::Destroy()
{
    // Emptying the list afterwards makes the index loops in OnStart and Update stop by themselves
    // when a handler destroys the tween midway. The null target then counts as gone, whatever the
    // cached flag says.
    AbstractGoTween::Destroy();
    properties.clear();
    target = nullptr;
}

void GoTween::Reset(bool skipDelay)
{
    state = GoTweenStatus::Paused;
    totalElapsed = 0.0f;
    elapsed = 0.0f;
    pingPongReturning = false;
    completedLoops = 0;
    // Skipping the delay leaves its elapsed time untouched, as Update no longer looks at it once
    // the delay is done.
    delayDone = skipDelay;
    if (!skipDelay)
        delayElapsed = 0.0f;
}

void GoTween::Complete()
{
    // Tested again here because the base returns without a sign, and an endless tween must not
    // lose its delay.
    if (iterations < 0)
        return;
    AbstractGoTween::Complete();
    delayDone = true;
}

void GoTween::GoTo(float time)
{
    // Without this the zero-length Update inside GoTo would stop in the delay branch and the
    // properties would not move.
    delayDone = true;
    delayElapsed = delay;
    AbstractGoTween::GoTo(time);
}

void GoTween::OnStart()
{
    // The start handler runs before the properties prepare themselves, so changes it makes to the
    // tween are already in place.
    AbstractGoTween::OnStart();
    // A handler may have destroyed the tween: walk by index against the current size.
    for (size_t i = 0; i < properties.size(); ++i)
        properties[i]->PrepareForUse();
}

bool GoTween::Update(float deltaTime)
{
    // A tween that loses its target returns true without running its completion handler. The check
    // comes first so that no property is ticked on a missing target.
    if (TweenRunner::checkTargetsEachFrame && GoTweenHelpers::IsTargetGone(target, targetIsEngineObject))
    {
        TweenRunner::LogWarning("a tween's target was destroyed while it ran; the tween is removed");
        removeWhenComplete = true;
        return true;
    }
    if (!delayDone && delayElapsed < delay)
    {
        // The step is divided by the time scale: at a scale of 2, a step of 0.2 adds 0.1 to the
        // delay. A scale of zero holds the delay still and avoids the division.
        if (timeScale != 0.0f)
            delayElapsed += deltaTime / timeScale;
        if (delayElapsed >= delay)
            delayDone = true;
        // The step that finishes the delay moves nothing; the timeline starts with the following
        // one.
        return false;
    }
    AbstractGoTween::Update(deltaTime);
    // On the way back the time is mirrored: 0.5 into a duration of 2 becomes 1.5.
    const float time = pingPongReturning ? duration - elapsed : elapsed;
    for (size_t i = 0; i < properties.size(); ++i)
        properties[i]->Tick(time);
    if (state == GoTweenStatus::Complete)
    {
        // Handled after the ticks, so the handler sees the final values. The flag keeps it to one
        // call, while true is returned on any later update that still finds the tween complete.
        if (!completed)
            OnComplete();
        return true;
    }
    return false;
}

void GoTween::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // Keeps the properties alive for as long as the tween is reachable, as in TweenConfig.
    for (AbstractGoTweenProperty* property : properties)
        tracer.Mark(property);
}

void GoTween::DeclareScriptMembers(scripthost::ClassBuilder<GoTween>& c)
{
    c.Field<&GoTween::target>("target", scripthost::kFieldPrivate)
        .Field<&GoTween::delay>("delay", scripthost::kFieldPrivate)
        .Field<&GoTween::delayElapsed>("delayElapsed", scripthost::kFieldPrivate)
        .Field<&GoTween::delayDone>("delayDone", scripthost::kFieldPrivate)
        .Field<&GoTween::isFrom>("isFrom", scripthost::kFieldPrivate);
}
