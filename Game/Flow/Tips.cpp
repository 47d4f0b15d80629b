/*
 * Spawns tip triggers from templates and spaces out their return with counters in PlayerPrefs. A
 * template and its spawned copy carry the same object name and so share one counter: the copy's
 * Rearm writes it, and CountDownAll lowers it through the template. SpawnDue runs at Start and
 * after each CountDownAll, and adds a copy only where none with that name is active.
 */
#include "Game/Flow/Tips.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/HierarchyUtils.h"
#include "Game/Flow/HintEntry.h"
#include "Game/Flow/RankTracker.h"
#include "Game/World/Terrain/SequencePlacer.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/EngineServicesAPI.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <algorithm>

using flowtext::IsLive;

TipManager* TipManager::Instance = nullptr;

int32_t TipTrigger::GetCountdown()
{
    return ZorvaEngine::PlayerPrefs::GetInt(get_gameObject()->get_name());
}

bool TipTrigger::IsDue()
{
    // A missing counter reads as 0, so a tip never shown before is due at once. Values below zero
    // count as due too.
    if (GetCountdown() > 0)
        return false;
    // A negative limit means no limit. Otherwise the limit is inclusive: with 15, rank 15 still
    // gets the tip and rank 16 does not.
    if (maxPlayerLevel < 0)
        return true;
    // Without a live tracker the player counts as rank 1.
    const int32_t rank = IsLive(RankTracker::Instance) ? RankTracker::Instance->Level : 1;
    return rank <= maxPlayerLevel;
}

void TipTrigger::ResetCountdown()
{
    ZorvaEngine::PlayerPrefs::SetInt(get_gameObject()->get_name(), 0);
}

void TipTrigger::CountDown()
{
    // Not stopped at zero: a tip that stays due goes on to -1, -2 and so on until Rearm writes a
    // new value.
    ZorvaEngine::PlayerPrefs::SetInt(get_gameObject()->get_name(), GetCountdown() - 1);
}

void TipTrigger::Show()
{
    // A call during a sequence returns before shown is set, so the instance can still fire later.
    if (shown || SequencePlacer::IsActive())
        return;
    shown = true;
    if (TipManager* manager = TipManager::Live(); manager != nullptr && tipIds != nullptr)
        for (int32_t i = 0; i < tipIds->GetLength(); ++i)
            manager->ShowTip((*tipIds)[i]);
    // Must come last, because it takes this instance out of the manager and destroys its object.
    Rearm();
}

void TipTrigger::Rearm()
{
    // The integer Range excludes its upper bound, hence the + 1: the defaults 2 and 10 draw from 2
    // to 10. A draw of 3 falls to 0 on the third CountDownAll, whose SpawnDue then brings the tip
    // back.
    ZorvaEngine::PlayerPrefs::SetInt(get_gameObject()->get_name(), ZorvaEngine::Random::Range(minRuns, maxRuns + 1));
    if (TipManager* manager = TipManager::Live())
        manager->Remove(this);
}

void TipTrigger::DeclareScriptMembers(scripthost::ClassBuilder<TipTrigger>& c)
{
    c.Field<&TipTrigger::tipIds>("tipIds")
        .Field<&TipTrigger::minRuns>("minRuns")
        .Field<&TipTrigger::maxRuns>("maxRuns")
        .Field<&TipTrigger::maxPlayerLevel>("maxPlayerLevel")
        .Method<&TipTrigger::IsDue>("IsDue")
        .Method<&TipTrigger::ResetCountdown>("ResetCountdown")
        .Method<&TipTrigger::CountDown>("CountDown")
        .Method<&TipTrigger::Show>("Show")
        .Method<&TipTrigger::Rearm>("Rearm");
}

bool TipManagerSpawnDueClosure::Matches(TipTrigger* element)
{
    // Compares name text because the copy is a different object from its template. Template names
    // must therefore be unique: of two with the same name, only one can be active at a time.
    return IsLive(element) && IsLive(templateTrigger) &&
           element->get_gameObject()->get_name()->text == templateTrigger->get_gameObject()->get_name()->text;
}

