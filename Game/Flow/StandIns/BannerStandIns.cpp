/*
 * Builds hint entries on the script heap and logs the key of an entry when the panel is asked to
 * show it. Both classes have to be registered through DeclareBannerStandInScriptClasses.
 */
#include "Game/Flow/StandIns/BannerStandIns.h"

#include "Game/Flow/FlowText.h"
#include "Game/Flow/SerializableClass.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostHeap.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

// Only the key is filled in; sounds stays null and icon 0 until the caller sets them.
HintEntry* HintEntry::Create(const char* key)
{
    auto* entry = scripthost::Heap::New<HintEntry>(&scripthost::ClassOf<HintEntry>());
    entry->key = flowtext::Str(key);
    return entry;
}

void HintEntry::DeclareScriptMembers(scripthost::ClassBuilder<HintEntry>& c)
{
    c.Flags(kSerializableClassFlag)
        .Field<&HintEntry::key>("key")
        .Field<&HintEntry::sounds>("sounds")
        .Field<&HintEntry::icon>("icon");
}

void HintPanelStandIn::Show(HintEntry* entry)
{
    // A null entry is accepted and logged as "null".
    StandInCallLog::Record("HintPanel.Show " + (entry != nullptr ? flowtext::Utf8(entry->key) : std::string("null")));
}

void HintPanelStandIn::DeclareScriptMembers(scripthost::ClassBuilder<HintPanelStandIn>& c) {}

void DeclareBannerStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<HintEntry>();
    m.Class<HintPanelStandIn>();
}
