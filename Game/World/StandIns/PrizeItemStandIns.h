#pragma once
// What the consumables and the interaction triggers ask of the item family until it lands (each records its
// calls in the stand-ins' call log):
// - PrizeItemStandIn: an item as a mystery container's prize or price: its ownership (the purchase-state
//   check), the prize's prepare (RefreshPrice) and award (OnPurchased) steps, and, for the container kind
//   of item, the container whose prizes it stands for. Awarding marks it owned and grants it.
// - VariantItemStandIn: the selected item of the variant kind (current) and its variant index (0, 1 or 2
//   for the three variants; other values are possible).

#include "Game/Flow/StandIns/ItemStandIns.h"

#include <cstdint>

class MysteryContainer;

class PrizeItemStandIn : public ItemStandIn
{
    ZORVA_SCRIPT_CLASS(PrizeItemStandIn, ItemStandIn, "", "PrizeItemStandIn")
  public:
    bool owned = false;
    // Set for the container kind of item.
    MysteryContainer* container = nullptr;

    bool IsOwned() { return owned; }
    void RefreshPrice();
    void OnPurchased();
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeItemStandIn>& c);
};

class VariantItemStandIn : public ItemStandIn
{
    ZORVA_SCRIPT_CLASS(VariantItemStandIn, ItemStandIn, "", "VariantItemStandIn")
  public:
    static VariantItemStandIn* current;
    int32_t variantIndex = 0;

    // The live current variant item, or null.
    static VariantItemStandIn* Live();
    // Becomes the current one when it wakes.
    void Awake();
    void OnDestroy();
    static void DeclareScriptMembers(scripthost::ClassBuilder<VariantItemStandIn>& c);
};

void DeclarePrizeItemStandInScriptClasses(scripthost::ModuleBuilder& m);
