/*
 * Registers the stunt classes with the script host and fills the shared StuntLink with functions
 * through which callers reach the tracker and the detectors' events. The two multiplier functions
 * look up the live tracker at the moment of the call, so the link stores no tracker pointer that
 * could go stale. Each listen function adds a handler to one event and returns the call that
 * removes it.
 */
#include "Game/Progress/Stunts/StuntClasses.h"

#include "Game/Flow/StuntLink.h"
#include "Game/Progress/Stunts/StuntEventDetectors.h"
#include "Game/Progress/Stunts/StuntSequenceDetectors.h"
#include "Game/Progress/Stunts/StuntTracker.h"
#include "Game/World/Pickups.h"

#include <utility>

namespace
{
// Adds the handler to the event and answers the call that removes it again.
template <class... Args, class Handler> StuntLink::Remover Listen(GameEvent<Args...>& event, Handler handler)
{
    const auto token = event.Add(std::move(handler));
    // The event is captured by reference and the token by value, so the event must outlive the
    // returned remover; the events passed in below are class-level ones.
    return [&event, token] { event.Remove(token); };
}

void FillStuntLink()
{
    StuntLink& link = StuntLink::Get();
    link.activate = [] { StuntTracker::ActivateInstance(); };
    link.multiplier = []
    {
        // With no live tracker the answer is 1, which leaves a product unchanged.
        StuntTracker* tracker = StuntTracker::Live();
        return tracker != nullptr ? tracker->Multiplier : 1;
    };
    link.addMultiplierStep = [](int32_t amount)
    {
        if (StuntTracker* tracker = StuntTracker::Live())
            tracker->AddMultiplierStep(amount);
    };
    link.listenTransformScored = [](std::function<void()> handler) { return Listen(Stunt_Transform::Scored, handler); };
    link.listenNearMissEscaped = [](std::function<void(Player*)> handler)
    { return Listen(Stunt_NearMiss::Escaped, handler); };
    link.listenChargeLevelReached = [](std::function<void(Player*, int32_t)> handler)
    { return Listen(Stunt_ChargePower::LevelReached, handler); };
    link.listenFlipComboScored = [](std::function<void(Player*, int32_t)> handler)
    { return Listen(Stunt_FlipCombo::Scored, handler); };
    link.listenCollectChainCompleted = [](std::function<void(Player*, ZorvaEngine::MonoBehaviour*)> handler)
    {
        // The wrapper lets the event's Collectable pointer convert to the MonoBehaviour pointer
        // that the link's handlers take.
        return Listen(Stunt_CollectChain::Completed,
                      [handler](Player* player, Collectable* collectable) { handler(player, collectable); });
    };
    link.listenObjectLeapLeft = [](std::function<void(Player*, LineCollider*)> handler)
    { return Listen(Stunt_ObjectLeap::Left, handler); };
}
} // namespace

void RegisterStuntClasses(scripthost::ModuleBuilder& m)
{
    m.Class<StuntDetector>();
    m.Class<StuntTracker>();
    DeclareStuntEventDetectorClasses(m);
    DeclareStuntSequenceDetectorClasses(m);
    FillStuntLink();
}

void ResetStuntStaticsForTests()
{
    // The events the detectors subscribe to, such as those of Player, and the functions in the
    // filled link are left as they are.
    StuntTracker::Instance = nullptr;
    Stunt_Action::Performed.Clear();
    Stunt_Transform::Scored.Clear();
    Stunt_PassThroughDoor::Passed.Clear();
    Stunt_FlipCombo::Scored.Clear();
    Stunt_FlipCombo::Broken.Clear();
    Stunt_ObjectLeap::Left.Clear();
    Stunt_CollectChain::Completed.Clear();
    Stunt_ChargePower::LevelReached.Clear();
    Stunt_NearMiss::Escaped.Clear();
}
