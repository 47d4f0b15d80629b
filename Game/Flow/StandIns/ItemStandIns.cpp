/*
 * Records what the game flow does with items, themes, characters and analytics as lines in the
 * shared call log, with items identified by their object name. Themes also share one static
 * pointer to the current theme, which Awake and Apply set, OnDestroy clears and Live checks before
 * handing it out. Apply alone raises Applied, so a theme that becomes current just by waking sends
 * no notice to listeners.
 */
#include "Game/Flow/StandIns/ItemStandIns.h"

#include "Game/Flow/Attachment.h"
#include "Game/Flow/FlowText.h"
#include "Game/World/Terrain/PlacementManager.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Runtime/ScriptInterface/ScriptObjectClasses.h"

#include <cstdio>

void ItemStandIn::Grant()
{
    // The count belongs to this item, so repeated grants can be told apart without reading the
    // log.
    ++grantCount;
    StandInCallLog::Record("Item.Grant " + LogName());
}

void ItemStandIn::Refresh()
{
    StandInCallLog::Record("Item.Refresh " + LogName());
}

std::string ItemStandIn::LogName()
{
    // An item that is no longer live is logged as "null", and its name is not asked for.
    return flowtext::IsLive(this) ? flowtext::Utf8(get_name()) : std::string("null");
}

void ItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<ItemStandIn>& c)
{
    c.Field<&ItemStandIn::kind>("kind")
        .Field<&ItemStandIn::costKind>("costKind")
        .Field<&ItemStandIn::cost>("cost")
        .Field<&ItemStandIn::attachmentPrefab>("attachmentPrefab")
        .Field<&ItemStandIn::delay>("delay")
        .Field<&ItemStandIn::grantCount>("grantCount", scripthost::kFieldPrivate)
        .Field<&ItemStandIn::nameKey>("nameKey")
        .Field<&ItemStandIn::iconName>("iconName")
        .Method<&ItemStandIn::GetCost>("GetCost")
        .Method<&ItemStandIn::Grant>("Grant");
}

void CurrencyPackItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<CurrencyPackItemStandIn>& c)
{
    // Only the two added fields are declared here; kind, cost and the rest are declared by
    // ItemStandIn.
    c.Field<&CurrencyPackItemStandIn::currencyKind>("currencyKind").Field<&CurrencyPackItemStandIn::amount>("amount");
}

ThemeItemStandIn* ThemeItemStandIn::current = nullptr;
GameEvent<> ThemeItemStandIn::Applied;

void ThemeItemStandIn::Apply()
{
    // Set before the event is raised, so handlers that call Live get the new theme and not the
    // previous one.
    current = this;
    StandInCallLog::Record("ThemeItem.Apply " + LogName());
    if (Applied.HasHandlers())
        Applied.Raise();
}

ThemeItemStandIn* ThemeItemStandIn::Live()
{
    // The static pointer is tested on every call, since it may still refer to a theme that is no
    // longer live.
    return flowtext::IsLive(current) ? current : nullptr;
}

CharacterItemStandIn* ThemeItemStandIn::ResolveCharacter(CharacterItemStandIn* selected)
{
    // The substitute wins over any selection, even a null one; without a live substitute the
    // selection comes back unchanged and unchecked.
    return flowtext::IsLive(substituteCharacter) ? substituteCharacter : selected;
}

void ThemeItemStandIn::Awake()
{
    current = this;
}

void ThemeItemStandIn::OnDestroy()
{
    // When a new theme has taken over before the old one is destroyed, the pointer already names
    // the new one and must stay.
    if (current == this)
        current = nullptr;
}

void ThemeItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<ThemeItemStandIn>& c)
{
    c.Field<&ThemeItemStandIn::current>("current", scripthost::kFieldPrivate)
        .Field<&ThemeItemStandIn::startPosition>("startPosition")
        .Field<&ThemeItemStandIn::startOffset>("startOffset")
        .Field<&ThemeItemStandIn::leaderboardId>("leaderboardId")
        .Field<&ThemeItemStandIn::substituteCharacter>("substituteCharacter")
        .Field<&ThemeItemStandIn::flashColour>("flashColour")
        .Field<&ThemeItemStandIn::spawnSet>("spawnSet")
        .Field<&ThemeItemStandIn::attachmentPrefabs>("attachmentPrefabs")
        .Method<&ThemeItemStandIn::Apply>("Apply")
        .Method<&ThemeItemStandIn::Awake>("Awake")
        .Method<&ThemeItemStandIn::OnDestroy>("OnDestroy");
}

void CharacterItemStandIn::ReloadAsset()
{
    StandInCallLog::Record("CharacterItem.ReloadAsset " + LogName());
}

void CharacterItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<CharacterItemStandIn>& c)
{
    c.Field<&CharacterItemStandIn::prefab>("prefab")
        .Field<&CharacterItemStandIn::previewOffset>("previewOffset")
        .Field<&CharacterItemStandIn::previewDelay>("previewDelay")
        .Field<&CharacterItemStandIn::asset>("asset")
        .Field<&CharacterItemStandIn::spawnDelay>("spawnDelay")
        .Field<&CharacterItemStandIn::keepPreview>("keepPreview")
        .Field<&CharacterItemStandIn::attachmentNames>("attachmentNames");
}

void AnalyticsServiceStandIn::Report(const char* eventName, int32_t value, int32_t shortValue, const char* text1,
                                     const char* text2)
{
    char line[256];
    // A line longer than 255 characters is cut to fit the buffer. The texts are printed with %s,
    // so they must not be null.
    std::snprintf(line, sizeof(line), "Analytics.Report %s %d %d %s %s", eventName, value, shortValue, text1, text2);
    StandInCallLog::Record(line);
}

void AnalyticsServiceStandIn::Report(const char* eventName, const char* text1, const char* text2)
{
    // This overload builds a string and has no length limit. It logs no numbers, so its lines have
    // two fields fewer than those of the other overload. Null texts are not allowed here either.
    StandInCallLog::Record(std::string("Analytics.Report ") + eventName + " " + text1 + " " + text2);
}

// Registers the base item class ahead of the three classes derived from it;
// AnalyticsServiceStandIn has only static functions and is not a script class, so it does not
// appear.
void DeclareItemStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<ItemStandIn>();
    m.Class<CurrencyPackItemStandIn>();
    m.Class<ThemeItemStandIn>();
    m.Class<CharacterItemStandIn>();
}
