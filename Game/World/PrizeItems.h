#pragma once
// The item kinds that hold prize groups (the slope world's mystery containers), so they live here, above the
// item base:
// - PrizePackItem: a consumable pack whose consumable is a prize group; a purchase adds boxes to open;
// - PrizeBundleItem: a prize that holds a nested prize group; awarding it opens that group once (a use of
//   it, so the group's `used` listeners hear of it). Never owned: it can be won again and again.

#include "Game/Progress/ItemKinds.h"

class MysteryContainer;

class PrizePackItem : public ConsumablePackItem
{
    ZORVA_SCRIPT_CLASS(PrizePackItem, ConsumablePackItem, "", "PrizePackItem")
  public:
    // The pack's consumable when it is a prize group, else null.
    MysteryContainer* GetPrizeGroup();
};

class PrizeBundleItem : public NeverOwned<Item>
{
    ZORVA_SCRIPT_CLASS(PrizeBundleItem, Item, "", "PrizeBundleItem")
  public:
    MysteryContainer* prizes = nullptr;

    // The base purchase steps, then a use of the nested group.
    void OnPurchased() override;
    static void DeclareScriptMembers(scripthost::ClassBuilder<PrizeBundleItem>& c);
};

// The prize group an item of the container kinds gives access to (a bundle's nested group, a pack's group),
// or null for any other item.
MysteryContainer* PrizeGroupOf(Item* item);

void DeclarePrizeItemScriptClasses(scripthost::ModuleBuilder& m);
