#pragma once
// UpgradeItemStandIn: an upgrade item as the player reads it, until the item family lands (the player base
// sits below it): its saved level and its level table (an UpgradeLevelTable, reached through PlayerLinks).
// ApplyTo accepts a player whose upgrade group equals that of the table's player prefab and binds the
// upgrade to it.

#include "Game/Player/Player.h"

#include <cstdint>

class UpgradeItemStandIn : public ZorvaEngine::MonoBehaviour
{
    ZORVA_SCRIPT_CLASS(UpgradeItemStandIn, ZorvaEngine::MonoBehaviour, "", "UpgradeItemStandIn")
  public:
    // The saved level: 0 when never bought.
    int32_t level = 0;
    UpgradeTableRef* table = nullptr;

    int32_t GetLevel() { return level; }
    bool ApplyTo(Player* player);
    static void DeclareScriptMembers(scripthost::ClassBuilder<UpgradeItemStandIn>& c);
};
