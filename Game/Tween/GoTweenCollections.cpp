/*
 * Plays a list of tweens and delays as one tween with a single clock. Items enter through AddItem,
 * which takes the tween out of the runner, places it on the timeline and recomputes duration and
 * totalDuration. Update lets the base class handle the clock, then turns it into a local time for
 * the items that have begun and moves them with GoTo. Chains and flows share this and differ in
 * the start times they pass and, through m_IsFlow, in how the duration grows. A collection is
 * itself a tween, so collections nest and the searches descend into them.
 */
#include "Game/Tween/GoTweenCollections.h"

#include "Game/Tween/TweenRunner.h"
#include "Runtime/ScriptInterface/Debug.h"
#include "Runtime/ScriptInterface/Math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- the collection base

void AbstractGoTweenCollection::InitCollection()
{
    // None of the runner's defaults: the Update pass, Restart, id 0, kept when complete.
    state = GoTweenStatus::Paused;
    timeScale = 1.0f;
    iterations = 1;
    duration = 0.0f;
    totalDuration = 0.0f;
    updatePass = GoUpdatePass::Update;
    loopMode = GoLoopMode::Restart;
    id = 0;
    removeWhenComplete = false;
    // Rooted for the call, so that a garbage collection during AddTween cannot free the object
    // before the runner holds it.
    scripthost::ManagedObject* self = this;
    scripthost::RootScope keep(&self);
    TweenRunner::AddTween(this);
}

// A flow ends with its latest item, a chain grows by each item's length. With duration 5, a flow
// item at 1 lasting 2 leaves 5 and one at 4 lasting 3 gives 7; a chain item lasting 2 gives 7.
float AbstractGoTweenCollection::NextDuration(const TweenFlowItem& item) const
{
    if (m_IsFlow)
        return ZorvaEngine::Mathf::Max(duration, item.startTime + item.duration);
    return duration + item.duration;
}

void AbstractGoTweenCollection::AddItem(const TweenFlowItem& item, bool prepend, bool sortByStart)
{
    // Both refusals come before any change, so a rejected item leaves the timeline and the runner
    // as they were.
    if (item.tween != nullptr && !item.tween->IsValid())
        return;
    if (std::isinf(item.duration))
    {
        ZorvaEngine::Debug::Log("an endless tween cannot be part of a tween collection; it is not added");
        return;
    }
    // The collection drives the tween from now on.
    if (item.tween != nullptr)
        TweenRunner::RemoveTween(item.tween);
    // Runs before the new item is stored, so that item keeps its own start of 0. Items at 0 and 2
    // move to 1 and 3 when one lasting 1 is prepended; the new item is stored last although it
    // starts first.
    if (prepend)
        for (TweenFlowItem& existing : flowItems)
            existing.startTime += item.duration;
    flowItems.push_back(item);
    // The stable sort keeps items with equal start times in the order they were inserted.
    if (sortByStart)
        std::stable_sort(flowItems.begin(), flowItems.end(),
                         [](const TweenFlowItem& a, const TweenFlowItem& b) { return a.startTime < b.startTime; });
    duration = NextDuration(item);
    // A count below 1 means endless play, and the infinite total makes another collection refuse
    // this one. Otherwise a duration of 4 with 3 iterations gives 12.
    if (iterations < 1)
        totalDuration = std::numeric_limits<float>::infinity();
    else
        totalDuration = duration * static_cast<float>(iterations);
}

bool AbstractGoTweenCollection::ContainsTweenProperty(AbstractGoTweenProperty* property)
{
    for (const TweenFlowItem& item : flowItems)
        if (item.tween != nullptr && item.tween->ContainsTweenProperty(property))
            return true;
    return false;
}

// Stops at the first item that removes the property; a match in a later item stays.
bool AbstractGoTweenCollection::RemoveTweenProperty(AbstractGoTweenProperty* property)
{
    for (const TweenFlowItem& item : flowItems)
        if (item.tween != nullptr && item.tween->RemoveTweenProperty(property))
            return true;
    return false;
}

// The result refers to this collection's own buffer: the next call overwrites it, and editing it
// does not change the items.
std::vector<AbstractGoTweenProperty*>& AbstractGoTweenCollection::AllTweenProperties()
{
    m_AllProperties.clear();
    for (const TweenFlowItem& item : flowItems)
    {
        if (item.tween == nullptr)
            continue;
        const std::vector<AbstractGoTweenProperty*>& properties = item.tween->AllTweenProperties();
        // A nested collection answers into its own buffer, so this copy is made before any further call.
        m_AllProperties.insert(m_AllProperties.end(), properties.begin(), properties.end());
    }
    return m_AllProperties;
}

std::vector<GoTween*> AbstractGoTweenCollection::FindTweensByTarget(scripthost::ManagedObject* target)
{
    std::vector<GoTween*> found;
    for (const TweenFlowItem& item : flowItems)
    {
        if (auto* single = dynamic_cast<GoTween*>(item.tween))
        {
            if (single->GetTarget() == target)
                found.push_back(single);
        }
        else if (auto* nested = dynamic_cast<AbstractGoTweenCollection*>(item.tween))
        {
            const std::vector<GoTween*> inner = nested->FindTweensByTarget(target);
            found.insert(found.end(), inner.begin(), inner.end());
        }
    }
    return found;
}

