/*
 * Binds an upgrade item to a player, but only when the item's level table names a live prefab of
 * the same upgrade group. A failed check returns false before anything is bound.
 */
#include "Game/Player/StandIns/UpgradeStandIns.h"

#include "Game/Player/PlayerLinks.h"
#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

bool UpgradeItemStandIn::ApplyTo(Player* player)
{
    PlayerLinks& links = GetPlayerLinks();
    if (!terraintext::IsLive(player) || !terraintext::IsLive(table) || !links.upgradeTableData)
        return false;
    Player* prefab = links.upgradeTableData(table).forPlayer;
    // The groups are compared as UTF-8 text, so two separate string objects with equal characters
    // match.
    if (!terraintext::IsLive(prefab) ||
        terraintext::Utf8(player->upgradeGroup) != terraintext::Utf8(prefab->upgradeGroup))
        return false;
    player->BindUpgrade(this);
    return true;
}

void UpgradeItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeItemStandIn>& c)
{
    c.Field<&UpgradeItemStandIn::level>("level")
        .Field<&UpgradeItemStandIn::table>("table")
        .Method<&UpgradeItemStandIn::GetLevel>("GetLevel")
        .Method<&UpgradeItemStandIn::ApplyTo>("ApplyTo");
}
