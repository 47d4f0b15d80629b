/*
 * Purchases and variant selection here mostly leave a line in the call log. An award also changes
 * state: it sets the owned flag and runs the inherited Grant. The selected variant is one static
 * pointer, set on waking and dropped on destruction, and Live reads it through a liveness check.
 */
#include "Game/World/StandIns/PrizeItemStandIns.h"

#include "Game/Flow/FlowText.h"
#include "Game/World/Consumables.h"
#include "Game/World/Terrain/StandIns/StandInCallLog.h"
#include "Platform/ScriptHost/ScriptHostRegistration.h"

void PrizeItemStandIn::RefreshPrice()
{
    StandInCallLog::Record("Item.RefreshPrice " + LogName());
}

void PrizeItemStandIn::OnPurchased()
{
    StandInCallLog::Record("Item.OnPurchased " + LogName());
    // Set before Grant, so anything Grant runs that asks IsOwned already gets true.
    owned = true;
    Grant();
}

void PrizeItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<PrizeItemStandIn>& c)
{
    c.Field<&PrizeItemStandIn::owned>("owned")
        .Field<&PrizeItemStandIn::container>("container")
        .Method<&PrizeItemStandIn::IsOwned>("IsOwned")
        .Method<&PrizeItemStandIn::RefreshPrice>("RefreshPrice")
        .Method<&PrizeItemStandIn::OnPurchased>("OnPurchased");
}

VariantItemStandIn* VariantItemStandIn::current = nullptr;

VariantItemStandIn* VariantItemStandIn::Live()
{
    return flowtext::IsLive(current) ? current : nullptr;
}

void VariantItemStandIn::Awake()
{
    current = this;
}

void VariantItemStandIn::OnDestroy()
{
    // The last item to wake wins: if A wakes, then B, destroying A must leave B current.
    if (current == this)
        current = nullptr;
}

void VariantItemStandIn::DeclareScriptMembers(scripthost::ClassBuilder<VariantItemStandIn>& c)
{
    c.Field<&VariantItemStandIn::current>("current", scripthost::kFieldPrivate)
        .Field<&VariantItemStandIn::variantIndex>("variantIndex")
        .Method<&VariantItemStandIn::Awake>("Awake")
        .Method<&VariantItemStandIn::OnDestroy>("OnDestroy");
}

void DeclarePrizeItemStandInScriptClasses(scripthost::ModuleBuilder& m)
{
    m.Class<PrizeItemStandIn>();
    m.Class<VariantItemStandIn>();
}
