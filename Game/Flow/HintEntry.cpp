/*
 * Creates hint entries on the script heap and passes show requests through one replaceable
 * function pointer, so that callers need not know the panel that draws them.
 */
#include "Game/Flow/HintEntry.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/Flow/Sound.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

namespace
{
HintDisplay::ShowFunction s_Show = nullptr;
}

HintEntry* HintEntry::Create(const char* key, HintIcon icon)
{
    // The sounds array stays null here, so an entry built this way has no sounds until a caller
    // assigns them.
    auto* entry = scripthost::Heap::New<HintEntry>(&scripthost::ClassOf<HintEntry>());
    entry->key = flowtext::Str(key);
    entry->icon = icon;
    return entry;
}

void HintEntry::DeclareScriptMembers(scripthost::ClassBuilder<HintEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&HintEntry::key>("key")
        .Field<&HintEntry::sounds>("sounds")
        .Field<&HintEntry::icon>("icon");
}

void HintDisplay::Install(ShowFunction show)
{
    s_Show = show;
}

// The panel and entry go on unchecked; judging them is left to the installed function.
void HintDisplay::Show(ZorvaEngine::MonoBehaviour* panel, HintEntry* entry)
{
    if (s_Show != nullptr)
        s_Show(panel, entry);
}

void DeclareHintEntryScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<HintEntry>();
}
