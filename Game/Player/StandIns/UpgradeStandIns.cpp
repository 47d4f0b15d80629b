#include "Game/Player/StandIns/UpgradeStandIns.h"

#include "Game/World/Terrain/TerrainText.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

UpgradeFieldModifierStandIn* UpgradeLevelTableStandIn::EntryAt(int32_t row, int32_t column) const
{
    if (row < 0 || row >= LevelCount())
        return nullptr;
    UpgradeLevelStandIn* level = (*levels)[row];
    if (level == nullptr || level->modifiers == nullptr || column < 0 || column >= level->modifiers->GetLength())
        return nullptr;
    return (*level->modifiers)[column];
}

bool UpgradeItemStandIn::ApplyTo(Player* player)
{
    if (!terraintext::IsLive(player) || !terraintext::IsLive(table) || !terraintext::IsLive(table->forPlayer))
        return false;
    if (terraintext::Utf8(player->upgradeGroup) != terraintext::Utf8(table->forPlayer->upgradeGroup))
        return false;
    player->BindUpgrade(this);
    return true;
}

void UpgradeFieldModifierStandIn::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeFieldModifierStandIn>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&UpgradeFieldModifierStandIn::fieldPath>("fieldPath")
        .Field<&UpgradeFieldModifierStandIn::componentName>("componentName")
        .Field<&UpgradeFieldModifierStandIn::value>("value");
}

void UpgradeLevelStandIn::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevelStandIn>& c)
{
    c.Flags(scripthost::kClassSerializable)
        .Field<&UpgradeLevelStandIn::modifiers>("modifiers")
        .Field<&UpgradeLevelStandIn::price>("price");
}

void UpgradeLevelTableStandIn::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeLevelTableStandIn>& c)
{
    using T = UpgradeLevelTableStandIn;
    c.Field<&T::forPlayer>("forPlayer")
        .Field<&T::levels>("levels")
        .Field<&T::item>("item")
        .Field<&T::playerFlag>("playerFlag")
        .Field<&T::columnIndex>("columnIndex")
        .Field<&T::defaultValue>("defaultValue")
        .Field<&T::applyCount>("applyCount", scripthost::kFieldPrivate)
        .Method<&T::ApplyTo>("ApplyTo");
}

void UpgradeItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<UpgradeItemStandIn>& c)
{
    c.Field<&UpgradeItemStandIn::level>("level")
        .Field<&UpgradeItemStandIn::table>("table")
        .Method<&UpgradeItemStandIn::GetLevel>("GetLevel")
        .Method<&UpgradeItemStandIn::ApplyTo>("ApplyTo");
}

void DeclareUpgradeStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<UpgradeFieldModifierStandIn>();
    m.Class<UpgradeLevelStandIn>();
    m.Class<UpgradeLevelTableStandIn>();
    m.Class<UpgradeItemStandIn>();
}