void TipManagerSpawnDueClosure::DeclareScriptMembers(scripthost::ClassBuilder<TipManagerSpawnDueClosure>& c)
{
    c.Field<&TipManagerSpawnDueClosure::templateTrigger>("template", scripthost::kFieldPrivate)
        .Method<&TipManagerSpawnDueClosure::Matches>("<>m__0");
}

TipManager* TipManager::Live()
{
    return IsLive(Instance) ? Instance : nullptr;
}

void TipManager::Awake()
{
    Instance = this;
}

void TipManager::Start()
{
    SpawnDue();
}

void TipManager::OnDestroy()
{
    // A newer manager may have taken over Instance in its Awake; that one must stay.
    if (Instance == this)
        Instance = nullptr;
}

void TipManager::ShowTip(HintEntry* entry)
{
    if (IsLive(display))
        HintDisplay::Show(display, entry);
}

void TipManager::Remove(TipTrigger* trigger)
{
    // Taken off the list before its object is destroyed, so active keeps no pointer to it. A
    // trigger not on the list changes nothing here.
    active.erase(std::remove(active.begin(), active.end(), trigger), active.end());
    if (IsLive(trigger))
        ZorvaEngine::Object::Destroy(trigger->get_gameObject());
}

void TipManager::SpawnDue()
{
    if (templates == nullptr)
        return;
    for (int32_t i = 0; i < templates->GetLength(); ++i)
    {
        TipTrigger* trigger = (*templates)[i];
        if (!IsLive(trigger) || !trigger->IsDue())
            continue;
        auto* closure =
            scripthost::Heap::New<TipManagerSpawnDueClosure>(&scripthost::ClassOf<TipManagerSpawnDueClosure>());
        closure->templateTrigger = trigger;
        // A due tip whose copy is still waiting for its condition gets no second copy.
        if (std::any_of(active.begin(), active.end(), [closure](TipTrigger* live) { return closure->Matches(live); }))
            continue;
        TipTrigger* copy = HierarchyUtils::InstantiateChild<TipTrigger>(trigger, get_transform());
        if (copy == nullptr)
            continue;
        // Needed for the scheme to work: both the counter key and Matches go by this exact name.
        copy->get_gameObject()->set_name(trigger->get_gameObject()->get_name());
        active.push_back(copy);
    }
}

void TipManager::CountDownAll()
{
    if (templates != nullptr)
        for (int32_t i = 0; i < templates->GetLength(); ++i)
            if (TipTrigger* trigger = (*templates)[i]; IsLive(trigger))
                trigger->CountDown();
    // Runs after the counters drop, so a tip that reaches 0 in this call is spawned by it.
    SpawnDue();
}

// Makes the counters due but spawns nothing; the copies appear with the next SpawnDue.
void TipManager::ResetAll()
{
    if (templates != nullptr)
        for (int32_t i = 0; i < templates->GetLength(); ++i)
            if (TipTrigger* trigger = (*templates)[i]; IsLive(trigger))
                trigger->ResetCountdown();
}

void TipManager::TraceExtraReferences(scripthost::Tracer& tracer)
{
    // The active vector is not among the declared script fields, so its triggers are marked for
    // the collector here.
    for (TipTrigger* trigger : active)
        tracer.Mark(trigger);
}

void TipManager::DeclareScriptMembers(scripthost::ClassBuilder<TipManager>& c)
{
    c.Field<&TipManager::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&TipManager::templates>("templates")
        .Field<&TipManager::display>("display")
        .Method<&TipManager::Awake>("Awake")
        .Method<&TipManager::Start>("Start")
        .Method<&TipManager::OnDestroy>("OnDestroy")
        .Method<&TipManager::ShowTip>("ShowTip")
        .Method<&TipManager::Remove>("Remove")
        .Method<&TipManager::SpawnDue>("SpawnDue")
        .Method<&TipManager::CountDownAll>("CountDownAll")
        .Method<&TipManager::ResetAll>("ResetAll");
}

void DeclareTipScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<TipTrigger>();
    m.Class<TipManagerSpawnDueClosure>();
    m.Class<TipManager>();
}
