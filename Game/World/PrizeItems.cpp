/*
 * Finds the prize group behind an item and opens a bundle's nested group when the bundle is
 * awarded. A null result covers both an item of another kind and a group that is no longer live.
 */
#include "Game/World/PrizeItems.h"

#include "Game/Flow/FlowText.h"
#include "Game/World/Consumables.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

using flowtext::IsLive;

MysteryContainer* PrizePackItem::GetPrizeGroup()
{
    auto* group = dynamic_cast<MysteryContainer*>(consumable);
    return IsLive(group) ? group : nullptr;
}

void PrizeBundleItem::OnPurchased()
{
    // The base purchase steps run first, so the nested prizes open only after the bundle's own
    // award is done.
    Item::OnPurchased();
    if (IsLive(prizes))
        prizes->Use();
}

void PrizeBundleItem::DeclareScriptMembers(scripthost::ClassBuilder<PrizeBundleItem>& c)
{
    c.Field<&PrizeBundleItem::prizes>("prizes");
}

MysteryContainer* PrizeGroupOf(Item* item)
{
    if (!IsLive(item))
        return nullptr;
    if (auto* bundle = dynamic_cast<PrizeBundleItem*>(item))
        return IsLive(bundle->prizes) ? bundle->prizes : nullptr;
    if (auto* pack = dynamic_cast<PrizePackItem*>(item))
        return pack->GetPrizeGroup();
    return nullptr;
}

void DeclarePrizeItemScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PrizePackItem>();
    m.Class<PrizeBundleItem>();
}
