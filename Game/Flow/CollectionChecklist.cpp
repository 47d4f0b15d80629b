/*
 * Keeps two lists of serialized entries: labels to be ticked off, and prefabs that can be switched
 * off. Report is the only method here that sets a tick; it compares texts and then queues the
 * banner message if something changed. Awake publishes the component through Instance, and Live
 * hands it out only while it is live. GetEnabledPrefabs works on the prefab list alone and shares
 * no state with the ticks.
 */
#include "Game/Flow/CollectionChecklist.h"

#include "Game/Flow/BannerLink.h"
#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

#include <vector>

using flowtext::IsLive;

CollectionChecklist* CollectionChecklist::Instance = nullptr;

PrefabToggleEntry* PrefabToggleEntry::Create(ZorvaEngine::GameObject* prefab, bool off)
{
    auto* entry = scripthost::Heap::New<PrefabToggleEntry>(&scripthost::ClassOf<PrefabToggleEntry>());
    entry->prefab = prefab;
    entry->off = off;
    return entry;
}

void PrefabToggleEntry::DeclareScriptMembers(scripthost::ClassBuilder<PrefabToggleEntry>& c)
{
    c.Flags(kSerializableClassFlag).Field<&PrefabToggleEntry::prefab>("prefab").Field<&PrefabToggleEntry::off>("off");
}

scripthost::ArrayOf<ZorvaEngine::GameObject*>* PrefabToggleList::GetEnabledPrefabs()
{
    // The script array gets its length when it is made, so the prefabs are gathered first and
    // counted. Entries A, B (off), one without a prefab, and D give a two-element array of A and
    // D. Without an entry list the result is an array of length 0.
    std::vector<ZorvaEngine::GameObject*> enabled;
    for (int32_t i = 0; entries != nullptr && i < entries->GetLength(); ++i)
        if (PrefabToggleEntry* entry = (*entries)[i]; entry != nullptr && !entry->off && IsLive(entry->prefab))
            enabled.push_back(entry->prefab);
    auto* array = scripthost::NewArrayOf<ZorvaEngine::GameObject*>(&scripthost::ClassOf<ZorvaEngine::GameObject>(),
                                                                   static_cast<int32_t>(enabled.size()));
    for (size_t i = 0; i < enabled.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = enabled[i];
    return array;
}

void PrefabToggleList::DeclareScriptMembers(scripthost::ClassBuilder<PrefabToggleList>& c)
{
    c.Field<&PrefabToggleList::entries>("entries").Method<&PrefabToggleList::GetEnabledPrefabs>("GetEnabledPrefabs");
}

ChecklistEntry* ChecklistEntry::Create(const char* text)
{
    auto* entry = scripthost::Heap::New<ChecklistEntry>(&scripthost::ClassOf<ChecklistEntry>());
    entry->text = flowtext::Str(text);
    return entry;
}

void ChecklistEntry::DeclareScriptMembers(scripthost::ClassBuilder<ChecklistEntry>& c)
{
    c.Flags(kSerializableClassFlag).Field<&ChecklistEntry::text>("text").Field<&ChecklistEntry::ticked>("ticked");
}

CollectionChecklist* CollectionChecklist::Live()
{
    return IsLive(Instance) ? Instance : nullptr;
}

bool CollectionChecklist::Report(scripthost::ManagedString* label)
{
    const std::string text = flowtext::Utf8(label);
    bool ticked = false;
    // There is no break after a match, so entries sharing a text are ticked together. Two unticked
    // "Hat" entries are both ticked by one call, which answers true; reporting "Hat" again finds
    // nothing unticked and answers false.
    for (int32_t i = 0; entries != nullptr && i < entries->GetLength(); ++i)
        if (ChecklistEntry* entry = (*entries)[i];
            entry != nullptr && !entry->ticked && flowtext::Utf8(entry->text) == text)
        {
            entry->ticked = true;
            ticked = true;
        }
    // One call queues at most one message, however many entries it ticked. A missing banner or
    // message skips only the display: the ticks stay and the answer is still true.
    if (ticked && IsLive(banner) && IsLive(message))
        Banners::ShowOnce(banner, message);
    return ticked;
}

int32_t CollectionChecklist::CountTicked() const
{
    int32_t count = 0;
    for (int32_t i = 0; entries != nullptr && i < entries->GetLength(); ++i)
        if (ChecklistEntry* entry = (*entries)[i]; entry != nullptr && entry->ticked)
            ++count;
    return count;
}

void CollectionChecklist::Awake()
{
    Instance = this;
}

void CollectionChecklist::OnDestroy()
{
    // Another checklist's Awake may have replaced Instance already; the older one must then leave
    // the newer reference alone.
    if (Instance == this)
        Instance = nullptr;
}

void CollectionChecklist::DeclareScriptMembers(scripthost::ClassBuilder<CollectionChecklist>& c)
{
    c.Field<&CollectionChecklist::Instance>("Instance", scripthost::kFieldPrivate)
        .Field<&CollectionChecklist::entries>("entries")
        .Field<&CollectionChecklist::prefabToggleList>("prefabToggleList")
        .Field<&CollectionChecklist::banner>("banner")
        .Field<&CollectionChecklist::message>("message")
        .Method<&CollectionChecklist::Report>("Report")
        .Method<&CollectionChecklist::Awake>("Awake")
        .Method<&CollectionChecklist::OnDestroy>("OnDestroy");
}

void DeclareCollectionChecklistScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PrefabToggleEntry>();
    m.Class<PrefabToggleList>();
    m.Class<ChecklistEntry>();
    m.Class<CollectionChecklist>();
}