bool AbstractGoTweenCollection::Update(float deltaTime)
{
    AbstractGoTween::Update(deltaTime);
    // On the way back the clock is mirrored: with duration 10 and elapsed 3, t is 7, and an item
    // starting at 4 is sent to its time 3.
    const float t = pingPongReturning ? duration - elapsed : elapsed;
    // By index against the current size: an item tween's handler may change the collection.
    for (size_t i = 0; i < flowItems.size(); ++i)
    {
        // Copied, because a handler run by GoTo may grow flowItems and move its storage. An item
        // starting exactly at t is not driven yet.
        const TweenFlowItem item = flowItems[i];
        if (item.tween != nullptr && item.startTime < t)
            item.tween->GoTo(t - item.startTime);
    }
    if (state == GoTweenStatus::Complete)
    {
        if (!completed)
            OnComplete();
        return true;
    }
    return false;
}

// Puts back the collection's clock and leaves it paused. The items are not moved here; they follow
// at the next Update that reaches them.
void AbstractGoTweenCollection::Rewind()
{
    state = GoTweenStatus::Paused;
    elapsed = 0.0f;
    totalElapsed = 0.0f;
    pingPongReturning = false;
    completedLoops = 0;
}

void AbstractGoTweenCollection::Complete()
{
    // A negative count has no end to jump to, so the call does nothing.
    if (iterations < 0)
        return;
    AbstractGoTween::Complete();
    for (size_t i = 0; i < flowItems.size(); ++i)
    {
        AbstractGoTween* tween = flowItems[i].tween;
        if (tween != nullptr)
            tween->GoTo(tween->GetTotalDuration());
    }
}

// The items have left the runner and flowItems holds plain pointers, so they must be marked here
// to stay alive with the collection.
void AbstractGoTweenCollection::TraceExtraReferences(scripthost::Tracer& tracer)
{
    for (const TweenFlowItem& item : flowItems)
        if (item.tween != nullptr)
            tracer.Mark(item.tween);
}

// ---- chain

GoTweenChain* GoTweenChain::Create()
{
    auto* chain = scripthost::Heap::New<GoTweenChain>(&scripthost::ClassOf<GoTweenChain>());
    chain->InitCollection();
    return chain;
}

GoTweenChain* GoTweenChain::Append(AbstractGoTween* tween)
{
    // The current duration is the end of the chain, so it serves as the new item's start. A null
    // tween is ignored.
    if (tween != nullptr)
        AddItem({tween, duration, tween->GetTotalDuration()}, false, false);
    return this;
}

GoTweenChain* GoTweenChain::AppendDelay(float seconds)
{
    // A delay is an item without a tween: it lengthens the timeline and Update passes over it.
    AddItem({nullptr, duration, seconds}, false, false);
    return this;
}

GoTweenChain* GoTweenChain::Prepend(AbstractGoTween* tween)
{
    if (tween != nullptr)
        AddItem({tween, 0.0f, tween->GetTotalDuration()}, true, false);
    return this;
}

GoTweenChain* GoTweenChain::PrependDelay(float seconds)
{
    AddItem({nullptr, 0.0f, seconds}, true, false);
    return this;
}

GoTweenChain* GoTweenChain::SetId(int32_t value)
{
    id = value;
    return this;
}

GoTweenChain* GoTweenChain::SetIterations(int32_t count)
{
    iterations = count;
    return this;
}

GoTweenChain* GoTweenChain::SetIterations(int32_t count, GoLoopMode mode)
{
    iterations = count;
    loopMode = mode;
    return this;
}

GoTweenChain* GoTweenChain::SetUpdatePass(GoUpdatePass pass)
{
    updatePass = pass;
    return this;
}

void GoTweenChain::DeclareScriptMembers(scripthost::ClassBuilder<GoTweenChain>& c)
{
    c.Method<&GoTweenChain::Append>("Append")
        .Method<&GoTweenChain::AppendDelay>("AppendDelay")
        .Method<&GoTweenChain::Prepend>("Prepend")
        .Method<&GoTweenChain::PrependDelay>("PrependDelay");
}

// ---- flow

GoTweenFlow* GoTweenFlow::Create()
{
    auto* flow = scripthost::Heap::New<GoTweenFlow>(&scripthost::ClassOf<GoTweenFlow>());
    // Must be set before the first AddItem, since NextDuration reads it to choose between latest
    // end and sum.
    flow->m_IsFlow = true;
    flow->InitCollection();
    return flow;
}

GoTweenFlow* GoTweenFlow::Insert(float startTime, AbstractGoTween* tween)
{
    // A null tween is kept as an empty item of length 0, which can still extend the flow: at 3 in
    // a flow of duration 2 it makes the duration 3.
    AddItem({tween, startTime, tween != nullptr ? tween->GetTotalDuration() : 0.0f}, false, true);
    return this;
}

GoTweenFlow* GoTweenFlow::SetId(int32_t value)
{
    id = value;
    return this;
}

GoTweenFlow* GoTweenFlow::SetIterations(int32_t count)
{
    iterations = count;
    return this;
}

GoTweenFlow* GoTweenFlow::SetIterations(int32_t count, GoLoopMode mode)
{
    iterations = count;
    loopMode = mode;
    return this;
}

GoTweenFlow* GoTweenFlow::SetUpdatePass(GoUpdatePass pass)
{
    updatePass = pass;
    return this;
}

void GoTweenFlow::DeclareScriptMembers(scripthost::ClassBuilder<GoTweenFlow>& c)
{
    c.Method<&GoTweenFlow::Insert>("Insert");
}

void DeclareTweenCollectionScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<AbstractGoTweenCollection>();
    m.Class<GoTweenChain>();
    m.Class<GoTweenFlow>();
}
